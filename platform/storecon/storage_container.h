#pragma once
// TXStorageContainer: a container file, that is a Compound File Binary file
// (version 3, 512-byte sectors) that any compound-file reader can open, with
// its storages and streams by name.
//
// Open takes a fndkit file descriptor and three mode arguments:
//   (file, 2, 0, 1)  read-write; a missing file is created by the first
//                    Commit; an existing file is never truncated or changed
//                    before a Commit.
//   (file, 2, 2, 1)  read-only.
//   (file, 0, 2, 1)  read-only (the launch's form).
// The second argument is the creation rule (2: a missing file may be made,
// 0: the file must exist), the third the access (0 read-write, 2 read-only),
// the fourth must be 1 (transacted: every change stays in memory until
// Commit). Other values fail with kTXStgInvalidArgument.
//
// The whole file is checked when it is opened: a damaged file (bad header,
// sector chains out of range or looping, a damaged directory, sizes past the
// end) fails cleanly with its error code and the file is left as it was.
//
// Commit writes the whole container to a temporary file beside the target,
// flushes it and renames it over the target; a failed or interrupted commit
// leaves the previous file as it was. A target reached through symbolic
// links is the file they name (the links stay); the new file keeps the old
// one's permissions and, where allowed, its owner. Temporary files that
// killed saves left in that folder are removed (those of processes that no
// longer exist). Entries nobody touched are written
// back byte for byte. Revert drops every change since the last commit (or
// the open); handles opened before it become invalid.
//
//   TXFileDescriptor file("/data/a.rep");
//   TXStorageContainer* c = TXStorageContainer::Open(&file, 2, 0, 1);
//   TXStorage* sub = c->OpenOrCreateSubStorage("StylesContainer");
//   ...
//   c->CloseSubStorage(sub);
//   c->Commit();
//   c->Complete(0, 0);
//   delete c;                                  // closes everything left open

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "fndkit/file_descriptor.h"
#include "storecon/memory_storage_file.h"
#include "storecon/storage.h"

namespace txstorecon {
class Backend;
}

class TXStorageContainer final : public TXStorage {
 public:
  // Opens a container file; null on failure (TXStorecon::GetLastError says
  // why). The descriptor is copied; the caller keeps its own.
  static TXStorageContainer* Open(const TXFileDescriptor* file, int32_t create, int32_t access,
                                  int32_t transacted);
  // The same over an in-memory file, which must outlive the container.
  static TXStorageContainer* OpenMemory(TXMemoryStorageFile* file, int32_t create, int32_t access,
                                        int32_t transacted);

  // Closes every handle still open and drops uncommitted changes.
  ~TXStorageContainer() override;

  // Writes the container (see above). Failure on a read-only container
  // (kTXStgReadOnly) or when the save fails (kTXStgWriteFailed,
  // kTXStgAccessDenied, kTXStgTooLarge).
  TXSuccess Commit();
  // Makes `file` the container's file with the access given (0 read-write,
  // 2 read-only), for a save under another name: the next Commit writes
  // there and the earlier file is left as it was. Works for a read-only or
  // in-memory container; what it holds, changes included, stays.
  TXSuccess Retarget(const TXFileDescriptor* file, int32_t access);
  // Completes a commit (the Parts pass (0, 0)): success when the last
  // commit succeeded, or nothing was committed since the open.
  TXSuccess Complete(int32_t flags, int32_t reserved);
  // Drops every change since the last commit.
  TXSuccess Revert();

  bool IsReadOnly() const { return m_readOnly; }
  // The container's file (empty path for an in-memory container).
  const TXFileDescriptor* GetFile() const { return &m_file; }

  // Used by the handles.
  template <class T>
  T* Adopt(std::unique_ptr<T> handle) {
    T* raw = handle.get();
    m_handles.emplace(raw, std::move(handle));
    return raw;
  }
  bool Owns(const TXStorageHandle* handle) const { return m_handles.count(handle) != 0; }
  void Drop(const TXStorageHandle* handle) { m_handles.erase(handle); }

 private:
  TXStorageContainer();
  static TXStorageContainer* OpenWith(std::unique_ptr<txstorecon::Backend> backend, TXString path,
                                      int32_t create, int32_t access, int32_t transacted);
  int32_t Load(bool mayCreate);

  std::unique_ptr<txstorecon::Backend> m_backend;
  std::unique_ptr<txstorecon::Node> m_root;
  std::unordered_map<const TXStorageHandle*, std::unique_ptr<TXStorageHandle>> m_handles;
  TXFileDescriptor m_file;
  bool m_readOnly = true;
  bool m_lastCommitOk = true;
};
