#pragma once
// Where a container's bytes live: a file on disk or a TXMemoryStorageFile.
// Loading reads the whole image; saving writes a complete new image and only
// then replaces the old one (for files: a temporary file beside the target,
// flushed to disk, renamed over it). Internal to storecon.

#include <cstdint>
#include <memory>

#include "fndkit/tx_string.h"
#include "storecon/internal/node.h"

class TXMemoryStorageFile;

namespace txstorecon {

class Backend {
 public:
  virtual ~Backend() = default;
  // Reads the image. A missing file answers success with exists = false.
  // With forWrite, a file that cannot be written answers kTXStgAccessDenied.
  virtual int32_t Load(std::shared_ptr<const Image>& image, bool& exists, bool forWrite) = 0;
  // Writes the tree as the new content; on failure the old content stays
  // and `detail` says what the system said, when it said more than the code.
  virtual int32_t Save(const Node& root, TXString& detail) = 0;
  // The name for the call log.
  virtual TXString Describe() const = 0;
};

std::unique_ptr<Backend> MakeFileBackend(const TXString& path);
std::unique_ptr<Backend> MakeMemoryBackend(TXMemoryStorageFile& file);

}  // namespace txstorecon
