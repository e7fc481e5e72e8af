/*
 * Edits a chart's data as a tree of groups and their series, working on a private copy of the
 * chart's model. Each activation reads that copy from the format target and rebuilds the tree,
 * whose rows carry raw pointers to the model's groups and entries. The selected row decides the
 * current group, which in turn fills the kind, subtype, axis and number controls. Notifications
 * and drops change the copy and mark the page modified. Leaving the page or confirming it requires
 * valid series before the copy is handed to the target. Chart type and rotation come from the
 * linked options page.
 */
#include "layoutcore/formatdlg/graph_data_page.h"

#include <algorithm>

#include "dataforge/dictionary/variable_chooser.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutcore/dialogs/graph_option_dlgs.h"
#include "layoutcore/formatdlg/format_target.h"
#include "layoutcore/formatdlg/graph_options_page.h"
#include "layoutcore/formatdlg/graph_page_resources.h"
#include "layoutcore/formatdlg/graph_view_settings.h"
#include "layoutcore/formatdlg/page_controls.h"
#include "layoutcore/model/graph_model.h"
#include "textpool/text_pool.h"
#include "widgetkit/control.h"
#include "widgetkit/draw/image_list.h"
#include "widgetkit/message_box.h"
#include "widgetkit/resource_texts.h"

using txformatdlg::BindAll;
using txformatdlg::CheckOf;
using txformatdlg::SetCheckOf;

namespace {

// Initialising this constant registers the page class for its kind during static initialisation;
// nothing reads the value afterwards.
[[maybe_unused]] const bool kRegistered = TXRegisterFormatPage<TXGraphDataPage>(TXFormatPageKind::ChartData);

// Shown on buttons that offer no choice for the present chart type; such buttons are disabled too.
constexpr uint16_t kBlank = 20574;
// The tree's images (bitmap 3995).
constexpr int kNoImage = 8;
// Indexed by the variable's type for 0 to 2; any other type takes the last image.
constexpr int kSeriesImages[4] = {9, 10, 11, 12};  // dimension, detail, measure, other
// The dragged item's handle goes under this format ("gdti").
constexpr uint32_t kDragFormat = 0x69746467;

// ShowSubtypes hides everything in these three lists before showing what the chosen row names. An
// id used in a row but absent here would stay visible after the next change of kind.
constexpr int kLabels[] = {1049, 1050, 1051, 1052, 1053, 1054, 1055};
constexpr int kFields[] = {1066, 1062, 1063, 1064, 1065};
constexpr int kOptions[] = {1029, 1030, 1032};

// Kind buttons by chart type: pictures (0: blank and disabled) and codes.
struct KindRow {
  uint16_t pictures[3];
  // The kind each button stands for; -1 marks a button without one, which OnNotify ignores.
  int16_t codes[3];
};
// The row index is the chart type, so ChartType must stay within 0 to 3. Types 2 and 3 offer a
// single kind each, 2 and 4.
constexpr KindRow kKindRows[4] = {
    {{20531, 20539, 20554}, {0, 1, 2}},
    {{20535, 20549, 20558}, {0, 1, 2}},
    {{20529, 0, 0}, {2, -1, -1}},
    {{20569, 0, 0}, {4, -1, -1}},
};

// The subtype buttons and group fields by chart type and chosen kind:
// pictures of 1033-1035 (0: blank and disabled), the numeric fields shown
// (each with its label), the labels shown alone, the option boxes shown and
// whether the axis radios are enabled.
struct SubtypeRow {
  int32_t type, kind;
  uint16_t pictures[3];
  std::initializer_list<int> fields, labels, options;
  bool axes;
};
// There is one row for each pair of type and kind that kKindRows offers. For type 1 and kind 0,
// fields 1062 and 1063 appear with their labels 1049 and 1050, and label 1055 appears alone.
const SubtypeRow kSubtypeRows[] = {
    {0, 0, {20532, 20533, 20534}, {}, {}, {1029}, true},
    {0, 1, {20546, 20547, 20548}, {1065, 1064}, {1055}, {}, true},
    {0, 2, {20555, 20556, 20557}, {}, {}, {1029, 1030, 1032}, true},
    {1, 0, {20538, 20536, 20537}, {1062, 1063}, {1055}, {}, true},
    {1, 1, {20553, 20551, 20552}, {1062, 1063, 1064}, {1055}, {}, true},
    {1, 2, {20558, 20571, 20570}, {1062, 1063}, {1055}, {}, true},
    {2, 2, {20529, 0, 0}, {}, {}, {}, true},
    {3, 4, {20569, 0, 0}, {1066}, {1053}, {}, false},
};

// The label of each numeric field.
int LabelOf(int field) {
  // The default serves 1065, the one field not named here. Labels 1053 and 1055 belong to no field
  // and are listed in the rows themselves.
  switch (field) {
    case 1066: return 1054;
    case 1062: return 1049;
    case 1063: return 1050;
    case 1064: return 1051;
    default: return 1052;
  }
}

// OnInitDialog loads these, and ShowPicture shows nothing for an id that was not loaded. A picture
// added to the tables above must be added here too.
constexpr uint16_t kBitmaps[] = {20529, 20531, 20532, 20533, 20534, 20535, 20536, 20537, 20538, 20539,
                                 20546, 20547, 20548, 20549, 20550, 20551, 20552, 20553, 20554, 20555,
                                 20556, 20557, 20558, 20569, 20570, 20571, 20574};

// Puts an entry or group at `index` of its list. The model appends for
// any index from its count - 1 on, so the last place but one is made by
// taking the last element off and putting it back after.
template <class List, class Item>
void PlaceAt(List& list, Item* item, int index, Item* (List::*get)(int) const, void (List::*remove)(Item*),
             void (List::*add)(Item*), void (List::*insert)(Item*, int), int count) {
  // An empty list has count 0, so index 0 is a plain append. The item being placed must already be
  // out of the list, or both the count and the index would be off by one.
  if (index >= count) {
    (list.*add)(item);
  } else if (index < count - 1) {
    (list.*insert)(item, index);
  } else {
    // With A, B, C and index 2, C is taken off, the new item is appended and C follows it, giving
    // A, B, new, C.
    Item* last = (list.*get)(count - 1);
    (list.*remove)(last);
    (list.*add)(item);
    (list.*add)(last);
  }
}

void PlaceEntry(TXGraphModelGroup& group, TXGraphModelEntry* entry, int index) {
  PlaceAt(group, entry, index, &TXGraphModelGroup::GetEntry, &TXGraphModelGroup::RemoveEntry,
          &TXGraphModelGroup::AddEntry, &TXGraphModelGroup::InsertEntryAt, group.GetCount());
}

void PlaceGroup(TXGraphModel& model, TXGraphModelGroup* group, int index) {
  PlaceAt(model, group, index, &TXGraphModel::GetGroup, &TXGraphModel::RemoveGroup, &TXGraphModel::AddGroup,
          &TXGraphModel::InsertGroupAt, model.GetCount());
}

}  // namespace

