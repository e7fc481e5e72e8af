/*
 * Shows a dialog in a real window and turns mouse and keyboard messages into actions on its
 * controls, mostly through the dialog driver. Proc finds the object for a window in a shared map
 * and Handle passes the message to a mouse or key handler, which works out the controls' current
 * rectangles, picks the one hit or focused and acts on it; most messages then repaint the whole
 * window. Focus, caret, pressed control and scroll positions are kept here by control id. RunShown
 * wraps this in the dialog's life: create, initialise, loop, tear down.
 */
#include "widgetkit/show/dialog_window.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "widgetkit/control.h"
#include "widgetkit/dialog.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/draw/owner_drawn_control.h"
#include "widgetkit/property_sheet.h"
#include "widgetkit/show/popup_list.h"
#include "widgetkit/show/shown_windows.h"
#include "widgetkit/tree_items.h"
#include "win32/clipboard.h"
#include "win32/gdi/paint.h"
#include "win32/input_state.h"
#include "win32/message_queue.h"
#include "win32/system.h"
#include "win32/window.h"

namespace {

constexpr const char* kShownDialogClass = "TXShownDialog";
constexpr int kFrame = 3;

// The map shared by all shown dialogs. The constructor adds a window, the destructor removes it,
// and Proc treats a window without an entry as having no object.
std::map<HWND, TXDialogWindow*>& Shown() {
  static std::map<HWND, TXDialogWindow*> m;
  return m;
}

RECT Moved(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

bool Focusable(const TXControl& c) {
  return c.IsVisible() && c.IsEnabled() && !c.IsKind(TXControlKind::Static) && !c.IsKind(TXControlKind::Group);
}

bool IsTextField(const TXControl& c) { return c.IsKind(TXControlKind::Edit) || c.IsKind(TXControlKind::Spin); }

bool Pressable(const TXControl& c) {
  return c.IsKind(TXControlKind::Button) || c.IsKind(TXControlKind::Check) || c.IsKind(TXControlKind::Radio) ||
         c.IsKind(TXControlKind::Picture);
}

// GetKeyState reports a held key in the top bit of its result, which makes the value negative.
bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }
bool ControlDown() { return GetKeyState(VK_CONTROL) < 0; }

// UTF-8 steps over whole code points.
int PrevPoint(const std::string& s, int at) {
  if (at <= 0) return 0;
  // UTF-8 continuation bytes look like 10xxxxxx, so the step goes on past them: in the bytes 61 C3
  // A9 a step back from 3 passes A9 at 2 and stops at 1.
  --at;
  while (at > 0 && (static_cast<unsigned char>(s[static_cast<size_t>(at)]) & 0xC0) == 0x80) --at;
  return at;
}

int NextPoint(const std::string& s, int at) {
  const int n = static_cast<int>(s.size());
  if (at >= n) return n;
  ++at;
  while (at < n && (static_cast<unsigned char>(s[static_cast<size_t>(at)]) & 0xC0) == 0x80) ++at;
  return at;
}

// Encodes one code point in one to four bytes, by its size: 0xE9 needs two and becomes C3 A9.
std::string Utf8(unsigned code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

// Gives the selection in ascending order and within the text, because SetCaret may record an end
// before its start and the text may have become shorter since.
void SelRange(const TXControl& c, int* s0, int* s1) {
  c.GetSel(s0, s1);
  if (*s0 > *s1) std::swap(*s0, *s1);
  const int n = c.GetText().GetLength();
  *s0 = std::clamp(*s0, 0, n);
  *s1 = std::clamp(*s1, 0, n);
}

void CopyText(HWND owner, const std::string& text) {
  if (!OpenClipboard(owner)) return;
  EmptyClipboard();
  // The clipboard wants movable global memory, and CF_TEXT a closing zero, hence the extra byte.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (void* p = h ? GlobalLock(h) : nullptr) {
    std::memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(h);
    // From here the memory belongs to the clipboard, so it is not freed in this function.
    SetClipboardData(CF_TEXT, h);
  }
  CloseClipboard();
}

std::string PastedText(HWND owner) {
  std::string out;
  if (!OpenClipboard(owner)) return out;
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    HGLOBAL g = static_cast<HGLOBAL>(h);
    if (const char* p = static_cast<const char*>(GlobalLock(g))) {
      // The block's size bounds the search for the closing zero, in case the data has none.
      out.assign(p, strnlen(p, GlobalSize(g)));
      GlobalUnlock(g);
    }
  }
  CloseClipboard();
  return out;
}

std::vector<TXString> PageTitles(TXPropertySheet& sheet) {
  std::vector<TXString> titles;
  for (int i = 0; i < sheet.GetPageCount(); ++i) {
    TXPropertyPage* page = sheet.GetPage(i);
    TXString t = page->GetTitle();
    TXDialogTemplate templ;
    if (t.IsEmpty()) t = page->GetCaption();
    // The last resort for a page with neither a title nor a caption of its own; if this fails too,
    // the tab stays untitled but still gets its entry, so that titles and page indexes match.
    if (t.IsEmpty() && TXDialogTemplates::Find(page->GetTemplateId(), &templ)) t = templ.caption;
    titles.push_back(t);
  }
  return titles;
}

// Left to right as shown. PlacedControls walks it backwards, starting at the right edge.
constexpr int kSheetButtons[] = {1, 2, TXPropertySheet::kApplyId, TXPropertySheet::kHelpId};

// A screen context with the dialog font, for measuring.
class FontDC {
 public:
  FontDC() : m_dc(GetDC(nullptr)), m_font(std::make_unique<TXDialogFontScope>(m_dc)) {}
  ~FontDC() {
    // The font scope works on the context, so it has to end before the context is released; the
    // default member destruction would come too late.
    m_font.reset();
    ReleaseDC(nullptr, m_dc);
  }
  FontDC(const FontDC&) = delete;
  FontDC& operator=(const FontDC&) = delete;
  operator HDC() const { return m_dc; }

 private:
  HDC m_dc;
  std::unique_ptr<TXDialogFontScope> m_font;
};

}  // namespace

TXDialogWindow* TXDialogWindow::FromWindow(HWND hwnd) {
  auto it = Shown().find(hwnd);
  return it == Shown().end() ? nullptr : it->second;
}

