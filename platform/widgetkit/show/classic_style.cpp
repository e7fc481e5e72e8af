/*
 * Draws controls, bars, menus and window frames in the classic raised and sunken style with plain
 * GDI calls and the current system colours. PaintControl picks a painter by control kind; the
 * painters build on Fill, DrawEdge and Text, where DrawEdge shrinks the rectangle it is given so
 * that the next step fills what is left. Geometry such as list rows, slider thumbs and caption
 * buttons is computed by functions that the painters and the hit tests share, so a change there
 * moves both together. Text is measured with the font selected in the device context, so painting
 * and hit testing need the same font selected.
 */
#include "widgetkit/show/classic_style.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "widgetkit/draw/image_list.h"
#include "widgetkit/tree_items.h"
#include "win32/system.h"

namespace {

COLORREF Sys(int index) { return GetSysColor(index); }

// The classic dark outer edge of raised parts.
COLORREF DarkShadow() { return Sys(COLOR_3DDKSHADOW); }

// The end is exclusive, as in a RECT: x0 = 2 and x1 = 6 colour the pixels 2 to 5. VLine treats y1
// the same way.
void HLine(HDC dc, int x0, int x1, int y, COLORREF c) {
  RECT r{x0, y, x1, y + 1};
  TXClassicStyle::Fill(dc, r, c);
}

void VLine(HDC dc, int x, int y0, int y1, COLORREF c) {
  RECT r{x, y0, x + 1, y1};
  TXClassicStyle::Fill(dc, r, c);
}

// Top-left in one colour, bottom-right in another, one pixel inside `r`.
void Box(HDC dc, RECT* r, COLORREF topLeft, COLORREF bottomRight) {
  if (r->right - r->left < 2 || r->bottom - r->top < 2) return;
  HLine(dc, r->left, r->right - 1, r->top, topLeft);
  VLine(dc, r->left, r->top, r->bottom - 1, topLeft);
  HLine(dc, r->left, r->right, r->bottom - 1, bottomRight);
  VLine(dc, r->right - 1, r->top, r->bottom, bottomRight);
  r->left += 1;
  r->top += 1;
  r->right -= 1;
  r->bottom -= 1;
}

// Too large an inset turns the rectangle inside out; Fill ignores such a rectangle.
RECT Inset(RECT r, int dx, int dy) {
  r.left += dx;
  r.right -= dx;
  r.top += dy;
  r.bottom -= dy;
  return r;
}

int TextWidth(HDC dc, const TXString& s) {
  SIZE sz{};
  GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(s.GetLength()), &sz);
  return sz.cx;
}

// Text without mnemonic marks ("&&" stays one '&').
TXString Plain(const TXString& s) {
  std::string out;
  const std::string& in = s.str();
  for (size_t i = 0; i < in.size(); ++i) {
    // The character after a mark is copied without being looked at, which is how "&&" yields one
    // '&'. "&Save && E&xit" becomes "Save & Exit", and a single '&' at the very end is dropped.
    if (in[i] == '&' && i + 1 < in.size()) {
      out += in[++i];
      continue;
    }
    if (in[i] != '&') out += in[i];
  }
  return TXString(out);
}

void CheckMark(HDC dc, const RECT& box, COLORREF c) {
  // A tick of three-pixel strokes, as the classic boxes have it.
  const int x = box.left + (box.right - box.left - 7) / 2;
  const int y = box.top + (box.bottom - box.top - 7) / 2;
  for (int i = 0; i < 7; ++i) {
    // The seven strokes start at y + 2, 3, 4, 3, 2, 1 and 0: two steps down to the low point at i
    // = 2, then four steps up to the right.
    const int top = i < 2 ? y + 2 + i : y + 4 - (i - 2);
    VLine(dc, x + i, top, top + 3, c);
  }
}

void PaintButtonFace(HDC dc, RECT r, bool pressed, bool isDefault, bool focused) {
  // The dark frame takes one pixel on each side, so the face of a default or focused button is
  // drawn one pixel smaller within the same outer size.
  if (isDefault || focused) {
    RECT outer = r;
    HBRUSH b = CreateSolidBrush(DarkShadow());
    FrameRect(dc, &outer, b);
    DeleteObject(b);
    r = Inset(r, 1, 1);
  }
  // The edge comes first because it shrinks r to the inside, which is then all that the fill
  // covers.
  TXClassicStyle::DrawEdge(dc, &r, pressed ? TXClassicStyle::Edge::Pressed : TXClassicStyle::Edge::Raised);
  TXClassicStyle::Fill(dc, r, Sys(COLOR_BTNFACE));
}

void PaintFieldBox(HDC dc, RECT* r, bool enabled) {
  // The caller's rectangle is shrunk too, by two pixels a side, and serves the caller as the area
  // for the content.
  TXClassicStyle::DrawEdge(dc, r, TXClassicStyle::Edge::Sunken);
  TXClassicStyle::Fill(dc, *r, enabled ? Sys(COLOR_WINDOW) : Sys(COLOR_BTNFACE));
}

void PaintTick(HDC dc, const RECT& box, int state, bool enabled) {
  RECT b = box;
  TXClassicStyle::DrawEdge(dc, &b, TXClassicStyle::Edge::Sunken);
  // An indeterminate box looks like a disabled checked one: a grey tick on a grey field. For a
  // disabled unchecked box just the field turns grey.
  const bool grey = state == kTXIndeterminate || !enabled;
  TXClassicStyle::Fill(dc, b, grey ? Sys(COLOR_BTNFACE) : Sys(COLOR_WINDOW));
  if (state != kTXUnchecked) CheckMark(dc, b, grey ? Sys(COLOR_BTNSHADOW) : Sys(COLOR_WINDOWTEXT));
}

void PaintRadioMark(HDC dc, const RECT& box, bool checked, bool enabled) {
  HPEN shadow = CreatePen(PS_SOLID, 1, Sys(COLOR_BTNSHADOW));
  HBRUSH field = CreateSolidBrush(enabled ? Sys(COLOR_WINDOW) : Sys(COLOR_BTNFACE));
  // The objects selected before are kept and put back at the end, since a pen or brush must not be
  // deleted while it is selected.
  HGDIOBJ op = SelectObject(dc, shadow);
  HGDIOBJ ob = SelectObject(dc, field);
  Ellipse(dc, box.left, box.top, box.right, box.bottom);
  if (checked) {
    HBRUSH dot = CreateSolidBrush(Sys(COLOR_WINDOWTEXT));
    // Without a pen the dot is pure fill with no outline; the box from cx - 2 to cx + 3 holds it
    // to five pixels around the centre.
    HGDIOBJ none = GetStockObject(NULL_PEN);
    SelectObject(dc, none);
    SelectObject(dc, dot);
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    Ellipse(dc, cx - 2, cy - 2, cx + 3, cy + 3);
    // Selecting the field brush again releases the dot brush, so that it can be deleted.
    SelectObject(dc, field);
    DeleteObject(dot);
  }
  SelectObject(dc, op);
  SelectObject(dc, ob);
  DeleteObject(shadow);
  DeleteObject(field);
}

