/*
 * Measures a block and builds its row and column entry tables by recursing down the two section
 * chains while a cursor walks the computed data. ComputeSize runs first and leaves the entry
 * counts that BuildTables allocates from; FillChain then repeats MeasureChain's walk and writes an
 * entry where the other counted one. The finished tables answer coordinate lookups, zone lookup,
 * break-variable collection and page splitting. Rows and columns share one cursor, rows first in
 * both passes, and each pass uses it up, so measuring and filling need separate cursors. The
 * laid-out flag guards the tables until ResetTables drops them.
 */
#include "layoutcore/render/block_layout.h"

#include "layoutcore/render/report_painter.h"

#include <algorithm>

#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "calcweave/computed_block.h"
#include "dataforge/dictionary/calc_context.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/render/block_axis_cursor.h"
#include "layoutcore/render/cell_position.h"
#include "tx/report_interface.h"
#include "utilkit/dword_array.h"
#include "utilkit/dword_list.h"

// What a measure or fill of one chain carries along.
struct TXBlockLayout::Walk {
  // Null for a walk over the structure alone: each section then gets one instance and nothing is
  // folded or hidden.
  TXBlockAxisCursor* cursor;
  int axis;
  TXBandSizes bands;
  Table* table = nullptr;  // filled, when filling

  int32_t DataPosition() const {
    // The extent is the cursor's current index minus its start, so positions are relative to the
    // structure entered: a nested block that begins at row 4 reports 0 there.
    if (!cursor) return 0;
    int32_t rows = 0, columns = 0;
    cursor->GetExtent(&rows, &columns);
    return axis == 0 ? rows : columns;
  }
  // The entry at `index`, or null past the table (the data changed since
  // the size was computed).
  TXHeaderPathEntry* At(size_t index) const {
    // The extra 1 keeps the terminator from being handed out for writing. A null table, as in a
    // measuring walk, gives null too.
    return table && index + 1 < table->size() ? &(*table)[index] : nullptr;
  }
};

namespace {

uint8_t EntryFlags(bool header, bool folded, bool shown, int depth) {
  uint8_t f = 0;
  if (header) f |= TXHeaderPathEntry::kHeader;
  if (folded) f |= TXHeaderPathEntry::kFolded;
  if (shown) f |= TXHeaderPathEntry::kShown;
  // Depths beyond 15 are stored as 15, which keeps the shifted value inside its mask instead of
  // spilling into the other flag bits.
  f |= static_cast<uint8_t>((std::min(depth, 15) << TXHeaderPathEntry::kDepthShift) & TXHeaderPathEntry::kDepthMask);
  return f;
}

// A table of `count` entries and its terminator (depth 15, the rest 0).
std::unique_ptr<std::vector<TXHeaderPathEntry>> NewTable(int32_t count) {
  auto t = std::make_unique<std::vector<TXHeaderPathEntry>>(static_cast<size_t>(count) + 1);
  t->back().flags = TXHeaderPathEntry::kDepthMask;
  return t;
}

}  // namespace

TXBlockLayout::~TXBlockLayout() = default;

TXSuccess TXBlockLayout::Init(TXFirst* blockFormat, TXElementView* parent) {
  FreeTables();
  m_rowCount = 0;
  m_columnCount = 0;
  return BuildOutlines(blockFormat, parent);
}

TXSuccess TXBlockLayout::AllocTables(int32_t rows, int32_t columns) {
  // The old tables go before the counts are checked, so a failure leaves the layout with no tables
  // at all.
  FreeTables();
  if (rows < 0 || columns < 0) return TXSuccess::Failure();
  m_pRowTable = NewTable(rows);
  m_pColumnTable = NewTable(columns);
  return TXSuccess::Success();
}

void TXBlockLayout::FreeTables() {
  m_pRowTable.reset();
  m_pColumnTable.reset();
}

std::vector<TXHeaderPathEntry> TXBlockLayout::Entries(const Table* t, int32_t count) {
  if (!t) return {};
  // The table's size less one leaves out the terminator. A count larger than the table is cut to
  // it and a negative one gives an empty copy.
  const size_t n = std::min(t->size() - 1, static_cast<size_t>(std::max(count, 0)));
  return std::vector<TXHeaderPathEntry>(t->begin(), t->begin() + static_cast<std::ptrdiff_t>(n));
}

