/*
 * Runs a modal-style edit of one report cell inside the report view. Run collects text, font and
 * rectangle from the virtual getters, creates the window, hooks retrieved messages, and pumps
 * messages until the window is gone. Each change in the control is copied to the formula bar, so
 * committing only posts a command that applies the bar, and cancelling writes the kept text back.
 * The process-wide hook slot allows one editor at a time. Once the window exists, destroying it
 * also deletes the object, so code after DestroyWindow may touch locals only.
 */
#include "layoutcore/interact/eip_edit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/cell_fmt.h"
#include "widgetkit/bar_controls.h"
#include "widgetkit/color.h"
#include "widgetkit/draw/gui_view.h"
#include "win32/gdi/gdi.h"
#include "win32/hook.h"
#include "win32/input_state.h"
#include "win32/message_queue.h"

IMPLEMENT_DYNAMIC(TXEIPEdit, CEdit)

namespace {

// The one editor the process's hook serves, and the hook (GUI thread).
TXEIPEdit* g_hooked = nullptr;
HHOOK g_hook = nullptr;

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text. For "a\nb" with "\n" becoming "\r\n", the match
  // at 1 is replaced and the search goes on at 3; resuming at 1 would find the new "\n" again and
  // never end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// floor(a / b) for b > 0.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The character height of a font on the screen.
int CharHeight(HGDIOBJ font) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return 0;
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRIC tm;
  const int height = GetTextMetrics(dc, &tm) ? tm.tmHeight : 0;
  // The font must leave the device context before its caller can delete it.
  SelectObject(dc, old);
  DeleteDC(dc);
  return height;
}

// Each colour channel keeps its high byte: 0x8000 becomes 0x80.
COLORREF ToColorRef(const TXRptColor& c) { return RGB(c.GetRed() >> 8, c.GetGreen() >> 8, c.GetBlue() >> 8); }

void SetFormulaBar(const TXString& text) {
  if (TXBarControl* bar = TXBarControls::Find(TXEIPEdit::kFormulaBar)) {
    bar->SetText(text);
    bar->SetModified(true);
  }
}

}  // namespace

TXEIPFont::TXEIPFont() : face(kTXDefaultFontName), size(static_cast<int16_t>(kTXDefaultFontSize)) {}

TXEIPEdit::TXEIPEdit(TXSelectionController* selection) : m_pSelection(selection) {}

TXEIPEdit::~TXEIPEdit() {
  RemoveHook();
  if (m_hFont) DeleteObject(reinterpret_cast<HGDIOBJ>(m_hFont));
}

TXEIPEdit* TXEIPEdit::GetHookedEditor() { return g_hooked; }

bool TXEIPEdit::InstallHook() {
  // A second editor is refused here, which makes its Run destroy the new window and return 0.
  if (g_hooked) return false;  // one editor at a time
  g_hook = SetWindowsHookEx(WH_GETMESSAGE, &TXEIPEdit::HookProc, nullptr, 0);
  if (!g_hook) return false;
  g_hooked = this;
  return true;
}

void TXEIPEdit::RemoveHook() {
  // Does nothing unless this editor holds the slot, so commit, cancel, WM_DESTROY and the
  // destructor can each call it in any order.
  if (g_hooked != this) return;
  (void)UnhookWindowsHookEx(g_hook);
  g_hook = nullptr;
  g_hooked = nullptr;
}

LRESULT TXEIPEdit::HookProc(int code, WPARAM removeFlags, LPARAM lParam) {
  // Taken before the switch because destroying the editor runs RemoveHook, which clears both
  // globals, while CallNextHookEx below still gets the handle.
  const HHOOK hook = g_hook;
  auto* msg = reinterpret_cast<MSG*>(lParam);
  TXEIPEdit* editor = g_hooked;
  // Only messages really taken off the queue count; one that is merely peeked would come by again.
  // The editor's own messages pass untouched.
  if (code == HC_ACTION && (removeFlags & PM_REMOVE) && msg && editor && msg->hwnd != editor->m_hWnd) {
    switch (msg->message) {
      case WM_ACTIVATE:
      case WM_ACTIVATEAPP:
      case WM_NCLBUTTONDOWN:
      case WM_NCRBUTTONDOWN:
      case WM_SYSCOMMAND:
      case WM_INITMENU:
      case WM_INITMENUPOPUP:
        (void)editor->Cancel();
        (void)editor->DestroyWindow();
        break;
      // Unlike the cases above, this does not call Cancel, so the formula bar keeps the last
      // mirrored text.
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
        // A press in the report view is the selection's (it commits).
        if (msg->hwnd != ::GetParent(editor->m_hWnd)) (void)editor->DestroyWindow();
        break;
      default:
        break;
    }
  }
  return CallNextHookEx(hook, code, removeFlags, lParam);
}

