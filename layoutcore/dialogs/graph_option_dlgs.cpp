/*
 * Shows a chart's 3-D view, axes and data labels as modal dialogs and writes the user's choices
 * back through a model. Each constructor registers the templates, OnInitDialog binds the controls
 * and fills them from the model, and OnNotify sorts what the controls report into commits, edits
 * and messages for the base class. The 3-D and axes dialogs keep what applied when they opened and
 * write by that; the data labels dialog compares its choice with the model again on every change.
 * Text ids are formed by adding an index, so tables, id arrays and switches have to change
 * together.
 */
#include "layoutcore/dialogs/graph_option_dlgs.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "layoutcore/dialogs/dialog_controls.h"
#include "layoutcore/dialogs/graph_dialog_models.h"
#include "textpool/text_pool.h"
#include "widgetkit/control.h"
#include "widgetkit/dialog_template.h"
#include "widgetkit/draw/image_list.h"
#include "widgetkit/draw/picture_control.h"
#include "widgetkit/resource_texts.h"

using txdialogs::BindAll;
using txdialogs::IsTicked;
using txdialogs::SetTexts;
using txdialogs::Tick;

TXGraphDialogModel::~TXGraphDialogModel() = default;
TXGraph3DViewModel::~TXGraph3DViewModel() = default;
TXGraphDataLabelModel::~TXGraphDataLabelModel() = default;
TXGraphAxesModel::~TXGraphAxesModel() = default;

