/*
 * Implements the handles through which callers reach the node tree. A storage call gets its node
 * through Live or Writable, uses Find or AddChild on the children, and passes the new handle to
 * the container with Adopt; closing goes back through Drop. Each attached handle is counted in its
 * node's openCount, which is what stops Remove from destroying nodes in use. A detached handle
 * stays usable as an object, but its calls fail or answer empty.
 */
#include "storecon/storage.h"

#include <algorithm>

#include "storecon/internal/node.h"
#include "storecon/ole_storage.h"
#include "storecon/storage_container.h"
#include "storecon/storecon.h"

using txstorecon::Node;

namespace {

// The folded lookup key of a name, or false when no entry can have it (with
// `forNew`: when a new entry may not take it).
bool KeyOf(const TXString& name, std::u16string& name16, std::u16string& key, bool forNew) {
  // On success name16 keeps the spelling as given and key holds the folded form that children is
  // keyed by.
  if (!txstorecon::Utf8ToUtf16(name.str(), name16)) return false;
  if (forNew ? !txstorecon::IsValidEntryName(name16) : !txstorecon::IsLookupName(name16)) return false;
  key = txstorecon::FoldName(name16);
  return true;
}

// Tells streams from everything else, so the root kind passes as a storage. Records no error;
// callers that need one set it. A null storage finds nothing.
Node* Find(const Node* storage, const TXString& name, Node::Kind kind) {
  std::u16string name16, key;
  if (!storage || !KeyOf(name, name16, key, false)) return nullptr;
  Node* n = storage->FindChild(key);
  if (!n || (kind == Node::Kind::kStream) != (n->kind == Node::Kind::kStream)) return nullptr;
  return n;
}

int Depth(const Node* n) {
  int d = 0;
  for (; n->parent; n = n->parent) ++d;
  return d;
}

TXSuccess Fail(int32_t error) {
  TXStorecon::SetLastError(error);
  return TXSuccess::Failure();
}

}  // namespace

// ---------------------------------------------------------------------------
// TXStorageHandle

TXStorageHandle::TXStorageHandle(TXStorageContainer* container, Node* node) : m_container(container), m_node(node) {
  // Counted here and uncounted in Detach, so openCount matches the handles attached to the node.
  if (m_node) ++m_node->openCount;
}

TXStorageHandle::~TXStorageHandle() { Detach(); }

// Clearing m_node makes a second call harmless, so the destructor can follow an earlier Detach
// without counting down twice. The node must still exist when this runs.
void TXStorageHandle::Detach() {
  if (m_node) --m_node->openCount;
  m_node = nullptr;
}

TXString TXStorageHandle::GetName() const { return m_node ? m_node->name : TXString(); }

// The gate for calls that report errors: a detached handle records kTXStgInvalidArgument.
Node* TXStorageHandle::Live() const {
  if (!m_node) TXStorecon::SetLastError(kTXStgInvalidArgument);
  return m_node;
}

Node* TXStorageHandle::Writable() const {
  Node* n = Live();
  if (n && m_container->IsReadOnly()) {
    TXStorecon::SetLastError(kTXStgReadOnly);
    return nullptr;
  }
  return n;
}

// ---------------------------------------------------------------------------
// Entries made by storages and views

namespace txstorecon {

// Adds a new child; records the error and answers null when it cannot.
Node* AddChild(Node* storage, const TXString& name, Node::Kind kind) {
  std::u16string name16, key;
  if (!KeyOf(name, name16, key, true)) {
    TXStorecon::SetLastError(kTXStgInvalidArgument);
    return nullptr;
  }
  // Looks for either kind, so a stream and a storage cannot share a name within one parent.
  if (storage->FindChild(key)) {
    TXStorecon::SetLastError(kTXStgAlreadyExists);
    return nullptr;
  }
  // With kMaxDepth 256, a storage at depth 255 may still get a sub-storage and one at depth 256
  // may not. Streams are exempt.
  if (kind != Node::Kind::kStream && Depth(storage) + 1 > kMaxDepth) {
    TXStorecon::SetLastError(kTXStgTooLarge);
    return nullptr;
  }
  auto node = std::make_unique<Node>();
  node->kind = kind;
  node->name = name;
  node->name16 = std::move(name16);
  node->parent = storage;
  // Taken before the move below empties node. The pointer stays good until the child is erased,
  // since the map owns the node through a unique_ptr.
  Node* raw = node.get();
  storage->children.emplace(std::move(key), std::move(node));
  return raw;
}

}  // namespace txstorecon

