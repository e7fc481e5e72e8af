/*
 * Lets the user arrange variables in the three sections of a block and writes the arrangement back
 * to the structure node. ReadLists copies the node into m_read and m_hidden, FillTree shows both,
 * and Collect turns the tree into m_work. Buttons and drags alter the tree and, for hidden
 * variables, m_hidden; Changed must follow so that m_work catches up. Leaving the page or applying
 * runs Reconcile, which edits the node step by step towards m_work and m_hidden. Section headers
 * are recognised by their text, so m_names has to be set before the tree is filled and its names
 * must differ.
 */
#include "layoutcore/formatdlg/block_contents_page.h"

#include <algorithm>
#include <memory>

#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "dataforge/dictionary/block_variables.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutcore/formatdlg/format_target.h"
#include "layoutcore/formatdlg/page_controls.h"
#include "layoutcore/interact/structure_node.h"
#include "layoutcore/model/block_fmt.h"
#include "textpool/text_pool.h"
#include "widgetkit/control.h"
#include "widgetkit/dialog_template.h"
#include "widgetkit/message_box.h"
#include "widgetkit/popup_menu.h"
#include "widgetkit/resource_texts.h"

using txformatdlg::BindAll;

namespace {

// Only the initialiser's effect matters: it registers the page class under its kind while the
// program loads, and the flag itself is not read.
[[maybe_unused]] const bool kRegistered = TXRegisterFormatPage<TXBlockContentsPage>(TXFormatPageKind::BlockContents);

enum : int {
  kCaption = 1014,
  kLeftCaption = 1016,
  kRightCaption = 1017,
  kVariables = 1000,
  kTree = 1003,
  kAdd = 1001,
  kRemove = 1002,
  kUp = 1007,
  kDown = 1008,
  kUnusedOnly = 1012,
  kPicture = 1013,
};

constexpr uint16_t kImageList = 4000;
constexpr int kImageWidth = 16;
// Covers image numbers 0 to 35. ImageOf returns at most 35, so a higher number there needs a
// larger count here.
constexpr int kImageCount = 36;
constexpr uint16_t kPictureId = 20517;
constexpr uint32_t kViewStyle = 65;
constexpr int kHeaderImage = 0;

// The page's texts; the wording is ours.
const TXTextEntry kContentsTexts[] = {
    {20702, "Variables of the document:"},
    {20703, "Variables of the chart's data:"},
    {20704, "Contents of the block:"},
    {20705, "Available variables:"},
    {20706, "Add >"},
    {20707, "< Remove"},
    {20708, "Up"},
    {20709, "Down"},
    {20710, "Only variables the block does not use"},
    {20711, "Categories"},
    {20712, "Series"},
    {20713, "Values"},
    {20714, "Down the side"},
    {20715, "Across the top"},
    {20716, "Body"},
    {20717, "Hide"},
    {20718, "Show"},
    {TXBlockContentsPage::kTextFirstAxisNeeded, "A block with variables across the top needs variables down the side."},
    {TXBlockContentsPage::kTextChartMeasuresOnly, "A chart shows measures, and only measures, in its values."},
    {TXBlockContentsPage::kTextChartAxisNeeded, "A chart needs at least one category."},
};

TXString T(uint32_t id) { return TXResourceTexts::Get(id); }

// Header, then the variable kinds: a small square, its fill darker with
// the image's number.
void PaintImages(CGUIView& v) {
  v.SetPattern(2);
  for (int i = 0; i < kImageCount; ++i) {
    // The blue falls by 7 per image and starts over after image 28: image 5 gets 220, image 28
    // gets 59 and image 29 gets 252. The remainder keeps the shade between 56 and 255, so the cast
    // to a byte loses nothing.
    const auto shade = static_cast<uint8_t>(255 - (i * 7) % 200);
    v.SetColors(RGB(0, 0, shade), RGB(0, 0, shade));
    v.FillRect(RECT{i * kImageWidth + 3, 3, i * kImageWidth + 13, 13});
  }
}

void PaintPicture(CGUIView& v) {
  v.SetLine(RGB(0, 0, 0), 0, 1);
  // Draws four lines, at 4, 12, 20 and 28; 36 already ends the loop.
  for (int y = 4; y < 36; y += 8) v.DrawLine(POINT{4, y}, POINT{44, y});
}

}  // namespace

void TXRegisterContentsPageResources() {
  // The local static runs the lambda once, however often the load-time flag below and the page
  // constructor call this function.
  static const bool registered = [] {
    (void)TXTextPool::RegisterTable("layoutcore contents page", kContentsTexts);
    using K = TXControlKind;
    // T looks the texts up while the template is being built, so the text table has to be
    // registered before this step.
    TXDialogTemplates::Register({20512, T(20701),
                                 {{kCaption, K::Static, T(20702)},
                                  {kLeftCaption, K::Static, T(20705)},
                                  {kRightCaption, K::Static, T(20704)},
                                  {kVariables, K::ListView},
                                  {kTree, K::Tree},
                                  {kAdd, K::Button, T(20706)},
                                  {kRemove, K::Button, T(20707)},
                                  {kUp, K::Button, T(20708)},
                                  {kDown, K::Button, T(20709)},
                                  {kUnusedOnly, K::Check, T(20710)},
                                  {kPicture, K::Picture, "", 0, 48, 40}}});
    TXBitmapResources::Register(kImageList, kImageWidth * kImageCount, kImageWidth, PaintImages);
    TXBitmapResources::Register(kPictureId, 48, 40, PaintPicture);
    return true;
  }();
  (void)registered;
}