TXBandSizes TXBlockLayout::GetBandSizes(const TXReportBlockFmt* block, int axis) {
  TXBandSizes sizes;
  if (!block) return sizes;
  if (axis == 0)
    block->GetRowBandBottoms(sizes.headers, sizes.footers);
  else
    block->GetColumnBandRights(sizes.headers, sizes.footers);
  return sizes;
}

void TXBlockLayout::ApplyBreakContext(int rowEntry, int columnEntry, TXCalcContext& context) const {
  TXDWordArray variables;
  CollectBreakLevelVariables(rowEntry, columnEntry, variables);
  // The variables from both axes go in as dimensions; one that the context refuses does not stop
  // the rest.
  for (int i = 0; i < variables.GetSize(); ++i) (void)context.AddDimension(variables[i]);
}

// Null when the format is of another kind, so callers test the result before reaching for section
// heads or break lists.
TXReportBlockFmt* TXBlockLayout::GetReportBlock() const { return dynamic_cast<TXReportBlockFmt*>(GetBlockFormat()); }

bool TXBlockLayout::StructureOnly() const {
  const TXReportController* owner = GetRootOwner();
  return owner && owner->GetDisplayMode() == 2;
}

// Folded stops the descent into inner sections, hidden takes the bands' size away but keeps their
// entries. Both are read at the cursor's present row or column, so this has to run before the walk
// moves on; they stay false without a cursor or when the computed block cannot be set up.
void TXBlockLayout::ProbeSection(const TXSectionFmt* section, Walk& walk, bool& folded, bool& hidden) const {
  folded = false;
  hidden = false;
  if (!walk.cursor) return;
  TXComputedBlock cells;
  if (InitComputedBlock(cells).Failed()) return;
  const int32_t position = walk.DataPosition();
  folded = section->IsCollapsed(cells, position);
  hidden = section->TestBreakValue(cells, position) != 0;
}

// --- Size ---

void TXBlockLayout::MeasureChain(const TXSectionFmt* section, Walk& walk, int32_t& total, int32_t& count,
                                 int depth) const {
  bool folded = false, hidden = false;
  ProbeSection(section, walk, folded, hidden);
  if (section->GetHeaderBand() && !hidden) total += walk.bands.Header(depth);
  // Counted even when the band is missing or hidden, because FillChain advances by the same rule
  // and the two must agree. A head, a Region break and detail rows over three groups of four rows
  // give 1 + 3 * (1 + 4 + 1) + 1 = 20 entries.
  ++count;
  const TXSectionFmt* next = section->GetNext();
  if (next && !folded) {
    if (!walk.cursor) {
      MeasureChain(next, walk, total, count, depth + 1);
    } else {
      for (;;) {
        // The counter is raised so that the inner section walks its own break level, and lowered
        // again before the end test, which must ask about this section's group. The inner call
        // stops on the last row of its group without stepping past it; Next then lands on the
        // first row of the following group.
        walk.cursor->IncCounter(walk.axis);
        MeasureChain(next, walk, total, count, depth + 1);
        walk.cursor->DecCounter(walk.axis);
        if (walk.cursor->IsAtGroupEnd(walk.axis)) break;
        walk.cursor->Next(walk.axis);
      }
    }
  } else if (folded && walk.cursor) {
    // The rows under a fold are passed over, leaving the cursor on the group's last row as a full
    // descent would. Without this the caller's end test would look at the group's first row and
    // walk the folded rows as further groups.
    walk.cursor->SkipToGroupEnd(walk.axis);
  }
  if (!next) return;  // the innermost section has no footer entry
  // Uses the hidden state probed at the group's start, since the cursor now stands at its end. A
  // folded section still gets its footer.
  if (section->GetFooterBand() && !hidden) total += walk.bands.Footer(depth);
  ++count;
}

