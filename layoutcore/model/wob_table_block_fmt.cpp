/*
 * Maintains a table block whose columns are the distinct aggregatable variables found in the zones
 * stacked above, at and below the body. Column edits locate a cell as a zone, line, index and x,
 * and then treat the cells at the same x in other lines as the rest of that column. A break is one
 * number used twice, as a place in the row break list and as a place in the chain of row sections,
 * so both must grow and shrink together. Matching works on the x positions of the last layout, so
 * edits change cells first and lay out afterwards.
 */
#include "layoutcore/model/wob_table_block_fmt.h"

#include <algorithm>
#include <memory>

#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "dataforge/dictionary/filter_list.h"
#include "dataforge/dictionary/formula_text.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/document/report.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/ff_table_block_fmt.h"
#include "layoutcore/model/report_style_description.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/wob_matrix_block_fmt.h"
#include "layoutcore/model/zone_iterators.h"
#include "layoutcore/render/block_layout.h"

TX_IMPLEMENT_DYNCREATE(TXWOBTableBlockFmt, TXReportBlockFmt)

namespace {

// Style codes of the report's block style description.
constexpr int kStyleLevelHeader = 8;
constexpr int kStyleLevelFooter = 9;
constexpr int kStyleBody = 12;

// Null stands for a missing zone as well as for an item that is not a TXCellFmt.
TXCellFmt* CellAt(const TXReportZoneFmt* zone, int position, int line) {
  return zone ? dynamic_cast<TXCellFmt*>(zone->GetCell(0, 0, position, line)) : nullptr;
}

int LineCount(const TXReportZoneFmt* zone) { return zone ? zone->GetLineCount(0, 0) : 0; }
int CellCount(const TXReportZoneFmt* zone, int line) { return zone ? zone->GetCellCount(0, 0, line) : 0; }

// Puts an owned cell into the zone's line at the position (appended past
// its cells); the zone owns it on success, the cell is deleted otherwise.
bool PutOwned(TXReportZoneFmt* zone, int line, int position, std::unique_ptr<TXCellFmt> cell) {
  if (!zone || !cell) return false;
  // In a line of three cells, position 3 is passed on as it is, while 4 or a negative one becomes
  // -1, which appends.
  const int count = CellCount(zone, line);
  if (zone->PutCell(0, 0, cell.get(), position < 0 || position > count ? -1 : position, line).Failed()) return false;
  (void)cell.release();  // the zone owns it now
  return true;
}

// A zone with no line gets an empty one.
void EnsureLine(TXReportZoneFmt* zone) {
  if (zone && LineCount(zone) == 0) (void)zone->AddLine(0, 0, -1);
}

// A zone of the band shows the variable: a cell of it, of an aggregate of it
// or of a percentage of it.
bool ZoneShows(const TXReportZoneFmt* zone, uint32_t variable) {
  TXZoneCellIterator it(zone);
  while (TXSectionCapItemFmt* item = it.Next()) {
    auto* cell = dynamic_cast<TXCellFmt*>(item);
    if (cell && (cell->GetVariable() == variable || cell->IsVariableOfReport(variable, 0) ||
                 cell->HasVariableOfType(variable)))
      return true;
  }
  return false;
}

}  // namespace

TXWOBTableBlockFmt::TXWOBTableBlockFmt() : TXWOBBaseBlockFmt(kTable) {}
TXWOBTableBlockFmt::~TXWOBTableBlockFmt() = default;

// Init comes first because the new section hangs on the row head. The section added here is the
// innermost one, the body; AddBreak later puts its sections between the two.
TXSuccess TXWOBTableBlockFmt::InitStructure(TXReportInterface* report) {
  if (Init(report).Failed()) return TXSuccess::Failure();
  return InsertSectionAfter(GetRowHead(), 1);
}

// ---- Columns.

std::vector<TXReportZoneFmt*> TXWOBTableBlockFmt::GetColumnZones() const {
  // Starts at the topmost zone of the body's column and goes down, so the result is in top to
  // bottom order. Without a body it is empty.
  std::vector<TXReportZoneFmt*> zones;
  TXReportZoneFmt* body = GetBodyZone();
  for (TXReportZoneFmt* z = body ? body->GetFirstRowZone() : nullptr; z; z = z->GetNextZone(1)) zones.push_back(z);
  return zones;
}

// The order of first appearance defines the column index that InsertColumn, GetObjectVariable and
// GetIndexOfCell work with. Body cells A and B followed by a footer cell of A give A, B. Cells
// that are not aggregatable, such as names in a header, make no column.
void TXWOBTableBlockFmt::CollectColumns(std::vector<uint32_t>& columns) const {
  columns.clear();
  for (TXReportZoneFmt* zone : GetColumnZones()) {
    TXZoneCellIterator it(zone);
    while (TXSectionCapItemFmt* item = it.Next()) {
      auto* cell = dynamic_cast<TXCellFmt*>(item);
      const uint32_t v = cell ? cell->GetVariable() : 0;
      if (v && cell->IsAggregatable() && std::find(columns.begin(), columns.end(), v) == columns.end())
        columns.push_back(v);
    }
  }
}

// Returns the first match from the top, which may lie outside the body. Zero is refused at once,
// as it would otherwise match the first cell that has no variable.
TXCellFmt* TXWOBTableBlockFmt::FindCellOfVariable(uint32_t variable) const {
  if (!variable) return nullptr;
  for (TXReportZoneFmt* zone : GetColumnZones()) {
    TXZoneCellIterator it(zone);
    while (TXSectionCapItemFmt* item = it.Next())
      if (auto* cell = dynamic_cast<TXCellFmt*>(item); cell && cell->GetVariable() == variable) return cell;
  }
  return nullptr;
}

TXSuccess TXWOBTableBlockFmt::LocateCell(const TXCellFmt* cell, TXReportZoneFmt*& zone, int& line, int& index,
                                         int32_t& x) const {
  zone = nullptr;
  line = index = 0;
  x = 0;
  if (!cell) {
    zone = GetBodyZone();
    return TXSuccess::From(zone != nullptr);
  }
  TXReportZoneAltFmt* alt = cell->m_pZoneAlt;
  if (!alt || !alt->GetZone() || alt->FindCell(cell, index, line).Failed()) return TXSuccess::Failure();
  zone = alt->GetZone();
  x = cell->m_position.x;
  return TXSuccess::Success();
}

