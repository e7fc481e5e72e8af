/*
 * Keeps the cells and blocks of one zone alternative in lines, places them, and lets callers look
 * them up, change, copy and store them. Each line is an ordered list of item pointers in which
 * null is a hole; this order is separate from the items' coordinates. The alternative owns its
 * items, which point back to it through m_pZoneAlt and may refer to one another, so such
 * references are redirected or cleared before a single item is deleted. AddCell needs at least one
 * line, which Init provides. The zone gives access to the row and column bands, whose sizes follow
 * the items.
 */
#include "layoutcore/model/report_zone_alt_fmt.h"

#include <functional>

#include <algorithm>
#include <set>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "fndkit/archive.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/object_pair_list.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "tx/report_interface.h"

TX_IMPLEMENT_DYNCREATE(TXReportZoneAltFmt, TXFirst)

namespace {
struct Rect {
  int64_t l, t, r, b;
};

// A block whose m_nOption1 is 0 takes the size of its content instead of its own width and height,
// so overlap checks and placement follow what the block holds.
Rect ItemRect(const TXSectionCapItemFmt& item) {
  int64_t w = item.m_nWidth, h = item.m_nHeight;
  if (item.m_nKind == TXSectionCapItemFmt::kBlockItem && item.m_nOption1 == 0) {
    if (auto* block = dynamic_cast<const TXReportBlockFmt*>(&item)) {
      w = block->GetContentWidth();
      h = block->GetContentHeight();
    }
  }
  return {item.m_position.x, item.m_position.y, item.m_position.x + w, item.m_position.y + h};
}

// Rectangles that merely touch do not intersect: spans 0-100 and 100-200 fail the strict
// comparison. The containment test comes on top for empty rectangles: an item of width 0 at the
// left edge of another fails the strict test as well, yet lies inside it and counts as
// overlapping.
bool Intersect(const Rect& a, const Rect& b) {
  bool contains = (a.l <= b.l && a.t <= b.t && a.r >= b.r && a.b >= b.b) ||
                  (b.l <= a.l && b.t <= a.t && b.r >= a.r && b.b >= a.b);
  return contains || (a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b);
}
}  // namespace

TXReportZoneAltFmt::~TXReportZoneAltFmt() { RemoveAllLines(); }

// Expects an item already taken out of m_lines: the next call walks all the slots and would read a
// deleted one. Cells that pointed at the item get null references. Null is allowed, for holes.
void TXReportZoneAltFmt::DeleteItem(TXSectionCapItemFmt* item) {
  if (!item) return;
  ReplaceReferences(item, nullptr);
  item->m_pZoneAlt = nullptr;  // references already cleared
  delete item;
}

// Adds one empty line, so AddCell works at once. Clone, which builds its own lines, clears this
// one again.
TXSuccess TXReportZoneAltFmt::Init(TXReportZoneFmt* zone, int rowLine, int columnLine) {
  if (!zone) return TXSuccess::Failure();
  m_pZone = zone;
  m_nRowLine = rowLine;
  m_nColumnLine = columnLine;
  m_lines.emplace_back();
  return TXSuccess::Success();
}

// A position outside 0 to the line count appends: with three lines, 1 inserts before the second,
// and -1 or 9 both make a fourth.
TXSuccess TXReportZoneAltFmt::AddLine(int position) {
  if (position < 0 || position > GetLineCount()) position = GetLineCount();
  m_lines.insert(m_lines.begin() + position, Line());
  return TXSuccess::Success();
}

int TXReportZoneAltFmt::GetCellCount(int line) const {
  return line >= 0 && line < GetLineCount() ? static_cast<int>(m_lines[static_cast<size_t>(line)].size()) : 0;
}

TXSectionCapItemFmt* TXReportZoneAltFmt::GetCell(int position, int line) const {
  if (position < 0 || position >= GetCellCount(line)) return nullptr;
  return m_lines[static_cast<size_t>(line)][static_cast<size_t>(position)];
}

bool TXReportZoneAltFmt::Overlaps(const TXSectionCapItemFmt& item) const {
  Rect r = ItemRect(item);
  for (const Line& line : m_lines)
    for (const TXSectionCapItemFmt* other : line)
      if (other && other != &item && Intersect(r, ItemRect(*other))) return true;
  return false;
}

