/*
 * Cuts a laid-out block into pieces that fit the pages it lands on, and adds each piece to the
 * report page. Run walks page rows downwards and, within each, page columns across; PlaceStrip
 * places what one page area takes, with FitPiece choosing the size and EmitPiece making the
 * pieces. The walk's place is held in m_nRow and m_nColumn, which most helpers read and the
 * header-repeating ones change for a while and put back. One TXPageAxisState per axis holds break
 * flags and the headers to show again; ResetAxes must fill both before any strip is placed. Init
 * has to come before Run, which rejects missing pointers itself.
 */
#include "layoutcore/render/block_paginator.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "layoutcore/charts/sub_view.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/wob_base_block_fmt.h"
#include "layoutcore/render/block_layout.h"

namespace {

// Bits of a break descriptor's m_nFlags. The keep-groups bit is read from break 0 alone and holds
// for the whole axis; the other two are read per level.
constexpr uint32_t kKeepGroupsBit = 1u << 4;
constexpr uint32_t kPageBreakBit = 1u << 5;
constexpr uint32_t kRepeatBit = 1u << 6;

// Sums of coordinates are made in 64 bits and saturated here, so a far-off position cannot wrap to
// a negative one.
int32_t Clamped(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// (0, 0, w - 1, h - 1) moved to (x, y).
RECT PieceRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  // The right and bottom edges are inclusive: x 100 with w 50 gives right 149.
  return RECT{x, y, Clamped(int64_t{x} + w - 1), Clamped(int64_t{y} + h - 1)};
}

}  // namespace

TXPaginatorCallbacks::~TXPaginatorCallbacks() = default;

TXBlockPaginator::TXBlockPaginator() = default;

TXBlockPaginator::~TXBlockPaginator() { m_collected.clear(); }

// Succeeds whatever it is given. A layout whose format is not a report block leaves m_pBlock null,
// and Run then fails.
TXSuccess TXBlockPaginator::Init(TXPaginatorCallbacks* paginator, TXBlockLayout* layout, TXReportPage* page,
                                 TXLayoutLookupCache* cache) {
  m_pPaginator = paginator;
  m_pLayout = layout;
  m_pPage = page;
  m_pCache = cache;
  m_pBlock = layout ? dynamic_cast<TXReportBlockFmt*>(layout->GetBlockFormat()) : nullptr;
  // These are the last coordinates, not the sizes: a layout 860 high gives 859, and Run ends its
  // walk once m_nRow reaches that. Without a layout they are -1.
  m_nLastRow = layout ? layout->GetHeight() - 1 : -1;
  m_nLastColumn = layout ? layout->GetWidth() - 1 : -1;
  m_nCrosstab = m_pBlock && m_pBlock->GetBlockKind() == TXBlockFmt::kCrosstab ? 1 : 0;
  return TXSuccess::Success();
}

// --- Lines ---

int TXBlockPaginator::GetLineKind(const TXLayoutLineCursor& line, const TXPageAxisState& state) const {
  // A header entry counts as a header line only while its depth is below the number of breaks;
  // deeper ones are body. With two breaks, depths 0 and 1 are headers and the detail rows at depth
  // 2 are body lines. With no breaks, every header entry is a header line. FitAlong compares these
  // kinds by numeric order, so their values matter.
  const TXHeaderPathEntry* e = line.HasLine() ? line.GetEntry() : nullptr;
  if (!e) return 0;
  if (!e->IsHeader()) return kFooterLine;
  return state.breakCount == 0 || e->GetDepth() < state.breakCount ? kHeaderLine : kBodyLine;
}

