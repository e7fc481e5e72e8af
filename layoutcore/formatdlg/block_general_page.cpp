/*
 * Builds and runs two pages of the format dialog, one for a selection of blocks and one for a
 * selection of break sections. Load-time initialisers register the page classes, texts, templates
 * and pictures. When a page opens, OnInitDialog asks the target for each value and keeps what is
 * shown as a baseline. OnNotify then only enables Apply or updates the page, and OnApply writes
 * the values that differ from their baseline and moves the baseline along. Both pages draw their
 * on/off options from one table, and a page without a target opens as if nothing applied.
 */
#include "layoutcore/formatdlg/block_general_page.h"

#include <utility>

#include "dataforge/dictionary/variable_chooser.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutcore/formatdlg/format_page_resources.h"
#include "layoutcore/formatdlg/format_target.h"
#include "layoutcore/formatdlg/page_controls.h"
#include "layoutcore/formatdlg/size_page.h"
#include "textpool/text_pool.h"
#include "widgetkit/dialog_template.h"
#include "widgetkit/draw/image_list.h"
#include "widgetkit/message_box.h"
#include "widgetkit/resource_texts.h"

using txformatdlg::BindAll;
using txformatdlg::CheckOf;
using txformatdlg::SetCheckOf;

namespace {

// These two constants exist for their initialisers, which tie each page class to its kind while
// the library loads; nothing reads their values.
[[maybe_unused]] const bool kBlockRegistered = TXRegisterFormatPage<TXBlockGeneralPage>(TXFormatPageKind::Block);
[[maybe_unused]] const bool kItemsRegistered = TXRegisterFormatPage<TXItemsGeneralPage>(TXFormatPageKind::Items);

// The pages' texts; the wording is ours.
const TXTextEntry kGeneralTexts[] = {
    {20675, "Name:"},
    {20676, "Choose how the block repeats and breaks across pages."},
    {20677, "Lines"},
    {20678, "Header on every page"},
    {20679, "Keep lines together"},
    {20680, "Options"},
    {20681, "Name the axis variables in the header"},
    {20682, "Compute with a calculation variable"},
    {20684, "The crosstab is rebuilt for this option. Rebuild it now?"},
    {20685, "Crosstab"},
    {20686, "Columns"},
    {20687, "Header on every page (columns)"},
    {20688, "Keep columns together"},
    {20691, "Start on a new page"},
    {20692, "Copies across the page"},
    {20693, "Count:"},
    {20694, "Distance:"},
    {20695, "Variable"},
    {20696, "Choose..."},
    {20697, "The sections break on this variable."},
    {TXBlockGeneralPage::kTextNameNeeded, "A block needs a name; the old name is kept."},
};

// Block page controls.
enum : int {
  // These ids must agree with template 20523 below, because the page finds its controls by id.
  kNameLabel = 1119,
  kName = 1010,
  kColumnFrame = 1054,
  kLineFrame = 1018,
  kOptionFrame = 1022,
  kKindPicture = 1074,
  kNote = 1124,
  kCopiesFrame = 1130,
  kCountLabel = 1129,
  kDistanceLabel = 1128,
  kUnit = 1132,
  kCount = 1127,
  kDistance = 1131,
  kKeep = 1025,
};

// Items page controls.
enum : int {
  // The items page also uses kName (1010) from the list above, there as the field that shows the
  // variable's name.
  kItemsColumnFrame = 1037,
  kItemsLineFrame = 1017,
  kVariableFrame = 1038,
  kItemsPicture = 1125,
  kItemsNote = 1126,
  kChoose = 1000,
};

// The spin fields can report either an edit or a step, so OnNotify accepts both codes for them;
// the name field is handled on an edit alone.
constexpr UINT kCodeEdited = 200;
constexpr UINT kCodeStepped = 205;
constexpr UINT kCodeClicked = 300;
constexpr UINT kCodeChecked = 500;

using Option = TXBlockGeneralPage::Option;
// Options 1 to 6 of the block page, in the order of the table (1, 2, 3, 4, 5, 6).
struct BlockOption {
  int items;  // the items page's control; 0 when the page has none
  int block;
  uint32_t text;
  int32_t (TXFormatTarget::*get)(int32_t&);
  void (TXFormatTarget::*set)(int32_t);
};
// The row index is also the index into m_states, so rows can't be reordered freely. Rows 0 and 1
// are the line pair and rows 2 and 3 the column pair, which the items page relies on when it hides
// a pair with its frame. Rows 4 and 5 have no items control, so loops on that page stop at 4.
constexpr BlockOption kOptions[6] = {
    {1011, 1012, 20678, &TXFormatTarget::GetRowOptionB, &TXFormatTarget::SetRowOptionB},
    {1012, 1013, 20679, &TXFormatTarget::GetRowOptionA, &TXFormatTarget::SetRowOptionA},
    {1033, 1043, 20687, &TXFormatTarget::GetColumnOptionB, &TXFormatTarget::SetColumnOptionB},
    {1034, 1045, 20688, &TXFormatTarget::GetColumnOptionA, &TXFormatTarget::SetColumnOptionA},
    {0, 1136, 20681, &TXFormatTarget::GetCrosstabOption, &TXFormatTarget::SetCrosstabOption},
    {0, 1023, 20682, &TXFormatTarget::GetCalcVariableFlag, &TXFormatTarget::SetCalcVariableFlag},
};
// The same id can mean different options on the two pages: 1012 is row 0 (header on every page)
// here but row 1 (keep lines together) in ItemsControl. Always go through the function of the page
// at hand.
Option BlockControl(int i) { return {kOptions[i].block, kOptions[i].text, kOptions[i].get, kOptions[i].set}; }
Option ItemsControl(int i) { return {kOptions[i].items, kOptions[i].text, kOptions[i].get, kOptions[i].set}; }

TXString T(UINT id) { return TXResourceTexts::Get(id); }

// A block's picture: a frame with lines (1: and columns; 2: with bars).
void PaintKind(CGUIView& v, int kind) {
  v.SetLine(RGB(0, 0, 0), 0, 1);
  for (auto [a, b] : {std::pair{POINT{2, 2}, POINT{46, 2}}, std::pair{POINT{46, 2}, POINT{46, 38}},
                      std::pair{POINT{46, 38}, POINT{2, 38}}, std::pair{POINT{2, 38}, POINT{2, 2}}})
    v.DrawLine(a, b);
  // Lines fall at y = 10, 18, 26 and 34, inside the frame that ends at 38.
  for (int y = 10; y < 38; y += 8) v.DrawLine(POINT{2, y}, POINT{46, y});
  // Lines fall at x = 13, 24 and 35; the next step, 46, is the frame's own edge and ends the loop.
  if (kind == 1)
    for (int x = 13; x < 46; x += 11) v.DrawLine(POINT{x, 2}, POINT{x, 38});
  // Four bars share the base at 38 and rise by 6 each: the first spans x 6 to 12 with its top at
  // 30, the last x 36 to 42 with its top at 12. They are filled last, so they cover the lines.
  if (kind == 2) {
    v.SetPattern(2);
    v.SetColors(RGB(0, 0, 128), RGB(0, 0, 128));
    for (int i = 0; i < 4; ++i) v.FillRect(RECT{6 + i * 10, 30 - i * 6, 12 + i * 10, 38});
  }
}

}  // namespace

