#pragma once
// TXGdiLog: the record of what the drawing layer wrote outside the process
// (PNG and GIF files), for tests to read and clear.
//
//   TXGdiLog::Clear();
//   surface.WritePng(path);
//   ASSERT_EQ(TXGdiLog::Entries().size(), 1u);

#include <string>
#include <vector>

struct TXGdiLogEntry {
  std::string operation;  // "WritePng", "GIFCreate"
  std::string path;
  bool succeeded = false;
};

class TXGdiLog {
 public:
  static void Add(std::string operation, std::string path, bool succeeded);
  // A copy of the entries in the order they were made.
  static std::vector<TXGdiLogEntry> Entries();
  static void Clear();
};
