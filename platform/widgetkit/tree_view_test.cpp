// Trees, list views with several chosen items, and drags between them in
// a dialog driven by the test as a user would.
#include "widgetkit/tree_items.h"

#include <gtest/gtest.h>

#include <vector>

#include "widgetkit/control.h"
#include "widgetkit/control_drag.h"
#include "widgetkit/dialog.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/dialog_template.h"
#include "widgetkit/user_agent.h"

namespace {

// The first letter is the lowest byte: 0x61766467 holds 'g' (0x67), 'd', 'v' and 'a' from low to
// high.
constexpr uint32_t kWord = 1635148903;  // "gdva"

TEST(TreeItemsTest, InsertsUnderAndAfterAndWalksInTreeOrder) {
  TXTreeItems tree;
  const TXTreeItem a = tree.InsertItem("A", 0, 0, kTXTreeRoot, kTXTreeLast);
  const TXTreeItem b = tree.InsertItem("B", 0, 0, kTXTreeRoot, kTXTreeLast);
  // Handles run A = 1, B = 2, a2 = 3, a1 = 4, a1.5 = 5. The children are inserted out of order on
  // purpose: a1 goes before a2 and a1.5 between them, which covers the first, last and
  // after-a-sibling places.
  const TXTreeItem a2 = tree.InsertItem("a2", 4, 12, a, kTXTreeLast);
  const TXTreeItem a1 = tree.InsertItem("a1", 5, 11, a, kTXTreeFirst);
  const TXTreeItem a15 = tree.InsertItem("a1.5", 6, 15, a, a1);
  EXPECT_EQ(tree.InsertItem("bad", 0, 0, a, b), 0);  // b is not a child of a
  // No item has handle 99, so the parent check refuses it. Neither refused insertion adds an
  // entry, which is why the walk below sees five items.
  EXPECT_EQ(tree.InsertItem("bad", 0, 0, 99, kTXTreeLast), 0);

  std::vector<TXString> order;
  for (int i = 0; i < tree.GetCount(); ++i) order.push_back(tree.GetItemText(tree.ItemAt(i)));
  EXPECT_EQ(order, (std::vector<TXString>{"A", "a1", "a1.5", "a2", "B"}));
  // B is the second entry of the flat list but comes last in tree order, after A and its three
  // children.
  EXPECT_EQ(tree.IndexOf(b), 4);
  EXPECT_EQ(tree.GetParent(a15), a);
  EXPECT_EQ(tree.GetParent(a), kTXTreeRoot);
  EXPECT_EQ(tree.GetChild(a), a1);
  EXPECT_EQ(tree.GetChild(kTXTreeRoot), a);
  EXPECT_EQ(tree.GetPrevSibling(a1), 0);
  EXPECT_EQ(tree.GetNextSibling(a15), a2);
  EXPECT_EQ(tree.GetNextSibling(a2), 0);
  EXPECT_EQ(tree.GetItemData(a15), 15);
  EXPECT_EQ(tree.GetItemImage(a1), 5);
  ASSERT_TRUE(tree.SetItemState(a2, kTXTreeStateHidden));
  EXPECT_EQ(tree.GetItemState(a2), kTXTreeStateHidden);

  // Several chosen items; choosing one alone clears the others.
  ASSERT_TRUE(tree.Select(a1));
  ASSERT_TRUE(tree.SetChosen(a2, true));
  // The result is in tree order; here that is also the order in which the two were chosen.
  EXPECT_EQ(tree.GetChosenItems(), (std::vector<TXTreeItem>{a1, a2}));
  EXPECT_EQ(tree.GetSelection(), a2);
  ASSERT_TRUE(tree.Select(b));
  EXPECT_EQ(tree.GetChosenItems(), (std::vector<TXTreeItem>{b}));

  // Deleting a parent deletes its children; handles are not reused.
  ASSERT_TRUE(tree.DeleteItem(a));
  EXPECT_EQ(tree.GetCount(), 1);
  EXPECT_FALSE(tree.Exists(a1));
  EXPECT_FALSE(tree.DeleteItem(a));
  // C is placed first but still gets handle 6, above the 5 of a1.5, because deleting items never
  // winds the counter back.
  EXPECT_GT(tree.InsertItem("C", 0, 0, kTXTreeRoot, kTXTreeFirst), a15);
  // The caret was already on b when A's subtree went, so neither the deletion nor the insertion
  // moves the selection.
  EXPECT_EQ(tree.GetSelection(), b);
}

TEST(ListViewTest, SeveralSelectedItemsAndImages) {
  TXControl list(1000, TXControlKind::ListView);
  for (const char* text : {"Country", "Product", "Revenue"}) (void)list.AddString(text);
  ASSERT_TRUE(list.SetItemImage(2, 6));
  EXPECT_EQ(list.GetItemImage(2), 6);
  // The list has rows 0 to 2, so row 7 is unknown and answers -1, as in the tree.
  EXPECT_EQ(list.GetItemImage(7), -1);
  list.SetMultiSelect(true);
  ASSERT_TRUE(list.SetCurSel(0));
  ASSERT_TRUE(list.SetItemSelected(2, true));
  EXPECT_EQ(list.GetSelectedItems(), (std::vector<int>{0, 2}));
  // Adding row 2 to the selection also makes it the current row, while row 0 stays selected.
  EXPECT_EQ(list.GetCurSel(), 2);
  // Setting the current row drops the rest of the selection, even with several rows allowed.
  ASSERT_TRUE(list.SetCurSel(1));
  EXPECT_EQ(list.GetSelectedItems(), (std::vector<int>{1}));
  EXPECT_EQ(list.GetTree(), nullptr);
  TXControl tree(1003, TXControlKind::Tree);
  EXPECT_NE(tree.GetTree(), nullptr);
}

TEST(DragWordTest, FourBytePayloadsUnderTheirFormat) {
  EXPECT_EQ(TXDragFormatTag(kWord), TXString("gdva"));
  // Only the top byte differs from kWord, so the tag differs only in its last letter.
  EXPECT_EQ(TXDragFormatTag(1970693223), TXString("gdvu"));
  TXDataObject data;
  ASSERT_TRUE(TXSetDragWord(data, kWord, 0x12345678));
  uint32_t value = 0;
  ASSERT_TRUE(TXGetDragWord(data, kWord, value));
  EXPECT_EQ(value, 0x12345678u);
  // The word was stored under kWord alone; asking for another format must fail rather than hand
  // over those bytes.
  EXPECT_FALSE(TXGetDragWord(data, 1970693223, value));
  // Three bytes now stand under the same format, so the reader must check the length and not just
  // the name.
  ASSERT_TRUE(data.SetData("gdva", {1, 2, 3}));  // another length is refused
  EXPECT_FALSE(TXGetDragWord(data, kWord, value));
}

// A dialog with a list view and a tree, each its own drag handler: the
// list gives the chosen row's data, the tree takes it under the drop item,
// and refuses drops onto no item.
constexpr int kTemplate = 30901;

class DragDialog : public TXDialog, public TXControlDragHandler {
 public:
  DragDialog() : TXDialog(nullptr, kTemplate) {}
  BOOL OnInitDialog() override {
    if (!BindControl(1000, &list) || !BindControl(1003, &tree)) return FALSE;
    for (const char* text : {"Country", "Product"}) list->SetItemData(list->AddString(text), 70 + list->GetCount());
    header = tree->GetTree()->InsertItem("Body", 0, 0, kTXTreeRoot, kTXTreeLast);
    list->SetMultiSelect(true);
    list->SetDragHandler(this);
    tree->SetDragHandler(this);
    return TRUE;
  }
  // Control 1 is the OK button: it is left unhandled and unrecorded, so notified holds only what
  // the list and the tree report.
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override {
    if (id == 1) return FALSE;
    notified.push_back({static_cast<int>(id), static_cast<int>(code), static_cast<int>(item)});
    return TRUE;
  }
  bool OnBeginDrag(TXControl& source, TXDataObject& data) override {
    // The payload comes from the current row, so the dragged row has to be chosen before this is
    // called. The tree registers the same handler, and the source comparison is what makes it give
    // nothing.
    return &source == list && TXSetDragWord(data, kWord, static_cast<uint32_t>(list->GetItemData(list->GetCurSel())));
  }
  DWORD OnDragOver(TXControl& target, const TXDataObject& data, int item) override {
    uint32_t v = 0;
    // The whole && chain is the condition of the ?:. Item handles start at 1, so item > 0 turns
    // away both -1 (no item) and 0, which InsertItem would take as the root.
    return &target == tree && item > 0 && TXGetDragWord(data, kWord, v) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  }
  DWORD OnDrop(TXControl&, const TXDataObject& data, int item) override {
    uint32_t v = 0;
    (void)TXGetDragWord(data, kWord, v);
    // The item under the drop is a tree handle and becomes the parent. The new handle is kept so
    // that the test can look for it in the notes.
    dropped.push_back(tree->GetTree()->InsertItem("dropped", 4, v, item, kTXTreeLast));
    return DROPEFFECT_COPY;
  }