void PaintSelectableRow(HDC dc, const RECT& row, const TXString& text, bool selected, bool focused, bool enabled,
                        int indent) {
  RECT t = row;
  t.left += indent;
  // A selected row in a list without the focus gets the face colour and keeps its normal text
  // colour, which sets it apart from the focused highlight.
  if (selected) TXClassicStyle::Fill(dc, t, focused ? Sys(COLOR_HIGHLIGHT) : Sys(COLOR_BTNFACE));
  RECT tx = Inset(t, 2, 0);
  // Columns of a list view row are tab-separated: each takes an equal share.
  const std::string& s = text.str();
  std::vector<std::string> cols;
  size_t start = 0;
  // The loop runs one past the end, so the last column is stored as well. Even an empty text gives
  // one empty column, which keeps the division below from dividing by zero.
  for (size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == '\t') {
      cols.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  // Integer division: three columns in 100 pixels are 33 wide each and start at 0, 33 and 66, with
  // one pixel left over at the right.
  const int w = (tx.right - tx.left) / static_cast<int>(cols.size());
  const COLORREF colour = selected && focused ? Sys(COLOR_HIGHLIGHTTEXT) : Sys(COLOR_WINDOWTEXT);
  for (size_t i = 0; i < cols.size(); ++i) {
    RECT c{tx.left + w * static_cast<int>(i), tx.top, tx.left + w * static_cast<int>(i + 1), tx.bottom};
    TXClassicStyle::Text(dc, TXString(cols[i]), c, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, enabled,
                         colour);
  }
  if (focused && selected) DrawFocusRect(dc, &t);
}

// The scroll bar of a list that has more rows than it shows; the rows end
// where it begins.
void PaintListScroll(HDC dc, const TXControl& c, const RECT& rect, const TXControlLook& look, RECT* rows) {
  // The bar is placed from the control's outer rectangle, as RowAt does it, and not from the
  // already shrunken rows.
  const RECT bar = TXClassicStyle::ListScrollBar(dc, c, rect);
  // An empty bar means that all rows fit; the rows then keep their full width.
  if (bar.right <= bar.left) return;
  TXClassicStyle::PaintScrollBar(dc, bar, true, 0, TXClassicStyle::RowCount(c) - 1,
                                 TXClassicStyle::VisibleRows(dc, rect), look.firstRow);
  rows->right = bar.left;
}

void PaintList(HDC dc, const TXControl& c, const RECT& rect, const TXControlLook& look) {
  RECT r = rect;
  PaintFieldBox(dc, &r, c.IsEnabled());
  PaintListScroll(dc, c, rect, look, &r);
  SaveDC(dc);
  // The last row may be cut off by the lower edge; the clip keeps it from painting over the frame.
  // RestoreDC(-1) undoes this latest SaveDC.
  IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
  const int h = TXClassicStyle::RowHeight(dc);
  const bool ticks = TXClassicStyle::HasTickBoxes(c);
  for (int i = std::max(0, look.firstRow), y = r.top; i < c.GetCount() && y < r.bottom; ++i, y += h) {
    RECT row{r.left, y, r.right, y + h};
    // A multi-select list keeps a flag per item, while the others have one current selection to
    // compare with.
    const bool selected = c.IsMultiSelect() ? c.IsItemSelected(i) : c.GetCurSel() == i;
    int indent = 0;
    if (ticks) {
      PaintTick(dc, TXClassicStyle::RowTickBox(row), c.GetItemCheck(i), c.IsEnabled());
      // The tick box takes a row's height less two, starting one pixel in, so this indent leaves
      // two free pixels before the text area.
      indent = h + 1;
    }
    PaintSelectableRow(dc, row, c.GetItemText(i), selected, look.focused, c.IsEnabled(), indent);
  }
  RestoreDC(dc, -1);
}

void PaintTree(HDC dc, const TXControl& c, const RECT& rect, const TXControlLook& look) {
  RECT r = rect;
  PaintFieldBox(dc, &r, c.IsEnabled());
  TXTreeItems* tree = c.GetTree();
  // A tree control without items still gets its empty field, drawn above.
  if (!tree) return;
  PaintListScroll(dc, c, rect, look, &r);
  SaveDC(dc);
  IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
  const int h = TXClassicStyle::RowHeight(dc);
  const std::vector<TXClassicStyle::TreeRow> rows = TXClassicStyle::TreeRows(c);
  int y = r.top;
  // firstRow counts the rows shown, not the items of the tree, so children of collapsed parents do
  // not count.
  for (size_t i = static_cast<size_t>(std::max(0, look.firstRow)); i < rows.size() && y < r.bottom; ++i, y += h) {
    const auto& tr = rows[i];
    RECT row{r.left, y, r.right, y + h};
    RECT ex = TXClassicStyle::TreeExpander(row, tr.depth);
    if (tr.hasChildren) {
      RECT b = ex;
      HBRUSH frame = CreateSolidBrush(Sys(COLOR_BTNSHADOW));
      FrameRect(dc, &b, frame);
      DeleteObject(frame);
      const int cx = (ex.left + ex.right) / 2, cy = (ex.top + ex.bottom) / 2;
      HLine(dc, ex.left + 2, ex.right - 2, cy, Sys(COLOR_WINDOWTEXT));
      // The horizontal line alone is a minus; a collapsed item gets the vertical one too, which
      // makes it a plus.
      if (!tree->IsExpanded(tr.item)) VLine(dc, cx, ex.top + 2, ex.bottom - 2, Sys(COLOR_WINDOWTEXT));
    }
    // Measured from the left of the field: at depth 1 the expander spans 19 to 28, so the indent
    // is 31. Items without children keep the same indent, so siblings line up.
    int indent = ex.right + 3 - r.left;
    if (tree->HasCheckBoxes()) {
      RECT tick{r.left + indent, row.top + 1, r.left + indent + h - 2, row.bottom - 1};
      PaintTick(dc, tick, tree->GetItemCheck(tr.item) ? kTXChecked : kTXUnchecked, c.IsEnabled());
      indent += h;
    }
    const bool dim = (tree->GetItemState(tr.item) & kTXTreeStateHidden) != 0;
    RECT label = row;
    label.left += indent;
    // The highlight is as wide as the text plus three pixels on each side, and stops at the edge
    // of the field.
    label.right = std::min(r.right, label.left + TextWidth(dc, tree->GetItemText(tr.item)) + 6);
    const bool chosen = tree->IsChosen(tr.item);
    if (chosen) TXClassicStyle::Fill(dc, label, look.focused ? Sys(COLOR_HIGHLIGHT) : Sys(COLOR_BTNFACE));
    // The highlight colour goes before the dimming, so a hidden item that is chosen in a focused
    // tree is not grey.
    const COLORREF colour = chosen && look.focused ? Sys(COLOR_HIGHLIGHTTEXT)
                            : dim                  ? Sys(COLOR_GRAYTEXT)
                                                   : Sys(COLOR_WINDOWTEXT);
    TXClassicStyle::Text(dc, tree->GetItemText(tr.item), Inset(label, 3, 0),
                         DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, c.IsEnabled(), colour);
  }
  RestoreDC(dc, -1);
}

void PaintEdit(HDC dc, const TXControl& c, const RECT& rect, const TXControlLook& look, bool multiLine) {
  RECT r = rect;
  PaintFieldBox(dc, &r, c.IsEnabled());
  RECT t = Inset(r, 2, 1);
  SaveDC(dc);
  IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
  const TXString shown = TXClassicStyle::ShownText(c);
  int s0 = 0, s1 = 0;
  c.GetSel(&s0, &s1);
  // A selection made backwards has its start after its end; it is put in order and then held
  // inside the shown text, which may be shorter than the real one for a password.
  if (s0 > s1) std::swap(s0, s1);
  const int len = static_cast<int>(shown.GetLength());
  s0 = std::clamp(s0, 0, len);
  s1 = std::clamp(s1, 0, len);
  const int h = TXClassicStyle::RowHeight(dc);
  // Lines of a multi-line field; a single-line field is one line centred.
  const std::string& s = shown.str();
  int lineStart = 0, y = multiLine ? t.top : (t.top + t.bottom - h) / 2;
  const COLORREF text = c.IsEnabled() ? Sys(COLOR_WINDOWTEXT) : Sys(COLOR_GRAYTEXT);
  // The extra pass at i == len draws the last line. An empty field also gets one pass, and so has
  // a place for its caret.
  for (int i = 0; i <= len; ++i) {
    if (i < len && !(multiLine && s[static_cast<size_t>(i)] == '\n')) continue;
    const std::string line = s.substr(static_cast<size_t>(lineStart), static_cast<size_t>(i - lineStart));
    auto xOf = [&](int offset) {
      return t.left + TextWidth(dc, TXString(line.substr(0, static_cast<size_t>(offset - lineStart))));
    };
    // Cuts the selection down to this line. In "Hello\\nWorld" a selection from 3 to 8 becomes 3
    // to 5 on the first line and 6 to 8 on the second; a line outside it gets a == b and no
    // highlight.
    const int a = std::clamp(s0, lineStart, i), b = std::clamp(s1, lineStart, i);
    if (look.focused && b > a) {
      RECT sel{xOf(a), y, xOf(b), y + h};
      TXClassicStyle::Fill(dc, sel, Sys(COLOR_HIGHLIGHT));
    }
    RECT lr{t.left, y, t.right + 1000, y + h};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    TextOut(dc, lr.left, lr.top, line.c_str(), static_cast<int>(line.size()));
    if (look.focused && b > a) {
      // The selected part again in the highlight's text colour, clipped to it.
      SaveDC(dc);
      IntersectClipRect(dc, xOf(a), y, xOf(b), y + h);
      SetTextColor(dc, Sys(COLOR_HIGHLIGHTTEXT));
      TextOut(dc, lr.left, lr.top, line.c_str(), static_cast<int>(line.size()));
      RestoreDC(dc, -1);
    }
    // The offset of a line break belongs to the line it ends, since the next line starts at i + 1;
    // the caret is thus drawn on one line.
    if (look.focused && look.caret >= lineStart && look.caret <= i) VLine(dc, xOf(look.caret), y, y + h, text);
    lineStart = i + 1;
    y += h;
  }
  RestoreDC(dc, -1);
}

void PaintCombo(HDC dc, const TXControl& c, const RECT& rect, const TXControlLook& look) {
  RECT r = rect;
  PaintFieldBox(dc, &r, c.IsEnabled());
  // Taken from the outer rectangle, because ComboButton allows for the two-pixel edge itself.
  RECT button = TXClassicStyle::ComboButton(rect);
  RECT b = button;
  PaintButtonFace(dc, b, look.pressed, false, false);
  TXClassicStyle::Arrow(dc, button, 1, c.IsEnabled() ? Sys(COLOR_BTNTEXT) : Sys(COLOR_GRAYTEXT));
  RECT t{r.left, r.top, button.left, r.bottom};
  // With no item selected the control's own text is shown.
  const TXString text = c.GetCurSel() >= 0 ? c.GetItemText(c.GetCurSel()) : c.GetText();
  if (look.focused) TXClassicStyle::Fill(dc, Inset(t, 1, 1), Sys(COLOR_HIGHLIGHT));
  TXClassicStyle::Text(dc, text, Inset(t, 3, 0), DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, c.IsEnabled(),
                       look.focused ? Sys(COLOR_HIGHLIGHTTEXT) : Sys(COLOR_WINDOWTEXT));
}

void PaintSpin(HDC dc, const TXControl& c, const RECT& rect, const TXControlLook& look) {
  RECT up{}, down{};
  TXClassicStyle::SpinButtons(rect, &up, &down);
  RECT field = rect;
  // The edit part ends where the buttons begin, so its sunken frame does not run under them.
  field.right = up.left;
  PaintEdit(dc, c, field, look, false);
  const COLORREF mark = c.IsEnabled() ? Sys(COLOR_BTNTEXT) : Sys(COLOR_GRAYTEXT);
  for (RECT* b : {&up, &down}) {
    PaintButtonFace(dc, *b, false, false, false);
    TXClassicStyle::Arrow(dc, *b, b == &up ? 0 : 1, mark);
  }
}

void PaintSlider(HDC dc, const TXControl& c, const RECT& rect, const TXControlLook& look) {
  RECT channel = TXClassicStyle::SliderChannel(rect);
  TXClassicStyle::DrawEdge(dc, &channel, TXClassicStyle::Edge::Sunken);
  TXClassicStyle::Fill(dc, channel, Sys(COLOR_WINDOW));
  RECT thumb = TXClassicStyle::SliderThumb(c, rect);
  PaintButtonFace(dc, thumb, false, false, false);
  if (look.focused) {
    RECT f = rect;
    DrawFocusRect(dc, &f);
  }
}

void PaintGroup(HDC dc, const TXControl& c, const RECT& rect) {
  const int h = TXClassicStyle::RowHeight(dc);
  RECT frame = rect;
  // The frame starts half a row down, so that the caption sits in the middle of its top line.
  frame.top += h / 2;
  TXClassicStyle::DrawEdge(dc, &frame, TXClassicStyle::Edge::Etched);
  if (c.GetText().IsEmpty()) return;
  RECT label{rect.left + 8, rect.top, rect.left + 8 + TextWidth(dc, Plain(c.GetText())) + 4, rect.top + h};
  // Wipes out the piece of the etched line behind the caption. The label's width is measured
  // without the mnemonic marks, as they are not drawn.
  TXClassicStyle::Fill(dc, label, Sys(COLOR_BTNFACE));
  TXClassicStyle::Text(dc, c.GetText(), Inset(label, 2, 0), DT_LEFT | DT_SINGLELINE, c.IsEnabled(),
                       Sys(COLOR_BTNTEXT));
}

// The bitmap a library registered for the id, centred in the box (a
// pressed button's one pixel down and right) and clipped to it; nothing
// for an id nobody registered.
void DrawRegisteredPicture(HDC dc, int id, const RECT& box, bool pressed) {
  // The range is checked before the cast, which would otherwise turn 65537 into id 1.
  HBITMAP bitmap = id > 0 && id <= 0xFFFF ? TXBitmapResources::Load(static_cast<uint16_t>(id)) : nullptr;
  if (!bitmap) return;
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  const bool read = TXGetBitmapPixels(bitmap, &pixels, &w, &h);
  // The pixels have been copied by now, so the bitmap is released here, before the early returns
  // below can skip it.
  DeleteObject(bitmap);
  if (!read || w <= 0 || h <= 0) return;
  const int shift = pressed ? 1 : 0;
  const int x = (box.left + box.right - w) / 2 + shift, y = (box.top + box.bottom - h) / 2 + shift;
  BITMAPINFO bi{};
  bi.bmiHeader.biWidth = w;
  // A negative height tells GDI that the first row of pixels is the top one.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biBitCount = 32;
  SaveDC(dc);
  IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
  SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0, static_cast<UINT>(h),
                    pixels.data(), &bi, DIB_RGB_COLORS);
  RestoreDC(dc, -1);
}

