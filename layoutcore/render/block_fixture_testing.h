#pragma once
// Small laid-out blocks for the tests of the block layouts, the line cursor,
// the pagination and the cell visitors (and for bench/pagination): a table
// or crosstab whose section chains, bands, cells and breaks are given as
// data, laid out over a scripted walk, and a report paginator stand-in that
// counts pages.
//
//   TXGridShape shape;
//   shape.rows = {{{1, 400}, {1, 300}}, {{1, 300}, {1, 250}}, {{1, 250}, {}}};  // head, Region, detail
//   shape.rowBreakFlags = {0, TXGridShape::kRepeat};
//   shape.rowKeys = TXGridShape::Groups({60, 60, 60, 60, 60});   // five regions of 60 rows
//   TXGridFixture grid;
//   ASSERT_TRUE(grid.Build(shape).Succeeded());
//   grid.layout->GetRowCount();

#include <cstdint>
#include <memory>
#include <vector>

#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/wob_matrix_block_fmt.h"
#include "layoutcore/model/wob_table_block_fmt.h"
#include "layoutcore/render/block_axis_cursor.h"
#include "layoutcore/render/block_layout.h"
#include "layoutcore/render/block_paginator.h"

// A walk over scripted rows: row r of an axis belongs, at break level l
// (1-based), to group keys[r][l - 1]; level 0 is the whole axis.
class TXScriptedAxisCursor : public TXBlockAxisCursor {
 public:
  explicit TXScriptedAxisCursor(std::vector<std::vector<int>> rows, std::vector<std::vector<int>> columns = {{}})
      : m_keys{std::move(rows), std::move(columns)} {}

  int IsAtEnd() const override { return m_keys[0].empty() ? 1 : 0; }
  void IncCounter(int axis) override { ++m_level[axis]; }
  void DecCounter(int axis) override { --m_level[axis]; }
  void Next(int axis) override { ++m_current[axis]; }
  int IsAtGroupEnd(int axis) const override {
    const auto& keys = m_keys[axis];
    const size_t r = static_cast<size_t>(m_current[axis]);
    if (r + 1 >= keys.size()) return 1;
    for (int l = 0; l < m_level[axis] && l < static_cast<int>(keys[r].size()); ++l) {
      if (keys[r][static_cast<size_t>(l)] != keys[r + 1][static_cast<size_t>(l)]) return 1;
    }
    return 0;
  }
  void SkipToGroupEnd(int axis) override {
    while (!IsAtGroupEnd(axis)) Next(axis);
  }
  void GetExtent(int32_t* rows, int32_t* columns) const override {
    *rows = m_current[0];
    *columns = m_current[1];
  }

 private:
  std::vector<std::vector<int>> m_keys[2];
  int m_level[2] = {0, 0};
  int m_current[2] = {0, 0};
};

// A band: its lines (rows of cells on the row axis, cells of each line on
// the column axis) and the size of each; no lines: the band stays empty.
struct TXBandShape {
  int lines = 0;
  int32_t size = 0;
};

struct TXSectionShape {
  TXBandShape header;
  TXBandShape footer;
};

struct TXGridShape {
  static constexpr uint32_t kKeepGroups = 1u << 4;
  static constexpr uint32_t kPageBreak = 1u << 5;
  static constexpr uint32_t kRepeat = 1u << 6;

  int kind = TXBlockFmt::kTable;  // a table block, or a crosstab block
  // Head section first; the head's bands always exist, an inner section
  // gets the bands whose shape has lines (the innermost never a footer).
  std::vector<TXSectionShape> rows;
  std::vector<TXSectionShape> columns{{{1, 1600}, {}}};
  // One flag word per break, break 0 first.
  std::vector<uint32_t> rowBreakFlags{0};
  std::vector<uint32_t> columnBreakFlags{0};
  std::vector<std::vector<int>> rowKeys;
  std::vector<std::vector<int>> columnKeys{{}};

  // Keys of consecutive groups of the given sizes: (group, row) per row.
  static std::vector<std::vector<int>> Groups(const std::vector<int>& sizes) {
    std::vector<std::vector<int>> keys;
    int row = 0;
    for (size_t g = 0; g < sizes.size(); ++g)
      for (int i = 0; i < sizes[g]; ++i) keys.push_back({static_cast<int>(g) + 1, ++row});
    return keys;
  }
};

