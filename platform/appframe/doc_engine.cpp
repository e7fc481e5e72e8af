/*
 * Saves a document through its storage container and tracks its busy count, modified mark,
 * progress and last error. Save, SaveAs and SaveToFile check their own preconditions and then meet
 * in WriteAndCommit, which points the container at a file, has the contents and the directory's
 * resource written, commits, and updates the path and marks. AttachDocument has to come first,
 * because a save without a container is refused. Many steps go through virtual methods, so a
 * derived engine's overrides take part in the shared save path.
 */
#include "appframe/doc_engine.h"

#include <unistd.h>

#include <filesystem>

#include "appframe/app_engine.h"
#include "appframe/resource_desc.h"
#include "fndkit/file_descriptor.h"
#include "storecon/storage_container.h"
#include "storecon/storecon.h"

TX_IMPLEMENT_DYNAMIC(TXDocEngine, TXBusClient)

TXDocEngine::TXDocEngine(TXAppEngine* appEngine) : m_pAppEngine(appEngine) {}

// The directory, container, application engine and GUI are plain pointers that are not deleted
// here; whoever attached them keeps ownership.
TXDocEngine::~TXDocEngine() = default;

void TXDocEngine::SetProgress(int32_t position, int relative) {
  // After SetProgress(36, 0), SetProgress(18, 1) leaves 54. The value is not clamped to a range.
  m_nProgress = relative ? m_nProgress + position : position;
  m_progressLog.push_back({position, relative, m_nProgress});
}

bool TXDocEngine::IsBusy() { return m_nBusy != 0; }

void TXDocEngine::BeginCommand() { ++m_nBusy; }

void TXDocEngine::EndCommand() {
  // The count is an unsigned 16-bit word, so without this guard an unmatched end would wrap 0 to
  // 65535 and leave the document busy.
  if (m_nBusy > 0) --m_nBusy;
}

TXFirst* TXDocEngine::CreateDocGUI(int) { return nullptr; }

// Goes through the virtual IsBusy, as the save path does, so an override there blocks closing and
// saving alike.
int TXDocEngine::CanClose() { return IsBusy() ? 0 : 1; }

bool TXDocEngine::IsModified() { return m_bModified; }

TXString TXDocEngine::GetDocumentName() {
  if (m_strPath.IsEmpty()) return "Untitled";
  // For "/tmp/plan.doc" the last slash is at 4 and Mid(5) gives "plan.doc"; a path without a slash
  // is returned whole.
  int slash = m_strPath.ReverseFind('/');
  return slash < 0 ? m_strPath : m_strPath.Mid(slash + 1);
}

TXSuccess TXDocEngine::NewDocument() { return TXSuccess::Success(); }
TXSuccess TXDocEngine::OpenDocument() { return TXSuccess::Success(); }
TXStorageContainer* TXDocEngine::GetContainer() { return m_pContainer; }
void TXDocEngine::SetModified(int modified) { m_bModified = modified != 0; }
TXFirst* TXDocEngine::GetPageSetup() { return nullptr; }
TXSuccess TXDocEngine::SaveSubordinates() { return TXSuccess::Success(); }
TXResourceMsg* TXDocEngine::CreateResourceMsg(const TXBusClient*) { return nullptr; }

TXSuccess TXDocEngine::Save() {
  // A busy or containerless document passes this check so that WriteAndCommit reports that more
  // basic reason. SaveAs skips the read-only test because it leaves the original file alone.
  if (m_pContainer && m_bReadOnly && !IsBusy()) {
    SetLastError("the document was opened read-only: save it under another name");
    return TXSuccess::Failure();
  }
  return WriteAndCommit(nullptr);
}

TXSuccess TXDocEngine::SaveAs(const TXString& path) {
  if (path.IsEmpty()) {
    SetLastError("a document needs a file name");
    return TXSuccess::Failure();
  }
  return WriteAndCommit(&path);
}

TXSuccess TXDocEngine::SaveToFile(const TXString& path, int option1, int option2) {
  (void)option1, (void)option2;
  // The document needs a file of its own here, since the container must be pointed back at it once
  // the copy is written.
  if (path.IsEmpty() || m_strPath.IsEmpty()) {
    SetLastError(path.IsEmpty() ? "a copy needs a file name" : "a document without a file cannot be copied");
    return TXSuccess::Failure();
  }
  return WriteAndCommit(&path, true);
}