namespace {

// The line holding `c`, else the first line after it (a coordinate in a gap
// between lines belongs to the piece of the next line).
TXLayoutLineCursor SeekFrom(const TXBlockLayout* layout, int axis, int32_t c, TXLayoutLookupCache* cache) {
  TXLayoutLineCursor line;
  line.SeekPosition(layout, axis, c, cache);
  if (line.HasLine() || !layout) return line;
  const int rowFlag = axis == TXLayoutLineCursor::kRows ? 1 : 0;
  const int count = rowFlag ? layout->GetRowCount() : layout->GetColumnCount();
  const int index = layout->GetIndexAtPosition(rowFlag, count, c, 1);
  // -2 means the coordinate lies beyond the last line, so the cursor is returned without one. -1
  // lies before the first line and starts the scan at index 0.
  if (index == -2) return line;
  line.Init(layout, axis, std::max(index, 0), 0, cache);
  int32_t start = 0, end = 0;
  while (line.HasLine() && line.GetExtent(&start, &end) && end <= c) line.NextLine();
  return line;
}

int32_t LineSize(const TXLayoutLineCursor& line) {
  int32_t start = 0, end = 0;
  (void)line.GetExtent(&start, &end);
  return end - start;
}

}  // namespace

// Tells which levels are already running at a line. A region header's first line at depth 1 gives
// 0, as only the block is open there; a body line at depth 2 gives 2. The first line of a depth 0
// header gives -1, which UpdateOpenHeaders raises to 0. If the lines run out, the depth of the
// last one walked stands.
int TXBlockPaginator::GetOpenDepth(const TXLayoutLineCursor& line, const TXPageAxisState& state) const {
  if (!line.HasLine()) return 0;
  // A header's first line opens its level: the levels above it are open.
  // Walking on from a later line, the next group start or the first line
  // that is not a header tells the depth (a header line k > 0 followed by
  // a deeper header's first line leaves that deeper level closed).
  TXLayoutLineCursor walk(line);
  int depth = walk.GetEntry()->GetDepth();
  while (walk.HasLine()) {
    depth = walk.GetEntry()->GetDepth();
    const int kind = GetLineKind(walk, state);
    if (kind == kHeaderLine && walk.GetLineIndex() == 0) return depth - 1;
    if (kind != kHeaderLine) return depth;
    walk.NextLine();
  }
  return depth;
}

// Brings the state up to a piece's start: which levels are open there, and for each repeating
// level the latest header that began at or before it. It must run before the skipped and repeated
// extents are asked for, since both read openDepth.
void TXBlockPaginator::UpdateOpenHeaders(TXPageAxisState& state, int32_t coordinate) {
  TXLayoutLineCursor line = SeekFrom(m_pLayout, state.axis, coordinate, m_pCache);
  const int d = GetOpenDepth(line, state);
  for (TXLayoutLineCursor walk(line); walk.HasLine(); walk.PreviousLine()) {
    int32_t start = 0, end = 0;
    (void)walk.GetExtent(&start, &end);
    // Lines before this mark were scanned by an earlier call, so the backward walk need not go to
    // the block's start for every page.
    if (start < state.examinedUpTo) break;
    if (walk.GetLineIndex() != 0 || GetLineKind(walk, state) != kHeaderLine) continue;
    const int level = walk.GetEntry()->GetDepth();
    if (!state.Repeats(level)) continue;
    TXLayoutLineCursor& saved = state.savedHeaders[level];
    if (TXLayoutLineCursor::IsSameLine(walk, saved)) break;
    // Walking backwards meets the nearest header of a level first; an earlier one must not replace
    // it.
    if (TXLayoutLineCursor::IsBefore(saved, walk)) saved = walk;
  }
  state.openDepth = std::max(d, 0);
  state.examinedUpTo = std::max(state.examinedUpTo, coordinate);
}

int32_t TXBlockPaginator::GetSkippedHeaderExtent(int32_t coordinate, const TXPageAxisState& state) const {
  if (coordinate == 0) return 0;
  // The rest of a repeated header met at the top of a piece: the repeated
  // copy shows it whole, so the piece's content starts after it. A header
  // line that is drawn where it is ends the skip.
  int32_t skipped = 0;
  for (TXLayoutLineCursor walk = SeekFrom(m_pLayout, state.axis, coordinate, m_pCache);
       walk.HasLine() && GetLineKind(walk, state) == kHeaderLine; walk.NextLine()) {
    const int level = walk.GetEntry()->GetDepth();
    if (!state.Repeats(level) || state.Extent(level) == 0 || level > state.openDepth) break;
    int32_t start = 0, end = 0;
    (void)walk.GetExtent(&start, &end);
    skipped = std::max(skipped, end - coordinate);
  }
  return skipped;
}

