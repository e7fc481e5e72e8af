#pragma once
// Test helpers: write something into an archive of a given version and read
// it back, or read from bytes that tests have damaged.

#include <cstdint>
#include <functional>
#include <vector>

#include "fndkit/archive.h"
#include "fndkit/stream.h"
#include "tx/archive_versions.h"

namespace layoutaid_test {

// The report-format header at `version`.
inline TXArchiveHeader HeaderAt(double version) {
  return TXArchiveHeader(kTXReportFormatVersionText, kTXReportFormatName, version);
}

// The bytes an archive of `version` holds after `write` (header-less when
// version is 0).
inline std::vector<uint8_t> Write(double version, const std::function<void(TXArchiveOut&)>& write) {
  TXMemoryOutputStream out;
  {
    if (version == 0) {
      TXArchiveOut ar(out);
      write(ar);
    } else {
      TXArchiveOut ar(out, HeaderAt(version));
      write(ar);
    }
  }
  return out.TakeData();
}

// Runs `read` on an input archive over the bytes; answers whether the
// archive is still valid afterwards.
inline bool Read(double version, std::vector<uint8_t> bytes, const std::function<void(TXArchiveIn&)>& read) {
  TXMemoryInputStream in(std::move(bytes));
  if (version == 0) {
    TXArchiveIn ar(in);
    read(ar);
    return ar.IsValid();
  }
  TXArchiveIn ar(in, TXMakeReportFormatHeader());
  if (!ar.IsValid()) return false;
  read(ar);
  return ar.IsValid();
}

// The versions at which the report format's readers change, plus the
// header-less form (0).
inline const std::vector<double> kVersions = {1.0, 1.007, 1.008, 1.01, 1.012, 1.013, 1.014, 0};

}  // namespace layoutaid_test