TXGraphDataPage::TXGraphDataPage(TXFormatSheet* sheet) : TXFormatPage(sheet, TXFormatPageKind::ChartData) {
  TXRegisterChartPageResources();
  // The dictionary may be null. Series rows then keep their plain image, and CanClose refuses
  // every series because its variable cannot be found.
  m_dictionary = GetTarget() ? GetTarget()->GetGraphDictionary() : nullptr;
}

TXGraphDataPage::~TXGraphDataPage() = default;

// A page of another class gives null here; the type is then read from the target and the rotation
// shown is 0.
void TXGraphDataPage::SetLinkedPage(TXFormatPage* page) { m_options = dynamic_cast<TXGraphOptionsPage*>(page); }

int32_t TXGraphDataPage::ChartType() {
  // Asked anew on each call and from the options page first, so a type picked there counts even
  // before it has been applied to the chart.
  const int32_t type = m_options ? m_options->GetCurrentType() : GetTarget() ? GetTarget()->GetGraphType() : 0;
  // Types outside 0 to 3 fall back to 0, which keeps the result usable as an index into kKindRows.
  return type >= 0 && type < 4 ? type : 0;
}

TXTreeItems* TXGraphDataPage::Tree() {
  TXControl* tree = GetControl(kTree);
  return tree ? tree->GetTree() : nullptr;
}

