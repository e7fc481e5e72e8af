/*
 * Registers the texts and templates of the align, paste-special and spacing dialogs and runs all
 * three. Align and spacing work on a data object handed to their constructors: OnInitDialog reads
 * it to set up the controls, and the buttons change it and then call its Apply. Without that
 * object these two do not open. Paste special has no data object and only records which radio was
 * chosen, leaving the paste to its caller.
 */
#include "layoutcore/dialogs/arrange_dlgs.h"

#include <algorithm>
#include <string>
#include <utility>

#include "layoutcore/dialogs/dialog_controls.h"
#include "layoutcore/dialogs/dialog_data.h"
#include "textpool/text_pool.h"
#include "widgetkit/control.h"
#include "widgetkit/dialog_template.h"
#include "widgetkit/resource_texts.h"

using txdialogs::BindAll;
using txdialogs::IsTicked;
using txdialogs::SetTexts;
using txdialogs::Tick;

namespace {

const TXTextEntry kArrangeTexts[] = {
    {1011, "Apply"},
    // The spacing dialog.
    {20822, "Spacing"},
    {20823, "Horizontal:"},
    {20824, "Vertical:"},
    {20825, "Keep a fixed spacing"},
    {20826, "Between blocks only"},
    {20827, "Between cells"},
    {20828, "Between sections"},
    {20829, "Keep the first item in place"},
    {20830, "Apply to new blocks"},
    {20831, "Spacing"},
    {20832, "Options"},
    {20833, "Apply"},
    // The align dialog.
    {20834, "Align"},
    {20835, "Align the selected items on the first one:"},
    {20836, "Left"},
    {20837, "Right"},
    {20838, "Centre"},
    {20839, "Top"},
    {20840, "Middle"},
    {20841, "Bottom"},
    // The paste-special dialog.
    {21142, "Paste Special"},
    {21143, "Paste:"},
    {21144, "Contents and format"},
    {21145, "Contents only"},
    {21146, "Format only"},
};
// The constant exists for its initialiser, which registers the table during static initialisation;
// nothing reads its value.
[[maybe_unused]] const bool kTexts = TXTextPool::RegisterTable("layoutcore arrange", kArrangeTexts);

constexpr int kHelp = 57670;

// The local static runs the lambda once, however often the function is called. The dialog
// constructors call it as well, so a template is present even if a dialog is made before this
// file's own static initialisers have run.
void RegisterTemplates() {
  static const bool registered = [] {
    using K = TXControlKind;
    TXDialogTemplates::Register({TXAlignDlg::kTemplateId, "Align", {
        {1, K::Button, "OK"}, {2, K::Button, "Cancel"}, {kHelp, K::Button, "Help"},
        {TXAlignDlg::kApply, K::Button, "Apply"}, {1006, K::Static, ""},
        {TXAlignDlg::kLeft, K::Radio, "", TXControlTemplate::kGroupStart}, {TXAlignDlg::kCentre, K::Radio, ""},
        {TXAlignDlg::kRight, K::Radio, ""}, {TXAlignDlg::kTop, K::Radio, ""},
        {TXAlignDlg::kMiddle, K::Radio, ""}, {TXAlignDlg::kBottom, K::Radio, ""},
        {1011, K::Picture, ""}, {1012, K::Picture, ""}, {1013, K::Picture, ""},
        {1015, K::Picture, ""}, {1016, K::Picture, ""}, {1017, K::Picture, ""},
    }});
    TXDialogTemplates::Register({TXPasteSpecialDlg::kTemplateId, "Paste Special", {
        {1, K::Button, "OK"}, {2, K::Button, "Cancel"}, {kHelp, K::Button, "Help"}, {1003, K::Static, ""},
        {TXPasteSpecialDlg::kAll, K::Radio, "", TXControlTemplate::kGroupStart},
        {TXPasteSpecialDlg::kContents, K::Radio, ""}, {TXPasteSpecialDlg::kFormat, K::Radio, ""},
    }});
    TXDialogTemplates::Register({TXDialog20529::kTemplateId, "Spacing", {
        {1, K::Button, "OK"}, {2, K::Button, "Cancel"}, {kHelp, K::Button, "Help"},
        {TXDialog20529::kApply, K::Button, "Apply"}, {1007, K::Static, ""}, {1011, K::Static, ""},
        {1009, K::Group, ""}, {1010, K::Group, ""},
        {TXDialog20529::kFirstSize, K::Edit}, {TXDialog20529::kSecondSize, K::Edit},
        {1012, K::Spin}, {1013, K::Spin}, {1015, K::Static, ""}, {1016, K::Static, ""},
        {TXDialog20529::kSwitch, K::Check, ""}, {1003, K::Check, ""}, {1004, K::Check, ""},
        {1005, K::Check, ""}, {1006, K::Check, ""}, {1014, K::Check, ""},
    }});
    return true;
  }();
  (void)registered;
}

// The comma expression calls the function for its effect and yields true for the constant.
[[maybe_unused]] const bool kLoaded = (RegisterTemplates(), true);

}  // namespace