TXSuccess TXBlockLayout::ComputeSize(SIZE* out, TXBlockAxisCursor* cursor) {
  if (IsPlaceholder()) {
    *out = SIZE{kPlaceholderSize, kPlaceholderSize};
    return TXSuccess::Success();
  }
  const TXReportBlockFmt* block = GetReportBlock();
  if (!block || !block->GetRowHead() || !block->GetColumnHead()) return TXSuccess::Failure();
  // Dropping the cursor makes the walk follow the chains once, whatever the data holds.
  // BuildTables does the same, so the counts match.
  if (StructureOnly()) cursor = nullptr;
  Walk rows{cursor, 0, GetBandSizes(block, 0)};
  Walk columns{cursor, 1, GetBandSizes(block, 1)};
  m_rowCount = 0;
  m_columnCount = 0;
  int32_t height = 0, width = 0;
  // Without data just the head sections' bands are laid out. Two entries are reserved per axis
  // whether or not both bands exist.
  if (cursor && cursor->IsAtEnd()) {
    for (auto [head, walk, total, count] :
         {std::tuple{block->GetRowHead(), &rows, &height, &m_rowCount},
          std::tuple{block->GetColumnHead(), &columns, &width, &m_columnCount}}) {
      if (head->GetHeaderBand()) *total += walk->bands.Header(0);
      if (head->GetFooterBand()) *total += walk->bands.Footer(0);
      *count += 2;
    }
  } else {
    MeasureChain(block->GetRowHead(), rows, height, m_rowCount, 0);
    MeasureChain(block->GetColumnHead(), columns, width, m_columnCount, 0);
  }
  *out = SIZE{width, height};
  return TXSuccess::Success();
}

// --- Tables ---

void TXBlockLayout::FillChain(const TXSectionFmt* section, Walk& walk, int32_t& position, size_t& entry,
                              int depth) const {
  bool folded = false, hidden = false;
  ProbeSection(section, walk, folded, hidden);
  const bool headerShown = section->GetHeaderBand() && !hidden;
  // The entry records where the band starts, so it is written before the position grows. A hidden
  // band adds nothing and shares its position with the entry after it.
  if (TXHeaderPathEntry* e = walk.At(entry)) {
    *e = TXHeaderPathEntry{position, walk.DataPosition(), EntryFlags(true, folded, headerShown, depth), 0};
  }
  if (headerShown) position += walk.bands.Header(depth);
  // Advances even when nothing could be written, so a walk longer than the table runs to its end
  // without touching memory past it.
  ++entry;

  const TXSectionFmt* next = section->GetNext();
  const bool innermostNext = next && !next->GetNext();
  if (next && !folded) {
    for (int instance = 0;; ++instance) {
      if (walk.cursor) walk.cursor->IncCounter(walk.axis);
      FillChain(next, walk, position, entry, depth + 1);
      if (walk.cursor) walk.cursor->DecCounter(walk.axis);
      const bool last = !walk.cursor || walk.cursor->IsAtGroupEnd(walk.axis);
      // An innermost section writes exactly one entry, so the one just written is at entry - 1.
      // Four detail rows are marked first, between, between, last; a single row is marked only, as
      // is the one instance of a walk without a cursor.
      if (innermostNext && entry > 0) {
        if (TXHeaderPathEntry* written = walk.At(entry - 1)) {
          written->mark = instance == 0 ? (last ? TXHeaderPathEntry::kOnly : TXHeaderPathEntry::kFirst)
                                        : (last ? TXHeaderPathEntry::kLast : TXHeaderPathEntry::kBetween);
        }
      }
      if (last) break;
      walk.cursor->Next(walk.axis);
    }
  } else if (folded && walk.cursor) {
    walk.cursor->SkipToGroupEnd(walk.axis);
  }
  if (!next) return;
  const bool footerShown = section->GetFooterBand() && !hidden;
  if (TXHeaderPathEntry* e = walk.At(entry)) {
    *e = TXHeaderPathEntry{position, walk.DataPosition(), EntryFlags(false, folded, footerShown, depth), 0};
  }
  if (footerShown) position += walk.bands.Footer(depth);
  ++entry;
}

