#pragma once
// TXAppScriptHost: what scripts reach of an application (appframe's
// application engine and its document engines). Documents are the
// engine's open documents in their order; the methods a user document
// has (Refresh, Print, ExportHtml, the exports of SaveAs) are its
// document engine's (tx/user_doc_engine_interface.h).
//
//   TXAppScriptHost host(app);
//   TXString message;
//   int code = TXRunScript(text, host, message);
//
// ExportHtml(target [, document name [, user]]): a target ending in ".htm"
// or ".html" is the frameset page itself; any other target is a folder,
// and the page is <folder>/<document name without extension>.htm (the
// document's own name when none is given). The frameset and the download
// page are on. SaveAs(path) by the path's extension: ".rep" saves the
// document there, ".rtf" and ".txt" export the active sheet (the first
// sheet when none was made active, as without a view).

#include "scripter/script_language.h"

class TXAppEngine;

class TXAppScriptHost : public TXScriptHost {
 public:
  explicit TXAppScriptHost(TXAppEngine* app) : m_pApp(app) {}

  bool HasApplication() override { return m_pApp != nullptr; }
  int GetDocumentCount() override;
  void* GetDocument(int index) override;
  void* OpenDocument(const TXString& path, TXString& why) override;
  bool IsOpen(void* document) override;
  TXSuccess CallDocument(void* document, DocumentMethod method, const std::vector<TXString>& args,
                         TXString& why) override;

 private:
  TXAppEngine* m_pApp;
};

// The frameset page ExportHtml writes for `target` (see above).
TXString TXScriptHtmlTarget(const TXString& target, const TXString& documentName);