// ---- Align.

TXAlignDlg::TXAlignDlg(TXDialogData20527* data) : TXDialog(nullptr, kTemplateId, 5689), m_pData(data) {
  RegisterTemplates();
}

BOOL TXAlignDlg::OnInitDialog() {
  if (!m_pData || !BindAll(*this, {1, 2, kHelp, kApply, 1006, kLeft, kCentre, kRight, kTop, kMiddle, kBottom, 1011,
                                   1012, 1013, 1015, 1016, 1017}))
    return FALSE;
  // The pictures of the six choices come from the outside resource library;
  // their controls stay blank here.
  SetCaption(TXResourceTexts::Get(20834));
  SetTexts(*this, {{1006, 20835}, {1, 1000}, {2, 1001}, {kHelp, 1010}, {kApply, 1011}, {kLeft, 20836},
                   {kRight, 20837}, {kCentre, 20838}, {kTop, 20839}, {kMiddle, 20840}, {kBottom, 20841}});
  SetHelpContext(5689);
  // Middle and bottom need block heights, right and centre need item widths. Left and top depend
  // on neither and are not disabled.
  if (!m_pData->HasBlockHeights()) {
    (void)EnableControl(kBottom, false);
    (void)EnableControl(kMiddle, false);
  }
  if (!m_pData->HasItemWidths()) {
    (void)EnableControl(kRight, false);
    (void)EnableControl(kCentre, false);
  }
  (void)EnableControl(1, false);
  (void)EnableControl(kApply, false);
  return TRUE;
}

int TXAlignDlg::GetAlignCode() {
  const std::pair<int, int> codes[] = {{kLeft, TXDialogData20527::kLeft},     {kRight, TXDialogData20527::kRight},
                                       {kCentre, TXDialogData20527::kCentre}, {kTop, TXDialogData20527::kTop},
                                       {kBottom, TXDialogData20527::kBottom}, {kMiddle, TXDialogData20527::kMiddle}};
  for (const auto& [id, code] : codes)
    if (IsTicked(*this, id)) return code;
  // The answer 1 means that no radio is ticked. OnNotify compares against it before enabling the
  // buttons, so no alignment code of the data may be 1.
  return 1;
}

BOOL TXAlignDlg::OnNotify(UINT id, UINT code, LPARAM item) {
  switch (static_cast<int>(id)) {
    case 1:
      // OK and Apply make the same two calls in the same order; they differ in the argument of the
      // data's Apply, 0 for OK and 1 for Apply, and in closing the dialog.
      m_pData->Align(GetAlignCode());
      m_pData->Apply(0);
      EndDialog(1);
      return TRUE;
    case 2:
      EndDialog(2);
      return TRUE;
    case kApply:
      m_pData->Align(GetAlignCode());
      m_pData->Apply(1);
      return TRUE;
    default:
      break;
  }
  // OnInitDialog leaves OK and Apply disabled, and the first ticked radio enables them here, so
  // neither is offered without an alignment to use.
  if (code == TXNotify::kRadio && GetAlignCode() != 1) {
    (void)EnableControl(1, true);
    (void)EnableControl(kApply, true);
    return TRUE;
  }
  return TXDialog::OnNotify(id, code, item);
}

