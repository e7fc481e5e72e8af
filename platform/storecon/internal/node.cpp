/*
 * Gives access to a stream's bytes whether they still lie in the shared file image or in the
 * node's own buffer. ReadAt serves both. Truncate and the first non-empty WriteAt let go of the
 * image, after which data holds the bytes and size equals its length. AnyOpen searches a subtree
 * for open handles.
 */
#include "storecon/internal/node.h"

#include <algorithm>
#include <cstring>

namespace txstorecon {

size_t Node::ReadAt(uint64_t pos, void* out, size_t n) const {
  if (pos >= size || n == 0) return 0;
  n = static_cast<size_t>(std::min<uint64_t>(n, size - pos));
  auto* dst = static_cast<uint8_t*>(out);
  if (!image) {
    std::memcpy(dst, data.data() + pos, n);
    return n;
  }
  size_t done = 0;
  while (done < n) {
    uint64_t at = pos + done;
    size_t chunk = static_cast<size_t>(at / chunkSize);
    size_t within = static_cast<size_t>(at % chunkSize);
    // Stops at the chunk's end: position 1000 in 512-byte chunks is chunk 1, offset 488, with 24
    // bytes to copy.
    size_t k = std::min<size_t>(n - done, chunkSize - within);
    // The reader checked every chunk against the image when it built the list.
    std::memcpy(dst + done, image->data() + chunks[chunk] + within, k);
    done += k;
  }
  return n;
}

void Node::Truncate() {
  image.reset();
  chunks.clear();
  chunks.shrink_to_fit();
  data.clear();
  size = 0;
}

bool Node::WriteAt(uint64_t pos, const void* bytes, size_t n) {
  if (n == 0) return true;
  // Compared by subtraction so that pos + n cannot wrap.
  if (pos > kMaxStreamSize || n > kMaxStreamSize - pos) return false;
  if (image) {
    // First change: take the bytes over from the image.
    std::vector<uint8_t> own(static_cast<size_t>(size));
    // Must come before the reset, as ReadAt picks its source by image.
    ReadAt(0, own.data(), own.size());
    image.reset();
    chunks.clear();
    data = std::move(own);
  }
  const auto* p = static_cast<const uint8_t*>(bytes);
  if (pos == data.size()) {
    data.insert(data.end(), p, p + n);
  } else {
    if (pos + n > data.size()) data.resize(static_cast<size_t>(pos + n));
    std::memcpy(data.data() + pos, p, n);
  }
  size = data.size();
  return true;
}

bool Node::AnyOpen() const {
  std::vector<const Node*> todo{this};
  while (!todo.empty()) {
    const Node* n = todo.back();
    todo.pop_back();
    if (n->openCount > 0) return true;
    for (const auto& [key, child] : n->children) todo.push_back(child.get());
  }
  return false;
}

}  // namespace txstorecon
