#pragma once
// TXBlockLayout: the view of a table or crosstab block in one report view.
// It turns the block's two section chains and its computed data into two
// header tables, one entry per band occurrence down the rows and across the
// columns, and answers from them which entry lies at a coordinate, which
// entries a range covers, which zone sits at a crossing, which break
// variables an entry repeats and how the block cuts into page runs.
// TXWOBTableLayout and TXWOBMatrixLayout are the table's and the crosstab's
// layouts; TXFFTableLayout is the free-form block's, laid out by the
// free-form base and without header tables.
//
//   TXWOBTableLayout layout;
//   layout.Init(tableFmt, parentView);
//   SIZE size;
//   layout.ComputeSize(&size, &cursor);          // counts the entries
//   layout.BuildTables(&cursor);                 // fills them (same data)
//   int row = layout.GetIndexAtPosition(1, layout.GetRowCount(), y, true);
//
// The walk over the data is a TXBlockAxisCursor: a section repeats once
// per group of its break level; without a cursor every section stands once
// and entries have data position 0. Band sizes per section level come from
// the cells the bands hold (GetBandSizes); a chain may be of any depth.

#include <cstdint>
#include <memory>
#include <vector>

#include "layoutcore/interact/item_view.h"
#include "layoutcore/render/ff_table_layout_base.h"

class TXBlockAxisCursor;
class TXCalcContext;
class TXBreakDescrList;
class TXDWordArray;
class TXDWordList;
class TXReportBlockFmt;
class TXReportZoneFmt;
class TXSectionFmt;

// One entry of a header table.
struct TXHeaderPathEntry {
  static constexpr uint8_t kHeader = 1 << 0;  // header band (else footer)
  static constexpr uint8_t kFolded = 1 << 1;  // the section instance is folded
  static constexpr uint8_t kShown = 1 << 2;   // the band is shown, its size counted
  static constexpr int kDepthShift = 3;
  static constexpr uint8_t kDepthMask = 0xF << kDepthShift;
  // Instance marks of the innermost sections' entries.
  static constexpr uint8_t kFirst = 1, kLast = 2, kOnly = 3, kBetween = 4;

  int32_t position = 0;      // start along the axis from the block's edge
  int32_t dataPosition = 0;  // the computed data's position on the axis
  uint8_t flags = 0;         // bit 7 is left alone
  uint8_t mark = 0;          // low 3 bits

  bool IsHeader() const { return flags & kHeader; }
  bool IsFolded() const { return flags & kFolded; }
  bool IsShown() const { return flags & kShown; }
  int GetDepth() const { return (flags & kDepthMask) >> kDepthShift; }
  int GetMark() const { return mark & 7; }
  bool operator==(const TXHeaderPathEntry&) const = default;
};

// The header and footer band sizes of a chain, per section level, each list
// ended by -1.
struct TXBandSizes {
  std::vector<int32_t> headers{-1};
  std::vector<int32_t> footers{-1};
  // The size at a level; 0 past the list.
  int32_t Header(int depth) const { return At(headers, depth); }
  int32_t Footer(int depth) const { return At(footers, depth); }

 private:
  static int32_t At(const std::vector<int32_t>& v, int depth) {
    return depth >= 0 && depth + 1 < static_cast<int>(v.size()) ? v[static_cast<size_t>(depth)] : 0;
  }
};

class TXBlockLayout : public TXItemView {
 public:
  // Commands, states and the context menu after the item-view base's
  // (item_view_commands.cpp).
  int OnCommand(uint32_t command) override;
  int OnUpdateCommand(uint32_t command, void* state) override;
  int ShowContextMenu(POINT at) override;
  // 34813: the block itself when selected at top level, else the selected
  // cells (and the block when they leave it empty); 1 when something went.
  int DeleteSelection();

  static constexpr int32_t kPlaceholderSize = 640;

  TXBlockLayout() = default;
  ~TXBlockLayout() override;

  // No tables, counts 0, then the item view for the block and parent.
  TXSuccess Init(TXFirst* blockFormat, TXElementView* parent);