// Inserts the item and takes it over; null makes a hole. A line out of range means the last line
// and a position out of range the end; only an alternative without lines is refused.
TXSuccess TXReportZoneAltFmt::AddCell(TXSectionCapItemFmt* item, int position, int line, int check) {
  if (m_lines.empty()) return TXSuccess::Failure();
  if (line < 0 || line >= GetLineCount()) line = GetLineCount() - 1;
  if (item) {
    item->m_pZoneAlt = this;
    TXSectionCapFmt* rowBand = m_pZone ? m_pZone->GetRowBand() : nullptr;
    TXSectionCapFmt* columnBand = m_pZone ? m_pZone->GetColumnBand() : nullptr;
    int32_t rowSize = rowBand ? rowBand->GetLineSize(m_nRowLine) : 0;
    int32_t columnSize = columnBand ? columnBand->GetLineSize(m_nColumnLine) : 0;
    // With `check` 1 an overlapping item moves to the right of everything, at the top: with right
    // edges at 120 and 200 and a gap of 10 it goes to x 210, y 0. Other values leave overlaps as
    // they are.
    if (check == 1 && Overlaps(*item)) {
      int64_t right = 0;
      for (const Line& l : m_lines)
        for (const TXSectionCapItemFmt* other : l)
          if (other && other != item) right = std::max(right, ItemRect(*other).r);
      int32_t gap = m_pZone && m_pZone->GetBlock() ? m_pZone->GetBlock()->GetHorizontalGap() : 0;
      item->SetPosition({static_cast<int32_t>(right + gap), 0});
    }
    // Bands only grow here. With a column size of 100, an item at x 80 that is 50 wide has its
    // right edge at 130, so the column becomes 130; an edge at 90 changes nothing. This has to
    // follow the move above, which may push the edge out.
    int64_t rightEdge = static_cast<int64_t>(item->m_position.x) + item->m_nWidth;
    int64_t bottomEdge = static_cast<int64_t>(item->m_position.y) + item->m_nHeight;
    if (columnBand && columnSize < rightEdge) columnBand->SetLineSize(m_nColumnLine, static_cast<int32_t>(rightEdge));
    if (rowBand && rowSize < bottomEdge) rowBand->SetLineSize(m_nRowLine, static_cast<int32_t>(bottomEdge));
  }
  Line& l = m_lines[static_cast<size_t>(line)];
  if (position < 0 || position > static_cast<int>(l.size())) position = static_cast<int>(l.size());
  l.insert(l.begin() + position, item);
  return TXSuccess::Success();
}

// The plain insertion: no overlap check, no band sizes, and a bad line or position is refused
// instead of adjusted. Only -1 means the end.
TXSuccess TXReportZoneAltFmt::PutCell(TXSectionCapItemFmt* item, int position, int line) {
  if (line < 0 || line >= GetLineCount()) return TXSuccess::Failure();
  Line& l = m_lines[static_cast<size_t>(line)];
  if (position < -1 || position > static_cast<int>(l.size())) return TXSuccess::Failure();
  if (position == -1) position = static_cast<int>(l.size());
  l.insert(l.begin() + position, item);
  if (item) item->m_pZoneAlt = this;
  return TXSuccess::Success();
}

// Compares pointers, so a null `item` finds the first hole, and the callers that pass null on act
// on that hole. On failure both results are -1.
TXSuccess TXReportZoneAltFmt::FindCell(const TXSectionCapItemFmt* item, int& position, int& line) const {
  for (size_t l = 0; l < m_lines.size(); ++l)
    for (size_t p = 0; p < m_lines[l].size(); ++p)
      if (m_lines[l][p] == item) {
        position = static_cast<int>(p);
        line = static_cast<int>(l);
        return TXSuccess::Success();
      }
  position = line = -1;
  return TXSuccess::Failure();
}

TXSuccess TXReportZoneAltFmt::ContainsCell(const TXSectionCapItemFmt* item) const {
  int p, l;
  return FindCell(item, p, l);
}

