/*
 * Carries out formatting and editing commands on the selection and sets the state of their
 * controls. RefreshTarget caches the selected objects and a format target when the selection's
 * change counter moves; font, alignment and border commands read and write through that target,
 * and the remaining commands go to the edit commands object. ResolveKind stores the selection's
 * kind separately, and Execute relies on the value stored last, so Update or ResolveKind has to
 * run after a selection change before kind-dependent commands are executed. A return of 1
 * generally means the command was handled, not that something changed.
 */
#include "layoutcore/interact/selection_command_handler.h"

#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutaid/font.h"
#include "layoutaid/rpt_color.h"
#include "layoutcore/document/report.h"
#include "layoutcore/formatdlg/cell_format_target.h"
#include "layoutcore/interact/edit_commands.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "widgetkit/bar_controls.h"
#include "widgetkit/color_chooser.h"
#include "widgetkit/command_state.h"

namespace {
// Action ids that Change hands to the report. One id covers a whole group, so size, face, bold and
// text colour all run under the font action.
constexpr uint32_t kActionFont = 21076;
constexpr uint32_t kActionAlignment = 21090;
constexpr uint32_t kActionBorders = 21065;
constexpr int kDefaultLineStyle = 10;
// The style written to a side to take its line away; it differs from 0, which GetLineStyle treats
// as no choice made.
constexpr int kNoLine = 1;
// A cell holding an embedded object (its value creator's kind 7).
constexpr uint32_t kContentOle = TXCellFmt::kContentOle;

// Alignment commands and their codes.
constexpr struct {
  uint32_t command;
  int32_t code;
} kAlignments[] = {{34991, 4}, {34992, 2}, {34993, 3}, {34994, 5}};

// Side commands and their sides (the target's numbering).
constexpr struct {
  uint32_t command;
  int32_t side;
} kSides[] = {{35000, kTXSideTop}, {35001, kTXSideBottom}, {35002, kTXSideLeft}, {35003, kTXSideRight}};

const TXCellFmt* AsCell(const TXFirst* object) { return dynamic_cast<const TXCellFmt*>(object); }

// A null object gives false, because the cast of a null pointer stays null.
bool PlainCell(const TXFirst* object) {
  const TXCellFmt* cell = AsCell(object);
  return cell && cell->GetContentKind() != kContentOle;
}

TXColor ToColor(const TXRptColor& c) { return TXColor{c.GetRed(), c.GetGreen(), c.GetBlue()}; }
}  // namespace

TXSelectionCommandHandler::TXSelectionCommandHandler() = default;
TXSelectionCommandHandler::~TXSelectionCommandHandler() = default;

// The edit commands object is created even when there is no selection, in which case Init fails
// and no target is built. Counting restarts at 0, so a selection whose own counter is still 0 is
// taken as seen and gets its target after its first change.
TXSuccess TXSelectionCommandHandler::Init(TXReportController* owner) {
  m_pOwner = owner;
  m_pEdit = std::make_unique<TXEditCommands>();
  m_pSelection = owner ? owner->GetSelection() : nullptr;
  m_nSeenChanges = 0;
  if (!m_pSelection) return TXSuccess::Failure();
  (void)m_pEdit->Attach(m_pSelection);  // always succeeds with a selection
  RefreshTarget();
  return TXSuccess::Success();
}

// After this, Execute and the font, alignment and border methods answer 0, because they test these
// two pointers first.
TXSuccess TXSelectionCommandHandler::Release() {
  m_pTarget.reset();
  m_pEdit.reset();
  return TXSuccess::Success();
}

_TXReport* TXSelectionCommandHandler::GetReport() const {
  return m_pSelection ? m_pSelection->GetReport() : nullptr;
}