// ---- Paste special.

TXPasteSpecialDlg::TXPasteSpecialDlg() : TXDialog(nullptr, kTemplateId, 5633) { RegisterTemplates(); }

BOOL TXPasteSpecialDlg::OnInitDialog() {
  if (!BindAll(*this, {1, 2, kHelp, 1003, kAll, kContents, kFormat})) return FALSE;
  SetCaption(TXResourceTexts::Get(21142));
  SetTexts(*this, {{1003, 21143}, {kAll, 21144}, {kContents, 21145}, {kFormat, 21146}, {1, 1000}, {2, 1001},
                   {kHelp, 1010}});
  SetHelpContext(5633);
  // Only the radio is ticked here. m_nChoice is set when a radio notifies, so the two agree at the
  // start because the first choice has index 0.
  Tick(*this, kAll, true);
  return TRUE;
}

BOOL TXPasteSpecialDlg::OnNotify(UINT id, UINT code, LPARAM item) {
  const int control = static_cast<int>(id);
  if ((control == 1 || control == 2) && code == TXNotify::kButton) {
    // The button's id doubles as the dialog's result: 1 for OK, 2 for Cancel.
    EndDialog(control);
    return TRUE;
  }
  // Both the range test and the subtraction rely on the radio ids forming one run from kAll to
  // kFormat; kAll gives choice 0.
  if (control >= kAll && control <= kFormat && code == TXNotify::kRadio) {
    m_nChoice = control - kAll;
    return TRUE;
  }
  return TXDialog::OnNotify(id, code, item);
}

// ---- Spacing.

namespace {
// The controls that are enabled and disabled with the switch: both sizes with their spins, units
// and groups, and the check box 1003. The check boxes 1004, 1005, 1006 and 1014 are not listed and
// stay usable with the switch off.
constexpr int kDependents[] = {1012, 1013, 1009, 1010, TXDialog20529::kFirstSize, TXDialog20529::kSecondSize,
                               1015, 1016, 1003};
}  // namespace

TXDialog20529::TXDialog20529(TXDialogData20529* data) : TXDialog(nullptr, kTemplateId, 5731), m_pData(data) {
  RegisterTemplates();
}

BOOL TXDialog20529::OnInitDialog() {
  if (!m_pData || !BindAll(*this, {1, 2, kHelp, kApply, 1007, 1011, 1009, 1010, kFirstSize, kSecondSize, 1012, 1013,
                                   1015, 1016, kSwitch, 1003, 1004, 1005, 1006, 1014}))
    return FALSE;
  SetCaption(TXResourceTexts::Get(20822));
  SetTexts(*this, {{1, 20811},    {2, 20812},    {kHelp, 20813}, {kApply, 20833}, {1007, 20823}, {1011, 20824},
                   {1009, 20831}, {1010, 20832}, {kSwitch, 20825}, {1003, 20826}, {1004, 20827}, {1005, 20828},
                   {1006, 20829}, {1014, 20830}});
  (void)SetControlText(1015, "mm");
  (void)SetControlText(1016, "mm");
  SetHelpContext(5731);
  // The getters, in order: the switch, options 1-5, the second size, the
  // first size.
  int value = 0;
  // A query that fails leaves the member at its initial value; the options below follow the same
  // rule.
  if (m_pData->GetValue(1, value)) m_nSwitch = value;
  Tick(*this, kSwitch, m_nSwitch == 1);
  EnableDependents(m_nSwitch != 0);
  // The five options are the queries 2 to 6: i = 0 asks for 2 and i = 4 for 6. Write uses the same
  // numbering.
  for (int i = 0; i < 5; ++i) {
    value = 0;
    // Option 1 counts only with the switch on.
    if ((i > 0 || m_nSwitch == 1) && m_pData->GetValue(2 + i, value)) m_options[i] = value;
    Tick(*this, kOptions[i], m_options[i] == 1);
  }
  for (int spin : {1012, 1013}) {
    TXControl* c = GetControl(spin);
    c->SetRange(kMinimumSize, kMaximumSize);
    c->SetStep(1);
    c->SetValue(2);
  }
  // Query 8 belongs to the first size and 7 to the second. Write has the same crossed pairing, so
  // the two places must change together.
  const std::pair<int, int> sizes[] = {{8, kFirstSize}, {7, kSecondSize}};
  for (const auto& [query, id] : sizes) {
    TXControl* field = GetControl(id);
    field->SetAllowedChars("1234567890");
    if (m_pData->GetValue(query, value)) field->SetText(TXString(std::to_string(value).c_str()));
  }
  return TRUE;
}

