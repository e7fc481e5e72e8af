#pragma once
// TXDocGUI: the framework's GUI side of one open document, and the
// modifier runner that runs its undoable changes.
//
// The framework asks the document engine for its GUI (CreateDocGUI) after
// the document was made or read, then makes the MFC document, its frame and
// view from the application's first document template (when the main
// window is a multi-document frame), asks the GUI for its document view
// (CreateDocView) and attaches the document (AttachDocument, 1 for a new
// document). Closing asks CanClose, then SaveIfModified, then deletes the
// GUI before the engine goes:
//
//   TXDocGUI* gui = dynamic_cast<TXDocGUI*>(engine->GetDocGUI());
//   gui->OnCommand(32786);            // a document command
//   gui->GetModifierRunner().Undo();
//
// The base answers the document-GUI operations plainly (save to the file,
// the save prompt, save as with the framework's chooser); a document class
// overrides what it needs.

#include <cstdint>
#include <memory>
#include <vector>

#include "appframe/command.h"
#include "fndkit/first.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class CDocument;
class CView;
class TXDocEngine;
class TXModifier;

// Runs undoable changes and keeps them for undo and redo.
class TXModifierRunner {
 public:
  TXModifierRunner();
  ~TXModifierRunner();
  // Runs the change (owned from here on); a change that ran is kept for
  // undo (and the redo list dropped), one that failed is deleted.
  TXSuccess Run(TXModifier* modifier, int flag);
  TXSuccess Undo();
  TXSuccess Redo();
  int GetUndoCount() const { return static_cast<int>(m_done.size()); }
  int GetRedoCount() const { return static_cast<int>(m_undone.size()); }

 private:
  std::vector<std::unique_ptr<TXModifier>> m_done;
  std::vector<std::unique_ptr<TXModifier>> m_undone;
};

// The framework's record of the document's file: its kind (2 a file of the
// user's, 3 one whose texts the user object named) and two texts.
struct TXDocDescriptor {
  int32_t kind = 0;
  TXString text1;
  TXString text2;
};

class TXDocGUI : public TXFirst {
 public:
  TXDocGUI(TXDocEngine* engine, int value);
  ~TXDocGUI() override;
  TXDocGUI(const TXDocGUI&) = delete;
  TXDocGUI& operator=(const TXDocGUI&) = delete;

  TXDocEngine* GetEngine() const { return m_pEngine; }
  int GetCreationValue() const { return m_nValue; }
  // The MFC document of the document's windows (not owned); none headless
  // without a template.
  CDocument* GetMFCDocument() const { return m_pDocument; }
  void SetMFCDocument(CDocument* document) { m_pDocument = document; }
  // Called once the open flow made the MFC document (before its frame).
  virtual void OnMFCDocumentMade() {}
  // The document views, in the framework's order (owned).
  const std::vector<TXFirst*>& GetViews() const { return m_views; }
  void AddView(TXFirst* view) { m_views.push_back(view); }
  TXModifierRunner& GetModifierRunner() { return m_runner; }
  TXDocDescriptor& GetDescriptor() { return m_descriptor; }

  // The document-GUI operations.
  virtual TXSuccess SaveToCurrentFile();
  virtual TXSuccess SaveIfModified();
  virtual TXSuccess AttachDocument(int isNew);
  virtual TXSuccess SaveAs();
  virtual bool IsModified();
  virtual int32_t GetDefaultFileType() { return 72; }
  // A document view of the class's own; none in the base.
  virtual TXFirst* CreateDocView() { return nullptr; }

  // The command-target operations.
  virtual void OnActivate();
  virtual void OnDeactivate();
  virtual bool OnCommand(uint16_t id);
  virtual bool OnUpdateCommandStatus(TXCommandStatus& status);
  bool IsActive() const { return m_bActive; }

  // Framework services for the document classes.
  // Another window on the document (1, 0, 0): a new frame and view from the
  // template; failure without one.
  TXSuccess OpenAnotherWindow(int a, int b, int c);
  // Asks whether to save the modified document: yes saves, no goes on,
  // cancel fails.
  TXSuccess SavePrompt();
  // Saves the document into `path` as file type `type` (with `flag` 1 the
  // file becomes the document's).
  TXSuccess FrameworkSaveAs(int flag, const TXString& path, int32_t type);
  // The framework's update of the document's windows: every view of the
  // MFC document but the sender runs its OnUpdate with the hint; nothing
  // without an MFC document. Engines call it with (nullptr, 0) before a
  // save and around a sheet's removal, so the windows show what stays.
  void UpdateAllViews(CView* sender, intptr_t hint);
  // True when another open document of the application has this file.
  bool IsFileOfAnotherDocument(const TXString& path) const;

 private:
  TXDocEngine* m_pEngine;
  int m_nValue;
  CDocument* m_pDocument = nullptr;
  std::vector<TXFirst*> m_views;
  TXModifierRunner m_runner;
  TXDocDescriptor m_descriptor;
  bool m_bActive = false;
};