// Cheap to call repeatedly: with an unchanged counter it returns before collecting anything.
// Otherwise m_objects and the target are replaced together, so both describe the same state of the
// selection.
void TXSelectionCommandHandler::RefreshTarget() {
  if (!m_pSelection || m_pSelection->GetChangeCounter() == m_nSeenChanges) return;
  m_nSeenChanges = m_pSelection->GetChangeCounter();
  (void)m_pSelection->CollectSelectedObjects(m_objects);  // empty is a valid selection
  m_pTarget = std::make_unique<TXCellFormatTarget>();
  // A selection that cannot be formatted leaves the target null, which the font, alignment and
  // border methods take as "not handled".
  if (m_pTarget->AttachSelection(m_objects, m_pSelection).Failed()) m_pTarget.reset();
  // Another selection: the font box takes its font at the next update, and
  // the formula bar the new cell's formula (unless the user is typing there).
  if (TXFontBarControl* font = TXBarControls::FindFont()) font->SetFilled(false);
  // Clearing the flag lets SyncFormulaBar write again when called with a nonzero force.
  if (TXBarControl* bar = TXBarControls::Find(kFormulaBar); bar && !bar->IsEditing()) bar->SetFilled(false);
}

// The return value and m_nKind differ unless exactly one entry is selected: three entries return 3
// but store 6, and none returns 0 and stores 0. Read m_nKind when the kind is wanted.
int TXSelectionCommandHandler::ResolveKind() {
  const int count = m_pSelection ? m_pSelection->GetCount() : 0;
  if (count != 1) {
    m_nKind = count == 0 ? 0 : 6;
    return count;
  }
  int kind = m_pSelection->GetEntryKind(0);
  if (kind == 0) {
    // An entry without a hit path: its object says what it is.
    std::vector<TXFirst*> objects;
    (void)m_pSelection->CollectSelectedObjects(objects);
    const TXFirst* object = objects.empty() ? nullptr : objects[0];
    // A cell gives 3 and a block 2; anything else gives 1, including an entry for which no object
    // was collected.
    kind = AsCell(object) ? 3 : dynamic_cast<const TXBlockFmt*>(object) ? 2 : 1;
  }
  m_nKind = kind;
  return kind;
}

bool TXSelectionCommandHandler::IsSingleKind7() const {
  return m_objects.size() == 1 && AsCell(m_objects[0]) && AsCell(m_objects[0])->GetContentKind() == kContentOle;
}

bool TXSelectionCommandHandler::IsSingleOrEmptyKind1() const {
  return m_objects.empty() || (m_objects.size() == 1 && AsCell(m_objects[0]));
}

// A single block among the objects refuses the whole selection. Objects that are neither block nor
// cell are tolerated, but at least one cell is needed, and the report must have an alerter
// manager.
bool TXSelectionCommandHandler::CanApplyToKind1Items() const {
  bool cell = false;
  for (const TXFirst* o : m_objects) {
    if (dynamic_cast<const TXBlockFmt*>(o)) return false;
    cell = cell || AsCell(o);
  }
  _TXReport* report = GetReport();
  return cell && report && report->GetAlerterManager();  // the manager keeps no enabled flag of its own
}

// One object that is not a cell rules out the range. The order of the tests below matters:
// conflict holds an answer only once CheckCellsForCalculation has run.
bool TXSelectionCommandHandler::HasApplicableRange(const TXReportBlockFmt* block) const {
  std::vector<TXCellFmt*> cells;
  for (TXFirst* o : m_objects) {
    auto* cell = dynamic_cast<TXCellFmt*>(o);
    if (!cell) return false;
    cells.push_back(cell);
  }
  bool conflict = false;
  return block && block->CheckCellsForCalculation(cells, conflict) && !conflict && !block->CellsHaveAxisEntry(cells);
}

bool TXSelectionCommandHandler::IsSingleCell() const { return m_objects.size() == 1 && PlainCell(m_objects[0]); }

bool TXSelectionCommandHandler::IsSingleFilledCell() const { return IsSingleCell() && !AsCell(m_objects[0])->IsEmpty(); }

// The cell's variable must resolve in its dictionary to a named entry that is a formula; a missing
// dictionary or entry gives false.
bool TXSelectionCommandHandler::IsSingleEditableVariableCell() const {
  if (!IsSingleFilledCell()) return false;
  const TXCellFmt* cell = AsCell(m_objects[0]);
  const TXVariableDictionnary* dict = cell->GetVariableDictionary();
  const TXVariableEntry* e = dict ? dict->GetEntry(cell->GetVariable()) : nullptr;
  return e && !e->m_name.IsEmpty() && e->IsFormula();
}

