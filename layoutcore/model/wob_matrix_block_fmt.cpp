// The crosstab block: its frame, the axes read from its cells, the queries
// the interaction, layout and calculation code ask, header names, the cell
// removal with its line-or-column prompt, column alignment, conversion from
// other blocks and the stored form. Axis and body editing are in
// wob_matrix_axis_edit.cpp, breaks in wob_matrix_breaks.cpp.

#include "layoutcore/model/wob_matrix_block_fmt.h"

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
#include "fndkit/archive.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/block_prompt_dialog.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_style_description.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/wob_table_block_fmt.h"
#include "layoutcore/model/zone_iterators.h"
#include "layoutcore/render/block_layout.h"
#include "textpool/text_pool.h"
#include "tx/archive_versions.h"

// Treats a crosstab as a grid of zones, each the crossing of a row band with a column band, and
// reads the levels and objects off the cells in it. FindAxisVariableCell does that walk, and the
// count and lookup queries call it with different stop positions. Init or ResetStructure has to
// build the two section chains first, since the band and zone getters start from their heads and
// last sections. ConvertFrom fills such a frame from another block. Axis 0 means rows, 1 columns
// and -1 the body throughout.
TX_IMPLEMENT_DYNCREATE(TXWOBMatrixBlockFmt, TXWOBBaseBlockFmt)

namespace {

// Null for a missing zone and also for an item that is not a TXCellFmt, so callers test one
// result. The arguments are position first, then line, in the order GetCell takes them.
TXCellFmt* CellAt(const TXReportZoneFmt* zone, int position, int line) {
  return zone ? dynamic_cast<TXCellFmt*>(zone->GetCell(0, 0, position, line)) : nullptr;
}

// A null zone counts as zero lines, and CellCount does the same for cells. Loops bounded by these
// two need no null test of their own, because their body is not entered.
int LineCount(const TXReportZoneFmt* zone) { return zone ? zone->GetLineCount(0, 0) : 0; }
int CellCount(const TXReportZoneFmt* zone, int line) { return zone ? zone->GetCellCount(0, 0, line) : 0; }

bool ContainsVariable(const TXArrayULong& list, uint32_t v) {
  for (int i = 0; i < list.GetSize(); ++i)
    if (list.GetAt(i) == v) return true;
  return false;
}

// Whether the section of the band is the last of its chain.
bool IsInnermostBand(const TXSectionCapFmt* band) {
  // The last section of a chain is the one that holds the body, so a band passing this test
  // borders the body on its axis. A band without a section fails it.
  return band && band->GetSection() && !band->GetSection()->GetNext();
}

// The walk of FindAxisVariableCell: each visited cell may contribute.
struct AxisWalk {
  // A reference to the caller's list, which serves as both the result and the memory of what was
  // already seen. Entries present at the start hide their variables and count toward the stop
  // position.
  TXArrayULong& variables;
  int stop;  // negative: never
  TXCellFmt* found = nullptr;

  // True when the walk is over (the stop position reached).
  bool Visit(TXSectionCapItemFmt* item) {
    // Items of other classes, cells without a variable, repeated variables and cells that are not
    // aggregatable are passed over. They take no number, so a level index counts distinct
    // variables and not cells.
    auto* cell = dynamic_cast<TXCellFmt*>(item);
    const uint32_t v = cell ? cell->GetVariable() : 0;
    if (!v || ContainsVariable(variables, v) || !cell->IsAggregatable()) return false;
    variables.Add(v);
    // The test runs after the add, so stop is a zero-based index: with stop 2 the walk ends when
    // the list reaches 3 entries, on the cell that brought in the third variable.
    if (stop >= 0 && variables.GetSize() - stop == 1) {
      found = cell;
      return true;
    }
    return false;
  }
  bool VisitZone(const TXReportZoneFmt* zone) {
    TXZoneCellIterator it(zone);
    while (TXSectionCapItemFmt* item = it.Next())
      if (Visit(item)) return true;
    return false;
  }
};

constexpr int kNoStop = -1;
}  // namespace

TXWOBMatrixBlockFmt::TXWOBMatrixBlockFmt() : TXWOBBaseBlockFmt(kCrosstab) {}

TXWOBMatrixBlockFmt::~TXWOBMatrixBlockFmt() = default;

// Falls back to the default style when the owner is not a _TXReport, has no style description or
// lacks the style. AddHeaderNames dereferences the result without a test and depends on this
// fallback. A negative index is read as 0.
const TXCellStyle* TXWOBMatrixBlockFmt::StyleOf(int code, int index) const {
  auto* report = dynamic_cast<_TXReport*>(GetOwnerReport());
  TXReportStyleDescription* styles = report ? report->GetStyleDescription() : nullptr;
  const TXCellStyle* style = styles ? styles->GetStyle(code, std::max(index, 0)) : nullptr;
  return style ? style : TXReportStyleDescription::DefaultStyle();
}

// ---------------------------------------------------------------------------
// Initialisation and the frame

TXSuccess TXWOBMatrixBlockFmt::Init(TXReportInterface* report) {
  // The base initialisation comes first because the two insertions below need the row and column
  // heads. Each head then gets a following section, which becomes the innermost one of its axis.
  if (TXWOBBaseBlockFmt::Init(report).Failed()) return TXSuccess::Failure();
  if (InsertSectionAfter(GetRowHead(), 1).Failed()) return TXSuccess::Failure();
  return InsertSectionAfter(GetColumnHead(), 0);
}