// The space the repeated headers take at the head of a piece. With a block header of 100 and a
// region header of 200, both repeated and open, the body loses 300.
int32_t TXBlockPaginator::GetRepeatedExtent(const TXPageAxisState& state) {
  int64_t total = 0;
  for (int level = 0; level <= state.openDepth && level < TXPageAxisState::kLevels; ++level) {
    total += state.Extent(level);
  }
  return Clamped(total);
}

// --- Axis states ---

void TXBlockPaginator::LoadBreakFlags(TXPageAxisState& state, int axis) {
  state.axis = axis;
  const TXBreakDescrList* breaks = m_pBlock ? m_pBlock->GetBreakList(axis == 1 ? 0 : 1) : nullptr;
  if (!breaks) return;
  state.breakCount = breaks->GetSize();
  if (state.breakCount > 0 && breaks->GetAt(0)) state.keepGroups = (breaks->GetAt(0)->m_nFlags & kKeepGroupsBit) ? 1 : 0;
  for (int i = 0; i < std::min(state.breakCount, TXPageAxisState::kLevels); ++i) {
    const TXBreakDescriptor* brk = breaks->GetAt(i);
    if (!brk) continue;
    state.repeat[i] = (brk->m_nFlags & kRepeatBit) ? 1 : 0;
    state.pageBreak[i] = (brk->m_nFlags & kPageBreakBit) ? 1 : 0;
  }
}

// Sizes each repeating level by its first instance, from the header lines that open the block.
// With a header of 100, a region header of 200 and then detail rows, the walk stops at the details
// with 100 and 200. Every later instance is repeated at that same size. Column headers are
// measured only for crosstabs.
void TXBlockPaginator::MeasureRepeatedHeaders(TXPageAxisState& state) {
  if (state.axis == 0 && !m_nCrosstab) return;
  for (int level = 0; level < std::min(state.breakCount, TXPageAxisState::kLevels); ++level) {
    state.savedHeaders[level].Init(m_pLayout, state.axis, 0, 0, m_pCache);
    state.repeatedExtent[level] = 0;
  }
  TXLayoutLineCursor line;
  for (line.Init(m_pLayout, state.axis, 0, 0, m_pCache); line.HasLine() && GetLineKind(line, state) == kHeaderLine;
       line.NextLine()) {
    const int level = line.GetEntry()->GetDepth();
    if (state.Repeats(level)) state.repeatedExtent[level] = Clamped(int64_t{state.repeatedExtent[level]} + LineSize(line));
  }
}

// Starting from fresh states drops the saved headers and the scan mark, which would be wrong once
// the walk restarts at 0. The flags are loaded first, because measuring asks which levels repeat.
void TXBlockPaginator::ResetAxes() {
  m_columnState = TXPageAxisState{};
  m_rowState = TXPageAxisState{};
  LoadBreakFlags(m_columnState, 0);
  LoadBreakFlags(m_rowState, 1);
  MeasureRepeatedHeaders(m_rowState);
  MeasureRepeatedHeaders(m_columnState);
}

// --- Fitting ---

int TXBlockPaginator::GetFooterLineCount(int level, int axis) const {
  if (!m_pBlock || !m_pBlock->GetZoneList()) return 0;
  TXSectionFmt* rowSection = TXSectionFmt::GetNth(m_pBlock->GetRowHead(), axis == 1 ? level : 0);
  TXSectionFmt* columnSection = TXSectionFmt::GetNth(m_pBlock->GetColumnHead(), axis == 1 ? 0 : level);
  if (!rowSection || !columnSection) return 0;
  const TXSectionCapFmt* rowBand = axis == 1 ? rowSection->GetFooterBand() : rowSection->GetHeaderBand();
  const TXSectionCapFmt* columnBand = axis == 1 ? columnSection->GetHeaderBand() : columnSection->GetFooterBand();
  if (!rowBand || !columnBand) return 0;
  const TXReportZoneFmt* zone = m_pBlock->GetZoneList()->Find(rowBand, columnBand);
  if (!zone) return 0;
  return axis == 1 ? zone->GetLineCount(0, 0) : zone->GetCellCount(0, 0, 0);
}

