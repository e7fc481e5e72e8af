#pragma once
// Files by path, and the data root under which the program keeps its folders.
//
// TXFileDescriptor names a file; it does not hold it open. ReadAll reads
// only regular files and no more than a cap, so a folder, a FIFO, a device or
// a huge file named by outside input fails cleanly instead of blocking or
// exhausting memory. WriteAll replaces a file only once the new content is
// complete: it writes a temporary file beside the target and renames it over
// the target.
//
//   std::vector<uint8_t> bytes;
//   TXString why;
//   if (TXFileDescriptor(path).ReadAll(bytes, kTXMaxReadAllBytes, &why).Failed()) log(path + " " + why);

#include <cstdint>
#include <span>
#include <vector>

#include "fndkit/first.h"
#include "fndkit/tx_string.h"

// The most bytes ReadAll reads unless its caller says otherwise (1 GiB).
inline constexpr uint64_t kTXMaxReadAllBytes = uint64_t{1} << 30;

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
  // The time the file was last modified (UTC) as year, month, day, hour,
  // minute and second; false, `out` untouched, when it cannot be read.
  bool GetTimeStamp(uint16_t out[6]) const;

  // Reads the whole file. Fails, with `out` empty, for a file that cannot be
  // opened or read, for anything but a regular file and for a file of more
  // than `maxBytes` bytes; `error`, when given, receives the reason as a
  // phrase that follows the file's name ("is not a regular file").
  TXSuccess ReadAll(std::vector<uint8_t>& out, uint64_t maxBytes = kTXMaxReadAllBytes,
                    TXString* error = nullptr) const;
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

// The program's data root, under which documents' relative data-source paths
// resolve: the folder set by TXSetDataRoot, else $TX_DATA_ROOT, else
// $XDG_DATA_HOME/deskapp, else ~/.local/share/deskapp. TXSetDataRoot("")
// returns to the environment's (tests set a folder of their own).
TXString TXGetDataRoot();
void TXSetDataRoot(const TXString& folder);

// The program's internal files, under the data root.
inline constexpr int32_t kTXInternalFileStyles = 23;  // "report-styles.cfb", the report styles
// The path of internal file `id`; empty for an unknown id.
TXString TXGetInternalFilePath(int32_t id);
