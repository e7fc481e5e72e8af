/*
 * Makes the view items for single cells, copies plain items, and estimates the height of wrapped
 * text from fixed metrics. A cell format gets a cell view with the format attached; another
 * positioned item gets a plain item that just holds its model. The copy function later tells the
 * two apart by type, so a copied cell view copies itself and a plain item is rebuilt field by
 * field.
 */
#include "layoutcore/render/layout_items.h"

#include <algorithm>
#include <string>

#include "layoutaid/cell_style.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/section_cap_item_fmt.h"
#include "layoutcore/render/cell_view.h"

namespace {

// A plain item on the page grid (item kind 1) for positioned items that are
// not cells.
class TXLayoutCellItem : public TXViewItem {
 public:
  explicit TXLayoutCellItem(bool copy = false) : m_bCopy(copy) {}
  int IsElementView() const override { return 0; }
  int GetItemKind() const override { return 1; }
  int IsExcludedFromPaging() const override { return m_bCopy ? 1 : 0; }

 private:
  bool m_bCopy;
};

}  // namespace

TXViewItem* TXMakeCellView(TXSectionCapItemFmt* cell) {
  if (!cell) return nullptr;
  if (auto* format = dynamic_cast<TXCellFmt*>(cell)) {
    auto* view = new TXCellView();
    if (view->AttachItem(format).Succeeded()) return view;
    delete view;
    return nullptr;
  }
  auto* item = new TXLayoutCellItem();
  (void)item->SetModelObject(cell);  // a non-null object: success
  return item;
}

TXViewItem* TXCopyPlainItem(const TXViewItem* item) {
  // The model is required because the plain copy is bound to the same model object as its source.
  if (!item || item->GetItemKind() != 1 || !item->GetModelObject()) return nullptr;
  // Cell views also answer kind 1, so they must be picked out before the plain copy below, which
  // would lose their type.
  if (auto* cell = dynamic_cast<const TXCellView*>(item)) return cell->MakeCopy();
  auto* copy = new TXLayoutCellItem(true);
  (void)copy->SetModelObject(item->GetModelObject());
  copy->SetWidth(item->GetWidth());
  copy->SetHeight(item->GetHeight());
  copy->SetPosition(item->GetY(), item->GetX());
  return copy;
}

int32_t TXMeasureWrappedText(const TXString& text, const TXCellStyle* style, int32_t width) {
  const int points = style && style->GetTextFont().GetSize() > 0 ? style->GetTextFont().GetSize() : 10;
  const int32_t lineHeight = 20 * points, charWidth = std::max(1, 10 * points);
  // At least one character per line, even for a zero or negative width; with 0 the cutting loop
  // below would never end. At 10 points a width of 1520 gives 1520 / 100 = 15.
  const int64_t perLine = std::max<int64_t>(1, width / charWidth);
  const std::string s = text.str();
  int64_t lines = 1, used = 0;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '\n') {
      ++lines, used = 0, ++i;
      continue;
    }
    size_t end = s.find_first_of(" \n", i);
    if (end == std::string::npos) end = s.size();
    int64_t word = static_cast<int64_t>(end - i);
    // The joining blank counts: with 5 per line, "ab cd" fills 2 + 1 + 2 = 5 and stays, and a
    // further "ef" needs 8 and wraps. A word too long for a line also starts a new one here before
    // it is cut.
    if (used > 0 && used + 1 + word > perLine) ++lines, used = 0;
    if (used > 0) ++used;
    while (word > perLine) ++lines, word -= perLine;  // a long word is cut
    used += word;
    i = end;
    if (i < s.size() && s[i] == ' ') ++i;
  }
  return static_cast<int32_t>(std::min<int64_t>(lines * lineHeight, INT32_MAX));
}