// Finds the slot for a cell at x, or -1. With before set it compares left edges and returns the
// matching index; otherwise it compares right edges and returns the index after the match. For two
// cells 100 wide at 0 and 100, x 100 gives 1 both ways, but the cell reported is the second one
// with before set and the first one without.
int TXWOBTableBlockFmt::FindCellAtX(const TXReportZoneFmt* zone, int line, int32_t x, int before,
                                    TXCellFmt*& cell) const {
  cell = nullptr;
  const int n = CellCount(zone, line);
  // An empty line matches at x 0 with no cell, so a result of 0 or more does not promise that the
  // cell is set.
  if (n == 0 && x == 0) return 0;
  for (int p = 0; p < n; ++p) {
    TXSectionCapItemFmt* item = zone->GetCell(0, 0, p, line);
    if (!item) continue;
    const int32_t edge = before ? item->m_position.x : item->m_position.x + item->m_nWidth;
    // Both bounds are strict: an edge exactly kSameX away does not match.
    if (edge > x - kSameX && edge < x + kSameX) {
      cell = dynamic_cast<TXCellFmt*>(item);
      return before ? p : p + 1;
    }
  }
  return -1;
}

// The innermost section, and a zone without a section, take the body style. In the other sections
// the band decides between header and footer style, and the section's place in the chain picks the
// level; a place not found counts as level 0.
const TXCellStyle* TXWOBTableBlockFmt::GetStyleForZone(const TXReportZoneFmt* zone) const {
  const TXSectionCapFmt* band = zone ? zone->GetRowBand() : nullptr;
  TXSectionFmt* section = band ? band->GetSection() : nullptr;
  const int index = section ? std::max(TXSectionFmt::IndexOf(GetRowHead(), section), 0) : 0;
  int code = kStyleBody;
  if (section && section->GetNext()) code = section->GetHeaderBand() == band ? kStyleLevelHeader : kStyleLevelFooter;
  auto* report = dynamic_cast<_TXReport*>(GetOwnerReport());
  TXReportStyleDescription* styles = report ? report->GetStyleDescription() : nullptr;
  return styles ? styles->GetStyle(code, index) : TXReportStyleDescription::DefaultStyleOf(code);
}

// The caller owns the result, and null means failure. A model passes on its look through the
// clone; without one the zone's style is used. The size is the one for new cells either way, and
// variable 0 gives a cell that shows no variable.
TXCellFmt* TXWOBTableBlockFmt::MakeColumnCell(const TXCellFmt* model, const TXReportZoneFmt* zone,
                                              uint32_t variable) const {
  std::unique_ptr<TXCellFmt> cell;
  if (model) {
    cell.reset(model->Clone(true));
  } else {
    cell = std::make_unique<TXCellFmt>();
    if (cell->Init(GetDictionary()).Failed()) return nullptr;
    if (const TXCellStyle* style = GetStyleForZone(zone)) cell->SetCellStyle(new TXCellStyle(*style));
  }
  if (!cell) return nullptr;
  cell->SetWidth(kNewCellWidth);
  cell->SetHeight(kNewCellHeight);
  if (cell->SetVariable(variable, false).Failed()) return nullptr;
  return cell.release();
}

// Chooses the column to insert beside, and on which side. With three columns, index 1 gives column
// 1 and before 1; index 3 gives column 2 and before 0; index -1 becomes 2, also with before 0.
// Without columns the variable is 0, which LocateCell turns into the start of the body.
void TXWOBTableBlockFmt::GetColumnAnchor(int& index, uint32_t& variable, int& before) const {
  std::vector<uint32_t> columns;
  CollectColumns(columns);
  const int n = static_cast<int>(columns.size());
  variable = 0;
  before = 1;
  if (n == 0) {
    index = 0;
    return;
  }
  if (index >= 0 && index < n) {
    variable = columns[static_cast<size_t>(index)];
    return;
  }
  if (index < 0) index = n - 1;
  variable = columns.back();
  before = 0;
}

TXSuccess TXWOBTableBlockFmt::LocateVariable(uint32_t variable, Spot& spot) const {
  spot = Spot{};
  spot.cell = FindCellOfVariable(variable);
  return spot.cell ? LocateCell(spot.cell, spot.zone, spot.line, spot.index, spot.x) : TXSuccess::Failure();
}

// Takes the index by value, so the adjustment made by GetColumnAnchor does not reach the caller.
TXSuccess TXWOBTableBlockFmt::LocateAnchor(int index, Spot& spot, int& before) const {
  uint32_t anchorVariable = 0;
  GetColumnAnchor(index, anchorVariable, before);
  spot = Spot{};
  spot.cell = FindCellOfVariable(anchorVariable);
  if (LocateCell(spot.cell, spot.zone, spot.line, spot.index, spot.x).Failed() || !spot.zone)
    return TXSuccess::Failure();
  // When inserting after the anchor, x is its right edge, which is what FindCellAtX compares in
  // that mode. The cell cannot be null here: before is 0 just when a column exists, and its
  // variable was collected from the same zones that are searched.
  if (!before) spot.x = spot.cell->m_position.x + spot.cell->m_nWidth;
  return TXSuccess::Success();
}

// Turns the index of an anchor into the index of the new cell beside it.
int TXWOBTableBlockFmt::InsertionIndex(const TXReportZoneFmt* zone, int line, int index, int before) {
  if (before) return index;
  // An anchor followed by a percentage of it keeps its pair together.
  const TXCellFmt* anchor = CellAt(zone, index, line);
  const TXCellFmt* next = CellAt(zone, index + 1, line);
  // With the anchor at 1 and its percentage at 2 the result is 3; without the percentage it is 2.
  // The limit in the next line covers an empty line, where index 0 stays 0.
  if (anchor && next && anchor->GetVariable() && next->HasVariableOfType(anchor->GetVariable())) ++index;
  return std::min(index + 1, CellCount(zone, line));
}