// Takes over the dialog's existing window by replacing its window procedure, or creates a popup of
// its own if there is none. A creation that fails leaves m_hwnd null, which RunModal and the
// destructor check. m_sheet stays null for a dialog that is not a property sheet.
TXDialogWindow::TXDialogWindow(TXDialogDriver& driver)
    : m_driver(driver), m_dialog(driver.GetDialog()), m_sheet(dynamic_cast<TXPropertySheet*>(&driver.GetDialog())) {
  // Needs no window, as it measures on the screen's context; the size it finds is used below to
  // centre and size the window.
  ComputeGeometry();
  HWND w = m_dialog.GetSafeHwnd();
  if (w && IsWindow(w)) {
    m_hwnd = w;
    GetWindowRect(w, &m_oldRect);
    // The old procedure is kept for the messages Handle does not treat, and to be put back by the
    // destructor.
    m_oldProc = SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TXDialogWindow::Proc));
  } else {
    WNDCLASS wc;
    // The class is registered once and reused by later dialogs. Without CS_DBLCLKS the window
    // would get no double-click messages.
    if (!GetClassInfo(nullptr, kShownDialogClass, &wc)) {
      wc = WNDCLASS{};
      wc.style = CS_DBLCLKS;
      wc.lpfnWndProc = &TXDialogWindow::Proc;
      wc.lpszClassName = kShownDialogClass;
      RegisterClass(&wc);
    }
    m_hwnd = CreateWindowEx(0, kShownDialogClass, m_dialog.GetCaption().c_str(), WS_POPUP | WS_CAPTION, 0, 0, 1, 1,
                            m_dialog.GetOwnerWindow() ? m_dialog.GetOwnerWindow() : m_dialog.GetParentWindow(),
                            nullptr, nullptr, nullptr);
    m_ownWindow = m_hwnd != nullptr;
  }
  if (!m_hwnd) return;
  // Messages sent before this point, such as those during creation, find no entry and go to
  // DefWindowProc.
  Shown()[m_hwnd] = this;
  const POINT at = TXShownWindows::CentredOver(::GetWindow(m_hwnd, GW_OWNER), m_size.cx, m_size.cy);
  MoveWindow(m_hwnd, at.x, at.y, m_size.cx, m_size.cy, TRUE);
  SetWindowText(m_hwnd, m_dialog.GetCaption().c_str());
  TXShownWindows::Shown(m_hwnd);
  ShowWindow(m_hwnd, SW_SHOW);
  SetActiveWindow(m_hwnd);
  SetFocus(m_hwnd);
  MoveFocus(false);
  Invalidate();
}

TXDialogWindow::~TXDialogWindow() {
  if (!m_hwnd) return;
  // The entry goes first, so that messages sent while the window is destroyed or hidden no longer
  // reach this object.
  Shown().erase(m_hwnd);
  if (GetCapture() == m_hwnd) ReleaseCapture();
  if (!IsWindow(m_hwnd)) return;
  // An own window is destroyed; a borrowed one gets its procedure back and is only hidden, since
  // the dialog still has it.
  if (m_ownWindow) {
    DestroyWindow(m_hwnd);
  } else {
    SetWindowLongPtr(m_hwnd, GWLP_WNDPROC, m_oldProc);
    ShowWindow(m_hwnd, SW_HIDE);
  }
}

// Returns false if the window could not be made or vanished before the dialog ended. RunShown then
// ends the dialog with its unanswered result.
bool TXDialogWindow::RunModal() {
  if (!m_hwnd) return false;
  TXShownWindows::RunLoop([this] { return m_dialog.IsEnded() || !IsWindow(m_hwnd); });
  return m_dialog.IsEnded();
}

// Lays a dialog or page out on first use and keeps the result, so later calls for the same object
// return the first layout.
const TXDialogLayout& TXDialogWindow::LayoutOf(TXDialog& dialog) {
  auto it = m_layouts.find(&dialog);
  if (it != m_layouts.end()) return it->second;
  TXDialogTemplate templ;
  std::vector<TXControlTemplate> controls;
  if (TXDialogTemplates::Find(dialog.GetTemplateId(), &templ)) controls = templ.controls;
  // Controls the dialog added itself go after the template's.
  for (const auto& c : dialog.GetControls()) {
    bool known = false;
    for (const TXControlTemplate& t : controls) known = known || t.id == c->GetId();
    // Such a control has no place of its own, so the layout lets it flow after the template's
    // controls. Its id is what links it to its rectangle later.
    if (!known) controls.emplace_back(c->GetId(), c->GetKind(), c->GetText());
  }
  TXDialogLayout layout;
  layout.Build(controls);
  return m_layouts.emplace(&dialog, std::move(layout)).first->second;
}

// Works out all sizes in pixels. m_caption and m_client are in window coordinates, while
// m_pageArea and m_pageOrigin are relative to m_client and must be shifted by its corner before
// use.
void TXDialogWindow::ComputeGeometry() {
  HDC dc = GetDC(nullptr);
  m_base = TXDialogLayout::BaseUnits(dc);
  const bool own = TXShownWindows::HasOwnDecorations();
  // Frame and caption take space only if this code draws them; otherwise both are zero and the
  // client area starts at the window's corner.
  const int frame = own ? kFrame : 0;
  const int caption = own ? TXClassicStyle::CaptionHeight() : 0;
  SIZE inner{};
  if (m_sheet) {
    // The tallest and widest page, the tab strip over it, the buttons under.
    SIZE page{40, 20};
    // Every page counts, not just the active one, so the window keeps its size when pages are
    // switched.
    for (int i = 0; i < m_sheet->GetPageCount(); ++i) {
      const SIZE s = LayoutOf(*m_sheet->GetPage(i)).GetSize();
      page.cx = std::max(page.cx, s.cx);
      page.cy = std::max(page.cy, s.cy);
    }
    const int margin = TXDialogLayout::ToPixelsX(7, m_base);
    int tabs = 0;
    {
      TXDialogFontScope font(dc);
      tabs = TXClassicStyle::RowHeight(dc) + 6;
    }
    // The 8 pixels are the 4 on either side of the page that m_pageOrigin skips.
    const int pw = TXDialogLayout::ToPixelsX(page.cx, m_base) + 8;
    const int ph = TXDialogLayout::ToPixelsY(page.cy, m_base) + 8;
    m_pageArea = RECT{margin, margin, margin + pw, margin + tabs + ph};
    m_pageOrigin = POINT{margin + 4, margin + tabs + 4};
    const int buttons = TXDialogLayout::ToPixelsY(14, m_base);
    inner = SIZE{pw + 2 * margin, margin + tabs + ph + margin / 2 + buttons + margin};
    int visibleButtons = 0;
    for (int id : kSheetButtons)
      if (TXControl* b = m_sheet->GetControl(id); b && b->IsVisible()) ++visibleButtons;
    // Each button needs 50 units and a gap of 4. Narrow pages must not squeeze the button row.
    inner.cx = std::max<LONG>(inner.cx, visibleButtons * TXDialogLayout::ToPixelsX(54, m_base) + margin * 2);
  } else {
    const SIZE du = LayoutOf(m_dialog).GetSize();
    inner = SIZE{TXDialogLayout::ToPixelsX(du.cx, m_base), TXDialogLayout::ToPixelsY(du.cy, m_base)};
  }
  ReleaseDC(nullptr, dc);
  // An empty caption rectangle is the sign, for Paint and GetCloseButtonRect, that there is no
  // caption of our own.
  m_caption = own ? RECT{frame, frame, frame + inner.cx, frame + caption} : RECT{};
  // With a 3 pixel frame, an 18 pixel caption and 300 by 200 inside, the client area runs from (3,
  // 21) to (303, 221) and the window is 306 by 224.
  m_client = RECT{frame, frame + caption, frame + inner.cx, frame + caption + inner.cy};
  m_size = SIZE{inner.cx + 2 * frame, inner.cy + caption + 2 * frame};
}

