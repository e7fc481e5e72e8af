#pragma once
// TX31FileHeader: the header shared by a version 3.1 query file and its
// table and crosstab report files, and the reader of a personal-data query
// file's column list.
//
//   TX31FileHeader header;
//   header.Read(&file);
//   TXString domain;
//   if (header.Check(domain).Failed()) return Make31Error(header.GetErrorId());
//
// A header is accepted when its version is at least 2.2 (compared in
// thousandths), its name is not empty, and the file is a query file or its
// second number is exactly 1.0.

#include <cstdint>
#include <vector>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class TXFileDescriptor;
class TXReadString;

class TX31FileHeader {
 public:
  // Reads the values of the file (the type comes from its extension: "REQ"
  // is a query file); without a file, or one that cannot be read, clears.
  void Read(const TXFileDescriptor* file);
  // The same from a reader already open on the file's bytes.
  void ReadFrom(TXReadString& reader, int32_t fileType);
  void Clear();
  TXSuccess Check(TXString& name);
  uint16_t GetErrorId() const { return m_nMessageId; }

  double m_dVersion = 0;
  double m_dSecond = 0;
  TXString m_strName;
  int32_t m_nFileType = 0;
  uint16_t m_nMessageId = 0;
};

// Versions compare in thousandths.
int32_t TX31Thousandths(double version);

// 1 -> 2 (number), 3 -> 1 (text), anything else -> 0 (inferred).
uint16_t Map31ColumnType(int32_t type);

// The column names and types of a personal-data query file; 19699 when the
// file cannot be read, is not in the new coding, or ends before its end
// field.
TXSuccess Read31AsciiDefinition(const TXFileDescriptor* queryFile, std::vector<TXString>& names,
                                std::vector<uint16_t>& types);
TXSuccess Read31AsciiDefinitionFrom(TXReadString& reader, std::vector<TXString>& names,
                                    std::vector<uint16_t>& types);

// The report-file preamble of a new-coding file: version (0 in the old
// coding) and code page (empty for 1252).
struct TX31Preamble {
  double version = 0;
  TXString codePage;
};
void Read31Preamble(TXReadString& reader, TX31Preamble& out);
