#pragma once
// The script language (README.md): parsing a script and running its
// `sub main` over a host that stands for the application and its
// documents.
//
//   TXString message;
//   int code = TXRunScript("sub main\n Application.Documents.Item(1).Save\nend sub\n", host, message);
//   // 0 success; 7 with message "line 2: ..."; 2015 after Application.Quit
//
// The language reaches nothing but the host: no files, processes or
// network of its own.

#include <cstdint>
#include <vector>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"

// What scripts may do with documents. A document is the host's handle; a
// handle that IsOpen no longer answers is never passed back.
class TXScriptHost {
 public:
  enum class DocumentMethod { kRefresh, kPrint, kExportHtml, kSaveAs, kSave, kClose };

  virtual ~TXScriptHost();
  // False when there is no application: every use of Application fails.
  virtual bool HasApplication() = 0;
  virtual int GetDocumentCount() = 0;
  // 0-based; null outside.
  virtual void* GetDocument(int index) = 0;
  // Null, with the reason, when the file cannot be opened.
  virtual void* OpenDocument(const TXString& path, TXString& why) = 0;
  virtual bool IsOpen(void* document) = 0;
  // The method with its text arguments (already counted against the
  // method); failure with the reason.
  virtual TXSuccess CallDocument(void* document, DocumentMethod method, const std::vector<TXString>& args,
                                 TXString& why) = 0;
};

// Calls nest at most this deep; a run executes at most kTXScriptMaxSteps
// statements (so a script always ends).
inline constexpr int kTXScriptMaxDepth = 256;
inline constexpr int64_t kTXScriptMaxSteps = 1000000;

// Parses `text` and runs its sub main: 0, 7 (syntax or run-time error;
// `message` is "line N: what"), or 2015 (Application.Quit). Nothing runs
// when the script does not parse.
int TXRunScript(const TXString& text, TXScriptHost& host, TXString& message);
// Whether the bytes are UTF-8 (no overlong forms, no surrogates).
bool TXIsUtf8(const TXString& text);
