#pragma once
// jobpublish's web-publishing dialog and its parameters record, asked
// through widgetkit's user agent as the outside dialog "TXWebDlg". A
// scripted answer 1 (OK) with a text answer names the export folder,
// relative to the data root; without a script the dialog answers Cancel.
//
//   TXWebDlg dlg;
//   dlg.SetUserDocEngine(engine);            // the document's name goes into the script
//   dlg.SetInsertRefreshScript(1);
//   dlg.SetUserName("ann");
//   if (dlg.DoModal() == 1) script = dlg.GetScript();
//
// The script refreshes and prints as asked, then exports the document as
// HTML into the folder. Every value in it (folder, document and user names)
// is a quoted script text, so no name can change what the script does.

#include <cstdint>
#include <vector>

#include "fndkit/tx_string.h"

class TXDocEngine;

// The record the program hands to the batch client's web dialog.
struct TXWebParametersDlg {
  uint32_t m_nVersion = 1;
  TXDocEngine* m_pDocEngine = nullptr;
  TXString m_strPrefix;
  TXString m_strTitle;
  TXString m_strSuffix;
  int32_t m_nWriterOption1 = 0;
  int32_t m_nFrameset = 0;
  int32_t m_nWriterOptions2To6[5] = {};
  int32_t m_nWriterOption7 = 0;
  int32_t m_nDownload = 0;
  int32_t m_nReserved = 0;
  std::vector<int32_t> m_sheetNumbers;
};

class TXWebDlg {
 public:
  void SetUserDocEngine(TXDocEngine* engine) { m_engine = engine; }
  void SetParameters(TXWebParametersDlg* parameters) { m_parameters = parameters; }
  void SetInsertRefreshScript(int on) { m_refresh = on != 0; }
  void SetInsertPrintScript(int on) { m_print = on != 0; }
  void SetUserName(const TXString& name) { m_userName = name; }
  // 1 when confirmed with an acceptable folder, else 2.
  int DoModal();
  const TXString& GetExportFolder() const { return m_folder; }
  // The script of the last confirmed run ("" before one).
  TXString GetScript() const;

 private:
  TXDocEngine* m_engine = nullptr;
  TXWebParametersDlg* m_parameters = nullptr;
  bool m_refresh = false;
  bool m_print = false;
  bool m_confirmed = false;
  TXString m_userName;
  TXString m_folder;
};

// A folder name that stays inside the data root: relative, no "." or ".."
// part, no backslash or control character.
bool TXIsConfinedFolder(const TXString& folder);