bool TXEIPEdit::PlaceWindow(CGUIView* surface, const RECT& rect, const TXEIPFont& font) {
  // Resolution and zoom are held to at least 1, which keeps the font height and the zoomed
  // rectangle from collapsing through a zero factor.
  const int dpiX = std::max(1, surface->GetResolutionX()), dpiY = std::max(1, surface->GetResolutionY());
  const int zoom = std::max(1, surface->GetZoom());
  const POINT scroll = surface->GetScrollPosition();
  RECT r{rect.left - scroll.x, rect.top - scroll.y, rect.right - scroll.x, rect.bottom - scroll.y};
  if (surface->IsTwips()) {
    // Twips are 1/1440 inch: at 96 dpi, 1440 twips give 96 pixels. The 64-bit product avoids
    // overflow on large coordinates.
    r = RECT{static_cast<LONG>(int64_t{r.left} * dpiX / 1440), static_cast<LONG>(int64_t{r.top} * dpiY / 1440),
             static_cast<LONG>(int64_t{r.right} * dpiX / 1440), static_cast<LONG>(int64_t{r.bottom} * dpiY / 1440)};
  }
  LOGFONT lf;
  // A negative height asks for character height without internal leading. Size 10 at 96 dpi gives
  // -13, and zoom 150 then makes it -19.
  const int unzoomed = -(std::abs(font.size) * dpiY / 72);
  lf.lfHeight = unzoomed * zoom / 100;
  lf.lfWeight = (font.flags & TXFont::kBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (font.flags & TXFont::kItalic) ? 1 : 0;
  lf.lfUnderline = (font.flags & TXFont::kUnderline) ? 1 : 0;
  lf.lfStrikeOut = (font.flags & TXFont::kStrikeOut) ? 1 : 0;
  std::strncpy(lf.lfFaceName, font.face.c_str(), sizeof(lf.lfFaceName) - 1);
  m_hFont = CreateFontIndirect(&lf);
  if (!m_hFont) return false;
  SetFont(m_hFont);
  // The line fits the text: the vertical fit runs on the unzoomed font
  // so that the whole rectangle then scales with the zoom.
  LOGFONT plain = lf;
  plain.lfHeight = unzoomed;
  HFONT measure = CreateFontIndirect(&plain);
  const int charHeight = measure ? CharHeight(reinterpret_cast<HGDIOBJ>(measure)) : 0;
  if (measure) DeleteObject(reinterpret_cast<HGDIOBJ>(measure));
  const int systemHeight = CharHeight(GetStockObject(SYSTEM_FONT));
  // Half a line of air is added, limited by the system font, then rounded up to even: heights 13
  // and 16 give 13 + 6 = 19, so 20. If measuring failed, h is 0 and the rectangle stays as it was.
  int h = charHeight + std::min(charHeight, systemHeight) / 2;
  h += h & 1;
  const int t = r.top, b = r.bottom;
  // Centres the line on the rectangle, rounding down for negative differences too. With t 100, b
  // 110 and h 20, top is 95 and bottom 117, so the taller span is used. With b 140 the result is
  // 110 to 125, shorter than the cell, and the cell's own span stays.
  const int top = t - FloorDiv(t - b + h, 2);
  const int bottom = top + h + FloorDiv(top - b + h, 2);
  if (bottom - top >= b - t) {
    r.top = top;
    r.bottom = bottom;
  }
  r.right += 2;
  (void)AdjustWindowRect(&r, static_cast<DWORD>(GetWindowLongPtr(m_hWnd, GWL_STYLE)), FALSE);
  // Zoom comes last, so the border added by AdjustWindowRect scales along with the position.
  r = RECT{r.left * zoom / 100, r.top * zoom / 100, r.right * zoom / 100, r.bottom * zoom / 100};
  return SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                      SWP_NOZORDER | SWP_SHOWWINDOW) != FALSE;
}

