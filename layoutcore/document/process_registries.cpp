/*
 * Forwards each accessor pair to its own map, where the current process selects the entry. Entries
 * are bare pointers, so an object must be unregistered before it dies.
 */
#include "layoutcore/document/process_registries.h"

#include "fndkit/process_registry.h"

namespace {
// Built when the module is loaded and destroyed when it is unloaded.
TXProcessKeyed<_TXReport*> g_reportInLoad;
TXProcessKeyed<TXAnalysisLink*> g_analysisLink;
TXProcessKeyed<TXNumberFormatContext*> g_numberFormatContext;
}  // namespace

_TXReport* Get_GblReportInLoad() { return g_reportInLoad.Get(); }
void Set_GblReportInLoad(_TXReport* report) { g_reportInLoad.Set(report); }

TXAnalysisLink* Get_GblAnalysisLink() { return g_analysisLink.Get(); }
void Set_GblAnalysisLink(TXAnalysisLink* link) { g_analysisLink.Set(link); }

TXNumberFormatContext* Get_GblNumberFormatContext() { return g_numberFormatContext.Get(); }
void Set_GblNumberFormatContext(TXNumberFormatContext* context) { g_numberFormatContext.Set(context); }

#include "layoutcore/document/current_ole_document.h"

// One pointer for the whole module, not keyed by process like the registries above.
COleDocument* TXCurrentOleDocument = nullptr;
