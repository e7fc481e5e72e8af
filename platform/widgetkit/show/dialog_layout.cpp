/*
 * Computes rectangles for a template's controls in one pass and keeps them in dialog units; pixels
 * come later, from base units measured on a device context. Build moves a cursor down the current
 * column while an open group box and an open row of side-by-side controls hold their own state,
 * which must be closed before the next full row. The dialog's own buttons are held back, since
 * their row depends on the extent of the rest. Find and GetSize answer from the last Build.
 */
#include "widgetkit/show/dialog_layout.h"

#include <algorithm>

#include "widgetkit/show/classic_style.h"

namespace {

constexpr int kMargin = 7;
constexpr int kColumnWidth = 220;
constexpr int kLabelWidth = 76;
constexpr int kGap = 4;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kTallestColumn = 230;

bool IsField(TXControlKind k) {
  return k == TXControlKind::Edit || k == TXControlKind::Combo || k == TXControlKind::Spin ||
         k == TXControlKind::Slider;
}

bool FlowsSideBySide(const TXControlTemplate& c) {
  return c.kind == TXControlKind::Picture ||
         (c.kind == TXControlKind::Button && !TXDialogLayout::IsDialogButton(c.id));
}

// The height of a control on a row of its own, in dialog units.
int RowHeightOf(const TXControlTemplate& c, int width) {
  switch (c.kind) {
    case TXControlKind::Static: {
      // Roughly four units a character: a long text wraps onto more lines.
      const int lines = 1 + static_cast<int>(c.text.GetLength()) * 4 / std::max(1, width);
      // The larger count wins: 100 characters in 220 units estimate 2 lines, but three line breaks
      // make it 4 lines, 36 units.
      int newlines = 0;
      for (char ch : c.text.str()) newlines += ch == '\n';
      return 9 * std::max(lines, newlines + 1);
    }
    case TXControlKind::Check:
    case TXControlKind::Radio:
      return 10;
    case TXControlKind::Edit:
      return (c.flags & TXControlTemplate::kMultiLine) ? 40 : 12;
    case TXControlKind::Combo:
    case TXControlKind::Spin:
      return 12;
    case TXControlKind::Slider:
      return 15;
    case TXControlKind::Tab:
      return 14;
    case TXControlKind::List:
    case TXControlKind::CheckList:
    case TXControlKind::ListView:
    case TXControlKind::Tree:
      return 60;
    default:
      return 14;
  }
}

}  // namespace

bool TXDialogLayout::IsDialogButton(int id) { return id == 1 || id == 2 || id == 9 || id == 12321 || id == 57670; }

SIZE TXDialogLayout::BaseUnits(HDC dc) {
  TXDialogFontScope font(dc);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // The average width of the alphabet, as the classic dialog manager takes it.
  SIZE sz{};
  const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  GetTextExtentPoint32(dc, letters, 52, &sz);
  // Halves the width of a letter pair, rounding up: 338 pixels for the 52 letters give 13 a pair,
  // so 7. The floor of 1 keeps controls from collapsing to nothing.
  return SIZE{std::max<LONG>(1, (sz.cx / 26 + 1) / 2), std::max<LONG>(1, tm.tmHeight)};
}

RECT TXDialogLayout::ToPixels(const RECT& du, SIZE base) {
  return RECT{ToPixelsX(du.left, base), ToPixelsY(du.top, base), ToPixelsX(du.right, base),
              ToPixelsY(du.bottom, base)};
}

// A null du just asks whether the id has a place, as Build does; du is untouched when the id is
// not found.
bool TXDialogLayout::Find(int id, RECT* du) const {
  for (const Placed& p : m_places)
    if (p.id == id) {
      if (du) *du = p.du;
      return true;
    }
  return false;
}

