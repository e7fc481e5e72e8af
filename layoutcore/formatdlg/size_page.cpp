/*
 * Fills a page with the size, anchors and offsets of the selected target and writes back what the
 * user changed. OnInitDialog reads the values, shows them through ToShown and keeps the displayed
 * numbers, anchor entries and option state as a baseline. OnNotify measures edits against it to
 * enable Apply; OnApply writes the differences through ToModel and moves the baseline along. Both
 * ignore calls until OnInitDialog has bound the controls and set m_initialised. Target getters
 * return a state beside the value (one value, mixed or absent), and that state decides whether a
 * control is filled, left empty or disabled.
 */
#include "layoutcore/formatdlg/size_page.h"

#include "layoutcore/formatdlg/format_page_resources.h"
#include "layoutcore/formatdlg/format_target.h"
#include "layoutcore/formatdlg/page_controls.h"
#include "settingsreg/report_user_preferences.h"
#include "widgetkit/draw/image_list.h"
#include "widgetkit/resource_texts.h"

using txformatdlg::BindAll;
using txformatdlg::CheckOf;
using txformatdlg::SetCheckOf;

namespace {

// Registration is a side effect of initialising this constant; nothing reads it, hence
// maybe_unused.
[[maybe_unused]] const bool kRegistered = TXRegisterFormatPage<TXSizePage>(TXFormatPageKind::Size);

enum : int {
  kSizeFrame = 1122,
  kHAnchor = 1037,
  kVAnchor = 1049,
  kPictureHost = 1079,
  kPictureLabel = 1058,
  kOptionCheck = 1061,
  kOptionText = 1071,
  kOptionButton = 1117,
};

// 1016 and 1009 are the edit fields and must match the ids given to m_width and m_height in the
// header; 1007 and 1022 receive the unit text.
constexpr int kWidthControls[3] = {1004, 1007, 1016};
constexpr int kHeightControls[3] = {1024, 1022, 1009};
constexpr int kOptionControls[5] = {1064, 1124, kOptionText, kOptionCheck, kOptionButton};

}  // namespace

// Falls back to 1 without preferences, and releases the object only if one was obtained, after the
// units are read.
int TXSizePage::MeasurementUnits() {
  TXReportUserPreferences* prefs = InitReportUserPreferences();
  const int units = prefs ? prefs->GetMeasurementUnits() : 1;
  if (prefs) ReleaseReportUserPreferences(prefs);
  return units;
}

// Adding 0.5 before the truncating cast rounds halves up: with units 0, 45 gives 720/1440 + 0.5 =
// 1, while 44 gives 0.98 and so 0.
int TXSizePage::ToShown(int units, int model) {
  if (units == 1) return static_cast<int>(model * 0.017638888888888888 + 0.5);
  if (units == 0) return static_cast<int>(model * 16 * 0.0006944444444444445 + 0.5);
  return model;
}

// Not an exact inverse of ToShown: 1440 shows as 25 mm, which converts back to 1417. Callers
// therefore compare displayed numbers and convert only changed ones, or an untouched page would
// shift the model.
int TXSizePage::ToModel(int units, int shown) {
  if (units == 1) return static_cast<int>(shown * 56.69291338582677 + 0.5);
  if (units == 0) return static_cast<int>(shown * 90 + 0.5);
  return shown;
}

TXSizePage::TXSizePage(TXFormatSheet* sheet) : TXFormatPage(sheet, TXFormatPageKind::Size) {
  TXRegisterFormatPageResources();
}

TXSizePage::~TXSizePage() = default;

// Fails for a missing, disabled, hidden or empty control and then leaves *value alone, so what
// does not apply or was never filled in is not written.
bool TXSizePage::FieldValue(const Field& field, int* value) {
  TXControl* c = GetControl(field.id);
  if (!c || !c->IsEnabled() || !c->IsVisible() || c->GetText().IsEmpty()) return false;
  *value = static_cast<int>(c->GetValue());
  return true;
}

// The baseline is read back from the control rather than taken from the conversion, so later
// comparisons use the number the control itself reports.
void TXSizePage::ShowValue(Field& field, int model) {
  TXControl* c = GetControl(field.id);
  c->SetValue(ToShown(m_units, model));
  field.value = static_cast<int>(c->GetValue());
  TXString text;
  text.Format("%d", field.value);
  c->SetText(text);
}