  struct Note {
    int id, code, item;
    // Comparing whole vectors of notes with EXPECT_EQ needs this operator.
    bool operator==(const Note&) const = default;
  };
  TXControl* list = nullptr;
  TXControl* tree = nullptr;
  TXTreeItem header = 0;
  std::vector<Note> notified;
  std::vector<TXTreeItem> dropped;
};

TEST(ControlDragTest, TheDriverDragsFromAListOntoATreeItem) {
  TXDialogTemplates::Register({kTemplate, "Drag", {{1, TXControlKind::Button, "OK"},
                                                    {1000, TXControlKind::ListView, ""},
                                                    {1003, TXControlKind::Tree, ""}}});
  DragDialog dialog;
  // The driver must be queued before DoModal, which is where it runs; it captures the dialog by
  // reference, so the dialog has to outlive the run.
  TXUserAgent::Get().ScriptDialog(kTemplate, [&](TXDialogDriver& d) {
    EXPECT_FALSE(d.Drag(1000, 1, 1003, -1));  // onto no item: refused
    dialog.notified.clear();
    // The driver takes positions, while the handler receives handles: position 0 in the tree
    // arrives as the header's handle.
    EXPECT_TRUE(d.Drag(1000, 1, 1003, 0));    // Product onto the header
    EXPECT_FALSE(d.Drag(1003, 0, 1000, 0));   // the tree gives nothing
    EXPECT_TRUE(d.ToggleSelect(1000, 0));
    // Position 1 in tree order is the item just dropped, since it is the only child of the header.
    EXPECT_TRUE(d.ContextMenu(1003, 1));
    // The tree holds two items by now, so position 5 does not exist.
    EXPECT_FALSE(d.Select(1003, 5));
    d.PressOK();
  });
  ASSERT_EQ(dialog.DoModal(), 1);
  // Only the accepted drag may reach OnDrop.
  ASSERT_EQ(dialog.dropped.size(), 1u);
  const TXTreeItem made = dialog.dropped[0];
  // The source row was already chosen by the refused drag: no second 1302;
  // the tree's header was chosen before it refused to give anything.
  using Note = DragDialog::Note;
  // List notes carry a row and tree notes a handle. The second note comes from ToggleSelect; the
  // last two come from ContextMenu, which chooses the item before it reports the menu.
  EXPECT_EQ(dialog.notified, (std::vector<Note>{{1003, 1302, dialog.header},
                                                {1000, 1302, 0},
                                                {1003, 1302, made},
                                                {1003, 1309, made}}));
}

// Tree tick boxes and renames as the driver works them, and picture
// buttons in radio mode, which stay pressed.
class TickDialog : public TXDialog {
 public:
  // An id of its own, 30902, keeps this template and its script apart from those of DragDialog.
  TickDialog() : TXDialog(nullptr, kTemplate + 1) {}
  BOOL OnInitDialog() override {
    if (!BindControl(1003, &tree)) return FALSE;
    header = tree->GetTree()->InsertItem("Body", 0, 0, kTXTreeRoot, kTXTreeLast);
    return TRUE;
  }
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override {
    if (id == 1) return FALSE;
    notified.push_back({static_cast<int>(id), static_cast<int>(code), static_cast<int>(item)});
    return TRUE;
  }
  TXControl* tree = nullptr;
  TXTreeItem header = 0;
  std::vector<DragDialog::Note> notified;
};

TEST(ControlDragTest, TheDriverTicksAndRenamesTreeItemsAndPressesPictureRadios) {
  TXDialogTemplates::Register({kTemplate + 1, "Ticks", {{1, TXControlKind::Button, "OK"},
                                                        {1003, TXControlKind::Tree, ""},
                                                        {1004, TXControlKind::Picture, ""}}});
  TickDialog dialog;
  TXUserAgent::Get().ScriptDialog(kTemplate + 1, [&](TXDialogDriver& d) {
    // The tree pointer is set by OnInitDialog, so it can be used only inside the driver, not
    // before DoModal.
    TXTreeItems& tree = *dialog.tree->GetTree();
    EXPECT_FALSE(d.CheckItem(1003, 0, 1));  // no tick boxes yet
    tree.SetCheckBoxes(true);
    EXPECT_TRUE(d.CheckItem(1003, 0, 1));
    EXPECT_TRUE(tree.GetItemCheck(dialog.header));
    EXPECT_TRUE(d.CheckItem(1003, 0, 0));
    EXPECT_FALSE(tree.GetItemCheck(dialog.header));
    EXPECT_FALSE(d.CheckItem(1003, 4, 1));  // no such item
    EXPECT_TRUE(d.RenameItem(1003, 0, "Rows"));
    EXPECT_EQ(tree.GetItemText(dialog.header), TXString("Rows"));
    d.Find(1004)->SetPictureRadio(true);
    EXPECT_TRUE(d.Click(1004));
    // A second click must leave the button pressed; a plain toggle would be back at 0 here.
    EXPECT_TRUE(d.Click(1004));
    EXPECT_EQ(d.Find(1004)->GetCheck(), 1);
    d.PressOK();
  });
  ASSERT_EQ(dialog.DoModal(), 1);
  const TXTreeItem h = dialog.header;
  using Note = DragDialog::Note;
  // Five notes stand for the five accepted actions: tick, untick, rename and two clicks.
  EXPECT_EQ(dialog.notified, (std::vector<Note>{{1003, 1305, h}, {1003, 1306, h}, {1003, 1308, h},
                                                {1004, 1701, 0}, {1004, 1701, 0}}));
}

}  // namespace
