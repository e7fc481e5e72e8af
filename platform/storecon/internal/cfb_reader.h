#pragma once
// Reads a Compound File Binary image into a node tree. The image is
// untrusted: every sector index, chain, size and directory entry is checked
// against the image before it is used, and nothing is allocated beyond what
// the image can hold. Internal to storecon.

#include <cstdint>
#include <memory>

#include "fndkit/tx_string.h"
#include "storecon/internal/node.h"

namespace txstorecon {

// Parses the image. On success answers kTXStgNoError and sets root (streams
// keep referring to the image). Otherwise answers the error code and sets
// `detail` to what was wrong.
int32_t ParseImage(const std::shared_ptr<const Image>& image, std::unique_ptr<Node>& root, TXString& detail);

}  // namespace txstorecon