TXSuccess TXDocEngine::WriteAndCommit(const TXString* newPath, bool copy) {
  if (IsBusy()) {
    SetLastError("the document is busy");
    return TXSuccess::Failure();
  }
  if (!m_pContainer) {
    SetLastError("the document has no container");
    return TXSuccess::Failure();
  }
  // Under another name the container is pointed at the new file first (the
  // contents are written into it before the commit); a failure points it
  // back, and the earlier file is untouched either way.
  const TXFileDescriptor before(m_strPath);
  if (newPath) {
    TXFileDescriptor target(*newPath);
    if (m_pContainer->Retarget(&target, 0).Failed()) {
      SetLastError("the document cannot be saved under that name");
      return TXSuccess::Failure();
    }
  }
  // Sets the reason and, when a new name was tried, retargets the container to the old path with
  // the mode matching m_bReadOnly. A document without a path has nothing to return to.
  auto failed = [&](const TXString& why) {
    SetLastError(why);
    if (newPath && !m_strPath.IsEmpty() && m_pContainer->Retarget(&before, m_bReadOnly ? 2 : 0).Failed())
      SetLastError(why + " (and the document lost its file)");
    return TXSuccess::Failure();
  };
  if (SaveSubordinates().Failed()) {
    OnSaveCompleted(false);
    // A reason already present in m_strLastError, such as one set by the SaveSubordinates
    // override, is preferred to the general text.
    return failed(m_strLastError.IsEmpty() ? TXString("the document's contents could not be written") : m_strLastError);
  }
  // The description's own resource (the summary) is part of the save: when
  // it cannot be written the file is not replaced.
  if (m_pDirectory && m_pDirectory->SaveResource(m_pContainer).Failed()) {
    OnSaveCompleted(false);
    return failed("the document summary could not be written");
  }
  const bool committed = m_pContainer->Commit().Succeeded();
  // Runs before the path, read-only flag and modified mark change, so an override still sees the
  // state from before the save.
  OnSaveCompleted(committed);
  if (!committed)
    return failed(TXString::Formatted("the file could not be written (%s)", TXStorecon::GetLastErrorText()));
  if (copy) {
    // The copy is written: the document goes back to its own file.
    if (m_pContainer->Retarget(&before, m_bReadOnly ? 2 : 0).Failed()) {
      SetLastError("the copy was written, but the document lost its file");
      return TXSuccess::Failure();
    }
    SetLastError("");
    return TXSuccess::Success();
  }
  if (newPath) {
    m_strPath = *newPath;
    // The new file was just written, so a document opened read-only can use plain Save from now
    // on.
    m_bReadOnly = false;
  }
  SetLastError("");
  SetModified(0);
  return TXSuccess::Success();
}

void TXDocEngine::AttachDocument(TXResourceDesc* directory, TXStorageContainer* container, const TXString& path,
                                 bool readOnly) {
  m_pDirectory = directory;
  m_pContainer = container;
  m_strPath = path;
  m_bReadOnly = readOnly;
}

const TXUserObject& TXDocEngine::GetUserObject() const {
  // A static object keeps the returned reference valid when there is no application engine.
  static const TXUserObject kNobody;
  return m_pAppEngine ? m_pAppEngine->GetSession().GetUser() : kNobody;
}

TXString TXDocEngine::GetApplicationName() const {
  return m_pAppEngine ? m_pAppEngine->GetApplicationName() : TXString();
}

TXSuccess TXDocEngine::CheckWriteAccess(const TXString& path, int) {
  m_nLastErrorKind = 0;
  std::error_code ec;
  // The error_code overload does not throw; if existence cannot be determined, the folder check
  // below decides.
  if (std::filesystem::exists(path.str(), ec) && ::access(path.c_str(), W_OK) != 0) {
    m_nLastErrorKind = 2;
    return TXSuccess::Failure();
  }
  const TXString folder = TXFileDescriptor(path).GetDirectory();
  // Checked for existing files too, because the commit replaces a file by renaming. A bare file
  // name has no folder part, so the current directory is tested.
  if (::access(folder.IsEmpty() ? "." : folder.c_str(), W_OK) != 0) {
    m_nLastErrorKind = 4;
    return TXSuccess::Failure();
  }
  return TXSuccess::Success();
}