TXSuccess TXBlockLayout::BuildTables(TXBlockAxisCursor* cursor) {
  // Existing tables are kept as they are and the cursor is left unused; ResetTables has to come
  // first for a rebuild.
  if (IsLaidOut()) return TXSuccess::Success();
  if (IsPlaceholder()) {
    SetLaidOut(true);
    return TXSuccess::Success();
  }
  const TXReportBlockFmt* block = GetReportBlock();
  if (!block || !block->GetRowHead() || !block->GetColumnHead()) return TXSuccess::Failure();
  if (StructureOnly()) cursor = nullptr;
  // Relies on the counts of an earlier ComputeSize. Entries beyond them are dropped by Walk::At.
  const TXSuccess allocated = AllocTables(m_rowCount, m_columnCount);
  if (allocated.Failed()) return allocated;
  Walk rows{cursor, 0, GetBandSizes(block, 0), m_pRowTable.get()};
  Walk columns{cursor, 1, GetBandSizes(block, 1), m_pColumnTable.get()};
  if (cursor && cursor->IsAtEnd()) {
    for (auto [head, walk] : {std::pair{block->GetRowHead(), &rows}, std::pair{block->GetColumnHead(), &columns}}) {
      size_t entry = 0;
      if (head->GetHeaderBand()) {
        if (TXHeaderPathEntry* e = walk->At(entry++)) *e = TXHeaderPathEntry{0, 0, EntryFlags(true, false, true, 0), 0};
      }
      if (head->GetFooterBand()) {
        if (TXHeaderPathEntry* e = walk->At(entry)) {
          *e = TXHeaderPathEntry{walk->bands.Header(0), 0, EntryFlags(false, false, true, 0), 0};
        }
      }
    }
  } else {
    for (Walk* walk : {&rows, &columns}) {
      int32_t position = 0;
      size_t entry = 0;
      FillChain(walk == &rows ? block->GetRowHead() : block->GetColumnHead(), *walk, position, entry, 0);
    }
  }
  SetLaidOut(true);
  return allocated;
}

TXSuccess TXBlockLayout::ResetTables() {
  if (IsLaidOut()) {
    FreeTables();
    SetLaidOut(false);
  }
  return TXSuccess::Success();
}

// --- Queries ---

int TXBlockLayout::GetIndexAtPosition(int rowFlag, int count, int32_t coordinate, int shownOnly) const {
  const Table* table = rowFlag ? m_pRowTable.get() : m_pColumnTable.get();
  const int32_t extent = rowFlag ? GetHeight() : GetWidth();
  if (coordinate < 0) return -1;
  if (coordinate > extent) return -2;
  if (!table) return -1;
  const int n = std::max(0, std::min(count, static_cast<int>(table->size()) - 1));
  // Positions grow along the table: the last entry starting at or before
  // the coordinate, by binary search.
  const auto end = std::upper_bound(table->begin(), table->begin() + n, coordinate,
                                    [](int32_t c, const TXHeaderPathEntry& e) { return c < e.position; });
  // With entries at 0, 400 and 700, coordinate 450 finds 700 as the first greater position, so the
  // index is 1. Among entries sharing a position the last one wins, and the shown-only step back
  // can run down to -1.
  int index = static_cast<int>(end - table->begin()) - 1;
  if (shownOnly) {
    while (index >= 0 && !(*table)[static_cast<size_t>(index)].IsShown()) --index;
  }
  return index;
}

int TXBlockLayout::ClampRange(int rowFlag, int32_t a, int32_t b, int* first, int* last, int shownOnly) const {
  const int count = rowFlag ? m_rowCount : m_columnCount;
  *first = GetIndexAtPosition(rowFlag, count, a, shownOnly);
  *last = GetIndexAtPosition(rowFlag, count, b, shownOnly);
  // Two ends off the same side mean no overlap: the result is 0 and both indexes stay negative.
  // Otherwise an end that is off is pulled to the table's edge, so a range from -5 to 450 in the
  // example above becomes entries 0 to 1.
  if (*first >= 0 && *last >= 0) return 1;
  if (*first < 0 && *last < 0 && *first == *last) return 0;
  if (*first < 0) *first = 0;
  if (*last < 0) *last = count - 1;
  return 1;
}

int TXBlockLayout::ClampRowRange(int32_t a, int32_t b, int* first, int* last, int shownOnly) const {
  return ClampRange(1, a, b, first, last, shownOnly);
}

int TXBlockLayout::ClampColRange(int32_t a, int32_t b, int* first, int* last, int shownOnly) const {
  return ClampRange(0, a, b, first, last, shownOnly);
}

