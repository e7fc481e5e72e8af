/*
 * Runs the sorts property sheet: a page for each axis the data has, and a picker offering
 * variables that are not sorted yet. All of them share one TXSortsDlgData, whose working copies
 * the pages change at once, while OK and Apply call its Apply to hand the sorts over. Each row of
 * a page's list carries the pointer of its sort descriptor, so the rows are filled again after
 * sorts are removed, moved or applied. The picker leaves its choice in the data's chosen
 * candidates, from which the page makes new sorts.
 */
#include "layoutcore/dialogs/sorts_dlg.h"

#include <algorithm>

#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "textpool/text_pool.h"
#include "widgetkit/dialog_template.h"
#include "widgetkit/draw/image_list.h"

namespace {

constexpr int kHelpId = 5712;
constexpr uint32_t kTextTitle = 20887, kTextAxis0 = 20888, kTextAxis1 = 20889, kTextPickerTitle = 20903;
constexpr uint16_t kImages = 3999, kPagePicture = 20522;
constexpr int kImageWidth = 16;

const TXTextEntry kSortsTexts[] = {
    {20887, "Sorts"},
    {20888, "Rows"},
    {20889, "Columns"},
    {20890, "OK"},
    {20891, "Cancel"},
    {20892, "Help"},
    {20893, "Sorts in order of precedence:"},
    {20896, "Add..."},
    {20897, "Remove"},
    {20898, "Ascending"},
    {20899, "Descending"},
    {20900, "Move up"},
    {20901, "Move down"},
    {20903, "Add sorts"},
    {20904, "The first sort decides; the next ones order what it leaves equal. Double-click a sort to turn it round."},
};
// Has to stand above kLoaded: constants like these are initialized from top to bottom within a
// file, and the registration that kLoaded starts already asks TXTextPool for these texts.
[[maybe_unused]] const bool kTexts = TXTextPool::RegisterTable("layoutcore sorts", kSortsTexts);

// Images of bitmap 3999: the rows of the sort list by direction (ascending
// 13 and 14, descending 11 and 12; the first for dimensions) and of the
// candidate list by qualification (4 dimension, 5 detail, 6 measure).
constexpr int kImageDimension = 4, kImageDetail = 5, kImageMeasure = 6;

// Direction 1 is descending and any other value counts as ascending. Whatever is not a dimension
// shares the second pair of images, so a detail variable sorted ascending gets image 14.
int SortImage(int qualification, int direction) {
  if (qualification == kTXRoleDimension) return direction == 1 ? 11 : 13;
  return direction == 1 ? 12 : 14;
}

int CandidateImage(int qualification) {
  // A qualification that is neither dimension nor measure falls through to the detail image.
  if (qualification == kTXRoleDimension) return kImageDimension;
  return qualification == kTXRoleMeasure ? kImageMeasure : kImageDetail;
}

void Fill(CGUIView& v, const RECT& r, COLORREF c) {
  v.SetPattern(2);
  v.SetColors(c, c);
  v.FillRect(r);
}

// An arrow in the image at `x` pointing up (ascending) or down.
void PaintArrow(CGUIView& v, int x, bool up, COLORREF colour) {
  v.SetLine(colour, 0, 1);
  v.DrawLine(POINT{x + 8, 3}, POINT{x + 8, 13});
  // The head is four horizontal strokes centred on the shaft. Pointing up, k = 0 lies at y = 3
  // from x + 8 to x + 9 and k = 3 at y = 6 from x + 5 to x + 12; pointing down, the strokes start
  // at y = 12 and climb.
  for (int k = 0; k < 4; ++k) {
    const int y = up ? 3 + k : 12 - k;
    v.DrawLine(POINT{x + 8 - k, y}, POINT{x + 9 + k, y});
  }
}

void PaintImages(CGUIView& v) {
  // The strip has room for images 0 to 14, the highest number SortImage returns; the places not
  // painted below stay white.
  Fill(v, RECT{0, 0, 15 * kImageWidth, kImageWidth}, RGB(255, 255, 255));
  const auto at = [](int image) { return image * kImageWidth; };
  Fill(v, RECT{at(kImageDimension) + 3, 3, at(kImageDimension) + 13, 13}, RGB(0, 128, 0));
  Fill(v, RECT{at(kImageDetail) + 4, 4, at(kImageDetail) + 12, 12}, RGB(0, 128, 128));
  // Three bars standing on y = 14 and rising to the right: their left edges are at offsets 2, 6
  // and 10, their tops at 12, 9 and 6.
  for (int i = 0; i < 3; ++i)
    Fill(v, RECT{at(kImageMeasure) + 2 + 4 * i, 12 - 3 * i, at(kImageMeasure) + 5 + 4 * i, 14}, RGB(0, 0, 160));
  PaintArrow(v, at(11), false, RGB(0, 128, 0));
  PaintArrow(v, at(12), false, RGB(0, 0, 160));
  PaintArrow(v, at(13), true, RGB(0, 128, 0));
  PaintArrow(v, at(14), true, RGB(0, 0, 160));
}

// Stacked bars in order: the page's picture.
void PaintPagePicture(CGUIView& v) {
  Fill(v, RECT{0, 0, 40, 40}, RGB(255, 255, 255));
  // Four bars, each 6 high and 9 below the last, with right edges at 36, 29, 22 and 15; the lowest
  // ends at y = 37, inside the 40 x 40 picture.
  for (int i = 0; i < 4; ++i) Fill(v, RECT{4, 4 + 9 * i, 36 - 7 * i, 10 + 9 * i}, RGB(0, 0, 160));
}

TXControlTemplate Text(int id, TXControlKind kind, uint32_t text) {
  return TXControlTemplate(id, kind, TXTextPool::Get(text));
}

// Both axis templates are built from this one set, so a control id means the same on either page.
std::vector<TXControlTemplate> PageControls() {
  using K = TXControlKind;
  using P = TXSortsPage;
  return {Text(P::kCaption, K::Static, 20893), {P::kPicture, K::Picture, {}, 0, 40, 40},
          {P::kList, K::ListView, {}, TXControlTemplate::kMultiSelect}, Text(P::kAscending, K::Button, 20898),
          Text(P::kDescending, K::Button, 20899), Text(P::kMoveUp, K::Button, 20900),
          Text(P::kMoveDown, K::Button, 20901), Text(P::kAdd, K::Button, 20896),
          Text(P::kRemove, K::Button, 20897),   Text(P::kHint, K::Static, 20904)};
}

// The qualification of a variable dataforge gives as valid and not
// excluded; false for any other.
bool UsableVariable(const TXVariableDictionnary* dict, TXVariable v, int& qualification) {
  // `qualification` is written only when the answer is true; a null dictionary counts as an
  // unknown variable.
  const TXVariableEntry* e = dict ? dict->GetEntry(v) : nullptr;
  if (!e || !e->m_valid || e->m_excluded) return false;
  qualification = e->GetType();
  return true;
}

// A row's text: the variable's name, or its second name when it has none.
// A measure shows its name alone, whatever context it is sorted in: the
// same measure in two contexts is offered once.
TXString RowText(const TXVariableDictionnary* dict, TXVariable v) {
  // Neither the dictionary nor the entry is tested here: the callers run UsableVariable first,
  // which has established both.
  const TXVariableEntry* e = dict->GetEntry(v);
  return e->m_name.IsEmpty() ? e->m_secondName : e->m_name;
}

int Qualification(const TXVariableDictionnary* dict, TXVariable v) {
  const TXVariableEntry* e = dict ? dict->GetEntry(v) : nullptr;
  // An unknown variable counts as a dimension, so SetSortImage still has an image to choose.
  return e ? e->GetType() : kTXRoleDimension;
}

}  // namespace