class TXGridFixture {
 public:
  // The block, its cells and breaks, and the layout over the scripted walk.
  TXSuccess Build(const TXGridShape& shape) {
    if (shape.kind == TXBlockFmt::kCrosstab) block = std::make_unique<TXWOBMatrixBlockFmt>();
    else block = std::make_unique<TXWOBTableBlockFmt>();
    if (block->InitChains(nullptr).Failed()) return TXSuccess::Failure();
    for (int axisBit : {1, 0}) {
      const auto& sections = axisBit ? shape.rows : shape.columns;
      TXSectionFmt* last = axisBit ? block->GetRowHead() : block->GetColumnHead();
      for (size_t i = 1; i < sections.size(); ++i) {
        auto* s = new TXSectionFmt();
        const bool innermost = i + 1 == sections.size();
        if (s->Init(block.get(), axisBit, block->GetZoneList(), sections[i].header.lines > 0 ? 1 : 0,
                    !innermost && sections[i].footer.lines > 0 ? 1 : 0)
                .Failed() ||
            last->InsertAfter(s).Failed()) {
          delete s;
          return TXSuccess::Failure();
        }
        last = s;
      }
    }
    Fill(shape);
    for (int axis : {0, 1}) {
      TXBreakDescrList* breaks = block->GetBreakList(axis);
      const auto& flags = axis == 0 ? shape.rowBreakFlags : shape.columnBreakFlags;
      for (size_t i = 0; i < flags.size(); ++i) {
        if (static_cast<int>(i) >= breaks->GetSize()) {
          auto* brk = new TXBreakDescriptor;
          if (brk->Init().Failed() || breaks->Add(breaks->GetSize(), brk).Failed()) return TXSuccess::Failure();
        }
        breaks->GetAt(static_cast<int>(i))->m_nFlags |= flags[i];
      }
    }
    layout = shape.kind == TXBlockFmt::kCrosstab ? std::unique_ptr<TXBlockLayout>(new TXWOBMatrixLayout)
                                                : std::unique_ptr<TXBlockLayout>(new TXWOBTableLayout);
    if (layout->Init(block.get(), nullptr).Failed()) return TXSuccess::Failure();
    TXScriptedAxisCursor measure(shape.rowKeys, shape.columnKeys), fill(shape.rowKeys, shape.columnKeys);
    SIZE size{};
    if (layout->ComputeSize(&size, &measure).Failed()) return TXSuccess::Failure();
    layout->SetWidth(size.cx);
    layout->SetHeight(size.cy);
    return layout->BuildTables(&fill);
  }

  // The bands of a chain in section order, each with its shape.
  static void Bands(TXSectionFmt* head, const std::vector<TXSectionShape>& shapes,
                    std::vector<std::pair<TXSectionCapFmt*, TXBandShape>>& out) {
    size_t i = 0;
    for (TXSectionFmt* s = head; s && i < shapes.size(); s = s->GetNext(), ++i) {
      if (s->GetHeaderBand()) out.push_back({s->GetHeaderBand(), shapes[i].header});
      if (s->GetFooterBand()) out.push_back({s->GetFooterBand(), shapes[i].footer});
    }
  }

  std::unique_ptr<TXWOBBaseBlockFmt> block;
  std::unique_ptr<TXBlockLayout> layout;

 private:
  // Every zone of two bands with lines gets a grid of cells: line k of the
  // row band at y = k * size, cell c of the column band at x = c * size.
  void Fill(const TXGridShape& shape) {
    std::vector<std::pair<TXSectionCapFmt*, TXBandShape>> rowBands, columnBands;
    Bands(block->GetRowHead(), shape.rows, rowBands);
    Bands(block->GetColumnHead(), shape.columns, columnBands);
    for (auto& [band, bs] : rowBands) {
      band->SetFirstSpacing(0);
      band->SetSecondSpacing(0);
    }
    for (auto& [band, bs] : columnBands) {
      band->SetFirstSpacing(0);
      band->SetSecondSpacing(0);
    }
    for (auto& [rowBand, rs] : rowBands)
      for (auto& [columnBand, cs] : columnBands)
        for (int line = 0; line < rs.lines; ++line)
          for (int c = 0; c < cs.lines; ++c) {
            auto* cell = new TXCellFmt();
            cell->SetWidth(cs.size);
            cell->SetHeight(rs.size);
            cell->SetPosition(TXModelPoint{c * cs.size, line * rs.size});
            if (block->AddCellToZone(cell, rowBand, columnBand, line).Failed()) delete cell;
          }
  }
};

// The report paginator's side of a cut: pages of a fixed body size laid side
// by side, the current point at the right and bottom edge of the current
// page; it records the pieces registered with its open row entry.
class TXPageCounter : public TXPaginatorCallbacks {
 public:
  TXPageCounter(int32_t width, int32_t height, int paged = 1) : m_size{width, height}, m_point{width, height}, m_paged(paged) {}
  int IsPaged() const override { return m_paged; }
  SIZE GetPageSize() const override { return m_size; }
  POINT GetCurrentPoint() const override { return m_point; }
  void SetCurrentPoint(POINT point) override { m_point = point; }
  int AdvancePage(int down) override {
    (down ? m_point.y : m_point.x) += down ? m_size.cy : m_size.cx;
    ++(down ? pagesDown : pagesAcross);
    return 1;
  }
  TXSuccess NextPageOrigin(int down) override {
    if (failDown && down) return TXSuccess::Failure();
    if (m_paged) (void)AdvancePage(down);
    return TXSuccess::Success();
  }
  POINT GetZoneOffset() const override { return zoneOffset; }
  void AppendToOpenRowEntry(TXViewItem* piece) override { registered.push_back(piece); }

  POINT zoneOffset{0, 0};
  bool failDown = false;
  int pagesDown = 0, pagesAcross = 0;
  std::vector<TXViewItem*> registered;

 private:
  SIZE m_size;
  POINT m_point;
  int m_paged;
};