// Puts one cell beside the anchor and, if that happened in the body, a matching cell in the other
// lines of the stacked zones. A column anchored in a header or footer zone gets just the one cell.
TXSuccess TXWOBTableBlockFmt::InsertColumn(int index, uint32_t variable) {
  int before = 1;
  Spot at;
  if (LocateAnchor(index, at, before).Failed()) return TXSuccess::Success();
  TXCellFmt* anchor = at.cell;
  TXReportZoneFmt* zone = at.zone;
  const int line = at.line;
  const int32_t x = at.x;
  int position = at.index;

  // The body of an empty table may have no line yet, and the cell needs one to go into.
  EnsureLine(zone);
  position = InsertionIndex(zone, line, position, before);
  (void)PutOwned(zone, line, position, std::unique_ptr<TXCellFmt>(MakeColumnCell(anchor, zone, variable)));

  TXReportZoneFmt* body = GetBodyZone();
  if (zone == body) {
    AddMeasureToBody(variable);
    // The header lines name the new column.
    uint32_t nameVariable = 0;
    // Stays at 0 when the dictionary has no named entry for the variable; the header cells are
    // then made without a variable.
    TXVariableDictionnary* dictionary = GetDictionary();
    if (const TXVariableEntry* entry = dictionary && variable ? dictionary->GetEntry(variable) : nullptr;
        entry && !entry->m_name.IsEmpty()) {
      TXFormulaError error;
      nameVariable = dictionary->CreateFormulaVariable(TXMakeNameFormula(entry->m_name.str()).str(), "", error);
    }
    TXSectionCapFmt* headBand = GetRowHead() ? GetRowHead()->GetHeaderBand() : nullptr;
    // No layout has run since x was taken, so the cells of the other lines are still matched at
    // their old positions. Running Relayout inside this loop would break the matching.
    for (TXReportZoneFmt* z : GetColumnZones()) {
      EnsureLine(z);
      for (int l = 0; l < LineCount(z); ++l) {
        // This line got its cell above.
        if (z == zone && l == line) continue;
        // The first column of a table meets a header line without cells. FindCellAtX accepts it at
        // x 0, and this flag makes the new cell carry the name although there is no anchor to tell
        // so.
        const bool emptyHeadLine = z->GetRowBand() == headBand && LineCount(z) == 1 && CellCount(z, l) == 0;
        TXCellFmt* lineAnchor = nullptr;
        int p = FindCellAtX(z, l, x, before, lineAnchor);
        if (p < 0) continue;
        // In this mode FindCellAtX returned the index after the anchor, so p - 1 is the anchor
        // itself. An anchor at 0 gives 1, or 2 when its percentage stands at 1.
        if (!before && lineAnchor) p = InsertionIndex(z, l, p - 1, 0);
        // Lines whose anchor is no header lead get an empty cell, which keeps the columns aligned.
        const bool names = (lineAnchor && lineAnchor->IsHeaderLeadVariable()) || emptyHeadLine;
        (void)PutOwned(z, l, p,
                       std::unique_ptr<TXCellFmt>(MakeColumnCell(lineAnchor, z, names ? nameVariable : 0)));
      }
    }
  }
  (void)Relayout();
  UpdateVariableUse(variable, true, -1);
  return TXSuccess::Success();
}

// Within one zone the cell and its companions are cloned to the new place and the old ones
// removed. Between zones the move is an insertion and a removal, in an order that depends on the
// direction.
TXSuccess TXWOBTableBlockFmt::MoveColumn(const TXAxisEntry* entry, int index) {
  const uint32_t variable = entry ? entry->GetVariable() : 0;
  Spot old;
  if (LocateVariable(variable, old).Failed()) return TXSuccess::Failure();
  TXCellFmt* moved = old.cell;
  TXReportZoneFmt* from = old.zone;
  const int32_t fromX = old.x;
  int before = 1;
  Spot at;
  if (LocateAnchor(index, at, before).Failed()) return TXSuccess::Success();
  TXReportZoneFmt* to = at.zone;
  const int toLine = at.line;
  const int32_t toX = at.x;
  int toPosition = at.index;

  if (to != from) {
    // RemoveColumn takes the first cell of the variable. Moving forward, the old cell still comes
    // first after the insertion, and the index still counts it: moving A in A, B, C to index 2
    // puts it before C. Moving back, the new cell would come first and be the one removed, so the
    // old one has to go beforehand.
    if (entry->GetPosition() < index) {
      if (InsertColumn(index, variable).Succeeded()) (void)RemoveColumn(entry, 0);
    } else if (RemoveColumn(entry, 0).Succeeded()) {
      (void)InsertColumn(index, variable);
    }
    return TXSuccess::Success();
  }

  EnsureLine(to);
  // The clone goes in before the old cell goes out. The zone then holds more than one cell, so
  // RemoveCellFromLayout does not reset the body's last cell or drop the whole band.
  toPosition = InsertionIndex(to, toLine, toPosition, before);
  (void)PutOwned(to, toLine, toPosition, std::unique_ptr<TXCellFmt>(moved->Clone(true)));
  if (to == GetBodyZone()) AddMeasureToBody(variable);
  (void)RemoveCellFromLayout(moved, 1, 1);

  // The cells of the other lines at the old x follow.
  std::vector<TXCellFmt*> followers;
  for (TXReportZoneFmt* z : GetColumnZones())
    for (int l = 0; l < LineCount(z); ++l) {
      if (z == to && l == toLine) continue;
      TXCellFmt* old = nullptr;
      TXCellFmt* ignored = nullptr;
      // Searched by left edge, since fromX is the left edge of the moved cell. This old is a cell
      // and hides the Spot of the same name.
      if (FindCellAtX(z, l, fromX, 1, old) < 0 || !old) continue;
      int p = FindCellAtX(z, l, toX, before, ignored);
      if (p < 0) continue;
      // A total of some other variable that happens to stand at the old x stays where it is;
      // totals and percentages of the moved variable go along.
      if (old->IsAggregatable() && old->GetVariable() != variable && !old->HasVariableOfType(variable)) continue;
      if (PutOwned(z, l, p, std::unique_ptr<TXCellFmt>(old->Clone(true)))) followers.push_back(old);
    }
  for (TXCellFmt* old : followers) (void)RemoveCellFromLayout(old, 1, 1);
  (void)Relayout();
  return TXSuccess::Success();
}

