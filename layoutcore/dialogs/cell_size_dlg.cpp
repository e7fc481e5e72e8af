/*
 * Shows and edits the common size of the selected cells on a property sheet with a width page and
 * a height page that share one implementation. The sheet reads common sizes and flags from the
 * data object when it is constructed and hands them to the pages, which convert twips to display
 * units. OK and Apply first let both pages write their sizes back, then have the data object
 * spread them and end the user action. Measuring fills in the number field of its page and leaves
 * the cells alone until then.
 */
#include "layoutcore/dialogs/cell_size_dlg.h"

#include <algorithm>
#include <string>

#include "layoutcore/dialogs/dialog_data.h"
#include "layoutcore/formatdlg/size_page.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/render/cell_measure_writer.h"
#include "textpool/text_pool.h"
#include "widgetkit/busy_state.h"
#include "widgetkit/control.h"
#include "widgetkit/dialog_template.h"
#include "widgetkit/draw/gui_view.h"
#include "widgetkit/resource_texts.h"

namespace {

const TXTextEntry kCellSizeTexts[] = {
    {20842, "Cell Size"},
    {20844, "Fit to content"},
    {20845, "Height of the selected cells:"},
    {20848, "Width of the selected cells:"},
};
[[maybe_unused]] const bool kTexts = TXTextPool::RegisterTable("layoutcore cell size", kCellSizeTexts);

constexpr int kHelpId = 5778;

// Per page: template, tab text, measure button, label, number field, unit text, label text.
struct PageIds {
  int templateId;
  UINT tab;
  int button, label, field, unit;
  UINT labelText;
};
constexpr PageIds kWidthIds{20530, 20847, 1000, 1001, 1002, 1008, 20848};
constexpr PageIds kHeightIds{20531, 20843, 1004, 1005, 1006, 1009, 20845};

const PageIds& Ids(bool height) { return height ? kHeightIds : kWidthIds; }

// The function-local static makes repeated calls harmless: the first call registers both
// templates, later ones do nothing. It runs at static initialisation and again from the page
// constructor, so a page built before this file's statics are ready still finds its template.
void RegisterTemplates() {
  static const bool registered = [] {
    for (const PageIds& p : {kWidthIds, kHeightIds})
      TXDialogTemplates::Register({p.templateId, "", {
          {p.button, TXControlKind::Button, ""},
          {p.label, TXControlKind::Static, ""},
          {p.field, TXControlKind::Spin},
          {p.unit, TXControlKind::Static, ""},
      }});
    return true;
  }();
  (void)registered;
}

[[maybe_unused]] const bool kLoaded = (RegisterTemplates(), true);

// Any preference other than millimetres shows sixteenths of an inch.
int Units() { return TXSizePage::MeasurementUnits() == 1 ? 1 : 0; }

}  // namespace

TXCellSizePage::TXCellSizePage(int templateId, bool height, TXDialogData20842* data, int twips, int flag,
                               int allClear)
    : TXPropertyPage(templateId, TXResourceTexts::Get(Ids(height).tab), kHelpId), m_height(height), m_pData(data) {
  (void)flag;  // the sizes are shown whatever the flags; applying clears them
  (void)allClear;
  RegisterTemplates();
  m_nUnits = Units();
  m_nValue = TXSizePage::ToShown(m_nUnits, twips);
  // Both limits describe about the same length: 500 mm is 314.96 sixteenths of an inch, hence 315.
  m_nMaximum = m_nUnits == 1 ? 500 : 315;
  m_nMinimum = m_nUnits == 1 ? 2 : 1;
  m_unitText = TXResourceTexts::Get(m_nUnits == 1 ? 20849 : 20850);
}

TXCellSizePage::~TXCellSizePage() = default;