void TXRegisterSortsDialogResources() {
  // The body runs once, although loading and the constructors of the sheet and the picker all call
  // this function.
  static const bool registered = [] {
    TXBitmapResources::Register(kImages, 15 * kImageWidth, kImageWidth, PaintImages);
    TXBitmapResources::Register(kPagePicture, 40, 40, PaintPagePicture);
    TXDialogTemplates::Register({TXSortsPage::kAxis0Template, TXTextPool::Get(kTextAxis0), PageControls()});
    TXDialogTemplates::Register({TXSortsPage::kAxis1Template, TXTextPool::Get(kTextAxis1), PageControls()});
    TXDialogTemplates::Register({TXSortVariablePicker::kTemplateId, TXTextPool::Get(kTextPickerTitle), {
        {TXSortVariablePicker::kText, TXControlKind::Static},
        {TXSortVariablePicker::kList, TXControlKind::ListView, {}, TXControlTemplate::kMultiSelect},
        Text(1, TXControlKind::Button, 20890),
        Text(2, TXControlKind::Button, 20891),
        Text(57670, TXControlKind::Button, 20892),
    }});
    return true;
  }();
  (void)registered;
}

namespace {
[[maybe_unused]] const bool kLoaded = (TXRegisterSortsDialogResources(), true);
}  // namespace

