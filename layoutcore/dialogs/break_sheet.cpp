/*
 * Shows the breaks of a block in a property sheet, where a page's tree selection decides what its
 * option boxes and buttons act on. A user action is turned into a (break, value) pair, written to
 * the shared adapter, and then read back to redraw the boxes or the whole tree. The pages keep no
 * copy of the options, so what they show is what the adapter last returned. The sheet only commits
 * or drops the adapter's pending work. SetData must therefore come before the sheet runs, and the
 * adapter must outlive it.
 */
#include "layoutcore/dialogs/break_sheet.h"

#include <vector>

#include "cubestore/typed_value.h"
#include "layoutcore/dialogs/break_dlgs.h"
#include "layoutcore/interact/sort_break_list_adapter.h"
#include "textpool/text_pool.h"
#include "widgetkit/control.h"
#include "widgetkit/dialog_template.h"
#include "widgetkit/message_box.h"
#include "widgetkit/tree_items.h"

namespace {

constexpr int kHelpId = 5696;
constexpr int kFirstTemplate = 20519;
constexpr int kSecondTemplate = 20520;
constexpr int kNotApplicable = 2;
constexpr int kImages = 3999;     // the 16-pixel images of the tree
// With at most ten entries in a tree, the images used are 20 to 29.
constexpr int kFirstImage = 20;   // the image of entry i is 20 + i

const TXTextEntry kSheetTexts[] = {
    {20794, "Remove the break on %s?"},
    {20795, "Breaks"},
    {20797, "Breaks of the rows"},
    {20798, "Breaks of the columns"},
    {20799, "Breaks"},
    {20801, "Rows"},
    {20802, "Columns"},
    {20803, "Values..."},
    {20804, "Edit..."},
    {20805, "Remove"},
    {20806, "Add..."},
    {21066, "Breaks"},
};
[[maybe_unused]] const bool kTexts = TXTextPool::RegisterTable("layoutcore break sheet", kSheetTexts);

TXString Text(uint32_t id) { return TXTextPool::Get(id); }

// The added 1 keeps the low part from going negative: break 2 itself packs to 131072 and its value
// 1 to 131074. The value index must stay below 65535, or it would spill into the break's part.
intptr_t PackPair(int breakIndex, int valueIndex) {
  return static_cast<intptr_t>(breakIndex) * 65536 + valueIndex + 1;
}
// Reverses PackPair: 131074 gives break 2 and a remainder of 2, hence value 1; a remainder of 0
// gives -1, the break itself.
void UnpackPair(intptr_t data, int* breakIndex, int* valueIndex) {
  *breakIndex = static_cast<int>(data / 65536);
  *valueIndex = static_cast<int>(data % 65536) - 1;
}

void RegisterPageTemplate(int templateId, const TXBreaksPage::Ids& ids) {
  using K = TXControlKind;
  TXDialogTemplate t{templateId, "Breaks", {
      {ids.group, K::Group},
      {ids.picture, K::Picture},
      {ids.tree, K::Tree},
      {ids.text1, K::Static},
      {ids.text2, K::Static},
      {ids.edit, K::Button},
      {ids.values, K::Button},
      {ids.remove, K::Button},
      {ids.add, K::Button},
  }};
  for (int id : ids.options) t.controls.push_back({id, K::Check});
  TXDialogTemplates::Register(t);
}

// The local static makes repeated calls harmless, so static initialization and both constructors
// can call this in whatever order they happen to run.
void RegisterTemplates() {
  static const bool registered = [] {
    RegisterPageTemplate(kFirstTemplate, TXBreaksPage::kFirst);
    RegisterPageTemplate(kSecondTemplate, TXBreaksPage::kSecond);
    return true;
  }();
  (void)registered;
}

// The two id sets are defined further down, but their initializers are constants, so they are
// filled before this dynamic initializer reads them. Computing an id at run time would break that
// order.
[[maybe_unused]] const bool kLoaded = (RegisterTemplates(), true);

}  // namespace

// The numbers follow the member order of Ids, with the eleven options in the inner braces. The
// eleventh option lies outside the consecutive run in both sets, so options are reached through
// the array and not by adding to the first id.
const TXBreaksPage::Ids TXBreaksPage::kFirst = {
    1016, 1055, 1000, 1012, 1013, {1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1017},
    1015, 1056, 1014, 1001};
const TXBreaksPage::Ids TXBreaksPage::kSecond = {
    1036, 1035, 1018, 1030, 1031, {1020, 1021, 1022, 1023, 1024, 1025, 1026, 1027, 1028, 1029, 1060},
    1033, 1057, 1032, 1019};

// ---- Page.