BOOL TXCellSizePage::InitPage() {
  const PageIds& ids = Ids(m_height);
  TXControl* button = nullptr;
  TXControl* label = nullptr;
  TXControl* field = nullptr;
  TXControl* unit = nullptr;
  // Binding stops at the first control the template lacks, and the page then fails to open before
  // any text is set.
  if (!BindControl(ids.button, &button) || !BindControl(ids.label, &label) || !BindControl(ids.field, &field) ||
      !BindControl(ids.unit, &unit))
    return FALSE;
  button->SetText(TXResourceTexts::Get(20844));
  label->SetText(TXResourceTexts::Get(ids.labelText));
  unit->SetText(m_unitText);
  SetHelpContext(kHelpId);
  field->SetStep(1.0);
  field->SetRange(m_nMinimum, m_nMaximum);
  // A value of 0 means the cells share no size, so the field stays empty. ReadValue turns the
  // empty field back into 0, which the data object's setters ignore, so mixed sizes survive an
  // untouched OK.
  if (m_nValue != 0) {
    field->SetValue(m_nValue);
    field->SetText(TXString(std::to_string(m_nValue).c_str()));
  } else {
    field->SetText(TXString());
  }
  // Must come last: until then OnNotify does not take text changes in the number field as user
  // edits, so filling the field here cannot enable Apply.
  m_initialising = false;
  return TRUE;
}

int TXCellSizePage::ReadValue() {
  const TXControl* field = IsCreated() ? GetControl(Ids(m_height).field) : nullptr;
  // A page that was never opened has no field to read, so it answers with the value from its
  // constructor.
  if (!field) return m_nValue;
  if (field->GetText().IsEmpty()) return 0;
  return static_cast<int>(field->GetValue());
}

void TXCellSizePage::ApplyPage(UINT commandId) {
  // Any other command, such as Cancel (2), returns before anything is written or marked as
  // applied.
  if (commandId != 1 && commandId != TXPropertySheet::kApplyId) return;
  // The written size comes from the whole number shown, so even an untouched field can change a
  // cell: 300 twips opens as 5 mm and goes back as 283.
  const int twips = TXSizePage::ToModel(m_nUnits, ReadValue());
  if (m_height) {
    m_pData->SetHeight(twips);  // 0 sets nothing
    m_pData->SetHeightFlag(false);
  } else {
    m_pData->SetWidth(twips);
    m_pData->SetWidthFlag(false);
  }
  SetApplied(true);
}

void TXCellSizePage::Measure() {
  TXReportController* controller = m_pData->GetController();
  // Measuring needs a view to write to and a root item to write under. The check stands before
  // Begin so that an early return leaves no wait cursor behind.
  if (!controller || controller->GetViews().empty() || !controller->GetRootItemView()) return;
  TXBusyState::Begin();  // the wait cursor
  CGUIView* view = controller->GetViews().front();
  const int zoom = view->GetZoom();
  // The extents are taken at zoom 100 whatever the user is looking at; the view's own zoom is put
  // back after the loop.
  view->SetZoom(100);
  int32_t widest = 0;
  for (int i = 0; i < m_pData->GetCount(); ++i)
    if (const auto* cell = dynamic_cast<const TXCellFmt*>(m_pData->GetEntry(i))) {
      TXCellMeasureWriter writer(cell, m_height ? 1 : 0);
      writer.SetOutputView(view);
      writer.Write(controller, controller->GetRootItemView());
      widest = std::max(widest, writer.GetMaxExtent());
    }
  view->SetZoom(zoom);
  TXBusyState::End();
  // The extra unit leaves room for the part of the content that conversion to whole units may
  // drop.
  const int shown = TXSizePage::ToShown(m_nUnits, widest) + 1;
  if (TXControl* field = GetControl(Ids(m_height).field)) {
    field->SetValue(shown);
    field->SetText(TXString(std::to_string(shown).c_str()));
  }
  if (TXPropertySheet* sheet = GetSheet()) sheet->EnableApply(true);
}