void PaintPicture(HDC dc, const TXControl& c, const RECT& rect, const TXControlLook& look) {
  // A latching picture button shows pressed while it is down; a plain
  // picture (an owner-drawn host without its drawing) shows a sunken frame.
  RECT r = rect;
  const bool pressed = c.GetCheck() != 0 || look.pressed;
  // A picture id or a set check makes it a button with a face; with neither, the sunken frame is
  // drawn even while it is pressed.
  if (c.GetPictureId() != 0 || c.GetCheck() != 0) {
    PaintButtonFace(dc, r, pressed, false, false);
    DrawRegisteredPicture(dc, c.GetPictureId(), Inset(rect, 3, 3), pressed);
  } else {
    TXClassicStyle::DrawEdge(dc, &r, TXClassicStyle::Edge::Sunken);
    TXClassicStyle::Fill(dc, r, Sys(COLOR_BTNFACE));
  }
  if (!c.GetText().IsEmpty())
    TXClassicStyle::Text(dc, c.GetText(), Inset(rect, 2, 2), DT_CENTER | DT_VCENTER | DT_SINGLELINE, c.IsEnabled(),
                         Sys(COLOR_BTNTEXT));
  if (look.focused) {
    RECT f = Inset(rect, 3, 3);
    DrawFocusRect(dc, &f);
  }
}

}  // namespace

