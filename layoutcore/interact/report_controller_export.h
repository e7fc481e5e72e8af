#pragma once
// The report view's copy to the clipboard (command 35243): one data object
// holding the view as RTF under 'WRTF' and as text under 'WSTR', each ended
// by a zero byte. The controller's file exports are ExportRtfOrText and
// ExportHtml (report_controller.h).
//
//   TXSuccess copied = TXCopyReportToClipboard(controller);

#include "fndkit/success.h"

class TXReportController;

inline constexpr unsigned kTXCommandCopyReport = 35243;

// Failure without a laid-out view or when the clipboard does not take it.
TXSuccess TXCopyReportToClipboard(TXReportController* controller);
