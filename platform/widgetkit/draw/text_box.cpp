#include "widgetkit/draw/text_box.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

int LineHeight(HDC dc) {
  TEXTMETRIC tm;
  return GetTextMetrics(dc, &tm) ? tm.tmHeight : 0;
}

// The UTF-8 sequences of a text, one per character.
std::vector<std::string_view> Characters(std::string_view text) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < text.size()) {
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

constexpr UINT kFormat = DT_NOPREFIX | DT_NOCLIP;

// Whether logical y grows upwards on the device.
bool YFlipped(HDC dc) {
  SIZE window{}, viewport{};
  if (!GetWindowExtEx(dc, &window) || !GetViewportExtEx(dc, &viewport)) return true;
  return ((window.cy < 0) != (viewport.cy < 0)) != ((window.cx < 0) != (viewport.cx < 0));
}

}  // namespace

int TXTextBox::Width(HDC dc, std::string_view text) {
  SIZE s{};
  GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &s);
  return s.cx;
}

int TXTextBox::WrappedHeight(HDC dc, std::string_view text, int width) {
  RECT r{0, 0, std::max(1, width), 0};
  return DrawText(dc, text.data(), static_cast<int>(text.size()), &r, kFormat | DT_WORDBREAK | DT_CALCRECT);
}

void TXTextBox::Draw(HDC dc, std::string_view text, const RECT& rect, HAlign h, VAlign v, bool wrap) {
  const UINT wrapFlag = wrap ? DT_WORDBREAK : 0;
  // A cell's text is drawn for every cell painted, so it is measured only
  // where it must be: a text of one line is as high as the font's line, and
  // unclipped text starts at its box's top, so the height of a longer one
  // only places a text aligned to the middle or the bottom, or the top of a
  // box whose y runs upwards.
  int height = 0;
  if (!wrap && text.find_first_of("\r\n") == std::string_view::npos) {
    height = LineHeight(dc);
  } else if (v != kTop || YFlipped(dc)) {
    RECT measure{rect.left, rect.top, rect.right, rect.top};
    height = DrawText(dc, text.data(), static_cast<int>(text.size()), &measure, kFormat | wrapFlag | DT_CALCRECT);
  }
  int top = rect.top;
  if (v == kBottom)
    top = rect.bottom - height;
  else if (v == kMiddle)
    top = rect.top + (rect.bottom - rect.top - height) / 2;
  const UINT align = h == kCentre ? DT_CENTER : h == kRight ? DT_RIGHT : DT_LEFT;
  RECT box{rect.left, top, rect.right, top + height};
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
  DrawText(dc, text.data(), static_cast<int>(text.size()), &box, kFormat | wrapFlag | align);
  RestoreDC(dc, saved);
}

int TXTextBox::StackedWidth(HDC dc, std::string_view text) {
  int w = 0;
  for (std::string_view c : Characters(text)) w = std::max(w, Width(dc, c));
  return w;
}

SIZE TXTextBox::Extent(HDC dc, std::string_view text, int orientation) {
  const int w = Width(dc, text), h = LineHeight(dc);
  switch (orientation) {
    case 1:
    case 2: return {h, w};
    case 3: return {StackedWidth(dc, text), h * static_cast<LONG>(Characters(text).size())};
    default: return {w, h};
  }
}

void TXTextBox::DrawOriented(HDC dc, std::string_view text, POINT topLeft, int orientation) {
  const int saved = SaveDC(dc);
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  if (orientation == 3) {
    const int sw = StackedWidth(dc, text), h = LineHeight(dc);
    int y = topLeft.y;
    for (std::string_view c : Characters(text)) {
      TextOut(dc, topLeft.x + (sw - Width(dc, c)) / 2, y, c.data(), static_cast<int>(c.size()));
      y += h;
    }
    RestoreDC(dc, saved);
    return;
  }
  if (orientation != 1 && orientation != 2) {
    TextOut(dc, topLeft.x, topLeft.y, text.data(), static_cast<int>(text.size()));
    RestoreDC(dc, saved);
    return;
  }
  LOGFONT lf;
  GetObject(GetCurrentObject(dc, OBJ_FONT), sizeof lf, &lf);
  lf.lfEscapement = lf.lfOrientation = orientation == 1 ? 900 : 2700;
  HFONT rotated = CreateFontIndirect(&lf);
  SelectObject(dc, rotated);
  const int w = Width(dc, text), h = LineHeight(dc);
  // The text cell's top-left corner, in the text's own direction.
  const POINT ref = orientation == 1 ? POINT{topLeft.x, topLeft.y + w} : POINT{topLeft.x + h, topLeft.y};
  TextOut(dc, ref.x, ref.y, text.data(), static_cast<int>(text.size()));
  RestoreDC(dc, saved);
  DeleteObject(rotated);
}