// With `deleteItem` 0 the item passes to the caller, detached and no longer referenced by the
// cells that remain.
TXSuccess TXReportZoneAltFmt::RemoveCell(int position, int line, int recompute, int deleteItem) {
  if (position < 0 || position >= GetCellCount(line)) return TXSuccess::Failure();
  Line& l = m_lines[static_cast<size_t>(line)];
  TXSectionCapItemFmt* item = l[static_cast<size_t>(position)];
  ReplaceReferences(item, nullptr);
  l.erase(l.begin() + position);
  if (deleteItem) DeleteItem(item);
  else if (item) item->m_pZoneAlt = nullptr;
  if (recompute) RecomputeCaptions();
  return TXSuccess::Success();
}

TXSuccess TXReportZoneAltFmt::RemoveCellObject(TXSectionCapItemFmt* item, int recompute, int deleteItem) {
  int p, l;
  if (!FindCell(item, p, l).Succeeded()) return TXSuccess::Failure();
  return RemoveCell(p, l, recompute, deleteItem);
}

// The new item takes over slot, position and incoming references before the old one is deleted; a
// reference left on the old item would dangle. On failure neither item changes hands.
TXSuccess TXReportZoneAltFmt::ReplaceCell(TXSectionCapItemFmt* oldItem, TXSectionCapItemFmt* newItem, int recompute) {
  int p, l;
  if (!oldItem || !newItem || !FindCell(oldItem, p, l).Succeeded()) return TXSuccess::Failure();
  m_lines[static_cast<size_t>(l)][static_cast<size_t>(p)] = newItem;
  newItem->m_pZoneAlt = this;
  newItem->SetPosition(oldItem->m_position);
  ReplaceReferences(oldItem, newItem);
  if (recompute) RecomputeCaptions();
  oldItem->m_pZoneAlt = nullptr;
  delete oldItem;
  return TXSuccess::Success();
}

void TXReportZoneAltFmt::ReplaceReferences(const TXSectionCapItemFmt* oldItem, TXSectionCapItemFmt* newItem) {
  for (Line& l : m_lines)
    for (TXSectionCapItemFmt* item : l) {
      if (!item) continue;
      if (item->m_pVerticalRef == oldItem) item->m_pVerticalRef = newItem;
      if (item->m_pHorizontalRef == oldItem) item->m_pHorizontalRef = newItem;
    }
}

TXSuccess TXReportZoneAltFmt::SwapCells(int positionA, int positionB, int lineA, int lineB) {
  if (lineB == -1) lineB = lineA;
  if (lineA < 0 || lineA >= GetLineCount() || lineB < 0 || lineB >= GetLineCount()) return TXSuccess::Failure();
  if (positionA < 0 || positionA >= GetCellCount(lineA) || positionB < 0 || positionB >= GetCellCount(lineB))
    return TXSuccess::Failure();
  std::swap(m_lines[static_cast<size_t>(lineA)][static_cast<size_t>(positionA)],
            m_lines[static_cast<size_t>(lineB)][static_cast<size_t>(positionB)]);
  return TXSuccess::Success();
}

TXSuccess TXReportZoneAltFmt::MoveCellInLine(TXSectionCapItemFmt* item, int toFront) {
  int p, l;
  if (!FindCell(item, p, l).Succeeded()) return TXSuccess::Failure();
  Line& line = m_lines[static_cast<size_t>(l)];
  line.erase(line.begin() + p);
  if (toFront) line.insert(line.begin(), item);
  else line.push_back(item);
  return TXSuccess::Success();
}

TXSuccess TXReportZoneAltFmt::RemoveLine(int line, int shift) {
  if (line == -1) line = GetLineCount() - 1;
  if (line < 0 || line >= GetLineCount()) return TXSuccess::Failure();
  Line& l = m_lines[static_cast<size_t>(line)];
  int32_t keptHeight = 0;
  // Taken from the back, each item leaving the line before it is deleted, because DeleteItem walks
  // the remaining slots, this line's included.
  while (!l.empty()) {
    TXSectionCapItemFmt* item = l.back();
    l.pop_back();
    if (item) keptHeight = item->m_nHeight;  // the first item's height is the one kept
    DeleteItem(item);
  }
  m_lines.erase(m_lines.begin() + line);
  // With heights 20 and 35 in the deleted line, 20 is kept, and an item at y 50 in a later line
  // moves to 30. Without `shift` the coordinates stay and the bands are not recomputed.
  if (shift == 1) {
    for (size_t i = static_cast<size_t>(line); i < m_lines.size(); ++i)
      for (TXSectionCapItemFmt* item : m_lines[i])
        if (item) item->SetPosition({item->m_position.x, item->m_position.y - keptHeight});
    RecomputeCaptions();
  }
  return TXSuccess::Success();
}

