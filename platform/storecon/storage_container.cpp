/*
 * Loads a compound file into a tree of nodes in memory and writes that tree back on request. Both
 * open functions check their input and hand a backend to one shared path, which loads the tree and
 * logs the result. The container is itself the root storage, so its own node points into the tree
 * it owns, as do the handles it has given out. Load serves both opening and reverting, while
 * Retarget swaps the backend and keeps the tree.
 */
#include "storecon/storage_container.h"

#include "storecon/internal/backend.h"
#include "storecon/internal/cfb_reader.h"
#include "storecon/internal/node.h"
#include "storecon/storecon.h"

using txstorecon::Node;

namespace {

std::unique_ptr<Node> EmptyRoot() {
  auto root = std::make_unique<Node>();
  root->kind = Node::Kind::kRoot;
  root->name = "Root Entry";
  txstorecon::Utf8ToUtf16("Root Entry", root->name16);
  return root;
}

}  // namespace

TXStorageContainer::TXStorageContainer() : TXStorage(this, nullptr) {}

// Handles point into the node tree, and so does the container through its base class. Both must
// let go here, while m_root still exists: the base destructor runs only after the members are
// gone.
TXStorageContainer::~TXStorageContainer() {
  m_handles.clear();
  Detach();
}

TXStorageContainer* TXStorageContainer::Open(const TXFileDescriptor* file, int32_t create, int32_t access,
                                             int32_t transacted) {
  if (!file || file->GetFullPath().IsEmpty()) {
    TXStorecon::SetLastError(kTXStgInvalidArgument);
    return nullptr;
  }
  return OpenWith(txstorecon::MakeFileBackend(file->GetFullPath()), file->GetFullPath(), create, access,
                  transacted);
}

TXStorageContainer* TXStorageContainer::OpenMemory(TXMemoryStorageFile* file, int32_t create, int32_t access,
                                                   int32_t transacted) {
  if (!file) {
    TXStorecon::SetLastError(kTXStgInvalidArgument);
    return nullptr;
  }
  return OpenWith(txstorecon::MakeMemoryBackend(*file), TXString(), create, access, transacted);
}

TXStorageContainer* TXStorageContainer::OpenWith(std::unique_ptr<txstorecon::Backend> backend, TXString path,
                                                 int32_t create, int32_t access, int32_t transacted) {
  if ((create != 0 && create != 2) || (access != 0 && access != 2) || transacted != 1) {
    TXStorecon::SetLastError(kTXStgInvalidArgument);
    return nullptr;
  }
  std::unique_ptr<TXStorageContainer> c(new TXStorageContainer());
  c->m_backend = std::move(backend);
  c->m_file.SetFullPath(path);
  c->m_readOnly = access == 2;
  TXString what = c->m_backend->Describe() + (c->m_readOnly ? " r" : " rw");
  // A file may be missing only with create 2 and write access, so modes (2, 2, 1) on a missing
  // file fail with kTXStgNotFound. On failure the unique_ptr deletes the container.
  if (int32_t e = c->Load(create == 2 && !c->m_readOnly)) {
    TXStorecon::SetLastError(e);
    TXStorecon::Log(TXString::Formatted("open-failed %s %d", what, e));
    return nullptr;
  }
  TXStorecon::Log("open " + what);
  return c.release();
}

int32_t TXStorageContainer::Load(bool mayCreate) {
  std::shared_ptr<const txstorecon::Image> image;
  bool exists = false;
  if (int32_t e = m_backend->Load(image, exists, !m_readOnly)) return e;
  std::unique_ptr<Node> root;
  // The exists test comes first, so the image is not read for a missing file. When mayCreate is
  // false, an empty file gives kTXStgRefused and a missing one kTXStgNotFound.
  if (!exists || image->empty()) {
    // An empty file holds nothing a save could destroy; it opens like a
    // missing one.
    if (!mayCreate) return exists ? kTXStgRefused : kTXStgNotFound;
    root = EmptyRoot();
  } else {
    TXString detail;
    if (int32_t e = txstorecon::ParseImage(image, root, detail)) return e;
  }
  // No error returns past this point, so a failed load leaves the present tree and handles in
  // place. The handles must detach before the assignment to m_root frees the nodes they point to.
  for (auto& [key, handle] : m_handles) handle->Detach();
  Detach();
  m_root = std::move(root);
  m_node = m_root.get();
  ++m_node->openCount;
  return kTXStgNoError;
}

TXSuccess TXStorageContainer::Commit() {
  if (!Live()) return TXSuccess::Failure();
  if (m_readOnly) {
    TXStorecon::SetLastError(kTXStgReadOnly);
    return TXSuccess::Failure();
  }
  TXString detail;
  int32_t e = m_backend->Save(*m_root, detail);
  m_lastCommitOk = e == kTXStgNoError;
  if (e) {
    TXStorecon::SetLastError(e, detail);
    TXStorecon::Log(TXString::Formatted("save-failed %s %d", m_backend->Describe(), e));
    return TXSuccess::Failure();
  }
  TXStorecon::Log("save " + m_backend->Describe());
  return TXSuccess::Success();
}

TXSuccess TXStorageContainer::Retarget(const TXFileDescriptor* file, int32_t access) {
  if (!Live()) return TXSuccess::Failure();
  if (!file || file->GetFullPath().IsEmpty() || (access != 0 && access != 2)) {
    TXStorecon::SetLastError(kTXStgInvalidArgument);
    return TXSuccess::Failure();
  }
  // Every entry read from the old file is in memory (the image is shared),
  // so nothing needs the old file any more.
  m_backend = txstorecon::MakeFileBackend(file->GetFullPath());
  m_file.SetFullPath(file->GetFullPath());
  m_readOnly = access == 2;
  // A failed save to the earlier target no longer counts against Complete.
  m_lastCommitOk = true;
  TXStorecon::Log("retarget " + m_backend->Describe() + (m_readOnly ? " r" : " rw"));
  return TXSuccess::Success();
}

// Reports the remembered result without saving; both arguments are ignored. A failure is recorded
// as kTXStgWriteFailed, even when Commit recorded another code such as kTXStgAccessDenied.
TXSuccess TXStorageContainer::Complete(int32_t, int32_t) {
  if (!m_lastCommitOk) TXStorecon::SetLastError(kTXStgWriteFailed);
  return TXSuccess::From(m_lastCommitOk);
}

TXSuccess TXStorageContainer::Revert() {
  // The file holds the last committed state; a container never committed
  // reverts to empty.
  if (int32_t e = Load(!m_readOnly)) {
    TXStorecon::SetLastError(e);
    return TXSuccess::Failure();
  }
  m_lastCommitOk = true;
  return TXSuccess::Success();
}