TXSuccess TXWOBMatrixBlockFmt::ResetStructure() {
  if (ResetFrame().Failed()) return TXSuccess::Failure();
  // A row head and, when the column list exists, a column head that take
  // their default breaks, each followed by a header-only innermost section.
  std::vector<TXSectionFmt*> made;
  // Takes out the sections added so far, last one first, each through its predecessor. It returns
  // the failure itself so that an error exit is a single statement. The frame reset done before is
  // not reverted.
  auto undo = [&] {
    for (auto it = made.rbegin(); it != made.rend(); ++it)
      if (TXSectionFmt* previous = (*it)->GetPrevious()) (void)previous->RemoveNextWithZones();
    return TXSuccess::Failure();
  };
  for (int axis : {0, 1}) {
    TXBreakDescrList* breaks = GetBreakList(axis);
    TXSectionFmt* head = axis == 0 ? GetRowHead() : GetColumnHead();
    // The row break list is required, while a missing column list just means that no section is
    // added on the column axis.
    if (!breaks) {
      if (axis == 0) return undo();
      continue;
    }
    // With an empty break list the head still gets ApplyBreak, with a null break and no variables.
    const TXBreakDescriptor* brk = breaks->GetSize() > 0 ? breaks->GetAt(0) : nullptr;
    TXDWordArray variables;
    if (brk) (void)brk->CollectVariables(variables);
    if (!head || head->ApplyBreak(brk, &variables).Failed()) return undo();
    if (InsertSectionAfter(head, axis == 0 ? 1 : 0).Failed()) return undo();
    // Recorded only after the insertion succeeded, so undo does not touch a section that was there
    // before.
    made.push_back(head->GetNext());
  }
  return TXSuccess::Success();
}

// Crosses the band with each header and footer band of the other axis. If the column chain has a
// head with header and footer and a header-only innermost section, a new row band gets three
// zones. On a failure the zones already created stay. Without a band, section or zone list there
// is nothing to do, which counts as success.
TXSuccess TXWOBMatrixBlockFmt::CreateZonesForBand(TXSectionCapFmt* band) {
  TXReportZoneFmtList* zones = GetZoneList();
  if (!band || !zones || !band->GetSection()) return TXSuccess::Success();
  const bool row = band->GetSection()->IsRowAxis();
  for (TXSectionFmt* s = row ? GetColumnHead() : GetRowHead(); s; s = s->GetNext())
    for (TXSectionCapFmt* other : {s->GetHeaderBand(), s->GetFooterBand()}) {
      if (!other) continue;
      // Zones are keyed by row band and then column band, so the pair is put in that order
      // whichever axis the given band is on.
      TXSectionCapFmt* r = row ? band : other;
      TXSectionCapFmt* c = row ? other : band;
      if (zones->Find(r, c)) continue;  // the frame's first pair is offered twice
      if (TXSuccess made = zones->Create(this, r, c); made.Failed()) return made;
    }
  return TXSuccess::Success();
}

TXSectionCapFmt* TXWOBMatrixBlockFmt::GetTopBand() const {
  return GetRowHead() ? GetRowHead()->GetHeaderBand() : nullptr;
}
TXSectionCapFmt* TXWOBMatrixBlockFmt::GetLeftBand() const {
  return GetColumnHead() ? GetColumnHead()->GetHeaderBand() : nullptr;
}
// The header band of the last row section. With GetBodyColumnBand it names the crossing where the
// body lies.
TXSectionCapFmt* TXWOBMatrixBlockFmt::GetBodyRowBand() const {
  TXSectionFmt* s = GetInnermostRowSection();
  return s ? s->GetHeaderBand() : nullptr;
}
TXSectionCapFmt* TXWOBMatrixBlockFmt::GetBodyColumnBand() const {
  TXSectionFmt* s = GetInnermostColumnSection();
  return s ? s->GetHeaderBand() : nullptr;
}

// Accepts null for either band and answers null, which lets callers pass the result of a band
// getter straight in.
TXReportZoneFmt* TXWOBMatrixBlockFmt::ZoneOf(const TXSectionCapFmt* rowBand, const TXSectionCapFmt* columnBand) const {
  return GetZoneList() && rowBand && columnBand ? GetZoneList()->Find(rowBand, columnBand) : nullptr;
}

TXReportZoneFmt* TXWOBMatrixBlockFmt::GetCornerZone() const { return ZoneOf(GetTopBand(), GetLeftBand()); }

// The zone on the body's row band in the leftmost column band. It is reported only while a body
// zone exists, even if the crossing itself could be found.
TXReportZoneFmt* TXWOBMatrixBlockFmt::GetRowHeadersZone() const {
  return GetBodyZone() ? ZoneOf(GetBodyRowBand(), GetLeftBand()) : nullptr;
}

// The counterpart for columns: top band crossed with the body's column band, again tied to the
// body zone being there.
TXReportZoneFmt* TXWOBMatrixBlockFmt::GetColumnHeadersZone() const {
  return GetBodyZone() ? ZoneOf(GetTopBand(), GetBodyColumnBand()) : nullptr;
}

bool TXWOBMatrixBlockFmt::IsCornerZone(const TXReportZoneFmt* zone) const {
  return zone && zone->GetRowBand() == GetTopBand() && zone->GetColumnBand() == GetLeftBand();
}