// Returns how much of the axis from `start` fits, ending on a line edge. With lines ending at 100,
// 300, 330, 360, 440 and 640 and 499 available, the answer is 440. 0 means that not even the first
// line fits. `stopped` is set only when a page break ended the walk, not when space ran out.
int32_t TXBlockPaginator::FitAlong(const TXPageAxisState& state, int32_t start, int32_t available, int breakRules,
                                   bool* stopped) const {
  if (stopped) *stopped = false;
  // Sizes are measured from `start`, so a piece that begins inside a line
  // (the rest of a line taller than a page) or before a gap keeps the
  // coordinates on the lines.
  int64_t size = 0;
  int previousLevel = -1, previousKind = -1;
  bool groupOpen = false;
  int closedGroups = 0;
  int32_t groupStart = 0;  // start of the entry where the open group began
  const bool keep = state.keepGroups == 1;
  // Groups are kept whole at the innermost break level. Where its section has a header or footer
  // band, that band marks the group's start or end; where it lacks one, the first, last and only
  // marks of the body entries do.
  const int keepLevel = state.breakCount - 1;
  bool headerStartRule = false, footerEndRule = false;
  int lastFooterLine = -1;
  if (keep && m_pBlock) {
    TXSectionFmt* head = state.axis == 1 ? m_pBlock->GetRowHead() : m_pBlock->GetColumnHead();
    const TXSectionFmt* section = TXSectionFmt::GetNth(head, keepLevel);
    headerStartRule = section && section->GetHeaderBand();
    footerEndRule = section && section->GetFooterBand();
    if (footerEndRule) lastFooterLine = GetFooterLineCount(keepLevel, state.axis) - 1;
  }
  for (TXLayoutLineCursor line = SeekFrom(m_pLayout, state.axis, start, m_pCache); line.HasLine(); line.NextLine()) {
    if (state.axis == 0 && !m_nCrosstab) {
      // Tables are cut across at any column coordinate.
      size = std::min<int64_t>(int64_t{m_nLastColumn} - m_nColumn, available);
      break;
    }
    int32_t lineStart = 0, lineEnd = 0;
    (void)line.GetExtent(&lineStart, &lineEnd);
    // For a piece starting at 600 inside a line from 100 to 700, the line counts as 100, the part
    // still to be shown.
    const int64_t candidate = std::max<int64_t>(size, int64_t{lineEnd} - start);
    if (candidate >= available) {
      // Falls back to the start of the group that would be split, provided a whole group precedes
      // it in this piece. With 660 available, region A ending at 440 and region B reaching past
      // 660, the cut moves to 440. A group larger than the page has no closed group before it and
      // is split, since otherwise the walk could not move on.
      if (groupOpen && closedGroups > 0 && groupStart > start) size = groupStart - start;
      break;
    }
    const int kind = GetLineKind(line, state);
    const int level = line.GetEntry()->GetDepth();
    if (keep) {
      const int mark = line.GetEntry()->GetMark();
      const int32_t entryStart = line.GetEntry()->position;
      if (headerStartRule) {
        if (kind == kHeaderLine && level == keepLevel && line.GetLineIndex() == 0) {
          groupOpen = true;
          groupStart = entryStart;
        }
      } else if (kind == kBodyLine && mark == TXHeaderPathEntry::kFirst) {
        groupOpen = true;
        groupStart = entryStart;
      } else if (kind == kBodyLine && mark == TXHeaderPathEntry::kOnly) {
        // A single-row group opens and closes on the same line, so it counts as closed at once.
        groupOpen = false;
        groupStart = entryStart;
        ++closedGroups;
      }
      // A group that began before this walk closes here too.
      if (footerEndRule) {
        if (kind == kFooterLine && level == keepLevel && line.GetLineIndex() == lastFooterLine) {
          groupOpen = false;
          ++closedGroups;
        }
      } else if (kind == kBodyLine && (mark == TXHeaderPathEntry::kLast ||
                                       (mark == TXHeaderPathEntry::kOnly && headerStartRule))) {
        groupOpen = false;
        ++closedGroups;
      }
    }
    // The first line of a piece never stops it; a piece ended there would be empty and the same
    // break would be met again on the next page.
    if (breakRules && previousLevel != -1) {
      // A page break falls where a breaking level is left or begins anew. Going from a region's
      // footer at level 1 to the block footer at level 0 stops if level 1 breaks. At equal levels,
      // a drop in line kind marks the next group. The line that triggers the stop is not counted
      // and opens the next piece.
      const bool stop = (level > previousLevel && previousKind == kFooterLine && state.Breaks(previousLevel)) ||
                        (level < previousLevel && state.Breaks(previousLevel)) ||
                        (level < previousLevel && kind < previousKind && state.Breaks(level)) ||
                        (level == previousLevel && kind < previousKind && state.Breaks(level));
      if (stop) {
        if (stopped) *stopped = true;
        break;
      }
    }
    previousLevel = level;
    previousKind = kind;
    size = candidate;
  }
  return Clamped(size);
}