TXBreaksPage::TXBreaksPage(int axisFlag, TXPropertySheet* sheet, TXSortBreakListAdapter* adapter)
    : TXPropertyPage(axisFlag ? kFirstTemplate : kSecondTemplate), m_nAxis(axisFlag), m_pAdapter(adapter) {
  (void)sheet;  // the sheet adds the page and is its GetSheet()
  RegisterTemplates();
}

BOOL TXBreaksPage::OnInitDialog() {
  const Ids& ids = GetIds();
  TXControl* c = nullptr;
  // The pointer is thrown away; binding here proves that each control exists. Later code uses the
  // option boxes without a null check and relies on this.
  for (int id : {ids.group, ids.picture, ids.text1, ids.text2, ids.edit, ids.values, ids.remove, ids.add})
    if (!BindControl(id, &c)) return FALSE;
  for (int id : ids.options)
    if (!BindControl(id, &c)) return FALSE;
  if (!m_pAdapter || !BindControl(ids.tree, &m_pTree) || !m_pTree->GetTree()) return FALSE;
  (void)SetControlText(ids.text1, Text(20764));
  (void)SetControlText(ids.text2, Text(20765));
  // The first ten captions have consecutive text ids, 20766 to 20775; the eleventh is set
  // separately.
  for (int k = 0; k < 10; ++k) (void)SetControlText(ids.options[k], Text(20766 + k));
  (void)SetControlText(ids.options[10], Text(20782));
  (void)SetControlText(ids.edit, Text(20804));
  (void)SetControlText(ids.values, Text(20803));
  (void)SetControlText(ids.remove, Text(20805));
  (void)SetControlText(ids.add, Text(20806));
  (void)SetControlText(ids.group, Text(m_nAxis ? 20797 : 20798));
  (void)ShowControl(ids.options[8], false);
  (void)ShowControl(ids.options[9], false);
  (void)ShowControl(ids.values, true);
  SetHelpContext(kHelpId);
  m_pTree->SetImageList(kImages);  // no default images: each item names its own
  Fill(false);
  // The entry the adapter names first: the break the selection lies in.
  const int first = m_pAdapter->GetSelectionPosition(m_nAxis, nullptr);
  // Fill has already selected an entry, which stays selected if no item carries the wanted pair.
  TXTreeItems& tree = *m_pTree->GetTree();
  for (int k = 0; k < tree.GetCount(); ++k)
    if (tree.GetItemData(tree.ItemAt(k)) == PackPair(first, -1)) (void)tree.Select(tree.ItemAt(k));
  // Fill refreshed the boxes for its own selection, so they are read again for the entry selected
  // since.
  RefreshOptions();
  return TRUE;
}

void TXBreaksPage::GetSelectedPair(int* breakIndex, int* valueIndex) const {
  *breakIndex = 0;
  *valueIndex = -1;
  const TXTreeItems* tree = m_pTree ? m_pTree->GetTree() : nullptr;
  if (const TXTreeItem item = tree ? tree->GetSelection() : 0) UnpackPair(tree->GetItemData(item), breakIndex, valueIndex);
}

// Joins the names of the break's variables, as in "V12, V13". A variable whose name cannot be
// fetched is left out, and the separator is added only after a name is present, so no stray
// separator appears at the start.
TXString TXBreaksPage::BreakLabel(int breakIndex) const {
  if (breakIndex == 0) return Text(20762);
  TXString label;
  for (int j = 0; j < m_pAdapter->GetItemVariableCount(m_nAxis, breakIndex); ++j) {
    TXString name;
    if (m_pAdapter->GetVariableName(name, m_pAdapter->GetItemVariable(m_nAxis, breakIndex, j)).Failed()) continue;
    if (!label.IsEmpty()) label += Text(20763);
    label += name;
  }
  return label;
}