// ---------------------------------------------------------------------------
// TXStorage

TXBool TXStorage::HasSubStorage(const TXString& name) const {
  // Uses m_node directly, so a detached handle answers false without recording an error.
  return TXToBool(Find(m_node, name, Node::Kind::kStorage) != nullptr);
}

TXStorage* TXStorage::OpenSubStorage(const TXString& name) {
  Node* self = Live();
  if (!self) return nullptr;
  Node* n = Find(self, name, Node::Kind::kStorage);
  if (!n) {
    TXStorecon::SetLastError(kTXStgNotFound);
    return nullptr;
  }
  return m_container->Adopt(std::unique_ptr<TXStorage>(new TXStorage(m_container, n)));
}

TXStorage* TXStorage::CreateSubStorage(const TXString& name) {
  Node* self = Writable();
  if (!self) return nullptr;
  Node* n = txstorecon::AddChild(self, name, Node::Kind::kStorage);
  if (!n) return nullptr;
  return m_container->Adopt(std::unique_ptr<TXStorage>(new TXStorage(m_container, n)));
}

TXStorage* TXStorage::OpenOrCreateSubStorage(const TXString& name) {
  Node* self = Live();
  if (!self) return nullptr;
  // Write access is needed only when the sub-storage is missing, so an existing one opens in a
  // read-only container too. If a stream has the name, Find answers null and the create call
  // fails.
  if (Find(self, name, Node::Kind::kStorage)) return OpenSubStorage(name);
  return CreateSubStorage(name);
}

TXSuccess TXStorage::Remove(const TXString& name, bool stream) {
  Node* self = Writable();
  if (!self) return TXSuccess::Failure();
  Node* n = Find(self, name, stream ? Node::Kind::kStream : Node::Kind::kStorage);
  if (!n) return Fail(kTXStgNotFound);
  // Erasing destroys the whole subtree, so a handle open anywhere below blocks it too.
  if (n->AnyOpen()) return Fail(kTXStgInUse);
  // Folds the stored name to get the same key AddChild used.
  self->children.erase(txstorecon::FoldName(n->name16));
  return TXSuccess::Success();
}

TXSuccess TXStorage::RemoveSubStorage(const TXString& name) { return Remove(name, false); }

TXSuccess TXStorage::RemoveStream(const TXString& name) { return Remove(name, true); }

TXSuccess TXStorage::CloseSubStorage(TXStorage* sub) {
  // Ownership is checked before sub is dereferenced, because a pointer the container does not hold
  // may already be deleted.
  if (!sub || !m_container->Owns(sub))
    return Fail(kTXStgInvalidArgument);
  // A handle made invalid by a revert may still be closed through any storage.
  if (sub->m_node && sub->m_node->parent != m_node) return Fail(kTXStgInvalidArgument);
  m_container->Drop(sub);
  return TXSuccess::Success();
}

// Gives the names as stored, in the map's folded-name order. A detached handle gives an empty list
// and records the error.
std::vector<TXString> TXStorage::GetSubStorageNames() const {
  std::vector<TXString> names;
  if (Node* self = Live())
    for (const auto& [key, child] : self->children)
      if (child->IsStorage()) names.push_back(child->name);
  return names;
}

TXBool TXStorage::HasStream(const TXString& name) const {
  return TXToBool(Find(m_node, name, Node::Kind::kStream) != nullptr);
}

TXStorageStream* TXStorage::OpenStream(const TXString& name) {
  Node* self = Live();
  if (!self) return nullptr;
  Node* n = Find(self, name, Node::Kind::kStream);
  if (!n) {
    TXStorecon::SetLastError(kTXStgNotFound);
    return nullptr;
  }
  return m_container->Adopt(std::unique_ptr<TXStorageStream>(new TXStorageStream(m_container, n)));
}