namespace {
[[maybe_unused]] const bool kLoaded = (TXRegisterContentsPageResources(), true);
}  // namespace

// Adds one q after another until the dictionary has no such name: with kkzkkzkk taken the result
// is kkzkkzkkq.
TXString TXBlockContentsPage::TemporaryName(const TXVariableDictionnary& dictionary) {
  std::string name = "kkzkkzkk";
  while (dictionary.NameExists(name)) name += "q";
  return TXString(name);
}

// Another file's initialiser may build a page before kLoaded has run, so the registration is asked
// for here too; a repeat does nothing.
TXBlockContentsPage::TXBlockContentsPage(TXFormatSheet* sheet) : TXFormatPage(sheet, TXFormatPageKind::BlockContents) {
  TXRegisterContentsPageResources();
}

TXBlockContentsPage::~TXBlockContentsPage() {
  // Controls still alive must not call the page any more (they go with
  // the run, usually before the page).
  for (int id : {kVariables, kTree})
    if (TXControl* c = GetControl(id)) c->SetDragHandler(nullptr);
}

// ---- what the page reads

TXStructureNode* TXBlockContentsPage::Node() const { return GetTarget() ? GetTarget()->GetViewEntry() : nullptr; }

TXVariableDictionnary* TXBlockContentsPage::Dictionary() const { return Node() ? Node()->GetDictionary() : nullptr; }

int TXBlockContentsPage::Kind() const { return Node() ? Node()->GetBlockKind() : 0; }

// A variable without a name shows its definition. An unknown id, or a page without a dictionary,
// gives an empty text.
TXString TXBlockContentsPage::NameOf(uint32_t variable) const {
  const TXVariableDictionnary* d = Dictionary();
  const TXVariableEntry* e = d ? d->GetEntry(variable) : nullptr;
  if (!e) return TXString();
  return e->m_name.IsEmpty() ? e->m_definition : e->m_name;
}

// Returns -1 for a variable the dictionary does not know. Callers compare with 2, the type a
// chart's values must have.
int TXBlockContentsPage::QualificationOf(uint32_t variable) const {
  const TXVariableDictionnary* d = Dictionary();
  const TXVariableEntry* e = d ? d->GetEntry(variable) : nullptr;
  return e ? e->GetType() : -1;
}

// A kind below 4 decides before the type does, so such an entry gets 35 even with type 2.
// Otherwise type 2 gives 6, type 1 gives 5, and any other type or an unknown variable gives 4.
int TXBlockContentsPage::ImageOf(uint32_t variable) const {
  const TXVariableDictionnary* d = Dictionary();
  const TXVariableEntry* e = d ? d->GetEntry(variable) : nullptr;
  if (!e) return 4;
  if (e->GetKind() < 4) return 35;
  return e->GetType() == 2 ? 6 : e->GetType() == 1 ? 5 : 4;
}

// ---- initialisation and the views

BOOL TXBlockContentsPage::OnInitDialog() {
  // If a control or the tree's item store is missing, m_initialised stays 0, and the notification,
  // activation and apply handlers then return before they touch the unbound views.
  if (!BindAll(*this, {kCaption, kLeftCaption, kRightCaption, kAdd, kRemove, kUp, kDown, kUnusedOnly, kPicture}) ||
      !BindControl(kVariables, &m_list) || !BindControl(kTree, &m_tree) || !m_tree->GetTree())
    return FALSE;
  const bool chart = Kind() == TXBlockFmt::kChart;
  SetControlText(kCaption, T(chart ? 20703 : 20702));
  (void)m_images.Create(kImageList, kImageWidth);
  SetHelpContext(5680);
  m_list->SetMultiSelect(true);
  for (TXControl* view : {m_list, m_tree}) {
    view->SetViewStyle(kViewStyle);
    view->SetImageList(kImageList);
    view->SetDragHandler(this);
  }
  // The texts lie in section order, three for a chart and three for other blocks: the body,
  // section 2, is 20713 in a chart and 20716 elsewhere.
  for (int s = 0; s < 3; ++s) m_names[static_cast<size_t>(s)] = T((chart ? 20711 : 20714) + static_cast<uint32_t>(s));
  // FillTree needs the names set above, Collect needs the filled tree, and UpdateButtons needs
  // both views.
  FillTree();
  FillLeft();
  Collect();
  UpdateButtons();
  // Set last, so that OnNotify ignores whatever the views report while they are being filled.
  m_initialised = 1;
  return TRUE;
}

BOOL TXBlockContentsPage::OnSetActive() {
  if (!m_initialised) return TRUE;
  for (auto& list : m_work) list.clear();
  FillTree();
  FillLeft();
  Collect();
  UpdateButtons();
  return TRUE;
}