// ---- The page of one axis.

TXSortsPage::TXSortsPage(TXSortsDlgData* data, bool axis0)
    : TXPropertyPage(axis0 ? kAxis0Template : kAxis1Template, TXTextPool::Get(axis0 ? kTextAxis0 : kTextAxis1),
                     kHelpId),
      m_axis0(axis0),
      m_data(data),
      m_dictionary(data->GetDictionary()) {
  // Counts what could still be added, so that the Add button is right before a picker has been
  // opened. This counts candidates, while the picker counts its rows, in which measures with the
  // same text are merged; after an addition OnAdd takes over the picker's number.
  std::vector<TXSortCandidate> candidates;
  (void)m_data->CollectCandidates(candidates, GetAxis(), false);  // always succeeds
  for (const TXSortCandidate& c : candidates)
    if (m_data->IsSortableKind(c.variable) && !m_data->IsSorted(c.variable, &c.context)) ++m_candidatesLeft;
}

TXSortsPage::~TXSortsPage() = default;

BOOL TXSortsPage::OnInitDialog() {
  // The buttons that UpdateButtons enables and disables are among these, so the page answers FALSE
  // when the template lacks one.
  for (int id : {kCaption, kAscending, kDescending, kMoveUp, kMoveDown, kAdd, kRemove, kHint})
    if (TXControl* c = nullptr; !BindControl(id, &c)) return FALSE;
  if (!BindControl(kList, &m_list) || !m_picture.Attach(this, kPicture)) return FALSE;
  m_picture.SetPicture(TXLoadPicture(kPagePicture));
  (void)m_images.Create(kImages, kImageWidth);  // registered with the templates
  m_list->SetImageList(kImages);
  FillList(-1);
  // Only the page of the data's current axis looks for the current variable; the other page
  // selects no row here.
  if (m_data->GetCurrentAxis() == GetAxis()) SelectCurrentVariable();
  UpdateButtons();
  return TRUE;
}

TXSortDescr* TXSortsPage::RowSort(int row) const {
  return m_list ? reinterpret_cast<TXSortDescr*>(m_list->GetItemData(row)) : nullptr;
}

void TXSortsPage::FillList(int select) {
  m_list->ResetContent();
  TXSortDescrList* sorts = m_data->GetSortList(GetAxis());
  // Rankings live in the same working copy but get no row, so rows and places can differ: with a
  // ranking at place 0, the sort at place 1 is row 0. That is why a row carries the descriptor
  // pointer and not a place.
  for (int i = 0; sorts && i < sorts->GetSize(); ++i)
    if (TXSortDescr* d = sorts->GetAt(i); d && !d->IsRanking()) AddRow(d);
  if (select >= 0) (void)m_list->SetCurSel(select);  // a row that is not there selects none
}

void TXSortsPage::AddRow(TXSortDescr* descr) {
  int qualification = 0;
  if (!descr || !UsableVariable(m_dictionary, descr->GetVariable(), qualification)) return;
  const TXString text = RowText(m_dictionary, descr->GetVariable());
  if (text.IsEmpty()) return;
  const int row = m_list->AddString(text);
  (void)m_list->SetItemData(row, reinterpret_cast<intptr_t>(descr));
  // Comes after the item data is set, because SetSortImage finds the descriptor through the row.
  SetSortImage(row);
}

void TXSortsPage::SetSortImage(int row) {
  if (const TXSortDescr* d = RowSort(row))
    (void)m_list->SetItemImage(row, SortImage(Qualification(m_dictionary, d->GetVariable()), d->m_nDirection));
}

