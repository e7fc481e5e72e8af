/*
 * Gives STGM-style access to the node tree that TXStorage also works on. A call gets its own node
 * through Live or Writable, looks the child up by folded name, adds it with AddChild where
 * creating is allowed, and hands the new view to the container through Adopt. Changes reach the
 * nodes at once. Failures are recorded with SetLastError and answered with null or a failure.
 */
#include "storecon/ole_storage.h"

#include "storecon/internal/node.h"
#include "storecon/storage_container.h"
#include "storecon/storecon.h"

using txstorecon::Node;

namespace txstorecon {
Node* AddChild(Node* storage, const TXString& name, Node::Kind kind);  // storage.cpp
}

namespace {

constexpr uint32_t kAccessMask = 0x3;

// Looks at the two access bits alone: TX_STGM_CREATE | TX_STGM_READWRITE is 0x1002, which masks to
// 2 and counts as writing. The value 3 does not.
bool ModeWrites(uint32_t mode) {
  uint32_t a = mode & kAccessMask;
  return a == TX_STGM_WRITE || a == TX_STGM_READWRITE;
}

// Finds a child of either kind, so callers must check the kind. A malformed name also gives null;
// on the create paths AddChild then reports it.
Node* FindAny(const Node* storage, const TXString& name) {
  std::u16string name16;
  if (!txstorecon::Utf8ToUtf16(name.str(), name16) || !txstorecon::IsLookupName(name16)) return nullptr;
  return storage->FindChild(txstorecon::FoldName(name16));
}

}  // namespace

TXOleStream* TXOleStorage::CreateStream(const TXString& name, uint32_t mode) {
  Node* self = Writable();
  if (!self) return nullptr;
  if (!ModeWrites(mode)) {
    TXStorecon::SetLastError(kTXStgInvalidArgument);
    return nullptr;
  }
  Node* n = FindAny(self, name);
  if (n) {
    // TX_STGM_CREATE replaces like with like: a name held by a storage stays taken even with the
    // flag.
    if (!(mode & TX_STGM_CREATE) || n->kind != Node::Kind::kStream) {
      TXStorecon::SetLastError(kTXStgAlreadyExists);
      return nullptr;
    }
    // Views already open on this stream share the node and see it empty as well.
    n->Truncate();
  } else {
    n = txstorecon::AddChild(self, name, Node::Kind::kStream);
    if (!n) return nullptr;
  }
  return m_container->Adopt(std::unique_ptr<TXOleStream>(new TXOleStream(m_container, n, true)));
}

TXOleStream* TXOleStorage::OpenStream(const TXString& name, uint32_t mode) {
  // A writing mode on a read-only container fails here, not at the first Write.
  Node* self = ModeWrites(mode) ? Writable() : Live();
  if (!self) return nullptr;
  Node* n = FindAny(self, name);
  if (!n || n->kind != Node::Kind::kStream) {
    TXStorecon::SetLastError(kTXStgNotFound);
    return nullptr;
  }
  return m_container->Adopt(std::unique_ptr<TXOleStream>(new TXOleStream(m_container, n, ModeWrites(mode))));
}

TXOleStorage* TXOleStorage::CreateStorage(const TXString& name, uint32_t mode) {
  Node* self = Writable();
  if (!self) return nullptr;
  if (!ModeWrites(mode)) {
    TXStorecon::SetLastError(kTXStgInvalidArgument);
    return nullptr;
  }
  Node* n = FindAny(self, name);
  if (n) {
    if (!(mode & TX_STGM_CREATE) || n->kind == Node::Kind::kStream) {
      TXStorecon::SetLastError(kTXStgAlreadyExists);
      return nullptr;
    }
    // Clearing the children destroys their nodes, which would leave views on them with dangling
    // pointers.
    if (n->AnyOpen()) {
      TXStorecon::SetLastError(kTXStgInUse);
      return nullptr;
    }
    n->children.clear();
  } else {
    n = txstorecon::AddChild(self, name, Node::Kind::kStorage);
    if (!n) return nullptr;
  }
  return m_container->Adopt(std::unique_ptr<TXOleStorage>(new TXOleStorage(m_container, n)));
}

TXOleStorage* TXOleStorage::OpenStorage(const TXString& name, uint32_t mode) {
  Node* self = ModeWrites(mode) ? Writable() : Live();
  if (!self) return nullptr;
  Node* n = FindAny(self, name);
  if (!n || n->kind == Node::Kind::kStream) {
    TXStorecon::SetLastError(kTXStgNotFound);
    return nullptr;
  }
  return m_container->Adopt(std::unique_ptr<TXOleStorage>(new TXOleStorage(m_container, n)));
}

TXSuccess TXOleStorage::Commit(uint32_t) { return TXSuccess::From(Live() != nullptr); }

// The view is gone after this call and must not be used again.
void TXOleStorage::Release() { m_container->Drop(this); }

TXSuccess TXOleStream::Write(const void* data, uint32_t n, uint32_t* written) {
  if (written) *written = 0;
  Node* node = Writable();
  if (!node) return TXSuccess::Failure();
  if (!m_writable) {
    TXStorecon::SetLastError(kTXStgReadOnly);
    return TXSuccess::Failure();
  }
  // The position may lie past the end when another view emptied the stream; WriteAt then fills the
  // gap with zeros. It moves on only after a successful write.
  if (!node->WriteAt(m_pos, data, n)) {
    TXStorecon::SetLastError(kTXStgTooLarge);
    return TXSuccess::Failure();
  }
  m_pos += n;
  if (written) *written = n;
  return TXSuccess::Success();
}

TXSuccess TXOleStream::Read(void* data, uint32_t n, uint32_t* read) {
  if (read) *read = 0;
  Node* node = Live();
  if (!node) return TXSuccess::Failure();
  // At or past the end this copies nothing, and the call still succeeds with a count of 0.
  size_t k = node->ReadAt(m_pos, data, n);
  m_pos += k;
  if (read) *read = static_cast<uint32_t>(k);
  return TXSuccess::Success();
}

uint64_t TXOleStream::GetSize() const { return m_node ? m_node->size : 0; }

void TXOleStream::Release() { m_container->Drop(this); }
