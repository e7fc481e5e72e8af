#include "utilkit/dword_array.h"

namespace txutilkit {
bool WriteElementCount(TXArchiveOut& ar, size_t n) {
  // A count above the reader's limit would write a stream that no reader
  // accepts: refuse it here rather than lose the document later.
  if (n > TXArchive::kMaxCount) {
    ar.SetFailed("a container holds more elements than an archive can store");
    return false;
  }
  ar << static_cast<uint32_t>(n);
  return ar.IsOk();
}
}  // namespace txutilkit

TX_IMPLEMENT_DYNCREATE(TXDWordArray, TXFirst)
TX_IMPLEMENT_DYNCREATE(TXIntArray, TXFirst)
TX_IMPLEMENT_DYNCREATE(TXWordArray, TXFirst)
TX_IMPLEMENT_DYNCREATE(TXByteArray, TXFirst)
