#pragma once
// TXAppBusClient and TXAppEngine: the application's side of the bus and the
// framework's document flow.
//
// The application engine is the bus client on whose behalf documents are
// made. It asks "USERDOCENG" for a document engine (command 1), asks the
// engine's resource endpoint for the document's storage directory (the
// engine's resource message, command 1), attaches both to the engine with
// the document's container and lets the engine prepare or read the
// document. Closing hands everything back in the reverse order:
//
//   TXAppEngine app("deskapp");
//   TXString why;
//   TXDocEngine* doc = app.NewDocument("/tmp/a.rep", why);   // null: `why` says why
//   ... doc->Save() ...
//   app.CloseDocument(doc, why);
//
// The storage directory outlives the engine: the engine's destruction still
// closes its sub-storages through it, so "USERDOCENG" 2 comes before the
// resource message's command 2, and the container is closed last.

#include <memory>
#include <vector>

#include "appframe/session.h"
#include "eventwire/bus_client.h"
#include "fndkit/tx_string.h"

class TXDocEngine;
class TXMemoryStorageFile;
class TXResourceMsg;
class TXStorageContainer;

class TXAppBusClient : public TXBusClient {
  TX_DECLARE_DYNAMIC(TXAppBusClient)
 public:
  TXAppBusClient();
  ~TXAppBusClient() override;

  TXSession& GetSession() { return m_session; }
  const TXSession& GetSession() const { return m_session; }

 private:
  TXSession m_session;
};

class TXAppEngine : public TXAppBusClient {
  TX_DECLARE_DYNAMIC(TXAppEngine)
 public:
  static constexpr const char* kDocEngineName = "USERDOCENG";

  explicit TXAppEngine(const TXString& applicationName);
  // Closes every document still open (without asking).
  ~TXAppEngine() override;
  TXAppEngine(const TXAppEngine&) = delete;
  TXAppEngine& operator=(const TXAppEngine&) = delete;

  const TXString& GetApplicationName() const { return m_strApplicationName; }

  // A new document whose file will be `path`; refused when the file exists
  // (a new document never takes over another file's contents).
  TXDocEngine* NewDocument(const TXString& path, TXString& why);
  // The stored document of that file: read-write, or read-only when asked
  // or when the file cannot be written (the engine's IsReadOnly says so).
  TXDocEngine* OpenDocument(const TXString& path, TXString& why, bool readOnly = false);
  // The same over a container held in memory (the file must outlive the
  // document).
  TXDocEngine* NewDocumentInMemory(TXMemoryStorageFile* file, TXString& why);
  TXDocEngine* OpenDocumentInMemory(TXMemoryStorageFile* file, TXString& why);

  // Refused (and nothing changes) when the engine answers CanClose with 0.
  TXSuccess CloseDocument(TXDocEngine* engine, TXString& why);

  int GetDocumentCount() const { return static_cast<int>(m_documents.size()); }
  TXDocEngine* GetDocument(int i) const;

 private:
  struct Document;
  TXDocEngine* Start(std::unique_ptr<TXStorageContainer> container, const TXString& path, bool isNew,
                     bool readOnly, TXString& why);
  void Release(Document& doc);

  TXString m_strApplicationName;
  std::vector<std::unique_ptr<Document>> m_documents;
};
