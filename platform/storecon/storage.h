#pragma once
// Storages and streams of a container (TXStorageContainer).
//
// A TXStorage is a handle on a storage: the container's root or a
// sub-container. It opens, creates and removes the sub-containers and streams
// inside it by name, and hands out handles that stay valid until they are
// closed through the storage that opened them, or until the container is
// closed. Names are compared case-insensitively (the compound-file rule) and
// may hold any character but '/', '\\', ':' and '!' (so "\x05SummaryInformation"
// is a name like any other); at most 31 UTF-16 units.
//
// A TXStorageStream is a handle on a stream. It hands out fndkit byte
// streams for the archives and takes them back:
//
//   TXStorageStream* s = storage->OpenOrCreateStream("Styles");
//   TXVirtualOutputStream* out = s->GetOutputStream();     // empties the stream
//   { TXArchiveOut ar(*out, header); ar << object; }
//   s->ReleaseOutputStream(out);
//   storage->CloseStream(s);
//
// Every failing operation records a storecon error (TXStorecon::GetLastError).
// Changes stay in memory until the container is committed. A container and
// its handles are used by one thread at a time.

#include <cstdint>
#include <memory>
#include <vector>

#include "fndkit/stream.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class TXStorageContainer;
class TXStorageStream;
class TXOleStorage;

namespace txstorecon {
struct Node;
}

// What every storecon handle has: its container and the entry it shows.
class TXStorageHandle {
 public:
  TXStorageHandle(const TXStorageHandle&) = delete;
  TXStorageHandle& operator=(const TXStorageHandle&) = delete;
  virtual ~TXStorageHandle();

  TXStorageContainer* GetContainer() const { return m_container; }
  // False once the container was reverted (the entry it showed is gone).
  bool IsValid() const { return m_node != nullptr; }
  // The entry's name ("" when not valid).
  TXString GetName() const;

 protected:
  TXStorageHandle(TXStorageContainer* container, txstorecon::Node* node);
  // The entry, or null after recording kTXStgInvalidArgument.
  txstorecon::Node* Live() const;
  // Like Live(), and also refuses (kTXStgReadOnly) on a read-only container.
  txstorecon::Node* Writable() const;
  void Detach();

  TXStorageContainer* m_container;
  txstorecon::Node* m_node;

  friend class TXStorageContainer;
};

class TXStorage : public TXStorageHandle {
 public:
  // Sub-containers. Open never creates; Create refuses a taken name
  // (kTXStgAlreadyExists); OpenOrCreate opens, else creates.
  TXBool HasSubStorage(const TXString& name) const;
  TXStorage* OpenSubStorage(const TXString& name);
  TXStorage* CreateSubStorage(const TXString& name);
  TXStorage* OpenOrCreateSubStorage(const TXString& name);
  // Removes a sub-container with everything in it; refused (kTXStgInUse)
  // while it or anything inside it is open.
  TXSuccess RemoveSubStorage(const TXString& name);
  // Closes a handle this storage opened; the handle is deleted.
  TXSuccess CloseSubStorage(TXStorage* sub);
  // Names of the sub-containers, in the compound-file order.
  std::vector<TXString> GetSubStorageNames() const;

  // Streams, with the same rules.
  TXBool HasStream(const TXString& name) const;
  TXStorageStream* OpenStream(const TXString& name);
  TXStorageStream* CreateStream(const TXString& name);
  TXStorageStream* OpenOrCreateStream(const TXString& name);
  TXSuccess CloseStream(TXStorageStream* stream);
  // Removes a stream; refused (kTXStgInUse) while it is open.
  TXSuccess RemoveStream(const TXString& name);

  // This storage seen as an OLE storage (the view ole32's writers use);
  // owned by the container, valid until TXOleStorage::Release or the
  // container's close.
  TXOleStorage* GetOleStorage();

 protected:
  using TXStorageHandle::TXStorageHandle;
  friend class TXStorageContainer;

 private:
  TXSuccess Remove(const TXString& name, bool stream);
};

class TXStorageStream : public TXStorageHandle {
 public:
  ~TXStorageStream() override;

  uint64_t GetSize() const;
  // A byte stream reading the stream from its start; null when the handle
  // is not valid. Owned by this handle until ReleaseInputStream or close.
  TXVirtualInputStream* GetInputStream();
  // Empties the stream and answers a byte stream appending to it; null on a
  // read-only container. Owned like the input stream.
  TXVirtualOutputStream* GetOutputStream();
  // Takes a byte stream back (deletes it).
  void ReleaseInputStream(TXVirtualInputStream* stream);
  void ReleaseOutputStream(TXVirtualOutputStream* stream);

 private:
  using TXStorageHandle::TXStorageHandle;
  class Input;
  class Output;
  std::vector<std::unique_ptr<TXVirtualInputStream>> m_inputs;
  std::vector<std::unique_ptr<TXVirtualOutputStream>> m_outputs;
  friend class TXStorageContainer;
  friend class TXStorage;
};
