/*
 * Keeps one owned page per ordered pair of positions. AddPage initialises the page before it
 * touches the map, so a failure leaves an earlier page in place; FindPage and ForEach lend out
 * pointers.
 */
#include "layoutcore/charts/report_page_map.h"

#include "layoutcore/model/report_page.h"

// Defined here because deleting a page needs its complete type.
TXReportPageMap::TXReportPageMap() = default;
TXReportPageMap::~TXReportPageMap() = default;

TXSuccess TXReportPageMap::AddPage(TXPagePos* first, TXPagePos* second) {
  auto page = std::make_unique<TXReportPage>();
  TXSuccess r = page->Init(first, second);
  if (!r.Succeeded()) return r;
  m_pages[Key{first, second}] = std::move(page);
  return TXSuccess::Success();
}

TXReportPage* TXReportPageMap::FindPage(const TXPagePos* first, const TXPagePos* second) const {
  auto it = m_pages.find(Key{first, second});
  return it == m_pages.end() ? nullptr : it->second.get();
}

void TXReportPageMap::ForEach(const std::function<void(TXReportPage*)>& visit) const {
  for (const auto& [key, page] : m_pages) visit(page.get());
}
