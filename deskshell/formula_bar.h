#pragma once
// The formula bar: a docking bar of the main frame (control-bar id 59399)
// with the buttons 33272, 33250, 33098, 33097, 33135 and a single-line edit
// box (control 33096) that shows and edits the current cell's formula.
//
// Other modules reach the box through the command object
// TXCommandEditFormulaBar, which is the bar control 33096 of widgetkit's
// registry (widgetkit/bar_controls.h) while the bar exists:
//
//   if (TXBarControl* bar = TXBarControls::Find(kTXFormulaBarControl)) bar->SetText("=Sum(Revenue)");
//
// When the mouse rests on the box, the bar shows its own tool tip (window
// class "CTooltipWnd") with the whole formula, wrapped to fit the screen,
// 350 ms after the rest began (timer 4660).

#include "fndkit/first.h"
#include "mfc/edit.h"
#include "mfc/frame_wnd.h"
#include "widgetkit/bar_controls.h"
#include "widgetkit/frame/tool_bar.h"

class TXFormulaEditBox;

// The per-process edit box of the formula bar (null while none exists).
TXFormulaEditBox* Get_GblFormulaEdit();
void Set_GblFormulaEdit(TXFormulaEditBox* box);

// The box is the class library's edit control (window class "EDIT"): typing,
// the selection and the caret are the control's; the box adds Enter, the
// keys it wants and the tool tip.
class TXFormulaEditBox : public CEdit {
  DECLARE_DYNAMIC(TXFormulaEditBox)
 public:
  static constexpr UINT kId = 33096;
  static constexpr UINT kApplyCommand = 33097;
  static constexpr UINT_PTR kTipTimer = 4660;
  static constexpr UINT kTipDelayMs = 350;

  TXFormulaEditBox() = default;
  BOOL Create(DWORD style, DWORD exStyle, CWnd* bar);
  TXString GetText() const { return GetWindowText(); }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

class TXFormulaEdit : public TXToolBar {
  DECLARE_DYNAMIC(TXFormulaEdit)
 public:
  static constexpr UINT kBarId = 59399;
  static constexpr DWORD kStyle = 0x5000283A;
  // The text the command object gets when the box is disabled.
  static constexpr UINT kDisabledText = 10304;

  TXFormulaEdit();
  // Clears the registry entry, deletes the font and destroys the box.
  ~TXFormulaEdit() override;
  // The bar in the frame, its items, the edit box and its font; registers
  // the box and the command object. FALSE when a window cannot be made.
  BOOL CreateBar(CFrameWnd* frame, UINT id = kBarId);
  TXFormulaEditBox* GetEditBox() const { return m_pBox; }

  // The status update: the box follows command 33096's enabled state.
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
  INT_PTR OnToolHitTest(POINT point, TXToolInfo* info) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 protected:
  void OnTimer(UINT_PTR id) override;
  void OnToolTipShow(const NMHDR& header) override;
  void OnSize(int cx, int cy) override;

 private:
  TXFormulaEditBox* m_pBox = nullptr;
  HFONT m_hFont = nullptr;
};

// The command object of the box (the bar control 33096). Its text, focus
// and selection are the registered box's; without a box the text is kept.
class TXCommandEditFormulaBar : public TXFirst, public TXBarControl {
  TX_DECLARE_DYNCREATE(TXCommandEditFormulaBar)
 public:
  TXCommandEditFormulaBar() : TXBarControl(kTXFormulaBarControl) {}
  // Sets the box's text when it differs.
  void SetText(const TXString& text) override;
  const TXString& GetText() const override;
  bool HasFocus() const override;
  // The same as HasFocus (the table's second entry).
  bool HasFocus2() const { return HasFocus(); }
  void SetFocus() override;
  // EM_SETSEL with the 16-bit positions, then EM_SCROLLCARET unless
  // `keepScroll`; the last message's answer, 0 without a box.
  LRESULT SetSel(int start, int end, bool keepScroll);
  // EM_GETSEL into 16-bit positions; 0 without a box.
  LRESULT GetSel(uint16_t* start, uint16_t* end) const;
  void SetSelection(int start, int end) override { (void)SetSel(start, end, false); }
  // The caret is the box's: an empty selection there, scrolled into view.
  int GetCaret() const override;
  void SetCaret(int position) override { (void)SetSel(position, position, false); }

 private:
  mutable TXString m_current;
};

// The tool tip (process-wide, at most one).
namespace txtooltip {
// Flags of the state word.
inline constexpr int kShown = 1;
inline constexpr int kTimerArmed = 2;
inline constexpr int kShownForRest = 4;
// The window's size for a text `textWidth` wide in one line of
// `lineHeight`, on a screen `screenWidth` wide.
SIZE Measure(int textWidth, int lineHeight, int screenWidth);
// Where it goes for the cursor at `cursor`: below it by the cursor offset
// (18 while the offset is below 1), further by 2 - offset / 2 over an
// I-beam, and shifted left when it would pass the screen's right edge.
POINT Place(POINT cursor, int cursorOffset, bool ibeam, int width, int screenWidth);
int GetFlags();
HWND GetWindow();
int GetCursorOffset();
// Closes a shown tool tip (its window goes).
void Close();
void ResetForTests();
}  // namespace txtooltip

// Registers the tool tip's window class "CTooltipWnd" (once).
void TXRegisterTooltipClass();
LRESULT TXTooltipWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