// Reads the stored kind rather than asking the selection, so ResolveKind must have run for the
// current selection.
bool TXSelectionCommandHandler::IsSingleUsablePart() const {
  if (m_nKind != 4 || !IsSingleFilledCell()) return false;
  const TXCellFmt* cell = AsCell(m_objects[0]);
  const TXVariableDictionnary* dict = cell->GetVariableDictionary();
  const TXVariableEntry* e = dict ? dict->GetEntry(cell->GetVariable()) : nullptr;
  return e && e->m_usable;
}

namespace {
// Whether the selected parts inside a block agree on an edge of their cell
// rectangles (left: a column, top: a line).
bool PartsShareEdge(const TXSelectionController* selection, bool column) {
  int parts = 0;
  int32_t edge = 0;
  for (int i = 0; selection && i < selection->GetCount(); ++i) {
    const TXCellPosition* hit = selection->GetEntryHit(i);
    if (!hit || selection->GetEntryKind(i) != 4) continue;
    const RECT r = hit->GetCellRectOnPage();
    const int32_t e = column ? r.left : r.top;
    // The first part only sets the edge and later ones are compared with it. With left edges 300,
    // 300 and 900 the third part ends the loop with false.
    if (parts++ && e != edge) return false;
    edge = e;
  }
  // Entries of other kinds were skipped, so a selection without a single part in a block does not
  // count as sharing an edge.
  return parts > 0;
}
}  // namespace

bool TXSelectionCommandHandler::CellsShareColumn() const { return PartsShareEdge(m_pSelection, true); }
bool TXSelectionCommandHandler::CellsShareLine() const { return PartsShareEdge(m_pSelection, false); }

// Compares the number of selected parts with the cell total over the zones of their block. With
// zones of 3 and 4 cells, 7 parts give 1 and 6 give 0. The count is all that is compared, and the
// block is taken from the last part whose object is a cell. Drilling gives 0 in every case.
int TXSelectionCommandHandler::CoversBlockCells() const {
  _TXReport* report = GetReport();
  const bool drilling = report && report->GetDrillObject();
  int parts = 0;
  const TXBlockFmt* block = nullptr;
  for (int i = 0; m_pSelection && i < m_pSelection->GetCount(); ++i) {
    if (m_pSelection->GetEntryKind(i) != 4) continue;
    ++parts;
    // The index comes from the live selection while m_objects is the cached copy, which may be
    // shorter, hence the bound.
    if (i < static_cast<int>(m_objects.size()))
      if (const TXCellFmt* cell = AsCell(m_objects[static_cast<size_t>(i)])) block = cell->GetOwnerFormat();
  }
  // Without any selected part there is nothing to compare, and the answer is 1 unless the report
  // is drilling.
  if (!parts) return drilling ? 0 : 1;
  const auto* owner = dynamic_cast<const TXReportBlockFmt*>(block);
  // The -1 stands for "no zone list": it skips the loop below and can never equal a count of
  // parts.
  int cells = owner && owner->GetZoneList() ? 0 : -1;
  for (int z = 0; cells >= 0 && z < owner->GetZoneList()->GetCount(); ++z)
    if (const TXReportZoneFmt* zone = owner->GetZoneList()->GetAt(z)) cells += zone->GetCellTotal();
  return parts == cells && !drilling ? 1 : 0;
}

// A nonzero force leaves the bar alone when it is already filled or being edited; with 0 the text
// is replaced regardless. True means that the cell's formula was written to the bar.
bool TXSelectionCommandHandler::SyncFormulaBar(int force) {
  if (!m_pSelection || m_pSelection->GetCount() != 1) return false;
  const int kind = m_pSelection->GetEntryKind(0);
  TXBarControl* bar = TXBarControls::Find(kFormulaBar);
  const TXCellFmt* cell = m_objects.size() == 1 ? AsCell(m_objects[0]) : nullptr;
  if ((kind != 3 && kind != 4) || !bar || !cell) return false;
  if (force && (bar->IsFilled() || bar->IsEditing())) return false;
  TXString text;
  cell->GetFormulaText(text, -1, -1);
  bar->SetText(text);
  bar->SetFilled(true);
  return true;
}

// A control reporting 0 yields the default style 10. Without a control, style keeps the caller's
// value and the result is false.
bool TXSelectionCommandHandler::GetLineStyle(int& style) const {
  const TXLineStyleBarControl* control = TXBarControls::FindLineStyle();
  if (!control) return false;
  style = control->GetLineStyle() ? control->GetLineStyle() : kDefaultLineStyle;
  return true;
}