// Refreshes m_read and m_hidden for all three sections. Without a node they end up empty rather
// than keeping the values of an earlier read.
void TXBlockContentsPage::ReadLists() {
  TXStructureNode* node = Node();
  for (int s = 0; s < 3; ++s) {
    auto& read = m_read[static_cast<size_t>(s)];
    auto& hidden = m_hidden[static_cast<size_t>(s)];
    read.clear();
    hidden.clear();
    if (!node) continue;
    for (int i = 0; i < node->GetSectionVariableCount(s); ++i) read.push_back(node->GetSectionVariable(s, i));
    TXArrayULong h;
    node->GetSectionHiddenVariables(s, h);
    for (uint32_t v : h) hidden.push_back(v);
  }
}

void TXBlockContentsPage::FillTree() {
  ReadLists();
  TXTreeItems& tree = *m_tree->GetTree();
  tree.DeleteAllItems();
  for (int s = 0; s < 3; ++s) {
    // The header carries 0 as its data and the variable items below it carry their variable id;
    // Collect and the edits read the id back from there.
    const TXTreeItem header =
        tree.InsertItem(m_names[static_cast<size_t>(s)], kHeaderImage, 0, kTXTreeRoot, kTXTreeLast);
    for (uint32_t v : m_read[static_cast<size_t>(s)])
      (void)tree.InsertItem(NameOf(v), ImageOf(v), static_cast<intptr_t>(v), header, kTXTreeLast);
    // Hidden variables come after the shown ones, whatever place they had before, and differ from
    // them only by the item state.
    for (uint32_t v : m_hidden[static_cast<size_t>(s)]) {
      const TXTreeItem item = tree.InsertItem(NameOf(v), ImageOf(v), static_cast<intptr_t>(v), header, kTXTreeLast);
      (void)tree.SetItemState(item, kTXTreeStateHidden);
    }
    (void)tree.Expand(header, true);
  }
  (void)tree.Select(tree.ItemAt(0));
}

void TXBlockContentsPage::FillLeft() {
  m_list->ResetContent();
  const TXVariableDictionnary* d = Dictionary();
  if (!d) return;
  TXVariableList used;
  if (GetControl(kUnusedOnly) && GetControl(kUnusedOnly)->GetCheck() == 1)
    for (const auto& list : m_work) used.insert(used.end(), list.begin(), list.end());
  for (TXVariable v : TXVariablesExcept(*d, used)) {
    // The row keeps the variable id as item data, since adding and dragging work from the id and
    // not from the name shown.
    const int row = m_list->AddString(NameOf(v));
    (void)m_list->SetItemData(row, static_cast<intptr_t>(v));
    (void)m_list->SetItemImage(row, ImageOf(v));
  }
}

// Rebuilds m_work from the tree in display order and leaves hidden items out. It does not touch
// m_hidden, so an edit of a hidden item has to update that list itself. A section whose header is
// not found keeps its old list.
void TXBlockContentsPage::Collect() {
  const TXTreeItems& tree = *m_tree->GetTree();
  for (TXTreeItem header : tree.GetChildren(kTXTreeRoot))
    for (int s = 0; s < 3; ++s) {
      if (tree.GetItemText(header) != m_names[static_cast<size_t>(s)]) continue;
      auto& work = m_work[static_cast<size_t>(s)];
      work.clear();
      for (TXTreeItem item : tree.GetChildren(header))
        if (tree.GetItemState(item) != kTXTreeStateHidden) work.push_back(static_cast<uint32_t>(tree.GetItemData(item)));
    }
}

void TXBlockContentsPage::UpdateButtons() {
  // The button needs exactly one selected row, Remove needs a variable item and not a header, and
  // Up and Down need a single chosen variable with a neighbour on that side.
  EnableControl(kAdd, m_list->GetSelectedItems().size() == 1);
  EnableControl(kRemove, IsVariableItem(m_tree->GetTree()->GetSelection()));
  const std::vector<TXTreeItem> chosen = m_tree->GetTree()->GetChosenItems();
  const bool one = chosen.size() == 1 && IsVariableItem(chosen.front());
  EnableControl(kUp, one && m_tree->GetTree()->GetPrevSibling(chosen.front()) != 0);
  EnableControl(kDown, one && m_tree->GetTree()->GetNextSibling(chosen.front()) != 0);
  if (m_modified && GetFormatSheet()) GetFormatSheet()->EnableApply(1);
}

// Has to run after every edit of the tree: the checks for duplicates and for usable combinations
// look at m_work, not at the tree, and would otherwise judge by the state before the edit.
void TXBlockContentsPage::Changed() {
  Collect();
  m_modified = true;
  if (GetFormatSheet()) GetFormatSheet()->EnableApply(1);
}

// ---- the tree's sections

int TXBlockContentsPage::SectionOf(TXTreeItem item) const {
  const TXTreeItems& tree = *m_tree->GetTree();
  if (!tree.Exists(item)) return -1;
  // The tree has two levels, so an item is either a header itself or a direct child of one.
  const TXTreeItem header = tree.GetParent(item) == kTXTreeRoot ? item : tree.GetParent(item);
  for (int s = 0; s < 3; ++s)
    if (tree.GetItemText(header) == m_names[static_cast<size_t>(s)]) return s;
  return -1;
}