void TXRegisterGeneralPageResources() {
  // The lambda runs on the first call only; later calls find the static already set. The text
  // table goes first because T() looks the texts up while the templates are being built.
  static const bool registered = [] {
    (void)TXTextPool::RegisterTable("layoutcore general pages", kGeneralTexts);  // conflicts are recorded by the pool
    using K = TXControlKind;
    TXDialogTemplates::Register(
        {20523, T(20671),
         {{kNameLabel, K::Static, T(20675)}, {kName, K::Edit},
          {kColumnFrame, K::Group, T(20686)}, {kLineFrame, K::Group, T(20677)}, {kOptionFrame, K::Group, T(20680)},
          {1012, K::Check, T(20678)}, {1013, K::Check, T(20679)}, {1043, K::Check, T(20687)},
          {1045, K::Check, T(20688)}, {1136, K::Check, T(20681)}, {1023, K::Check, T(20682)},
          {kKeep, K::Check, T(20691)}, {kKindPicture, K::Picture, "", 0, 48, 40}, {kNote, K::Static, T(20676)},
          {kCopiesFrame, K::Group, T(20692)}, {kCountLabel, K::Static, T(20693)},
          {kDistanceLabel, K::Static, T(20694)}, {kUnit, K::Static}, {kCount, K::Spin}, {kDistance, K::Spin}}});
    TXDialogTemplates::Register(
        {20534, T(20671),
         {{kName, K::Edit}, {kItemsColumnFrame, K::Group, T(20686)}, {kItemsLineFrame, K::Group, T(20677)},
          {kVariableFrame, K::Group, T(20695)}, {1011, K::Check, T(20678)}, {1012, K::Check, T(20679)},
          {1033, K::Check, T(20687)}, {1034, K::Check, T(20688)}, {kItemsPicture, K::Picture, "", 0, 48, 40},
          {kItemsNote, K::Static, T(20697)}, {kChoose, K::Button, T(20696)}}});
    // The pictures are 48 by 40, the size the templates give their picture controls. 20514 and
    // 20516 share a drawing but keep separate ids, so KindPicture can tell the kinds apart.
    TXBitmapResources::Register(20513, 48, 40, [](CGUIView& v) { PaintKind(v, 0); });  // sections
    TXBitmapResources::Register(20514, 48, 40, [](CGUIView& v) { PaintKind(v, 1); });  // tables, free-form
    TXBitmapResources::Register(20515, 48, 40, [](CGUIView& v) { PaintKind(v, 2); });  // charts
    TXBitmapResources::Register(20516, 48, 40, [](CGUIView& v) { PaintKind(v, 1); });  // crosstabs
    return true;
  }();
  (void)registered;
}