TXReportZoneFmt* TXBlockLayout::FindZoneFormat(const TXReportBlockFmt* block, const TXHeaderPathEntry& row,
                                               const TXHeaderPathEntry& column) {
  if (!block || !block->GetZoneList()) return nullptr;
  // An entry's depth is its section's place in the chain, counted from the head, and its header
  // flag picks which of the section's two bands to look up.
  const TXSectionFmt* rowSection = TXSectionFmt::GetNth(block->GetRowHead(), row.GetDepth());
  const TXSectionFmt* columnSection = TXSectionFmt::GetNth(block->GetColumnHead(), column.GetDepth());
  if (!rowSection || !columnSection) return nullptr;
  const TXSectionCapFmt* rowBand = row.IsHeader() ? rowSection->GetHeaderBand() : rowSection->GetFooterBand();
  const TXSectionCapFmt* columnBand =
      column.IsHeader() ? columnSection->GetHeaderBand() : columnSection->GetFooterBand();
  return block->GetZoneList()->Find(rowBand, columnBand);
}

int TXBlockLayout::GetDisplayMode() const {
  const TXReportController* owner = GetRootOwner();
  _TXReport* report = owner ? owner->GetReport() : nullptr;
  int mode = report ? report->GetDisplayFlag3() : 0;
  if (owner && owner->GetDisplayMode() == 2) mode = 1;
  // Applied last, so it overrides both sources: a controller in mode 2 with option word 1 ends up
  // at 0. StructureOnly does not look at the option word.
  if (mode == 1 && owner && owner->GetOptionWord() == 1) mode = 0;
  return mode;
}

void TXBlockLayout::CollectForEntry(const Table* table, int index, const TXBreakDescrList* breaks,
                                    TXDWordArray& variables) const {
  if (!table || !breaks || index < 0 || index + 1 >= static_cast<int>(table->size())) return;
  const TXHeaderPathEntry& entry = (*table)[static_cast<size_t>(index)];
  // Marks are set on innermost instances alone, so group headers and footers contribute no
  // variables.
  if (entry.GetMark() == 0) return;
  const int d = entry.GetDepth();
  // The levels that open at this instance: the run of entries just before
  // it whose depths fall strictly going back.
  int m = d;
  for (int j = index - 1, previous = d; j >= 0; --j) {
    const int depth = (*table)[static_cast<size_t>(j)].GetDepth();
    if (depth >= previous) break;
    m = depth;
    previous = depth;
  }
  const bool first = entry.GetMark() == TXHeaderPathEntry::kFirst || entry.GetMark() == TXHeaderPathEntry::kOnly;
  const int levels = std::min(d, breaks->GetSize());
  for (int i = 0; i < levels; ++i) {
    const TXBreakDescriptor* brk = breaks->GetAt(i);
    // A first instance skips the levels that open with it. In the Region example the first row of
    // the second group follows a depth 1 header that itself follows a depth 1 footer, so m is 1:
    // break 0 is collected, break 1 is not. Later rows of the group collect both.
    if (!brk || !(brk->m_nFlags & TXBreakDescriptor::kInitBit) || (i >= m && first)) continue;
    TXDWordArray found;
    if (brk->CollectVariables(found).Failed()) continue;
    for (int k = 0; k < found.GetSize(); ++k) {
      // The array is shared by both axes and may arrive filled, so a variable already present is
      // not added again.
      if (variables.Find(found[k]) < 0) variables.Add(found[k]);
    }
  }
}

void TXBlockLayout::CollectBreakLevelVariables(int rowEntry, int columnEntry, const TXBreakDescrList* rowBreaks,
                                               const TXBreakDescrList* columnBreaks,
                                               TXDWordArray& variables) const {
  CollectForEntry(m_pRowTable.get(), rowEntry, rowBreaks, variables);
  CollectForEntry(m_pColumnTable.get(), columnEntry, columnBreaks, variables);
}

void TXBlockLayout::CollectBreakLevelVariables(int rowEntry, int columnEntry, TXDWordArray& variables) const {
  const TXReportBlockFmt* block = GetReportBlock();
  if (!block) return;
  CollectBreakLevelVariables(rowEntry, columnEntry, block->GetBreakList(0), block->GetBreakList(1), variables);
}