TXTreeItem TXBlockContentsPage::HeaderOf(int section) const {
  const TXTreeItems& tree = *m_tree->GetTree();
  for (TXTreeItem header : tree.GetChildren(kTXTreeRoot))
    if (tree.GetItemText(header) == m_names[static_cast<size_t>(section)]) return header;
  return 0;
}

// Rejects 0, items that no longer exist and section headers, so callers may pass a selection
// unchecked.
bool TXBlockContentsPage::IsVariableItem(TXTreeItem item) const {
  const TXTreeItems& tree = *m_tree->GetTree();
  return item && tree.Exists(item) && tree.GetParent(item) != kTXTreeRoot;
}

// Tests the extra variable together with the shown variables of all three sections, since the
// combination has to work for the block as a whole. Without a dictionary nothing is usable.
bool TXBlockContentsPage::UsableWith(uint32_t extra) const {
  const TXVariableDictionnary* d = Dictionary();
  if (!d) return false;
  TXVariableList all;
  for (const auto& list : m_work) all.insert(all.end(), list.begin(), list.end());
  all.push_back(extra);
  return TXCanUseTogether(*d, all);
}

// A free-form block has one axis (its breaks) and no crosstab form.
bool TXBlockContentsPage::SectionRefuses(int section, uint32_t variable) const {
  const int kind = Kind();
  // A chart's body takes type 2 alone, so an unknown variable, whose type reads as -1, is refused
  // there too.
  return (kind == TXBlockFmt::kChart && section == kBody && QualificationOf(variable) != 2) ||
         (kind == TXBlockFmt::kFreeForm && section == kSecondAxis);
}

// Hidden variables count as held, so one that is merely hidden cannot be added to its section a
// second time.
bool TXBlockContentsPage::SectionHolds(int section, uint32_t variable) const {
  const auto& work = m_work[static_cast<size_t>(section)];
  const auto& hidden = m_hidden[static_cast<size_t>(section)];
  return std::find(work.begin(), work.end(), variable) != work.end() ||
         std::find(hidden.begin(), hidden.end(), variable) != hidden.end();
}

// On a header the new item becomes the first child; on a variable it goes right after that one, in
// the same section. Returns 0 if the tree made no item. The caller still has to run Changed.
TXTreeItem TXBlockContentsPage::InsertVariableItem(uint32_t variable, TXTreeItem at, uint32_t state) {
  TXTreeItems& tree = *m_tree->GetTree();
  const bool header = tree.GetParent(at) == kTXTreeRoot;
  const TXTreeItem item = tree.InsertItem(NameOf(variable), ImageOf(variable), static_cast<intptr_t>(variable),
                                          header ? at : tree.GetParent(at), header ? kTXTreeFirst : at);
  if (item) (void)tree.SetItemState(item, state);
  return item;
}

// ---- buttons and notifications

void TXBlockContentsPage::AddChosen() {
  TXTreeItems& tree = *m_tree->GetTree();
  TXTreeItem at = tree.GetSelection();
  // Without a valid selection the variables go into the body.
  if (!tree.Exists(at)) at = HeaderOf(kBody);
  const int section = SectionOf(at);
  if (section < 0) return;
  for (int row : m_list->GetSelectedItems()) {
    const auto v = static_cast<uint32_t>(m_list->GetItemData(row));
    // An unusable variable ends the whole run with a message, while one the section already holds
    // is merely skipped and the next row is tried.
    if (!UsableWith(v)) {
      (void)TXMessageBoxById(kTextNotTogether);
      break;
    }
    if (SectionRefuses(section, v)) break;
    // A section shows a variable once.
    if (SectionHolds(section, v)) continue;
    // With a header selected and rows A and B chosen, A becomes the first child and B follows A.
    const TXTreeItem made = InsertVariableItem(v, at, 0);
    if (!made) break;
    at = made;  // the next one after it, in the order chosen
    // Called inside the loop so that m_work already contains this variable when the next row is
    // tested against it.
    Changed();
  }
  UpdateButtons();
}

void TXBlockContentsPage::RemoveChosen() {
  TXTreeItems& tree = *m_tree->GetTree();
  bool removed = false;
  for (TXTreeItem item : tree.GetChosenItems()) {
    if (!IsVariableItem(item)) continue;
    // Collect rebuilds only the shown lists, so a hidden variable has to leave m_hidden here. This
    // comes before the deletion because SectionOf needs the item's parent.
    if (tree.GetItemState(item) == kTXTreeStateHidden) {
      auto& hidden = m_hidden[static_cast<size_t>(SectionOf(item))];
      hidden.erase(std::remove(hidden.begin(), hidden.end(), static_cast<uint32_t>(tree.GetItemData(item))),
                   hidden.end());
    }
    // The deletion stands on the left of the operator so that it still runs once removed is true;
    // the other way round only the first item would go.
    removed = tree.DeleteItem(item) || removed;
  }
  (void)tree.Select(tree.ItemAt(0));
  if (removed) Changed();
  UpdateButtons();
}