BOOL TXGraphDataPage::OnInitDialog() {
  SetHelpContext(4872);
  // On failure m_initialised is not set, and the activation, notification, closing and apply
  // handlers all test it before touching controls or the model.
  if (!GetTarget() ||
      !BindAll(*this, {kTree, 1048, 1022, kAddGroup, kDelete, kVariable, kDataLabels, 1043, 1049, 1055, 1050, 1051,
                       1053, 1054, 1052, 1002, 2001, kRotation, kDepth, kGapDepth, kGapWidth, kOverlap, 1030, 1032,
                       1029, kPrimaryAxis, kSecondaryAxis, 1044, 1045, 1046, 1033, 1034, 1035, 1036}))
    return FALSE;
  const std::pair<int, UINT> texts[] = {
      {1048, 20955}, {1022, 20956}, {1024, 20957}, {1025, 20958}, {1028, 20959}, {1038, 20960}, {1026, 20962},
      {1027, 20963}, {1030, 20964}, {1032, 20965}, {1029, 20966}, {1043, 20967}, {1049, 20968}, {1050, 20970},
      {1051, 20971}, {1053, 20972}, {1054, 20973}, {1052, 20974}, {1055, 20969}, {1002, 20961}, {2001, 20954}};
  for (const auto& [id, text] : texts) (void)SetControlText(id, TXResourceTexts::Get(text));
  // A picture that failed to load is stored as well, so ShowPicture tests both the presence of the
  // id and the picture itself.
  for (uint16_t id : kBitmaps) m_bitmaps[id] = TXLoadPicture(id);
  TXControl* tree = GetControl(kTree);
  tree->SetImageList(3995);
  tree->GetTree()->SetCheckBoxes(true);
  tree->SetDragHandler(this);
  for (int id : {1044, 1045, 1046, 1033, 1034, 1035, 1036}) GetControl(id)->SetPictureRadio(true);
  // All these limits fit in 16 bits, which the narrowing in OnNotify relies on. Only the overlap
  // can be negative.
  const struct {
    int id;
    double low, high, step;
  } ranges[] = {{kRotation, 0, 360, 5}, {kDepth, 20, 2000, 10}, {kGapDepth, 0, 500, 1}, {kGapWidth, 0, 500, 1},
                {kOverlap, -100, 100, 1}};
  for (const auto& r : ranges) {
    GetControl(r.id)->SetRange(r.low, r.high);
    GetControl(r.id)->SetStep(r.step);
  }
  // Empty for now; OnSetActive fills it from the target.
  m_model = std::make_unique<TXGraphModel>();
  // The fourth subtype button has no picture in any table row, so it stays blank and disabled
  // throughout.
  ShowPicture(1036, kBlank);
  (void)EnableControl(1036, false);
  // Set last, so notifications raised while the controls are being prepared are ignored by
  // OnNotify.
  m_initialised = 1;
  return TRUE;
}

void TXGraphDataPage::ShowPicture(int id, uint16_t bitmap) {
  // The count is tested first because operator[] on the map would insert an entry for an unknown
  // id. A missing or unloaded picture becomes id 0.
  if (TXControl* c = GetControl(id)) c->SetPictureId(m_bitmaps.count(bitmap) && m_bitmaps[bitmap] ? bitmap : 0);
}

void TXGraphDataPage::Hide(std::initializer_list<int> ids) {
  for (int id : ids) (void)ShowControl(id, false);
}

BOOL TXGraphDataPage::OnSetActive() {
  if (!TXFormatPage::OnSetActive()) return FALSE;
  if (!m_initialised) return TRUE;
  // Refilling the model may replace its groups and entries, so the pointers in the tree rows and
  // in m_group are renewed below before anything uses them.
  GetTarget()->GetGraphModel(*m_model);
  FillTree();
  ShowGroupImages();
  if (TXTreeItems* tree = Tree()) (void)tree->Select(tree->ItemAt(0));
  // Called directly so that m_group is set even if Select sends no notification, for instance when
  // the same row is chosen again.
  SelectionChanged();
  return TRUE;
}

BOOL TXGraphDataPage::OnKillActive() {
  if (!TXFormatPage::OnKillActive()) return FALSE;
  // A page that never finished initialising has nothing to check or push and does not hold up the
  // tab change.
  if (!m_initialised) return TRUE;
  // The leave check is the close check; leaving pushes the edits into the
  // working copy, from which the next activation pulls them back.
  if (!CanClose()) return FALSE;
  (void)GetTarget()->BuildFromModelCopy(*m_model);
  return TRUE;
}

// ---- The tree.

void TXGraphDataPage::FillTree() {
  TXControl* control = GetControl(kTree);
  TXTreeItems* tree = Tree();
  if (!tree || !m_model) return;
  control->SetRedraw(false);
  // The rows only point at model objects, so deleting them frees no group or series.
  tree->DeleteAllItems();
  for (int i = 0; i < m_model->GetCount(); ++i) {
    TXGraphModelGroup* group = m_model->GetGroup(i);
    // The number is the position plus one, so a rebuild after a move numbers the groups in their
    // new order.
    const TXString label = TXResourceTexts::Get(20975) + " " + TXString::FromLong(i + 1);
    const TXTreeItem item =
        tree->InsertItem(label, kNoImage, reinterpret_cast<intptr_t>(group), kTXTreeRoot, kTXTreeLast);
    (void)tree->Expand(item, true);
    for (int e = 0; e < group->GetCount(); ++e) {
      TXGraphModelEntry* entry = group->GetEntry(e);
      const TXTreeItem child =
          tree->InsertItem(entry->GetName(), kNoImage, reinterpret_cast<intptr_t>(entry), item, kTXTreeLast);
      // Every row starts with the plain image; this replaces it only when the series' variable is
      // known.
      ShowSeriesImage(child, entry);
    }
    (void)tree->SetItemCheck(item, group->GetTickFlag() != 0);
  }
  (void)tree->Select(tree->ItemAt(0));
  control->SetRedraw(true);
}