namespace {
// The comma expression turns a function without a result into an initialiser, which makes the
// registration run at load.
[[maybe_unused]] const bool kLoaded = (TXRegisterGeneralPageResources(), true);
}  // namespace

// ---------------------------------------------------------------------------

uint16_t TXBlockGeneralPage::KindPicture(int32_t kind) {
  // Any kind other than 2, 4 and 5 gets 20514, including the 1 that OnInitDialog passes when there
  // is no target.
  if (kind == 2 || kind == 4) return 20516;
  if (kind == 5) return 20515;
  return 20514;
}

TXBlockGeneralPage::TXBlockGeneralPage(TXFormatSheet* sheet) : TXBlockGeneralPage(sheet, TXFormatPageKind::Block) {}

// The items page comes through here with its own kind. Registering again costs nothing and covers
// a page constructed before kLoaded has been initialised.
TXBlockGeneralPage::TXBlockGeneralPage(TXFormatSheet* sheet, TXFormatPageKind kind) : TXFormatPage(sheet, kind) {
  TXRegisterGeneralPageResources();
}

TXBlockGeneralPage::~TXBlockGeneralPage() = default;

void TXBlockGeneralPage::EnableApply() {
  if (GetFormatSheet()) GetFormatSheet()->EnableApply(1);
}

// Shows one option and leaves in stored the state ApplyOption will compare with. With plain set,
// the box never becomes undecided: it shows whatever value the target filled in, even on a mixed
// answer.
bool TXBlockGeneralPage::ShowOption(const Option& option, int& stored, bool plain) {
  TXControl* box = GetControl(option.control);
  TXFormatTarget* target = GetTarget();
  if (!box) return false;
  int32_t value = 0;
  const int32_t answer = target ? (target->*option.get)(value) : kTXValueAbsent;
  if (plain) {
    stored = value != 0 ? 1 : 0;
    (void)box->SetCheck(stored);
    box->Enable(answer != kTXValueAbsent);
    return true;
  }
  // The stored 0 matches the cleared box, and the user can't change a disabled one, so ApplyOption
  // later finds no difference and writes nothing.
  if (answer == kTXValueAbsent) {
    stored = 0;
    box->Enable(false);
  } else {
    // For example, a mixed answer gives 2, a value of 7 gives 1 and a value of 0 gives 0.
    stored = answer == kTXValueMixed ? 2 : (value != 0 ? 1 : 0);
  }
  SetCheckOf(*this, option.control, stored);
  // Only a mixed answer leaves the third state available; otherwise the user could click a decided
  // option back to undecided.
  if (answer != kTXValueMixed) box->SetThreeState(false);
  return true;
}

// A box left at its baseline writes nothing, so a mixed selection (2) keeps its differing values.
// Once ticked, the state 1 differs from 2 and 1 is written for the whole selection. Moving the
// baseline keeps a second Apply from writing it again.
void TXBlockGeneralPage::ApplyOption(const Option& option, int& stored) {
  const int state = CheckOf(*this, option.control);
  if (state == stored || !GetTarget()) return;
  stored = state;
  (GetTarget()->*option.set)(state == 1 ? 1 : 0);
}