// The sections from the head up to but excluding the innermost one. A chain of three gives two,
// and a chain with only its head gives none.
std::vector<TXSectionFmt*> TXWOBMatrixBlockFmt::GetOuterSections(int axis) const {
  std::vector<TXSectionFmt*> out;
  for (TXSectionFmt* s = axis == 0 ? GetRowHead() : GetColumnHead(); s && s->GetNext(); s = s->GetNext())
    out.push_back(s);
  return out;
}

// ---------------------------------------------------------------------------
// The axes

TXCellFmt* TXWOBMatrixBlockFmt::FindAxisVariableCell(TXArrayULong& variables, int axis, int bodyLine,
                                                     int stop) const {
  AxisWalk walk{variables, stop, nullptr};
  TXReportZoneFmt* body = GetBodyZone();
  // The body is read one line at a time, left to right. A line out of range gives null and leaves
  // the list unchanged, so an unplaced entry with -1 for both axes ends here. For axes 0 and 1
  // bodyLine is not used.
  if (axis == -1) {
    if (!body || bodyLine < 0 || bodyLine >= LineCount(body)) return nullptr;
    for (int p = 0; p < CellCount(body, bodyLine); ++p)
      if (walk.Visit(body->GetCell(0, 0, p, bodyLine))) return walk.found;
    return nullptr;
  }
  if (axis != 0 && axis != 1) return nullptr;
  TXSectionCapFmt* top = GetTopBand();
  TXSectionCapFmt* left = GetLeftBand();
  if (!top || !left) return nullptr;
  // The zones along the top band (columns) or down the left band (rows),
  // from the corner.
  std::vector<TXReportZoneFmt*> listed;
  if (axis == 1) {
    for (TXSectionCapFmt* b = left; b; b = b->GetNextBand())
      if (TXReportZoneFmt* z = ZoneOf(top, b)) listed.push_back(z);
    // The line count of the first zone found stands for all zones along the top band.
    const int lines = listed.empty() ? 0 : LineCount(listed.front());
    for (int j = 0; j < lines; ++j)
      for (TXReportZoneFmt* z : listed)
        for (int p = 0; p < CellCount(z, j); ++p)
          if (walk.Visit(z->GetCell(0, 0, p, j))) return walk.found;
  } else {
    for (TXSectionCapFmt* b = top; b; b = b->GetNextBand())
      if (TXReportZoneFmt* z = ZoneOf(b, left)) listed.push_back(z);
    // Zones down the left band may have lines of different lengths, so the longest one sets the
    // range and shorter lines are skipped at positions they lack.
    int longest = 0;
    for (TXReportZoneFmt* z : listed)
      for (int j = 0; j < LineCount(z); ++j) longest = std::max(longest, CellCount(z, j));
    // Positions are the outer loop here, which numbers row levels from left to right. With Year at
    // position 0 and Quarter at position 1 of the row headers, Year is level 0 and Quarter level
    // 1, and a second Year in a lower zone changes nothing.
    for (int i = 0; i < longest; ++i)
      for (TXReportZoneFmt* z : listed)
        for (int j = 0; j < LineCount(z); ++j)
          if (i < CellCount(z, j) && walk.Visit(z->GetCell(0, 0, i, j))) return walk.found;
  }
  // Then the zones before the body on the axis that do not belong to the
  // first column section.
  for (TXReportZoneFmt* z = body ? body->GetPreviousZone(axis) : nullptr; z; z = z->GetPreviousZone(axis)) {
    const TXSectionCapFmt* c = z->GetColumnBand();
    // Zones of the column head were covered by the walk down the left band when the axis is 0.
    // Cells met twice would be dropped by the duplicate test anyway.
    if (c && c->GetSection() == GetColumnHead()) continue;
    if (walk.VisitZone(z)) return walk.found;
  }
  return nullptr;
}

void TXWOBMatrixBlockFmt::CollectAxisVariables(TXArrayULong& variables, int axis, int bodyLine) const {
  (void)FindAxisVariableCell(variables, axis, bodyLine, kNoStop);
}

// The size of the list after a full walk. Nothing is cached, so the count follows an edit of the
// cells at once, at the price of a walk for each call.
int TXWOBMatrixBlockFmt::GetLevelCount(int axis) const {
  if (axis != 0 && axis != 1) return 0;
  TXArrayULong variables;
  CollectAxisVariables(variables, axis, 0);
  return variables.GetSize();
}

// The level goes in as the stop position, so this and GetLevelCount number the levels alike. A
// negative level would mean a walk without a stop and is refused first. 0 means no such level.
uint32_t TXWOBMatrixBlockFmt::GetLevelVariable(int axis, int level) const {
  if ((axis != 0 && axis != 1) || level < 0) return 0;
  TXArrayULong variables;
  TXCellFmt* cell = FindAxisVariableCell(variables, axis, 0, level);
  return cell ? cell->GetVariable() : 0;
}

// Each line of the body is one object axis, so a block without a body zone has none.
int TXWOBMatrixBlockFmt::GetObjectAxisCount() const { return LineCount(GetBodyZone()); }

int TXWOBMatrixBlockFmt::GetObjectCount(int line) const {
  TXArrayULong variables;
  CollectAxisVariables(variables, -1, line);
  return variables.GetSize();
}

// The index counts distinct aggregatable variables on the line. In a line holding Sales, Sales,
// Margin, index 1 is Margin.
uint32_t TXWOBMatrixBlockFmt::GetObjectVariable(int line, int index) const {
  if (index < 0) return 0;
  TXArrayULong variables;
  TXCellFmt* cell = FindAxisVariableCell(variables, -1, line, index);
  return cell ? cell->GetVariable() : 0;
}