void TXSortsPage::SelectCurrentVariable() {
  // The first row with the variable wins; without a match the selection is left alone.
  for (int row = 0; row < m_list->GetCount(); ++row)
    if (const TXSortDescr* d = RowSort(row); d && d->GetVariable() == m_data->GetCurrentVariable()) {
      (void)m_list->SetCurSel(row);  // a list brings its current row into view
      return;
    }
}

void TXSortsPage::UpdateButtons() {
  const std::vector<int> rows = m_list->GetSelectedItems();
  bool ascending = false, descending = false, remove = false, up = false, down = false;
  if (rows.size() == 1) {
    const TXSortDescr* d = RowSort(rows[0]);
    // A single row is offered only the direction it does not have.
    ascending = d && d->m_nDirection == 1;
    descending = d && d->m_nDirection == 0;
    remove = true;
    up = rows[0] != 0;
    // The difference is 1 on the last place: with three sorts and no ranking, row 2 gives 3 - 2 =
    // 1 and Move down is off.
    down = m_data->GetSortCount(GetAxis()) - rows[0] != 1;
  } else if (rows.size() > 1) {
    // Several rows can have mixed directions, so both buttons are offered. The move buttons stay
    // off, since Move works on one sort.
    ascending = descending = true;
    // One section variable among the selected rows blocks Remove for the whole selection.
    remove = std::none_of(rows.begin(), rows.end(), [&](int row) {
      const TXSortDescr* d = RowSort(row);
      return d && m_data->IsSectionVariable(d->GetVariable());
    });
  }
  EnableControl(kAdd, m_candidatesLeft > 0);
  EnableControl(kAscending, ascending);
  EnableControl(kDescending, descending);
  EnableControl(kRemove, remove);
  EnableControl(kMoveUp, up);
  EnableControl(kMoveDown, down);
}

BOOL TXSortsPage::OnNotify(UINT id, UINT code, LPARAM item) {
  const int control = static_cast<int>(id);
  // A selection change and a cancelled picker clear this flag; they refresh the buttons but do not
  // mark the page as modified.
  bool changed = true;
  if (control == kList && code == TXNotify::kSelectionChanged) {
    changed = false;
  } else if (control == kList && code == TXNotify::kRowActivated) {
    OnToggleDirection();
  } else if (code != TXNotify::kButton) {
    // The two list codes have to be tested above this branch, which passes anything that is not a
    // button press to the base class.
    return TXPropertyPage::OnNotify(id, code, item);
  } else if (control == kAdd) {
    changed = OnAdd();
  } else if (control == kRemove) {
    OnRemove();
  } else if (control == kAscending) {
    OnAscending();
  } else if (control == kDescending) {
    OnDescending();
  } else if (control == kMoveUp) {
    OnMoveUp();
  } else if (control == kMoveDown) {
    OnMoveDown();
  } else {
    return TXPropertyPage::OnNotify(id, code, item);
  }
  if (changed) SetModified();
  // Runs after the action, since it reads the selection and the candidate count that the action
  // may have changed.
  UpdateButtons();
  return TRUE;
}

bool TXSortsPage::OnAdd() {
  TXSortVariablePicker picker(m_data, m_axis0);
  // On Cancel the chosen candidates are not emptied and can still hold an earlier choice, so they
  // are read only after result 1.
  if (picker.DoModal() != 1) return false;
  // AddCandidateSort can answer null, as it does for a variable that is sorted already; no row is
  // added then. An empty context is passed on as null.
  for (const TXSortCandidate& c : m_data->GetChosenCandidates())
    if (TXSortDescr* d = m_data->AddCandidateSort(GetAxis(), c.variable, c.context.IsEmpty() ? nullptr : &c.context))
      AddRow(d);
  m_candidatesLeft = picker.GetCandidatesLeft();
  return true;
}

void TXSortsPage::OnRemove() {
  // The selection is fetched once and the list is refilled only after the loop, so the row numbers
  // stay valid while sorts leave the working copy.
  for (int row : m_list->GetSelectedItems()) m_data->RemoveSort(GetAxis(), RowSort(row));
  // One more candidate however many went: the picker counts them again.
  ++m_candidatesLeft;
  FillList(-1);
}