void TXBreaksPage::Fill(bool afterAdd) {
  TXTreeItems& tree = *m_pTree->GetTree();
  const TXTreeItem old = tree.GetSelection();
  // The packed pair is kept because item handles do not survive the deletion below. No entry packs
  // to -1, so that value matches nothing when there was no selection.
  const intptr_t remembered = old ? tree.GetItemData(old) : -1;
  tree.DeleteAllItems();
  TXTreeItem lastBreak = 0;
  for (int i = 0; i < m_pAdapter->GetItemCount(m_nAxis); ++i) {
    lastBreak = tree.InsertItem(BreakLabel(i), kFirstImage + i, PackPair(i, -1), kTXTreeRoot, kTXTreeLast);
    // Values hang under a break on exactly one variable, which is why variable index 0 is used for
    // them here and in RefreshOptions.
    if (m_pAdapter->GetItemVariableCount(m_nAxis, i) != 1) continue;
    for (int j = 0; j < m_pAdapter->GetEntryValueCount(m_nAxis, i, 0); ++j) {
      const TXTypedValue* v = m_pAdapter->GetEntryValue(m_nAxis, i, 0, j);
      (void)tree.InsertItem(v ? v->GetText() : TXString(), -1, PackPair(i, j), lastBreak, kTXTreeLast);
    }
    (void)tree.Expand(lastBreak, true);
  }
  // After an addition the last top-level entry is selected, not one of its values. Otherwise the
  // entry with the remembered pair is looked up.
  TXTreeItem select = afterAdd ? lastBreak : 0;
  for (int k = 0; !afterAdd && k < tree.GetCount(); ++k)
    if (tree.GetItemData(tree.ItemAt(k)) == remembered) select = tree.ItemAt(k);
  // Reached when the remembered pair is gone: if the last of entries 0 to 3 was removed, 196608
  // matches nothing and the block level is selected.
  if (!select) select = tree.ItemAt(0);
  (void)tree.Select(select);
  RefreshOptions();
}

void TXBreaksPage::RefreshOptions() {
  const Ids& ids = GetIds();
  int i = 0, j = -1;
  GetSelectedPair(&i, &j);
  int codes[TXSortBreakListAdapter::kOptionCount];
  if (j < 0) {
    m_pAdapter->GetItemOptions(m_nAxis, i, codes);
  } else {
    m_pAdapter->GetEntryOptions(m_nAxis, i, 0, j, codes);
    // A value entry has no eleventh option; setting the code here disables its box and, further
    // down, the values button.
    codes[10] = kNotApplicable;
  }
  for (int k = 0; k < TXSortBreakListAdapter::kOptionCount; ++k) {
    TXControl* box = GetControl(ids.options[k]);
    (void)box->SetCheck(codes[k] == 0 ? kTXChecked : kTXUnchecked);
    box->Enable(codes[k] != kNotApplicable);
  }
  // The code of this option may still be 0 or 1 here. WriteOptions then reads the disabled box and
  // passes on the state it was given above, so the stored option is unchanged.
  if (i == 0 && m_pAdapter->IsCrosstab()) (void)EnableControl(ids.options[0], false);
  (void)EnableControl(ids.remove, i != 0);
  (void)EnableControl(ids.edit, i != 0);
  (void)EnableControl(ids.add, m_pAdapter->GetItemCount(m_nAxis) < kMaxEntries);
  (void)EnableControl(ids.values, codes[10] == 0);
}

void TXBreaksPage::WriteOptions() {
  int i = 0, j = -1;
  GetSelectedPair(&i, &j);
  if (j >= 0) {
    // A value's own options have no place in the break: the boxes show
    // them again as they are stored.
    RefreshOptions();
    return;
  }
  // Starting from the stored codes preserves the 2s. With 0, 1, 0, 1, 2 stored, ticking the second
  // box writes 0, 0, 0, 1, 2.
  int codes[TXSortBreakListAdapter::kOptionCount];
  m_pAdapter->GetItemOptions(m_nAxis, i, codes);
  // An option that does not apply stays as it is (its box is disabled).
  for (int k = 0; k < TXSortBreakListAdapter::kOptionCount; ++k)
    if (codes[k] != kNotApplicable) codes[k] = GetControl(GetIds().options[k])->GetCheck() == kTXChecked ? 0 : 1;
  // A refused write does not mark the page as modified, and the refresh puts the boxes back to the
  // stored state. The refresh also updates the values button, which follows the eleventh option.
  if (m_pAdapter->SetItemOptions(m_nAxis, i, codes).Succeeded()) Changed();
  RefreshOptions();
}

void TXBreaksPage::EditBreak(int breakIndex) {
  TXBreakContentsDlg dialog(GetSafeHwnd(), m_pAdapter, breakIndex, m_nAxis);
  if (dialog.DoModal() != 1) return;
  Changed();
  // The variables may have changed, so labels and value entries are rebuilt; the same pair is
  // selected again if it still exists.
  Fill(false);
}

void TXBreaksPage::RemoveBreak(int breakIndex) {
  // Only the confirming answer goes on to the removal; any other leaves the adapter untouched.
  const TXString names = BreakLabel(breakIndex);
  if (TXQuestionBox(TXTextPool::Format(20794, {names}), Text(20795), kTXStay, 20794) != kTXGoAhead) return;
  if (m_pAdapter->RemoveBreak(m_nAxis, breakIndex).Failed()) return;
  Changed();
  Fill(false);
}