void TXReportZoneAltFmt::RemoveAllLines() {
  while (!m_lines.empty()) {
    Line& l = m_lines.back();
    while (!l.empty()) {
      TXSectionCapItemFmt* item = l.back();
      l.pop_back();
      DeleteItem(item);
    }
    m_lines.pop_back();
  }
}

// Goes from the last line down so that an erase does not move lines still to be visited. A line
// with only holes is not empty in this sense and stays.
void TXReportZoneAltFmt::RemoveEmptyLines() {
  for (int i = GetLineCount() - 1; i >= 0; --i)
    if (m_lines[static_cast<size_t>(i)].empty()) m_lines.erase(m_lines.begin() + i);
}

// Each line is treated by itself: one too short for `position` is left as it is, and the shift is
// the width of that line's own deleted item, 0 for a hole. The width is read before DeleteItem
// frees the item.
TXSuccess TXReportZoneAltFmt::RemoveColumn(int position, int shift) {
  for (Line& l : m_lines) {
    if (position < 0 || position >= static_cast<int>(l.size())) continue;
    TXSectionCapItemFmt* item = l[static_cast<size_t>(position)];
    int32_t width = item ? item->m_nWidth : 0;
    l.erase(l.begin() + position);
    DeleteItem(item);
    if (shift == 1)
      for (size_t i = static_cast<size_t>(position); i < l.size(); ++i)
        if (l[i]) l[i]->SetPosition({l[i]->m_position.x - width, l[i]->m_position.y});
  }
  return TXSuccess::Success();
}

// Widths 100 and 50 with heights 20 and 30 give (0, 0) and (100, 0), and the next line starts at y
// 30. Gaps are not added and holes take no room.
TXSuccess TXReportZoneAltFmt::ArrangeInLines() {
  int32_t y = 0;
  for (Line& l : m_lines) {
    int32_t x = 0, tallest = 0;
    for (TXSectionCapItemFmt* item : l) {
      if (!item) continue;
      item->SetPosition({x, y});
      x += item->m_nWidth;
      tallest = std::max(tallest, item->m_nHeight);
    }
    y += tallest;
  }
  return TXSuccess::Success();
}

// Each direction counts only if asked for; the other coordinate is 0. To the right of edges 120
// and 200 with a gap of 10 gives (210, 0). The gap is added even when there are no other items.
TXSuccess TXReportZoneAltFmt::PlaceAfterCells(TXSectionCapItemFmt* item, int toRight, int below) {
  if (!item) return TXSuccess::Failure();
  int64_t x = 0, y = 0;
  for (const Line& l : m_lines)
    for (const TXSectionCapItemFmt* other : l) {
      if (!other || other == item) continue;
      Rect r = ItemRect(*other);
      if (toRight) x = std::max(x, r.r);
      if (below) y = std::max(y, r.b);
    }
  if (m_pZone && m_pZone->GetBlock()) {
    if (toRight) x += m_pZone->GetBlock()->GetHorizontalGap();
    if (below) y += m_pZone->GetBlock()->GetVerticalGap();
  }
  item->SetPosition({static_cast<int32_t>(x), static_cast<int32_t>(y)});
  return TXSuccess::Success();
}

int32_t TXReportZoneAltFmt::GetContentWidth() const {
  int64_t w = 0;
  for (const Line& l : m_lines)
    for (const TXSectionCapItemFmt* item : l)
      if (item) w = std::max(w, static_cast<int64_t>(item->m_position.x) + item->m_nWidth);
  return static_cast<int32_t>(w);
}