int TXEIPEdit::Run(CGUIView* surface) {
  // The initial text is stored in m_kept, which Cancel later puts back. Until the window is
  // created, each return of 0 leaves the object with the caller.
  if (!surface || !GetInitialText(m_kept)) return 0;
  TXEIPFont font;
  RECT rect{0, 0, 0, 0};
  if (!GetFont(font) || !GetEditRect(rect)) return 0;
  const HWND parent = surface->GetWindow();
  if (!parent) return 0;
  const int alignment = GetAlignment();
  const DWORD style = WS_CHILD | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL |
                      (alignment == 1 ? ES_RIGHT : alignment == 2 ? ES_CENTER : ES_LEFT);
  if (!Create(style, RECT{0, 0, 0, 0}, parent, kControlId)) return 0;
  // From here the window owns the object.
  m_bOwnsItself = true;
  // Set before the hook and placement can fail: those paths return 0 although the object has
  // already deleted itself, and the flag is how the caller can tell.
  if (m_pMadeFlag) *m_pMadeFlag = true;
  const HWND self = m_hWnd;
  if (!InstallHook()) {
    (void)DestroyWindow();
    return 0;
  }
  if (!PlaceWindow(surface, rect, font)) {
    (void)DestroyWindow();
    return 0;
  }
  ::SetWindowText(self, Replace(m_kept.str(), "\n", "\r\n").c_str());
  SetSel(0, -1);
  ScrollCaret();
  (void)SetFocus();
  // The local loop translates no accelerators: the frames' tables are
  // out of play until the edit ends.
  MSG msg;
  // Tests the saved handle, not m_hWnd, since a dispatched message may have deleted this object.
  while (IsWindow(self)) {
    const BOOL got = GetMessage(&msg, nullptr, 0, 0);
    // A failed GetMessage (-1) ends the edit as well, but posts no quit message.
    if (got <= 0) {
      // The application ends: the edit goes without applying, and the
      // outer loop sees the end too.
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      if (IsWindow(self)) (void)::DestroyWindow(self);
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // The object is gone: only the locals remain. The cell repaints.
  if (!TXIsEmpty(rect) && IsWindow(parent)) surface->Invalidate(&rect);
  // Means that the edit took place, whether it was applied, cancelled or closed.
  return 1;
}

LRESULT TXEIPEdit::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_KEYDOWN:
      // GetKeyState is negative while a key is down, so Enter with Ctrl falls through to the
      // control. Committing must precede DestroyWindow, because it reads the modify flag and the
      // parent through the live window.
      if (wParam == static_cast<WPARAM>(VK_RETURN) && GetKeyState(VK_CONTROL) >= 0) {
        CommitIfModified();
        (void)DestroyWindow();
        return 0;
      }
      if (wParam == static_cast<WPARAM>(VK_ESCAPE)) {
        (void)Cancel();
        (void)DestroyWindow();
        return 0;
      }
      break;
    case WM_GETDLGCODE:
      return Default() | DLGC_WANTALLKEYS;
    case WM_DESTROY: {
      // The control is switched to a stock font first, so that it never holds a deleted one.
      // Clearing m_hFont below keeps the destructor from deleting it twice.
      SetFont(reinterpret_cast<HFONT>(GetStockObject(ANSI_VAR_FONT)));
      if (m_hFont) DeleteObject(reinterpret_cast<HGDIOBJ>(m_hFont));
      m_hFont = nullptr;
      RemoveHook();
      break;
    }
    default:
      break;
  }
  return CEdit::WindowProc(msg, wParam, lParam);
}