// Works like ShowOption, but the getter's extra argument keeps it out of the table. Its state
// lives in slot 6, after the six table rows.
bool TXBlockGeneralPage::ShowKeep() {
  TXControl* box = GetControl(kKeep);
  if (!box) return false;
  int32_t value = 0;
  const int32_t answer = GetTarget() ? GetTarget()->GetKeepFlag(value, TXTrue) : kTXValueAbsent;
  int& stored = m_states[6];
  if (answer == kTXValueAbsent) {
    stored = 0;
    box->Enable(false);
  } else {
    stored = answer == kTXValueMixed ? 2 : (value != 0 ? 1 : 0);
  }
  SetCheckOf(*this, kKeep, stored);
  return true;
}

// Passes the same TXTrue as ShowKeep, so the flag is written in the form in which it was read.
void TXBlockGeneralPage::ApplyKeep() {
  const int state = CheckOf(*this, kKeep);
  if (state == m_states[6] || !GetTarget()) return;
  m_states[6] = state;
  GetTarget()->SetKeepFlag(state == 1 ? 1 : 0, TXTrue);
}

// Fills the page from the target. Each missing control ends it with FALSE before m_initialised is
// set, and OnNotify and OnApply then do nothing.
BOOL TXBlockGeneralPage::OnInitDialog() {
  TXFormatTarget* target = GetTarget();
  // 1. The name.
  if (!BindAll(*this, {kNameLabel, kName})) return FALSE;
  const int32_t n = target ? target->GetBlockName(m_name) : kTXValueAbsent;
  if (n == kTXValueAbsent) {
    EnableControl(kNameLabel, false);
    EnableControl(kName, false);
  }
  // A mixed name shows as an empty field with an empty baseline, so leaving it untouched renames
  // nothing.
  if (n == kTXValueMixed) m_name.Empty();
  SetControlText(kName, m_name);
  // 2. Options 1 and 2 in their frame, hidden together when neither applies.
  if (!BindAll(*this, {kColumnFrame, kLineFrame, kOptionFrame})) return FALSE;
  if (!ShowOption(BlockControl(0), m_states[0]) || !ShowOption(BlockControl(1), m_states[1])) return FALSE;
  int32_t probe = 0;
  // If just one of the two applies, both stay visible and ShowOption has already disabled the
  // other.
  if (target && (target->GetRowOptionB(probe) == kTXValueAbsent) && (target->GetRowOptionA(probe) == kTXValueAbsent))
    for (int id : {BlockControl(0).control, BlockControl(1).control, static_cast<int>(kLineFrame)}) ShowControl(id, false);
  // 3. Options 5, 3, 4, 6, 7 and the kind picture.
  if (!ShowOption(BlockControl(4), m_states[4]) || !ShowOption(BlockControl(2), m_states[2]) ||
      !ShowOption(BlockControl(3), m_states[3]) || !ShowOption(BlockControl(5), m_states[5], true) || !ShowKeep())
    return FALSE;
  if (!m_picture.Attach(this, kKindPicture)) return FALSE;
  m_picture.SetPicture(TXLoadPicture(KindPicture(target ? target->GetBlockKind() : 1)));
  if (!BindAll(*this, {kNote})) return FALSE;
  SetControlText(kNote, T(20676));
  // 4. The copies across the page, in the user's units.
  if (!BindAll(*this, {kCopiesFrame, kCountLabel, kDistanceLabel, kUnit, kCount, kDistance})) return FALSE;
  // The units are read once and kept, so the distance is converted back on Apply with the same
  // units in which it was shown.
  m_units = TXSizePage::MeasurementUnits();
  int32_t count = 0, distance = 0;
  const int32_t c = target ? target->GetBlockNumber(count) : kTXValueAbsent;
  // The range is set before the value, and m_count is read back from the control. The baseline is
  // therefore what the control really holds, and a value it adjusted doesn't look like a user's
  // edit.
  GetControl(kCount)->SetRange(1, 10);
  if (c == kTXValueOne) {
    GetControl(kCount)->SetValue(count);
    m_count = static_cast<int>(GetControl(kCount)->GetValue());
    SetControlText(kCount, TXString::FromLong(m_count));
  }
  const int32_t d = target ? target->GetBlockSpacing(distance) : kTXValueAbsent;
  GetControl(kDistance)->SetRange(0, 5000);
  m_distance = TXSizePage::ToShown(m_units, distance);
  if (c == kTXValueOne) {
    GetControl(kDistance)->SetValue(m_distance);
    m_distance = static_cast<int>(GetControl(kDistance)->GetValue());
    SetControlText(kDistance, TXString::FromLong(m_distance));
    // A distance needs at least two copies: with a count of 1 the field is disabled, with 2 it
    // opens. OnNotify repeats this test as the count changes.
    EnableControl(kDistance, m_count >= 2);
  }
  SetControlText(kUnit, m_units == 1 ? T(20849) : m_units == 0 ? T(20850) : TXString());
  // Disabling matters as well as hiding, because OnApply asks whether these two fields are
  // enabled, not whether they are visible.
  if (c == kTXValueAbsent && d == kTXValueAbsent) {
    for (int id : {kCopiesFrame, kCountLabel, kCount, kDistanceLabel, kDistance, kUnit}) ShowControl(id, false);
    EnableControl(kCount, false);
    EnableControl(kDistance, false);
  }
  // Set last, so that notifications raised while the fields are being filled don't enable Apply.
  m_initialised = 1;
  SetHelpContext(5673);
  return TRUE;
}