void TXBlockContentsPage::MoveChosen(bool up) {
  TXTreeItems& tree = *m_tree->GetTree();
  const std::vector<TXTreeItem> chosen = tree.GetChosenItems();
  if (chosen.size() != 1 || !IsVariableItem(chosen.front())) return;
  const TXTreeItem item = chosen.front();
  const TXTreeItem sibling = up ? tree.GetPrevSibling(item) : tree.GetNextSibling(item);
  if (!sibling) return;
  const TXTreeItem parent = tree.GetParent(item);
  // Moving means deleting and inserting again, so everything the item holds is read before it
  // goes.
  const TXString text = tree.GetItemText(item);
  const int image = tree.GetItemImage(item);
  const intptr_t data = tree.GetItemData(item);
  const uint32_t state = tree.GetItemState(item);
  (void)tree.DeleteItem(item);
  // The new item is inserted after this one. In A B C, moving C up finds neighbour B and goes
  // after A, giving A C B; moving B up finds nothing before A and goes first. Moving down inserts
  // after the neighbour itself.
  const TXTreeItem before = up ? tree.GetPrevSibling(sibling) : sibling;
  const TXTreeItem made = tree.InsertItem(text, image, data, parent, before ? before : kTXTreeFirst);
  (void)tree.SetItemState(made, state);
  (void)tree.Select(made);
  Changed();
  UpdateButtons();
}

void TXBlockContentsPage::ToggleHidden(TXTreeItem item) {
  TXTreeItems& tree = *m_tree->GetTree();
  if (!IsVariableItem(item)) return;
  const bool hidden = tree.GetItemState(item) == kTXTreeStateHidden;
  TXPopupMenu menu(kPopupMenu);
  menu.AppendItem(kToggleCommand, T(hidden ? 20718 : 20717));
  // Any other result, such as a menu closed without a choice, leaves the item as it is.
  if (menu.Track(GetSafeHwnd(), POINT{0, 0}) != static_cast<int>(kToggleCommand)) return;
  (void)tree.SetItemState(item, hidden ? 0 : kTXTreeStateHidden);
  // The item state and m_hidden must change together: Collect drops a hidden item from m_work, and
  // from then on only m_hidden still carries the variable to Reconcile.
  auto& list = m_hidden[static_cast<size_t>(SectionOf(item))];
  const auto v = static_cast<uint32_t>(tree.GetItemData(item));
  if (hidden) list.erase(std::remove(list.begin(), list.end(), v), list.end());
  else list.push_back(v);
  Changed();
}

BOOL TXBlockContentsPage::OnNotify(UINT id, UINT code, LPARAM item) {
  if (!m_initialised) return FALSE;
  switch (id) {
    case kVariables:
      if (code == TXNotify::kSelectionChanged) UpdateButtons();
      else if (code == TXNotify::kRowActivated) AddChosen();
      return TRUE;
    case kTree:
      if (code == TXNotify::kSelectionChanged) UpdateButtons();
      else if (code == TXNotify::kContextRequest) ToggleHidden(static_cast<TXTreeItem>(item));
      return TRUE;
    case kAdd:
      if (code == TXNotify::kButton) AddChosen();
      return TRUE;
    case kRemove:
      if (code == TXNotify::kButton) RemoveChosen();
      return TRUE;
    case kUp:
    case kDown:
      if (code == TXNotify::kButton) MoveChosen(id == kUp);
      return TRUE;
    case kUnusedOnly:
      FillLeft();
      UpdateButtons();
      return TRUE;
    default:
      return FALSE;
  }
}

// ---- drags

bool TXBlockContentsPage::OnBeginDrag(TXControl& source, TXDataObject& data) {
  if (&source == m_list) {
    const int row = m_list->GetCurSel();
    return row >= 0 && TXSetDragWord(data, kFormatVariable, static_cast<uint32_t>(m_list->GetItemData(row)));
  }
  const TXTreeItem item = m_tree->GetTree()->GetSelection();
  if (&source != m_tree || !IsVariableItem(item)) return false;
  // The drag carries the item's index, which the drop turns back into an item with ItemAt; it
  // stays valid only while the tree does not change in between.
  return TXSetDragWord(data, kFormatItem, static_cast<uint32_t>(m_tree->GetTree()->IndexOf(item)));
}

// With check set it only answers whether the drop would be accepted. OnDragOver and OnDrop share
// these tests, so the effect shown while dragging matches the rules of the drop.
bool TXBlockContentsPage::DropVariable(uint32_t variable, TXTreeItem at, bool check) {
  const int section = SectionOf(at);
  // Refused without a message.
  if (section < 0 || !UsableWith(variable) || SectionHolds(section, variable) || SectionRefuses(section, variable))
    return false;
  if (check) return true;
  if (!InsertVariableItem(variable, at, 0)) return false;
  Changed();
  UpdateButtons();
  return true;
}