int32_t TXReportZoneAltFmt::GetContentHeight() const {
  int64_t h = 0;
  for (const Line& l : m_lines)
    for (const TXSectionCapItemFmt* item : l)
      if (item) h = std::max(h, static_cast<int64_t>(item->m_position.y) + item->m_nHeight);
  return static_cast<int32_t>(h);
}

bool TXReportZoneAltFmt::IsLineEmpty(int line) const {
  if (line < 0 || line >= GetLineCount()) return true;
  // Only cells with an empty value source count as empty; blocks and holes do.
  for (const TXSectionCapItemFmt* item : m_lines[static_cast<size_t>(line)]) {
    auto* cell = dynamic_cast<const TXCellFmt*>(item);
    if (cell && !cell->IsEmpty()) return false;
  }
  return true;
}

namespace {
// Null for a hole, for an item that is not a cell and for a position past the end, so that columns
// can be searched over lines of different lengths.
const TXCellFmt* CellAt(const std::vector<TXSectionCapItemFmt*>& line, size_t p) {
  return p < line.size() ? dynamic_cast<const TXCellFmt*>(line[p]) : nullptr;
}
}  // namespace

int TXReportZoneAltFmt::FindVariableLine(uint32_t variable) const {
  for (int l = GetLineCount() - 1; l >= 0; --l)
    for (size_t p = 0; p < m_lines[static_cast<size_t>(l)].size(); ++p)
      if (const TXCellFmt* c = CellAt(m_lines[static_cast<size_t>(l)], p); c && variable && c->GetVariable() == variable)
        return l;
  return -1;
}

int TXReportZoneAltFmt::FindVariablePosition(uint32_t variable) const {
  for (int l = GetLineCount() - 1; l >= 0; --l)
    for (size_t p = 0; p < m_lines[static_cast<size_t>(l)].size(); ++p)
      if (const TXCellFmt* c = CellAt(m_lines[static_cast<size_t>(l)], p); c && variable && c->GetVariable() == variable)
        return static_cast<int>(p);
  return -1;
}

bool TXReportZoneAltFmt::IsColumnEmpty(int position) const {
  for (const Line& l : m_lines)
    if (const TXCellFmt* c = position >= 0 ? CellAt(l, static_cast<size_t>(position)) : nullptr; c && !c->IsEmpty())
      return false;
  return true;
}

// A negative `line` or `position` lifts that restriction. The callers for a single line or column
// therefore test for a negative first; otherwise -1 would search the whole alternative.
bool TXReportZoneAltFmt::AnyCell(int line, int position, const std::function<bool(const TXCellFmt&)>& test) const {
  for (int l = 0; l < GetLineCount(); ++l) {
    if (line >= 0 && l != line) continue;
    const Line& items = m_lines[static_cast<size_t>(l)];
    for (size_t p = 0; p < items.size(); ++p) {
      if (position >= 0 && p != static_cast<size_t>(position)) continue;
      if (const TXCellFmt* c = CellAt(items, p); c && test(*c)) return true;
    }
  }
  return false;
}

bool TXReportZoneAltFmt::HasVariableOfReport(uint32_t source, int32_t subId) const {
  return AnyCell(-1, -1, [&](const TXCellFmt& c) { return c.IsVariableOfReport(source, subId); });
}

bool TXReportZoneAltFmt::LineHasVariableOfReport(uint32_t source, int line, int32_t subId) const {
  return line >= 0 && AnyCell(line, -1, [&](const TXCellFmt& c) { return c.IsVariableOfReport(source, subId); });
}

bool TXReportZoneAltFmt::ColumnHasVariableOfReport(uint32_t source, int position, int32_t subId) const {
  return position >= 0 &&
         AnyCell(-1, position, [&](const TXCellFmt& c) { return c.IsVariableOfReport(source, subId); });
}

bool TXReportZoneAltFmt::HasVariableOfType(uint32_t n) const {
  return AnyCell(-1, -1, [&](const TXCellFmt& c) { return c.HasVariableOfType(n); });
}

bool TXReportZoneAltFmt::LineHasVariableOfType(uint32_t n, int line) const {
  return line >= 0 && AnyCell(line, -1, [&](const TXCellFmt& c) { return c.HasVariableOfType(n); });
}