// Searches all rows for the one carrying this pointer and returns 0 if none does. MoveItem needs
// it because rebuilding the tree discards the old handles.
TXTreeItem TXGraphDataPage::FindItem(const void* object) {
  TXTreeItems* tree = Tree();
  for (int i = 0; tree && i < tree->GetCount(); ++i)
    if (tree->GetItemData(tree->ItemAt(i)) == reinterpret_cast<intptr_t>(object)) return tree->ItemAt(i);
  return 0;
}

TXGraphModelGroup* TXGraphDataPage::GroupOf(TXTreeItem item) {
  TXTreeItems* tree = Tree();
  if (!tree || !tree->Exists(item)) return nullptr;
  // The tree has two levels: a row under the root carries a group, and a row below that carries a
  // series whose parent is the group. The cast depends on this.
  const TXTreeItem parent = tree->GetParent(item);
  return reinterpret_cast<TXGraphModelGroup*>(tree->GetItemData(parent == kTXTreeRoot ? item : parent));
}

TXGraphModelEntry* TXGraphDataPage::EntryOf(TXTreeItem item) {
  TXTreeItems* tree = Tree();
  // A group row must be refused here, since its data is a group pointer and would be misread as an
  // entry.
  if (!tree || !tree->Exists(item) || tree->GetParent(item) == kTXTreeRoot) return nullptr;
  return reinterpret_cast<TXGraphModelEntry*>(tree->GetItemData(item));
}

void TXGraphDataPage::ShowGroupImages() {
  TXTreeItems* tree = Tree();
  if (!tree) return;
  const int32_t type = ChartType();
  const std::vector<TXTreeItem> groups = tree->GetChildren(kTXTreeRoot);
  // A pie shows one group: the first of kind 4, else the first one.
  TXTreeItem pie = groups.empty() ? 0 : groups.front();
  // The search looks at kinds only, so with groups of kind 1, 4 and 5 the second one gets the pie
  // image under type 3 and the others get the plain one.
  for (TXTreeItem item : groups)
    if (GroupOf(item)->GetKind() == 4) {
      pie = item;
      break;
    }
  for (TXTreeItem item : groups) {
    const int32_t kind = GroupOf(item)->GetKind();
    // -1 leaves the row's image as it is. Under types 0 and 1 this happens for kind 5, which
    // OnNotify gives to a displaced pie group.
    int image = -1;
    switch (type) {
      case 0: image = kind == 0 ? 6 : kind == 1 ? 5 : kind >= 2 && kind <= 4 ? 4 : -1; break;
      case 1: image = kind == 0 ? 2 : kind == 1 ? 1 : kind >= 2 && kind <= 4 ? 0 : -1; break;
      case 2: image = 7; break;
      default: image = item == pie ? 3 : kNoImage; break;
    }
    if (image >= 0) (void)tree->SetItemImage(item, image);
  }
}

void TXGraphDataPage::ShowSeriesImage(TXTreeItem item, const TXGraphModelEntry* entry) {
  // With no dictionary or an unknown variable the row keeps the image it has.
  const TXVariableEntry* variable = m_dictionary && entry ? m_dictionary->GetEntry(entry->GetVariable()) : nullptr;
  if (!variable || !Tree()) return;
  const int32_t role = variable->GetType();
  (void)Tree()->SetItemImage(item, kSeriesImages[role >= 0 && role <= 2 ? role : 3]);
}

void TXGraphDataPage::SelectionChanged() {
  TXTreeItems* tree = Tree();
  const TXTreeItem selected = tree ? tree->GetSelection() : 0;
  // For a series this is its parent group, so the kind, subtype, axis and number controls act on
  // the whole group whichever of its rows is selected. The pointer belongs to the model and must
  // be renewed after a refill or a deletion.
  m_group = selected ? GroupOf(selected) : nullptr;
  (void)EnableControl(kDelete, m_group != nullptr);
  (void)EnableControl(kDataLabels, m_group != nullptr);
  ShowKinds();
}

void TXGraphDataPage::ShowKinds() {
  const KindRow& row = kKindRows[ChartType()];
  for (int i = 0; i < 3; ++i) {
    // Remembers which kind each button stands for at present, so OnNotify can turn a button into a
    // kind without looking at the type again.
    m_kinds[i] = row.codes[i];
    ShowPicture(kKinds[i], row.pictures[i] ? row.pictures[i] : kBlank);
    (void)EnableControl(kKinds[i], row.pictures[i] != 0);
    // A group whose kind is not offered by the chart type ticks nothing: kind 1 under type 3,
    // where the only code is 4, leaves all three buttons clear.
    const bool ticked = row.pictures[i] != 0 && m_group && m_group->GetKind() == m_kinds[i];
    SetCheckOf(*this, kKinds[i], ticked ? 1 : 0);
  }
  // Has to follow the loop, because it finds the chosen kind by reading the ticks just set.
  ShowSubtypes();
}