// Pairs controls with their window rectangles afresh on each call, so page switches and hidden
// sheet buttons are taken into account. The order matters: MoveFocus and Mnemonic walk it, and
// FindPlaced takes the first match. Controls without a place in the layout are left out; hidden
// ones with a place may be included.
std::vector<TXDialogWindow::Placed> TXDialogWindow::PlacedControls() {
  std::vector<Placed> out;
  const int ox = m_client.left, oy = m_client.top;
  if (!m_sheet) {
    const TXDialogLayout& layout = LayoutOf(m_dialog);
    for (const auto& c : m_dialog.GetControls()) {
      RECT du;
      if (layout.Find(c->GetId(), &du))
        out.push_back({c.get(), &m_dialog, Moved(TXDialogLayout::ToPixels(du, m_base), ox, oy)});
    }
    return out;
  }
  // A page's controls first: the driver looks ids up on the page first.
  if (TXPropertyPage* page = m_sheet->GetActivePage()) {
    const TXDialogLayout& layout = LayoutOf(*page);
    for (const auto& c : page->GetControls()) {
      RECT du;
      if (layout.Find(c->GetId(), &du))
        out.push_back({c.get(), page,
                       Moved(TXDialogLayout::ToPixels(du, m_base), ox + m_pageOrigin.x, oy + m_pageOrigin.y)});
    }
  }
  const int w = TXDialogLayout::ToPixelsX(50, m_base), gap = TXDialogLayout::ToPixelsX(4, m_base);
  const int h = TXDialogLayout::ToPixelsY(14, m_base);
  int x = m_client.right - TXDialogLayout::ToPixelsX(7, m_base);
  // The bottom margin is converted with the horizontal unit, as in ComputeGeometry, so the row
  // falls into the space reserved there.
  const int top = m_client.bottom - TXDialogLayout::ToPixelsX(7, m_base) - h;
  std::vector<Placed> buttons;
  for (auto it = std::rbegin(kSheetButtons); it != std::rend(kSheetButtons); ++it) {
    TXControl* b = m_sheet->GetControl(*it);
    if (!b || !b->IsVisible()) continue;
    // Inserting at the front turns the right-to-left walk back into left-to-right order, which the
    // Tab key follows. A hidden button is skipped above and leaves no hole.
    buttons.insert(buttons.begin(), Placed{b, &m_dialog, RECT{x - w, top, x, top + h}});
    x -= w + gap;
  }
  out.insert(out.end(), buttons.begin(), buttons.end());
  return out;
}

// The result points into the caller's vector and is good only as long as that vector lives; null
// means the id has no place now.
TXDialogWindow::Placed* TXDialogWindow::FindPlaced(std::vector<Placed>& placed, int id) {
  for (Placed& p : placed)
    if (p.control->GetId() == id) return &p;
  return nullptr;
}

// Disabled controls are returned too, so a caller that acts on the hit must check for that. Null
// means that only background, a label or a group box lies there.
TXDialogWindow::Placed* TXDialogWindow::Hit(std::vector<Placed>& placed, POINT p) {
  // Group boxes and labels lie under the controls they frame: others first.
  for (Placed& pl : placed)
    if (pl.control->IsVisible() && !pl.control->IsKind(TXControlKind::Group) &&
        !pl.control->IsKind(TXControlKind::Static) && TXShownWindows::Inside(pl.rect, p))
      return &pl;
  return nullptr;
}

bool TXDialogWindow::GetControlRect(int id, RECT* rect) {
  std::vector<Placed> placed = PlacedControls();
  Placed* p = FindPlaced(placed, id);
  if (!p || !p->control->IsVisible()) return false;
  *rect = p->rect;
  return true;
}

bool TXDialogWindow::GetPageTabRect(int index, RECT* rect) {
  if (!m_sheet) return false;
  const std::vector<RECT> tabs =
      TXClassicStyle::TabRects(FontDC(), PageTitles(*m_sheet), Moved(m_pageArea, m_client.left, m_client.top));
  if (index < 0 || index >= static_cast<int>(tabs.size())) return false;
  *rect = tabs[static_cast<size_t>(index)];
  return true;
}

bool TXDialogWindow::GetCloseButtonRect(RECT* rect) const {
  if (m_caption.right <= m_caption.left) return false;
  *rect = TXClassicStyle::CaptionCloseButton(m_caption);
  return true;
}

TXControlLook TXDialogWindow::LookOf(const Placed& p) const {
  TXControlLook look;
  const int id = p.control->GetId();
  look.focused = id == m_focusId && GetFocus() == m_hwnd;
  look.pressed = id == m_pressedId && m_pressInside;
  // The default button shows as such unless another push button has the focus.
  bool focusOnButton = false;
  // Only the controls of the same owner are searched, so for a sheet's button this looks at the
  // sheet's buttons, not at those on the page.
  for (const auto& c : p.owner->GetControls())
    if (c->GetId() == m_focusId && c->IsKind(TXControlKind::Button)) focusOnButton = true;
  look.isDefault = p.control->IsKind(TXControlKind::Button) && id == m_defaultButton && !focusOnButton;
  if (look.focused && (IsTextField(*p.control) || p.control->IsKind(TXControlKind::Combo))) {
    int s0 = 0, s1 = 0;
    p.control->GetSel(&s0, &s1);
    // A masked field has its caret after the last shown character. Elsewhere m_caret counts only
    // while it lies within the selection; if the selection was changed from outside, its end is
    // used.
    look.caret = p.control->IsPassword() ? TXClassicStyle::ShownText(*p.control).GetLength()
                                         : std::clamp(m_caret, s0, s1) == m_caret ? m_caret : s1;
  }
  auto it = m_firstRows.find(id);
  look.firstRow = it == m_firstRows.end() ? 0 : it->second;
  return look;
}

void TXDialogWindow::PaintOwnerDrawn(HDC dc, const Placed& p) {
  auto* drawn = dynamic_cast<TXOwnerDrawnControl*>(p.control->GetHook());
  const int w = p.rect.right - p.rect.left, h = p.rect.bottom - p.rect.top;
  // A hook that is not a TXOwnerDrawnControl, or a place without area, falls back to the standard
  // painting.
  if (!drawn || w <= 0 || h <= 0) {
    TXClassicStyle::PaintControl(dc, *p.control, p.rect, LookOf(p));
    return;
  }
  // The control paints a picture of itself at its own size, shown at its place.
  const int cw = std::max(1, p.control->GetWidth()), ch = std::max(1, p.control->GetHeight());
  TXRasterSurface picture(cw, ch);
  drawn->PaintOn(picture);
  const TXPixelView v = picture.Pixels();
  BITMAPINFO bi{};
  bi.bmiHeader.biWidth = v.width;
  // A negative height tells GDI that the rows run from top to bottom.
  bi.bmiHeader.biHeight = -v.height;
  bi.bmiHeader.biBitCount = 32;
  // The picture is copied unscaled, so it is clipped to the control's place; restoring the context
  // lifts the clip for the controls painted next.
  SaveDC(dc);
  IntersectClipRect(dc, p.rect.left, p.rect.top, p.rect.right, p.rect.bottom);
  SetDIBitsToDevice(dc, p.rect.left, p.rect.top, static_cast<DWORD>(v.width), static_cast<DWORD>(v.height), 0, 0, 0,
                    static_cast<UINT>(v.height), v.base, &bi, DIB_RGB_COLORS);
  RestoreDC(dc, -1);
}

