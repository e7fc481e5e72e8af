#pragma once
// Writes a node tree as a Compound File Binary version 3 image: the header,
// the large streams, the mini stream, the directory (each storage's children
// as a balanced, validly coloured red-black tree in the format's name
// order), the mini FAT, the FAT and the DIFAT. Internal to storecon.

#include <cstddef>
#include <cstdint>

#include "storecon/internal/node.h"

namespace txstorecon {

class Sink {
 public:
  virtual ~Sink() = default;
  // Writes all n bytes or answers false.
  virtual bool Write(const void* data, size_t n) = 0;
};

// Writes the tree; answers kTXStgNoError, kTXStgTooLarge or
// kTXStgWriteFailed. The write-failure injection of TXStorecon is consulted
// before each part (header, each large stream, mini stream, directory, mini
// FAT, FAT, DIFAT).
int32_t WriteImage(const Node& root, Sink& out);

}  // namespace txstorecon
