/*
 * Collects view items into one owned list and stretches two borrowed bands until the items fit.
 * Init has to run first, since without bands placement leaves sizes alone and calculator binding
 * fails. AddItem feeds PlaceItem, which only ever raises a band's extent, so dropping items later
 * does not shrink it. Binding a computed block starts from the vertical band's owner, which leads
 * to the report and its calculator.
 */
#include "layoutcore/model/report_page.h"

#include <algorithm>

#include "calcweave/report_calculator.h"
#include "layoutcore/document/report.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/interact/view_item.h"
#include "layoutcore/model/block_fmt.h"

TXReportPage::TXReportPage() = default;

TXReportPage::~TXReportPage() {
  for (TXViewItem* item : m_items) delete item;
}

TXSuccess TXReportPage::Init(TXPagePos* vertical, TXPagePos* horizontal) {
  m_pVertical = vertical;
  m_pHorizontal = horizontal;
  m_pAxisPosition = std::make_unique<TXAxisPosition>();
  return TXSuccess::Success();
}

TXSuccess TXReportPage::AddItem(TXViewItem* item) {
  if (!item) return TXSuccess::Failure();
  m_items.push_back(item);
  item->SetOwnerPage(this);
  return PlaceItem(item);
}

TXSuccess TXReportPage::PlaceItem(const TXViewItem* item) {
  if (!item) return TXSuccess::Failure();
  // Right and bottom are end coordinates, so each is compared with start plus extent. With start
  // 100 and extent 50, a right edge at 180 raises the horizontal extent to 80.
  const int32_t right = item->GetX() + item->GetWidth();
  const int32_t bottom = item->GetY() + item->GetHeight();
  // First value = extent, second = start: a band ends at start + extent.
  if (TXPagePos* h = m_pHorizontal; h && right > h->GetFirstValue() + h->GetSecondValue())
    h->SetFirstValue(right - h->GetSecondValue());
  if (TXPagePos* v = m_pVertical) {
    // The spacing is taken off before the comparison and added back to the new extent. With start
    // 100, extent 50 and spacing 10, a bottom of 145 passes the usable end 140, so the extent
    // becomes 55.
    const int32_t s = v->GetBandSecondSpacing();
    if (v->GetFirstValue() + v->GetSecondValue() - s < bottom) v->SetFirstValue(bottom + s - v->GetSecondValue());
  }
  return TXSuccess::Success();
}

SIZE TXReportPage::GetExtents() const {
  return SIZE{m_pHorizontal ? m_pHorizontal->GetFirstValue() : 0, m_pVertical ? m_pVertical->GetFirstValue() : 0};
}

TXViewItem* TXReportPage::GetItem(int index) const {
  return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)] : nullptr;
}

void TXReportPage::DropWhere(bool (*test)(const TXViewItem*, const TXFirst*), const TXFirst* model) {
  // Walking backwards means an erase shifts only entries already tested. The test precedes the
  // decrement, so an empty list ends at once.
  for (size_t i = m_items.size(); i-- > 0;)
    if (test(m_items[i], model)) {
      delete m_items[i];
      m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void TXReportPage::DropReleasedItems() {
  DropWhere([](const TXViewItem* item, const TXFirst*) { return item->GetItemKind() == 3 || item->IsExcludedFromPaging() == 1; },
            nullptr);
}

void TXReportPage::DropBlockItems(const TXFirst* blockFormat) {
  DropWhere([](const TXViewItem* item, const TXFirst* model) {
    return item->GetItemKind() == 3 && item->GetModelObject() == model;
  }, blockFormat);
}

void TXReportPage::ReorderItems(const std::vector<const TXFirst*>& models) {
  if (models.size() < 2) return;
  std::vector<TXViewItem*> rest = m_items;
  std::vector<TXViewItem*> ordered;
  ordered.reserve(rest.size());
  // Items a1, b1, a2, c1 with models b, a become b1, a1, a2, c1.
  for (const TXFirst* model : models)
    for (TXViewItem*& item : rest)
      if (item && item->GetModelObject() == model) {
        ordered.push_back(item);
        // Clearing the slot stops a model listed twice from adding its item twice, and leaves only
        // unlisted items for the last loop.
        item = nullptr;
      }
  for (TXViewItem* item : rest)
    if (item) ordered.push_back(item);
  m_items = std::move(ordered);
}

void TXReportPage::SetAxisPosition(const TXAxisPosition& position) {
  if (m_pAxisPosition) m_pAxisPosition->CopyFrom(position);
}

TXSuccess TXReportPage::InitComputedBlock(TXComputedBlock& cells) const {
  // Owners of page records are block formats (held untyped by the record).
  auto* block = m_pVertical ? dynamic_cast<TXBlockFmt*>(static_cast<TXFirst*>(m_pVertical->GetOwner())) : nullptr;
  TXReportInterface* report = block ? block->GetOwnerReport() : nullptr;
  TXReportCalculator* calc = report ? report->GetCalculator() : nullptr;
  TXBlockDescr* structure = block && calc ? calc->ResolveComputed(block->GetCalcStruct()) : nullptr;
  if (!calc || !structure || !m_pAxisPosition) return TXSuccess::Failure();
  return cells.Init(calc, structure, *m_pAxisPosition);
}