void TXDialogWindow::Paint(HDC dc) {
  const RECT all{0, 0, m_size.cx, m_size.cy};
  TXClassicStyle::Fill(dc, all, GetSysColor(COLOR_BTNFACE));
  if (m_caption.right > m_caption.left) {
    RECT frame = all;
    TXClassicStyle::PaintFrame(dc, &frame, false);
    TXClassicStyle::PaintCaption(dc, m_caption, m_dialog.GetCaption(), true, false);
  }
  // Selected for the rest of the function, so that tabs and controls are drawn with the font they
  // were measured with.
  TXDialogFontScope font(dc);
  if (m_sheet)
    TXClassicStyle::PaintTabs(dc, PageTitles(*m_sheet), m_sheet->GetActiveIndex(),
                              Moved(m_pageArea, m_client.left, m_client.top), false);
  for (const Placed& p : PlacedControls()) {
    if (!p.control->IsVisible()) continue;
    if (p.control->GetHook() && p.control->GetHook()->IsOwnerDrawn())
      PaintOwnerDrawn(dc, p);
    else
      TXClassicStyle::PaintControl(dc, *p.control, p.rect, LookOf(p));
  }
}

void TXDialogWindow::Invalidate() {
  // No background erase is asked for, because Paint fills the whole window itself.
  if (m_hwnd && IsWindow(m_hwnd)) InvalidateRect(m_hwnd, nullptr, FALSE);
}

LRESULT TXDialogWindow::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TXDialogWindow* self = FromWindow(hwnd);
  if (!self) return DefWindowProc(hwnd, msg, wParam, lParam);
  return self->Handle(msg, wParam, lParam);
}

// A case that ends in break repaints the window afterwards, one that returns does not. Painting
// has to return, or each paint would ask for the next.
LRESULT TXDialogWindow::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  // While a drop-down list runs, the keyboard is its own.
  if (TXPopupList* popup = TXPopupList::Active();
      popup && (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN || msg == WM_CHAR || msg == WM_KEYUP))
    return SendMessage(popup->GetWindow(), msg, wParam, lParam);
  switch (msg) {
    case WM_PAINT:
      TXShownWindows::Paint(m_hwnd, [this](HDC dc) { Paint(dc); });
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnPress(TXShownWindows::PointOf(lParam), msg == WM_LBUTTONDBLCLK);
      break;
    case WM_LBUTTONUP:
      OnRelease(TXShownWindows::PointOf(lParam));
      break;
    // Moves are frequent, so OnMove asks for a repaint itself when something changed.
    case WM_MOUSEMOVE:
      OnMove(TXShownWindows::PointOf(lParam));
      return 0;
    case WM_RBUTTONUP:
      OnRightRelease(TXShownWindows::PointOf(lParam));
      break;
    case WM_KEYDOWN:
      OnKey(static_cast<int>(wParam), false);
      break;
    case WM_SYSKEYDOWN:
      OnKey(static_cast<int>(wParam), true);
      break;
    case WM_CHAR:
      OnChar(static_cast<unsigned>(wParam));
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      break;
    case WM_CLOSE:
      // The window manager's close, or the caption's: Escape's Cancel.
      m_driver.PressCancel();
      break;
    default:
      // Only a borrowed window has an old procedure; an own window goes to the default one.
      if (m_oldProc) return CallWindowProc(reinterpret_cast<WNDPROC>(m_oldProc), m_hwnd, msg, wParam, lParam);
      return DefWindowProc(m_hwnd, msg, wParam, lParam);
  }
  Invalidate();
  return 0;
}

// Also moves the focus to the button, so a caller wanting it elsewhere must set the focus after
// this call, as RunShown does.
void TXDialogWindow::SetDefaultButton(int id) {
  m_defaultButton = id;
  FocusControl(id);
  Invalidate();
}

void TXDialogWindow::FocusControl(int id) {
  // Returning early keeps the caret and selection of a field that already has the focus.
  if (id == m_focusId) return;
  std::vector<Placed> placed = PlacedControls();
  Placed* p = FindPlaced(placed, id);
  // A hidden, disabled or unplaced control is refused and the focus stays where it was.
  if (!p || !Focusable(*p->control)) return;
  m_focusId = id;
  (void)m_driver.Focus(id);
  // A text field taken by the keyboard selects its text, as the classic fields do.
  if (IsTextField(*p->control)) {
    const int n = p->control->GetText().GetLength();
    p->control->SetSel(0, n);
    m_anchor = 0;
    m_caret = n;
  }
}

void TXDialogWindow::MoveFocus(bool back) {
  std::vector<Placed> placed = PlacedControls();
  std::vector<int> order;
  for (const Placed& p : placed)
    if (Focusable(*p.control)) order.push_back(p.control->GetId());
  if (order.empty()) return;
  auto at = std::find(order.begin(), order.end(), m_focusId);
  // An unknown focus is put just outside the list, so that forward gives the first control and
  // back the last: with 4 controls, back goes from 0 to -1, which wraps to 3.
  int i = at == order.end() ? (back ? 0 : -1) : static_cast<int>(at - order.begin());
  const int n = static_cast<int>(order.size());
  i = ((i + (back ? -1 : 1)) % n + n) % n;
  FocusControl(order[static_cast<size_t>(i)]);
}

// Expects an upper-case letter or a digit. The first visible control with that mnemonic decides:
// if it is disabled, or a label with no field after it, the search stops and the result is false.
bool TXDialogWindow::Mnemonic(char letter) {
  std::vector<Placed> placed = PlacedControls();
  for (size_t i = 0; i < placed.size(); ++i) {
    TXControl& c = *placed[i].control;
    if (!c.IsVisible() || TXMnemonicOf(c.GetText()) != letter) continue;
    if (c.IsKind(TXControlKind::Static) || c.IsKind(TXControlKind::Group)) {
      // A label's letter goes to the field after it.
      for (size_t j = i + 1; j < placed.size(); ++j)
        if (Focusable(*placed[j].control)) {
          FocusControl(placed[j].control->GetId());
          return true;
        }
      return false;
    }
    if (!c.IsEnabled()) return false;
    FocusControl(c.GetId());
    // Buttons, checks, radios and pictures are clicked at once; other kinds only take the focus.
    if (Pressable(c)) (void)m_driver.Click(c.GetId());
    return true;
  }
  return false;
}

void TXDialogWindow::OpenDropDown(TXControl& combo, const RECT& rect) {
  std::vector<TXMenuItemLook> rows;
  for (int i = 0; i < combo.GetCount(); ++i) rows.push_back(TXMenuItemLook{false, combo.GetItemText(i), false, true});
  // A combo without items opens nothing; OnChar lets it be typed into instead.
  if (rows.empty()) return;
  POINT at{rect.left, rect.bottom};
  // The list is a window of its own and is placed in screen coordinates.
  ClientToScreen(m_hwnd, &at);
  TXPopupList list(TXPopupList::Look::DropDown, std::move(rows));
  const int chosen = list.Run(m_hwnd, at, rect.right - rect.left, combo.GetCurSel());
  // A negative result means no choice. Choosing the current row again is not passed on to the
  // driver either.
  if (chosen >= 0 && chosen != combo.GetCurSel()) (void)m_driver.Select(combo.GetId(), chosen);
}