// Level entries carry a level axis and -1 as object axis, body entries the reverse. One of the two
// being set is enough.
bool TXWOBMatrixBlockFmt::IsEntryPlaced(const TXAxisEntry* entry) const {
  return entry && (entry->GetLevelAxis() >= 0 || entry->GetObjectAxis() >= 0);
}

// A body entry has level axis -1, which is the very value that sends the walk to the body, with
// the object axis as its line. One call therefore serves both kinds of entry.
TXCellFmt* TXWOBMatrixBlockFmt::GetAxisEntryCell(const TXAxisEntry* entry) const {
  if (!entry) return nullptr;
  TXArrayULong variables;
  return FindAxisVariableCell(variables, entry->GetLevelAxis(), entry->GetObjectAxis(), entry->GetPosition());
}

int TXWOBMatrixBlockFmt::GetHeaderCellAxis(const TXCellFmt* cell) const {
  if (!cell) return -1;
  TXReportZoneFmt* rows = GetRowHeadersZone();
  for (int p = 0; p < CellCount(rows, 0); ++p)
    if (rows->GetCell(0, 0, p, 0) == cell) return 0;
  TXReportZoneFmt* columns = GetColumnHeadersZone();
  for (int l = 0; l < LineCount(columns); ++l)
    if (columns->GetCell(0, 0, 0, l) == cell) return 1;
  return -1;
}

int TXWOBMatrixBlockFmt::GetBodyLineOfCell(const TXCellFmt* cell) const {
  TXReportZoneFmt* body = GetBodyZone();
  int position = -1, line = -1;
  return cell && body && body->FindCell(0, 0, cell, position, line).Succeeded() ? line : -1;
}

// The meaning of the index depends on where the cell lies: position for a row header or a body
// cell, line for a column header. Use GetHeaderCellAxis or GetBodyLineOfCell to tell these apart.
int TXWOBMatrixBlockFmt::GetIndexOfCell(const TXCellFmt* cell) const {
  if (!cell) return -1;
  TXReportZoneFmt* rows = GetRowHeadersZone();
  for (int p = 0; p < CellCount(rows, 0); ++p)
    if (rows->GetCell(0, 0, p, 0) == cell) return p;
  TXReportZoneFmt* columns = GetColumnHeadersZone();
  for (int l = 0; l < LineCount(columns); ++l)
    if (columns->GetCell(0, 0, 0, l) == cell) return l;
  TXReportZoneFmt* body = GetBodyZone();
  int position = -1, line = -1;
  return body && body->FindCell(0, 0, cell, position, line).Succeeded() ? position : -1;
}

// ---------------------------------------------------------------------------
// Totals states and entry styles

namespace {
// A cell of the zone shows an aggregate of the variable.
bool HoldsAggregateOf(const TXReportZoneFmt* zone, uint32_t variable) {
  if (!zone) return false;
  if (zone->HasVariableOfReport(0, 0, variable, 0)) return true;
  TXZoneCellIterator it(zone);
  while (TXSectionCapItemFmt* item = it.Next()) {
    auto* cell = dynamic_cast<TXCellFmt*>(item);
    if (cell && cell->HasVariableOfType(variable)) return true;
  }
  return false;
}
}  // namespace

// Answers 0 when all footers on the axis show the variable, 1 when none does and 2 when they
// differ. It first finds the band the variable itself sits on, then looks at the crossing of that
// band with each footer. An unknown variable or an axis without footers gives 1.
int TXWOBMatrixBlockFmt::GetTotalsState(bool columns, bool level, uint32_t variable) const {
  if (!variable) return 1;
  // A band of the axis opposite to the footers: a row band when columns is true, a column band
  // otherwise.
  const TXSectionCapFmt* noted = nullptr;
  if (level) {
    // The first band of the level's own direction whose zone with the body
    // band of the other direction shows the variable.
    if (columns) {
      for (TXSectionFmt* s = GetRowHead(); s && !noted; s = s->GetNext())
        if (TXReportZoneFmt* z = ZoneOf(s->GetHeaderBand(), GetBodyColumnBand());
            z && z->FindVariableLine(0, 0, variable) >= 0)
          noted = s->GetHeaderBand();
    } else {
      for (TXSectionFmt* s = GetColumnHead(); s && !noted; s = s->GetNext())
        if (TXReportZoneFmt* z = ZoneOf(GetBodyRowBand(), s->GetHeaderBand());
            z && z->FindVariablePosition(0, 0, variable) >= 0)
          noted = s->GetHeaderBand();
    }
  } else if (TXReportZoneFmt* body = GetBodyZone()) {
    const bool found = columns ? body->FindVariableLine(0, 0, variable) >= 0
                               : body->FindVariablePosition(0, 0, variable) >= 0;
    if (found) noted = columns ? GetBodyRowBand() : GetBodyColumnBand();
  }
  if (!noted) return 1;
  // -1 stands for no footer seen yet. With answers 0, 0, 1 the state goes 0, 0, 2, and the loop
  // ends there because a mixed state cannot change back.
  int state = -1;
  for (TXSectionFmt* s = columns ? GetColumnHead() : GetRowHead(); s && state != 2; s = s->GetNext()) {
    TXSectionCapFmt* footer = s->GetFooterBand();
    if (!footer) continue;
    const int here = HoldsAggregateOf(columns ? ZoneOf(noted, footer) : ZoneOf(footer, noted), variable) ? 0 : 1;
    if (state < 0) state = here;
    else if (state != here) state = 2;
  }
  return state < 0 ? 1 : state;
}