TXDialogFontScope::TXDialogFontScope(HDC dc, bool bold) : m_dc(dc) {
  // A negative height asks for a character height of 11 pixels, without the internal leading that
  // a positive one includes.
  m_font = CreateFont(-11, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
  m_old = SelectObject(dc, m_font);
}

TXDialogFontScope::~TXDialogFontScope() {
  // The earlier font goes back first, as a font must not be deleted while selected. Scopes on one
  // device context must therefore end in the reverse order of their start.
  SelectObject(m_dc, m_old);
  DeleteObject(m_font);
}

char TXMnemonicOf(const TXString& text) {
  const std::string& s = text.str();
  // Stopping one short of the end leaves out a final '&' with nothing after it. "Save && E&xit"
  // skips the pair and answers 'X'; a text without a mnemonic answers 0.
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] != '&') continue;
    if (s[i + 1] == '&') {
      ++i;
      continue;
    }
    // toupper is undefined for negative values, which a plain char above 127 may have; hence the
    // cast to unsigned char first.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(s[i + 1])));
  }
  return 0;
}

namespace TXClassicStyle {

void Fill(HDC dc, const RECT& rect, COLORREF colour) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  HBRUSH b = CreateSolidBrush(colour);
  FillRect(dc, &rect, b);
  DeleteObject(b);
}

// Thin draws one ring, the other styles two, so r shrinks by one or two pixels a side. Callers
// count on this when they fill or write inside it.
void DrawEdge(HDC dc, RECT* r, Edge edge) {
  switch (edge) {
    case Edge::Raised:
      Box(dc, r, Sys(COLOR_BTNHIGHLIGHT), DarkShadow());
      Box(dc, r, Sys(COLOR_3DLIGHT), Sys(COLOR_BTNSHADOW));
      break;
    case Edge::Sunken:
      Box(dc, r, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNHIGHLIGHT));
      Box(dc, r, DarkShadow(), Sys(COLOR_3DLIGHT));
      break;
    case Edge::Pressed:
      Box(dc, r, DarkShadow(), DarkShadow());
      Box(dc, r, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNFACE));
      break;
    case Edge::Etched:
      Box(dc, r, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNHIGHLIGHT));
      // The inner ring repeats the outer one with the colours swapped, which reads as a groove.
      Box(dc, r, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW));
      break;
    case Edge::Thin:
      Box(dc, r, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNHIGHLIGHT));
      break;
  }
}

void Text(HDC dc, const TXString& text, RECT rect, UINT format, bool enabled, COLORREF colour) {
  SetBkMode(dc, TRANSPARENT);
  // Disabled text is drawn twice: a highlight copy one pixel down and right, then the grey text
  // over it. The order matters, as the grey must lie on top.
  if (!enabled) {
    RECT shifted = rect;
    shifted = Inset(shifted, 0, 0), shifted.left += 1, shifted.right += 1, shifted.top += 1, shifted.bottom += 1;
    SetTextColor(dc, Sys(COLOR_BTNHIGHLIGHT));
    DrawText(dc, text.c_str(), static_cast<int>(text.GetLength()), &shifted, format);
    colour = Sys(COLOR_GRAYTEXT);
  }
  SetTextColor(dc, colour);
  DrawText(dc, text.c_str(), static_cast<int>(text.GetLength()), &rect, format);
  // The mnemonic letter of a one-line text is underlined.
  const std::string& raw = text.str();
  // The underline is placed by the first '&' alone; texts with DT_NOPREFIX or DT_WORDBREAK leave
  // before it is drawn.
  const size_t mark = raw.find('&');
  if ((format & (DT_NOPREFIX | DT_WORDBREAK)) || mark == std::string::npos || mark + 1 >= raw.size() ||
      raw[mark + 1] == '&')
    return;
  const TXString plain = Plain(text);
  const std::string before = Plain(TXString(raw.substr(0, mark))).str();
  // Takes in the continuation bytes of a UTF-8 letter, so the whole letter is measured: for a
  // two-byte letter, end becomes mark + 3.
  size_t end = mark + 2;
  while (end < raw.size() && (static_cast<unsigned char>(raw[end]) & 0xC0) == 0x80) ++end;
  const std::string letter = raw.substr(mark + 1, end - mark - 1);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  const int width = TextWidth(dc, plain);
  // Repeats the placing that DrawText has done: a text 40 wide, centred between 0 and 100, starts
  // at 30. A new format flag that moves the text has to be followed here too.
  int x = rect.left;
  if (format & DT_CENTER) x = (rect.left + rect.right - width) / 2;
  if (format & DT_RIGHT) x = rect.right - width;
  const int lineHeight = tm.tmAscent + tm.tmDescent;
  int top = rect.top;
  if (format & DT_VCENTER) top = (rect.top + rect.bottom - lineHeight) / 2;
  if (format & DT_BOTTOM) top = rect.bottom - lineHeight;
  const int from = x + TextWidth(dc, TXString(before));
  // The line lies just below the baseline, which is the ascent below the top of the text.
  HLine(dc, from, from + TextWidth(dc, TXString(letter)), top + tm.tmAscent + 1, colour);
}

void Arrow(HDC dc, const RECT& box, int direction, COLORREF colour) {
  const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  for (int i = 0; i < 4; ++i) {
    // Runs 3, 2, 1, 0. Down and right use it directly, giving lines of 7, 5, 3 and 1 pixels; up
    // and left use 3 - half, so they begin with the tip and widen.
    const int half = 3 - i;
    switch (direction) {
      case 0:  // up: the tip at the top
        HLine(dc, cx - (3 - half), cx + (3 - half) + 1, cy - 2 + i, colour);
        break;
      case 1:
        HLine(dc, cx - half, cx + half + 1, cy - 1 + i, colour);
        break;
      case 2:
        VLine(dc, cx - 2 + i, cy - (3 - half), cy + (3 - half) + 1, colour);
        break;
      default:
        VLine(dc, cx - 1 + i, cy - half, cy + half + 1, colour);
        break;
    }
  }
}

int RowHeight(HDC dc) {
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // A font 13 high gives rows of 15; one of 10 would give 12 and is raised to 14.
  return std::max<int>(tm.tmHeight + 2, 14);
}