// Returns TRUE for the notifications it handles and FALSE for the rest. Nothing is written to the
// target here.
BOOL TXBlockGeneralPage::OnNotify(UINT id, UINT code, LPARAM) {
  if (!m_initialised) return FALSE;
  const int cid = static_cast<int>(id);
  if (cid == kName && code == kCodeEdited) {
    if (GetControl(kName)->GetText() != m_name) EnableApply();
    return TRUE;
  }
  for (int box : {1012, 1013, 1023, 1025, 1043, 1045, 1136, 1048, 1050})
    if (cid == box && code == kCodeChecked) {
      EnableApply();
      return TRUE;
    }
  if (cid == kCount && (code == kCodeStepped || code == kCodeEdited)) {
    EnableControl(kDistance, GetControl(kCount)->GetValue() > 1);
    if (static_cast<int>(GetControl(kCount)->GetValue()) != m_count) EnableApply();
    return TRUE;
  }
  if (cid == kDistance && (code == kCodeEdited || code == kCodeStepped)) {
    int32_t distance = 0;
    // The comparison uses the target's current spacing converted to display units; unless the
    // target answers with a single value, the notification is consumed without enabling Apply.
    if (!GetTarget() || GetTarget()->GetBlockSpacing(distance) != kTXValueOne) return TRUE;
    if (static_cast<int>(GetControl(kDistance)->GetValue()) != TXSizePage::ToShown(m_units, distance)) EnableApply();
    return TRUE;
  }
  return FALSE;
}

// Two command ids lead to a write; any other leaves the target as it is. The name comes last, so
// refusing a blank one doesn't hold back the other changes.
void TXBlockGeneralPage::OnApply(UINT commandId) {
  if (!m_initialised || (commandId != 1 && commandId != 12321) || !GetTarget()) return;
  TXFormatTarget* target = GetTarget();
  for (int i : {0, 1, 2, 5, 4, 3}) ApplyOption(BlockControl(i), m_states[static_cast<size_t>(i)]);
  ApplyKeep();
  if (GetControl(kCount)->IsEnabled()) {
    const int count = static_cast<int>(GetControl(kCount)->GetValue());
    if (count != m_count) {
      m_count = count;
      target->SetBlockNumber(count);
    }
  }
  // A distance disabled by a count of 1 is skipped, so the target's spacing stays as it was.
  if (GetControl(kDistance)->IsEnabled()) {
    const int distance = static_cast<int>(GetControl(kDistance)->GetValue());
    if (distance != m_distance) {
      // The baseline stays in display units; only the value handed to the target is converted.
      m_distance = distance;
      target->SetBlockSpacing(TXSizePage::ToModel(m_units, distance));
    }
  }
  if (!GetControl(kName)->IsEnabled()) return;
  const TXString typed = GetControl(kName)->GetText();
  if (typed == m_name) return;
  // Trimming serves the blank test alone: three spaces are refused, while a name with a leading
  // space is stored exactly as typed.
  TXString trimmed = typed;
  trimmed.Trim();
  if (trimmed.IsEmpty()) {
    // A block is found by its name: a blank one is refused and the old one shown again.
    (void)TXMessageBox(T(kTextNameNeeded), T(20671), MB_OK | MB_ICONEXCLAMATION);
    SetControlText(kName, m_name);
    return;
  }
  m_name = typed;
  target->SetBlockName(typed);
}

// ---------------------------------------------------------------------------

TXItemsGeneralPage::TXItemsGeneralPage(TXFormatSheet* sheet) : TXBlockGeneralPage(sheet, TXFormatPageKind::Items) {}

TXItemsGeneralPage::~TXItemsGeneralPage() = default;