// The states are filled in for an entry with a variable, the colours and the style byte only when
// its cell shows a variable and has a style. Other fields keep what the caller put there, so the
// caller should preset them, as ConvertFrom does.
void TXWOBMatrixBlockFmt::GetEntryStyle(const TXAxisEntry* entry, TXEntryStyle& style) const {
  style.breakIndex = -1;
  const uint32_t v = entry ? entry->GetVariable() : 0;
  if (!v) return;
  const int axis = entry->GetLevelAxis();
  if (axis == 0 || axis == 1)
    if (TXBreakDescrList* breaks = GetBreakList(axis))
      for (int i = 0; i < breaks->GetSize(); ++i) {
        TXDWordArray variables;
        if (TXBreakDescriptor* brk = breaks->GetAt(i)) (void)brk->CollectVariables(variables);
        if (std::find(variables.begin(), variables.end(), v) != variables.end()) {
          style.breakIndex = i;
          break;
        }
      }
  TXCellFmt* cell = nullptr;
  if (axis == 0) {
    // A level has totals on its own axis only, so the state of the other axis is set to 1, meaning
    // none. A body variable is asked for both.
    style.rowState = GetTotalsState(false, true, v);
    style.columnState = 1;
    cell = CellAt(GetRowHeadersZone(), entry->GetPosition(), 0);
  } else if (axis == 1) {
    style.rowState = 1;
    style.columnState = GetTotalsState(true, true, v);
    cell = CellAt(GetColumnHeadersZone(), 0, entry->GetPosition());
  } else {
    style.rowState = GetTotalsState(false, false, v);
    style.columnState = GetTotalsState(true, false, v);
    cell = CellAt(GetBodyZone(), entry->GetPosition(), entry->GetObjectAxis());
  }
  if (cell && cell->GetContentKind() == TXCellFmt::kContentVariable && cell->GetCellStyle()) {
    const TXCellStyle* s = cell->GetCellStyle();
    style.textColor = s->GetTextColor();
    style.foreColor = s->GetForeColor();
    style.backColor = s->GetBackColor();
    style.styleByte = s->GetOptions();
  }
}

// ---------------------------------------------------------------------------
// Header names

uint32_t TXWOBMatrixBlockFmt::MakeLabelVariable(uint32_t variable) const {
  TXVariableDictionnary* dictionary = GetDictionary();
  const TXVariableEntry* entry = dictionary && variable ? dictionary->GetEntry(variable) : nullptr;
  if (!entry) return 0;
  TXString text;
  if (entry->m_class == 1 && dictionary->PassesTestA(variable, 0)) {
    text = TXTextPool::Get(kTextPercentLabel);
  } else {
    if (entry->m_name.IsEmpty()) return 0;
    text = TXMakeTextFormula(entry->m_name.str());
  }
  TXFormulaError error;
  return dictionary->CreateFormulaVariable(text.str(), "", error);
}

// Makes room for the names, then fills one line and one column that cross in the corner. Success
// means the room was made; a single name that could not be built does not count as a failure.
TXSuccess TXWOBMatrixBlockFmt::AddHeaderNames() {
  const int bodyLines = GetObjectAxisCount();
  // True when the body has at least two lines with exactly one object each. The measures are then
  // stacked, and their names belong beside the lines and not above the columns.
  bool oneEach = bodyLines > 1;
  for (int l = 0; l < bodyLines && oneEach; ++l) oneEach = GetObjectCount(l) == 1;
  // Both counts are taken before the insertion below, because they give the index of the new
  // column or line as well as of the existing one to fill.
  const int rowLevels = GetLevelCount(0);
  const int columnLevels = GetLevelCount(1);
  int fillLine = 0, fillColumn = 0;
  if (oneEach) {
    // The names of the measures go into a new row-header column.
    if (SetHeaderVariable(0, 0, rowLevels, false).Failed()) return TXSuccess::Failure();
    fillLine = columnLevels - 1;
    fillColumn = rowLevels;
  } else {
    // Here a new line goes under the column headers. With 2 row levels and 1 column level,
    // fillLine is 1 and fillColumn is 1, the last existing header column.
    if (SetHeaderVariable(0, 1, columnLevels, false).Failed()) return TXSuccess::Failure();
    fillLine = columnLevels;
    fillColumn = rowLevels - 1;
  }
  const TXCellStyle* nameStyle = StyleOf(9, 0);
  TXSectionCapFmt* firstRow = GetTopBand();
  TXSectionCapFmt* lastRow = GetBodyRowBand();
  TXSectionCapFmt* firstColumn = GetLeftBand();
  TXSectionCapFmt* lastColumn = GetBodyColumnBand();
  // Puts the name of one cell's variable into another cell. If the model cell is missing or empty,
  // the target keeps its content.
  auto label = [&](TXCellFmt* cell, const TXCellFmt* named) {
    const uint32_t v = named ? named->GetVariable() : 0;
    if (!v) return;
    if (const uint32_t name = MakeLabelVariable(v)) (void)cell->SetVariable(name, false);
  };
  // Along the line to fill: the corner, and for a new line the zones right of it.
  for (TXReportZoneFmt* q = GetCornerZone(); q && fillLine >= 0; q = oneEach ? nullptr : q->GetNextZone(0)) {
    for (int p = 0; p < CellCount(q, fillLine); ++p) {
      TXCellFmt* cell = CellAt(q, p, fillLine);
      if (!cell) continue;
      // Each cell gets its own copy of the style, so a later change to one of them does not show
      // in the others.
      if (IsCornerZone(q)) cell->SetCellStyle(new TXCellStyle(*nameStyle));
      if (q->GetRowBand() == firstRow || q->GetRowBand() == lastRow) {
        label(cell, CellAt(ZoneOf(lastRow, q->GetColumnBand()), p, 0));
        if (IsInnermostBand(q->GetColumnBand())) cell->SetCellStyle(new TXCellStyle(*nameStyle));
      }
    }
  }
  // Down the column to fill: the corner, and for a new column the zones below it.
  for (TXReportZoneFmt* q = GetCornerZone(); q && fillColumn >= 0; q = oneEach ? q->GetNextZone(1) : nullptr) {
    for (int l = 0; l < LineCount(q); ++l) {
      TXCellFmt* cell = CellAt(q, fillColumn, l);
      if (!cell) continue;
      if (IsCornerZone(q)) cell->SetCellStyle(new TXCellStyle(*nameStyle));
      if (q->GetColumnBand() == firstColumn || q->GetColumnBand() == lastColumn) {
        // Here the model is the first cell on the same line in the body's column band: a column
        // level beside the corner, a measure beside the zones below it.
        label(cell, CellAt(ZoneOf(q->GetRowBand(), lastColumn), 0, l));
        if (IsInnermostBand(q->GetRowBand())) cell->SetCellStyle(new TXCellStyle(*nameStyle));
      }
    }
  }
  return TXSuccess::Success();
}