void PaintControl(HDC dc, const TXControl& c, const RECT& rect, const TXControlLook& look) {
  if (!c.IsVisible()) return;
  const bool enabled = c.IsEnabled();
  const COLORREF text = Sys(COLOR_BTNTEXT);
  switch (c.GetKind()) {
    case TXControlKind::Static:
      Text(dc, c.GetText(), rect, DT_LEFT | DT_WORDBREAK, enabled, text);
      break;
    case TXControlKind::Group:
      PaintGroup(dc, c, rect);
      break;
    case TXControlKind::Button: {
      PaintButtonFace(dc, rect, look.pressed, look.isDefault, look.focused);
      RECT t = rect;
      // The caption moves one pixel down and right with the pressed face, while the focus
      // rectangle below stays where it is.
      if (look.pressed) t = Inset(t, 0, 0), t.left += 1, t.right += 1, t.top += 1, t.bottom += 1;
      Text(dc, c.GetText(), t, DT_CENTER | DT_VCENTER | DT_SINGLELINE, enabled, text);
      if (look.focused) {
        RECT f = Inset(rect, 4, 4);
        DrawFocusRect(dc, &f);
      }
      break;
    }
    case TXControlKind::Check:
    case TXControlKind::Radio: {
      const RECT box = CheckBox(rect);
      if (c.IsKind(TXControlKind::Check))
        PaintTick(dc, box, c.GetCheck(), enabled);
      else
        PaintRadioMark(dc, box, c.GetCheck() != 0, enabled);
      RECT t{box.right + 4, rect.top, rect.right, rect.bottom};
      Text(dc, c.GetText(), t, DT_LEFT | DT_VCENTER | DT_SINGLELINE, enabled, text);
      if (look.focused) {
        // The focus rectangle hugs the text, measured without its marks, and is cut off at the
        // right edge of the control.
        RECT f{t.left - 1, rect.top + 1, std::min<LONG>(t.right, t.left + TextWidth(dc, Plain(c.GetText())) + 2),
               rect.bottom - 1};
        DrawFocusRect(dc, &f);
      }
      break;
    }
    case TXControlKind::Edit:
      PaintEdit(dc, c, rect, look, c.IsMultiLine());
      break;
    case TXControlKind::Combo:
      PaintCombo(dc, c, rect, look);
      break;
    case TXControlKind::List:
    case TXControlKind::CheckList:
    case TXControlKind::ListView:
      PaintList(dc, c, rect, look);
      break;
    case TXControlKind::Tree:
      PaintTree(dc, c, rect, look);
      break;
    case TXControlKind::Tab: {
      std::vector<TXString> titles;
      for (int i = 0; i < c.GetCount(); ++i) titles.push_back(c.GetItemText(i));
      PaintTabs(dc, titles, c.GetCurSel(), rect, look.focused);
      break;
    }
    case TXControlKind::Spin:
      PaintSpin(dc, c, rect, look);
      break;
    case TXControlKind::Slider:
      PaintSlider(dc, c, rect, look);
      break;
    case TXControlKind::Picture:
      PaintPicture(dc, c, rect, look);
      break;
  }
}

RECT ComboButton(const RECT& rect) {
  // Sixteen pixels wide, or the whole width of a narrower control. In a combo from 0 to 100 the
  // button spans 82 to 98, leaving the two-pixel edge free.
  const int w = std::min<int>(16, rect.right - rect.left);
  return RECT{rect.right - 2 - w, rect.top + 2, rect.right - 2, rect.bottom - 2};
}

void SpinButtons(const RECT& rect, RECT* up, RECT* down) {
  const int w = std::min<int>(16, rect.right - rect.left);
  // The halves share this line without overlapping; with a height of 21 from 0 the upper gets 10
  // pixels and the lower 11.
  const int mid = (rect.top + rect.bottom) / 2;
  *up = RECT{rect.right - w, rect.top, rect.right, mid};
  *down = RECT{rect.right - w, mid, rect.right, rect.bottom};
}

RECT CheckBox(const RECT& rect) {
  // Centres the 13-pixel box: in a control 20 high it starts 3 below the top.
  const int top = (rect.top + rect.bottom - 13) / 2;
  return RECT{rect.left, top, rect.left + 13, top + 13};
}

// The 4 is the sunken edge above and below. A field 100 high with rows of 15 shows 96 / 15 = 6
// whole rows; the least is 1, so a very low list still has a page size.
int VisibleRows(HDC dc, const RECT& rect) { return std::max(1, (static_cast<int>(rect.bottom - rect.top) - 4) / RowHeight(dc)); }

int RowCount(const TXControl& c) {
  // For a tree this walks the shown items on each call, so the count follows what is expanded.
  return c.IsKind(TXControlKind::Tree) ? static_cast<int>(TreeRows(c).size()) : c.GetCount();
}

RECT ListScrollBar(HDC dc, const TXControl& c, const RECT& rect) {
  // The empty rectangle is the sign for "no bar"; callers test it by comparing right with left.
  if (RowCount(c) <= VisibleRows(dc, rect)) return RECT{};
  const int w = std::min<int>(GetSystemMetrics(SM_CXVSCROLL), rect.right - rect.left - 4);
  return RECT{rect.right - 2 - w, rect.top + 2, rect.right - 2, rect.bottom - 2};
}

int RowAt(HDC dc, const TXControl& c, const RECT& rect, POINT at, int firstRow) {
  const RECT bar = ListScrollBar(dc, c, rect);
  // Where a bar is shown the rows end at its left side, so a click on the bar is not a click on a
  // row.
  const int right = bar.right > bar.left ? static_cast<int>(bar.left) : static_cast<int>(rect.right) - 2;
  if (at.x < rect.left + 2 || at.x >= right || at.y < rect.top + 2 || at.y >= rect.bottom - 2) return -1;
  // With the field at 0, rows of 15 and firstRow 3, a click at y = 40 gives 3 + 38 / 15 = 5. The
  // free space below the last row answers -1.
  const int row = firstRow + (at.y - rect.top - 2) / RowHeight(dc);
  return row < RowCount(c) ? row : -1;
}

bool HasTickBoxes(const TXControl& c) {
  if (c.IsKind(TXControlKind::CheckList)) return true;
  if (!c.IsKind(TXControlKind::ListView)) return false;
  // A list view gets boxes for all its rows as soon as one item is checked or indeterminate, and
  // none while all are unchecked.
  for (int i = 0; i < c.GetCount(); ++i)
    if (c.GetItemCheck(i) != kTXUnchecked) return true;
  return false;
}

RECT RowTickBox(const RECT& row) {
  const int side = std::max<int>(9, row.bottom - row.top - 2);
  return RECT{row.left + 1, row.top + 1, row.left + 1 + side, row.top + 1 + side};
}

std::vector<TreeRow> TreeRows(const TXControl& c) {
  std::vector<TreeRow> rows;
  TXTreeItems* tree = c.GetTree();
  if (!tree) return rows;
  // Depth-first over the shown items: children only under expanded parents.
  struct Frame {
    int item;
    int depth;
  };
  std::vector<Frame> stack;
  std::vector<TXTreeItem> top = tree->GetChildren(kTXTreeRoot);
  // Pushed in reverse, so that the first item is popped first. With A expanded over B and C, and D
  // beside A, the rows come out as A, B, C, D with depths 0, 1, 1, 0.
  for (auto it = top.rbegin(); it != top.rend(); ++it) stack.push_back({*it, 0});
  while (!stack.empty()) {
    Frame f = stack.back();
    stack.pop_back();
    // Fetched for a collapsed item too, since the expander must show that there is something to
    // open.
    std::vector<TXTreeItem> kids = tree->GetChildren(f.item);
    rows.push_back({f.item, f.depth, !kids.empty()});
    if (tree->IsExpanded(f.item))
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back({*it, f.depth + 1});
  }
  return rows;
}

RECT TreeExpander(const RECT& row, int depth) {
  // Each level moves the box 16 pixels: depth 2 starts at 35 from the row's left. The box is 9 by
  // 9, an odd size, so its plus has a true middle.
  const int x = row.left + 3 + depth * 16;
  const int cy = (row.top + row.bottom) / 2;
  return RECT{x, cy - 4, x + 9, cy + 5};
}

std::vector<RECT> TabRects(HDC dc, const std::vector<TXString>& titles, const RECT& rect) {
  std::vector<RECT> out;
  const int h = RowHeight(dc) + 4;
  int x = rect.left + 2;
  for (const TXString& t : titles) {
    // The width is the title without its marks plus 12, and each tab starts where the one before
    // ends.
    const int w = TextWidth(dc, Plain(t)) + 12;
    out.push_back(RECT{x, rect.top + 2, x + w, rect.top + h});
    x += w;
  }
  return out;
}

std::vector<RECT> TabRects(HDC dc, const TXControl& c, const RECT& rect) {
  std::vector<TXString> titles;
  for (int i = 0; i < c.GetCount(); ++i) titles.push_back(c.GetItemText(i));
  return TabRects(dc, titles, rect);
}