// Tries the targets in turn: an open drop-down list, the close button, the sheet's tabs, then the
// controls. Buttons and the like are only armed here and act in OnRelease, whereas lists, trees,
// tabs and sliders respond to the press itself.
void TXDialogWindow::OnPress(POINT p, bool doubleClick) {
  if (TXPopupList* popup = TXPopupList::Active()) {
    // The press only dismisses the list. The message is posted, so the list handles it from its
    // own loop after this handler has returned.
    PostMessage(popup->GetWindow(), WM_CANCELMODE, 0, 0);
    return;
  }
  RECT close{};
  if (GetCloseButtonRect(&close) && TXShownWindows::Inside(close, p)) {
    m_closePressed = true;
    // Capture brings the release here even if the pointer has left the window by then; otherwise
    // the close button would stay armed.
    SetCapture(m_hwnd);
    return;
  }
  if (m_sheet) {
    for (int i = 0; i < m_sheet->GetPageCount(); ++i) {
      RECT tab{};
      if (GetPageTabRect(i, &tab) && TXShownWindows::Inside(tab, p)) {
        if (i != m_sheet->GetActiveIndex() && m_driver.SelectPage(i)) {
          // The old id belongs to the page just left. Zero matches no control, so MoveFocus starts
          // at the first one of the new page.
          m_focusId = 0;
          MoveFocus(false);
        }
        return;
      }
    }
  }
  std::vector<Placed> placed = PlacedControls();
  Placed* hit = Hit(placed, p);
  if (!hit || !hit->control->IsEnabled()) return;
  TXControl& c = *hit->control;
  const int id = c.GetId();
  const RECT& r = hit->rect;
  if (Focusable(c) && id != m_focusId) {
    // Set directly instead of through FocusControl, which would select a field's whole text; a
    // click is to place the caret.
    m_focusId = id;
    (void)m_driver.Focus(id);
  }
  // Tested before the kinds below, because such a control treats the pointer itself. It gets
  // positions relative to its own corner.
  if (c.GetHook() && c.GetHook()->IsOwnerDrawn()) {
    m_pressedId = id;
    m_pressInside = true;
    SetCapture(m_hwnd);
    (void)m_driver.PointerPress(id, p.x - r.left, p.y - r.top);
    return;
  }
  if (c.IsKind(TXControlKind::Combo)) {
    OpenDropDown(c, r);
    return;
  }
  // Rows and characters are measured with the font Paint uses, so hits agree with what is drawn.
  FontDC dc;
  // A control that has not been scrolled yet gets a new entry of 0 from the map.
  const auto firstRow = [&] { return m_firstRows[id]; };
  switch (c.GetKind()) {
    case TXControlKind::Button:
    case TXControlKind::Check:
    case TXControlKind::Radio:
    case TXControlKind::Picture:
      m_pressedId = id;
      m_pressInside = true;
      SetCapture(m_hwnd);
      break;
    case TXControlKind::Spin: {
      RECT up{}, down{};
      TXClassicStyle::SpinButtons(r, &up, &down);
      if (TXShownWindows::Inside(up, p) || TXShownWindows::Inside(down, p)) {
        (void)m_driver.SetValue(id, c.GetValue() + (TXShownWindows::Inside(up, p) ? c.GetStep() : -c.GetStep()));
        // The value may differ from the one asked for, so the text is taken from what the spin now
        // holds. A press beside the arrows falls through and edits the number as text.
        c.SetText(TXString(std::to_string(static_cast<long long>(c.GetValue()))));
        break;
      }
      [[fallthrough]];
    }
    case TXControlKind::Edit:
      if (doubleClick) {
        c.SetSel(0, c.GetText().GetLength());
        m_anchor = 0;
        m_caret = c.GetText().GetLength();
      } else {
        SetCaret(c, c.IsPassword() ? c.GetText().GetLength() : TXClassicStyle::EditOffsetAt(dc, c, r, p.x), ShiftDown());
      }
      break;
    case TXControlKind::List:
    case TXControlKind::CheckList:
    case TXControlKind::ListView: {
      // The scroll bar lies inside the control's rectangle, so it must be tried before the press
      // is read as one on a row.
      if (ScrollPress(c, r, p)) break;
      const int row = TXClassicStyle::RowAt(dc, c, r, p, firstRow());
      if (row < 0) break;
      const int h = TXClassicStyle::RowHeight(dc);
      // Rows start 2 pixels inside the border and are counted from the first one shown: row 7 with
      // first row 5 and height 16 starts 34 pixels below the control's top.
      const RECT rowRect{r.left + 2, r.top + 2 + (row - firstRow()) * h, r.right - 2, r.top + 2 + (row - firstRow() + 1) * h};
      // The order of these tests matters: a tick box wins over selecting the row. Check lists take
      // no double click, so two quick presses on a box tick and untick it. Pressing the current
      // row of a single-selection list again does nothing.
      if (doubleClick && !c.IsKind(TXControlKind::CheckList))
        (void)m_driver.DoubleClick(id, row);
      else if (TXClassicStyle::HasTickBoxes(c) && TXShownWindows::Inside(TXClassicStyle::RowTickBox(rowRect), p))
        (void)m_driver.CheckItem(id, row, c.GetItemCheck(row) == kTXChecked ? kTXUnchecked : kTXChecked);
      else if (c.IsMultiSelect() && ControlDown())
        (void)m_driver.ToggleSelect(id, row);
      else if (row != c.GetCurSel() || c.IsMultiSelect())
        (void)m_driver.Select(id, row);
      break;
    }
    case TXControlKind::Tree: {
      if (ScrollPress(c, r, p)) break;
      const int row = TXClassicStyle::RowAt(dc, c, r, p, firstRow());
      if (row < 0) break;
      // Lists the rows as displayed. A row number counts these, while the driver takes the item's
      // index in the tree, so IndexOf has to convert between them.
      const std::vector<TXClassicStyle::TreeRow> rows = TXClassicStyle::TreeRows(c);
      const auto& tr = rows[static_cast<size_t>(row)];
      TXTreeItems& tree = *c.GetTree();
      const int h = TXClassicStyle::RowHeight(dc);
      const RECT rowRect{r.left + 2, r.top + 2 + (row - firstRow()) * h, r.right - 2, r.top + 2 + (row - firstRow() + 1) * h};
      const RECT ex = TXClassicStyle::TreeExpander(rowRect, tr.depth);
      const int index = tree.IndexOf(tr.item);
      // The tick box is taken as a square of the row's height, 3 pixels right of the expander. The
      // expander's own zone reaches 2 pixels further on both sides, so the two do not overlap.
      const RECT tick{ex.right + 3, rowRect.top, ex.right + 3 + h, rowRect.bottom};
      if (tr.hasChildren && TXShownWindows::Inside(RECT{ex.left - 2, rowRect.top, ex.right + 2, rowRect.bottom}, p))
        (void)tree.Expand(tr.item, !tree.IsExpanded(tr.item));
      else if (tree.HasCheckBoxes() && TXShownWindows::Inside(tick, p))
        (void)m_driver.CheckItem(id, index, tree.GetItemCheck(tr.item) ? 0 : 1);
      else if (doubleClick)
        (void)m_driver.DoubleClick(id, index);
      else if (ControlDown())
        (void)m_driver.SelectMore(id, index);
      else
        (void)m_driver.Select(id, index);
      break;
    }
    case TXControlKind::Tab: {
      const std::vector<RECT> tabs = TXClassicStyle::TabRects(dc, c, r);
      for (size_t i = 0; i < tabs.size(); ++i)
        if (TXShownWindows::Inside(tabs[i], p) && static_cast<int>(i) != c.GetCurSel()) (void)m_driver.Select(id, static_cast<int>(i));
      break;
    }
    case TXControlKind::Slider: {
      const double v = TXClassicStyle::SliderValueAt(c, r, p.x);
      if (v != c.GetValue()) (void)m_driver.SetValue(id, v);
      // Marks the drag that OnMove continues until OnRelease clears it. The press alone has
      // already set the value above.
      m_sliderId = id;
      SetCapture(m_hwnd);
      break;
    }
    default:
      break;
  }
}