void TXBreaksPage::Changed() { SetModified(true); }

BOOL TXBreaksPage::OnNotify(UINT id, UINT code, LPARAM item) {
  (void)item;
  const Ids& ids = GetIds();
  const int control = static_cast<int>(id);
  // The range spans the ids of both pages. Others, such as OK (1) and Cancel (2), go to the base
  // class.
  if (control < 1000 || control > 1060) return TXPropertyPage::OnNotify(id, code, item);
  int i = 0, j = -1;
  GetSelectedPair(&i, &j);
  if (control == ids.tree) {
    if (code == TXNotify::kSelectionChanged) RefreshOptions();
    // Activating the block level or a value entry opens nothing, since neither can be edited as a
    // break.
    if (code == TXNotify::kRowActivated && i > 0 && j < 0) EditBreak(i);
    return TRUE;
  }
  for (int k = 0; k < TXSortBreakListAdapter::kOptionCount; ++k)
    if (control == ids.options[k]) {
      WriteOptions();
      return TRUE;
    }
  if (code != TXNotify::kButton) return TRUE;
  if (control == ids.add) {
    // The entry count is one past the last index, which the contents dialog takes as a request for
    // a new break.
    const int index = m_pAdapter->GetItemCount(m_nAxis);
    if (index >= kMaxEntries) return TRUE;
    TXBreakContentsDlg dialog(GetSafeHwnd(), m_pAdapter, index, m_nAxis);
    if (dialog.DoModal() == 1) {
      Changed();
      Fill(true);
    }
  } else if (control == ids.edit && i > 0) {
    EditBreak(i);
  } else if (control == ids.remove && i > 0) {
    // The count check ensures that there is a first variable to ask for, as the block level may
    // have none.
    RemoveBreak(i);
  } else if (control == ids.values && m_pAdapter->GetItemVariableCount(m_nAxis, i) > 0) {
    TXBreakValuesDlg dialog(GetSafeHwnd(), m_pAdapter->GetCalculator(), m_pAdapter->GetCalcKey(),
                            m_pAdapter->GetItemVariable(m_nAxis, i, 0), m_pAdapter->GetValueFilter(m_nAxis, i), i,
                            m_nAxis);
    if (dialog.DoModal() == 1) Changed();
  }
  return TRUE;
}

// ---- Sheet.

TXBreaksDlg::TXBreaksDlg() : TXPropertySheet(TXTextPool::Get(kTitle)) { RegisterTemplates(); }

TXBreaksDlg::~TXBreaksDlg() = default;

TXSuccess TXBreaksDlg::SetData(TXSortBreakListAdapter* adapter) {
  m_pAdapter = adapter;
  return TXSuccess::From(adapter != nullptr);
}

BOOL TXBreaksDlg::OnInitDialog() {
  if (!m_pAdapter || !TXPropertySheet::OnInitDialog()) return FALSE;
  // Pages are created once and reused if the sheet runs again. They take the adapter pointer at
  // creation, so the adapter has to be set before the first run.
  if (!m_pFirst) {
    m_pFirst = std::make_unique<TXBreaksPage>(1, this, m_pAdapter);
    m_pFirst->SetTitle(Text(20801));
    AddPage(m_pFirst.get());
    // Without a crosstab the second page stays null, and GetBreaksPage(1) returns null.
    if (m_pAdapter->IsCrosstab()) {
      m_pSecond = std::make_unique<TXBreaksPage>(0, this, m_pAdapter);
      m_pSecond->SetTitle(Text(20802));
      AddPage(m_pSecond.get());
    }
  }
  ShowButtons(true, true, true);
  EnableApply(false);
  return TRUE;
}

BOOL TXBreaksDlg::OnNotify(UINT id, UINT code, LPARAM item) {
  if (code != TXNotify::kButton) return TXPropertySheet::OnNotify(id, code, item);
  switch (id) {
    // The result is taken before the pages are told and the dialog ends, because it decides
    // between 1 and 2.
    case 1: {
      // A commit that fails leaves the report as it was: the run then
      // answers as cancelled.
      const bool committed = m_pAdapter->Commit(0).Succeeded();
      ApplyPages(1);
      EndDialog(committed ? 1 : 2);
      return TRUE;
    }
    case kApplyId:
      (void)m_pAdapter->Commit(1);
      EnableApply(false);
      return TRUE;
    // Nothing is committed here, and the answer is 2 even if Apply was pressed earlier in the same
    // run.
    case 2:
      ApplyPages(2);
      EndDialog(2);
      return TRUE;
    default:
      return TXPropertySheet::OnNotify(id, code, item);
  }
}