bool TXReportZoneAltFmt::ColumnHasVariableOfType(uint32_t n, int position) const {
  return position >= 0 && AnyCell(-1, position, [&](const TXCellFmt& c) { return c.HasVariableOfType(n); });
}

// `n` is tried in two roles, as a type and as a report source with sub-id 0; one cell matching
// either is enough.
bool TXReportZoneAltFmt::HasVariableOfEither(uint32_t n) const {
  return AnyCell(-1, -1, [&](const TXCellFmt& c) { return c.HasVariableOfType(n) || c.IsVariableOfReport(n, 0); });
}

void TXReportZoneAltFmt::SubstituteVariable(uint32_t from, uint32_t to) {
  for (Line& items : m_lines)
    for (TXSectionCapItemFmt* item : items)
      if (auto* c = item && item->m_nKind == TXSectionCapItemFmt::kCellItem ? dynamic_cast<TXCellFmt*>(item) : nullptr)
        c->SubstituteVariable(from, to);
}

TXBlockFmt* TXReportZoneAltFmt::FindBlockByName(const TXString& name) const {
  if (m_lines.empty()) return nullptr;
  for (TXSectionCapItemFmt* item : m_lines[0]) {
    auto* block = item && item->m_nKind == TXSectionCapItemFmt::kBlockItem ? dynamic_cast<TXBlockFmt*>(item) : nullptr;
    if (block && block->GetName() == name) return block;
  }
  return nullptr;
}

void TXReportZoneAltFmt::CollectVariableFlags(uint32_t source, int flags[6]) const {
  for (int i = 0; i < 6; ++i) flags[i] = 0;
  for (const Line& l : m_lines)
    for (const TXSectionCapItemFmt* item : l) {
      auto* cell = item && item->m_nKind == TXSectionCapItemFmt::kCellItem ? dynamic_cast<const TXCellFmt*>(item) : nullptr;
      TXVariableDictionnary* dictionary = cell ? cell->GetVariableDictionary() : nullptr;
      const TXVariableEntry* entry = dictionary && cell->GetVariable() ? dictionary->GetEntry(cell->GetVariable()) : nullptr;
      if (!entry || entry->m_class == 0) continue;
      if (entry->m_kind != kTXKindAggregate || entry->m_aggSource != source) {
        if (dictionary->PassesTestA(cell->GetVariable(), source)) flags[5] = 1;  // a percentage of the source
        continue;
      }
      // The slot is not the sub-id: an aggregate over `source` with sub-id 7 sets flags[2].
      // Sub-ids not listed set nothing.
      switch (entry->m_aggSubId) {
        case 3: flags[0] = 1; break;
        case 1: flags[1] = 1; break;
        case 7: flags[2] = 1; break;
        case 5: flags[3] = 1; break;
        case 6: flags[4] = 1; break;
        default: break;
      }
    }
}

void TXReportZoneAltFmt::RecomputeCaptions() {
  if (!m_pZone) return;
  if (m_pZone->GetRowBand()) m_pZone->GetRowBand()->RecomputeLine(m_nRowLine);
  if (m_pZone->GetColumnBand()) m_pZone->GetColumnBand()->RecomputeLine(m_nColumnLine);
}

bool TXReportZoneAltFmt::IsOwnerTableKind() const {
  TXSectionCapFmt* band = m_pZone ? m_pZone->GetRowBand() : nullptr;
  return band && band->GetSection() && band->GetSection()->IsOwnerTableKind();
}

namespace {
// A cell with its value source, style and alerters; a block for the report
// of the zone's block; any other item as its attributes and kind.
TXSectionCapItemFmt* CloneItem(const TXSectionCapItemFmt& item, const TXReportZoneFmt* zone) {
  if (auto* cell = dynamic_cast<const TXCellFmt*>(&item)) return cell->Clone(true);
  if (auto* block = dynamic_cast<const TXBlockFmt*>(&item)) {
    TXReportInterface* report = zone && zone->GetBlock() ? zone->GetBlock()->GetOwnerReport() : nullptr;
    return block->Clone(report ? report : block->GetOwnerReport());
  }
  auto* clone = static_cast<TXSectionCapItemFmt*>(item.GetRuntimeClass()->CreateObject());
  if (!clone) return nullptr;
  clone->CopyAttributes(item);
  clone->m_nKind = item.m_nKind;
  return clone;
}
}  // namespace

