#pragma once
// File choosers, answered by the user agent (kind FileDialog): a script
// answers IDOK with a path (TXScriptedAnswer::textAnswer) or IDCANCEL;
// without a display the chooser is cancelled. The entries (file type and
// label), the folder and the proposed name are part of the question, so
// tests can assert what was offered.

#include <cstdint>
#include <vector>

#include "fndkit/tx_string.h"
#include "win32/win_types.h"

class TXFileDialog {
 public:
  struct Entry {
    TXString type;   // e.g. "*.rep"
    TXString label;  // e.g. "Reports"
    int32_t fileType = -1;  // the file type of a typed entry
    TXString folder;        // where a typed entry proposes to go
  };
  TXFileDialog(bool open, const TXString& title, int dialogId = 0) : m_open(open), m_title(title), m_id(dialogId) {}

  void AddEntry(const TXString& type, const TXString& label) { m_entries.push_back({type, label, -1, {}}); }
  // An entry of a file type (its extension gives the pattern) with the
  // folder the chooser opens on when the type is chosen.
  void AddTypedEntry(int32_t fileType, const TXString& extension, const TXString& label, const TXString& folder) {
    m_entries.push_back({"*." + extension, label, fileType, folder});
  }
  const std::vector<Entry>& GetEntries() const { return m_entries; }
  // The entry offered first.
  void SetInitialType(int32_t fileType) { m_initialType = fileType; }
  void SetFolder(const TXString& folder) { m_folder = folder; }
  void SetFileName(const TXString& name) { m_fileName = name; }
  const TXString& GetFolder() const { return m_folder; }
  const TXString& GetFileName() const { return m_fileName; }
  const TXString& GetTitle() const { return m_title; }
  int32_t GetInitialType() const { return m_initialType; }

  // IDOK (the chosen path in GetPathName) or IDCANCEL. An OK answer without
  // a path counts as cancel.
  int DoModal();
  const TXString& GetPathName() const { return m_path; }
  // The type of the entry the chosen file matches by extension (the
  // initial type, else the first entry's, when none does); -1 without
  // typed entries.
  int32_t GetSelectedType() const { return m_selectedType; }
  bool IsOpen() const { return m_open; }

 private:
  bool m_open;
  TXString m_title;
  int m_id;
  std::vector<Entry> m_entries;
  TXString m_folder;
  TXString m_fileName;
  TXString m_path;
  int32_t m_initialType = -1;
  int32_t m_selectedType = -1;
};
