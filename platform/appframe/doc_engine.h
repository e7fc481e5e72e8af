#pragma once
// TXDocEngine: the framework's base of a document engine.
//
// The framework (TXAppEngine) gets a document engine from an outside
// endpoint, attaches the document's storage directory and container to it
// (AttachDocument), and drives it through the virtual operations below:
// NewDocument or OpenDocument once, Save whenever the user saves, CanClose
// before it hands the engine back. A derived engine overrides what it
// needs; the base keeps what every document has: the command bracket and
// busy word, the modified flag, the progress, the document name, the
// container and the storage directory.
//
//   engine->BeginCommand();
//   ... long work, engine->SetProgress(36, 0); engine->SetProgress(18, 1); ...
//   engine->EndCommand();
//   if (engine->Save().Failed()) ... the previous file is intact
//
// The engine is a bus client: messages it sends name it as their sender.

#include <cstdint>
#include <vector>

#include "eventwire/bus_client.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class TXAppEngine;
class TXResourceDesc;
class TXResourceMsg;
class TXStorageContainer;
class TXUserObject;

class TXDocEngine : public TXBusClient {
  TX_DECLARE_DYNAMIC(TXDocEngine)
 public:
  // One call of SetProgress, and the position it left.
  struct ProgressStep {
    int32_t position;
    int relative;
    int32_t result;
  };

  explicit TXDocEngine(TXAppEngine* appEngine);
  ~TXDocEngine() override;
  TXDocEngine(const TXDocEngine&) = delete;
  TXDocEngine& operator=(const TXDocEngine&) = delete;

  // Moves the progress to `position` (relative 0) or by `position`
  // (relative non-zero); every call is recorded.
  virtual void SetProgress(int32_t position, int relative);
  // True while the busy word is non-zero.
  virtual bool IsBusy();
  // The command bracket: nests; the busy word counts the open brackets.
  virtual void BeginCommand();
  virtual void EndCommand();
  // The document's GUI; none here (the framework runs headless).
  virtual TXFirst* CreateDocGUI(int value);
  // 1 when the document may close now (not busy).
  virtual int CanClose();
  virtual bool IsModified();
  // The name the user sees: the file's name without its folder, or
  // "Untitled" before the document has a file.
  virtual TXString GetDocumentName();
  // Prepare an empty document, or read the stored one from the attached
  // container; the base answers success.
  virtual TXSuccess NewDocument();
  virtual TXSuccess OpenDocument();
  virtual TXStorageContainer* GetContainer();
  // Non-zero marks the document modified, 0 clears the mark.
  virtual void SetModified(int modified);
  // The page setup of the document; none in the base.
  virtual TXFirst* GetPageSetup();
  // Writes everything the engine owns into the container; the base answers
  // success.
  virtual TXSuccess SaveSubordinates();
  // After a save that wrote the subordinates, whether the file was then
  // written; the base does nothing.
  virtual void OnSaveCompleted(bool success) { (void)success; }
  // The message that asks for the document's storage directory, sent by
  // the framework; none in the base (the document then has no directory).
  virtual TXResourceMsg* CreateResourceMsg(const TXBusClient* sender);

  // Saves the document: refused while busy or read-only; then the
  // subordinates, the storage directory's own resource, and the container's
  // commit, stopping at the first failure. Nothing reaches the file unless
  // every step succeeded; success clears the modified mark.
  TXSuccess Save();
  // The same into the file `path` (replaced only by the commit's rename),
  // which on success becomes the document's file, writable; a read-only or
  // in-memory document may be saved so. On failure the document keeps its
  // file and no file changes.
  TXSuccess SaveAs(const TXString& path);
  // Writes a copy of the document into the file `path`; the document keeps
  // its own file and its modified mark. The two options are not used.
  TXSuccess SaveToFile(const TXString& path, int option1, int option2);

  // Done by the framework before NewDocument/OpenDocument. `path` is the
  // document's file ("" for one held in memory).
  void AttachDocument(TXResourceDesc* directory, TXStorageContainer* container, const TXString& path,
                      bool readOnly);
  TXResourceDesc* GetStorageDirectory() const { return m_pDirectory; }
  const TXString& GetPath() const { return m_strPath; }

  TXAppEngine* GetAppEngine() const { return m_pAppEngine; }
  TXFirst* GetDocGUI() const { return m_pDocGUI; }
  // Set by the framework's open flow (the GUI from CreateDocGUI) and
  // cleared before it deletes the GUI.
  void SetDocGUI(TXFirst* gui) { m_pDocGUI = gui; }

  // The framework's write check of a file the document is to be saved into:
  // failure when it cannot be written, with the kind of the last error: 2
  // the file is read-only, 3 another program holds it, 4 its folder cannot
  // be written. `force` asks again after the holder was told to let go.
  TXSuccess CheckWriteAccess(const TXString& path, int force);
  int GetLastErrorKind() const { return m_nLastErrorKind; }
  void ClearLastErrorKind() { m_nLastErrorKind = 0; }
  bool IsReadOnly() const { return m_bReadOnly; }
  uint16_t GetBusyWord() const { return m_nBusy; }
  // The framework's user object and the application's name.
  const TXUserObject& GetUserObject() const;
  TXString GetApplicationName() const;

  int32_t GetProgress() const { return m_nProgress; }
  const std::vector<ProgressStep>& GetProgressLog() const { return m_progressLog; }
  void ClearProgressLog() { m_progressLog.clear(); }

  // Why the last operation failed, in words ("" when nothing failed).
  const TXString& GetLastError() const { return m_strLastError; }
  void SetLastError(const TXString& why) { m_strLastError = why; }

  // The document's two passwords, kept recoverable (the Options sheet
  // shows them back) and never written to a log.
  void GetPasswords(TXString& first, TXString& second) const {
    first = m_passwords[0];
    second = m_passwords[1];
  }
  void SetPasswords(const TXString& first, const TXString& second) {
    m_passwords[0] = first;
    m_passwords[1] = second;
  }

 private:
  // Saves to the document's file, or to `newPath`, which becomes the
  // document's file unless `copy`.
  TXSuccess WriteAndCommit(const TXString* newPath, bool copy = false);

  TXAppEngine* m_pAppEngine;
  TXResourceDesc* m_pDirectory = nullptr;
  TXStorageContainer* m_pContainer = nullptr;
  TXFirst* m_pDocGUI = nullptr;
  TXString m_strPath;
  bool m_bReadOnly = false;
  uint16_t m_nBusy = 0;
  bool m_bModified = false;
  int32_t m_nProgress = 0;
  std::vector<ProgressStep> m_progressLog;
  TXString m_strLastError;
  int m_nLastErrorKind = 0;
  TXString m_passwords[2];
};
