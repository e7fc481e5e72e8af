#pragma once
// TXAppBusClient and TXAppEngine: the application's side of the bus and the
// framework's document flow.
//
// The application engine makes documents on behalf of its bus client (made
// by CreateBusClient on first use; messages name the bus client as their
// sender, and the bus client knows its engine). It asks "USERDOCENG" for a
// document engine (command 1), asks the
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

#include <cstdint>
#include <memory>
#include <vector>

#include "appframe/command.h"
#include "appframe/session.h"
#include "eventwire/bus_client.h"
#include "fndkit/first.h"
#include "fndkit/tx_string.h"

class TXAppEngine;
class TXDocEngine;
class TXFileDescriptor;
class TXLaunchRequest;
class TXMemoryStorageFile;
class TXResourceMsg;
class TXStorageContainer;

class TXAppBusClient : public TXBusClient {
  TX_DECLARE_DYNAMIC(TXAppBusClient)
 public:
  explicit TXAppBusClient(TXAppEngine* engine = nullptr);
  ~TXAppBusClient() override;

  TXAppEngine* GetAppEngine() const { return m_pEngine; }
  // The launch request the application made (owned); none before.
  TXLaunchRequest* GetLaunchRequest() const { return m_launchRequest.get(); }
  void SetLaunchRequest(std::unique_ptr<TXLaunchRequest> request);
  TXSession& GetSession() { return m_session; }
  const TXSession& GetSession() const { return m_session; }

  // The framework's document operations on behalf of this client (its
  // engine's): a new document (1, 0: held in memory until saved), the
  // stored document of a file (file, 0, 0, 0), closing a document (mode 2
  // without asking, 3 after asking to save) and the application exit.
  virtual TXDocEngine* NewDocument(int value1, int value2);
  virtual TXDocEngine* OpenDocument(const TXFileDescriptor* file, int a, int b, int c);
  virtual void CloseDocument(TXSuccess& result, TXDocEngine* engine, int mode);
  virtual void ApplicationExit(TXSuccess& result);

 private:
  TXAppEngine* m_pEngine;
  std::unique_ptr<TXLaunchRequest> m_launchRequest;
  TXSession m_session;
};

class TXAppEngine {
 public:
  static constexpr const char* kDocEngineName = "USERDOCENG";

  explicit TXAppEngine(const TXString& applicationName);
  // Closes every document still open (without asking).
  virtual ~TXAppEngine();
  TXAppEngine(const TXAppEngine&) = delete;
  TXAppEngine& operator=(const TXAppEngine&) = delete;

  const TXString& GetApplicationName() const { return m_strApplicationName; }

  // The bus client, made by CreateBusClient on first use.
  TXAppBusClient* GetBusClient();
  TXSession& GetSession() { return GetBusClient()->GetSession(); }
  // Makes the bus client; success when there is one.
  virtual TXSuccess InitEngine();
  // Before the close step: a derived engine lets go of its peers here.
  virtual TXSuccess Shutdown() { return CloseStep(); }
  // Writes the list of the documents still open that have a file (the
  // last-open list), then closes them all without asking. Failure when the
  // list could not be written. After the main window's close step, and
  // with no document opened since, the list that step wrote is kept.
  TXSuccess CloseStep();
  // The main window is about to close (the user closes the program): the
  // documents still open that have a file become the last-open list now,
  // before the window closes them.
  TXSuccess FrameCloseStep();