TXSuccess TXWOBMatrixBlockFmt::Validate() {
  if (m_nHeaderNames != 0) (void)AddHeaderNames();  // the option only asks; a block without room keeps its cells
  return TXSuccess::Success();
}

// ---------------------------------------------------------------------------
// Column widths

void TXWOBMatrixBlockFmt::AlignColumnWidths() {
  TXReportZoneFmt* first = nullptr;
  if (GetFirstBodyZone(first).Failed()) return;
  for (TXReportZoneFmt* top = first; top; top = top->GetNextZone(0)) {
    std::vector<int32_t> widths;
    for (TXReportZoneFmt* z = top; z; z = z->GetNextZone(1))
      for (int l = 0; l < LineCount(z); ++l)
        for (int j = 0; j < CellCount(z, l); ++j) {
          const TXSectionCapItemFmt* item = z->GetCell(0, 0, j, l);
          const int32_t w = item ? item->m_nWidth : 0;
          // Positions rise by one within a line, so an index past the end is exactly the next one
          // and a single push_back is enough.
          if (static_cast<size_t>(j) >= widths.size()) widths.push_back(w);
          else widths[static_cast<size_t>(j)] = std::max(widths[static_cast<size_t>(j)], w);
        }
    for (TXReportZoneFmt* z = top; z; z = z->GetNextZone(1))
      for (int l = 0; l < LineCount(z); ++l) {
        int32_t x = 0;
        for (int j = 0; j < CellCount(z, l); ++j) {
          TXSectionCapItemFmt* item = z->GetCell(0, 0, j, l);
          const int32_t w = widths[static_cast<size_t>(j)];
          if (item) {
            item->SetWidth(w);
            item->SetPosition({x, item->m_position.y});
          }
          // The offset moves on even where there is no item, so the cells after a hole still line
          // up with the other lines.
          x += w;
        }
      }
  }
}

// ---------------------------------------------------------------------------
// Removing a cell

void TXWOBMatrixBlockFmt::GetRemovableParts(const TXSectionCapItemFmt* cell, bool& line, bool& column) const {
  line = column = false;
  const TXReportZoneFmt* zone = cell && cell->m_pZoneAlt ? cell->m_pZoneAlt->GetZone() : nullptr;
  if (!zone) return;
  const TXSectionCapFmt* rowBand = zone->GetRowBand();
  const TXSectionCapFmt* columnBand = zone->GetColumnBand();
  // The top band and the innermost row bands must keep at least one line. In other bands the last
  // line may go too.
  const bool fixedLine = IsInnermostBand(rowBand) || rowBand == GetTopBand();
  line = !fixedLine || LineCount(zone) > 1;
  const bool outerColumn = columnBand && columnBand->GetSection() && columnBand->GetSection()->GetNext() &&
                           columnBand != GetLeftBand();
  column = outerColumn || CellCount(zone, 0) > 1;
}

int TXWOBMatrixBlockFmt::AskLineOrColumn() {
  TXDialogData20528 data;
  TXSelectionController selection;  // asked for, and ignored in the question mode
  TXPtrArrayOf<TXFirst> none;
  if (data.Fill(TXDialogData20528::kModeQuestion, none, &selection).Failed()) return kChoiceCancelled;
  TXBlockPromptDialog dialog(&data);
  (void)dialog.DoModal();  // the data says how it ended
  // A closed or refused dialog and a failed Fill give the same answer, cancelled, and the removal
  // then does nothing.
  if (!data.IsAccepted()) return kChoiceCancelled;
  return data.GetChoice() != 0 ? kChoiceColumn : kChoiceLine;
}

