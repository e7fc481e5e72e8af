#pragma once
// A laid-out report view for the writers' tests: a controller whose root
// free-form view has pages (one per row band), on which tables
// (TXWOBTableLayout over a table block with a row and a column chain) and
// free-standing cells (plain items) are placed. Cells show constant texts,
// so no calculator is needed.

#include <memory>
#include <string>
#include <vector>

#include "layoutaid/cell_style.h"
#include "layoutcore/charts/report_page_map.h"
#include "layoutcore/interact/outline_node.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/view_item.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/value_creator.h"
#include "layoutcore/render/block_layout.h"
#include "layoutcore/render/ff_table_layout_base.h"
#include "layoutcore/render/span_list.h"
#include "export_readers.h"  // TXTextRows

// A free-standing cell on a page (item kind 1).
class TXTestFreeCell : public TXViewItem {
 public:
  int IsElementView() const override { return 0; }
  int GetItemKind() const override { return 1; }
};

// A table block: row chain head (header, footer) + `extraRowSections` more,
// column chain head + `extraColumnSections` more (header bands only); its
// zones are reached by row and column band.
struct TXTestTable {
  std::unique_ptr<TXReportBlockFmt> owned;  // until placed in a report's zone
  TXReportBlockFmt* block = nullptr;
  std::vector<TXSectionFmt*> rows;     // head first
  std::vector<TXSectionFmt*> columns;  // head first
  TXSectionFmt* column = nullptr;      // the column head

  explicit TXTestTable(int blockKind = TXBlockFmt::kTable, int extraRowSections = 0, int extraColumnSections = 0) {
    owned = std::make_unique<TXReportBlockFmt>(blockKind);
    block = owned.get();
    (void)block->InitChains(nullptr);
    block->m_nWidth = 3000;
    block->m_nHeight = 600;
    rows.push_back(block->GetRowHead());
    for (int i = 0; i < extraRowSections; ++i) {
      auto* s = new TXSectionFmt();
      (void)s->Init(block, 1, block->GetZoneList(), 1, 1);
      (void)rows.back()->InsertAfter(s);
      rows.push_back(s);
    }
    column = block->GetColumnHead();
    columns.push_back(column);
    for (int i = 0; i < extraColumnSections; ++i) {
      auto* s = new TXSectionFmt();
      (void)s->Init(block, 0, block->GetZoneList(), 1, 0);
      (void)columns.back()->InsertAfter(s);
      columns.push_back(s);
    }
    for (TXSectionFmt* s : rows)
      for (TXSectionCapFmt* band : {s->GetHeaderBand(), s->GetFooterBand()})
        if (band) band->SetLineSize(0, 200);
    for (TXSectionFmt* s : columns) s->GetHeaderBand()->SetLineSize(0, 3000);
  }
  // Drops the zone of a band pair, as a block whose zone list lacks it.
  void RemoveZone(TXSectionCapFmt* rowBand, TXSectionCapFmt* columnBand) const {
    TXReportZoneFmtList* zones = block->GetZoneList();
    const TXReportZoneFmt* zone = zones->Find(rowBand, columnBand);
    for (int i = 0; i < zones->GetCount(); ++i) {
      if (zones->GetAt(i) != zone) continue;
      (void)zones->RemoveAt(i);
      return;
    }
  }
  TXReportZoneAltFmt* Alt(TXSectionCapFmt* rowBand, TXSectionCapFmt* columnBand = nullptr) const {
    TXReportZoneFmt* z = block->GetZoneList()->Find(rowBand, columnBand ? columnBand : column->GetHeaderBand());
    return z ? z->GetActiveAlternative() : nullptr;
  }
  // Appends a cell to a line of a zone (lines are added as needed), right
  // of the line's last cell.
  static TXCellFmt* Put(TXReportZoneAltFmt* alt, TXCellFmt* cell, int line) {
    while (alt->GetLineCount() <= line) (void)alt->AddLine(-1);
    for (int k = 0; k < alt->GetCellCount(line); ++k) cell->m_position.x += alt->GetCell(k, line)->GetWidth();
    (void)alt->PutCell(cell, -1, line);
    return cell;
  }
};