void TXDialogWindow::OnRelease(POINT p) {
  if (GetCapture() == m_hwnd) ReleaseCapture();
  m_sliderId = 0;
  if (m_closePressed) {
    m_closePressed = false;
    RECT close{};
    if (GetCloseButtonRect(&close) && TXShownWindows::Inside(close, p)) (void)m_driver.PressCancel();
    return;
  }
  const int id = m_pressedId;
  // The press state is cleared before the driver is called, so whatever the click sets off, even
  // another dialog, finds no button still held.
  m_pressedId = 0;
  m_pressInside = false;
  if (!id) return;
  std::vector<Placed> placed = PlacedControls();
  Placed* pl = FindPlaced(placed, id);
  // Letting go outside the control, or after it has lost its place, cancels the click.
  if (!pl || !TXShownWindows::Inside(pl->rect, p)) return;
  if (pl->control->GetHook() && pl->control->GetHook()->IsOwnerDrawn())
    (void)m_driver.PointerClick(id, p.x - pl->rect.left, p.y - pl->rect.top);
  else
    (void)m_driver.Click(id);
}

// Serves three states in order of precedence: a held control, a dragged slider, and a free pointer
// over the window. The first two ignore whatever else lies under the pointer.
void TXDialogWindow::OnMove(POINT p) {
  std::vector<Placed> placed = PlacedControls();
  if (m_pressedId) {
    Placed* pl = FindPlaced(placed, m_pressedId);
    const bool inside = pl && TXShownWindows::Inside(pl->rect, p);
    // A repaint is needed only when the pointer crosses the control's edge, as that is when its
    // pressed look changes.
    if (inside != m_pressInside) {
      m_pressInside = inside;
      Invalidate();
    }
    if (pl && pl->control->GetHook() && pl->control->GetHook()->IsOwnerDrawn())
      (void)m_driver.PointerMove(m_pressedId, p.x - pl->rect.left, p.y - pl->rect.top);
    return;
  }
  if (m_sliderId) {
    Placed* pl = FindPlaced(placed, m_sliderId);
    if (!pl) return;
    const double v = TXClassicStyle::SliderValueAt(*pl->control, pl->rect, p.x);
    if (v != pl->control->GetValue()) {
      (void)m_driver.SetValue(m_sliderId, v);
      Invalidate();
    }
    return;
  }
  // Owner-drawn controls follow a hovering pointer, and hear when it leaves.
  Placed* hit = Hit(placed, p);
  const bool drawn = hit && hit->control->GetHook() && hit->control->GetHook()->IsOwnerDrawn();
  const int now = drawn ? hit->control->GetId() : 0;
  // The control left behind hears of it before the new one gets its first move. An id of 0 stands
  // for no owner-drawn control under the pointer.
  if (m_hoverId && m_hoverId != now) (void)m_driver.PointerLeave(m_hoverId);
  m_hoverId = now;
  if (drawn) {
    (void)m_driver.PointerMove(now, p.x - hit->rect.left, p.y - hit->rect.top);
    Invalidate();
  }
}

void TXDialogWindow::OnRightRelease(POINT p) {
  std::vector<Placed> placed = PlacedControls();
  Placed* hit = Hit(placed, p);
  if (!hit || !hit->control->IsKind(TXControlKind::Tree)) return;
  // The row is found with the same scroll position the tree was painted with, then turned into an
  // item index for the driver.
  const int row = TXClassicStyle::RowAt(FontDC(), *hit->control, hit->rect, p, m_firstRows[hit->control->GetId()]);
  if (row < 0) return;
  const auto rows = TXClassicStyle::TreeRows(*hit->control);
  (void)m_driver.ContextMenu(hit->control->GetId(), hit->control->GetTree()->IndexOf(rows[static_cast<size_t>(row)].item));
}

// Moves the selection by a number of rows, stopping at the ends, and scrolls it into view. Trees
// step over displayed rows, so items under a collapsed parent are passed by.
void TXDialogWindow::StepItem(TXControl& c, int step) {
  const int id = c.GetId();
  if (TXTreeItems* tree = c.GetTree()) {
    const auto rows = TXClassicStyle::TreeRows(c);
    if (rows.empty()) return;
    int at = -1;
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].item == tree->GetSelection()) at = static_cast<int>(i);
    // With no displayed row selected, at is -1, and a step either way lands on row 0.
    const int next = std::clamp(at + step, 0, static_cast<int>(rows.size()) - 1);
    if (next != at) (void)m_driver.Select(id, tree->IndexOf(rows[static_cast<size_t>(next)].item));
    KeepInView(c, next);
    return;
  }
  if (c.GetCount() == 0) return;
  // Clamping lets Home and End pass the item count as the step: from row 2 of 5, -5 gives 0 and +5
  // gives 4.
  const int next = std::clamp(c.GetCurSel() + step, 0, c.GetCount() - 1);
  if (next == c.GetCurSel()) return;
  (void)m_driver.Select(id, next);
  KeepInView(c, next);
}

void TXDialogWindow::ScrollTo(TXControl& c, const RECT& rect, int first) {
  const int shown = TXClassicStyle::VisibleRows(FontDC(), rect);
  // With 20 rows and 6 visible the first row may be 0 to 14; if all rows fit, it can only be 0.
  m_firstRows[c.GetId()] = std::clamp(first, 0, std::max(0, TXClassicStyle::RowCount(c) - shown));
}

void TXDialogWindow::KeepInView(TXControl& c, int row) {
  std::vector<Placed> placed = PlacedControls();
  Placed* pl = FindPlaced(placed, c.GetId());
  if (!pl) return;
  const int shown = TXClassicStyle::VisibleRows(FontDC(), pl->rect);
  const int first = m_firstRows[c.GetId()];
  if (row < first) ScrollTo(c, pl->rect, row);
  // The row becomes the last one visible: with rows 3 to 8 showing, going to row 9 makes row 4 the
  // first.
  if (row >= first + shown) ScrollTo(c, pl->rect, row - shown + 1);
}

// True means that the bar took the press, even if the list could not scroll further, so the caller
// must not treat it as a press on a row.
bool TXDialogWindow::ScrollPress(TXControl& c, const RECT& rect, POINT p) {
  FontDC dc;
  const RECT bar = TXClassicStyle::ListScrollBar(dc, c, rect);
  if (!TXShownWindows::Inside(bar, p)) return false;
  const int shown = TXClassicStyle::VisibleRows(dc, rect);
  const int first = m_firstRows[c.GetId()];
  // The arrows are square, so the bar's width is also their height.
  const int arrow = bar.right - bar.left;
  // The arrows step a row; the track above or below the thumb a page.
  const RECT thumb =
      TXClassicStyle::ScrollThumb(bar, true, 0, TXClassicStyle::RowCount(c) - 1, shown, first);
  // Stays as it is for a press on the thumb itself. ScrollTo limits the result, so the steps below
  // may run past either end.
  int next = first;
  if (p.y < bar.top + arrow)
    next = first - 1;
  else if (p.y >= bar.bottom - arrow)
    next = first + 1;
  else if (p.y < thumb.top)
    next = first - shown;
  else if (p.y >= thumb.bottom)
    next = first + shown;
  ScrollTo(c, rect, next);
  return true;
}

