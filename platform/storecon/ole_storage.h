#pragma once
// The OLE-storage view of a storage: what ole32's property-set writer and
// object saving call (streams and storages made with STGM mode flags,
// sequential stream reads and writes, commit, release).
//
//   TXOleStorage* root = container->GetOleStorage();
//   TXOleStream* s = root->CreateStream("\x05SummaryInformation",
//                                       TX_STGM_CREATE | TX_STGM_READWRITE | TX_STGM_SHARE_EXCLUSIVE);
//   s->Write(bytes, n, nullptr);
//   root->Commit(0);
//   s->Release();
//
// A view writes into the container's pending changes; Commit on a view
// succeeds without writing the file: the file is written only by
// TXStorageContainer::Commit, so that a save that fails later leaves the
// previous file whole. Views belong to the container and are deleted by
// Release or by the container's close.

#include <cstdint>

#include "storecon/storage.h"

// Mode flags with ole32's values.
inline constexpr uint32_t TX_STGM_READ = 0x00000000;
inline constexpr uint32_t TX_STGM_WRITE = 0x00000001;
inline constexpr uint32_t TX_STGM_READWRITE = 0x00000002;
inline constexpr uint32_t TX_STGM_SHARE_EXCLUSIVE = 0x00000010;
inline constexpr uint32_t TX_STGM_CREATE = 0x00001000;

class TXOleStream;

class TXOleStorage : public TXStorageHandle {
 public:
  // A new stream; with TX_STGM_CREATE an existing one is emptied, without
  // it a taken name fails (kTXStgAlreadyExists). The mode must allow writing.
  TXOleStream* CreateStream(const TXString& name, uint32_t mode);
  // An existing stream, positioned at its start.
  TXOleStream* OpenStream(const TXString& name, uint32_t mode);
  // Sub-storages with the same rules (TX_STGM_CREATE empties an existing one).
  TXOleStorage* CreateStorage(const TXString& name, uint32_t mode);
  TXOleStorage* OpenStorage(const TXString& name, uint32_t mode);
  // Success while the view is valid (see above).
  TXSuccess Commit(uint32_t flags);
  // Deletes the view.
  void Release();

 private:
  TXOleStorage(TXStorageContainer* container, txstorecon::Node* node) : TXStorageHandle(container, node) {}
  friend class TXStorage;
};

class TXOleStream : public TXStorageHandle {
 public:
  // Writes at the current position (refused unless opened for writing).
  TXSuccess Write(const void* data, uint32_t n, uint32_t* written);
  // Reads from the current position; `read` gets the count (0 at the end).
  TXSuccess Read(void* data, uint32_t n, uint32_t* read);
  uint64_t GetSize() const;
  // Deletes the view.
  void Release();

 private:
  TXOleStream(TXStorageContainer* container, txstorecon::Node* node, bool writable)
      : TXStorageHandle(container, node), m_writable(writable) {}
  uint64_t m_pos = 0;
  bool m_writable;
  friend class TXOleStorage;
};