BOOL TXSizePage::OnInitDialog() {
  SetTitle(TXResourceTexts::Get(20637));
  m_units = MeasurementUnits();
  const TXString unitText = m_units == 1 ? TXResourceTexts::Get(20849)
                            : m_units == 0 ? TXResourceTexts::Get(20850)
                                           : TXString();
  SetHelpContext(5681);
  TXFormatTarget* target = GetTarget();
  if (!BindAll(*this, {1034, 1046, 1039, 1051, kPictureLabel})) return FALSE;
  int16_t width = 0, height = 0;
  int32_t flag = 0;
  // These are states, not lengths; the lengths arrive in width and height. Having no target counts
  // as absent, which disables the controls below.
  const int32_t w = target ? target->GetWidth(width) : kTXValueAbsent;
  const int32_t h = target ? target->GetHeight(height) : kTXValueAbsent;
  const int32_t p = target ? target->GetPositionOption(flag, m_optionText) : kTXValueAbsent;

  if (!BindAll(*this, {kSizeFrame, 1004, 1007, 1016, 1024, 1022, 1009})) return FALSE;
  for (int id : kWidthControls) EnableControl(id, w != kTXValueAbsent);
  for (int id : kHeightControls) EnableControl(id, h != kTXValueAbsent);
  // Hiding the size fields also keeps them from being written, because FieldValue rejects
  // invisible controls.
  if (!target || target->HasCells() == 0) {
    ShowControl(kSizeFrame, false);
    for (int id : kWidthControls) ShowControl(id, false);
    for (int id : kHeightControls) ShowControl(id, false);
  }
  if (!BindAll(*this, {1064, 1124, kOptionText, kOptionCheck, kOptionButton})) return FALSE;
  for (int id : kOptionControls) {
    EnableControl(id, p != kTXValueAbsent);
    ShowControl(id, false);
  }
  if (!BindAll(*this, {1120, 1126, 1125, kHAnchor, kVAnchor, 1041, 1055})) return FALSE;
  for (int id : {1007, 1022, 1126, 1125}) SetControlText(id, unitText);
  if (!m_picture.Attach(this, kPictureHost)) return FALSE;
  // The upper limits keep converted sizes within the int16_t that OnApply casts to: 500 mm gives
  // 28346 and 315 sixteenths give 28350, both below 32767.
  const int low = m_units == 1 ? 2 : m_units == 0 ? 1 : 0;
  const int high = m_units == 1 ? 500 : m_units == 0 ? 315 : 5000;
  for (int id : {1016, 1009}) GetControl(id)->SetRange(low, high);
  for (int id : {1041, 1055}) GetControl(id)->SetRange(0, 5000);
  if (p == kTXValueAbsent) SetHelpContext(5670);
  m_initialised = 1;
  // -1 stands for no known entry. It stays for a mixed anchor, so picking any entry, even 0,
  // counts as a change.
  m_hAnchor = m_vAnchor = -1;

  if (w == kTXValueOne) ShowValue(m_width, width);
  if (h == kTXValueOne) ShowValue(m_height, height);
  // A mixed size stays unread with an empty field; OnApply uses this flag to write whatever is
  // typed there.
  m_width.read = w == kTXValueOne;
  m_height.read = h == kTXValueOne;

  // State 2 marks an option without a single value; OnApply never writes while the check box is in
  // it.
  m_optionState = p != kTXValueOne ? 2 : (flag != 0);
  if (p == kTXValueOne) SetControlText(kOptionText, m_optionText);
  SetCheckOf(*this, kOptionCheck, m_optionState);

  if (target) {
    struct Axis {
      int comboId;
      int* stored;
      bool horizontal;
    };
    for (Axis axis : {Axis{kHAnchor, &m_hAnchor, true}, Axis{kVAnchor, &m_vAnchor, false}}) {
      TXControl* combo = GetControl(axis.comboId);
      combo->ResetContent();
      // Entry 0 is the fixed choice for no anchor and pairs with an empty anchor name, so the
      // target's own names start at 1.
      combo->AddString(TXResourceTexts::Get(20649));
      TXListTXString names;
      (void)(axis.horizontal ? target->GetHorizontalAnchorChoices(names) : target->GetVerticalAnchorChoices(names));
      for (const TXString& name : names) combo->AddString(name);
      TXString anchor;
      const int32_t state = axis.horizontal ? target->GetHorizontalAnchor(anchor) : target->GetVerticalAnchor(anchor);
      if (state == kTXValueOne) {
        int entry = 0;
        if (!anchor.IsEmpty()) {
          // A name missing from the choices leaves nothing selected. With the choices Block 1 and
          // Title, the anchor Title becomes entry 2.
          entry = -1;
          for (int i = 1; i < combo->GetCount(); ++i)
            if (combo->GetItemText(i) == anchor) entry = i;
        }
        (void)combo->SetCurSel(entry);
        // What the page read counts as stored, so an untouched page writes
        // no anchor.
        *axis.stored = entry;
      } else if (state == kTXValueAbsent) {
        combo->Enable(false);
      }
    }
    struct Offset {
      Field& field;
      bool horizontal;
    };
    for (Offset offset : {Offset{m_hOffset, true}, Offset{m_vOffset, false}}) {
      int32_t position = 0;
      const int32_t state =
          offset.horizontal ? target->GetHorizontalPosition(position) : target->GetVerticalPosition(position);
      if (state == kTXValueOne) {
        ShowValue(offset.field, position);
        // Unlike sizes, offsets are written only if read here, so a mixed offset stays unwritten
        // even after typing.
        offset.field.read = 1;
      } else if (state == kTXValueAbsent) {
        EnableControl(offset.field.id, false);
      }
    }
  }
  UpdateAnchorPicture();
  // Replaces the enabling done above for these two controls: they follow the check box, and state
  // 2 disables them.
  const bool option = CheckOf(*this, kOptionCheck) == 1;
  EnableControl(kOptionText, option);
  EnableControl(kOptionButton, option);
  return TRUE;
}