// Removes the first cell of the variable and, when that cell is in the body, the cells at its x
// that are not aggregatable. The flag apply decides about cells for which IsVariableOfReport
// holds: with 0, as MoveColumn passes it, they are kept.
TXSuccess TXWOBTableBlockFmt::RemoveColumn(const TXAxisEntry* entry, int apply) {
  const uint32_t variable = entry ? entry->GetVariable() : 0;
  Spot spot;
  if (LocateVariable(variable, spot).Failed()) return TXSuccess::Failure();
  TXCellFmt* cell = spot.cell;
  TXReportZoneFmt* zone = spot.zone;
  const int line = spot.line;
  const int32_t x = spot.x;
  // The cells at the same x in the other lines, found before anything goes.
  std::vector<TXCellFmt*> others;
  if (zone == GetBodyZone())
    for (TXReportZoneFmt* z : GetColumnZones())
      for (int l = 0; l < LineCount(z); ++l) {
        if (z == zone && l == line) continue;
        TXCellFmt* found = nullptr;
        // Aggregatable cells in other lines, such as totals, outlive the column. Its own cell is
        // skipped because it is removed separately below.
        if (FindCellAtX(z, l, x, 1, found) < 0 || !found || found == cell || found->IsAggregatable()) continue;
        if (!apply && found->IsVariableOfReport(variable, 0)) continue;
        others.push_back(found);
      }
  (void)RemoveCellFromLayout(cell, 1, 1);
  for (TXCellFmt* other : others) (void)RemoveCellFromLayout(other, 1, 1);
  (void)Relayout();
  return TXSuccess::Success();
}

// Has three outcomes. A cell with neighbours in its zone is taken out; the last cell of the body
// is emptied but kept; the last cell of another zone takes its whole band along. Callers must not
// use the cell afterwards.
TXSuccess TXWOBTableBlockFmt::RemoveCellFromLayout(TXCellFmt* cell, int, int) {
  TXReportZoneAltFmt* alt = cell ? cell->m_pZoneAlt : nullptr;
  TXReportZoneFmt* zone = alt ? alt->GetZone() : nullptr;
  if (!zone) return TXSuccess::Failure();
  TXSectionCapFmt* band = zone->GetRowBand();
  TXSectionFmt* section = band ? band->GetSection() : nullptr;
  const bool body = section && section == GetInnermostRowSection();
  // Read now because the cell may be gone by the time its use is counted down at the end.
  const uint32_t variable = cell->GetVariable();
  if (zone->GetCellTotal() > 1) {
    int position = 0, line = 0;
    if (alt->FindCell(cell, position, line).Failed() || alt->RemoveCellObject(cell, 1, 1).Failed())
      return TXSuccess::Failure();
    // A line left without cells goes too; the count is tested first because the line may no longer
    // be there.
    if (line < alt->GetLineCount() && alt->GetCellCount(line) == 0) (void)alt->RemoveLine(line, 1);
    // Takes back what AddMeasureToBody recorded when the cell was put in.
    if (body) RemoveMeasureFromBody(variable);
  } else if (body) {
    (void)cell->Reset();  // the body never loses its last cell
  } else if (section) {
    const bool footer = section->GetFooterBand() == band;
    const int index = TXSectionFmt::IndexOf(GetRowHead(), section);
    // The descriptor's flag must follow the band, otherwise SetBreakOptions would take a band that
    // is gone for one still shown.
    if (TXBreakDescriptor* brk = GetBreakList(0) && index >= 0 ? GetBreakList(0)->GetAt(index) : nullptr)
      brk->m_nFlags &= ~(footer ? TXBreakDescriptor::kFooterBand : TXBreakDescriptor::kHeaderBand);
    // The band goes with its zone and the cell.
    if (footer)
      section->SetFooterCaption(nullptr);
    else
      section->SetHeaderCaption(nullptr);
  }
  if (variable) UpdateVariableUse(variable, false, -1);
  return TXSuccess::Success();
}

// ---- Breaks.

int TXWOBTableBlockFmt::GetBreakOfVariable(uint32_t variable) const {
  if (!variable || !GetBreakList(0)) return 0;
  return GetBreakList(0)->FindVariable(variable);
}

// Returns 0 if the variable shows in the bands of all the levels, 1 if in none and 2 if in some.
// The innermost section is left out, and without levels or a variable the answer is 1.
int TXWOBTableBlockFmt::BandsShowVariable(uint32_t variable) const {
  if (!variable) return 1;
  int state = -1;
  for (TXSectionFmt* s = GetRowHead(); s && s->GetNext(); s = s->GetNext()) {
    // One band speaks for its level: the footer if there is one, else the header.
    TXSectionCapFmt* band = s->GetFooterBand() ? s->GetFooterBand() : s->GetHeaderBand();
    TXSectionCapFmt* column = GetColumnHead() ? GetColumnHead()->GetHeaderBand() : nullptr;
    const int shown = ZoneShows(band && column ? GetZoneList()->Find(band, column) : nullptr, variable) ? 0 : 1;
    // Levels that show, show and do not show give 0, 0, 2. Once at 2 the state stays there, as
    // shown is just 0 or 1.
    if (state < 0)
      state = shown;
    else if (state != shown)
      state = 2;
  }
  return state < 0 ? 1 : state;
}

// The body section's variables are the body level of the computed table:
// the columns that may stand in a level (its dimensions), not its
// measures, which are computed at that level rather than grouped by.
void TXWOBTableBlockFmt::AddMeasureToBody(uint32_t variable) {
  TXVariableDictionnary* dictionary = GetDictionary();
  TXSectionFmt* body = GetInnermostRowSection();
  if (body && dictionary && variable && dictionary->MayBeLevel(variable)) (void)body->GetGenerators().Add(variable);
}

// Makes the same MayBeLevel test as the adding side, so a variable that was not added there is not
// removed here.
void TXWOBTableBlockFmt::RemoveMeasureFromBody(uint32_t variable) {
  TXVariableDictionnary* dictionary = GetDictionary();
  TXSectionFmt* body = GetInnermostRowSection();
  if (body && dictionary && variable && dictionary->MayBeLevel(variable))
    (void)body->GetGenerators().RemoveVariable(variable);
}