namespace {

// Two runs of ids are computed, so they must stay unbroken and in order: 20983 + t names
// data-label type t, and 20992 + i names box i of TXGraphAxesDlg::kBoxes. The axis names therefore
// stand twice, 20992-20995 for the axes and 20996-20999 for their gridlines.
const TXTextEntry kGraphDialogTexts[] = {
    // The 3-D view dialog.
    {20752, "3-D View"},
    {20753, "Elevation:"},
    {20754, "Rotation:"},
    {20755, "Height:"},
    {20756, "% of the base"},
    {20757, "Degrees above the floor"},
    {20758, "Degrees around the vertical axis"},
    {20759, "Automatic scaling"},
    // The data labels dialog.
    {20981, "Data Labels"},
    {20982, "Show on each point:"},
    {20983, "Nothing"},
    {20984, "The value"},
    {20985, "The percentage"},
    {20986, "The category"},
    {20987, "The category and the percentage"},
    // The axes dialog.
    {20988, "Axes"},
    {20989, "Show the axes"},
    {20990, "Show the major gridlines"},
    {20991, "Tick what the chart shows."},
    {20992, "Category axis"},
    {20993, "Value axis"},
    {20994, "Secondary value axis"},
    {20995, "Series axis"},
    {20996, "Category axis"},
    {20997, "Value axis"},
    {20998, "Secondary value axis"},
    {20999, "Series axis"},
};
[[maybe_unused]] const bool kTexts = TXTextPool::RegisterTable("layoutcore chart dialogs", kGraphDialogTexts);

constexpr int kHelp = 57670;
constexpr int kAxesBitmap = 20573;

// The axes picture: a floor in perspective with the value axis standing at
// its back corner, the category axis in front and the series axis going in.
void PaintAxes(CGUIView& v) {
  auto line = [&v](int x1, int y1, int x2, int y2, COLORREF c, int width) {
    v.SetLine(c, 0, width);
    v.DrawLine(POINT{x1, y1}, POINT{x2, y2});
  };
  line(14, 50, 56, 50, RGB(0, 0, 160), 2);    // categories
  line(14, 50, 14, 8, RGB(160, 0, 0), 2);     // values
  line(56, 50, 56, 14, RGB(160, 80, 0), 1);   // secondary values
  line(14, 50, 26, 40, RGB(0, 128, 0), 2);    // series, into the picture
  // Gridlines at y 16, 26, 36 and 46, from x 15 to 55: one short of the uprights at 14 and 56,
  // which are drawn earlier.
  for (int y = 16; y < 50; y += 10) line(15, y, 55, y, RGB(200, 200, 200), 1);
}

void RegisterResources() {
  // The initializer of a function static runs once, on the first construction of whichever dialog
  // comes first; later constructors find it done. It is called from the constructor bodies, after
  // the TXDialog base has already been given its template id.
  static const bool registered = [] {
    using K = TXControlKind;
    const DWORD group = TXControlTemplate::kGroupStart;
    TXDialogTemplates::Register({TXGraph3DViewDlg::kTemplateId, "3-D View", {
        {1, K::Button, "OK"}, {2, K::Button, "Cancel"}, {TXGraph3DViewDlg::kApply, K::Button, "Apply"},
        {kHelp, K::Button, "Help"}, {TXGraph3DViewDlg::kElevation, K::Spin}, {TXGraph3DViewDlg::kRotation, K::Spin},
        {TXGraph3DViewDlg::kHeight, K::Spin}, {TXGraph3DViewDlg::kAutoScaling, K::Check},
        {1011, K::Static}, {1017, K::Static}, {1014, K::Static}, {1018, K::Static}, {1019, K::Static},
        {1020, K::Static},
    }});
    TXDialogTemplate axes{TXGraphAxesDlg::kTemplateId, "Axes", {
        {1, K::Button, "OK"}, {TXGraphAxesDlg::kApply, K::Button, "Apply"}, {2, K::Button, "Cancel"},
        {kHelp, K::Button, "Help"}, {1009, K::Group}, {1012, K::Group}, {1008, K::Static},
        {TXGraphAxesDlg::kPicture, K::Picture, "", 0, 70, 60},
    }};
    for (int box : TXGraphAxesDlg::kBoxes) axes.controls.push_back({box, K::Check});
    TXDialogTemplates::Register(std::move(axes));
    TXDialogTemplate labels{TXGraphDataLabelsDlg::kTemplateId, "Data Labels", {
        {1, K::Button, "OK"}, {2, K::Button, "Cancel"}, {TXGraphDataLabelsDlg::kApply, K::Button, "Apply"},
        {kHelp, K::Button, "Help"}, {1011, K::Group},
    }};
    // Radios 1001 to 1005; the group flag is on the first alone, which makes the five one group.
    for (int t = 0; t < 5; ++t)
      labels.controls.push_back({TXGraphDataLabelsDlg::kFirstType + t, K::Radio, "", t == 0 ? group : 0});
    TXDialogTemplates::Register(std::move(labels));
    TXBitmapResources::Register(kAxesBitmap, 70, 60, PaintAxes);
    return true;
  }();
  (void)registered;
}

// A numeric field's range, enabled state and value.
void ShowNumber(TXDialog& dialog, int id, double low, double high, bool enabled, int16_t value) {
  // The range goes in first so that it is in force when the value arrives. The text is taken from
  // what the field then holds, not from the argument, so number and text agree even if the field
  // adjusted the value.
  if (TXControl* c = dialog.GetControl(id)) {
    c->SetRange(low, high);
    c->Enable(enabled);
    c->SetValue(value);
    c->SetText(TXString::FromLong(static_cast<long>(c->GetValue())));
  }
}

// A numeric field's value (kept in its range by the field).
int16_t NumberOf(TXDialog& dialog, int id) {
  const TXControl* c = dialog.GetControl(id);
  // Rounded to the nearest whole number, so 44.6 is written as 45; without the control the answer
  // is 0.
  return c ? static_cast<int16_t>(std::lround(c->GetValue())) : 0;
}

// The model's operation behind box i of TXGraphAxesDlg::kBoxes.
int32_t ReadBox(TXGraphAxesModel& m, size_t i, int32_t& shown) {
  // The cases follow kBoxes: box 2 is id 1004 and reads the secondary axis, box 6 is id 1013 and
  // reads its gridlines. WriteBox must keep the same numbering, or a tick read from one axis would
  // be written to another.
  switch (i) {
    case 0: return m.GetAxis2Shown(shown);
    case 1: return m.GetAxis0Shown(shown);
    case 2: return m.GetSecondaryAxisShown(shown);
    case 3: return m.GetAxis1Shown(shown);
    case 4: return m.GetAxis2Gridlines(shown);
    case 5: return m.GetAxis0Gridlines(shown);
    case 6: return m.GetSecondaryAxisGridlines(shown);
    default: return m.GetAxis1Gridlines(shown);
  }
}

void WriteBox(TXGraphAxesModel& m, size_t i, int32_t shown) {
  switch (i) {
    case 0: return m.SetAxis2Shown(shown);
    case 1: return m.SetAxis0Shown(shown);
    case 2: return m.SetSecondaryAxisShown(shown);
    case 3: return m.SetAxis1Shown(shown);
    case 4: return m.SetAxis2Gridlines(shown);
    case 5: return m.SetAxis0Gridlines(shown);
    case 6: return m.SetSecondaryAxisGridlines(shown);
    default: return m.SetAxis1Gridlines(shown);
  }
}

}  // namespace