void TXSizePage::UpdateAnchorPicture() {
  const int h = GetControl(kHAnchor)->GetCurSel(), v = GetControl(kVAnchor)->GetCurSel();
  const bool shown = h >= 0 && v >= 0;
  // 20503 is for no anchor on either axis, 20504 for a horizontal one only, 20505 for a vertical
  // one only and 20506 for both. A combo without a selection gives 0 and hides the picture.
  m_pictureId = !shown ? 0 : h == 0 && v == 0 ? 20503 : v == 0 ? 20504 : h == 0 ? 20505 : 20506;
  ShowControl(kPictureHost, shown);
  ShowControl(kPictureLabel, shown);
  m_picture.SetPicture(shown ? TXLoadPicture(static_cast<uint16_t>(m_pictureId)) : nullptr);
}

BOOL TXSizePage::OnNotify(UINT id, UINT code, LPARAM) {
  if (!m_initialised) return FALSE;
  const int cid = static_cast<int>(id);
  auto enableApply = [this] {
    if (GetFormatSheet()) GetFormatSheet()->EnableApply(1);
  };
  for (Field* field : {&m_width, &m_height, &m_hOffset, &m_vOffset}) {
    if (field->id != cid) continue;
    if (code != 200 && code != 205) return FALSE;  // typed, or stepped by the arrows
    int value = 0;
    // Retyping the stored number does not enable Apply, and an emptied field is no change either.
    if (FieldValue(*field, &value) && value != field->value) enableApply();
    return TRUE;
  }
  if ((cid == kHAnchor || cid == kVAnchor) && code == 700) {
    UpdateAnchorPicture();
    enableApply();
    return TRUE;
  }
  if (cid == kOptionCheck && code == 500) {
    const bool option = CheckOf(*this, kOptionCheck) == 1;
    EnableControl(kOptionText, option);
    EnableControl(kOptionButton, option);
    enableApply();
    return TRUE;
  }
  return FALSE;
}

// Writes the chosen name, or an empty one for entry 0. The target must not be null, which OnApply
// checks first. Updating stored keeps a second Apply from writing the same anchor again.
void TXSizePage::ApplyAnchor(int comboId, int& stored, bool horizontal) {
  TXControl* combo = GetControl(comboId);
  const int choice = combo->GetCurSel();
  if (choice < 0 || choice == stored) return;
  const TXString name = choice == 0 ? TXString() : combo->GetItemText(choice);
  if (horizontal)
    GetTarget()->SetHorizontalAnchor(name);
  else
    GetTarget()->SetVerticalAnchor(name);
  stored = choice;
}

// The write order is anchors, offsets, width, height, option, and the tests compare recorded calls
// in order. Baselines move with the writes, so OK after Apply repeats nothing.
void TXSizePage::OnApply(UINT commandId) {
  if (!m_initialised || (commandId != 1 && commandId != 12321)) return;
  TXFormatTarget* target = GetTarget();
  if (!target) return;
  ApplyAnchor(kHAnchor, m_hAnchor, true);
  ApplyAnchor(kVAnchor, m_vAnchor, false);
  int value = 0;
  if (m_hOffset.read && FieldValue(m_hOffset, &value) && value != m_hOffset.value) {
    m_hOffset.value = value;
    target->SetHorizontalPosition(ToModel(m_units, value));
  }
  if (m_vOffset.read && FieldValue(m_vOffset, &value) && value != m_vOffset.value) {
    m_vOffset.value = value;
    target->SetVerticalPosition(ToModel(m_units, value));
  }
  // A width or height the selection held mixed is written once typed.
  if (FieldValue(m_width, &value) && (value != m_width.value || !m_width.read)) {
    m_width.value = value;
    m_width.read = 1;
    target->SetWidth(static_cast<int16_t>(ToModel(m_units, value)));
  }
  if (FieldValue(m_height, &value) && (value != m_height.value || !m_height.read)) {
    m_height.value = value;
    m_height.read = 1;
    target->SetHeight(static_cast<int16_t>(ToModel(m_units, value)));
  }
  const int option = CheckOf(*this, kOptionCheck);
  const TXString text = GetControl(kOptionText)->GetText();
  // The text counts as a change on its own, even with the check box as it was.
  if (option != 2 && (option != m_optionState || text != m_optionText)) {
    m_optionState = option;
    m_optionText = text;
    target->SetPositionOption(option == 1, text);
  }
}