void PaintTabs(HDC dc, const std::vector<TXString>& titles, int active, const RECT& rect, bool focused) {
  const std::vector<RECT> tabs = TabRects(dc, titles, rect);
  // Without tabs the panel takes the whole rectangle.
  const int stripBottom = tabs.empty() ? rect.top : static_cast<int>(tabs.front().bottom);
  RECT panel{rect.left, stripBottom, rect.right, rect.bottom};
  Box(dc, &panel, Sys(COLOR_BTNHIGHLIGHT), DarkShadow());
  Box(dc, &panel, Sys(COLOR_3DLIGHT), Sys(COLOR_BTNSHADOW));
  for (size_t i = 0; i < tabs.size(); ++i) {
    const bool on = static_cast<int>(i) == active;
    RECT t = tabs[i];
    // The active tab grows by two pixels left, up and right, and by one downward over the panel's
    // top line, so the two look joined. For this the panel has to be painted before the tabs.
    if (on) t = RECT{t.left - 2, t.top - 2, t.right + 2, t.bottom + 1};
    Fill(dc, t, Sys(COLOR_BTNFACE));
    HLine(dc, t.left + 2, t.right - 2, t.top, Sys(COLOR_BTNHIGHLIGHT));
    VLine(dc, t.left, t.top + 2, t.bottom, Sys(COLOR_BTNHIGHLIGHT));
    VLine(dc, t.left + 1, t.top + 1, t.top + 2, Sys(COLOR_BTNHIGHLIGHT));
    VLine(dc, t.right - 1, t.top + 2, t.bottom, DarkShadow());
    VLine(dc, t.right - 2, t.top + 1, t.bottom, Sys(COLOR_BTNSHADOW));
    Text(dc, titles[i], t, DT_CENTER | DT_VCENTER | DT_SINGLELINE, true, Sys(COLOR_BTNTEXT));
    if (on && focused) {
      RECT f = Inset(t, 3, 3);
      DrawFocusRect(dc, &f);
    }
  }
}

RECT SliderChannel(const RECT& rect) {
  const int cy = (rect.top + rect.bottom) / 2;
  // The six free pixels at each end let the thumb, which reaches five left and six right of its
  // position, stay inside the control at both limits.
  return RECT{rect.left + 6, cy - 2, rect.right - 6, cy + 2};
}

RECT SliderThumb(const TXControl& c, const RECT& rect) {
  double low = 0, high = 0;
  c.GetRange(&low, &high);
  const RECT ch = SliderChannel(rect);
  // An empty or reversed range puts the thumb at the left end rather than dividing by zero.
  const double f = high > low ? (c.GetValue() - low) / (high - low) : 0;
  // With a channel from 6 to 106 and a range of 0 to 10, the value 5 lands at 6 + 50 = 56.
  const int x = ch.left + static_cast<int>(std::lround(f * (ch.right - ch.left)));
  const int cy = (rect.top + rect.bottom) / 2;
  return RECT{x - 5, cy - 9, x + 6, cy + 9};
}

double SliderValueAt(const TXControl& c, const RECT& rect, int x) {
  double low = 0, high = 0;
  c.GetRange(&low, &high);
  const RECT ch = SliderChannel(rect);
  // A point outside the channel counts as its nearer end, so a drag may leave the control.
  const double f = ch.right > ch.left ? std::clamp((x - ch.left) / double(ch.right - ch.left), 0.0, 1.0) : 0;
  const double step = c.GetStep() > 0 ? c.GetStep() : 1;
  // Snaps to steps counted from low: over 0 to 10 with step 2, a point a third of the way gives
  // 3.33 / 2, rounded to 2 steps, so the value is 4.
  return low + std::round(f * (high - low) / step) * step;
}

TXString ShownText(const TXControl& c) {
  if (!c.IsPassword()) return c.GetText();
  // One mark per character (a UTF-8 lead byte), never the text itself.
  std::string marks;
  for (unsigned char ch : c.GetText().str())
    if ((ch & 0xC0) != 0x80) marks += '*';
  return TXString(marks);
}