BOOL TXCellSizePage::OnNotify(UINT id, UINT code, LPARAM item) {
  const PageIds& ids = Ids(m_height);
  if (static_cast<int>(id) == ids.button && code == TXNotify::kButton) {
    Measure();
    return TRUE;
  }
  // Edits of the number field count once InitPage has finished, while a notification from the unit
  // text enables Apply whatever its code.
  if ((static_cast<int>(id) == ids.field && (code == TXNotify::kTextChanged || code == TXNotify::kKey) &&
       !m_initialising) ||
      static_cast<int>(id) == ids.unit) {
    if (TXPropertySheet* sheet = GetSheet()) sheet->EnableApply(true);
    return TRUE;
  }
  return TXPropertyPage::OnNotify(id, code, item);
}

TXDialog20842::TXDialog20842(TXDialogData20842* data)
    : TXPropertySheet(TXResourceTexts::Get(20842)), m_pData(data) {
  if (!data) return;
  // A failed query gives 0; a shared clear flag makes the all-clear 1.
  if (!data->GetCommonHeight(m_nHeight)) m_nHeight = 0;
  if (!data->GetCommonWidth(m_nWidth)) m_nWidth = 0;
  if (data->GetCommonHeightFlag(m_nHeightFlag)) m_nHeightClear = m_nHeightFlag == 0;
  else m_nHeightFlag = 0;
  if (data->GetCommonWidthFlag(m_nWidthFlag)) m_nWidthClear = m_nWidthFlag == 0;
  else m_nWidthFlag = 0;
}

TXDialog20842::~TXDialog20842() = default;

BOOL TXDialog20842::OnInitDialog() {
  // Without a data object the dialog refuses to open, so the pages and the command handlers can
  // use the pointer unchecked.
  if (!m_pData || !TXPropertySheet::OnInitDialog()) return FALSE;
  m_width = std::make_unique<TXCellWidthPage>(m_pData, m_nWidth, m_nWidthFlag, m_nWidthClear);
  // The sheet gets a plain pointer while the member keeps ownership. The order of the calls sets
  // the page index: width is 0, height is 1.
  AddPage(m_width.get());
  m_height = std::make_unique<TXCellHeightPage>(m_pData, m_nHeight, m_nHeightFlag, m_nHeightClear);
  AddPage(m_height.get());
  ShowButtons(true, true, true);
  EnableApply(false);
  return TRUE;
}

bool TXDialog20842::ApplyBoth(UINT commandId) {
  // Each page applies itself, shown or not: a page the user never opened
  // would otherwise keep OK from ever closing the sheet.
  for (TXCellSizePage* page : {static_cast<TXCellSizePage*>(m_width.get()), static_cast<TXCellSizePage*>(m_height.get())})
    if (page) page->OnApply(commandId);
  return m_width && m_height && m_width->IsApplied() && m_height->IsApplied();
}

BOOL TXDialog20842::OnNotify(UINT id, UINT code, LPARAM item) {
  if (code != TXNotify::kButton) return TXPropertySheet::OnNotify(id, code, item);
  switch (id) {
    case 1:
      // The active page can refuse to be left; the sheet then stays open and neither page is
      // applied.
      if (GetActivePage() && !GetActivePage()->OnKillActive()) return TRUE;
      if (ApplyBoth(1)) {
        // Flag 0 ends the user action without recomputing the layout here, whereas the Apply
        // button passes 1 and recomputes because the sheet stays on screen.
        m_pData->Apply(0);
        EndDialog(1);
      }
      return TRUE;
    case 2:
      // The pages ignore command 2, so nothing more is written; sizes sent earlier with Apply stay
      // in the cells.
      if (m_width) m_width->OnApply(2);
      if (m_height) m_height->OnApply(2);
      EndDialog(2);
      return TRUE;
    case kApplyId:
      if (ApplyBoth(kApplyId)) {
        m_pData->Apply(1);
        EnableApply(false);
      }
      return TRUE;
    default:
      return TXPropertySheet::OnNotify(id, code, item);
  }
}