// Moves a header rather than copying it: the lines are cloned into the target, then the source's
// band is dropped and both descriptors' flags are set to match. The source zone goes with its band
// and must not be used after the call.
TXSuccess TXWOBTableBlockFmt::CopyZoneLines(TXReportZoneFmt* source, TXReportZoneFmt* target,
                                            TXBreakDescriptor* previous, TXBreakDescriptor* current) {
  if (!target) return TXSuccess::Failure();
  // No source means that the level above or below had no header, so the target must end up without
  // one too.
  if (!source) {
    if (TXSectionFmt* section = target->GetRowBand()->GetSection()) section->SetHeaderCaption(nullptr);
    if (current) current->m_nFlags &= ~TXBreakDescriptor::kHeaderBand;
    return TXSuccess::Success();
  }
  target->RemoveAllLines(0, 0);
  bool ok = true;
  for (int l = 0; l < LineCount(source); ++l) {
    if (target->AddLine(0, 0, -1).Failed()) {
      ok = false;
      break;
    }
    for (int p = 0; p < CellCount(source, l); ++p) {
      const TXCellFmt* cell = CellAt(source, p, l);
      // Position -1 appends, which keeps the cells in the order of the source line.
      if (cell && !PutOwned(target, l, -1, std::unique_ptr<TXCellFmt>(cell->Clone(true)))) ok = false;
    }
  }
  if (TXSectionFmt* section = source->GetRowBand()->GetSection()) section->SetHeaderCaption(nullptr);
  if (previous) previous->m_nFlags &= ~TXBreakDescriptor::kHeaderBand;
  if (current) current->m_nFlags |= TXBreakDescriptor::kHeaderBand;
  return TXSuccess::From(ok);
}

// Adds up the header and footer extents of the whole row chain, the body section included; a band
// that is absent adds nothing.
int32_t TXWOBTableBlockFmt::GetBandsExtent() const {
  int32_t total = 0;
  for (TXSectionFmt* s = GetRowHead(); s; s = s->GetNext())
    for (TXSectionCapFmt* band : {s->GetHeaderBand(), s->GetFooterBand()})
      if (band) total += band->GetExtent();
  return total;
}

bool TXWOBTableBlockFmt::IsValidBreakIndex(int index) const {
  const TXBreakDescrList* breaks = GetBreakList(0);
  return breaks && index >= 0 && index < breaks->GetSize();
}

// Index 0 asks for a new break at the end. With two breaks, 0 and 2 both mean a new break 2, 1
// means joining break 1, and 3 is refused. The variable must also be one that may be a level.
bool TXWOBTableBlockFmt::CanAddVariableToBreak(int index, const TXAxisEntry* entry) const {
  const uint32_t variable = entry ? entry->GetVariable() : 0;
  TXVariableDictionnary* dictionary = GetDictionary();
  const TXBreakDescrList* breaks = GetBreakList(0);
  if (!variable || !dictionary || !breaks || !dictionary->MayBeLevel(variable)) return false;
  const int count = breaks->GetSize();
  const int j = index != 0 ? index : count;
  return j >= 0 && j < kMaxBreaks && j <= count && !breaks->OtherBreakHasVariable(variable, -1);
}

// Adds to a break that already exists; AddBreak calls it last for its own variable. Index -1
// removes instead. The variable goes into the descriptor and into the section with the same index.
TXSuccess TXWOBTableBlockFmt::AddVariableToBreak(int index, const TXAxisEntry* entry) {
  if (index == -1) return RemoveBreakVariable(entry);
  const uint32_t variable = entry ? entry->GetVariable() : 0;
  TXBreakDescrList* breaks = GetBreakList(0);
  if (!variable || !breaks || index < 0 || index >= kMaxBreaks || index >= breaks->GetSize())
    return TXSuccess::Failure();
  auto added = std::make_unique<TXBreakVarDescr>();
  if (added->Init(GetDictionary(), variable).Failed()) return TXSuccess::Failure();
  breaks->GetAt(index)->GetEntries().Add(added.release());
  if (TXSectionFmt* section = TXSectionFmt::GetNth(GetRowHead(), index)) (void)section->GetGenerators().Add(variable);
  // The level's footer shows the variable in the first free cell at its x.
  Spot spot;
  (void)LocateVariable(variable, spot);  // no cell: x 0
  const int32_t x = spot.x;
  TXReportZoneFmt* footer = GetLevelFooterZone(index, 0);
  for (int l = LineCount(footer) - 1; l >= 0; --l) {
    if (IsRowLineBlank(footer->GetRowBand(), l)) continue;
    TXCellFmt* target = nullptr;
    if (FindCellAtX(footer, l, x, 1, target) < 0 || !target) continue;
    // Content that was set on purpose is kept; the search then goes on in the line above.
    if (!target->GetVariable() || (target->m_nFlags & TXCellFmt::kFlagGenerated) || target->IsEmpty()) {
      (void)target->SetVariable(variable, false);
      break;
    }
  }
  return TXSuccess::Success();
}

// Break 0 is refused, as n has to be above 0. The break stays in place even when its last variable
// goes.
TXSuccess TXWOBTableBlockFmt::RemoveBreakVariable(const TXAxisEntry* entry) {
  const uint32_t variable = entry ? entry->GetVariable() : 0;
  const int n = GetBreakOfVariable(variable);
  TXBreakDescrList* breaks = GetBreakList(0);
  TXBreakDescriptor* brk = breaks && n > 0 ? breaks->GetAt(n) : nullptr;
  if (!variable || !brk || !brk->HasVariable(variable)) return TXSuccess::Failure();
  if (brk->RemoveAt(brk->IndexOf(variable)).Failed()) return TXSuccess::Failure();
  if (TXSectionFmt* section = TXSectionFmt::GetNth(GetRowHead(), n))
    (void)section->GetGenerators().RemoveVariable(variable);
  // The cells are emptied and not removed, so the footer keeps its shape and widths.
  TXZoneCellIterator it(GetLevelFooterZone(n, 0));
  while (TXSectionCapItemFmt* item = it.Next())
    if (auto* cell = dynamic_cast<TXCellFmt*>(item); cell && cell->GetVariable() == variable) {
      (void)cell->SetVariable(0, false);
      (void)cell->ClearContent();
    }
  return TXSuccess::Success();
}

