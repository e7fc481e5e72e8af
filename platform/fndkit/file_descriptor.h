#pragma once
// Files by path, and the data root under which the program keeps its folders.
//
// TXFileDescriptor names a file; it does not hold it open. WriteAll replaces
// a file only once the new content is complete: it writes a temporary file
// beside the target and renames it over the target.

#include <cstdint>
#include <span>
#include <vector>

#include "fndkit/first.h"
#include "fndkit/tx_string.h"

class TXFileDescriptor : public TXFirst {
  TX_DECLARE_DYNCREATE(TXFileDescriptor)
 public:
  TXFileDescriptor() = default;
  explicit TXFileDescriptor(const TXString& path) : m_path(path) {}

  const TXString& GetFullPath() const { return m_path; }
  void SetFullPath(const TXString& path) { m_path = path; }
  TXString GetName() const;                   // "a/b.rep" -> "b.rep"
  TXString GetNameWithoutExtension() const;   // "a/b.rep" -> "b"
  TXString GetExtension() const;              // "a/b.rep" -> "rep"
  TXString GetDirectory() const;              // "a/b.rep" -> "a"
  TXBool Exists() const;
  int64_t GetSize() const;  // -1 when absent

  TXSuccess ReadAll(std::vector<uint8_t>& out) const;
  TXSuccess WriteAll(std::span<const uint8_t> data) const;
  TXSuccess Remove() const;
  // A path beside this file that does not exist yet (for a safe replace).
  TXString MakeTemporaryBeside() const;

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  TXString m_path;
};

TXSuccess TXRenameFile(const TXString& from, const TXString& to);
TXSuccess TXMakeDirectories(const TXString& path);

// The program's data root: $TX_DATA_HOME, else $XDG_DATA_HOME/deskapp, else
// ~/.local/share/deskapp.
TXString TXGetDataRoot();