void TXGraphDataPage::ShowSubtypes() {
  // Stays -1 when no kind button is ticked; the controls below are then blanked or hidden and the
  // axis radios disabled.
  int32_t kind = -1;
  for (int i = 0; i < 3 && kind < 0; ++i)
    if (CheckOf(*this, kKinds[i]) == 1) kind = m_kinds[i];
  ShowPicture(1036, kBlank);
  (void)EnableControl(1036, false);
  if (!m_group || kind < 0) {
    for (int id : {1033, 1034, 1035, 1036}) {
      ShowPicture(id, kBlank);
      (void)EnableControl(id, false);
      SetCheckOf(*this, id, 0);
    }
    for (int id : kLabels) Hide({id});
    for (int id : kFields) Hide({id});
    for (int id : kOptions) Hide({id});
    (void)EnableControl(kPrimaryAxis, false);
    (void)EnableControl(kSecondaryAxis, false);
    return;
  }
  const int32_t type = ChartType();
  // The pairs in the table are unique, so at most one row matches and the loop needs no early
  // exit.
  const SubtypeRow* row = nullptr;
  for (const SubtypeRow& r : kSubtypeRows)
    if (r.type == type && r.kind == kind) row = &r;
  bool axes = true;
  bool enabled[3] = {true, true, true};
  if (row) {
    for (int i = 0; i < 3; ++i) {
      ShowPicture(kSubtypes[i], row->pictures[i] ? row->pictures[i] : kBlank);
      // The first button is enabled whatever its picture. Type 2 with kind 2 has pictures only for
      // that one, so the other two are disabled.
      enabled[i] = i == 0 || row->pictures[i] != 0;
    }
    for (int id : kLabels) Hide({id});
    for (int id : kFields) Hide({id});
    for (int id : kOptions) Hide({id});
    for (int id : row->fields) {
      (void)ShowControl(id, true);
      (void)ShowControl(LabelOf(id), true);
    }
    for (int id : row->labels) (void)ShowControl(id, true);
    for (int id : row->options) (void)ShowControl(id, true);
    axes = row->axes;
  }
  for (int i = 0; i < 3; ++i) (void)EnableControl(kSubtypes[i], enabled[i]);
  (void)EnableControl(kPrimaryAxis, axes);
  (void)EnableControl(kSecondaryAxis, axes);
  const int32_t subtype = m_group->GetSubType();
  // The fourth button is never ticked, and a stored subtype whose button is disabled ticks none of
  // them.
  for (int i = 0; i < 4; ++i) SetCheckOf(*this, kSubtypes[i], i == subtype && i < 3 && enabled[i] ? 1 : 0);
  // The fields show the group's and the chart's values.
  auto load = [this](int id, double value) {
    // The text is made from the value read back from the control, cut to a whole number, so field
    // and text agree on what the control holds.
    TXControl* c = GetControl(id);
    c->SetValue(value);
    c->SetText(TXString::FromLong(static_cast<long>(c->GetValue())));
  };
  // Rotation is kept by the options page rather than by this page's model, so without a linked
  // page the field shows 0.
  load(kRotation, m_options ? m_options->GetRotation() : 0);
  load(kOverlap, m_group->GetFirstOption());
  // The two percentages belong to the whole chart and are read as unsigned 16-bit numbers, while
  // the overlap above is the group's own and may be below zero.
  load(kDepth, static_cast<uint16_t>(m_model->GetFirstPercentage()));
  load(kGapDepth, static_cast<uint16_t>(m_model->GetSecondPercentage()));
  load(kGapWidth, m_group->GetSecondOption());
  SetCheckOf(*this, 1030, m_group->GetFlag2() ? 1 : 0);
  SetCheckOf(*this, 1032, m_group->GetFlag3() ? 1 : 0);
  SetCheckOf(*this, 1029, m_group->GetFlag1() ? 1 : 0);
  SetCheckOf(*this, kPrimaryAxis, m_group->GetAxis() == 0 ? 1 : 0);
  SetCheckOf(*this, kSecondaryAxis, m_group->GetAxis() == 1 ? 1 : 0);
}

// ---- Edits.