// Appends a break as descriptor n and section n, gives its footer cells modelled on the variable's
// line, shifts the headers down one level and then adds the variable. Index -1 removes instead.
TXSuccess TXWOBTableBlockFmt::AddBreak(int index, const TXAxisEntry* entry) {
  if (index == -1) return RemoveBreak(entry);
  const uint32_t variable = entry ? entry->GetVariable() : 0;
  TXBreakDescrList* breaks = GetBreakList(0);
  if (!breaks) return TXSuccess::Failure();
  // With breaks 0 and 1 present, index 0 and index 2 both give n = 2; index 1 and 3 are refused
  // below because n must equal the size of the list.
  const int n = index == 0 ? breaks->GetSize() : index;
  TXSectionFmt* previous = TXSectionFmt::GetNth(GetRowHead(), n - 1);
  if (!variable || n >= kMaxBreaks || n != breaks->GetSize() || !previous) return TXSuccess::Failure();

  auto brk = std::make_unique<TXBreakDescriptor>();
  if (brk->Init().Failed()) return TXSuccess::Failure();
  // Both flags are set to match the section, which is made with both bands.
  brk->m_nFlags |= TXBreakDescriptor::kHeaderBand | TXBreakDescriptor::kFooterBand;
  if (breaks->Add(n, brk.get()).Failed()) return TXSuccess::Failure();
  (void)brk.release();  // the list owns it now
  auto section = std::make_unique<TXSectionFmt>();
  // Insertion after section n - 1 puts the new one at n, in front of the body. On failure the
  // descriptor is taken out again, since a list longer than the chain would pair later breaks with
  // the wrong sections.
  if (section->Init(this, 1, GetZoneList(), 1, 1).Failed() || previous->InsertAfter(section.get()).Failed()) {
    (void)breaks->RemoveAt(n);
    return TXSuccess::Failure();
  }
  (void)section.release();  // the chain owns it now

  // The footer: a cell under each cell of the variable's line.
  TXReportZoneFmt* footer = GetLevelFooterZone(n, 0);
  // The lines are built from nothing below, so empty ones must not stay in front of them.
  if (footer) footer->RemoveEmptyLines(0, 0);
  if (TXReportZoneFmt* header = GetLevelHeaderZone(n, 0)) header->RemoveEmptyLines(0, 0);
  Spot spot;
  // A variable without a cell has no line of its own, so the body serves as the model.
  if (LocateVariable(variable, spot).Failed()) spot.zone = GetBodyZone();
  TXReportZoneFmt* zone = spot.zone;
  const int line = spot.line;
  auto* report = dynamic_cast<_TXReport*>(GetOwnerReport());
  TXReportStyleDescription* styles = report ? report->GetStyleDescription() : nullptr;
  const TXCellStyle* style =
      styles ? styles->GetStyle(kStyleLevelFooter, n) : TXReportStyleDescription::DefaultStyleOf(kStyleLevelFooter);
  // The first break gets two footer lines, deeper ones get one.
  for (int l = 0; footer && l < (n == 1 ? 2 : 1); ++l) {
    // Taken before the line is added, so it is the index of the new line: 0, then 1 for the first
    // break.
    const int target = LineCount(footer);
    if (footer->AddLine(0, 0, -1).Failed()) break;
    // Sums the widths passed so far: models 100, 50 and 80 wide put the new cells at 0, 100 and
    // 150.
    int32_t running = 0;
    for (int p = 0; p < CellCount(zone, line); ++p) {
      const TXSectionCapItemFmt* model = zone->GetCell(0, 0, p, line);
      if (!model || NewCellInZone(footer, p, target, 0, 0, 0, style).Failed()) continue;
      TXSectionCapItemFmt* made = footer->GetCell(0, 0, p, target);
      made->SetWidth(model->m_nWidth);
      made->SetPosition({running, made->m_position.y});
      running += model->m_nWidth;
    }
  }

  // The header zones move down one level.
  for (int i = n; i >= 1; --i) {
    TXSectionFmt* s = TXSectionFmt::GetNth(GetRowHead(), i);
    // The target needs a header band before it can have a zone to receive the lines.
    if (s && !s->GetHeaderBand()) (void)s->CreateHeaderCaption();
    TXSectionFmt* above = TXSectionFmt::GetNth(GetRowHead(), i - 1);
    TXReportZoneFmt* source = above && above->GetHeaderBand() ? GetLevelHeaderZone(i - 1, 0) : nullptr;
    (void)CopyZoneLines(source, GetLevelHeaderZone(i, 0), breaks->GetAt(i - 1), breaks->GetAt(i));
  }
  // Needs the footer cells made above, one of which will show the variable. Its result is returned
  // after the layout has run.
  const TXSuccess added = AddVariableToBreak(n, entry);
  (void)Relayout();
  return added;
}

// Undoes the header shift of AddBreak before the section goes, because the zones of the removed
// section go with it.
TXSuccess TXWOBTableBlockFmt::RemoveBreak(const TXAxisEntry* entry) {
  const int n = GetBreakOfVariable(entry ? entry->GetVariable() : 0);
  TXBreakDescrList* breaks = GetBreakList(0);
  if (n <= 0 || !breaks) return TXSuccess::Failure();
  // Goes from the top down this time. For n = 2, header 1 moves to the head section and header 2
  // to level 1; headers of deeper breaks stay where they are.
  for (int i = 1; i <= n; ++i) {
    TXSectionFmt* above = TXSectionFmt::GetNth(GetRowHead(), i - 1);
    if (above && !above->GetHeaderBand()) (void)above->CreateHeaderCaption();
    TXSectionFmt* s = TXSectionFmt::GetNth(GetRowHead(), i);
    TXReportZoneFmt* source = s && s->GetHeaderBand() ? GetLevelHeaderZone(i, 0) : nullptr;
    (void)CopyZoneLines(source, GetLevelHeaderZone(i - 1, 0), breaks->GetAt(i), breaks->GetAt(i - 1));
  }
  // The section is removed through its predecessor, then the descriptor with the same index, so
  // later breaks move up by one in both.
  TXSectionFmt* previous = TXSectionFmt::GetNth(GetRowHead(), n - 1);
  if (!previous || previous->RemoveNextWithZones().Failed()) return TXSuccess::Failure();
  (void)breaks->RemoveAt(n);
  (void)Relayout();
  return TXSuccess::Success();
}

// Creates the band and fills its first line from the widths of the body's first line. Body cells
// 100, 50 and 80 wide give a footer three cells of those widths and a header a single cell 230
// wide. The caller runs the layout and updates the descriptor.
TXSuccess TXWOBTableBlockFmt::CreateLevelBand(int level, bool header) {
  TXSectionFmt* section = TXSectionFmt::GetNth(GetRowHead(), level);
  if (!section) return TXSuccess::Failure();
  if (!(header ? section->CreateHeaderCaption() : section->CreateFooterCaption())) return TXSuccess::Failure();
  TXReportZoneFmt* zone = header ? GetLevelHeaderZone(level, 0) : GetLevelFooterZone(level, 0);
  TXReportZoneFmt* body = GetBodyZone();
  if (!zone) return TXSuccess::Failure();
  EnsureLine(zone);
  auto* report = dynamic_cast<_TXReport*>(GetOwnerReport());
  TXReportStyleDescription* styles = report ? report->GetStyleDescription() : nullptr;
  const int code = header ? kStyleLevelHeader : kStyleLevelFooter;
  const TXCellStyle* style = styles ? styles->GetStyle(code, level) : TXReportStyleDescription::DefaultStyleOf(code);
  int32_t total = 0;
  for (int p = 0; p < CellCount(body, 0); ++p) {
    const int32_t width = body->GetCell(0, 0, p, 0)->m_nWidth;
    total += width;
    if (header) continue;
    const TXSuccess made = NewCellInZone(zone, p, 0, 0, 0, 0, style);
    if (made.Failed()) return made;
    zone->GetCell(0, 0, p, 0)->SetWidth(width);
  }
  if (header) {
    const TXSuccess made = NewCellInZone(zone, 0, 0, 0, 0, 0, style);
    if (made.Failed()) return made;
    zone->GetCell(0, 0, 0, 0)->SetWidth(total);
  }
  return TXSuccess::Success();
}