void TXDialog20529::EnableDependents(bool on) {
  for (int id : kDependents) (void)EnableControl(id, on);
}

namespace {
// The field's digits as a number; -1 for an empty field, and past the
// maximum stays just past it.
int ReadSize(const TXControl* field) {
  const std::string text = field->GetText().str();
  if (text.empty()) return -1;
  int size = 0;
  for (char c : text) {
    // The field is limited to digits, but its text is also set from the data, where a negative
    // number would bring a minus sign. Such text answers -1, like an empty field.
    if (c < '0' || c > '9') return -1;
    // Capping at each digit keeps long input from overflowing the int. If the maximum were 100,
    // "99999" would go 9, 99, 101 and then stay at 101, still recognisably too large.
    size = std::min(size * 10 + (c - '0'), TXDialog20529::kMaximumSize + 1);
  }
  return size;
}
}  // namespace

bool TXDialog20529::HasValidSizes() {
  // Both sizes must lie within the limits. An empty field fails through its -1 as long as the
  // minimum is not negative, and a capped size fails the upper test.
  for (int id : {kFirstSize, kSecondSize}) {
    const int size = ReadSize(GetControl(id));
    if (size < kMinimumSize || size > kMaximumSize) return false;
  }
  return true;
}

void TXDialog20529::Write() {
  m_pData->SetValue(1, m_nSwitch);
  // With the switch off the sizes are not written, so the data keeps the ones it had. The options
  // are written in either case.
  if (m_nSwitch) {
    m_pData->SetValue(7, ReadSize(GetControl(kSecondSize)));
    m_pData->SetValue(8, ReadSize(GetControl(kFirstSize)));
  }
  for (int i = 0; i < 5; ++i) m_pData->SetValue(2 + i, m_options[i]);
  // Comes last, so the data applies the complete set of values. OK and Apply share this method and
  // therefore both pass 0.
  m_pData->Apply(0);
}

BOOL TXDialog20529::OnNotify(UINT id, UINT code, LPARAM item) {
  const int control = static_cast<int>(id);
  if (control == kSwitch) {
    m_nSwitch = IsTicked(*this, kSwitch) ? 1 : 0;
    // The dependent controls follow the switch at once. OK is then enabled without looking at the
    // sizes when the switch is off, since Write leaves them out, and needs two valid sizes when it
    // is on.
    EnableDependents(m_nSwitch != 0);
    (void)EnableControl(1, m_nSwitch == 0 || HasValidSizes());
    return TRUE;
  }
  if ((control == kFirstSize || control == kSecondSize) && code == TXNotify::kTextChanged) {
    // With the switch off a change of a size leaves OK as it is, because the sizes do not count
    // then.
    if (m_nSwitch) (void)EnableControl(1, HasValidSizes());
    return TRUE;
  }
  for (int i = 0; i < 5; ++i)
    if (control == kOptions[i]) {
      // Only the member changes here; the data receives the options in Write.
      m_options[i] = IsTicked(*this, control) ? 1 : 0;
      return TRUE;
    }
  if (control == 1012 && code == TXNotify::kTextChanged) return TRUE;
  if (code == TXNotify::kButton && (control == 1 || control == kApply)) {
    Write();
    // Apply writes the same values but leaves the dialog open for further changes.
    if (control == 1) EndDialog(1);
    return TRUE;
  }
  if (control == 2 && code == TXNotify::kButton) {
    // Cancel writes nothing, but does not take back what an earlier Apply wrote.
    EndDialog(2);
    return TRUE;
  }
  return TXDialog::OnNotify(id, code, item);
}
