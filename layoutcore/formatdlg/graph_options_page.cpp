/*
 * Shows a chart's type, its legend, title, wall and axis switches and its 3-D values, and writes
 * back just what differs. The constructor loads everything from the target into members, which
 * then serve as the last known state. The controls hold the user's choice of type and boxes, while
 * the 3-D values sit in m_settings, which the 3-D view dialog works on. OnApply compares both with
 * the members, sends the differences to the target and updates the members.
 */
#include "layoutcore/formatdlg/graph_options_page.h"

#include "layoutcore/dialogs/graph_option_dlgs.h"
#include "layoutcore/formatdlg/format_target.h"
#include "layoutcore/formatdlg/graph_page_resources.h"
#include "layoutcore/formatdlg/page_controls.h"
#include "widgetkit/control.h"
#include "widgetkit/draw/image_list.h"
#include "widgetkit/resource_texts.h"

using txformatdlg::BindAll;
using txformatdlg::CheckOf;
using txformatdlg::SetCheckOf;

namespace {

// Initialising this constant registers the page for its kind. Nothing reads the value, hence the
// attribute.
[[maybe_unused]] const bool kRegistered = TXRegisterFormatPage<TXGraphOptionsPage>(TXFormatPageKind::ChartOptions);

// Indexed by chart type, in the same order as kTypeRows and kTypeButtons.
constexpr uint16_t kTypePictures[4] = {20539, 20549, 20529, 20569};

// Which of 1004 and the boxes of walls 0-2, axes 2, 1, 0 and the secondary
// axis each chart type enables.
struct TypeRow {
  bool view3D;
  // Entry i belongs to kBoxes[i + 2], because the legend and title boxes come first and are not
  // switched by type.
  bool boxes[7];
};
// In the bar row, entries 0, 3, 5 and 6 are true, which enables wall 0, axis 2, axis 0 and the
// secondary axis.
constexpr TypeRow kTypeRows[4] = {
    {false, {true, false, false, true, false, true, true}},  // bar
    {true, {true, true, true, true, true, true, true}},      // 3-D
    {false, {true, false, false, true, false, true, true}},  // line
    {true, {false, false, false, false, false, false, false}},  // pie
};

// The target's operations behind check box i of kBoxes.
int32_t IsShown(TXFormatTarget& t, size_t i) {
  // The case numbers follow the order of kBoxes and must agree with Show, or a box would display
  // one part and switch another.
  switch (i) {
    case 0: return t.HasLegend();
    case 1: return t.HasTitle();
    case 2: return t.HasWall0();
    case 3: return t.HasWall1();
    case 4: return t.HasWall2();
    case 5: return t.IsAxis2Visible();
    case 6: return t.IsAxis1Visible();
    case 7: return t.IsAxis0Visible();
    default: return t.IsSecondaryAxisVisible();
  }
}

void Show(TXFormatTarget& t, size_t i, TXBool show) {
  switch (i) {
    case 0: return t.ShowLegend(show);
    case 1: return t.ShowTitle(show);
    case 2: return t.ShowWall0(show);
    case 3: return t.ShowWall1(show);
    case 4: return t.ShowWall2(show);
    case 5: return t.ShowAxis2(show);
    case 6: return t.ShowAxis1(show);
    case 7: return t.ShowAxis0(show);
    default: return t.ShowSecondaryAxis(show);
  }
}

}  // namespace

TXGraphOptionsPage::TXGraphOptionsPage(TXFormatSheet* sheet) : TXFormatPage(sheet, TXFormatPageKind::ChartOptions) {
  TXRegisterChartPageResources();
  m_settings.Bind(sheet);
  TXFormatTarget* target = GetTarget();
  if (!target) return;
  // The answers are reduced to 0 or 1 so that OnApply can compare them directly with the state of
  // a check box.
  for (size_t i = 0; i < m_boxes.size(); ++i) m_boxes[i] = IsShown(*target, i) != 0 ? 1 : 0;
  m_type = target->GetGraphType();
  (void)target->GetElevation(m_elevation);
  (void)target->GetRotation(m_rotation);
  (void)target->GetHeightPercent(m_heightPercent);
  (void)target->GetAutoScaling(m_autoScaling);
  (void)target->GetOrthogonalAxes(m_orthogonalAxes);
  (void)target->GetPerspective(m_perspective);
  // Members and m_settings start out equal, so a 3-D value the user never touches is not written
  // by OnApply.
  m_settings.SetElevation(m_elevation);
  m_settings.SetRotation(m_rotation);
  m_settings.SetHeightPercent(m_heightPercent);
  m_settings.SetAutoScaling(m_autoScaling);
  m_settings.SetOrthogonalAxes(m_orthogonalAxes);
  m_settings.SetPerspective(m_perspective);
}

TXGraphOptionsPage::~TXGraphOptionsPage() = default;