// Brings the bands in line with the wanted flags, then puts a clone of the options in the
// descriptor's place. No variable means break 0; a variable that is in no break gives a negative n
// and a failure.
TXSuccess TXWOBTableBlockFmt::SetBreakOptions(const TXAxisEntry* entry, const TXBreakDescriptor& options) {
  TXBreakDescrList* breaks = GetBreakList(0);
  if (!breaks) return TXSuccess::Failure();
  const uint32_t variable = entry ? entry->GetVariable() : 0;
  const int n = variable ? GetBreakOfVariable(variable) : 0;
  TXBreakDescriptor* current = n >= 0 ? breaks->GetAt(n) : nullptr;
  TXSectionFmt* section = TXSectionFmt::GetNth(GetRowHead(), n);
  if (!current || !section) return TXSuccess::Failure();
  bool changed = false;
  // Acts just where the old and the wanted flag differ, so an unchanged band keeps its cells.
  for (const uint32_t bit : {TXBreakDescriptor::kHeaderBand, TXBreakDescriptor::kFooterBand}) {
    const bool header = bit == TXBreakDescriptor::kHeaderBand;
    const bool shown = current->m_nFlags & bit, asked = options.m_nFlags & bit;
    if (shown && !asked) {
      if (header)
        section->SetHeaderCaption(nullptr);
      else
        section->SetFooterCaption(nullptr);
      changed = true;
    } else if (!shown && asked) {
      const TXSuccess made = CreateLevelBand(n, header);
      if (made.Failed()) return made;
      changed = true;
    }
  }
  if (changed) (void)Relayout();
  // Cloned before anything is removed, so a failed clone leaves the list as it was. The same index
  // n is used for removing and adding, which keeps the pairing with the section.
  std::unique_ptr<TXBreakDescriptor> replacement(options.Clone());
  if (!replacement || breaks->RemoveAt(n).Failed()) return TXSuccess::Failure();
  if (breaks->Add(n, replacement.get()).Failed()) return TXSuccess::Failure();
  // The release hands the pointer over to the list's ownership while the section still reads the
  // flags from it.
  section->CopyFlags(*replacement.release());
  return TXSuccess::Success();
}

// ---- Block operations.

TXBlockFmt* TXWOBTableBlockFmt::Clone(TXReportInterface* report) const {
  // No report given means that the copy belongs to the same report as this block.
  if (!report) report = GetOwnerReport();
  auto copy = std::make_unique<TXWOBTableBlockFmt>();
  if (copy->InitStructure(report).Failed() || copy->CopyFrom(*this, report).Failed()) return nullptr;
  return copy.release();
}

TXBlockFmt* TXWOBTableBlockFmt::CreateEmptyLike() const {
  auto copy = std::make_unique<TXWOBTableBlockFmt>();
  return copy->InitStructure(GetOwnerReport()).Succeeded() ? copy.release() : nullptr;
}

// Rebuilds the body section's variables from the cells now in the body. AddMeasureToBody leaves
// out cells without a variable and variables that may not be a level.
TXSuccess TXWOBTableBlockFmt::RefreshSectionVariables() {
  TXSectionFmt* body = GetInnermostRowSection();
  if (!body) return TXSuccess::Failure();
  body->GetGenerators().RemoveAllVariables();
  TXZoneCellIterator it(GetBodyZone());
  while (TXSectionCapItemFmt* item = it.Next())
    if (auto* cell = dynamic_cast<TXCellFmt*>(item)) AddMeasureToBody(cell->GetVariable());
  return TXSuccess::Success();
}

// Returns the block to the shape InitStructure gives it, a head section and a body, with the head
// section following break 0 again.
TXSuccess TXWOBTableBlockFmt::ResetStructure() {
  if (ResetFrame().Failed()) return TXSuccess::Failure();
  TXBreakDescrList* breaks = GetBreakList(0);
  if (!breaks || GetRowHead()->ApplyBreak(breaks->GetAt(0), nullptr).Failed()) return TXSuccess::Failure();
  return InsertSectionAfter(GetRowHead(), 1);
}

// The caller owns the result. Kinds other than the crosstab give null, and this block is read but
// not changed.
TXBlockFmt* TXWOBTableBlockFmt::ConvertTo(int kind) const {
  if (kind != kCrosstab) return nullptr;
  auto crosstab = std::make_unique<TXWOBMatrixBlockFmt>();
  if (crosstab->Init(GetOwnerReport()).Failed()) return nullptr;
  crosstab->TakePlaceOf(*this);
  return crosstab.release();
}