// choice goes in as a decision or as kChoiceAsk, and an answer from the user is written back, so a
// caller removing several cells can pass it on and ask once. It matters only when both removals
// are possible, apart from a cancelled choice, which stops at once.
TXSuccess TXWOBMatrixBlockFmt::RemoveCellFromLayout(TXCellFmt* cell, int& choice) {
  if (choice == kChoiceCancelled || !cell || !ContainsCell(cell)) return TXSuccess::Failure();
  bool line = false, column = false;
  GetRemovableParts(cell, line, column);
  if (!line && !column) return TXSuccess::Failure();
  // GetRemovableParts reports nothing removable without a zone, so m_pZoneAlt and its zone are
  // known to exist at this point.
  TXReportZoneFmt* zone = cell->m_pZoneAlt->GetZone();
  int position = -1, lineIndex = -1;
  if (zone->FindCell(0, 0, cell, position, lineIndex).Failed()) return TXSuccess::Failure();
  // The removal covers the whole band and not just this zone, so the zones that share the band
  // keep the same number of lines.
  auto removeLine = [&] { return RemoveLineAcrossBand(zone->GetRowBand(), lineIndex, 1, 1); };
  auto removeColumn = [&] { return RemoveColumnAcrossBand(zone->GetColumnBand(), position, 1, 1); };
  if (!column) return removeLine();
  if (!line) return removeColumn();
  if (choice == kChoiceAsk) choice = AskLineOrColumn();
  if (choice == kChoiceLine) return removeLine();
  if (choice == kChoiceColumn) return removeColumn();
  return TXSuccess::Failure();
}

// Starts from kChoiceAsk on each call, so no earlier answer is reused. The two integers are
// ignored.
TXSuccess TXWOBMatrixBlockFmt::RemoveCellFromLayout(TXCellFmt* cell, int, int) {
  int choice = kChoiceAsk;
  return RemoveCellFromLayout(cell, choice);
}

// ---------------------------------------------------------------------------
// Copies and conversion

TXBlockFmt* TXWOBMatrixBlockFmt::Clone(TXReportInterface* report) const {
  if (!report) report = GetOwnerReport();
  auto copy = std::make_unique<TXWOBMatrixBlockFmt>();
  if (copy->Init(report).Failed() || copy->CopyFrom(*this, report).Failed()) return nullptr;
  return copy.release();
}

TXBlockFmt* TXWOBMatrixBlockFmt::CreateEmptyLike() const {
  auto copy = std::make_unique<TXWOBMatrixBlockFmt>();
  if (copy->Init(GetOwnerReport()).Failed()) return nullptr;
  return copy.release();
}

// Flag 0 turns the block into a table that takes this one's place; other flags give null. This
// block is const here and is not deleted, and the caller owns the new table.
TXBlockFmt* TXWOBMatrixBlockFmt::ConvertTo(int flag) const {
  if (flag != 0) return nullptr;
  auto table = std::make_unique<TXWOBTableBlockFmt>();
  if (table->InitStructure(GetOwnerReport()).Failed()) return nullptr;
  table->TakePlaceOf(*this);
  return table.release();
}

TXSuccess TXWOBMatrixBlockFmt::ConvertFrom(TXBlockFmt* source) {
  const TXOwnedPtrArrayOf<TXAxisEntry> none;
  // With both lists empty no entry matches an axis, so all of the source's variables go to the
  // body.
  return ConvertFrom(source, none, none);
}

namespace {
// Compares variable and position, not the axis numbers of the entries.
bool ListHolds(const TXOwnedPtrArrayOf<TXAxisEntry>& list, const TXAxisEntry& entry) {
  for (int i = 0; i < list.GetSize(); ++i)
    if (const TXAxisEntry* e = list.GetAt(i);
        e && e->GetVariable() == entry.GetVariable() && e->GetPosition() == entry.GetPosition())
      return true;
  return false;
}
}  // namespace