// Appends to runs the extent that falls on each page; used carries the filled part of the current
// page in and out. With a page of 1000, 800 used, no runs yet and bands of 300, 300 and 2500, the
// runs become 0, 600, 1000, 1000, 500 and used ends at 500. The leading 0 says that nothing fitted
// on the page already begun.
TXSuccess TXBlockLayout::SplitIntoPages(int columnFlag, int32_t& used, int32_t pageExtent, TXDWordList& runs) {
  if (!IsLaidOut()) {
    const TXSuccess built = LayoutContent(nullptr);
    if (built.Failed()) return built;
  }
  if (pageExtent <= 0) return TXSuccess::Failure();
  const TXReportBlockFmt* block = GetReportBlock();
  if (!block) return TXSuccess::Failure();
  const Table* table = columnFlag ? m_pColumnTable.get() : m_pRowTable.get();
  const TXBandSizes bands = GetBandSizes(block, columnFlag ? 1 : 0);
  for (const TXHeaderPathEntry& e : Entries(table, columnFlag ? m_columnCount : m_rowCount)) {
    const int32_t s = e.IsHeader() ? bands.Header(e.GetDepth()) : bands.Footer(e.GetDepth());
    if (s <= 0) continue;
    if (runs.IsEmpty()) runs.AddTail(0);
    if (used + s <= pageExtent) {
      used += s;
      runs.SetAt(runs.GetCount() - 1, runs.GetTail() + static_cast<uint32_t>(s));
    } else if (s <= pageExtent) {
      runs.AddTail(static_cast<uint32_t>(s));
      used = s;
    } else {
      // Taller than a page: whole pages, then what is left opens a run.
      for (int32_t k = 0; k < s / pageExtent; ++k) runs.AddTail(static_cast<uint32_t>(pageExtent));
      const int32_t rest = s % pageExtent;
      if (rest > 0) runs.AddTail(static_cast<uint32_t>(rest));
      // A band that fills its pages exactly leaves the page full, so the next band opens a new
      // run.
      used = rest > 0 ? rest : pageExtent;
    }
  }
  return TXSuccess::Success();
}

// --- Element-view slots ---

// The grid painting of tables and crosstabs is the painting's work.
TXSuccess TXBlockLayout::DrawContent(CGUIView* surface, const RECT& clip) {
  return TXDrawOutlineCells(this, surface, clip);
}

TXSuccess TXBlockLayout::MeasureContent(SIZE, SIZE* out, void* cursor, int) {
  // The untyped cursor must have been passed as a TXBlockAxisCursor pointer, since the cast cannot
  // check it; null measures the structure alone.
  return ComputeSize(out, static_cast<TXBlockAxisCursor*>(cursor));
}

TXSuccess TXBlockLayout::ResetSize() { return TXSuccess::Success(); }

TXSuccess TXBlockLayout::LayoutContent(CGUIView*) {
  // These cases need no data: the tables exist already, a placeholder has none, or the walk
  // follows the structure alone.
  if (IsLaidOut() || IsPlaceholder() || StructureOnly()) return BuildTables(nullptr);
  TXBlockFmt* block = GetBlockFormat();
  TXReportInterface* report = block ? block->GetOwnerReport() : nullptr;
  // The walk starts at the report's root, as the computed data does, and
  // enters this block's structure at the view's place.
  TXBlockAxisCursor cursor;
  // The order of the tests matters: a non-null report implies a non-null block, and Enter needs
  // the calculator that Open binds.
  if (!report || cursor.Open(report->GetCalculator(), report->GetFormatRoot()).Failed() ||
      cursor.Enter(block->GetCalcStruct(), GetAxisPosition()).Failed()) {
    return TXSuccess::Failure();
  }
  return BuildTables(&cursor);
}

// The entry counts survive, so the tables can be rebuilt from the last measured size.
TXSuccess TXBlockLayout::InvalidateLayout() { return ResetTables(); }

// The outline bars come with the interaction work.

bool TXBlockLayout::CanResize(int) const { return !IsPlaceholder(); }

int TXBlockLayout::ProbeResizeHandle(POINT point, const TXCellPosition& context, int* type) const {
  if (type) *type = 0;
  const TXReportController* controller = context.GetController();
  const TXSelectionController* selection = controller ? controller->GetSelection() : nullptr;
  const int code = HitTestResizeHandle(selection ? selection->GetSurface() : nullptr, context, point, nullptr, nullptr);
  if (type) *type = code;
  return code != 0 ? 1 : 0;
}

bool TXWOBMatrixLayout::CanResize(int) const { return false; }

bool TXWOBTableLayout::CanResize(int kind) const { return !IsPlaceholder() && kind == 5; }

TXSuccess TXFFTableLayout::Init(TXFirst* blockFormat, TXElementView* parent) {
  return Layout(blockFormat, parent);
}
