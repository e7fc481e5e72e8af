/*
 * Carries out what scripts ask of an application's open documents. Documents cross this boundary
 * as untyped pointers that GetDocument and OpenDocument give out and that IsOpen and CallDocument
 * take back. CallDocument turns each method into a call on the document engine, or on the user
 * document engine behind it where report sheets are needed. Failures come back as a status, with
 * the text for the script's author in `why`.
 */
#include "scripter/script_host.h"

#include "appframe/app_engine.h"
#include "appframe/doc_engine.h"
#include "fndkit/file_descriptor.h"
#include "tx/report_interface.h"
#include "tx/report_sheet_interface.h"
#include "tx/user_doc_engine_interface.h"

namespace {

TXString LowerExtension(const TXString& path) {
  TXString ext = TXFileDescriptor(path).GetExtension();
  return ext.MakeLower();
}

// Lets a caller set the reason and return the failure in one statement.
TXSuccess Failed(TXString& why, const TXString& text) {
  why = text;
  return TXSuccess::Failure();
}

// The engine's reason, or `fallback` when it gives none.
TXSuccess FailedWith(TXString& why, TXDocEngine* doc, const TXString& fallback) {
  return Failed(why, doc->GetLastError().IsEmpty() ? fallback : doc->GetLastError());
}

}  // namespace

TXString TXScriptHtmlTarget(const TXString& target, const TXString& documentName) {
  // Only the copy used for the comparison is lowered, so a target such as "Page.HTM" is returned
  // with its case unchanged.
  const TXString ext = LowerExtension(target);
  if (ext == "htm" || ext == "html") return target;
  TXString base = TXFileDescriptor(documentName).GetNameWithoutExtension();
  if (base.IsEmpty()) base = "document";
  // Trailing slashes are dropped before joining: target "out//" with document "sales.rep" gives
  // "out/sales.htm".
  TXString folder = target;
  while (folder.GetLength() > 1 && folder.Right(1) == "/") folder = folder.Left(folder.GetLength() - 1);
  return folder + "/" + base + ".htm";
}

int TXAppScriptHost::GetDocumentCount() { return m_pApp ? m_pApp->GetDocumentCount() : 0; }

void* TXAppScriptHost::GetDocument(int index) { return m_pApp ? m_pApp->GetDocument(index) : nullptr; }

// A null result is the failure signal; `why` is left untouched when there is no application.
void* TXAppScriptHost::OpenDocument(const TXString& path, TXString& why) {
  if (!m_pApp) return nullptr;
  TXFileDescriptor file(path);
  TXDocEngine* doc = m_pApp->OpenFile(&file);
  if (!doc) why = m_pApp->GetLastOpenError();
  return doc;
}

// Compares addresses without reading the object, so a pointer to a document closed earlier can be
// passed.
bool TXAppScriptHost::IsOpen(void* document) {
  for (int i = 0; m_pApp && i < m_pApp->GetDocumentCount(); ++i)
    if (m_pApp->GetDocument(i) == document) return true;
  return false;
}

TXSuccess TXAppScriptHost::CallDocument(void* document, DocumentMethod method, const std::vector<TXString>& args,
                                        TXString& why) {
  // The pointer must come from GetDocument or OpenDocument and still be open, because the
  // dynamic_cast reads the object. `user` is null for a document without report sheets.
  auto* doc = static_cast<TXDocEngine*>(document);
  auto* user = dynamic_cast<TXUserDocEngine*>(doc);
  switch (method) {
    case DocumentMethod::kSave:
      if (doc->Save().Failed()) return FailedWith(why, doc, "the document cannot be saved");
      return TXSuccess::Success();
    case DocumentMethod::kClose: {
      // The reason comes from CloseDocument itself; `doc` is not read after this call.
      if (m_pApp->CloseDocument(doc, why).Failed()) return TXSuccess::Failure();
      return TXSuccess::Success();
    }
    case DocumentMethod::kSaveAs: {
      const TXString& path = args.at(0);
      const TXString ext = LowerExtension(path);
      if (ext == "rep") {
        if (doc->SaveAs(path).Failed()) return FailedWith(why, doc, "the document cannot be saved as " + path);
        return TXSuccess::Success();
      }
      if (ext != "rtf" && ext != "txt") return Failed(why, "SaveAs writes .rep, .rtf or .txt files, not " + path);
      // Without a view no sheet was made active: the first one is.
      TXReportInterface* report = user ? user->GetActiveReport() : nullptr;
      if (!report && user && user->GetSheetCount() > 0 && user->GetSheetByIndex(0))
        report = user->GetSheetByIndex(0)->GetReport();
      if (!report) return Failed(why, "the document has no sheet to export");
      const TXSuccess written = ext == "rtf" ? report->SaveAsRtf(path) : report->SaveAsText(path);
      if (written.Failed()) return Failed(why, "the active sheet cannot be exported to " + path);
      return TXSuccess::Success();
    }
    default:
      break;
  }
  // Save, Close and SaveAs have returned by now; the methods below all need a user document.
  if (!user) return Failed(why, "the document has no report sheets");
  switch (method) {
    case DocumentMethod::kRefresh:
      if (user->RefreshDocument().Failed()) return FailedWith(why, doc, "the data cannot be refreshed");
      return TXSuccess::Success();
    case DocumentMethod::kPrint: {
      std::vector<int> sheets;
      // Sheets are passed by zero-based index, so three sheets give 0, 1, 2.
      for (int i = 0; i < user->GetSheetCount(); ++i) sheets.push_back(i);
      if (sheets.empty()) return Failed(why, "the document has no sheet to print");
      if (user->PrintSheets(sheets, 0, 0).Failed()) return FailedWith(why, doc, "the document cannot be printed");
      return TXSuccess::Success();
    }
    case DocumentMethod::kExportHtml: {
      const TXString target = TXScriptHtmlTarget(args.at(0), args.size() > 1 ? args[1] : doc->GetDocumentName());
      if (user->ExportHtml(target, TXArrayULong(), 1, 0, 1, 1, 1, 0, 1, 1, 0).Failed())
        return FailedWith(why, doc, "the document cannot be published as " + target);
      return TXSuccess::Success();
    }
    default:
      return Failed(why, "not a document method");
  }
}