BOOL TXEIPEdit::OnChildNotify(UINT msg, WPARAM wParam, LPARAM, LRESULT* result) {
  // EN_UPDATE arrives reflected from the parent. TRUE marks it handled; other notifications are
  // left to the parent.
  if (msg != WM_COMMAND || HIWORD(wParam) != EN_UPDATE) return FALSE;
  MirrorText();
  if (result) *result = 0;
  return TRUE;
}

void TXEIPEdit::PostNcDestroy() {
  // False when creation failed, in which case the caller still owns the object.
  if (m_bOwnsItself) delete this;
}

void TXEIPEdit::MirrorText() {
  TXString text;
  (void)GetText(text);
  SetFormulaBar(text);
}

int TXEIPEdit::GetText(TXString& text) {
  // Reverses the line-end conversion made in Run, so "a\r\nb" is returned as "a\nb" with length 3.
  text = TXString(Replace(GetWindowText().str(), "\r\n", "\n"));
  return static_cast<int>(text.str().size());
}

void TXEIPEdit::CommitIfModified() {
  RemoveHook();
  // Enter on unchanged text posts nothing, and the edit simply closes.
  if (GetModify()) (void)Commit();
}

// ---- The cell editor.

TXCellEIPEdit::TXCellEIPEdit(TXSelectionController* selection) : TXEIPEdit(selection) {
  const int kind = selection && selection->GetCount() > 0 ? selection->GetEntryKind(0) : 0;
  // A first entry of another kind, or a model that is not a cell, leaves m_pCell null;
  // GetInitialText then fails and Run returns 0 before making a window.
  if (kind == 3 || kind == 4) m_pCell = dynamic_cast<TXCellFmt*>(selection->GetEntryHit(0)->GetLastLevelModel());
  if (m_pCell && m_pCell->GetCellStyle()) m_style = *m_pCell->GetCellStyle();
}

bool TXCellEIPEdit::GetInitialText(TXString& text) {
  _TXReport* report = GetSelection() ? GetSelection()->GetReport() : nullptr;
  return m_pCell && m_pCell->GetVariableText(report ? report->GetVariableDictionary() : nullptr, text);
}

bool TXCellEIPEdit::GetFont(TXEIPFont& font) {
  const TXFont& own = m_style.GetTextFont();
  font.face = own.GetName();
  font.size = static_cast<int16_t>(own.GetSize());
  font.flags = own.GetStyle();
  return true;
}

int TXCellEIPEdit::GetAlignment() {
  _TXReport* report = GetSelection() ? GetSelection()->GetReport() : nullptr;
  TXVariableDictionnary* dictionary = report ? report->GetVariableDictionary() : nullptr;
  uint32_t variable = 0;
  // The entry stays null without a cell, dictionary or variable, and the style resolves the
  // alignment from that.
  const TXVariableEntry* entry =
      m_pCell && dictionary && m_pCell->TryGetVariable(variable) ? dictionary->GetEntry(variable) : nullptr;
  return m_style.GetRealHorizontalAlignment(dictionary, entry);
}

bool TXCellEIPEdit::GetTextColor(COLORREF& colour) {
  TXRptColor c;
  if (!m_style.GetTextColor(c)) return false;
  colour = ToColorRef(c);
  return true;
}

bool TXCellEIPEdit::GetBackColor(COLORREF& colour) {
  TXRptColor c;
  if (!m_style.GetForeColor(c)) return false;
  colour = ToColorRef(c);
  return true;
}

bool TXCellEIPEdit::GetEditRect(RECT& rect) {
  if (!GetSelection() || GetSelection()->GetCount() == 0) return false;
  // Only entry 0 is edited, however many are selected.
  rect = GetSelection()->GetEntryRect(0);
  return !TXIsEmpty(rect);
}

int TXCellEIPEdit::Commit() {
  // Posted, not sent: the command is handled after the key handler has destroyed this window. The
  // parent is looked up through m_hWnd, so the window must still exist here.
  return ::PostMessage(::GetParent(m_hWnd), WM_COMMAND, kCommandApplyFormulaBar, 0) ? 1 : 0;
}

int TXCellEIPEdit::Cancel() {
  RemoveHook();
  // Overwrites whatever was mirrored during the edit. The window stays open; callers destroy it
  // next.
  SetFormulaBar(GetKeptText());
  return 1;
}