// Rebuilds this table from another block in a fixed order: columns, breaks, aggregates, filter and
// sorts, and cell looks at the end. Breaks and aggregates address columns by index, and looks need
// the cells to exist.
TXSuccess TXWOBTableBlockFmt::ConvertFrom(TXBlockFmt* other) {
  if (!other || ResetStructure().Failed()) return TXSuccess::Failure();
  // The order of collecting becomes the order of the columns: axis 0 first, then axis 1, then the
  // entries of axis -1.
  TXOwnedPtrArrayOf<TXAxisEntry> entries;
  other->CollectEntries(entries, 0, true);
  other->CollectEntries(entries, 1, false);
  other->CollectEntries(entries, -1, false);
  TXOwnedPtrArrayOf<TXAxisEntry> counterparts;
  // Counterpart i names column i, which is why the columns are inserted strictly in entry order.
  for (int i = 0; i < entries.GetSize(); ++i) {
    (void)InsertColumn(i, entries.GetAt(i)->GetVariable());
    counterparts.Add(MakeObjectEntry(0, i));
  }
  // Break levels: axis-1 levels and objects come after the deepest axis-0 one.
  std::vector<int> levels(static_cast<size_t>(entries.GetSize()), -1);
  int deepest = 0;
  for (int i = 0; i < entries.GetSize(); ++i) {
    TXEntryStyle style;
    other->GetEntryStyle(entries.GetAt(i), style);
    if (style.breakIndex < 0) continue;
    // Relies on the axis 0 entries coming first, so that deepest is final when axis 1 is reached.
    // Axis 0 breaks 1 and 2 with an axis 1 break 1 give levels 1, 2 and 3.
    if (entries.GetAt(i)->GetLevelAxis() == 0) {
      levels[static_cast<size_t>(i)] = style.breakIndex;
      deepest = std::max(deepest, style.breakIndex);
    } else {
      levels[static_cast<size_t>(i)] = style.breakIndex + deepest;
    }
  }
  // Levels rise one by one because AddBreak can just append. The first entry of a level creates
  // the break; further entries of that level find the list long enough and join it.
  for (int level = 1; level < kMaxBreaks; ++level)
    for (int i = 0; i < entries.GetSize(); ++i) {
      if (levels[static_cast<size_t>(i)] != level) continue;
      const TXAxisEntry* counterpart = counterparts.GetAt(i);
      if (GetBreakList(0)->GetSize() > level)
        (void)AddVariableToBreak(level, counterpart);
      else if (CanAddVariableToBreak(level, counterpart))
        (void)AddBreak(level, counterpart);
    }
  // Aggregates shown in the other block's bands.
  for (int i = 0; i < entries.GetSize(); ++i) {
    TXEntryStyle style;
    other->GetEntryStyle(entries.GetAt(i), style);
    // State 1 means that no band shows the entry, so it has no aggregates to carry over.
    if (style.rowState == 1) continue;
    AggregateRow flags{};
    if (other->GetAggregateFlags(entries.GetAt(i), -1, false, flags).Failed()) continue;
    for (int a = 0; a < kAggregateCount; ++a)
      if (flags[static_cast<size_t>(a)])
        (void)AddAggregateAllLevels(counterparts.GetAt(i), -1, false, kAggregateNames[a]);
  }
  SetFilterList(other->CloneFilterList());
  // A table sorts along one axis, so clones of the axis 1 sorts are appended after those of axis
  // 0. The other block keeps its own lists.
  TXSortDescrList* sorts = other->CloneSortDescrList(0);
  if (sorts)
    if (const TXSortDescrList* across = other->GetSortList(1))
      for (int i = 0; i < across->GetSize(); ++i)
        if (across->GetAt(i)) sorts->Add(across->GetAt(i)->Clone());
  SetSortDescrList(0, sorts);
  if (auto* old = dynamic_cast<TXReportBlockFmt*>(other)) CopyCellLooks(entries, *old);
  return TXSuccess::Success();
}

// The axis is ignored, as a table has one list of columns.
int TXWOBTableBlockFmt::GetObjectCount(int) const {
  std::vector<uint32_t> columns;
  CollectColumns(columns);
  return static_cast<int>(columns.size());
}

// Returns 0 for an index out of range.
uint32_t TXWOBTableBlockFmt::GetObjectVariable(int, int index) const {
  std::vector<uint32_t> columns;
  CollectColumns(columns);
  return index >= 0 && index < static_cast<int>(columns.size()) ? columns[static_cast<size_t>(index)] : 0;
}

// An entry that is already an object of the table is moved; another kind of entry adds a new
// column for its variable.
TXSuccess TXWOBTableBlockFmt::InsertObject(int, int index, const TXAxisEntry* entry) {
  if (!entry) return TXSuccess::Failure();
  if (entry->IsObject()) return MoveColumn(entry, index);
  return InsertColumn(index, entry->GetVariable());
}

// The end counts as a place: a body line of three cells accepts index 3 but not 4.
bool TXWOBTableBlockFmt::CanInsertObjectAt(int index) const { return CellCount(GetBodyZone(), 0) >= index; }

// The break index can be negative for a variable that is in no break, and ConvertFrom depends on
// that. The colours and the style byte are left as they came in when the entry has no styled cell.
void TXWOBTableBlockFmt::GetEntryStyle(const TXAxisEntry* entry, TXEntryStyle& style) const {
  const uint32_t variable = entry ? entry->GetVariable() : 0;
  style.breakIndex = variable ? GetBreakOfVariable(variable) : 0;
  style.rowState = BandsShowVariable(variable);
  style.columnState = 1;
  const TXCellFmt* cell = GetAxisEntryCell(entry);
  if (const TXCellStyle* s = cell ? cell->GetCellStyle() : nullptr) {
    style.textColor = s->GetTextColor();
    style.foreColor = s->GetForeColor();
    style.backColor = s->GetBackColor();
    style.styleByte = s->GetOptions();
  }
}

TXCellFmt* TXWOBTableBlockFmt::GetAxisEntryCell(const TXAxisEntry* entry) const {
  return entry ? FindCellOfVariable(entry->GetVariable()) : nullptr;
}

// The layout is handed over whether or not its Init succeeded, so the caller has to look at the
// result.
TXSuccess TXWOBTableBlockFmt::CreateLayout(std::unique_ptr<TXElementView>& layout, TXElementView* parent) {
  auto made = std::make_unique<TXWOBTableLayout>();
  const TXSuccess initialised = made->Init(this, parent);
  layout = std::move(made);
  return initialised;
}

// Gives 0 for a cell anywhere in the body and -1 otherwise; the cell's line within the zone is not
// considered.
int TXWOBTableBlockFmt::GetBodyLineOfCell(const TXCellFmt* cell) const {
  TXReportZoneFmt* body = GetBodyZone();
  return cell && body && body->ContainsCell(0, 0, cell).Succeeded() ? 0 : -1;
}

// Looks the variable up, not the cell itself, so a footer total of a column gives that column's
// index.
int TXWOBTableBlockFmt::GetIndexOfCell(const TXCellFmt* cell) const {
  const uint32_t variable = cell ? cell->GetVariable() : 0;
  if (!variable) return -1;
  std::vector<uint32_t> columns;
  CollectColumns(columns);
  auto it = std::find(columns.begin(), columns.end(), variable);
  return it == columns.end() ? -1 : static_cast<int>(it - columns.begin());
}
