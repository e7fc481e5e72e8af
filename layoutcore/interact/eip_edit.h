#pragma once
// In-place editing: TXEIPEdit, a bordered multi-line edit control placed
// over a cell of a report view in the cell's font, alignment and zoom,
// editing the text of the formula bar (control 33096): every change is
// mirrored there, Enter applies it (command 33097 is posted), Ctrl+Enter
// starts a new line, Escape restores the bar. Run places the control and
// pumps the messages until the control is gone, so its caller gets the
// result after the edit. While it runs one retrieved-message hook per
// process watches the other windows: activation, a press on another
// window's frame, system commands and menus cancel the edit; a press in
// another window closes it without applying (a press in the report view
// itself is the selection's, which commits a changed text).
//
//   TXCellEIPEdit* e = new TXCellEIPEdit(selection);
//   bool made = false;
//   e->SetWindowMadeFlag(&made);
//   int result = e->Run(surface);   // returns when the edit is over
//   if (!made) delete e;            // it deletes itself once its window existed
//
// TXCellEIPEdit edits the selection's first entry when that is a cell.

#include <cstdint>

#include "fndkit/tx_string.h"
#include "layoutaid/cell_style.h"
#include "mfc/edit.h"
#include "win32/gdi/gdi_types.h"

class CGUIView;
class TXCellFmt;
class TXSelectionController;

// The editor's font: a face, a size in points and the style flags of the
// cell's font (TXFont's bold, italic, underline, strike-out bits).
struct TXEIPFont {
  TXString face;
  int16_t size = 0;
  uint8_t flags = 0;
  TXEIPFont();
};

class TXEIPEdit : public CEdit {
  DECLARE_DYNAMIC(TXEIPEdit)
 public:
  static constexpr UINT kControlId = 4660;
  static constexpr int kFormulaBar = 33096;
  static constexpr uint32_t kCommandApplyFormulaBar = 33097;

  explicit TXEIPEdit(TXSelectionController* selection);
  ~TXEIPEdit() override;

  // Places the control over the edit rectangle, runs the edit, and answers
  // 1 after it; 0 when there is no text, font or rectangle, or the window
  // or the hook cannot be made (nothing is shown then).
  virtual int Run(CGUIView* surface);
  virtual bool GetInitialText(TXString& /*text*/) { return false; }
  virtual bool GetFont(TXEIPFont& /*font*/) { return false; }
  // 1 right, 2 centred, anything else left.
  virtual int GetAlignment() { return 0; }
  virtual bool GetTextColor(COLORREF& /*colour*/) { return false; }
  virtual bool GetBackColor(COLORREF& /*colour*/) { return false; }
  // The rectangle to edit, in report units of the surface.
  virtual bool GetEditRect(RECT& /*rect*/) { return false; }
  virtual bool ReservedQuery() { return false; }
  // The formula bar gets the control's text and is marked modified.
  virtual void MirrorText();
  virtual int Commit() { return 0; }
  virtual int Cancel() { return 1; }
  // The window text with every "\r\n" as "\n"; answers its length.
  virtual int GetText(TXString& text);
  // Removes the hook; a modified control commits.
  virtual void CommitIfModified();

  // The creator's flag, set to true once the window exists: from then on
  // the editor deletes itself when its window goes.
  void SetWindowMadeFlag(bool* flag) { m_pMadeFlag = flag; }
  const TXString& GetKeptText() const { return m_kept; }
  // The editor the process's hook serves (null when none).
  static TXEIPEdit* GetHookedEditor();

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void PostNcDestroy() override;
  bool InstallHook();
  void RemoveHook();
  // Where the control goes, in pixels of the surface's window, and the
  // font it uses there (made here, deleted with the window).
  bool PlaceWindow(CGUIView* surface, const RECT& rect, const TXEIPFont& font);
  TXSelectionController* GetSelection() const { return m_pSelection; }

 private:
  static LRESULT HookProc(int code, WPARAM wParam, LPARAM lParam);

  TXSelectionController* m_pSelection;
  TXString m_kept;
  HFONT m_hFont = nullptr;
  bool m_bOwnsItself = false;
  bool* m_pMadeFlag = nullptr;
};

class TXCellEIPEdit : public TXEIPEdit {
 public:
  explicit TXCellEIPEdit(TXSelectionController* selection);
  // The cell's value text; false without a cell.
  bool GetInitialText(TXString& text) override;
  bool GetFont(TXEIPFont& font) override;
  int GetAlignment() override;
  bool GetTextColor(COLORREF& colour) override;
  bool GetBackColor(COLORREF& colour) override;
  // The selection's first entry rectangle; false when empty.
  bool GetEditRect(RECT& rect) override;
  // Posts 33097 to the report view's window.
  int Commit() override;
  // The formula bar gets the initial text again, marked modified.
  int Cancel() override;
  TXCellFmt* GetCell() const { return m_pCell; }

 private:
  TXCellFmt* m_pCell = nullptr;
  TXCellStyle m_style;
};
