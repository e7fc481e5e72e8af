#pragma once
// TXGraphDataPage: the Format sheet's chart data page. The chart's groups
// and their series show as a tree; the user adds, deletes, renames and
// moves them (also by dragging within the tree), binds a series to a
// variable, and sets per group its kind, subtype, axis, options, overlap,
// gap width and data labels, and for the whole chart the depth, the gap
// depth and a pie's rotation.
//
// The page edits a structure model of the chart, never the chart: it pulls
// the model from the target each time it becomes the active tab, pushes it
// into the target's working copy when it is left, and commits it on OK or
// Apply when it changed. Before OK and Apply it checks that every series
// shows a measure (CanClose). The chart type and the rotation come from the
// linked chart type page.

#include <map>
#include <memory>

#include "layoutcore/formatdlg/format_sheet.h"
#include "widgetkit/control_drag.h"
#include "widgetkit/draw/image.h"
#include "widgetkit/tree_items.h"

class TXGraphModel;
class TXGraphModelEntry;
class TXGraphModelGroup;
class TXGraphOptionsPage;
class TXVariableDictionnary;

class TXGraphDataPage : public TXFormatPage, private TXControlDragHandler {
 public:
  static constexpr int kTree = 1037;
  static constexpr int kAddGroup = 1024, kDelete = 1025, kVariable = 1028, kDataLabels = 1038;
  static constexpr int kKinds[3] = {1044, 1045, 1046};
  static constexpr int kSubtypes[4] = {1033, 1034, 1035, 1036};
  static constexpr int kRotation = 1066, kDepth = 1062, kGapDepth = 1063, kGapWidth = 1064, kOverlap = 1065;
  static constexpr int kPrimaryAxis = 1026, kSecondaryAxis = 1027;

  explicit TXGraphDataPage(TXFormatSheet* sheet);
  ~TXGraphDataPage() override;

  void SetLinkedPage(TXFormatPage* page) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  int CanClose() override;
  void OnApply(UINT commandId) override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

  TXGraphModel* GetModel() const { return m_model.get(); }
  TXGraphModelGroup* GetCurrentGroup() const { return m_group; }
  bool IsModified() const { return m_modified != 0; }

 private:
  // The chart type the page offers its kinds for.
  int32_t ChartType();
  TXTreeItems* Tree();
  void FillTree();
  void ShowGroupImages();
  void ShowSeriesImage(TXTreeItem item, const TXGraphModelEntry* entry);
  void SelectionChanged();
  void ShowKinds();
  void ShowSubtypes();
  // The group an item stands for (a series item: its parent's).
  TXGraphModelGroup* GroupOf(TXTreeItem item);
  TXGraphModelEntry* EntryOf(TXTreeItem item);
  bool AddGroup();
  bool DeleteSelected();
  bool ChooseVariable();
  bool RunDataLabels();
  void ShowPicture(int id, uint16_t bitmap);
  void Hide(std::initializer_list<int> ids);
  // The item whose data is `object`; 0 when none.
  TXTreeItem FindItem(const void* object);

  // TXControlDragHandler: drags within the tree.
  bool OnBeginDrag(TXControl& source, TXDataObject& data) override;
  DWORD OnDragOver(TXControl& target, const TXDataObject& data, int item) override;
  DWORD OnDrop(TXControl& target, const TXDataObject& data, int item) override;
  bool MoveItem(TXTreeItem dragged, TXTreeItem onto);

  int m_dialogRunning = 0;
  int m_initialised = 0;
  int m_modified = 0;
  int16_t m_kinds[3] = {0, 0, 0};
  TXGraphOptionsPage* m_options = nullptr;
  std::unique_ptr<TXGraphModel> m_model;
  TXGraphModelGroup* m_group = nullptr;
  TXVariableDictionnary* m_dictionary = nullptr;
  std::map<uint16_t, std::unique_ptr<TXImage>> m_bitmaps;
};