void TXDialogLayout::Build(const std::vector<TXControlTemplate>& controls) {
  m_places.clear();
  int columnLeft = kMargin, y = kMargin, bottom = kMargin, right = kMargin;
  int indent = 0;
  int groupIndex = -1;  // the open group box's place
  int flowX = -1;       // the next free x of a row of side-by-side controls
  int flowBottom = 0;
  auto place = [&](int id, RECT r) {
    m_places.push_back({id, r});
    bottom = std::max<int>(bottom, r.bottom);
    right = std::max<int>(right, r.right);
  };
  auto endFlow = [&] {
    if (flowX >= 0) y = flowBottom + kGap;
    flowX = -1;
  };
  // A group box is placed 12 units high and gets its real bottom here, once its contents are
  // known: with y at 50 it ends at 52 and the next row starts at 56.
  auto closeGroup = [&] {
    endFlow();
    if (groupIndex < 0) return;
    m_places[static_cast<size_t>(groupIndex)].du.bottom = y + 2;
    bottom = std::max(bottom, y + 2);
    y += 2 + kGap;
    indent = 0;
    groupIndex = -1;
  };
  std::vector<const TXControlTemplate*> buttons;
  for (size_t i = 0; i < controls.size(); ++i) {
    const TXControlTemplate& c = controls[i];
    if (Find(c.id, nullptr)) continue;
    // A control with its own place leaves the cursor alone but still widens the extents that
    // position the bottom row.
    if (c.place.right > c.place.left && c.place.bottom > c.place.top) {
      place(c.id, c.place);
      continue;
    }
    if (c.kind == TXControlKind::Button && IsDialogButton(c.id)) {
      buttons.push_back(&c);
      continue;
    }
    int left = columnLeft + indent;
    int width = kColumnWidth - 2 * indent;
    if (c.kind == TXControlKind::Group) {
      closeGroup();
      // Columns break before a group box or a row outside one, so a box is not split.
      if (y > kTallestColumn) {
        columnLeft += kColumnWidth + kMargin;
        y = kMargin;
      }
      place(c.id, RECT{columnLeft, y, columnLeft + kColumnWidth, y + 12});
      groupIndex = static_cast<int>(m_places.size()) - 1;
      indent = 7;
      y += 12;
      continue;
    }
    if (FlowsSideBySide(c)) {
      // Pictures take their own size (pixels of the template, about two
      // pixels a unit), buttons the classic button size.
      const int w = c.kind == TXControlKind::Picture ? (c.width > 0 ? std::max(8, c.width / 2 + 1) : 22) : kButtonWidth;
      const int h = c.kind == TXControlKind::Picture ? (c.height > 0 ? std::max(8, c.height / 2 + 1) : 22) : kButtonHeight;
      // With x from 7 to 227, buttons land at 7, 61, 115 and 169; a fifth would end at 273 and
      // wraps.
      if (flowX < 0 || flowX + w > left + width) {
        endFlow();
        flowX = left;
        flowBottom = y;
      }
      place(c.id, RECT{flowX, y, flowX + w, y + h});
      flowX += w + kGap;
      flowBottom = std::max(flowBottom, y + h);
      continue;
    }
    // Lists, trees, tab strips and text areas stand on their own, outside
    // the group box before them.
    if (groupIndex >= 0 && (RowHeightOf(c, width) >= 40 || c.kind == TXControlKind::Tab)) {
      closeGroup();
      // Both were computed with the indent that closeGroup has just dropped.
      left = columnLeft;
      width = kColumnWidth;
    }
    endFlow();
    if (y > kTallestColumn && groupIndex < 0) {
      columnLeft += kColumnWidth + kMargin;
      y = kMargin;
    }
    const TXControlTemplate* next = i + 1 < controls.size() ? &controls[i + 1] : nullptr;
    if (c.kind == TXControlKind::Static && next && IsField(next->kind) && !Find(next->id, nullptr) &&
        !(next->place.right > next->place.left)) {
      // An edit after a label at y 7 gives the label 7 to 79 and the field 83 to 227 across, and
      // the next row starts at 23. The field is consumed here, hence the extra step of i.
      const int h = RowHeightOf(*next, width - kLabelWidth);
      place(c.id, RECT{left, y + 2, left + kLabelWidth - kGap, y + h});
      place(next->id, RECT{left + kLabelWidth, y, left + width, y + h});
      y += h + kGap;
      ++i;
      continue;
    }
    const int h = RowHeightOf(c, width);
    place(c.id, RECT{left, y, left + width, y + h});
    y += h + (c.kind == TXControlKind::Radio || c.kind == TXControlKind::Check ? 2 : kGap);
  }
  closeGroup();
  endFlow();
  if (!buttons.empty()) {
    const int rowTop = std::max(bottom, y - kGap) + kGap + 3;
    const int rowWidth = static_cast<int>(buttons.size()) * (kButtonWidth + kGap) - kGap;
    // Two buttons take 104 units, so contents ending at 227 put the first at 123. A row wider than
    // the contents starts at the left margin instead.
    int x = std::max(right, kMargin + rowWidth) - rowWidth;
    for (const TXControlTemplate* b : buttons) {
      place(b->id, RECT{x, rowTop, x + kButtonWidth, rowTop + kButtonHeight});
      x += kButtonWidth + kGap;
    }
  }
  m_size = SIZE{right + kMargin, std::max(bottom, kMargin) + kMargin};
}