bool TXBlockContentsPage::MoveItem(TXTreeItem moved, TXTreeItem at, bool check) {
  TXTreeItems& tree = *m_tree->GetTree();
  const int section = SectionOf(at);
  const int from = SectionOf(moved);
  if (!IsVariableItem(moved) || section < 0 || moved == at) return false;
  const auto v = static_cast<uint32_t>(tree.GetItemData(moved));
  // Within its own section the variable is naturally held already, so duplicates matter only when
  // it crosses into another one. UsableWith is not asked, because the block's set of variables
  // stays the same.
  if (SectionRefuses(section, v) || (section != from && SectionHolds(section, v))) return false;
  if (check) return true;
  const uint32_t state = tree.GetItemState(moved);
  // Onto a variable the item takes its place: before it from below, after it from above.
  TXTreeItem made = 0;
  // In A B C, dropping C onto A takes this branch and gives C A B. Dropping A onto C takes the
  // other one, which inserts after C and gives B C A.
  if (IsVariableItem(at) && tree.GetParent(at) == tree.GetParent(moved) && tree.IndexOf(moved) > tree.IndexOf(at)) {
    const TXTreeItem previous = tree.GetPrevSibling(at);
    const TXString text = tree.GetItemText(moved);
    const int image = tree.GetItemImage(moved);
    (void)tree.DeleteItem(moved);
    made = tree.InsertItem(text, image, static_cast<intptr_t>(v), tree.GetParent(at), previous ? previous : kTXTreeFirst);
    (void)tree.SetItemState(made, state);
  } else {
    // The copy goes in before the original is deleted, and a header as the target puts it first in
    // that section.
    made = InsertVariableItem(v, at, state);
    (void)tree.DeleteItem(moved);
  }
  // Changed brings m_work up to date after a move between sections, but a hidden variable's entry
  // in m_hidden has to be carried over by hand.
  if (state == kTXTreeStateHidden && section != from) {
    auto& old = m_hidden[static_cast<size_t>(from)];
    old.erase(std::remove(old.begin(), old.end(), v), old.end());
    m_hidden[static_cast<size_t>(section)].push_back(v);
  }
  (void)tree.Select(made);
  Changed();
  UpdateButtons();
  return true;
}

DWORD TXBlockContentsPage::OnDragOver(TXControl& target, const TXDataObject& data, int item) {
  uint32_t word = 0;
  // The list accepts only items dragged out of the tree, which means removal; its own variables
  // have no effect there.
  if (&target == m_list) return TXGetDragWord(data, kFormatItem, word) ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
  if (&target != m_tree) return DROPEFFECT_NONE;
  if (TXGetDragWord(data, kFormatVariable, word))
    return DropVariable(word, static_cast<TXTreeItem>(item), true) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  if (TXGetDragWord(data, kFormatItem, word))
    return MoveItem(m_tree->GetTree()->ItemAt(static_cast<int>(word)), static_cast<TXTreeItem>(item), true)
               ? DROPEFFECT_MOVE
               : DROPEFFECT_NONE;
  return DROPEFFECT_NONE;
}

DWORD TXBlockContentsPage::OnDrop(TXControl& target, const TXDataObject& data, int item) {
  uint32_t word = 0;
  if (&target == m_list) {
    if (!TXGetDragWord(data, kFormatItem, word)) return DROPEFFECT_NONE;
    RemoveChosen();  // the dragged item is the chosen one
    return DROPEFFECT_MOVE;
  }
  if (TXGetDragWord(data, kFormatVariable, word))
    return DropVariable(word, static_cast<TXTreeItem>(item), false) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  if (TXGetDragWord(data, kFormatItem, word))
    return MoveItem(m_tree->GetTree()->ItemAt(static_cast<int>(word)), static_cast<TXTreeItem>(item), false)
               ? DROPEFFECT_MOVE
               : DROPEFFECT_NONE;
  return DROPEFFECT_NONE;
}

// ---- closing, leaving and applying

int TXBlockContentsPage::CanClose() {
  if (!m_modified) return 1;
  const int kind = Kind();
  const auto& first = m_work[kFirstAxis];
  const auto& second = m_work[kSecondAxis];
  const auto& body = m_work[kBody];
  // The comparison relies on the table and crosstab kinds having consecutive numbers. Reconcile
  // uses the same range.
  if (kind >= TXBlockFmt::kTable && kind <= TXBlockFmt::kCrosstabAlt) {
    if (body.empty()) return 0;
    if (first.empty() && !second.empty()) {
      (void)TXMessageBoxById(kTextFirstAxisNeeded);
      return 0;
    }
    return 1;
  }
  if (kind == TXBlockFmt::kChart) {
    if (first.empty()) {
      (void)TXMessageBoxById(kTextChartAxisNeeded);
      return 0;
    }
    // The test for an empty body is needed because all_of is true for an empty range.
    const bool measuresOnly =
        !body.empty() && std::all_of(body.begin(), body.end(), [&](uint32_t v) { return QualificationOf(v) == 2; });
    if (!measuresOnly) {
      (void)TXMessageBoxById(kTextChartMeasuresOnly);
      return 0;
    }
    return 1;
  }
  return 0;
}