  // Both tables of rows + 1 and columns + 1 entries (the last one ends the
  // table: depth 15, the rest zero); failure (none left) for a negative
  // count.
  TXSuccess AllocTables(int32_t rows, int32_t columns);
  // The counts stay.
  void FreeTables();

  // Slot 9: counts the entries of both axes and answers (width, height).
  TXSuccess ComputeSize(SIZE* out, TXBlockAxisCursor* cursor);
  // Slot 11 over a given walk (or none); the counts must be those of the
  // last ComputeSize over the same data.
  TXSuccess BuildTables(TXBlockAxisCursor* cursor);
  // Slot 12: when laid out, both tables go and the view is no longer laid
  // out.
  TXSuccess ResetTables();

  // The entry index at a coordinate among the first `count` entries of
  // the row (rowFlag) or column table: -1 below 0 or without the table, -2
  // past the view's extent; with shownOnly the nearest shown entry at or
  // before it (-1 when none).
  int GetIndexAtPosition(int rowFlag, int count, int32_t coordinate, int shownOnly) const;
  // The entries a coordinate range covers: 0 when both ends lie outside
  // on the same side (first and last keep the codes), else 1 with the ends
  // clamped to the table.
  int ClampRowRange(int32_t a, int32_t b, int* first, int* last, int shownOnly) const;
  int ClampColRange(int32_t a, int32_t b, int* first, int* last, int shownOnly) const;
  // The zone at the crossing of a row entry and a column entry; null when
  // a depth lies beyond its chain.
  static TXReportZoneFmt* FindZoneFormat(const TXReportBlockFmt* block, const TXHeaderPathEntry& row,
                                         const TXHeaderPathEntry& column);
  // The report's show-frames flag as the grid painting takes it.
  int GetDisplayMode() const;
  // Adds (once each) the variables of the breaks that the row and the
  // column entry repeat: breaks with flag bit 3 below the entry's depth,
  // for a first instance only those of the levels open before it.
  void CollectBreakLevelVariables(int rowEntry, int columnEntry, const TXBreakDescrList* rowBreaks,
                                  const TXBreakDescrList* columnBreaks, TXDWordArray& variables) const;
  // The same with the block's own row and column break lists.
  void CollectBreakLevelVariables(int rowEntry, int columnEntry, TXDWordArray& variables) const;
  // Cuts the column (columnFlag) or row entries into runs of at most
  // `pageExtent`, continuing the last run of `runs` from `used`. An entry
  // longer than a page is cut into page-long runs and its remainder, so
  // the runs add up to the extent.
  TXSuccess SplitIntoPages(int columnFlag, int32_t& used, int32_t pageExtent, TXDWordList& runs);

  int32_t GetRowCount() const { return m_rowCount; }
  int32_t GetColumnCount() const { return m_columnCount; }
  // The built entries (the terminator not included); empty without a table.
  std::vector<TXHeaderPathEntry> GetRowEntries() const { return Entries(m_pRowTable.get(), m_rowCount); }
  std::vector<TXHeaderPathEntry> GetColumnEntries() const {
    return Entries(m_pColumnTable.get(), m_columnCount);
  }
  bool HasTables() const { return m_pRowTable && m_pColumnTable; }
  // The built entry at an index of the row (rowFlag) or column table; null
  // outside the built entries. Walks read the tables through it.
  const TXHeaderPathEntry* GetEntry(int rowFlag, int index) const {
    const Table* t = rowFlag ? m_pRowTable.get() : m_pColumnTable.get();
    const int count = rowFlag ? m_rowCount : m_columnCount;
    return t && index >= 0 && index < count && index + 1 < static_cast<int>(t->size()) ? &(*t)[static_cast<size_t>(index)]
                                                                                      : nullptr;
  }

  // The band sizes of the block's row chain (axis 0) or column chain
  // (axis 1), measured from the bands' cells (GetRowBandBottoms,
  // GetColumnBandRights); as long as the chain.
  static TXBandSizes GetBandSizes(const TXReportBlockFmt* block, int axis);
  // The break variables the row and column entries repeat (as
  // CollectBreakLevelVariables finds them) become dimensions of the
  // context; a context left empty means no break context.
  void ApplyBreakContext(int rowEntry, int columnEntry, TXCalcContext& context) const;