  // Opens a file as a document (the framework's open); null when it cannot
  // be opened: the user is told why (GetLastOpenError keeps it). A file
  // opened goes first in the most-recently-used list.
  virtual TXDocEngine* OpenFile(const TXFileDescriptor* file);
  const TXString& GetLastOpenError() const { return m_strLastOpenError; }
  // Tells the user (a message box) that the file cannot be opened, and why.
  void TellOpenFailure(const TXFileDescriptor& file, const TXString& why);
  // The open dialog's road: nothing here (no file dialog).
  virtual void OpenDocumentDialog() {}
  // The minutes between automatic saves; 0 saves nothing.
  virtual uint16_t GetAutoSaveDelay() { return 0; }
  // Saves every modified document that has a file; answers how many were
  // saved. The automatic-save timer calls it every GetAutoSaveDelay minutes.
  int RunAutomaticSave();
  // Sets the automatic-save timer (a thread timer of the message loop) when
  // GetAutoSaveDelay is not 0; Stop kills it. One engine at a time owns it.
  void StartAutomaticSave();
  void StopAutomaticSave();
  // The framework's action for command 36957 (opening the document
  // exchange's desk); not built: answers failure.
  virtual void RunExchangeDeskAction(TXSuccess& result) { result = TXSuccess::Failure(); }
  // The application exit: posts the end of the message loop.
  virtual TXSuccess ForwardExit(TXSuccess& result);

  // The framework's commands: new, open, close, the most-recently-used
  // files and exit. Answers whether the command was handled.
  virtual bool OnCommand(const TXCommand& command);
  virtual bool OnUpdateCommandStatus(TXCommandStatus& status);

  // The active document: the last opened or made, until it closes.
  TXDocEngine* GetActiveDocument() const { return m_pActive; }
  void SetActiveDocument(TXDocEngine* engine) { m_pActive = engine; }

  // The most-recently-used files, newest first, at most GetMRUListLength.
  void SetMRUListLength(int length);
  int GetMRUListLength() const { return m_nMruLength; }
  const std::vector<TXString>& GetMRUList() const { return m_mru; }

  // The framework's preferences field: owned; the shell's holder.
  void SetPreferences(std::unique_ptr<TXFirst> preferences) { m_preferences = std::move(preferences); }
  TXFirst* GetPreferences() const { return m_preferences.get(); }

  // A new document whose file will be `path`; refused when the file exists
  // (a new document never takes over another file's contents).
  TXDocEngine* NewDocument(const TXString& path, TXString& why);
  // The stored document of that file: read-write, or read-only when asked
  // or when the file cannot be written (the engine's IsReadOnly says so).
  TXDocEngine* OpenDocument(const TXString& path, TXString& why, bool readOnly = false);
  // The same over a container held in memory (the file must outlive the
  // document; a null file for a new one: the document holds its own).
  TXDocEngine* NewDocumentInMemory(TXMemoryStorageFile* file, TXString& why);
  TXDocEngine* OpenDocumentInMemory(TXMemoryStorageFile* file, TXString& why);

  // Refused (and nothing changes) when the engine answers CanClose with 0.
  TXSuccess CloseDocument(TXDocEngine* engine, TXString& why);

  int GetDocumentCount() const { return static_cast<int>(m_documents.size()); }
  TXDocEngine* GetDocument(int i) const;

 private:
  struct Document;
  TXDocEngine* Start(std::unique_ptr<TXStorageContainer> container, const TXString& path, bool isNew,
                     bool readOnly, TXString& why, std::unique_ptr<TXMemoryStorageFile> memory = nullptr);
  void Release(Document& doc);
  // The GUI steps of the open flow: the engine's document GUI, the MFC
  // document with its frame and view from the application's first
  // template, the document view, and the document attached.
  // Failure when the document cannot be attached to its GUI.
  TXSuccess StartGUI(TXDocEngine* engine, bool isNew);

  void AddToMRU(const TXString& path);
  TXSuccess WriteLastOpenList() const;

 protected:
  virtual std::unique_ptr<TXAppBusClient> CreateBusClient();

 private:
  TXString m_strApplicationName;
  std::unique_ptr<TXAppBusClient> m_busClient;
  std::unique_ptr<TXFirst> m_preferences;
  std::vector<std::unique_ptr<Document>> m_documents;
  TXDocEngine* m_pActive = nullptr;
  // Set by FrameCloseStep; a document opened after it clears it.
  bool m_bFrameListWritten = false;
  std::vector<TXString> m_mru;
  int m_nMruLength = 4;
  uintptr_t m_nAutoSaveTimer = 0;
  TXString m_strLastOpenError;
};
