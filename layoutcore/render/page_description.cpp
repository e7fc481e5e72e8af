// What the pages of a report hold, as text: the page count and the data
// rows each page lists.
#include <algorithm>
#include <map>
#include <string>

#include "layoutcore/charts/report_page_map.h"
#include "layoutcore/charts/sub_view.h"
#include "layoutcore/render/block_layout.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/page_grid.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "widgetkit/draw/gui_view.h"

// Settles on the last active controller, or on the first one when none is active, and answers -1
// when there is no controller or it has no root item view.
int32_t _TXReport::GetNumberOfPages() {
  TXReportController* shown = nullptr;
  for (const auto& c : m_controllers)
    if (!shown || c->IsActive()) shown = c.get();
  return shown && shown->GetRootItemView() ? shown->GetPageCount() : -1;
}

// Lays the report out through a controller that already has views, or through a temporary one
// bound to a local window, then maps data rows to pages from the zones' items. Failures before the
// layout leave `out` untouched; a failed layout sets it to an empty text.
TXSuccess _TXReport::DescribePages(TXString& out) {
  if (!m_pFormatRoot) return TXSuccess::Failure();
  CGUIView window;  // stands for a view's window during the layout
  TXReportController* c = nullptr;
  for (const auto& own : m_controllers)
    if (own->HasView() && !own->GetViews().empty()) c = own.get();
  const bool temporary = !c;
  if (temporary) {
    if (CreateController(&c, 0, 1, 0).Failed()) return TXSuccess::Failure();
    if (c->AttachView(&window).Failed()) {
      (void)RemoveChild(c);
      return TXSuccess::Failure();
    }
  }
  (void)c->RaiseUpdateLevel(4);
  TXSuccess r = UpdateLayout(nullptr);
  if (r.Succeeded() && c->GetUpdateLevel() != 0) r = TXSuccess::Failure();  // the layout itself failed
  std::string text;
  if (r.Succeeded()) {
    const int pages = c->GetPageCount();
    text = "pages " + std::to_string(pages) + "\n";
    const TXReportPageFmt* page = m_pFormatRoot->GetPageFormat();
    const int32_t W = page ? page->GetBodyWidth() : 0, H = page ? page->GetBodyHeight() : 0;
    const int columns = c->GetPageGrid()->GetColumnCount();
    std::map<int, std::pair<int32_t, int32_t>> rows;  // page -> first and last data row
    if (pages > 0 && W > 0 && H > 0 && c->GetRootItemView() && c->GetRootItemView()->GetOutlineHelper())
      c->GetRootItemView()->GetOutlineHelper()->ForEach([&](TXReportPage* zone) {
        // Pieces of tables and crosstabs: the rows of their innermost lines
        // the piece shows.
        for (int i = 0; i < zone->GetItemCount(); ++i) {
          auto* piece = dynamic_cast<const TXSubView*>(zone->GetItem(i));
          auto* grid = piece && !piece->IsOwnedForm() ? dynamic_cast<const TXBlockLayout*>(piece->GetElementView())
                                                      : nullptr;
          if (!grid || grid->GetRowCount() <= 0) continue;
          // Pages count from 1, row by row: with H 1000, W 800 and 2 columns, a piece at y 1200, x
          // 900 is on page 1 * 2 + 1 + 1 = 4.
          const int number = piece->GetY() / H * columns + piece->GetX() / W + 1;
          // The range the piece shows is half open, so a line lying exactly on a cut counts for
          // the later piece only.
          const int32_t from = piece->GetOffset().y, to = from + piece->GetHeight();
          for (int e = 0; e < grid->GetRowCount(); ++e) {
            const TXHeaderPathEntry* entry = grid->GetEntry(1, e);
            if (!entry || !entry->mark || entry->position < from || entry->position >= to) continue;
            const int32_t row = entry->dataPosition;
            // emplace leaves an existing pair alone and reports it through `made`, so a page met
            // again widens its range: 4-4 followed by row 9 gives 4-9.
            auto [it, made] = rows.emplace(number, std::make_pair(row, row));
            if (!made) it->second = {std::min(it->second.first, row), std::max(it->second.second, row)};
          }
        }
        const TXSectionCapFmt* band = zone->GetVerticalPos() ? zone->GetVerticalPos()->GetBand() : nullptr;
        const TXSectionFmt* section = band ? band->GetSection() : nullptr;
        // Only the innermost section supplies rows here: the last of its chain, yet not the first,
        // so captions of outer sections add none.
        if (!section || section->GetNext() || !section->GetPrevious() || !zone->GetAxisPosition()) return;
        for (int i = 0; i < zone->GetItemCount(); ++i) {
          const TXViewItem* item = zone->GetItem(i);
          if (item->GetItemKind() != 1 || item->IsExcludedFromPaging()) continue;
          const int number = item->GetY() / H * columns + item->GetX() / W + 1;
          const int32_t row = zone->GetAxisPosition()->Get(0);
          auto [it, made] = rows.emplace(number, std::make_pair(row, row));
          if (!made) it->second = {std::min(it->second.first, row), std::max(it->second.second, row)};
          // One plain item is enough, so a zone counts for the page of its first eligible item.
          break;
        }
      });
    for (int p = 1; p <= pages; ++p) {
      auto it = rows.find(p);
      text += "page " + std::to_string(p) + ": " +
              (it == rows.end() ? std::string("-")
                                : "rows " + std::to_string(it->second.first) + "-" + std::to_string(it->second.second)) +
              "\n";
    }
  }
  // The temporary controller is attached to the local window, so it has to go before `window`
  // leaves scope.
  if (temporary) (void)RemoveChild(c);
  out = text;
  return r;
}
