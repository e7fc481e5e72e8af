#pragma once
// File choosers, answered by the user agent (kind FileDialog): a script
// answers IDOK with a path (TXScriptedAnswer::textAnswer) or IDCANCEL;
// without a display the chooser is cancelled. The entries (file type and
// label), the folder and the proposed name are part of the question, so
// tests can assert what was offered.

#include <vector>

#include "fndkit/tx_string.h"
#include "win32/win_types.h"

class TXFileDialog {
 public:
  struct Entry {
    TXString type;   // e.g. "*.rep"
    TXString label;  // e.g. "Reports"
  };
  TXFileDialog(bool open, const TXString& title, int dialogId = 0) : m_open(open), m_title(title), m_id(dialogId) {}

  void AddEntry(const TXString& type, const TXString& label) { m_entries.push_back({type, label}); }
  void SetFolder(const TXString& folder) { m_folder = folder; }
  void SetFileName(const TXString& name) { m_fileName = name; }

  // IDOK (the chosen path in GetPathName) or IDCANCEL. An OK answer without
  // a path counts as cancel.
  int DoModal();
  const TXString& GetPathName() const { return m_path; }
  bool IsOpen() const { return m_open; }

 private:
  bool m_open;
  TXString m_title;
  int m_id;
  std::vector<Entry> m_entries;
  TXString m_folder;
  TXString m_fileName;
  TXString m_path;
};