BOOL TXBlockContentsPage::OnKillActive() {
  if (!m_initialised) return TRUE;
  // Returning FALSE keeps the user on the page with the edits still in the tree.
  if (!CanClose()) return FALSE;
  (void)Reconcile();
  // m_read holds what was last read back from the node, so an edit the node did not accept drops
  // out of m_work as well.
  m_work = m_read;
  if (m_modified && GetTarget()) GetTarget()->MarkStructureChanged();
  m_modified = false;
  return TRUE;
}

void TXBlockContentsPage::OnApply(UINT commandId) {
  // Command 1 is OK. Other commands, and a page without edits, leave the node alone.
  if (!m_initialised || !m_modified || (commandId != 1 && commandId != TXPropertySheet::kApplyId)) return;
  if (GetTarget()) GetTarget()->MarkStructureChanged();
  Collect();
  (void)Reconcile();
  m_modified = false;
  // OK closes the sheet, so the tree and the lists need no refresh after it; the rest serves
  // Apply, where the page stays open.
  if (commandId == 1) return;
  // The target writes the structure back after the pages; the next reads
  // come from the entry as it then is.
  if (m_refill) FillTree();
  else ReadLists();
  m_refill = false;
}

// Brings the node in line with the page in a fixed order: regroup a lone first axis, turn a table
// into a crosstab if needed, then the body, then the axes, and finally the sorts. Returns false at
// the first step that fails, and steps already made are not undone.
bool TXBlockContentsPage::Reconcile() {
  TXStructureNode* node = Node();
  if (!node) return false;
  const int kind = Kind();
  const bool tableOrCrosstab = kind >= TXBlockFmt::kTable && kind <= TXBlockFmt::kCrosstabAlt;
  // A first axis without a second goes into the body.
  if (tableOrCrosstab && !m_work[kFirstAxis].empty() && !m_work[kBody].empty() && m_work[kSecondAxis].empty()) {
    TXTreeItems& tree = *m_tree->GetTree();
    const TXTreeItem body = HeaderOf(kBody);
    TXTreeItem at = body;
    for (TXTreeItem item : tree.GetChildren(HeaderOf(kFirstAxis))) {
      // Hidden variables stay on the first axis; only the shown ones move. With A and B on the
      // axis and C in the body, the body becomes A, B, C.
      if (tree.GetItemState(item) == kTXTreeStateHidden) continue;
      const auto v = static_cast<uint32_t>(tree.GetItemData(item));
      (void)tree.DeleteItem(item);
      // A variable the body already holds just leaves the axis, so the body does not show it
      // twice.
      if (!SectionHolds(kBody, v)) at = InsertVariableItem(v, at, 0);
    }
    // The sections below are reconciled against m_work, which still has the old grouping until
    // this call.
    Collect();
  }
  // A table with variables on both axes becomes a crosstab (its columns all
  // in the body at first), whose sections are then reconciled like any
  // crosstab's; the target binds the new block. A free-form block never
  // has both: its second axis takes no variable.
  // The table's sorts are kept aside: the crosstab takes those of the
  // variables that reach its axes (its columns land in its body first,
  // where a sort has no place).
  std::unique_ptr<TXSortDescrList> tableSorts;
  if (kind == TXBlockFmt::kTable && !m_work[kFirstAxis].empty() && !m_work[kSecondAxis].empty()) {
    // The clone has to be taken before ChangeKind, because afterwards the node's format is the
    // crosstab's.
    if (auto* table = dynamic_cast<TXBlockFmt*>(node->GetFormat()); table && table->GetSortList(0))
      tableSorts.reset(table->GetSortList(0)->Clone());
    if (node->ChangeKind(TXBlockFmt::kCrosstab, 1, 0, 0).Failed()) return false;
    if (GetTarget()) GetTarget()->MarkStructureChanged();
    // The node now differs from what the tree was filled from, so Apply has to rebuild the tree
    // and not just read the lists again. The local kind still says table for the rest of this
    // method.
    m_refill = true;
  }
  if (!ReconcileSection(kBody)) return false;
  if ((kind == TXBlockFmt::kCrosstab || kind == TXBlockFmt::kCrosstabAlt) && m_work[kFirstAxis].empty())
    ReplaceByTemporaryCopies();
  // The second axis is left alone if the first fails. The result is stored first because the sorts
  // are still to be put back, which needs the variables on their axes.
  const bool reconciled = ReconcileSection(kFirstAxis) && ReconcileSection(kSecondAxis);
  if (tableSorts) KeepAxisSorts(*tableSorts);
  return reconciled;
}

