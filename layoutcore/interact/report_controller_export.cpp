/*
 * Sends the laid-out root view through a writer object, then saves the writer's result to a file
 * or puts it on a clipboard data object. Each entry first fails without a root view, then calls
 * Write, and after that saves or hands over what was written, so Write has to come first. The
 * writers are local to each call, so no export state is kept in the controller.
 */
#include "layoutcore/interact/report_controller_export.h"

#include <memory>

#include "fndkit/file_descriptor.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/render/html_writer.h"
#include "layoutcore/render/rtf_writer.h"
#include "layoutcore/render/text_writer.h"
#include "tx/html_export_options.h"
#include "widgetkit/data_object.h"

// The entries answer failure when nothing is laid out to write, or when the
// file cannot be fully written (nothing is left behind then).

TXSuccess TXReportController::ExportRtfOrText(const TXString& file, int rtf) {
  if (!GetRootItemView()) return TXSuccess::Failure();
  std::unique_ptr<TXReportWriter> writer;
  if (rtf) writer = std::make_unique<TXRtfWriter>();
  else writer = std::make_unique<TXTextWriter>();
  writer->Write(this, GetRootItemView());
  return writer->SaveToFile(file);
}

TXSuccess TXReportController::ExportHtml(const TXString& file, TXFirst* options) {
  if (!GetRootItemView()) return TXSuccess::Failure();
  const TXHtmlExportOptions defaults;
  // The cast gives null for null options and for an object of another type, so both cases export
  // with the defaults.
  const auto* given = dynamic_cast<const TXHtmlExportOptions*>(options);
  const TXHtmlExportOptions& o = given ? *given : defaults;
  const TXHtmlOptions page{o.m_nPictures, o.m_nBorder, o.m_nColors, o.m_nFontColor, o.m_nFontAttributes, o.m_nGrid};
  TXString directory = TXFileDescriptor(file).GetDirectory();
  // A bare file name has no directory part, so the writer gets the current directory.
  if (directory.IsEmpty()) directory = ".";
  TXHtmlWriter writer(directory, page, o.m_nFrameset, o.m_nRefreshSeconds);
  writer.Write(this, GetRootItemView());
  return writer.SaveToFile(file);
}

TXSuccess TXCopyReportToClipboard(TXReportController* controller) {
  if (!controller || !controller->GetRootItemView()) return TXSuccess::Failure();
  TXRtfWriter rtf;
  TXTextWriter text;
  std::unique_ptr<TXDataObject> data(rtf.CreateDataObject());
  if (!data) return TXSuccess::Failure();
  rtf.Write(controller, controller->GetRootItemView());
  text.Write(controller, controller->GetRootItemView());
  // Both formats go on the same data object. If the RTF is refused the text is not tried, and the
  // data object is freed on return.
  if (rtf.PutOnDataObject(data.get(), 0).Failed()) return TXSuccess::Failure();
  return text.PutOnDataObject(data.get(), 1);
}
