#include "layoutcore/interact/item_view.h"

#include "layoutcore/charts/report_page_map.h"
#include "layoutcore/interact/outline_node.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/render/span_list.h"
#include "widgetkit/draw/gui_view.h"

TXItemView::TXItemView() = default;

TXItemView::~TXItemView() {
  // The span lists own the trees; the helper owns its pages.
  m_pRowSpans.reset();
  m_pColumnSpans.reset();
}

TXSuccess TXItemView::BuildOutlines(TXFirst* format, TXElementView* parent) {
  TXSuccess r = Init(format, parent);
  if (!r.Succeeded()) return r;
  const auto* block = dynamic_cast<const TXReportBlockFmt*>(format);
  m_pRowSpans = std::make_unique<TXSpanList>();
  m_pColumnSpans = std::make_unique<TXSpanList>();
  auto rows = std::make_unique<TXOutlineNode>();
  auto columns = std::make_unique<TXOutlineNode>();
  m_pOutlineHelper = std::make_unique<TXReportPageMap>();
  if (!(r = rows->Init(1, block ? block->GetRowHead() : nullptr, this, nullptr)).Succeeded()) return r;
  if (!(r = columns->Init(0, block ? block->GetColumnHead() : nullptr, this, nullptr)).Succeeded()) return r;
  if (!(r = m_pRowSpans->Init(nullptr, 1)).Succeeded()) return r;
  if (!(r = m_pColumnSpans->Init(nullptr, 0)).Succeeded()) return r;
  m_pRowOutline = rows.get();
  if (!(r = m_pRowSpans->Append(rows.release())).Succeeded()) return r;
  m_pColumnOutline = columns.get();
  if (!(r = m_pColumnSpans->Append(columns.release())).Succeeded()) return r;
  return m_pOutlineHelper->Init();
}

TXSpanList* TXItemView::GetSpanList(int axis) const { return axis == 1 ? m_pRowSpans.get() : m_pColumnSpans.get(); }

SIZE TXItemView::GetTextExtent() const {
  return SIZE{m_pColumnOutline ? m_pColumnOutline->GetTotalSize() : 0,
              m_pRowOutline ? m_pRowOutline->GetTotalSize() : 0};
}

void TXItemView::DrawSelectionHandles(const TXElementView* item, const CGUIView* surface, const RECT& rect,
                                      Handle out[8]) {
  const int w = surface ? surface->PixelsX(5) : 5, h = surface ? surface->PixelsY(5) : 5;
  const int midX = (rect.left + rect.right) / 2, midY = (rect.top + rect.bottom) / 2;
  const struct {
    int x, y, code;
  } places[8] = {{rect.left, rect.top, 8},   {rect.left, rect.bottom, 9}, {rect.right, rect.top, 9},
                 {rect.right, rect.bottom, 8}, {rect.left, midY, 7},      {rect.right, midY, 7},
                 {midX, rect.top, 6},          {midX, rect.bottom, 6}};
  for (int i = 0; i < 8; ++i) {
    const int left = places[i].x - w / 2, top = places[i].y - h / 2;
    out[i].rect = RECT{left, top, left + w, top + h};
    out[i].code = places[i].code;
    out[i].present = !item || item->CanResize(i);
  }
}

void TXItemView::RedrawIntersection(CGUIView* surface, const RECT& a, const RECT& b) {
  const RECT r = TXIntersect(a, b);
  if (surface && !TXIsEmpty(r)) surface->FillRect(r);
}

void TXItemView::ApplyIntersection(CGUIView* surface, const RECT& a, const RECT& b) {
  const RECT r = TXIntersect(a, b);
  if (surface && !TXIsEmpty(r)) surface->InvertRect(r);
}