bool TXGraphDataPage::AddGroup() {
  TXTreeItems* tree = Tree();
  auto group = std::make_unique<TXGraphModelGroup>(nullptr);
  group->SetKind(1);
  // The unique_ptr gives up the group here, because the model and the tree row go on holding the
  // raw pointer.
  TXGraphModelGroup* made = group.release();
  m_model->AddGroup(made);
  const TXTreeItem selected = tree->GetSelection();
  TXTreeItem after = kTXTreeFirst;
  // With a series selected, the new row goes after the series' group; with nothing selected it
  // goes to the top.
  if (selected) after = tree->GetParent(selected) == kTXTreeRoot ? selected : tree->GetParent(selected);
  const TXTreeItem item =
      tree->InsertItem(TXResourceTexts::Get(20975), kNoImage, reinterpret_cast<intptr_t>(made), kTXTreeRoot, after);
  (void)tree->Select(item);
  ShowGroupImages();
  SelectionChanged();
  return true;
}

bool TXGraphDataPage::DeleteSelected() {
  TXTreeItems* tree = Tree();
  const TXTreeItem selected = tree->GetSelection();
  if (!m_group || !selected) return false;
  // Taken before the row disappears. If the last of five rows, index 4, is deleted, four remain
  // and the smaller of 4 and 3 selects the new last row.
  const int index = tree->IndexOf(selected);
  if (TXGraphModelEntry* entry = EntryOf(selected)) {
    // Removing only unlinks the object and the page deletes it afterwards. The order matters, as
    // the group would otherwise still hold a pointer to freed memory.
    m_group->RemoveEntry(entry);
    delete entry;
  } else {
    m_model->RemoveGroup(m_group);
    delete m_group;
  }
  // Cleared before the row is deleted, so no notification sent on the way can find the freed group
  // here. SelectionChanged sets it again below.
  m_group = nullptr;
  (void)tree->DeleteItem(selected);
  // The item that followed now stands at the deleted one's place.
  const TXTreeItem next = tree->ItemAt(std::min(index, tree->GetCount() - 1));
  (void)tree->Select(next);
  ShowGroupImages();
  SelectionChanged();
  return true;
}

bool TXGraphDataPage::ChooseVariable() {
  TXTreeItems* tree = Tree();
  const TXTreeItem selected = tree->GetSelection();
  if (!selected) return false;
  // Null when a group row is selected, which later means adding a series instead of changing one.
  TXGraphModelEntry* series = EntryOf(selected);
  TXVariableChooser chooser(m_dictionary, series ? series->GetVariable() : kTXNoVariable);
  if (chooser.DoModal() != 1) return false;
  // The chooser here only chooses among the dictionary's variables and
  // never changes the dictionary, so there is nothing to hand on to the
  // report.
  const TXVariable variable = chooser.GetVariable();
  const TXVariableEntry* known = m_dictionary ? m_dictionary->GetEntry(variable) : nullptr;
  // A variable that the dictionary does not know leaves the model and the tree as they were.
  if (!known) return false;
  // The second name stands in when the first is empty.
  const TXString name = known->m_name.IsEmpty() ? known->m_secondName : known->m_name;
  TXTreeItem item = selected;
  if (series) {
    // Both id and name are replaced, so a label the user typed for the old variable is lost when
    // another one is chosen.
    series->SetVariableId(variable);
    series->SetName(name);
    (void)tree->SetItemText(selected, name);
  } else {
    if (!m_group) return false;
    series = new TXGraphModelEntry(nullptr);
    series->SetVariableId(variable);
    series->SetName(name);
    // The group holds the raw pointer from here on; DeleteSelected is the place in this page that
    // frees a single series.
    m_group->AddEntry(series);
    item = tree->InsertItem(name, kNoImage, reinterpret_cast<intptr_t>(series), selected, kTXTreeLast);
    (void)tree->Expand(selected, true);
  }
  ShowSeriesImage(item, series);
  return true;
}

bool TXGraphDataPage::RunDataLabels() {
  if (!m_group) return false;
  TXFormatSheet* sheet = GetFormatSheet();
  TXGroupDataLabelSettings settings(sheet, m_group, ChartType());
  TXGraphDataLabelsDlg dialog(GetSafeHwnd(), sheet ? sheet->GetSafeHwnd() : nullptr, &settings);
  // While this flag is set, OnNotify counts notifications as edits and OnApply goes ahead even
  // with m_modified clear, so changes made in the labels dialog can be applied while it is still
  // open.
  m_dialogRunning = 1;
  const int result = dialog.DoModal();
  m_dialogRunning = 0;
  return result == 1;
}