TXSuccess TXWOBMatrixBlockFmt::ConvertFrom(TXBlockFmt* source, const TXOwnedPtrArrayOf<TXAxisEntry>& rows,
                                           const TXOwnedPtrArrayOf<TXAxisEntry>& columns) {
  if (!source) return TXSuccess::Failure();
  // The source's levels, axis by axis, then its objects.
  TXOwnedPtrArrayOf<TXAxisEntry> from;
  for (int axis = 0; axis < source->GetLevelAxisCount(); ++axis)
    for (int k = 0; k < source->GetLevelCount(axis); ++k)
      if (source->GetLevelVariable(axis, k)) from.Add(source->MakeLevelEntry(axis, k));
  for (int g = 0; g < source->GetObjectAxisCount(); ++g)
    for (int j = 0; j < source->GetObjectCount(g); ++j)
      if (source->GetObjectVariable(g, j)) from.Add(source->MakeObjectEntry(g, j));
  // Each placed on the row axis, the column axis or in the body.
  TXOwnedPtrArrayOf<TXAxisEntry> placed;
  int nextRow = 0, nextColumn = 0, nextBody = 0;
  for (int i = 0; i < from.GetSize(); ++i) {
    const TXAxisEntry& e = *from.GetAt(i);
    TXSuccess ok = TXSuccess::Failure();
    if (ListHolds(rows, e)) {
      ok = AddHeaderVariable(e.GetVariable(), 0, nextRow);
      placed.Add(new TXAxisEntry(0, -1, nextRow++, e.GetVariable()));
    } else if (ListHolds(columns, e)) {
      ok = AddHeaderVariable(e.GetVariable(), 1, nextColumn);
      placed.Add(new TXAxisEntry(1, -1, nextColumn++, e.GetVariable()));
    } else {
      ok = PutVariableInBody(e.GetVariable(), 0, nextBody, false, 0);
      placed.Add(new TXAxisEntry(-1, 0, nextBody++, e.GetVariable()));
    }
    // The first entry that cannot be placed ends the conversion, and the ones placed before it
    // remain in the block.
    if (ok.Failed()) return TXSuccess::Failure();
  }
  // The source's break levels, renumbered without gaps on each axis.
  std::vector<int> rowBreak(static_cast<size_t>(from.GetSize()), -1);
  std::vector<int> columnBreak(rowBreak);
  std::vector<int> rowTotals(rowBreak);
  for (int i = 0; i < from.GetSize(); ++i) {
    TXEntryStyle style;
    // Preset because GetEntryStyle may return without writing every field. The values mean no
    // break and no totals.
    style.breakIndex = -1;
    style.rowState = 1;
    source->GetEntryStyle(from.GetAt(i), style);
    rowTotals[static_cast<size_t>(i)] = style.rowState;
    const TXAxisEntry* n = placed.GetAt(i);
    if (n->GetLevelAxis() == 0) rowBreak[static_cast<size_t>(i)] = style.breakIndex;
    if (n->GetLevelAxis() == 1) columnBreak[static_cast<size_t>(i)] = style.breakIndex;
  }
  // Break 0 belongs to the head section, so numbering starts at 1 on both axes.
  int counter[2] = {1, 1};
  // Goes through the source's break numbers in rising order. If the row axis uses 2 and 5, they
  // become breaks 1 and 2, because the counter moves only after a level that matched.
  for (int level = 1; level < kMaxBreaks; ++level) {
    bool matched[2] = {false, false};
    for (int axis : {0, 1})
      for (int i = 0; i < from.GetSize(); ++i) {
        if ((axis == 0 ? rowBreak : columnBreak)[static_cast<size_t>(i)] != level) continue;
        const TXAxisEntry* n = placed.GetAt(i);
        int count = 0;
        (void)GetBreakCount(axis, count);
        if (counter[axis] < count) (void)AddVariableToBreak(counter[axis], n);
        else if (CanAddVariableToBreak(counter[axis], n)) (void)AddBreak(counter[axis], n);
        matched[axis] = true;
      }
    for (int axis : {0, 1})
      if (matched[axis]) ++counter[axis];
  }
  // Aggregates where the source has totals on rows (not built on every
  // block yet: where they answer failure nothing is added).
  for (int i = 0; i < from.GetSize(); ++i) {
    if (rowTotals[static_cast<size_t>(i)] == 1) continue;
    AggregateRow flags{};
    if (source->GetAggregateFlags(from.GetAt(i), -1, false, flags).Failed()) continue;
    for (int k = 0; k < kAggregateCount; ++k)
      if (flags[static_cast<size_t>(k)]) (void)AddAggregateAllLevels(placed.GetAt(i), -1, false, kAggregateNames[k]);
  }
  // A clone, so the two blocks do not share one filter list.
  SetFilterList(source->CloneFilterList());
  // The new cells look like the source's cells of their entries.
  if (auto* grid = dynamic_cast<TXReportBlockFmt*>(source)) CopyCellLooks(from, *grid);
  // Sorts follow their variable's new axis; a sort of a body variable goes.
  if (TXSortDescrList* sorts = source->GetSortList(0))
    for (int s = 0; s < sorts->GetSize(); ++s) {
      const TXSortDescr* d = sorts->GetAt(s);
      if (!d) continue;
      for (int i = 0; i < placed.GetSize(); ++i) {
        const TXAxisEntry* n = placed.GetAt(i);
        // Only a level can carry the sort over, so a body entry with the same variable is passed
        // by and the search goes on.
        if (n->GetVariable() != d->GetVariable() || n->GetLevelAxis() < 0) continue;
        if (TXSortDescrList* target = GetSortList(n->GetLevelAxis())) target->Add(d->Clone());
        // One match is enough, otherwise a variable placed twice would receive the same sort
        // twice.
        break;
      }
    }
  return TXSuccess::Success();
}

// layout is assigned only after Init succeeded, so on failure the caller's pointer is unchanged.
TXSuccess TXWOBMatrixBlockFmt::CreateLayout(std::unique_ptr<TXElementView>& layout, TXElementView* parent) {
  auto made = std::make_unique<TXWOBMatrixLayout>();
  if (made->Init(this, parent).Failed()) return TXSuccess::Failure();
  layout = std::move(made);
  return TXSuccess::Success();
}

// ---------------------------------------------------------------------------
// Stored form

TXSuccess TXWOBMatrixBlockFmt::SerializeOut(TXArchiveOut& ar) {
  // Archives older than the gate version get the TXReportBlockFmt form, without what
  // TXWOBBaseBlockFmt does on top. SerializeIn has to test the same version, or the reader would
  // expect a different form from the one written.
  if (TXVersionGateAtLeast(ar, kTXVersionCrosstabCurrent)) return TXWOBBaseBlockFmt::SerializeOut(ar);
  return TXReportBlockFmt::SerializeOut(ar);
}

TXSuccess TXWOBMatrixBlockFmt::SerializeIn(TXArchiveIn& ar) {
  if (TXVersionGateAtLeast(ar, kTXVersionCrosstabCurrent)) return TXWOBBaseBlockFmt::SerializeIn(ar);
  return TXReportBlockFmt::SerializeIn(ar);
}