// A new cell showing a constant text (width, height in twips).
inline TXCellFmt* TXTestTextCell(const std::string& text, int width = 1000, int height = 200) {
  auto* cell = new TXCellFmt();
  (void)cell->Init(nullptr);
  cell->GetValueCreator()->SetType(TXValueCreator::kConstantText);
  cell->GetValueCreator()->SetText(text);
  cell->m_nWidth = width;
  cell->m_nHeight = height;
  return cell;
}

// An empty cell (value kind 6).
inline TXCellFmt* TXTestEmptyCell(int width = 1000) {
  TXCellFmt* cell = TXTestTextCell("", width);
  cell->GetValueCreator()->SetType(TXValueCreator::kEmpty);
  return cell;
}

class TXWriterFixture {
 public:
  TXWriterFixture() : root(*new TXFFTableLayoutBase()) {
    controller.SetRootItemView(&root);  // the controller owns it
    (void)rootModel.InitChains(nullptr);
    rootModel.GetRowHead()->GetHeaderBand()->SetLineSize(0, 2000);
    (void)root.BuildOutlines(&rootModel, nullptr);
    column = new TXPagePos();
    (void)root.GetColumnOutline()->SetLeadingPart(column);
    (void)controller.Init(nullptr);
    root.SetTopFlag(true);
    root.SetTopOwner(&controller);
  }
  // The page of the row outline's leading part (index 0), trailing part
  // (1), or of a new child node (2 and up, in order).
  TXReportPage* Page(int index) {
    while (static_cast<int>(pages.size()) <= index) {
      auto* band = new TXPagePos();
      const int n = static_cast<int>(pages.size());
      if (n == 0) {
        (void)root.GetRowOutline()->SetLeadingPart(band);
      } else if (n == 1) {
        (void)root.GetRowOutline()->SetTrailingPart(band);
      } else {
        auto* node = new TXOutlineNode();
        (void)node->Init(1, nullptr, &root, root.GetRowOutline());
        (void)node->SetLeadingPart(band);
        (void)root.GetRowOutline()->GetChildren()->Append(node);
      }
      (void)root.GetOutlineHelper()->AddPage(band, column);
      pages.push_back(root.GetOutlineHelper()->FindPage(band, column));
    }
    return pages[static_cast<size_t>(index)];
  }
  // Places a free-standing cell (owned by the fixture) at (x, y).
  TXTestFreeCell* AddFreeCell(TXReportPage* page, TXCellFmt* cell, int x, int y) {
    cells.emplace_back(cell);
    auto* item = new TXTestFreeCell();
    (void)item->SetModelObject(cell);
    item->SetPosition(y, x);
    item->SetWidth(cell->GetWidth());
    item->SetHeight(cell->GetHeight());
    (void)page->AddItem(item);
    return item;
  }
  // Lays a table out (a crosstab in a crosstab's layout) and places it on
  // the page; its block goes into the report's first zone, where the
  // prepass finds it.
  TXBlockLayout* AddTable(TXReportPage* page, TXTestTable& table, bool laidOut = true) {
    if (table.owned) {
      TXReportZoneAltFmt* alt =
          rootModel.GetZoneList()
              ->Find(rootModel.GetRowHead()->GetHeaderBand(), rootModel.GetColumnHead()->GetHeaderBand())
              ->GetActiveAlternative();
      (void)alt->PutCell(table.owned.release(), -1, 0);
    }
    TXBlockLayout* view = table.block->GetBlockKind() == TXBlockFmt::kCrosstab
                              ? static_cast<TXBlockLayout*>(new TXWOBMatrixLayout())
                              : new TXWOBTableLayout();
    (void)view->Init(table.block, &root);
    SIZE size{};
    (void)view->ComputeSize(&size, nullptr);
    view->SetWidth(size.cx);
    view->SetHeight(size.cy);
    if (laidOut) (void)view->BuildTables(nullptr);
    (void)page->AddItem(view);
    return view;
  }

  TXReportBlockFmt rootModel{TXBlockFmt::kFreeForm};
  TXReportController controller;
  TXFFTableLayoutBase& root;
  TXPagePos* column = nullptr;
  std::vector<TXReportPage*> pages;
  std::vector<std::unique_ptr<TXCellFmt>> cells;
};