void TXSortsPage::SetDirection(int direction) {
  for (int row : m_list->GetSelectedItems())
    if (TXSortDescr* d = RowSort(row)) {
      // Written straight into the working copy. Only the row's image changes, so no refill is
      // needed and the selection stays.
      d->m_nDirection = direction;
      SetSortImage(row);
    }
}

void TXSortsPage::OnToggleDirection() {
  const int row = m_list->GetCurSel();
  if (TXSortDescr* d = RowSort(row)) {
    // Turns 1 into 0 and any other value into 1.
    d->m_nDirection = d->m_nDirection == 1 ? 0 : 1;
    SetSortImage(row);
  }
}

// The focused sort one place earlier or later in the working copy, whose
// places count the hidden rankings too.
void TXSortsPage::Move(int step) {
  const int axis = GetAxis();
  TXSortDescr* d = RowSort(m_list->GetCurSel());
  const int index = d ? m_data->IndexOfSort(axis, d) : -1;
  // Refuses a missing sort and a target outside the working copy: with three sorts, index 2 and
  // step 1 give 3, which is one too far.
  if (index < 0 || index + step < 0 || index + step >= m_data->GetSortCount(axis)) return;
  // Cloned while the original is still in the working copy. The rows point at the original until
  // FillList runs, and the search at the end looks for the clone.
  TXSortDescr* copy = d->Clone();
  m_data->RemoveSort(axis, d);
  // Removing first makes index + step the right place in both directions: moving B down in A, B, C
  // leaves A, C, and inserting at 1 + 1 = 2 gives A, C, B.
  m_data->InsertSort(axis, index + step, copy);
  FillList(-1);
  // The moved sort stays selected (past a hidden ranking it keeps its row).
  for (int row = 0; row < m_list->GetCount(); ++row)
    if (RowSort(row) == copy) (void)m_list->SetCurSel(row);
}

// ---- The sheet.

TXSortsDlg::TXSortsDlg() : TXPropertySheet(TXTextPool::Get(kTextTitle)) {
  TXRegisterSortsDialogResources();
}

TXSortsDlg::~TXSortsDlg() = default;

// Has to be called before the sheet opens, as OnInitDialog answers FALSE without data. A null
// pointer is stored as well and reported as a failure.
TXSuccess TXSortsDlg::SetData(TXSortsDlgData* data) {
  m_data = data;
  return TXSuccess::From(data != nullptr);
}

BOOL TXSortsDlg::OnInitDialog() {
  if (!m_data) return FALSE;
  // The pages are made on the first opening only, so opening the sheet again does not add them
  // twice.
  if (!m_pages[0]) {
    m_pages[0] = std::make_unique<TXSortsPage>(m_data, true);
    AddPage(m_pages[0].get());
    if (m_data->HasSecondAxis()) {
      m_pages[1] = std::make_unique<TXSortsPage>(m_data, false);
      AddPage(m_pages[1].get());
    }
  }
  // Else the sheet opens on the first page.
  if (m_pages[1] && m_data->GetCurrentAxis() == 1) (void)SetActivePage(1);
  ShowButtons(true, true, true);
  EnableApply(false);
  return TRUE;
}

BOOL TXSortsDlg::OnNotify(UINT id, UINT code, LPARAM item) {
  if (code != TXNotify::kButton || !m_data) return TXPropertySheet::OnNotify(id, code, item);
  if (id == 1) {
    // The working copies are handed over before the pages are told and the sheet ends.
    m_data->Apply(0);
    ApplyPages(1);
    EndDialog(1);
  } else if (id == 2) {
    // Cancel tells the pages too, with 2 in place of 1, but does not call Apply, so changes made
    // since the last Apply are not handed over.
    ApplyPages(2);
    EndDialog(2);
  } else if (id == static_cast<UINT>(kApplyId)) {
    m_data->Apply(1);
    EnableApply(false);
    // The second page is null when the data has no second axis, and a page that is not created yet
    // has no list to refill; its OnInitDialog will fill it.
    for (const auto& page : m_pages)
      if (page && page->IsCreated()) {
        // The refill reads the descriptor pointers anew after Apply and selects no row, which is
        // why the buttons are updated next.
        page->FillList(-1);
        page->UpdateButtons();
      }
  } else {
    return TXPropertySheet::OnNotify(id, code, item);
  }
  return TRUE;
}

// ---- The picker.