void TXDialogWindow::SetCaret(TXControl& c, int caret, bool extend) {
  const int n = c.GetText().GetLength();
  caret = std::clamp(caret, 0, n);
  // The anchor is the fixed end of the selection and a negative one means none. Extending from
  // anchor 2 to caret 5 selects 2 to 5; without extending, both ends meet at the caret.
  if (!extend || m_anchor < 0) m_anchor = caret;
  // The text may have become shorter since the anchor was set.
  m_anchor = std::min(m_anchor, n);
  m_caret = caret;
  c.SetSel(m_anchor, caret);
}

// Typing, pasting, cutting and new lines all go through here: it builds the whole new text and
// offers it to the driver, so the dialog sees one change. Offsets are bytes of the UTF-8 text.
void TXDialogWindow::ReplaceSelection(TXControl& c, const TXString& text) {
  const std::string old = c.GetText().str();
  int s0 = 0, s1 = 0;
  SelRange(c, &s0, &s1);
  // A masked field shows no positions: what is typed goes at its end.
  if (c.IsPassword()) s0 = s1 = static_cast<int>(old.size());
  const std::string next = old.substr(0, static_cast<size_t>(s0)) + text.str() + old.substr(static_cast<size_t>(s1));
  // If the driver refuses the text, caret and anchor stay as they were.
  if (!m_driver.SetText(c.GetId(), TXString(next))) return;
  // The field may have refused characters: the caret goes after what was kept.
  const int kept = c.GetText().GetLength();
  // Replacing 1 to 2 of "abc" with "XY" gives "aXYc" and puts the caret at 3. If the field kept
  // something else, the caret goes to its end.
  const int caret = c.GetText().str() == next ? s0 + text.GetLength() : kept;
  m_anchor = -1;
  SetCaret(c, caret, false);
}

void TXDialogWindow::EditKey(TXControl& c, int key, bool shift, bool control) {
  const std::string& s = c.GetText().str();
  int s0 = 0, s1 = 0;
  SelRange(c, &s0, &s1);
  // The caret is the selection's moving end (the record keeps it ordered).
  int caret = std::clamp(m_caret, 0, static_cast<int>(s.size()));
  // A caret at neither end of the selection is out of date, so the selection's end takes its
  // place.
  if (caret != s0 && caret != s1) caret = s1;
  switch (key) {
    case VK_LEFT:
      // Without Shift an arrow first collapses a selection to the end it points at, and only with
      // nothing selected does it move by a code point.
      SetCaret(c, shift || s0 == s1 ? PrevPoint(s, caret) : s0, shift);
      break;
    case VK_RIGHT:
      SetCaret(c, shift || s0 == s1 ? NextPoint(s, caret) : s1, shift);
      break;
    case VK_HOME:
      SetCaret(c, 0, shift);
      break;
    case VK_END:
      SetCaret(c, static_cast<int>(s.size()), shift);
      break;
    case VK_BACK:
    case VK_DELETE:
      if (s0 == s1) {
        if (c.IsPassword() && key == VK_BACK && !s.empty()) {
          c.SetSel(PrevPoint(s, static_cast<int>(s.size())), static_cast<int>(s.size()));
        } else if (key == VK_BACK) {
          if (s0 == 0) return;
          c.SetSel(PrevPoint(s, s0), s0);
        } else {
          // Nothing follows the caret, so there is nothing to delete and the driver is not called.
          if (s1 >= static_cast<int>(s.size())) return;
          c.SetSel(s0, NextPoint(s, s1));
        }
      }
      ReplaceSelection(c, TXString());
      break;
    default:
      // Plain letters are ignored here, because they arrive again as characters in OnChar.
      if (!control) break;
      if (key == 'A') {
        m_anchor = 0;
        m_caret = static_cast<int>(s.size());
        c.SetSel(0, m_caret);
      } else if ((key == 'C' || key == 'X') && s1 > s0 && !c.IsPassword()) {
        // A masked field's text never leaves it.
        CopyText(m_hwnd, s.substr(static_cast<size_t>(s0), static_cast<size_t>(s1 - s0)));
        if (key == 'X') ReplaceSelection(c, TXString());
      } else if (key == 'V') {
        std::string pasted = PastedText(m_hwnd);
        // A single-line field takes the text up to its first line break: "ab\r\ncd" pastes "ab".
        // Without a break, the whole text is kept.
        if (!c.IsMultiLine()) pasted = pasted.substr(0, pasted.find_first_of("\r\n"));
        if (!pasted.empty()) ReplaceSelection(c, TXString(pasted));
      }
      break;
  }
}

