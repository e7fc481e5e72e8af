#pragma once
// The in-memory tree of a container: storages with their children ordered
// by the format's name rule, and streams whose bytes are either their own or
// still those of the file image they were read from (copied only when
// changed, so an untouched stream is written back byte for byte without
// being loaded). Internal to storecon.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fndkit/tx_string.h"
#include "storecon/internal/cfb_format.h"

namespace txstorecon {

using Image = std::vector<uint8_t>;

// Storages nest at most this deep (the root is depth 0); deeper trees are
// refused when read and when built.
inline constexpr int kMaxDepth = 256;

struct Node {
  enum class Kind : uint8_t { kRoot, kStorage, kStream };

  Kind kind = Kind::kStorage;
  TXString name;         // UTF-8
  std::u16string name16;
  uint8_t clsid[16] = {};
  uint32_t stateBits = 0;
  uint64_t created = 0;
  uint64_t modified = 0;
  Node* parent = nullptr;
  std::map<std::u16string, std::unique_ptr<Node>, FoldedNameLess> children;  // key: folded name

  // Stream content. With `image`, the bytes are the chunks at `chunks`
  // (offsets into the image, `chunkSize` bytes each, the last one shorter);
  // otherwise they are `data`.
  uint64_t size = 0;
  std::shared_ptr<const Image> image;
  std::vector<uint64_t> chunks;
  uint32_t chunkSize = 0;
  std::vector<uint8_t> data;

  // Handles and views open on this node.
  int openCount = 0;

  bool IsStorage() const { return kind != Kind::kStream; }

  // Copies up to n bytes from position pos; answers how many.
  size_t ReadAt(uint64_t pos, void* out, size_t n) const;
  // Empties the stream (its bytes become its own).
  void Truncate();
  // Writes at pos (growing the stream, zero-filling a gap); false when the
  // stream would pass the format's size limit.
  bool WriteAt(uint64_t pos, const void* bytes, size_t n);
  bool Append(const void* bytes, size_t n) { return WriteAt(size, bytes, n); }

  // The child of that folded name, or null.
  Node* FindChild(const std::u16string& folded) const {
    auto it = children.find(folded);
    return it == children.end() ? nullptr : it->second.get();
  }
  // True when this node or any node below it is open.
  bool AnyOpen() const;
};

}  // namespace txstorecon