// Without a dictionary, a variable or a matching entry the field is emptied, so an earlier name
// can't linger.
void TXItemsGeneralPage::ShowVariableName(TXVariable variable) {
  const TXVariableEntry* e = m_dictionary && variable ? m_dictionary->GetEntry(variable) : nullptr;
  SetControlText(kName, e ? e->m_name : TXString());
}

// Replaces the block page's version without calling it, so the name, copies and keep flag play no
// part here. The option states go into this class's own four-entry m_states, not the base class's
// array of the same name.
BOOL TXItemsGeneralPage::OnInitDialog() {
  TXFormatTarget* target = GetTarget();
  // 1. The variable.
  m_variable = kTXNoVariable;
  const int32_t k = target ? target->GetSectionVariable(m_variable, m_dictionary) : kTXValueAbsent;
  if (!BindAll(*this, {kName})) return FALSE;
  EnableControl(kName, k != kTXValueAbsent);
  // A mixed answer may have left some variable behind; clearing it gives an empty name and a
  // baseline of no variable. The chooser stays enabled, so one variable can still be set for all
  // the sections.
  if (k != kTXValueOne) m_variable = kTXNoVariable;
  ShowVariableName(m_variable);
  m_chosen = m_variable;
  // 2. Options 1 and 2, then 3 and 4, each pair hidden with its frame.
  if (!BindAll(*this, {kItemsColumnFrame, kItemsLineFrame, kVariableFrame})) return FALSE;
  for (int i = 0; i < 4; ++i)
    if (!ShowOption(ItemsControl(i), m_states[static_cast<size_t>(i)])) return FALSE;
  struct Pair {
    int first, frame;
  };
  for (Pair pair : {Pair{0, kItemsLineFrame}, Pair{2, kItemsColumnFrame}}) {
    int32_t probe = 0;
    // pair.first and the row after it form one pair: 0 and 1 for lines, 2 and 3 for columns. Both
    // pairs are also hidden when no section variable applies.
    const bool none = !target || ((target->*kOptions[pair.first].get)(probe) == kTXValueAbsent &&
                                  (target->*kOptions[pair.first + 1].get)(probe) == kTXValueAbsent);
    if (none || k == kTXValueAbsent)
      for (int id : {ItemsControl(pair.first).control, ItemsControl(pair.first + 1).control, pair.frame})
        ShowControl(id, false);
  }
  // 3. The picture, the note and the chooser's button.
  if (!m_itemsPicture.Attach(this, kItemsPicture) || !BindAll(*this, {kItemsNote, kChoose})) return FALSE;
  m_itemsPicture.SetPicture(TXLoadPicture(20513));
  SetControlText(kItemsNote, T(20697));
  SetControlText(kChoose, T(20696));
  if (k == kTXValueAbsent) {
    EnableControl(kChoose, false);
    EnableControl(kVariableFrame, false);
  }
  m_initialised = 1;
  SetHelpContext(5683);
  return TRUE;
}

BOOL TXItemsGeneralPage::OnNotify(UINT id, UINT code, LPARAM) {
  if (!m_initialised) return FALSE;
  const int cid = static_cast<int>(id);
  if (cid == kChoose && code == kCodeClicked) {
    // The chooser opens on m_chosen, the pending pick, so reopening it before Apply shows the last
    // choice and not the target's variable. Any result other than 1 leaves the pick unchanged.
    TXVariableChooser chooser(m_dictionary, m_chosen);
    if (chooser.DoModal() == 1) {
      EnableApply();
      m_chosen = chooser.GetVariable();
      ShowVariableName(m_chosen);
    }
    return TRUE;
  }
  // These are the ids from the items column of kOptions; a new row for this page needs its id here
  // too.
  for (int box : {1011, 1012, 1033, 1034})
    if (cid == box && code == kCodeChecked) {
      EnableApply();
      return TRUE;
    }
  return FALSE;
}

void TXItemsGeneralPage::OnApply(UINT commandId) {
  if (!m_initialised || (commandId != 1 && commandId != 12321) || !GetTarget()) return;
  for (int i = 0; i < 4; ++i) ApplyOption(ItemsControl(i), m_states[static_cast<size_t>(i)]);
  // m_variable holds what the target last had and m_chosen what the user picked. Picking another
  // variable and then the first one again leaves them equal, and nothing is written.
  if (m_chosen != m_variable) {
    GetTarget()->SetSectionVariable(m_chosen);
    m_variable = m_chosen;
  }
}