TXStorageStream* TXStorage::CreateStream(const TXString& name) {
  Node* self = Writable();
  if (!self) return nullptr;
  Node* n = txstorecon::AddChild(self, name, Node::Kind::kStream);
  if (!n) return nullptr;
  return m_container->Adopt(std::unique_ptr<TXStorageStream>(new TXStorageStream(m_container, n)));
}

TXStorageStream* TXStorage::OpenOrCreateStream(const TXString& name) {
  Node* self = Live();
  if (!self) return nullptr;
  // As with sub-storages, an existing stream needs no write access here.
  if (Find(self, name, Node::Kind::kStream)) return OpenStream(name);
  return CreateStream(name);
}

TXSuccess TXStorage::CloseStream(TXStorageStream* stream) {
  if (!stream || !m_container->Owns(stream)) return Fail(kTXStgInvalidArgument);
  // A live stream must be a direct child of this storage; a detached one skips the test.
  if (stream->m_node && stream->m_node->parent != m_node) return Fail(kTXStgInvalidArgument);
  m_container->Drop(stream);
  return TXSuccess::Success();
}

// The view shares this storage's node and counts as open on it, so the storage cannot be removed
// until the view is released.
TXOleStorage* TXStorage::GetOleStorage() {
  Node* self = Live();
  if (!self) return nullptr;
  return m_container->Adopt(std::unique_ptr<TXOleStorage>(new TXOleStorage(m_container, self)));
}

// ---------------------------------------------------------------------------
// TXStorageStream and its byte streams

class TXStorageStream::Input final : public TXVirtualInputStream {
 public:
  explicit Input(TXStorageStream* owner) : m_owner(owner) {}
  size_t Read(void* data, size_t n) override {
    // Asks the owner for the node on each call, so once the owner is detached a read ends with 0
    // bytes and does not touch a node that may be gone.
    if (!m_owner->m_node) return 0;
    size_t k = m_owner->m_node->ReadAt(m_pos, data, n);
    m_pos += k;
    return k;
  }
  uint64_t GetRemaining() const override {
    const Node* node = m_owner->m_node;
    // The stream can shrink below m_pos when an output stream is requested, and the comparison
    // keeps the subtraction from wrapping.
    return node && node->size > m_pos ? node->size - m_pos : 0;
  }

 private:
  TXStorageStream* m_owner;
  uint64_t m_pos = 0;
};

// Keeps no position: each write goes to the node's current end, so several outputs on one stream
// append in call order.
class TXStorageStream::Output final : public TXVirtualOutputStream {
 public:
  explicit Output(TXStorageStream* owner) : m_owner(owner) {}
  bool Write(const void* data, size_t n) override {
    Node* node = m_owner->m_node;
    if (!node) {
      TXStorecon::SetLastError(kTXStgInvalidArgument);
      return false;
    }
    if (!node->Append(data, n)) {
      TXStorecon::SetLastError(kTXStgTooLarge);
      return false;
    }
    return true;
  }

 private:
  TXStorageStream* m_owner;
};

TXStorageStream::~TXStorageStream() = default;

uint64_t TXStorageStream::GetSize() const { return m_node ? m_node->size : 0; }

// The stream handle owns the result, which lasts until ReleaseInputStream or the end of the
// handle. Each input has its own position, starting at 0.
TXVirtualInputStream* TXStorageStream::GetInputStream() {
  if (!Live()) return nullptr;
  m_inputs.push_back(std::make_unique<Input>(this));
  return m_inputs.back().get();
}

TXVirtualOutputStream* TXStorageStream::GetOutputStream() {
  Node* n = Writable();
  if (!n) return nullptr;
  // Asking for the output already empties the stream, even if nothing is written afterwards.
  n->Truncate();
  m_outputs.push_back(std::make_unique<Output>(this));
  return m_outputs.back().get();
}

void TXStorageStream::ReleaseInputStream(TXVirtualInputStream* stream) {
  std::erase_if(m_inputs, [stream](const auto& p) { return p.get() == stream; });
}

// Written bytes are already in the node, so nothing is flushed here. An unknown pointer is
// ignored.
void TXStorageStream::ReleaseOutputStream(TXVirtualOutputStream* stream) {
  std::erase_if(m_outputs, [stream](const auto& p) { return p.get() == stream; });
}