BOOL TXGraphDataPage::OnNotify(UINT id, UINT code, LPARAM item) {
  if (!m_initialised) return FALSE;
  const int cid = static_cast<int>(id);
  // Set only by branches that altered the model or the options page. Plain selection changes and
  // refused actions leave it false, so they do not mark the page modified.
  bool changed = false;
  if (cid == kAddGroup && code == TXNotify::kButton) {
    changed = AddGroup();
  } else if (cid == kDelete && code == TXNotify::kButton) {
    changed = DeleteSelected();
  } else if (cid == kVariable && code == TXNotify::kButton) {
    changed = ChooseVariable();
  } else if (cid == kDataLabels && code == TXNotify::kButton) {
    changed = RunDataLabels();
  } else if (cid >= kSubtypes[0] && cid <= kSubtypes[3]) {
    if (m_group) {
      (void)m_group->SetSubType(cid - kSubtypes[0]);
      // Redraws kinds and subtypes from the group, so the buttons show the stored value rather
      // than the click.
      ShowKinds();
      changed = true;
    }
  } else if (cid >= kKinds[0] && cid <= kKinds[2]) {
    // The button ids must be consecutive for this subtraction, as for the subtypes above. Choosing
    // kind 4 turns any other group of kind 4 into kind 5, a code that no button carries.
    const int16_t kind = m_kinds[cid - kKinds[0]];
    if (m_group && kind >= 0) {
      (void)m_group->SetKind(kind);
      // One pie group at most.
      if (kind == 4)
        for (int g = 0; g < m_model->GetCount(); ++g)
          if (m_model->GetGroup(g) != m_group && m_model->GetGroup(g)->GetKind() == 4)
            (void)m_model->GetGroup(g)->SetKind(5);
      ShowGroupImages();
      ShowKinds();
      changed = true;
    }
  } else if ((cid == kPrimaryAxis || cid == kSecondaryAxis) && code == TXNotify::kRadio) {
    // The two radios are kept opposite by hand: whatever the notified one now shows, the other
    // gets the reverse. The axis is then read from the primary one.
    SetCheckOf(*this, cid == kPrimaryAxis ? kSecondaryAxis : kPrimaryAxis, CheckOf(*this, cid) == 1 ? 0 : 1);
    if (m_group) {
      (void)m_group->SetAxis(CheckOf(*this, kPrimaryAxis) == 1 ? 0 : 1);
      changed = true;
    }
  } else if (cid == 1029 || cid == 1030 || cid == 1032) {
    if (m_group) {
      const int on = CheckOf(*this, cid) == 1 ? 1 : 0;
      if (cid == 1029) m_group->SetFlag1(on);
      if (cid == 1030) m_group->SetFlag2(on);
      if (cid == 1032) m_group->SetFlag3(on);
      changed = true;
    }
  } else if (code == TXNotify::kKey && (cid == kDepth || cid == kGapDepth || cid == kGapWidth || cid == kOverlap)) {
    if (m_group) {
      // The ranges set in OnInitDialog keep the value within 16 bits. Depth and gap depth go to
      // the model and so affect every group, whereas gap width and overlap go to the current
      // group.
      const auto value = static_cast<int16_t>(GetControl(cid)->GetValue());
      if (cid == kDepth) m_model->SetFirstPercentage(value);
      if (cid == kGapDepth) m_model->SetSecondPercentage(value);
      if (cid == kGapWidth) (void)m_group->SetSecondOption(value);
      if (cid == kOverlap) (void)m_group->SetFirstOption(value);
      changed = true;
    }
  } else if (cid == kRotation && code == TXNotify::kKey) {
    // The rotation is handed to the linked page; with none linked the input has no effect and the
    // page is not marked modified.
    if (m_options) {
      m_options->SetRotation(static_cast<int16_t>(GetControl(kRotation)->GetValue()));
      changed = true;
    }
  } else if (cid == kTree) {
    const auto handle = static_cast<TXTreeItem>(item);
    if (code == TXNotify::kSelectionChanged) {
      SelectionChanged();
    } else if (code == TXNotify::kTreeItemTicked || code == TXNotify::kTreeItemCleared) {
      // A group's tick is the page's own mark, not a change of the chart.
      if (Tree() && Tree()->GetParent(handle) == kTXTreeRoot)
        GroupOf(handle)->SetTickFlag(code == TXNotify::kTreeItemTicked ? 1 : 0);
    } else if (code == TXNotify::kLabelEditEnded) {
      // Only a series keeps an edited label. For a group row this is null, so its text is not
      // stored and goes back to the numbered label at the next rebuild.
      if (TXGraphModelEntry* entry = EntryOf(handle)) {
        entry->SetName(Tree()->GetItemText(handle));
        changed = true;
      }
    }
  }
  // SetModified informs the base page, while m_modified is this page's own flag, without which
  // OnApply does nothing.
  if (changed || m_dialogRunning) {
    SetModified(true);
    m_modified = 1;
  }
  return TRUE;
}

// ---- Drags within the tree.