// ---- 3-D view.

TXGraph3DViewDlg::TXGraph3DViewDlg(HWND parent, HWND owner, TXGraph3DViewModel* model)
    : TXDialog(parent, kTemplateId, 4873, owner), m_pModel(model) {
  RegisterResources();
}

BOOL TXGraph3DViewDlg::OnInitDialog() {
  // Commit uses m_pModel without a test, so a null model is turned away here, before any control
  // is touched.
  if (!m_pModel || !BindAll(*this, {1, 2, kApply, kHelp, kElevation, kRotation, kHeight, kAutoScaling, 1011, 1017,
                                    1014, 1018, 1019, 1020}))
    return FALSE;
  SetCaption(TXResourceTexts::Get(20752));
  SetTexts(*this, {{1, 20811}, {2, 20812}, {kApply, 20833}, {kHelp, 20813}, {1011, 20757}, {1017, 20758},
                   {1014, 20755}, {1018, 20756}, {1019, 20753}, {1020, 20754}, {kAutoScaling, 20759}});
  SetHelpContext(4873);
  EnableCommit(false);
  int16_t elevation = 0, rotation = 0, height = 0;
  int32_t autoScaling = 0;
  // The answers are kept for Commit, which writes a value back exactly when it applied at this
  // moment.
  m_elevationApplies = m_pModel->GetElevation(elevation);
  ShowNumber(*this, kElevation, -90, 90, m_elevationApplies != 0, elevation);
  m_rotationApplies = m_pModel->GetRotation(rotation);
  ShowNumber(*this, kRotation, 0, 360, m_rotationApplies != 0, rotation);
  m_autoScalingApplies = m_pModel->GetAutoScaling(autoScaling);
  m_heightApplies = m_pModel->GetHeightPercent(height);
  // Automatic scaling is read before this line because it decides whether the height can be
  // edited. It locks the height only where it applies: with m_autoScalingApplies 0 and autoScaling
  // 1 the inner condition is false and the height stays enabled.
  ShowNumber(*this, kHeight, 5, 500, m_heightApplies && !(m_autoScalingApplies && autoScaling), height);
  (void)EnableControl(kAutoScaling, m_autoScalingApplies != 0);
  Tick(*this, kAutoScaling, autoScaling != 0);
  return TRUE;
}

void TXGraph3DViewDlg::EnableCommit(bool on) {
  (void)EnableControl(1, on);
  (void)EnableControl(kApply, on);
}