// Brackets one change: the setter's calls must fall between BeginApply and ApplyChanges, and both
// inside the report's user action. The setter runs before Change returns, so the lambdas may
// capture locals by reference. Callers check m_pTarget beforehand, as it is used here without a
// test.
template <class F>
void TXSelectionCommandHandler::Change(uint32_t action, F&& set) {
  _TXReport* report = GetReport();
  if (report) report->RunUserAction(action);
  m_pTarget->BeginApply();
  set(*m_pTarget);
  m_pTarget->ApplyChanges(TXTrue);
  if (report) report->EndUserAction(0);
}

int TXSelectionCommandHandler::ExecuteFontCommand(uint32_t command) {
  if (!m_pTarget) return 0;
  switch (command) {
    case kFontSize:
    case kFontFace: {
      const TXFontBarControl* control = TXBarControls::FindFont();
      if (!control) return 1;
      // An empty face name or a size of 0 or less falls back to the font defaults, so such values
      // never reach the cells.
      TXString face = control->GetFaceName().IsEmpty() ? TXString(TXFont::kDefaultName) : control->GetFaceName();
      const int size = control->GetPointSize() > 0 ? control->GetPointSize() : TXFont::kDefaultSize;
      if (command == kFontSize)
        Change(kActionFont, [&](TXFormatTarget& t) { t.SetTextFontSize(static_cast<int16_t>(size)); });
      else
        Change(kActionFont, [&](TXFormatTarget& t) { t.SetTextFontName(face); });
      return 1;
    }
    case kBold:
    case kItalic:
    case kUnderline: {
      int32_t value = 0;
      const int32_t state = command == kBold     ? m_pTarget->GetTextFontBold(value)
                            : command == kItalic ? m_pTarget->GetTextFontItalic(value)
                                                 : m_pTarget->GetTextFontUnderline(value);
      // No value to toggle: the command counts as handled and no user action is opened.
      if (state == kTXValueAbsent) return 1;
      // A mixed selection gets the attribute everywhere; else it toggles.
      const int32_t next = state == kTXValueMixed ? 1 : (value ? 0 : 1);
      Change(kActionFont, [&](TXFormatTarget& t) {
        if (command == kBold) t.SetTextFontBold(next);
        else if (command == kItalic) t.SetTextFontItalic(next);
        else t.SetTextFontUnderline(next);
      });
      return 1;
    }
    case kTextColor: {
      TXRptColor current;
      (void)m_pTarget->GetTextColor(current);  // the chooser starts from the first cell's colour
      TXColor chosen = ToColor(current);
      // Any result but 1 leaves the text as it was, and the command still counts as handled.
      if (TXChooseColor(nullptr, chosen) != 1) return 1;
      Change(kActionFont, [&](TXFormatTarget& t) { t.SetTextColor(TXRptColor(chosen.red, chosen.green, chosen.blue)); });
      return 1;
    }
    default: return 0;
  }
}

int TXSelectionCommandHandler::ExecuteAlignmentCommand(uint32_t command) {
  if (!m_pTarget) return 0;
  for (const auto& a : kAlignments)
    if (a.command == command) {
      Change(kActionAlignment, [&](TXFormatTarget& t) { t.SetHAlignment(a.code); });
      return 1;
    }
  return 0;
}