bool TXGraphDataPage::OnBeginDrag(TXControl& source, TXDataObject& data) {
  TXTreeItems* tree = source.GetTree();
  // The drag carries the row's handle, not a model pointer, so MoveItem can check that the row
  // still exists before using it. With nothing selected no drag starts.
  return tree && tree->GetSelection() &&
         TXSetDragWord(data, kDragFormat, static_cast<uint32_t>(tree->GetSelection()));
}

DWORD TXGraphDataPage::OnDragOver(TXControl& target, const TXDataObject&, int) {
  return target.GetId() == kTree ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
}

DWORD TXGraphDataPage::OnDrop(TXControl& target, const TXDataObject& data, int item) {
  uint32_t dragged = 0;
  // Data in another format, such as a drag from elsewhere, is turned away here.
  if (target.GetId() != kTree || !TXGetDragWord(data, kDragFormat, dragged)) return DROPEFFECT_NONE;
  return MoveItem(static_cast<TXTreeItem>(dragged), item) ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
}

bool TXGraphDataPage::MoveItem(TXTreeItem dragged, TXTreeItem onto) {
  TXTreeItems* tree = Tree();
  if (!tree || onto <= 0 || onto == dragged || !tree->Exists(dragged) || !tree->Exists(onto)) return false;
  // The model object outlives the rebuild of the tree while its row handle does not, so the
  // pointer is kept to find the row again.
  const void* moved = nullptr;
  TXGraphModelGroup* target = GroupOf(onto);
  if (TXGraphModelEntry* entry = EntryOf(dragged)) {
    GroupOf(dragged)->RemoveEntry(entry);
    TXGraphModelEntry* after = EntryOf(onto);
    // The index is taken after the removal. Dragging A onto C in A, B, C leaves B, C, so the place
    // is 2 and the result is B, C, A. A drop on a group row gives 0 and puts the series first.
    PlaceEntry(*target, entry, after ? target->IndexOf(after) + 1 : 0);
    moved = entry;
  } else {
    TXGraphModelGroup* group = GroupOf(dragged);
    // A group dropped on one of its own series has itself as the target, so nothing moves.
    if (group == target) return false;
    m_model->RemoveGroup(group);
    // The group takes the target's place and pushes it down. With G1 dragged onto G3, the removal
    // leaves G2, G3, the index is 1 and the result is G2, G1, G3.
    PlaceGroup(*m_model, group, m_model->GetGroupIndex(target));
    moved = group;
  }
  FillTree();
  ShowGroupImages();
  (void)tree->Select(FindItem(moved));
  SelectionChanged();
  SetModified(true);
  m_modified = 1;
  return true;
}

// ---- Confirming.

int TXGraphDataPage::CanClose() {
  // A page without a model has no edits to check, so it does not keep the sheet open.
  if (!m_initialised || !m_model) return 1;
  if (m_model->GetCount() == 0) {
    (void)TXMessageBoxById(20977);
    return 0;
  }
  // Becomes true with the first acceptable series. Empty groups are passed over, but a model whose
  // groups are all empty ends at message 20978.
  bool valid = false;
  for (int g = 0; g < m_model->GetCount(); ++g) {
    const TXGraphModelGroup* group = m_model->GetGroup(g);
    for (int e = 0; e < group->GetCount(); ++e) {
      const TXGraphModelEntry* entry = group->GetEntry(e);
      const TXVariableEntry* variable = m_dictionary ? m_dictionary->GetEntry(entry->GetVariable()) : nullptr;
      // The message uses the entry's own name, as there is no variable to take one from. The first
      // bad series ends the check, so one message is shown at a time.
      if (!variable) {
        (void)TXMessageBoxByIdWithText(20980, TXTextPool::Format(20980, {entry->GetName()}));
        return 0;
      }
      // Only measures can be plotted as series; the message names the variable rather than the
      // series' possibly edited label.
      if (variable->GetType() != kTXRoleMeasure) {
        (void)TXMessageBoxByIdWithText(20979, TXTextPool::Format(20979, {variable->m_name}));
        return 0;
      }
      valid = true;
    }
  }
  if (valid) return 1;
  (void)TXMessageBoxById(20978);
  return 0;
}

void TXGraphDataPage::OnApply(UINT commandId) {
  // 1 is OK and 12321 is the property sheet's Apply button; other commands leave the chart alone.
  if (!m_initialised || (commandId != 1 && commandId != 12321) || !GetTarget()) return;
  if (!m_modified && !m_dialogRunning) return;
  // A chart that cannot take the model keeps what it had; the page's edits
  // stay for the next try.
  if (GetTarget()->BuildFromModel(*m_model, 1).Failed()) return;
  // Reached only after a successful build, so a second OK or Apply without new edits does not
  // rebuild the chart.
  m_modified = 0;
}
