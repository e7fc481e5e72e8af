// The class data (virtual tables, type information, runtime classes) of the
// interfaces every deliverable shares lives here, in one library that each of
// them links, rather than in whichever library implements an interface: a
// library or program that only calls an interface then has all it needs at
// link time (the sanitizer's virtual-call check among it), and no deliverable
// has to link another to use its interface.

#include "tx/chart_auto_format.h"
#include "tx/default_report_template.h"
#include "tx/doc_worker_state.h"
#include "tx/drill_interfaces.h"
#include "tx/list_of_values.h"
#include "tx/msg.h"
#include "tx/report_interface.h"
#include "tx/report_sheet_interface.h"
#include "tx/report_view_controller.h"
#include "tx/report_view_engines.h"
#include "tx/shell_services.h"
#include "tx/summary_info_interface.h"
#include "tx/user_doc_engine_interface.h"
#include "utilkit/thread.h"

TX_IMPLEMENT_DYNAMIC(TXMsg, TXFirst)
TXMsg::~TXMsg() = default;

TX_IMPLEMENT_DYNAMIC(TXReportInterface, TXBusSideObject)
TXReportInterface::~TXReportInterface() = default;
TXReportChange::~TXReportChange() = default;
TXReportViewController::~TXReportViewController() = default;

TXSuccess TXReportInterface::ApplyChange(TXReportChange* change) {
  if (!change) return TXSuccess::Failure();
  const TXSuccess applied = change->ApplyTo(this);
  if (applied.Succeeded() && change->m_nRelayout) PropagateChangeLevel(6);
  return applied;
}

TXReportSheetInterface::~TXReportSheetInterface() = default;
TXDocEngineInterface::~TXDocEngineInterface() = default;
TXReportSheet::~TXReportSheet() = default;
TXUserDocEngine::~TXUserDocEngine() = default;
TXSummaryInfoInterface::~TXSummaryInfoInterface() = default;

TXDocExchange::~TXDocExchange() = default;
_TXBatchClient::~_TXBatchClient() = default;
TX31MigrationInterface::~TX31MigrationInterface() = default;
TXListOfValuesInterface::~TXListOfValuesInterface() = default;
TXLovMessage::~TXLovMessage() = default;
TXNewFileWizard::~TXNewFileWizard() = default;
TXNewFileWizardMsg::~TXNewFileWizardMsg() = default;
TXAnalysisLink::~TXAnalysisLink() = default;
TXDrillDownMsg::~TXDrillDownMsg() = default;
TXTemplateWizard::~TXTemplateWizard() = default;
TXTemplateWizardMsg::~TXTemplateWizardMsg() = default;
TXDataMiningObject::~TXDataMiningObject() = default;

TXDefaultReportTemplate::~TXDefaultReportTemplate() = default;

TXWorkerJobObject::~TXWorkerJobObject() = default;
TXDocWorkerStateInterface::~TXDocWorkerStateInterface() = default;

const void* TXDocWorkerStateInterface::ThreadToken() {
  thread_local const char token = 0;
  return &token;
}

// Threads announce TXFirst objects only (the worker its state record).
TXDocWorkerStateInterface* TXDocWorkerStateInterface::GetCurrent() {
  return dynamic_cast<TXDocWorkerStateInterface*>(static_cast<TXFirst*>(TXCurrentThread::GetAnnounced()));
}
TXChartAutoFormatWizard::~TXChartAutoFormatWizard() = default;
TXChartAutoFormatMsg::~TXChartAutoFormatMsg() = default;