// Works from the outside in: Alt combinations, then the notice to the dialog for lists, then keys
// that belong to the whole dialog, and finally the focused control's own keys.
void TXDialogWindow::OnKey(int key, bool alt) {
  const bool shift = ShiftDown(), control = ControlDown();
  std::vector<Placed> placed = PlacedControls();
  Placed* f = m_focusId ? FindPlaced(placed, m_focusId) : nullptr;
  // A control hidden or disabled since it got the focus receives no keys, while Tab, Escape and
  // Enter still work.
  TXControl* c = f && f->control->IsVisible() && f->control->IsEnabled() ? f->control : nullptr;
  // Digit and letter key codes equal their upper-case ASCII characters, so they can be passed as
  // mnemonics directly.
  if (alt) {
    if (key == VK_DOWN && c && c->IsKind(TXControlKind::Combo))
      OpenDropDown(*c, f->rect);
    else if (key >= '0' && key <= 'Z')
      (void)Mnemonic(static_cast<char>(key));
    return;
  }
  // Lists and list views tell their dialog of every key.
  if (c && (c->IsKind(TXControlKind::List) || c->IsKind(TXControlKind::ListView))) (void)m_driver.PressKey(c->GetId(), key);
  // The dialog may have ended itself in response to that key, and then nothing more may be done
  // with it.
  if (m_dialog.IsEnded()) return;
  switch (key) {
    case VK_TAB:
      if (control && m_sheet) {
        const int n = m_sheet->GetPageCount();
        // Pages wrap around: with 3 pages, going back from page 0 gives (-1 % 3 + 3) % 3 = 2.
        if (n > 0 && m_driver.SelectPage(((m_sheet->GetActiveIndex() + (shift ? -1 : 1)) % n + n) % n)) {
          m_focusId = 0;
          MoveFocus(false);
        }
      } else {
        MoveFocus(shift);
      }
      return;
    case VK_ESCAPE:
      (void)m_driver.PressCancel();
      return;
    case VK_RETURN:
      // Enter is a new line in a multi-line edit, presses the focused button, and otherwise acts
      // as the default button.
      if (c && c->IsKind(TXControlKind::Edit) && c->IsMultiLine()) {
        ReplaceSelection(*c, TXString("\n"));
      } else if (c && c->IsKind(TXControlKind::Button)) {
        (void)m_driver.Click(c->GetId());
      } else if (m_defaultButton == 1) {
        (void)m_driver.PressOK();
      } else {
        (void)m_driver.Click(m_defaultButton);
      }
      return;
    case VK_F1 + 3:  // F4
      if (c && c->IsKind(TXControlKind::Combo)) OpenDropDown(*c, f->rect);
      return;
    default:
      break;
  }
  if (!c) return;
  const int id = c->GetId();
  switch (c->GetKind()) {
    case TXControlKind::Button:
    case TXControlKind::Check:
    case TXControlKind::Picture:
      if (key == VK_SPACE) (void)m_driver.Click(id);
      break;
    case TXControlKind::Radio: {
      if (key == VK_SPACE) {
        (void)m_driver.Click(id);
        break;
      }
      if (key != VK_UP && key != VK_DOWN && key != VK_LEFT && key != VK_RIGHT) break;
      // Arrows move to the next radio of the group and check it.
      const int step = key == VK_UP || key == VK_LEFT ? -1 : 1;
      // The radios are walked in the order of the owner's control list, which has to keep a group
      // together: any other kind of control ends the walk.
      const auto& all = f->owner->GetControls();
      int at = 0;
      while (at < static_cast<int>(all.size()) && all[static_cast<size_t>(at)].get() != c) ++at;
      for (int i = at + step; i >= 0 && i < static_cast<int>(all.size()); i += step) {
        TXControl& r = *all[static_cast<size_t>(i)];
        // Going down, a group start already belongs to the next group and ends the walk. Going up,
        // it is this group's first radio, so it may still be chosen and the walk ends only after
        // it.
        if (!r.IsKind(TXControlKind::Radio) || (step > 0 && r.IsGroupStart())) break;
        if (Focusable(r)) {
          m_focusId = r.GetId();
          (void)m_driver.Focus(r.GetId());
          (void)m_driver.Click(r.GetId());
          break;
        }
        if (step < 0 && r.IsGroupStart()) break;
      }
      break;
    }
    case TXControlKind::Edit:
      EditKey(*c, key, shift, control);
      break;
    case TXControlKind::Spin:
      if (key == VK_UP || key == VK_DOWN) {
        (void)m_driver.SetValue(id, c->GetValue() + (key == VK_UP ? c->GetStep() : -c->GetStep()));
        c->SetText(TXString(std::to_string(static_cast<long long>(c->GetValue()))));
      } else {
        EditKey(*c, key, shift, control);
      }
      break;
    case TXControlKind::Slider: {
      double low = 0, high = 0;
      c->GetRange(&low, &high);
      // A slider without a positive step moves by 1, as the arrow keys would otherwise do nothing.
      const double step = c->GetStep() > 0 ? c->GetStep() : 1;
      double v = c->GetValue();
      if (key == VK_LEFT || key == VK_DOWN) v -= step;
      if (key == VK_RIGHT || key == VK_UP) v += step;
      if (key == VK_HOME) v = low;
      if (key == VK_END) v = high;
      v = std::clamp(v, low, high);
      // Keys that change nothing, such as an arrow at the end of the range, do not reach the
      // driver.
      if (v != c->GetValue()) (void)m_driver.SetValue(id, v);
      break;
    }
    case TXControlKind::Tree:
      if (key == VK_UP || key == VK_DOWN) {
        StepItem(*c, key == VK_UP ? -1 : 1);
      } else if (key == VK_LEFT || key == VK_RIGHT) {
        TXTreeItems& tree = *c->GetTree();
        // Right opens the selected item and Left closes it; with no selection, neither does
        // anything.
        if (TXTreeItem sel = tree.GetSelection()) (void)tree.Expand(sel, key == VK_RIGHT);
      } else if (key == VK_SPACE && c->GetTree()->HasCheckBoxes()) {
        TXTreeItems& tree = *c->GetTree();
        if (TXTreeItem sel = tree.GetSelection())
          (void)m_driver.CheckItem(id, tree.IndexOf(sel), tree.GetItemCheck(sel) ? 0 : 1);
      }
      break;
    case TXControlKind::CheckList:
    case TXControlKind::ListView:
      // Space ticks the row with the caret (a mixed row becomes ticked).
      if (key == VK_SPACE && c->GetCurSel() >= 0 && TXClassicStyle::HasTickBoxes(*c)) {
        const int row = c->GetCurSel();
        (void)m_driver.CheckItem(id, row, c->GetItemCheck(row) == kTXChecked ? kTXUnchecked : kTXChecked);
        break;
      }
      // Other keys, and Space on a list view without tick boxes, are treated as in a plain list.
      [[fallthrough]];
    case TXControlKind::List:
    case TXControlKind::Combo:
    case TXControlKind::Tab:
      if (key == VK_UP || key == VK_LEFT) StepItem(*c, -1);
      if (key == VK_DOWN || key == VK_RIGHT) StepItem(*c, 1);
      // A step of the whole count always reaches the end, because StepItem clamps it.
      if (key == VK_HOME) StepItem(*c, -c->GetCount());
      if (key == VK_END) StepItem(*c, c->GetCount());
      break;
    default:
      break;
  }
}

// Offers a typed character to a text field, then to a combo without items, then to the type-ahead
// of a control with items, and only at last as a mnemonic.
void TXDialogWindow::OnChar(unsigned code) {
  if (code < 0x20 || code == 0x7F) return;  // control characters come as keys
  std::vector<Placed> placed = PlacedControls();
  Placed* f = m_focusId ? FindPlaced(placed, m_focusId) : nullptr;
  TXControl* c = f && f->control->IsVisible() && f->control->IsEnabled() ? f->control : nullptr;
  if (c && IsTextField(*c)) {
    ReplaceSelection(*c, TXString(Utf8(code)));
    return;
  }
  if (c && c->IsKind(TXControlKind::Combo) && c->GetCount() == 0) {
    // A combo without items is a plain text box.
    c->SetSel(c->GetText().GetLength(), c->GetText().GetLength());
    ReplaceSelection(*c, TXString(Utf8(code)));
    return;
  }
  if (c && c->HasItems() && code < 0x80) {
    // Type-ahead: the next item beginning with the letter.
    const int found = c->FindString(c->GetCurSel(), TXString(std::string(1, static_cast<char>(code))));
    if (found >= 0 && found != c->GetCurSel()) (void)m_driver.Select(c->GetId(), found);
    // The letter is used up even if no item matches, so typing in a list cannot set off a button
    // by accident.
    return;
  }
  // No Alt is needed here, as the focused control has no use for the letter. Mnemonics are
  // compared in upper case.
  if (code < 0x80) (void)Mnemonic(static_cast<char>(std::toupper(static_cast<int>(code))));
}

// Runs the dialog from creation to teardown and returns its result. The unanswered value is
// returned if the controls cannot be created or the window goes away without an answer; a focus of
// 0 leaves the focus with the default button.
int TXShownOnlyDialog::RunShown(int defaultButton, int unanswered, int focus) {
  ResetRunState();
  if (!CreateControls()) return unanswered;
  CreateWindow();
  SetRunning(true);
  if (!OnInitDialog()) EndDialog(kAborted);
  // OnInitDialog may have ended the dialog, by failing or by itself, and then no window is shown
  // at all.
  if (!IsEnded()) {
    TXDialogDriver driver(*this);
    // Window and driver live only in this block, so the window procedure is restored before the
    // dialog's controls and window are destroyed below. The driver comes first because the window
    // refers to it.
    TXDialogWindow shown(driver);
    shown.SetDefaultButton(defaultButton);
    if (focus) shown.SetFocusTo(focus);
    shown.RunModal();
  }
  if (!IsEnded()) EndDialog(unanswered);
  // Called while the controls still exist, so the dialog can read them a last time.
  OnDestroy();
  DestroyControlsAndWindow();
  SetRunning(false);
  return GetResult();
}