void TXGraph3DViewDlg::Commit(bool apply) {
  m_pModel->BeginChange();
  // What applies is written whether or not it was edited, the height included while automatic
  // scaling has it locked.
  if (m_elevationApplies) m_pModel->SetElevation(NumberOf(*this, kElevation));
  if (m_rotationApplies) m_pModel->SetRotation(NumberOf(*this, kRotation));
  if (m_heightApplies) m_pModel->SetHeightPercent(NumberOf(*this, kHeight));
  if (m_autoScalingApplies) m_pModel->SetAutoScaling(IsTicked(*this, kAutoScaling) ? 1 : 0);
  if (apply) {
    m_pModel->EndChange(1);
    EnableCommit(false);
    return;
  }
  if (!GetOwnerWindow()) m_pModel->EndChange(0);
  EndDialog(1);
}

BOOL TXGraph3DViewDlg::OnNotify(UINT id, UINT code, LPARAM item) {
  const int control = static_cast<int>(id);
  if (control == 1 || control == kApply || control == 2) {
    if (code != TXNotify::kButton) return TRUE;
    if (control == 2)
      EndDialog(-1);
    else
      Commit(control == kApply);
    return TRUE;
  }
  const bool changed = code == TXNotify::kTextChanged || code == TXNotify::kKey || code == TXNotify::kCheck;
  switch (control) {
    case kAutoScaling:
      if (code != TXNotify::kCheck) return TRUE;
      (void)EnableControl(kHeight, !IsTicked(*this, kAutoScaling) && m_heightApplies);
      break;
    case kHeight:
      // Editing the height means a fixed height, so the tick goes; otherwise Commit would write
      // the new height together with automatic scaling 1. Where automatic scaling does not apply,
      // its disabled box keeps the tick it opened with.
      if (changed && m_autoScalingApplies) Tick(*this, kAutoScaling, false);
      break;
    case kElevation:
    case kRotation:
      break;
    default:
      return TXDialog::OnNotify(id, code, item);
  }
  if (changed) EnableCommit(true);
  return TRUE;
}

// ---- Axes.

TXGraphAxesDlg::TXGraphAxesDlg(HWND parent, HWND owner, TXGraphAxesModel* model)
    : TXDialog(parent, kTemplateId, 4875, owner), m_pModel(model) {
  RegisterResources();
}

// Defined here because the header only declares TXPictureControl, and the unique_ptr needs the
// complete type to delete it.
TXGraphAxesDlg::~TXGraphAxesDlg() = default;

BOOL TXGraphAxesDlg::OnInitDialog() {
  if (!m_pModel || !BindAll(*this, {1, kApply, 2, kHelp, 1009, 1012, 1008})) return FALSE;
  for (int box : kBoxes)
    if (!BindAll(*this, {box})) return FALSE;
  m_picture = std::make_unique<TXPictureControl>();
  if (!m_picture->Attach(this, kPicture)) return FALSE;
  SetCaption(TXResourceTexts::Get(20988));
  SetTexts(*this, {{kHelp, 20813}, {1, 20811}, {kApply, 20833}, {2, 20812}, {1009, 20989}, {1012, 20990},
                   {1008, 20991}});
  SetHelpContext(4875);
  (void)EnableControl(kApply, false);
  m_picture->SetPicture(TXLoadPicture(kAxesBitmap));
  TXGraphAxesModel& m = *m_pModel;
  for (size_t i = 0; i < kBoxes.size(); ++i) {
    int32_t shown = 0;
    m_applies[i] = ReadBox(m, i, shown);
    SetTexts(*this, {{kBoxes[i], static_cast<UINT>(20992 + i)}});
    (void)EnableControl(kBoxes[i], m_applies[i] != 0);
    // A tick is set just where the axis applies; the 3-D dialog, by contrast, shows its tick from
    // the value alone.
    if (m_applies[i]) Tick(*this, kBoxes[i], shown != 0);
  }
  return TRUE;
}

