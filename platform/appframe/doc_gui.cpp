/*
 * Connects an open document's engine to its windows, file commands and undoable changes. Save
 * commands and prompts pass through the virtual SaveAs and SaveToCurrentFile to the engine, which
 * does the writing and keeps the path and modified mark. Window operations go to the MFC document
 * and its template, and fail or do nothing without them. The modifier runner moves changes between
 * an undo and a redo stack that own them.
 */
#include "appframe/doc_gui.h"

#include <filesystem>

#include "appframe/app_engine.h"
#include "appframe/command.h"
#include "appframe/doc_engine.h"
#include "mfc/doc_template.h"
#include "mfc/document.h"
#include "mfc/frame_wnd.h"
#include "mfc/win_app.h"
#include "widgetkit/message_box.h"
#include "widgetkit/modifier.h"
#include "win32/win_messages.h"

TXModifierRunner::TXModifierRunner() = default;
TXModifierRunner::~TXModifierRunner() = default;

TXSuccess TXModifierRunner::Run(TXModifier* modifier, int) {
  std::unique_ptr<TXModifier> owned(modifier);
  // A failed change is deleted when `owned` leaves scope, and the redo list survives because it is
  // cleared only after success.
  if (!owned || owned->Run().Failed()) return TXSuccess::Failure();
  m_done.push_back(std::move(owned));
  // Running A and B, undoing B and then running C leaves A and C to undo; B is dropped because it
  // was made on a state that no longer exists.
  m_undone.clear();
  return TXSuccess::Success();
}

TXSuccess TXModifierRunner::Undo() {
  if (m_done.empty()) return TXSuccess::Failure();
  // The newest change is reversed first, as each one was made on top of the state its predecessors
  // left.
  m_done.back()->ExchangeForUndo();
  m_undone.push_back(std::move(m_done.back()));
  m_done.pop_back();
  return TXSuccess::Success();
}

TXSuccess TXModifierRunner::Redo() {
  if (m_undone.empty()) return TXSuccess::Failure();
  m_undone.back()->ExchangeForRedo();
  m_done.push_back(std::move(m_undone.back()));
  m_undone.pop_back();
  return TXSuccess::Success();
}

TXDocGUI::TXDocGUI(TXDocEngine* engine, int value) : m_pEngine(engine), m_nValue(value) {}

TXDocGUI::~TXDocGUI() {
  for (TXFirst* v : m_views) delete v;
  // The document's windows go with it (frames, views, then the document).
  if (CDocument* document = m_pDocument) {
    // Cleared before closing, so code that runs during OnCloseDocument no longer finds the
    // document through this GUI.
    m_pDocument = nullptr;
    document->OnCloseDocument();
  }
}

TXSuccess TXDocGUI::SaveToCurrentFile() { return m_pEngine ? m_pEngine->Save() : TXSuccess::Failure(); }

TXSuccess TXDocGUI::SavePrompt() {
  if (!m_pEngine) return TXSuccess::Failure();
  const int answer = TXMessageBox(TXString::Formatted("Save the changes to %s?", m_pEngine->GetDocumentName()),
                                  m_pEngine->GetApplicationName(), MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL) return TXSuccess::Failure();
  // Success here means the caller may go on, not that anything was saved; cancel returns failure
  // to stop it.
  if (answer == IDNO) return TXSuccess::Success();
  return m_pEngine->GetPath().IsEmpty() ? SaveAs() : SaveToCurrentFile();
}

TXSuccess TXDocGUI::SaveIfModified() { return IsModified() ? SavePrompt() : TXSuccess::Success(); }

TXSuccess TXDocGUI::AttachDocument(int) { return TXSuccess::Success(); }

// The base has no way to choose a name, so saving a document without a file fails until a derived
// class overrides this.
TXSuccess TXDocGUI::SaveAs() { return TXSuccess::Failure(); }

bool TXDocGUI::IsModified() { return m_pEngine && m_pEngine->IsModified(); }

void TXDocGUI::OnActivate() { m_bActive = true; }
void TXDocGUI::OnDeactivate() { m_bActive = false; }
// The framework's own file commands: Save writes the current file (a
// document without one is saved as), Save As asks for one.
bool TXDocGUI::OnCommand(uint16_t id) {
  switch (id) {
    case kTXCmdFileSave:
      if (m_pEngine) (void)(m_pEngine->GetPath().IsEmpty() ? SaveAs() : SaveToCurrentFile());  // a failure is told
      // The result tells whether the command was handled, so it is true even when the save itself
      // failed.
      return m_pEngine != nullptr;
    case kTXCmdFileSaveAs:
      if (m_pEngine) (void)SaveAs();
      return m_pEngine != nullptr;
    default:
      return false;
  }
}

bool TXDocGUI::OnUpdateCommandStatus(TXCommandStatus& status) {
  // Other commands return false with the status untouched, leaving them to another target.
  if (status.id != kTXCmdFileSave && status.id != kTXCmdFileSaveAs) return false;
  status.enabled = m_pEngine != nullptr;
  return true;
}

TXSuccess TXDocGUI::OpenAnotherWindow(int, int, int) {
  CWinApp* app = AfxGetApp();
  CDocTemplate* t = app && m_pDocument ? m_pDocument->GetDocTemplate() : nullptr;
  if (!t) return TXSuccess::Failure();
  CFrameWnd* frame = t->CreateNewFrame(m_pDocument, nullptr);
  if (!frame) return TXSuccess::Failure();
  // Gives the new frame's views their initial update and, with TRUE, makes the frame visible.
  t->InitialUpdateFrame(frame, m_pDocument, TRUE);
  return TXSuccess::Success();
}

void TXDocGUI::UpdateAllViews(CView* sender, intptr_t hint) {
  if (m_pDocument) m_pDocument->UpdateAllViews(sender, static_cast<LPARAM>(hint));
}

TXSuccess TXDocGUI::FrameworkSaveAs(int, const TXString& path, int32_t) {
  return m_pEngine ? m_pEngine->SaveAs(path) : TXSuccess::Failure();
}

bool TXDocGUI::IsFileOfAnotherDocument(const TXString& path) const {
  TXAppEngine* app = m_pEngine ? m_pEngine->GetAppEngine() : nullptr;
  if (!app) return false;
  std::error_code ec;
  for (int i = 0; i < app->GetDocumentCount(); ++i) {
    TXDocEngine* other = app->GetDocument(i);
    // Skips this document itself, so saving over its own file is no conflict, and documents that
    // have no file yet.
    if (!other || other == m_pEngine || other->GetPath().IsEmpty()) continue;
    // Equal text settles it without touching the disk; equivalent also catches one file reached by
    // two spellings or a link. With the error_code a missing file counts as no match instead of
    // throwing.
    if (other->GetPath() == path || std::filesystem::equivalent(other->GetPath().str(), path.str(), ec)) return true;
  }
  return false;
}