int TXSelectionCommandHandler::ExecuteBorderCommand(uint32_t command) {
  if (!m_pTarget) return 0;
  int style = kDefaultLineStyle;
  if (command == 35008) {
    TXRptColor current;
    (void)m_pTarget->GetBorderColor(kTXSideTop, current);
    TXColor chosen = ToColor(current);
    if (TXChooseColor(nullptr, chosen) != 1) return 1;
    const TXRptColor colour(chosen.red, chosen.green, chosen.blue);
    Change(kActionBorders, [&](TXFormatTarget& t) {
      // Steps through the side numbers, so it depends on left being the lowest and inner
      // horizontal the highest side to colour.
      for (int32_t side = kTXSideLeft; side <= kTXSideInnerHorizontal; ++side) t.SetBorderColor(side, colour);
    });
    return 1;
  }
  // Gives -1 for a mixed or absent side, so that such a side does not pass for one that already
  // has the style and gets the line instead of losing it.
  const auto styleOf = [&](int32_t side) {
    int32_t s = 0;
    return m_pTarget->GetBorderStyle(side, s) == kTXValueOne ? s : -1;
  };
  if (command == 35006) {
    Change(kActionBorders, [&](TXFormatTarget& t) {
      for (int32_t side = kTXSideLeft; side <= kTXSideInnerHorizontal; ++side) t.SetBorderStyle(side, kNoLine);
    });
    return 1;
  }
  // The commands above work without the line style control; those below need its style, and
  // without the control they are reported as not handled.
  if (!GetLineStyle(style)) return 0;
  for (const auto& s : kSides)
    if (s.command == command) {
      // Toggles against the chosen style, not against having a line: with style 10 chosen, a side
      // at 10 goes to 1 (no line), while a side at 3 changes to 10.
      const int32_t next = styleOf(s.side) == style ? kNoLine : style;
      Change(kActionBorders, [&](TXFormatTarget& t) { t.SetBorderStyle(s.side, next); });
      return 1;
    }
  if (command == 35004) {
    // Each inner side toggles by itself. With style 10 chosen, a vertical side at 10 and a
    // horizontal one at 1 end up as 1 and 10.
    Change(kActionBorders, [&](TXFormatTarget& t) {
      for (int32_t side : {kTXSideInnerVertical, kTXSideInnerHorizontal})
        t.SetBorderStyle(side, styleOf(side) == style ? kNoLine : style);
    });
    return 1;
  }
  if (command == 35005) {
    // The four outer sides are set without toggling, so repeating the command keeps the lines.
    Change(kActionBorders, [&](TXFormatTarget& t) {
      for (int32_t side : {kTXSideTop, kTXSideLeft, kTXSideRight, kTXSideBottom}) t.SetBorderStyle(side, style);
    });
    return 1;
  }
  return 0;
}

// Results of the edit commands are mostly dropped, so 1 says that the command was recognised;
// committing the formula bar is the case that reports its own success. A 0 also covers a command
// refused for the stored kind.
int TXSelectionCommandHandler::Execute(uint32_t command) {
  if (!m_pEdit) return 0;
  m_pEdit->SetSelectionKind(m_nKind);
  switch (command) {
    case 33097: return m_pEdit->CommitFormulaBar().Succeeded() ? 1 : 0;
    case 34844:
    case 34922:
    case 35030:
    case 35104: (void)m_pEdit->FormatBlocks(); return 1;
    case 34849: (void)m_pEdit->RunDialog20529(); return 1;
    case 34874:
    case 34875:
    case 34988:
    case 34989:
    case 34990:
    case 35007: return ExecuteFontCommand(command);
    case 34883:
      if (m_nKind != 4 && m_nKind != 6) return 0;
      (void)m_pEdit->InsertCellsPrompt();
      return 1;
    case 34884: (void)m_pEdit->InsertRowPrompt(); return 1;
    case 34885: (void)m_pEdit->InsertColumnPrompt(); return 1;
    case 34900:
    case 35028:
      if (m_nKind != 3 && m_nKind != 4) return 0;
      (void)m_pEdit->InsertPicture();
      return 1;
    case 34902:
    case 35029:
      if (m_nKind != 3 && m_nKind != 4) return 0;
      (void)m_pEdit->InsertOleObject();
      return 1;
    case 34905: (void)m_pEdit->FormatCells(); return 1;
    case 34907: (void)m_pEdit->RunDialog20842(); return 1;
    case 34918:
    case 35017: (void)m_pEdit->EditAlerters(); return 1;
    case 34984: (void)m_pEdit->RunDialog20527(); return 1;
    case 34991:
    case 34992:
    case 34993:
    case 34994: return ExecuteAlignmentCommand(command);
    case 35009:
    case 35010:
    case 35011:
    case 35012: (void)m_pEdit->InsertCellsDirect(command); return 1;
    case 35022: (void)m_pEdit->EditRanking(1); return 1;
    case 35252:
    case 35253: (void)m_pEdit->EditRanking(0); return 1;
    case 57872: (void)m_pEdit->OpenOleObject(); return 1;
    default:
      // 35007 lies inside the border range but is dispatched as a font command above.
      if (command >= 35000 && command <= 35008 && command != 35007) return ExecuteBorderCommand(command);
      return 0;
  }
}