BOOL TXGraphAxesDlg::OnNotify(UINT id, UINT code, LPARAM item) {
  const int control = static_cast<int>(id);
  if (control == 1 || control == kApply || control == 2) {
    if (code != TXNotify::kButton) return TRUE;
    if (control == 2) {
      EndDialog(-1);
      return TRUE;
    }
    m_pModel->BeginChange();
    // The boxes that apply are all written, changed or not, the axes before the gridlines.
    for (size_t i = 0; i < kBoxes.size(); ++i)
      if (m_applies[i]) WriteBox(*m_pModel, i, IsTicked(*this, kBoxes[i]) ? 1 : 0);
    if (control == 1) {
      m_pModel->EndChange(0);
      EndDialog(1);
    } else {
      m_pModel->EndChange(1);
      (void)EnableControl(kApply, false);
    }
    return TRUE;
  }
  // A report from a box enables both buttons without comparing against the model, so ticking a box
  // and clearing it again still leaves them enabled.
  for (int box : kBoxes)
    if (control == box) {
      (void)EnableControl(1, true);
      (void)EnableControl(kApply, true);
      return TRUE;
    }
  return TXDialog::OnNotify(id, code, item);
}

// ---- Data labels.

TXGraphDataLabelsDlg::TXGraphDataLabelsDlg(HWND parent, HWND owner, TXGraphDataLabelModel* model)
    : TXDialog(parent, kTemplateId, 4874, owner), m_pModel(model) {
  RegisterResources();
}

BOOL TXGraphDataLabelsDlg::OnInitDialog() {
  if (!m_pModel || !BindAll(*this, {1, 2, kApply, kHelp, 1011})) return FALSE;
  for (int t = 0; t < 5; ++t)
    if (!BindAll(*this, {kFirstType + t})) return FALSE;
  SetCaption(TXResourceTexts::Get(20981));
  SetTexts(*this, {{1, 20811}, {2, 20812}, {kApply, 20833}, {kHelp, 20813}, {1011, 20982}});
  SetHelpContext(4874);
  (void)EnableControl(1, false);
  (void)EnableControl(kApply, false);
  for (int t = 0; t < 5; ++t) {
    SetTexts(*this, {{kFirstType + t, static_cast<UINT>(20983 + t)}});
    (void)EnableControl(kFirstType + t, m_pModel->IsDataLabelTypeAllowed(t) != 0);
  }
  const int32_t type = m_pModel->GetDataLabelType();
  // The range is tested first, so the model is asked about types 0-4 alone. A type it does not
  // allow falls back to 0; since EnableWhenChanged is not called here, that difference does not
  // enable OK by itself.
  m_nType = type >= 0 && type < 5 && m_pModel->IsDataLabelTypeAllowed(type) ? type : 0;
  for (int t = 0; t < 5; ++t) Tick(*this, kFirstType + t, t == m_nType);
  return TRUE;
}

void TXGraphDataLabelsDlg::EnableWhenChanged() {
  const bool changed = m_pModel->GetDataLabelType() != m_nType;
  (void)EnableControl(1, changed);
  (void)EnableControl(kApply, changed);
}

BOOL TXGraphDataLabelsDlg::OnNotify(UINT id, UINT code, LPARAM item) {
  const int control = static_cast<int>(id);
  if (control >= kFirstType && control < kFirstType + 5) {
    m_nType = control - kFirstType;
  } else if (control == 1 || control == kApply || control == 2) {
    if (code != TXNotify::kButton) return TRUE;
    if (control == 2) {
      EndDialog(-1);
      return TRUE;
    }
    m_pModel->BeginChange();
    m_pModel->SetDataLabelType(m_nType);
    m_pModel->EndChange(control == kApply ? 1 : 0);
    (void)EnableControl(1, false);
    (void)EnableControl(kApply, false);
    // OK leaves here; Apply goes on to EnableWhenChanged, which keeps the buttons off if the model
    // now returns the type just set.
    if (control == 1) {
      EndDialog(1);
      return TRUE;
    }
  } else {
    return TXDialog::OnNotify(id, code, item);
  }
  EnableWhenChanged();
  return TRUE;
}