// --- Pieces ---

int32_t TXBlockPaginator::GetCopySpacing() const {
  const auto* wob = dynamic_cast<const TXWOBBaseBlockFmt*>(m_pBlock);
  return wob ? std::max(wob->m_nRepeatSpacing, 0) : 0;
}

// How many copies of the block stand side by side, at least one even if the page is too narrow.
// With a count of 3, last column 999, spacing 100 and a page 3000 wide, the step is 1099: the
// second copy ends at 2098, the third would end at 3197, so the answer is 2.
int TXBlockPaginator::GetCopyCount(int32_t last, int32_t pageWidth) const {
  const auto* wob = dynamic_cast<const TXWOBBaseBlockFmt*>(m_pBlock);
  const int count = wob ? static_cast<uint16_t>(wob->m_nRepeatCount) : 0;
  if (count < 2) return 1;
  const int64_t step = int64_t{last} + GetCopySpacing();
  // k >= 0 with last + k * step < pageWidth.
  int64_t n = 0;
  if (last < pageWidth) n = step <= 0 ? count : (int64_t{pageWidth} - 1 - last) / step + 1;
  return static_cast<int>(std::clamp<int64_t>(n, 1, count));
}

// Space for repeated headers is taken off before fitting, but only past the block's start, where
// the body does not show them itself. With 499 high and 300 repeated, 199 remain for rows.
TXBlockPaginator::Fit TXBlockPaginator::FitPiece(const RECT& p, bool freshPage) const {
  Fit fit;
  int32_t aw = p.right - p.left;
  if (m_nColumn != 0) {
    const int32_t repeated = GetRepeatedExtent(m_columnState);
    // A page too narrow for the repeated columns gets a piece without them.
    if (repeated > 0 && aw - repeated > 0) aw -= repeated;
    else if (repeated > 0) fit.leftHeaders = false;
  }
  bool stopW = false, stopH = false;
  fit.w = FitAlong(m_columnState, m_nColumn, aw, 1, &stopW);
  // A column wider than the page is cut at the page edge; a width of 0 would leave m_nColumn where
  // it is and Run would loop forever.
  if (fit.w == 0) fit.w = aw;
  int32_t ah = p.bottom - p.top;
  if (m_nRow != 0) {
    const int32_t repeated = GetRepeatedExtent(m_rowState);
    if (repeated > 0 && ah - repeated > 0) ah -= repeated;
    else if (repeated > 0) fit.topHeaders = false;
  }
  fit.h = FitAlong(m_rowState, m_nRow, ah, 1, &stopH);
  if (fit.h == 0) {
    // Not even one line fits: cut it at the page, unless the block can
    // begin on a fresh page below.
    if (m_nRow != 0 || freshPage) fit.h = ah;
    else fit.stop = true;
  }
  fit.stop = fit.stop || stopW || stopH;
  return fit;
}

