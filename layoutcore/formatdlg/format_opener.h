#pragma once
// TXRunFormatSheet: the steps every opener of the Format sheet follows once
// it has made and bound its target: start the report's user action, build
// the pages under the caption, run the sheet, end the action without
// keeping it (the target's ApplyChanges keeps it when something was
// applied) and delete the sheet. The caller deletes the target afterwards.
//
//   TXCellFormatTarget target;
//   (void)target.AttachSelection(objects, selection);   // shown even when it fails
//   TXFormatSheetOpening how{&target, 20525, report, 21070};
//   if (TXRunFormatSheet(how) == 1) ...                   // OK
//
// While the action is open the report starts no other one.

#include <cstdint>

#include "win32/win_types.h"

class TXFormatTarget;
class _TXReport;

struct TXFormatSheetOpening {
  TXFormatTarget* target = nullptr;  // bound; not owned
  uint32_t captionTextId = 0;        // the sheet's title text
  _TXReport* report = nullptr;       // whose user action wraps the run; null: none
  uint32_t actionTextId = 0;         // names the action (21069 blocks, 21070 cells, 21072 sections)
  HWND owner = nullptr;              // the alerter dialog's window for its style sheet
  int unsetAllowed = 0;              // the alerter style sheet lets colours be removed
};

// Answers the sheet's result: 1 OK, 2 Cancel, -1 when it could not run
// (no target, or its initialisation failed).
int16_t TXRunFormatSheet(const TXFormatSheetOpening& opening);