// Refreshes m_nKind even when the command is not answered here, which is what Execute later relies
// on. With kind 0 no command is enabled; 34995 to 34999 need kind 4.
int TXSelectionCommandHandler::Update(TXCommandState* state) {
  if (!state) return 0;
  const uint32_t id = state->GetId();
  (void)ResolveKind();
  const bool answered = (id == 34898 && ((m_nKind >= 1 && m_nKind <= 4) || m_nKind == 6)) ||
                        (m_nKind == 4 && id >= 34995 && id <= 34999);
  if (!answered) return 0;
  state->Enable(1);
  return 1;
}

int TXSelectionCommandHandler::UpdateFontCommand(TXCommandState* state) {
  if (!m_pTarget || !m_pTarget->HasFontPage()) return 0;
  const uint32_t id = state->GetId();
  if (id == kFontSize || id == kFontFace) {
    state->Enable(1);
    // Filling waits for the flag that RefreshTarget clears, so a face or size picked in the box is
    // not overwritten by updates while the box counts as filled.
    if (TXFontBarControl* control = TXBarControls::FindFont(); control && !control->IsFilled()) {
      TXFont font;
      (void)m_pTarget->GetTextFont(font);  // mixed: the first cell's font
      control->Fill(font.GetName(), font.GetSize());
    }
    return 1;
  }
  if (id == kBold || id == kItalic || id == kUnderline) {
    int32_t value = 0;
    const int32_t s = id == kBold     ? m_pTarget->GetTextFontBold(value)
                      : id == kItalic ? m_pTarget->GetTextFontItalic(value)
                                      : m_pTarget->GetTextFontUnderline(value);
    if (s == kTXValueAbsent) return 0;
    state->Enable(1);
    // Check state 2 marks a mixed selection, matching Execute, which then sets the attribute
    // everywhere.
    state->SetCheck(s == kTXValueMixed ? 2 : (value ? 1 : 0));
    return 1;
  }
  if (id == kTextColor) {
    state->Enable(1);
    return 1;
  }
  return 0;
}

int TXSelectionCommandHandler::UpdateAlignmentCommand(TXCommandState* state) {
  if (!m_pTarget) return 0;
  for (const auto& a : kAlignments)
    if (a.command == state->GetId()) {
      int32_t value = 0;
      const int32_t s = m_pTarget->GetHAlignment(value);
      if (s == kTXValueAbsent) return 0;
      state->Enable(1);
      // A mixed alignment checks none of the buttons rather than showing a third state. A uniform
      // value of 2 checks 34992 alone.
      state->SetCheck(s == kTXValueOne && value == a.code ? 1 : 0);
      return 1;
    }
  return 0;
}

int TXSelectionCommandHandler::UpdateBorderCommand(TXCommandState* state) {
  if (!m_pTarget) return 0;
  const uint32_t id = state->GetId();
  if (id == kLineStyleControl || id == 35005 || id == 35006 || id == 35008) {
    state->Enable(1);
    return 1;
  }
  int style = kDefaultLineStyle;
  const bool hasStyle = GetLineStyle(style);
  // Compares a side with the style chosen in the control: with 10 chosen, a side at 10 gives 1,
  // one at 3 gives 0 although it has a line, and a mixed side gives 2. False means the selection
  // has no such side.
  const auto check = [&](int32_t side, int& out) {
    int32_t s = 0;
    const int32_t v = m_pTarget->GetBorderStyle(side, s);
    if (v == kTXValueAbsent) return false;
    out = v == kTXValueMixed ? 2 : (s == style ? 1 : 0);
    return true;
  };
  for (const auto& s : kSides)
    if (s.command == id) {
      int checked = 0;
      if (!hasStyle || !check(s.side, checked)) return 1;  // handled, left disabled
      state->Enable(1);
      state->SetCheck(checked);
      return 1;
    }
  if (id == 35004) {
    int a = 0, b = 0;
    if (!hasStyle || !check(kTXSideInnerVertical, a) || !check(kTXSideInnerHorizontal, b)) return 1;
    state->Enable(1);
    // Mixed wins over the rest: states 1 and 2 show 2, states 1 and 0 show 0, and only 1 and 1
    // show checked.
    state->SetCheck(a == 2 || b == 2 ? 2 : (a == 1 && b == 1 ? 1 : 0));
    return 1;
  }
  return 0;
}