int EditOffsetAt(HDC dc, const TXControl& c, const RECT& rect, int x) {
  const TXString shown = ShownText(c);
  const std::string& s = shown.str();
  // The two-pixel edge plus the two-pixel inset with which PaintEdit starts its text.
  const int left = rect.left + 4;
  int best = 0, bestDist = 1 << 30;
  for (size_t i = 0; i <= s.size(); ++i) {
    // Offsets in the middle of a UTF-8 character are passed over, so the caret cannot split one.
    if (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
    // The search ends with the first line, as there is no y to pick another.
    if (i > 0 && s[i - 1] == '\n') break;
    const int w = TextWidth(dc, TXString(s.substr(0, i)));
    const int d = std::abs(left + w - x);
    // The nearest gap between characters wins; at equal distance the earlier one stays.
    if (d < bestDist) {
      bestDist = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

RECT ScrollThumb(const RECT& rect, bool vertical, int low, int high, int page, int pos) {
  // Worked example: a vertical bar 16 wide and 132 high has a track of 132 - 32 = 100. With low 0,
  // high 99 and page 20, the thumb is 20 long and the span 80. Position 40 puts it at 16 + 80 * 40
  // / 80 = 56; position 80 puts it at 96, so it ends at 116, right against the lower arrow.
  const int len = vertical ? rect.bottom - rect.top : rect.right - rect.left;
  const int arrow = vertical ? rect.right - rect.left : rect.bottom - rect.top;
  const int track = std::max(0, len - 2 * arrow);
  const int range = std::max(1, high - low + 1);
  // With a page size the thumb shows its share of the range, at least 8 pixels long; without one
  // it is as long as an arrow button, or the track if that is shorter.
  const int thumb = page > 0 ? std::max(8, track * std::min(page, range) / range) : std::min(track, arrow);
  // At least 1, because it is the divisor below, also when the page covers the whole range.
  const int span = std::max(1, range - std::max(page, 1));
  const int at = arrow + (track - thumb) * std::clamp(pos - low, 0, span) / span;
  return vertical ? RECT{rect.left, rect.top + at, rect.right, rect.top + at + thumb}
                  : RECT{rect.left + at, rect.top, rect.left + at + thumb, rect.bottom};
}

void PaintScrollBar(HDC dc, const RECT& rect, bool vertical, int low, int high, int page, int pos) {
  Fill(dc, rect, Sys(COLOR_SCROLLBAR));
  const int arrow = vertical ? rect.right - rect.left : rect.bottom - rect.top;
  const RECT first = vertical ? RECT{rect.left, rect.top, rect.right, rect.top + arrow}
                              : RECT{rect.left, rect.top, rect.left + arrow, rect.bottom};
  const RECT last = vertical ? RECT{rect.left, rect.bottom - arrow, rect.right, rect.bottom}
                             : RECT{rect.right - arrow, rect.top, rect.right, rect.bottom};
  PaintButtonFace(dc, first, false, false, false);
  Arrow(dc, first, vertical ? 0 : 2, Sys(COLOR_BTNTEXT));
  PaintButtonFace(dc, last, false, false, false);
  Arrow(dc, last, vertical ? 1 : 3, Sys(COLOR_BTNTEXT));
  // A range of a single value leaves nothing to scroll, so the track stays empty between its
  // arrows.
  if (high > low) PaintButtonFace(dc, ScrollThumb(rect, vertical, low, high, page, pos), false, false, false);
}

void PaintProgress(HDC dc, const RECT& rect, double low, double high, double pos) {
  RECT r = rect;
  DrawEdge(dc, &r, Edge::Thin);
  Fill(dc, r, Sys(COLOR_BTNFACE));
  const double f = high > low ? std::clamp((pos - low) / (high - low), 0.0, 1.0) : 0;
  const int end = r.left + static_cast<int>(std::lround(f * (r.right - r.left)));
  // Blocks of the classic bar, two pixels apart.
  const int block = std::max(4, static_cast<int>(r.bottom - r.top) * 2 / 3);
  // The last block is cut at the exact position: with blocks of 8 and an end 15 pixels in, the
  // first spans 1 to 9 and the second 11 to 15.
  for (int x = r.left + 1; x < end; x += block + 2) {
    RECT b{x, r.top + 1, std::min(x + block, end), r.bottom - 1};
    Fill(dc, b, Sys(COLOR_HIGHLIGHT));
  }
}

void PaintStatusBar(HDC dc, const RECT& rect, const std::vector<TXString>& panes, const std::vector<int>& widths) {
  Fill(dc, rect, Sys(COLOR_BTNFACE));
  int right = rect.right - 14;  // the size grip's corner
  std::vector<RECT> boxes(panes.size());
  // Panes are placed from the right, and pane 0 takes what is left, so widths[0] is not read. In a
  // bar from 0 to 400 with widths 80 and 50 for panes 1 and 2, pane 2 spans 336 to 386, pane 1 254
  // to 334 and pane 0 2 to 252. A pane without a width gets 60.
  for (size_t i = panes.size(); i-- > 1;) {
    const int w = i < widths.size() ? widths[i] : 60;
    boxes[i] = RECT{right - w, rect.top + 2, right, rect.bottom};
    right -= w + 2;
  }
  if (!panes.empty()) boxes[0] = RECT{rect.left + 2, rect.top + 2, right, rect.bottom};
  for (size_t i = 0; i < panes.size(); ++i) {
    RECT b = boxes[i];
    DrawEdge(dc, &b, Edge::Thin);
    Text(dc, panes[i], Inset(b, 2, 0), DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, true, Sys(COLOR_BTNTEXT));
  }
  // The size grip: three diagonal pairs of highlight and shadow.
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 11 - 4 * k; ++i) {
      // The three lines have 11, 7 and 3 pixel pairs. Each starts four rows lower than the one
      // before and runs down to the left, so all end in the same row.
      SetPixel(dc, rect.right - 2 - i, rect.bottom - 12 + 4 * k + i, Sys(COLOR_BTNSHADOW));
      SetPixel(dc, rect.right - 1 - i, rect.bottom - 12 + 4 * k + i, Sys(COLOR_BTNHIGHLIGHT));
    }
}

void PaintToolBar(HDC dc, const RECT& rect, const std::vector<TXToolButtonLook>& buttons, std::vector<RECT>* rects) {
  Fill(dc, rect, Sys(COLOR_BTNFACE));
  HLine(dc, rect.left, rect.right, rect.top, Sys(COLOR_BTNHIGHLIGHT));
  HLine(dc, rect.left, rect.right, rect.bottom - 1, Sys(COLOR_BTNSHADOW));
  int x = rect.left + 4;
  if (rects) rects->clear();
  for (const TXToolButtonLook& b : buttons) {
    const int w = b.separator ? 8 : b.width;
    RECT r{x, rect.top + 2, x + w, rect.bottom - 2};
    // Separators are stored too, so the index of a rectangle is the index of its button.
    if (rects) rects->push_back(r);
    x += w;
    if (b.separator) {
      VLine(dc, r.left + 3, r.top, r.bottom, Sys(COLOR_BTNSHADOW));
      VLine(dc, r.left + 4, r.top, r.bottom, Sys(COLOR_BTNHIGHLIGHT));
      continue;
    }
    RECT face = r;
    if (b.pressed || b.checked) {
      DrawEdge(dc, &face, Edge::Thin);
      // A latched button that is not held down gets a lighter face, which tells it from one being
      // pressed.
      if (b.checked && !b.pressed) Fill(dc, face, Sys(COLOR_3DLIGHT));
    } else {
      Box(dc, &face, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW));
    }
    RECT t = r;
    if (b.pressed) t = Inset(t, 0, 0), t.left += 1, t.right += 1, t.top += 1, t.bottom += 1;
    Text(dc, b.caption, t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, b.enabled, Sys(COLOR_BTNTEXT));
  }
}

void PaintMenuBar(HDC dc, const RECT& rect, const std::vector<TXString>& titles, int hot, bool open,
                  std::vector<RECT>* rects) {
  Fill(dc, rect, Sys(COLOR_BTNFACE));
  if (rects) rects->clear();
  int x = rect.left + 2;
  for (size_t i = 0; i < titles.size(); ++i) {
    RECT r{x, rect.top + 1, x + TextWidth(dc, Plain(titles[i])) + 14, rect.bottom - 1};
    if (rects) rects->push_back(r);
    x = r.right;
    // An index outside the titles, such as -1, highlights none of them.
    if (static_cast<int>(i) == hot) {
      RECT e = r;
      // An open title looks sunken, one merely under the pointer raised.
      if (open)
        DrawEdge(dc, &e, Edge::Thin);
      else
        Box(dc, &e, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW));
    }
    RECT t = r;
    if (static_cast<int>(i) == hot && open) t = Inset(t, 0, 0), t.left += 1, t.right += 1, t.top += 1, t.bottom += 1;
    Text(dc, titles[i], t, DT_CENTER | DT_VCENTER | DT_SINGLELINE, true, Sys(COLOR_BTNTEXT));
  }
}

namespace {
constexpr int kMenuSeparator = 8;
constexpr int kMenuMargin = 3;

void SplitShortcut(const TXString& text, TXString* label, TXString* shortcut) {
  // "Save\\tCtrl+S" gives "Save" and "Ctrl+S"; without a tab the whole text is the label and the
  // shortcut is empty.
  const int tab = text.Find('\t');
  *label = tab < 0 ? text : text.Left(tab);
  *shortcut = tab < 0 ? TXString() : text.Mid(tab + 1);
}
}  // namespace

SIZE MenuSize(HDC dc, const std::vector<TXMenuItemLook>& items) {
  int labels = 0, shortcuts = 0, height = 2 * kMenuMargin;
  for (const TXMenuItemLook& it : items) {
    height += it.separator ? kMenuSeparator : RowHeight(dc) + 2;
    TXString label, shortcut;
    SplitShortcut(it.text, &label, &shortcut);
    labels = std::max(labels, TextWidth(dc, Plain(label)));
    shortcuts = std::max(shortcuts, TextWidth(dc, shortcut));
  }
  // The 18 is the tick column at which PaintMenu starts its labels; the 24 separates the shortcuts
  // and falls away when there are none. Labels of 60 and shortcuts of 40 give 60 + 40 + 6 + 18 +
  // 24 + 12 = 160.
  return SIZE{labels + shortcuts + 2 * kMenuMargin + 18 + (shortcuts ? 24 : 0) + 12, height};
}

std::vector<RECT> MenuItemRects(HDC dc, const RECT& rect, const std::vector<TXMenuItemLook>& items) {
  std::vector<RECT> out;
  int y = rect.top + kMenuMargin;
  for (const TXMenuItemLook& it : items) {
    // The same heights as in MenuSize; if the two differed, the rows would not fill the menu or
    // would run out of it.
    const int h = it.separator ? kMenuSeparator : RowHeight(dc) + 2;
    out.push_back(RECT{rect.left + kMenuMargin, y, rect.right - kMenuMargin, y + h});
    y += h;
  }
  return out;
}

void PaintMenu(HDC dc, const RECT& rect, const std::vector<TXMenuItemLook>& items, int hot) {
  RECT r = rect;
  DrawEdge(dc, &r, Edge::Raised);
  Fill(dc, r, Sys(COLOR_BTNFACE));
  const std::vector<RECT> rows = MenuItemRects(dc, rect, items);
  for (size_t i = 0; i < items.size(); ++i) {
    const TXMenuItemLook& it = items[i];
    const RECT& row = rows[i];
    if (it.separator) {
      // A dark line with a light one below it, together forming a groove in the middle of the row.
      const int y = (row.top + row.bottom) / 2 - 1;
      HLine(dc, row.left + 1, row.right - 1, y, Sys(COLOR_BTNSHADOW));
      HLine(dc, row.left + 1, row.right - 1, y + 1, Sys(COLOR_BTNHIGHLIGHT));
      continue;
    }
    const bool lit = static_cast<int>(i) == hot;
    if (lit) Fill(dc, row, Sys(COLOR_HIGHLIGHT));
    const COLORREF colour = lit ? Sys(COLOR_HIGHLIGHTTEXT) : Sys(COLOR_MENUTEXT);
    // The tick is centred in the first 16 pixels of the row, before the label's start at 18.
    if (it.checked) CheckMark(dc, RECT{row.left, row.top, row.left + 16, row.bottom}, it.enabled ? colour : Sys(COLOR_GRAYTEXT));
    TXString label, shortcut;
    SplitShortcut(it.text, &label, &shortcut);
    RECT t{row.left + 18, row.top, row.right - 8, row.bottom};
    // A lit disabled item shows grey without the etched copy.
    const bool etched = !it.enabled && !lit;
    Text(dc, label, t, DT_LEFT | DT_VCENTER | DT_SINGLELINE, !etched, it.enabled ? colour : Sys(COLOR_GRAYTEXT));
    if (!shortcut.IsEmpty())
      Text(dc, shortcut, t, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, !etched,
           it.enabled ? colour : Sys(COLOR_GRAYTEXT));
  }
}

void PaintSplitter(HDC dc, const RECT& rect) {
  RECT r = rect;
  Box(dc, &r, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW));
  Fill(dc, r, Sys(COLOR_BTNFACE));
}