// Copies in rounds, because an item's copy needs the copies of the items it refers to. Each round
// takes the first item whose references are copied and starts again from the top: in a line of A
// and B where A refers to B, the first round takes B and the second A. Null when `zone` is null.
TXReportZoneAltFmt* TXReportZoneAltFmt::Clone(TXReportZoneFmt* zone) const {
  auto copy = std::make_unique<TXReportZoneAltFmt>();
  if (!copy->Init(zone, m_nRowLine, m_nColumnLine).Succeeded()) return nullptr;
  copy->m_lines.clear();
  // Slots start as null, so the copies can be put at their old places in any order, holes stay
  // holes, and a copy given up half-way can be destroyed.
  for (const Line& l : m_lines) copy->m_lines.emplace_back(l.size(), nullptr);
  TXObjectPairList pairs;
  (void)pairs.Init();
  size_t remaining = 0;
  for (const Line& l : m_lines)
    for (const TXSectionCapItemFmt* item : l)
      if (item) ++remaining;
  auto copied = [&](const TXSectionCapItemFmt* ref) { return !ref || pairs.HasFirst(ref); };
  while (remaining > 0) {
    bool took = false;
    for (size_t li = 0; li < m_lines.size() && !took; ++li)
      for (size_t p = 0; p < m_lines[li].size() && !took; ++p) {
        TXSectionCapItemFmt* item = m_lines[li][p];
        if (!item || pairs.HasFirst(item) || !copied(item->m_pVerticalRef) || !copied(item->m_pHorizontalRef))
          continue;
        TXSectionCapItemFmt* clone = CloneItem(*item, zone);
        if (!clone) return nullptr;  // the copy deletes what it holds
        clone->m_pZoneAlt = copy.get();
        clone->m_pVerticalRef = static_cast<TXSectionCapItemFmt*>(pairs.FindSecond(item->m_pVerticalRef));
        clone->m_pHorizontalRef = static_cast<TXSectionCapItemFmt*>(pairs.FindSecond(item->m_pHorizontalRef));
        copy->m_lines[li][p] = clone;
        (void)pairs.Add(item, clone);
        took = true;
        --remaining;
      }
    if (!took) return nullptr;  // a reference outside the alternative, or a cycle
  }
  return copy.release();
}

// SerializeIn reads in this same order, so the two must change together: zone, row and column
// line, line count, then for each line its item count and items, holes included.
TXSuccess TXReportZoneAltFmt::SerializeOut(TXArchiveOut& ar) {
  ar.WriteObject(m_pZone);
  ar << m_nRowLine << m_nColumnLine << static_cast<uint32_t>(m_lines.size());
  for (const Line& l : m_lines) {
    ar << static_cast<uint32_t>(l.size());
    for (TXSectionCapItemFmt* item : l) ar.WriteObject(item);
  }
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXReportZoneAltFmt::SerializeIn(TXArchiveIn& ar) {
  RemoveAllLines();
  ar.ReadObjectAs(m_pZone);
  ar >> m_nRowLine >> m_nColumnLine;
  uint32_t n = ar.ReadCount(4);
  std::set<const TXSectionCapItemFmt*> seen;
  for (uint32_t i = 0; i < n && ar.IsValid(); ++i) {
    uint32_t count = ar.ReadCount(1);
    Line line;
    for (uint32_t k = 0; k < count && ar.IsValid(); ++k) {
      // An item may have been met before as another item's reference.
      TXSectionCapItemFmt* item = nullptr;
      ar.ReadObjectAs(item);
      if (!ar.IsValid()) break;
      // Two slots with one item would make RemoveAllLines delete it twice.
      if (item && !seen.insert(item).second) {
        ar.SetFailed("zone alternative: an item is listed twice");
        break;
      }
      line.push_back(item);
    }
    m_lines.push_back(std::move(line));
  }
  if (!ar.IsValid()) {
    m_lines.clear();  // the archive's objects are not ours to delete
    return TXSuccess::Failure();
  }
  return TXSuccess::Success();
}
