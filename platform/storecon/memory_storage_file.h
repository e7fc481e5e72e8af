#pragma once
// TXMemoryStorageFile: a container "file" held in memory, so that tests and
// in-process copies can open, save and reopen containers without touching
// the disk.
//
//   TXMemoryStorageFile mem;
//   TXStorageContainer* c = TXStorageContainer::OpenMemory(&mem, 2, 0, 1);
//   ... c->Commit(); delete c;        // mem.GetBytes() is a compound file now

#include <cstdint>
#include <vector>

#include "fndkit/tx_string.h"

class TXMemoryStorageFile {
 public:
  TXMemoryStorageFile() = default;
  explicit TXMemoryStorageFile(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)), m_exists(true) {}

  // False until bytes are set or a container is saved into it.
  bool Exists() const { return m_exists; }
  const std::vector<uint8_t>& GetBytes() const { return m_bytes; }
  void SetBytes(std::vector<uint8_t> bytes) {
    m_bytes = std::move(bytes);
    m_exists = true;
  }
  void Remove() {
    m_bytes.clear();
    m_exists = false;
  }
  // The name the call log shows.
  const TXString& GetName() const { return m_name; }
  void SetName(const TXString& name) { m_name = name; }

 private:
  std::vector<uint8_t> m_bytes;
  bool m_exists = false;
  TXString m_name = "memory";
};
