/*
 * Keeps a page caption's height when its zone is empty and paints the caption's design label.
 * LayoutZone runs the free-form layout first and then corrects the row band, while DrawDesignLabel
 * reads the model object to choose between the header and the footer text. The two methods share
 * no state.
 */
#include "layoutcore/render/page_cap_layout.h"

#include "layoutcore/charts/report_page_map.h"
#include "layoutcore/model/page_cap_fmt.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/report_page.h"
#include "textpool/text_pool.h"
#include "widgetkit/draw/gui_view.h"

namespace {
const TXTextEntry kTexts[] = {{TXPageCapLayout::kTextHeaderLabel, "Page header"},
                              {TXPageCapLayout::kTextFooterLabel, "Page footer"}};
const bool registered = TXTextPool::RegisterTable("layoutcore", kTexts);
}  // namespace

TXPageCapLayout::~TXPageCapLayout() = default;

TXSuccess TXPageCapLayout::LayoutZone(void* pageGrid, POINT origin, TXPagePos* rowBand, TXPagePos* columnBand,
                                      POINT point) {
  // Read before the base call, which puts 450 into the row band of a zone without items; the saved
  // extent then goes back in its place.
  const int32_t extent = rowBand ? rowBand->GetFirstValue() : 0;
  TXSuccess r = TXFFTableLayoutBase::LayoutZone(pageGrid, origin, rowBand, columnBand, point);
  const TXReportPage* zone = GetOutlineHelper() ? GetOutlineHelper()->FindPage(rowBand, columnBand) : nullptr;
  if (rowBand && (!zone || zone->GetItemCount() == 0)) rowBand->SetFirstValue(extent);
  return r;
}

void TXPageCapLayout::DrawDesignLabel(CGUIView* surface, const RECT& rect) const {
  if (!surface) return;
  (void)registered;
  const auto* caption = dynamic_cast<const TXPageCapFmt*>(GetModelObject());
  const bool footer = caption && caption->GetKind() == TXPageCapFmt::kPageFooter;
  const TXString text = TXTextPool::Get(footer ? kTextFooterLabel : kTextHeaderLabel);
  surface->Save();
  surface->SetFont("Times New Roman", 8);
  surface->SetPattern(2);
  int m[3];
  surface->GetFontMetrics(m);
  const int height = m[0] + m[1] + m[2];
  const int edge = footer ? rect.bottom : rect.top;
  // The label is centred on the edge: with an edge at 1000 and a height of 180 the box runs from
  // 910 to 1090, then loses m[1] on each side.
  RECT box{rect.left + 205, edge - height / 2, rect.left + 205 + surface->GetTextWidth(text.str()),
           edge - height / 2 + height};
  box = RECT{box.left + m[1], box.top + m[1], box.right - m[1], box.bottom - m[1]};
  if (surface->IntersectClip(box)) {
    surface->SetColors(RGB(255, 255, 255), RGB(255, 255, 255));
    surface->FillRect(box);
    surface->SetTextColor(RGB(0, 0, 0));
    surface->DrawText(text.str(), box, TXTextBox::kLeft, TXTextBox::kMiddle, false);
  }
  surface->Restore();
}
