/*
 * Runs the Format sheet modally over a caller's target, opening the optional user action before
 * the pages are built and ending it after the dialog closes, while the sheet still exists.
 */
#include "layoutcore/formatdlg/format_opener.h"

#include <memory>

#include "layoutcore/document/report.h"
#include "layoutcore/formatdlg/format_sheet.h"
#include "layoutcore/formatdlg/format_target.h"
#include "widgetkit/resource_texts.h"

int16_t TXRunFormatSheet(const TXFormatSheetOpening& opening) {
  // Leaves before an action is started, so there is none to end.
  if (!opening.target) return TXDialog::kAborted;
  auto sheet = std::make_unique<TXFormatSheet>(nullptr, opening.owner, opening.unsetAllowed);
  if (opening.report && opening.actionTextId) opening.report->RunUserAction(opening.actionTextId);
  (void)sheet->BuildPages(TXResourceTexts::Get(opening.captionTextId), opening.target);  // always succeeds
  const int16_t result = sheet->DoModal();
  // Drops the action unless the target kept it when it applied.
  if (opening.report && opening.actionTextId) opening.report->EndUserAction(0);
  sheet.reset();
  return result;
}