  // Element-view slots.
  TXSuccess DrawContent(CGUIView* surface, const RECT& clip) override;
  TXSuccess MeasureContent(SIZE maxSize, SIZE* out, void* cursor, int progressShare) override;
  TXSuccess ResetSize() override;
  // Makes the walk over the report's computed data and builds the tables.
  TXSuccess LayoutContent(CGUIView* surface) override;
  TXSuccess InvalidateLayout() override;
  TXSuccess DrawOutlineBar(CGUIView* surface, const RECT& rect, int axis, int zoom) override;
  int OutlineBarPress(int axis, int zoom, CGUIView* surface, POINT point, int level) override;
  int OutlineBarDrag(int axis, int zoom, CGUIView* surface, POINT start, POINT previous, POINT current,
                     int level) override;
  int OutlineBarRelease(int axis, int zoom, CGUIView* surface, POINT start, POINT end, int level) override;
  // Slot 59: the type of the resize handle under the point for the hit
  // `context` (0 first; HitTestResizeHandle on the surface of the hit's
  // controller); 1 when there is one.
  int ProbeResizeHandle(POINT point, const TXCellPosition& context, int* type) const;
  // Slot 60: no resize of a placeholder.
  bool CanResize(int kind) const override;

 protected:
  TXReportBlockFmt* GetReportBlock() const;
  // Paints the cells of the entries that meet the clip, the zone of each
  // shown row entry with the first column entry (a table) or of each pair
  // of shown entries (a crosstab); a placeholder shows its frame and text.
  TXSuccess PaintCells(CGUIView* surface, const RECT& clip, bool crosstab);
  // Whether the walk is ignored (the controller shows the structure only).
  bool StructureOnly() const;

 private:
  using Table = std::vector<TXHeaderPathEntry>;
  struct Walk;

  static std::vector<TXHeaderPathEntry> Entries(const Table* t, int32_t count);
  void MeasureChain(const TXSectionFmt* section, Walk& walk, int32_t& total, int32_t& count, int depth) const;
  void FillChain(const TXSectionFmt* section, Walk& walk, int32_t& position, size_t& entry, int depth) const;
  void ProbeSection(const TXSectionFmt* section, Walk& walk, bool& folded, bool& hidden) const;
  void CollectForEntry(const Table* table, int index, const TXBreakDescrList* breaks,
                       TXDWordArray& variables) const;
  int ClampRange(int rowFlag, int32_t a, int32_t b, int* first, int* last, int shownOnly) const;

  std::unique_ptr<Table> m_pRowTable;
  std::unique_ptr<Table> m_pColumnTable;
  int32_t m_rowCount = 0;
  int32_t m_columnCount = 0;
};

// The crosstab block's layout: never resized as a whole.
class TXWOBMatrixLayout : public TXBlockLayout {
 public:
  // Placeholders 35104 and 35105 stand for 34844 and 35072.
  int OnUpdateCommand(uint32_t command, void* state) override;
  bool CanResize(int kind) const override;
  TXSuccess DrawContent(CGUIView* surface, const RECT& clip) override;
};

// The table block's layout: resized only by handle kind 5.
class TXWOBTableLayout : public TXBlockLayout {
 public:
  // Placeholders 35104 and 35105 stand for 34922 and 35070.
  int OnUpdateCommand(uint32_t command, void* state) override;
  bool CanResize(int kind) const override;
  TXSuccess DrawContent(CGUIView* surface, const RECT& clip) override;
};

// The free-form table block's layout.
class TXFFTableLayout : public TXFFTableLayoutBase {
 public:
  // The item view for the block and parent (the free-form base lays the
  // zones out when it draws).
  TXSuccess Init(TXFirst* blockFormat, TXElementView* parent);
  // A nested block selected alone takes these; else the free-form base.
  int OnCommand(uint32_t command) override;
  int OnUpdateCommand(uint32_t command, void* state) override;
  int ShowContextMenu(POINT at) override;

 private:
  TXElementView* NestedBlockView();
};