// Makes one view showing the layout from `origin` and adds it to the page. Returns null on
// failure, which callers treat as a piece left out.
TXSubView* TXBlockPaginator::CreatePiece(const RECT& rect, POINT origin, bool header) {
  if (!m_pLayout || !m_pPage) return nullptr;
  TXSubView* made = nullptr;
  if (m_pLayout->CreatePiece(&made, header ? 1 : 0).Failed() || !made) {
    delete made;
    return nullptr;
  }
  // Held here until the page accepts it, so a failed AddItem still frees the piece.
  std::unique_ptr<TXSubView> piece(made);
  piece->SetOwnerPage(m_pPage);
  piece->SetPosition(rect.top, rect.left);
  piece->SetHeight(rect.bottom - rect.top);
  piece->SetWidth(rect.right - rect.left);
  piece->SetOffset(origin);
  if (m_pPage->AddItem(piece.get()).Failed()) return nullptr;
  TXSubView* placed = piece.release();
  // The list borrows the pointers. Run uses them at its end to decide what goes into the open row
  // entry.
  if (m_pBlock && m_pBlock->m_nPageFlag == 1) m_collected.push_back(placed);
  return placed;
}

// Stacks the saved header of each open level at the top of the page area and returns their total
// height. Headers of 100 and 200 land at p.top and p.top + 100, and the answer is 300. `a` is the
// width held by repeated columns; when it is not 0, each header gets a corner piece over them as
// well.
int32_t TXBlockPaginator::RepeatTopHeaders(const RECT& p, int32_t a, std::vector<TXSubView*>& made) {
  int64_t t = 0;
  const int32_t row = m_nRow;
  for (int level = 0; level <= m_rowState.openDepth && level < TXPageAxisState::kLevels; ++level) {
    const int32_t e = m_rowState.Extent(level);
    const TXLayoutLineCursor& saved = m_rowState.savedHeaders[level];
    if (!m_rowState.Repeats(level) || e == 0 || !saved.HasLine()) continue;
    int32_t start = 0, end = 0;
    (void)saved.GetExtent(&start, &end);
    // The piece's origin is read from m_nRow, so it points at the saved header for now; the real
    // row is put back after the loop.
    m_nRow = start;
    const int32_t top = Clamped(p.top + t);
    if (a != 0) {
      const int32_t column = m_nColumn;
      // FitAlong measures a plain table's columns from m_nColumn rather than from its argument, so
      // both must be 0 for the corner.
      m_nColumn = 0;
      // FitAlong takes a line only if it ends before the available size; the extra unit lets the
      // columns that end exactly at `a` fit.
      const int32_t d = FitAlong(m_columnState, 0, Clamped(int64_t{a} + 1), m_nCrosstab);
      m_nColumn = column;
      if (TXSubView* corner = CreatePiece(PieceRect(p.left, top, d, e), POINT{0, m_nRow}, true)) made.push_back(corner);
    }
    const int32_t c = FitAlong(m_columnState, m_nColumn, p.right - p.left - a, m_nCrosstab);
    if (TXSubView* piece = CreatePiece(PieceRect(Clamped(int64_t{p.left} + a), top, c, e), POINT{m_nColumn, m_nRow}, true)) {
      made.push_back(piece);
    }
    t += e;
  }
  m_nRow = row;
  return Clamped(t);
}

// The column counterpart of RepeatTopHeaders, with `a` as the height of the repeated rows above.
// The corner is not drawn here, as RepeatTopHeaders makes it. Its height is fitted from m_nRow, so
// the body's row must be back in place by then.
int32_t TXBlockPaginator::RepeatLeftHeaders(const RECT& p, int32_t a, std::vector<TXSubView*>& made) {
  int64_t t = 0;
  const int32_t column = m_nColumn;
  for (int level = 0; level <= m_columnState.openDepth && level < TXPageAxisState::kLevels; ++level) {
    const int32_t e = m_columnState.Extent(level);
    const TXLayoutLineCursor& saved = m_columnState.savedHeaders[level];
    if (!m_columnState.Repeats(level) || e == 0 || !saved.HasLine()) continue;
    int32_t start = 0, end = 0;
    (void)saved.GetExtent(&start, &end);
    m_nColumn = start;
    const int32_t c = FitAlong(m_rowState, m_nRow, p.bottom - p.top - a, 1);
    if (TXSubView* piece =
            CreatePiece(PieceRect(Clamped(p.left + t), Clamped(int64_t{p.top} + a), e, c), POINT{m_nColumn, m_nRow}, true)) {
      made.push_back(piece);
    }
    t += e;
  }
  m_nColumn = column;
  return Clamped(t);
}