// Gives each axis variable of the crosstab the sort it had in the table. With sorts on A, B and C,
// A on the first axis, C on the second and B in the body, list 0 receives A's sort, list 1
// receives C's and B's is dropped.
void TXBlockContentsPage::KeepAxisSorts(const TXSortDescrList& sorts) {
  TXStructureNode* node = Node();
  auto* block = node ? dynamic_cast<TXBlockFmt*>(node->GetFormat()) : nullptr;
  if (!block) return;
  // A ranking is matched by the variable it ranks, any other sort by its own variable.
  const auto sorted = [](const TXSortDescr* d) {
    const auto* r = d->IsRanking() ? dynamic_cast<const TXRankingDescr*>(d) : nullptr;
    return r ? r->m_nRankedVariable : d->GetVariable();
  };
  for (int axis : {0, 1}) {
    TXSortDescrList* list = block->GetSortList(axis);
    for (int i = 0; list && i < node->GetSectionVariableCount(axis == 0 ? kFirstAxis : kSecondAxis); ++i) {
      const uint32_t v = node->GetSectionVariable(axis == 0 ? kFirstAxis : kSecondAxis, i);
      // A sort the crosstab already has for this variable wins over the table's, and of several in
      // the table the first is taken. Either way a variable gains no second sort here.
      bool held = false;
      for (int k = 0; k < list->GetSize() && !held; ++k) held = list->GetAt(k) && sorted(list->GetAt(k)) == v;
      for (int k = 0; k < sorts.GetSize() && !held; ++k)
        if (const TXSortDescr* d = sorts.GetAt(k); d && sorted(d) == v) {
          list->Add(d->Clone());
          held = true;
        }
    }
  }
}

// An axis variable the body now shows stays on its axis as a copy of its
// own, so that the body's variable is a variable of its own.
void TXBlockContentsPage::ReplaceByTemporaryCopies() {
  TXStructureNode* node = Node();
  TXVariableDictionnary* d = Dictionary();
  if (!node || !d) return;
  const auto& body = m_work[kBody];
  for (int s : {kFirstAxis, kSecondAxis})
    for (int i = 0; i < node->GetSectionVariableCount(s); ++i) {
      // Variables that the body does not show keep their place on the axis and need no copy.
      const uint32_t v = node->GetSectionVariable(s, i);
      if (std::find(body.begin(), body.end(), v) == body.end()) continue;
      // Out of the axis and the copy in at its place: a replacement by
      // variable would reach the body's cell as well.
      const TXVariable copy = TXCopyVariableAs(*d, v, TemporaryName(*d));
      // Without a copy, or if the removal fails, the variable stays where it is and the loop goes
      // on.
      if (!copy || node->RemoveSectionVariable(s, i).Failed()) continue;
      // Inserting at the same index restores the count, so the loop neither skips nor repeats a
      // position.
      if (node->InsertSectionVariable(s, i, copy).Succeeded()) m_refill = true;
    }
}

// Edits one section of the node until it equals m_work, then adjusts the hidden flags. With A, B,
// C in the node and C, A, D wanted, C moves to the front, A already fits, D is inserted at index 2
// and the leftover B is removed from the end.
bool TXBlockContentsPage::ReconcileSection(int section) {
  TXStructureNode* node = Node();
  if (!node) return false;
  auto& read = m_read[static_cast<size_t>(section)];
  const auto& work = m_work[static_cast<size_t>(section)];
  // The list as read follows the entry after each edit: an edit the entry
  // did not make as asked stops the reconciling.
  const auto reread = [&] {
    read.clear();
    for (int i = 0; i < node->GetSectionVariableCount(section); ++i) read.push_back(node->GetSectionVariable(section, i));
  };
  // An edit of another section may have moved variables out of this one.
  reread();
  for (size_t p = 0; p < work.size(); ++p) {
    if (p < read.size() && read[p] == work[p]) continue;
    // The search starts at p because the positions before it are settled and must not be moved
    // again. The min keeps the start within the list when the node has fewer variables than are
    // wanted.
    const auto elsewhere =
        std::find(read.begin() + static_cast<std::ptrdiff_t>(std::min(p, read.size())), read.end(), work[p]);
    const int at = static_cast<int>(p);
    const TXSuccess done = elsewhere != read.end()
                               ? node->MoveSectionVariable(section, static_cast<int>(elsewhere - read.begin()), at)
                               : node->InsertSectionVariable(section, at, work[p]);
    reread();
    // A reported success is not enough: the position is compared with the list read back, so the
    // next step cannot build on a wrong order.
    if (done.Failed() || p >= read.size() || read[p] != work[p]) return false;
  }
  // All wanted variables now stand at the front in order, so whatever is left over lies at the
  // end.
  while (read.size() > work.size()) {
    const size_t before = read.size();
    const TXSuccess done = node->RemoveSectionVariable(section, static_cast<int>(before) - 1);
    reread();
    // If the list did not shrink, the loop would run forever, so this counts as a failure too.
    if (done.Failed() || read.size() >= before) return false;
  }
  // The flags are read once before any is changed, and both loops write only the differences:
  // first variables to hide, then those to show again.
  TXArrayULong had;
  node->GetSectionHiddenVariables(section, had);
  const auto& hidden = m_hidden[static_cast<size_t>(section)];
  for (uint32_t v : hidden)
    if (had.Find(v) < 0 && node->SetSectionVariableHidden(section, v, true).Failed()) return false;
  for (uint32_t v : had)
    if (std::find(hidden.begin(), hidden.end(), v) == hidden.end() &&
        node->SetSectionVariableHidden(section, v, false).Failed())
      return false;
  return true;
}