void PaintFrame(HDC dc, RECT* rect, bool thick) {
  // The raised edge takes two pixels a side and the thick border two more, so a thick frame of 0
  // to 100 leaves 4 to 96 in *rect for the caller to go on with.
  DrawEdge(dc, rect, Edge::Raised);
  if (thick) {
    RECT inner = Inset(*rect, 2, 2);
    // The sizing border: a band of face colour.
    Fill(dc, RECT{rect->left, rect->top, rect->right, inner.top}, Sys(COLOR_BTNFACE));
    Fill(dc, RECT{rect->left, inner.bottom, rect->right, rect->bottom}, Sys(COLOR_BTNFACE));
    Fill(dc, RECT{rect->left, inner.top, inner.left, inner.bottom}, Sys(COLOR_BTNFACE));
    Fill(dc, RECT{inner.right, inner.top, rect->right, inner.bottom}, Sys(COLOR_BTNFACE));
    *rect = inner;
  }
}

int CaptionHeight(bool small) { return small ? 16 : std::max(18, GetSystemMetrics(SM_CYCAPTION)); }

RECT CaptionCloseButton(const RECT& caption) {
  const int h = caption.bottom - caption.top - 4;
  // Two pixels wider than high: in a caption 18 high the button is 14 high and 16 wide, with two
  // pixels free around it.
  return RECT{caption.right - 2 - h - 2, caption.top + 2, caption.right - 2, caption.bottom - 2};
}

RECT CaptionButton(const RECT& caption, int index) {
  const RECT close = CaptionCloseButton(caption);
  const int w = close.right - close.left;
  // The close button stands apart; the two size buttons touch each other.
  if (index == 0) return close;
  // With the close button at 182 to 198, index 1 spans 164 to 180 and index 2 148 to 164.
  const int right = close.left - 2 - (index - 1) * w;
  return RECT{right - w, close.top, right, close.bottom};
}

int CaptionButtonAt(const RECT& caption, POINT p, bool sizeButtons) {
  // Without size buttons just index 0 is tested, so a click where they would be answers -1.
  for (int i = 0; i < (sizeButtons ? 3 : 1); ++i) {
    const RECT b = CaptionButton(caption, i);
    if (p.x >= b.left && p.x < b.right && p.y >= b.top && p.y < b.bottom) return i;
  }
  return -1;
}

void PaintCaptionButton(HDC dc, const RECT& b, CaptionMark mark) {
  PaintButtonFace(dc, b, false, false, false);
  const COLORREF ink = Sys(COLOR_BTNTEXT);
  const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
  HBRUSH br = CreateSolidBrush(ink);
  switch (mark) {
    case CaptionMark::Close:  // a cross
      // Two diagonals over seven rows, each drawn two pixels wide by setting the neighbour to the
      // right as well.
      for (int k = -3; k <= 3; ++k) {
        SetPixel(dc, cx + k, cy + k, ink);
        SetPixel(dc, cx + k + 1, cy + k, ink);
        SetPixel(dc, cx + k, cy - k, ink);
        SetPixel(dc, cx + k + 1, cy - k, ink);
      }
      break;
    case CaptionMark::Maximise: {  // a window outline
      RECT w{b.left + 3, b.top + 2, b.right - 4, b.bottom - 3};
      FrameRect(dc, &w, br);
      HLine(dc, w.left, w.right, w.top + 1, ink);
      break;
    }
    case CaptionMark::Restore: {  // two windows, one behind the other
      const int s = std::max<int>(4, (b.right - b.left) / 2 - 1);
      RECT back{b.left + 5, b.top + 2, b.left + 5 + s, b.top + 2 + s - 1};
      RECT front{b.left + 3, b.top + 5, b.left + 3 + s, b.top + 5 + s - 1};
      FrameRect(dc, &back, br);
      HLine(dc, back.left, back.right, back.top + 1, ink);
      // Covers the part of the back window that the front one hides, so its outline does not show
      // through.
      Fill(dc, RECT{front.left, front.top, front.right, front.bottom}, Sys(COLOR_BTNFACE));
      FrameRect(dc, &front, br);
      HLine(dc, front.left, front.right, front.top + 1, ink);
      break;
    }
    case CaptionMark::Minimise:  // a bar at the bottom
      HLine(dc, b.left + 4, b.right - 5, b.bottom - 5, ink);
      HLine(dc, b.left + 4, b.right - 5, b.bottom - 4, ink);
      break;
  }
  DeleteObject(br);
}

void PaintCaption(HDC dc, const RECT& rect, const TXString& title, bool active, bool sizeButtons, bool small) {
  Fill(dc, rect, active ? Sys(COLOR_ACTIVECAPTION) : Sys(COLOR_INACTIVECAPTION));
  // The order must match the indexes of CaptionButton: 0 close, 1 maximise, 2 minimise.
  static constexpr CaptionMark kMarks[] = {CaptionMark::Close, CaptionMark::Maximise, CaptionMark::Minimise};
  const int buttons = sizeButtons ? 3 : 1;
  for (int i = 0; i < buttons; ++i) PaintCaptionButton(dc, CaptionButton(rect, i), kMarks[i]);
  TXDialogFontScope bold(dc, true);
  // The title ends two pixels before the leftmost button, which is the one with the highest index.
  RECT t{rect.left + 4, rect.top, CaptionButton(rect, buttons - 1).left - 2, rect.bottom};
  Text(dc, title, t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, true,
       active ? Sys(COLOR_CAPTIONTEXT) : Sys(COLOR_INACTIVECAPTIONTEXT));
  (void)small;
}

RECT PaintChildFrame(HDC dc, const RECT& rect, const TXString& title, bool active) {
  RECT r = rect;
  PaintFrame(dc, &r, true);
  RECT caption{r.left, r.top, r.right, r.top + CaptionHeight(true)};
  PaintCaption(dc, caption, title, active, true, true);
  // The caption is cut off the top: a frame of 100 by 100 at 0 leaves 4 to 96 inside its border,
  // the caption takes 4 to 20, and the area returned is 4,20,96,96.
  r.top = caption.bottom;
  return r;
}

}  // namespace TXClassicStyle
