#pragma once
// TXReadString: the reader of version 3.1 tagged text files, and the free
// functions that read typed values from its fields.
//
// A file is a sequence of fields; each starts at the separator byte 0x1F,
// the byte after it is the tag and the data runs up to the next separator.
// The tag " " opens a nested record whose kind is the next byte; the record
// ends with a field tagged "!". A caller walks the fields:
//
//   TXReadString reader(60000);
//   if (reader.Open(path).Failed()) ...
//   char tag = 0;
//   while (TXNextField(reader, tag)) {
//     if (tag == '$') name = reader.GetData();
//     if (tag == ' ') { char kind = TXRecordKind(reader); ... }
//   }
//
// The whole file is held in memory (at most kTX31MaxFileBytes); the buffer
// size given at construction is kept for callers that ask for it. Every
// read is bounded by the data: nothing reads past the end, and a record
// skip gives up past kTX31MaxDepth nested records.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"

inline constexpr char kTX31Separator = 0x1F;
// The largest 3.1 file read (the reports of that version stayed far below).
inline constexpr uint64_t kTX31MaxFileBytes = uint64_t{64} << 20;
// The deepest nesting of records a skip follows.
inline constexpr int kTX31MaxDepth = 64;

class TXReadString {
 public:
  explicit TXReadString(size_t bufferSize) : m_nBufferSize(bufferSize) {}

  // Reads the file; failure for a missing, unreadable or oversized one.
  TXSuccess Open(const TXString& path);
  // The bytes themselves (tests, fuzzing).
  void OpenBytes(std::span<const uint8_t> bytes);
  size_t GetBufferSize() const { return m_nBufferSize; }
  size_t GetSize() const { return m_bytes.size(); }

  // Moves to the next byte `c` from the current position (included);
  // false, at the end, when there is none.
  bool FindNext(char c);
  // One byte further; false at the end.
  bool NextCurrentPos();
  // The byte at the current position; 0 at the end.
  char GetAtCurrentPos() const;
  // The bytes after the current position up to the next separator.
  TXString GetData() const;
  // Back to the start of the file.
  void InitParse() { m_nPos = 0; }
  size_t GetPos() const { return m_nPos; }
  bool AtEnd() const { return m_nPos >= m_bytes.size(); }

 private:
  std::string m_bytes;
  size_t m_nPos = 0;
  size_t m_nBufferSize;
};

// The next field: finds the separator, steps onto the tag and gives it;
// false at the end of the data.
bool TXNextField(TXReadString& reader, char& tag);
// The kind of the record just opened by a " " field (0 at the end).
char TXRecordKind(TXReadString& reader);
// Skips to the end of the current record ("!"), nested records included;
// false at the end of the data or past kTX31MaxDepth levels.
bool SearchNextFinObj(TXReadString& reader);

// Values of the current field's data. Each fails (false, `out` untouched)
// on text that is not entirely that number or does not fit.
bool TXReadShort(const TXReadString& reader, int16_t& out);
bool TXReadLong(const TXReadString& reader, int32_t& out);
bool TXReadDouble(const TXReadString& reader, double& out);
bool ReadUShort(const TXReadString& reader, uint16_t& out);
// The single byte after the tag (0 when the field is empty).
char TXReadChar(const TXReadString& reader);
// The data as text, line ends kept.
TXString ReadTXStringNL(const TXReadString& reader);

// True when the file is in the new coding: its first field is "#" with the
// data "2". Moves back to the start either way.
bool IsNewCodage(TXReadString& reader);

// An object name written in the old macro form "{class:name}" becomes the
// name alone; any other text is kept.
TXString Handle31MacroObjectName(const TXString& name);

// Text of the named code page as UTF-8. Code pages: "" and "1252" (and
// "CP1252", "WINDOWS-1252", "ANSI"), "28591" / "ISO-8859-1", "65001" /
// "UTF-8" (checked). False for any other code page or invalid UTF-8.
bool TX31ToUtf8(std::string_view bytes, const TXString& codePage, TXString& out);
// True when the code page is one TX31ToUtf8 converts.
bool TX31IsKnownCodePage(const TXString& codePage);