void TXBlockPaginator::EmitPiece(const RECT& p, const Fit& fit, int copy) {
  // The same step as in GetCopyCount, so each copy counted there has its place here.
  const int64_t shift = int64_t{copy} * (int64_t{m_nLastColumn} + GetCopySpacing());
  std::vector<TXSubView*> headers;
  int32_t top = 0, left = 0;
  const bool topHeaders = m_nRow != 0 && fit.topHeaders;
  const bool leftHeaders = m_nColumn != 0 && fit.leftHeaders;
  if (topHeaders) {
    const RECT shifted{Clamped(p.left + shift), p.top, Clamped(p.right + shift), p.bottom};
    top = RepeatTopHeaders(shifted, leftHeaders ? GetRepeatedExtent(m_columnState) : 0, headers);
  }
  if (leftHeaders) left = RepeatLeftHeaders(p, topHeaders ? GetRepeatedExtent(m_rowState) : 0, headers);
  // The body starts below and to the right of the repeated headers, and is clipped to the page
  // area.
  const RECT body = TXIntersect(PieceRect(Clamped(p.left + shift + left), Clamped(int64_t{p.top} + top), fit.w, fit.h), p);
  if (TXIsEmpty(body)) return;
  TXSubView* piece = CreatePiece(body, POINT{m_nColumn, m_nRow}, false);
  if (!piece) return;
  // Done last because the owner, the body piece, exists only after the headers were made.
  for (TXSubView* header : headers) header->SetOwner(piece);
}

// Fills one page area with the copies side by side. Each copy continues the rows where the
// previous one ended: if the first shows 0 to 440, the second starts at 440. All show the same
// columns, so m_nColumn moves on only once, after the loop.
TXSuccess TXBlockPaginator::PlaceStrip(const RECT& p, bool freshPage, bool* placedNothing) {
  *placedNothing = false;
  const int32_t r0 = m_nRow;
  const int copies = GetCopyCount(m_nLastColumn, p.right - p.left);
  UpdateOpenHeaders(m_columnState, m_nColumn);
  m_nColumn = Clamped(int64_t{m_nColumn} + GetSkippedHeaderExtent(m_nColumn, m_columnState));
  if (TXIsEmpty(p)) return TXSuccess::Failure();
  m_nRow = r0;
  Fit fit;
  for (int i = 0; i < copies; ++i) {
    UpdateOpenHeaders(m_rowState, m_nRow);
    m_nRow = Clamped(int64_t{m_nRow} + GetSkippedHeaderExtent(m_nRow, m_rowState));
    fit = FitPiece(p, freshPage);
    if (fit.h != 0) {
      EmitPiece(p, fit, i);
      m_nRow = Clamped(int64_t{m_nRow} + fit.h);
    } else if (i == 0) {
      *placedNothing = true;
    }
    // A page break ends the remaining copies too, so that what follows it starts on the next page
    // and not beside this copy.
    if (fit.stop || m_nRow >= m_nLastRow) break;
  }
  m_nColumn = Clamped(int64_t{m_nColumn} + fit.w);
  return TXSuccess::Success();
}

void TXBlockPaginator::DropPlacedPieces() {
  m_collected.clear();
  if (m_pPage && m_pBlock) m_pPage->DropBlockItems(m_pBlock);
}

// --- The run ---

