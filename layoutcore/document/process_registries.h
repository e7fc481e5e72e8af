#pragma once
// Process-keyed registries of layoutcore: objects that code with no path to
// them finds by the current process.
//
// Each registry is a Get_Gbl.../Set_Gbl... pair over one process-wide map
// (fndkit's TXProcessKeyed) that lives as long as the module. An entry, once
// made, is never removed: setting null stores null.
//
//   Set_GblReportInLoad(this);            // just before SerializeIn
//   ... Get_GblReportInLoad() ...         // inside the readers of the tree

class _TXReport;
class TXAnalysisLink;
class TXNumberFormatContext;

// The report whose stream is being read; null before any read.
_TXReport* Get_GblReportInLoad();
void Set_GblReportInLoad(_TXReport* report);

// The outside analysis module's link, asked for once and shared by every
// report of the process; null until registered.
TXAnalysisLink* Get_GblAnalysisLink();
void Set_GblAnalysisLink(TXAnalysisLink* link);

// The process's number-format context; null until the first number-format
// manager creates it.
TXNumberFormatContext* Get_GblNumberFormatContext();
void Set_GblNumberFormatContext(TXNumberFormatContext* context);