BOOL TXGraphOptionsPage::OnInitDialog() {
  SetHelpContext(4871);
  // Later code uses GetControl results without a null test and relies on these bindings. A failure
  // returns before m_initialised is set.
  if (!BindAll(*this, {k3DView, 1020, 1021})) return FALSE;
  for (int id : kTypeButtons)
    if (!BindAll(*this, {id})) return FALSE;
  for (int id : kBoxes)
    if (!BindAll(*this, {id})) return FALSE;
  if (!BindAll(*this, {2000})) return FALSE;
  (void)SetControlText(2000, TXResourceTexts::Get(20942));
  (void)SetControlText(k3DView, TXResourceTexts::Get(20952));
  (void)SetControlText(1020, TXResourceTexts::Get(20940));
  (void)SetControlText(1021, TXResourceTexts::Get(20941));
  // The text number follows the box index: box 0 takes 20943 and box 8 takes 20951.
  for (size_t i = 0; i < kBoxes.size(); ++i)
    (void)SetControlText(kBoxes[i], TXResourceTexts::Get(static_cast<UINT>(20943 + i)));
  for (size_t i = 0; i < kTypeButtons.size(); ++i) {
    TXControl* button = GetControl(kTypeButtons[i]);
    button->SetPictureRadio(true);
    // A picture that cannot be made leaves its button without one.
    m_pictures[i] = TXLoadPicture(kTypePictures[i]);
    if (m_pictures[i]) button->SetPictureId(kTypePictures[i]);
  }
  (void)EnableControl(k3DView, false);
  for (size_t i = 0; i < kBoxes.size(); ++i) SetCheckOf(*this, kBoxes[i], m_boxes[i]);
  // SelectType indexes kTypeRows with the type, so a value outside 0 to 3 must not get there.
  if (m_type >= 0 && m_type < 4) SelectType(m_type);
  // Set last, so that notifications arriving while the controls are being filled do not mark the
  // page as modified.
  m_initialised = 1;
  return TRUE;
}

// The type must be 0 to 3. Checking one button clears the other three, so exactly one stays set.
void TXGraphOptionsPage::SelectType(int32_t type) {
  for (int t = 0; t < 4; ++t) (void)GetControl(kTypeButtons[static_cast<size_t>(t)])->SetCheck(t == type ? 1 : 0);
  const TypeRow& row = kTypeRows[type];
  (void)EnableControl(k3DView, row.view3D);
  // Disabled boxes keep their ticks: they are still written.
  for (size_t i = 0; i < 7; ++i) (void)EnableControl(kBoxes[i + 2], row.boxes[i]);
}

int32_t TXGraphOptionsPage::GetCurrentType() {
  // Before the controls are set up the loaded type is the answer; afterwards the buttons are, even
  // if the choice has not been applied yet.
  if (!m_initialised) return m_type;
  for (int t = 0; t < 4; ++t)
    if (CheckOf(*this, kTypeButtons[static_cast<size_t>(t)]) == 1) return t;
  return 0;
}

int16_t TXGraphOptionsPage::GetRotation() {
  int16_t rotation = 0;
  (void)m_settings.GetRotation(rotation);
  return rotation;
}

// The target is not touched here; OnApply finds the difference from m_rotation and writes it.
void TXGraphOptionsPage::SetRotation(int16_t rotation) { m_settings.SetRotation(rotation); }

BOOL TXGraphOptionsPage::OnNotify(UINT id, UINT code, LPARAM) {
  if (!m_initialised) return TRUE;
  const int cid = static_cast<int>(id);
  bool changed = false;
  if (cid == k3DView) {
    TXFormatSheet* sheet = GetFormatSheet();
    TXGraph3DViewDlg dialog(GetSafeHwnd(), sheet ? sheet->GetSafeHwnd() : nullptr, &m_settings);
    // Only a result of 1 counts as a change.
    changed = dialog.DoModal() == 1;
  } else if (cid >= kTypeButtons.front() && cid <= kTypeButtons.back()) {
    // The type is the distance from the first button, which requires consecutive ids: the first id
    // plus 2 selects type 2.
    SelectType(cid - kTypeButtons.front());
    changed = true;
  } else {
    // Control 1007 counts when its text changes; for other controls a check notification is
    // needed.
    changed = (cid == 1007 && code == TXNotify::kTextChanged) || code == TXNotify::kCheck;
  }
  if (changed) SetModified(true);
  return TRUE;
}

void TXGraphOptionsPage::OnApply(UINT commandId) {
  TXFormatTarget* target = GetTarget();
  // Without initialised controls there is no user choice to read, so nothing is written.
  if (!m_initialised || (commandId != 1 && commandId != 12321) || !target) return;
  for (size_t i = 0; i < kBoxes.size(); ++i) {
    const int32_t state = CheckOf(*this, kBoxes[i]) == 1 ? 1 : 0;
    if (state == m_boxes[i]) continue;
    // The new state is remembered as it is written, so a second apply does not send it again.
    m_boxes[i] = state;
    Show(*target, i, state ? TXTrue : TXFalse);
  }
  const int32_t type = GetCurrentType();
  if (type != m_type) {
    m_type = type;
    target->SetGraphType(type);
  }
  int16_t value16 = 0;
  int32_t value32 = 0;
  (void)m_settings.GetElevation(value16);
  // The assignment inside the call updates the member and passes the value on. With 30 loaded and
  // 45 chosen, 45 is stored and sent once; the next apply compares 45 with 45 and sends nothing.
  // The lines below work the same way.
  if (value16 != m_elevation) target->SetElevation(m_elevation = value16);
  (void)m_settings.GetRotation(value16);
  if (value16 != m_rotation) target->SetRotation(m_rotation = value16);
  (void)m_settings.GetHeightPercent(value16);
  if (value16 != m_heightPercent) target->SetHeightPercent(m_heightPercent = value16);
  (void)m_settings.GetAutoScaling(value32);
  if (value32 != m_autoScaling) target->SetAutoScaling(m_autoScaling = value32);
  (void)m_settings.GetOrthogonalAxes(value32);
  if (value32 != m_orthogonalAxes) target->SetOrthogonalAxes(m_orthogonalAxes = value32);
  (void)m_settings.GetPerspective(value16);
  if (value16 != m_perspective) target->SetPerspective(m_perspective = value16);
}