TXSuccess TXBlockPaginator::Run(RECT& r) {
  if (!m_pLayout || !m_pPaginator || !m_pBlock || !m_pPage) return TXSuccess::Failure();
  const SIZE page = m_pPaginator->GetPageSize();
  if (page.cx <= 0 || page.cy <= 0) return TXSuccess::Failure();
  const bool paged = m_pPaginator->IsPaged() == 1;
  // These options move the block as a whole to a new page the first time it overflows across or
  // down. Each flag is cleared when used, so there is at most one restart per direction and a
  // block larger than a page is still split afterwards.
  bool restartAcross = paged && m_pBlock->m_optionWords[1] == 1;
  bool restartDown = paged && m_pBlock->m_optionWords[2] == 1;
  int32_t x0 = m_pPaginator->GetCurrentPoint().x;
  // A page row is fresh when the block has the whole page body: then a
  // first line taller than the page is placed clipped rather than moved on.
  bool freshPage = int64_t{r.bottom} - r.top + 1 >= page.cy;
  bool success = true;
  m_collected.clear();
  // A block without width or height has nothing to place (and no strip
  // would ever move the walk on).
  if (m_nLastColumn <= 0 || m_nLastRow <= 0) return TXSuccess::Success();

  for (bool restart = true; restart;) {
    restart = false;
    ResetAxes();
    // Going across moves r to the right; every page row has to begin again at the same left edge.
    const int32_t rememberedLeft = r.left, rememberedRight = r.right;
    m_nRow = 0;
    while (success && m_nRow < m_nLastRow) {
      const int32_t rowStart = m_nRow;
      m_nColumn = 0;
      m_pPaginator->SetCurrentPoint(POINT{x0, m_pPaginator->GetCurrentPoint().y});
      bool nothingFits = false;
      while (m_nColumn < m_nLastColumn) {
        // PlaceStrip left m_nRow at the end of its strip, but each page across must show the same
        // rows as the first.
        m_nRow = rowStart;
        RECT p = r;
        p.top = Clamped(int64_t{p.top} + m_pPaginator->GetZoneOffset().y);
        bool placedNothing = false;
        if (PlaceStrip(p, freshPage, &placedNothing).Failed()) {
          success = false;
          // A failure on a partly used page is not final: the move to the next page down
          // overwrites `success`. On a full page it is, and Run fails.
          nothingFits = freshPage;
          break;
        }
        if (placedNothing) break;  // the block begins on the next page down
        if (m_nColumn >= m_nLastColumn) break;
        if (restartAcross) {
          // The pieces already placed belong to the position being given up and would otherwise
          // appear twice after the restart.
          DropPlacedPieces();
          (void)m_pPaginator->AdvancePage(0);  // answers 1
        } else if (m_pPaginator->NextPageOrigin(0).Failed()) {
          success = false;
          break;
        }
        r.left = Clamped(int64_t{r.right} + 1);
        r.right = Clamped(int64_t{r.left} + page.cx - 1);
        if (restartAcross) {
          // Page rows start from the page the block moved to.
          restartAcross = false;
          x0 = m_pPaginator->GetCurrentPoint().x;
          restart = true;
          break;
        }
      }
      if (restart) break;
      r.left = rememberedLeft;
      r.right = rememberedRight;
      // Nothing can be placed on a whole page: no later page does better.
      if (nothingFits) break;
      if (m_nRow >= m_nLastRow) break;
      if (restartDown) {
        DropPlacedPieces();
        (void)m_pPaginator->AdvancePage(1);  // answers 1
      } else {
        success = m_pPaginator->NextPageOrigin(1).Succeeded();
        if (!success) break;
      }
      r.top = Clamped(int64_t{r.bottom} + 1);
      // The new area has full page height even if the first was partial: 200 to 499 with pages 500
      // high is followed by 500 to 999.
      r.bottom = Clamped(int64_t{r.top} + page.cy - 1);
      freshPage = true;
      if (restartDown) {
        restartDown = false;
        success = true;
        restart = true;
        break;
      }
      success = true;
    }
  }

  if (success) {
    // The pieces join the open row entry only when the block has a single body. Several mean it
    // was split or repeated.
    const auto bodies = std::count_if(m_collected.begin(), m_collected.end(),
                                      [](const TXSubView* piece) { return piece->IsOwnedForm() == 0; });
    if (bodies == 1) {
      // Headers were collected before their body, so going backwards hands over the body first.
      for (auto it = m_collected.rbegin(); it != m_collected.rend(); ++it) m_pPaginator->AppendToOpenRowEntry(*it);
    }
  }
  m_collected.clear();
  return TXSuccess::From(success);
}