TXSortVariablePicker::TXSortVariablePicker(TXSortsDlgData* data, bool axis0)
    : TXDialog(nullptr, kTemplateId, kHelpId), m_axis0(axis0), m_data(data) {
  // The candidates are collected once, at construction, and only for the picker's own axis. A
  // picker kept for later would not see candidates that appear afterwards, so OnAdd builds a new
  // one each time.
  TXRegisterSortsDialogResources();
  (void)m_data->CollectCandidates(m_candidates[axis0 ? 0 : 1], axis0 ? 0 : 1, false);  // always succeeds
}

TXSortVariablePicker::~TXSortVariablePicker() = default;

BOOL TXSortVariablePicker::OnInitDialog() {
  TXControl* text = nullptr;
  if (!BindControl(kText, &text) || !BindControl(kList, &m_list)) return FALSE;
  (void)m_images.Create(kImages, kImageWidth);  // registered with the templates
  m_list->SetImageList(kImages);
  SetCaption(TXTextPool::Get(kTextPickerTitle));
  FillList();
  return TRUE;
}

void TXSortVariablePicker::FillList() {
  m_list->ResetContent();
  const std::vector<TXSortCandidate>& candidates = m_candidates[m_axis0 ? 0 : 1];
  // The candidate's index goes into the row's data, because skipped candidates make the two
  // differ: if candidate 0 is sorted already, row 0 can stand for candidate 1.
  for (int i = 0; i < static_cast<int>(candidates.size()); ++i)
    if (m_data->IsSortableKind(candidates[i].variable) &&
        !m_data->IsSorted(candidates[i].variable, &candidates[i].context))
      AddCandidateRow(m_data->GetDictionary(), i);
  (void)m_list->SetCurSel(m_list->GetCount() > 0 ? 0 : -1);
  // Taken from the rows, since AddCandidateRow drops unusable, nameless and repeated entries.
  m_candidatesLeft = m_list->GetCount();
}

void TXSortVariablePicker::AddCandidateRow(const TXVariableDictionnary* dictionary, int candidate) {
  const TXSortCandidate& c = m_candidates[m_axis0 ? 0 : 1][static_cast<size_t>(candidate)];
  int qualification = 0;
  if (!UsableVariable(dictionary, c.variable, qualification)) return;
  const TXString text = RowText(dictionary, c.variable);
  if (text.IsEmpty()) return;
  // A measure listed under the same text already is not listed again.
  if (qualification == kTXRoleMeasure)
    for (int row = 0; row < m_list->GetCount(); ++row)
      if (m_list->GetItemImage(row) == kImageMeasure && m_list->GetItemText(row) == text) return;
  const int row = m_list->AddString(text);
  (void)m_list->SetItemData(row, candidate);
  // The search for repeated measures reads this image back, so a measure row without it would be
  // listed again.
  SetCandidateImage(row, qualification);
}

void TXSortVariablePicker::SetCandidateImage(int row, int qualification) {
  (void)m_list->SetItemImage(row, CandidateImage(qualification));
}

void TXSortVariablePicker::Choose() {
  std::vector<TXSortCandidate>& chosen = m_data->GetChosenCandidates();
  // Drops the choice of an earlier picker; with no row selected the list stays empty and OnAdd
  // adds nothing.
  chosen.clear();
  const std::vector<TXSortCandidate>& candidates = m_candidates[m_axis0 ? 0 : 1];
  const std::vector<int> rows = m_list->GetSelectedItems();
  for (int row : rows) chosen.push_back(candidates[static_cast<size_t>(m_list->GetItemData(row))]);
  EndDialog(1);
  // With five rows and two chosen, three are left; OnAdd reads this number once DoModal has
  // returned.
  m_candidatesLeft = m_list->GetCount() - static_cast<int>(rows.size());
}

BOOL TXSortVariablePicker::OnNotify(UINT id, UINT code, LPARAM item) {
  // Activating a row counts as OK and takes the whole selection, not just that row.
  if ((id == 1 && code == TXNotify::kButton) || (id == kList && code == TXNotify::kRowActivated)) {
    Choose();
    return TRUE;
  }
  if (id == 2 && code == TXNotify::kButton) {
    EndDialog(2);
    return TRUE;
  }
  return TXDialog::OnNotify(id, code, item);
}
