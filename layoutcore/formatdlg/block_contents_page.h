#pragma once
// TXBlockContentsPage: the Contents tab of the Format sheet for one block.
// On the left the variables of the document's data (1000); on the right a
// tree (1003) of the block's three sections, the first axis, the second
// axis and the body, each with its variables (hidden ones dimmed, state
// 16). The user adds (1001), removes (1002) and moves (1007, 1008)
// variables, drags them between the views and within the tree, and hides
// or shows one through the tree's popup. The page edits the working copy
// of the report's structure that the target hands out (GetViewEntry):
// leaving the page, OK and Apply turn the section lists into edits of that
// structure entry and mark the structure changed, which the target writes
// back to the report.
//
// Before OK and Apply (and before the page is left) CanClose checks what
// the block can show: a table or crosstab needs a body, and a first axis
// when it has a second; a chart needs a first axis and measures only in
// its body.

#include <array>
#include <cstdint>
#include <vector>

#include "dataforge/dictionary/variable.h"
#include "layoutcore/formatdlg/format_sheet.h"
#include "widgetkit/control_drag.h"
#include "widgetkit/draw/image_list.h"
#include "widgetkit/tree_items.h"

class TXSortDescrList;
class TXStructureNode;
class TXVariableDictionnary;

class TXBlockContentsPage : public TXFormatPage, public TXControlDragHandler {
 public:
  // Messages.
  static constexpr uint32_t kTextNotTogether = 28652;
  static constexpr uint32_t kTextFirstAxisNeeded = 20719;
  static constexpr uint32_t kTextChartMeasuresOnly = 20720;
  static constexpr uint32_t kTextChartAxisNeeded = 20721;
  // The drag formats: a variable of the left view, a tree item's index.
  static constexpr uint32_t kFormatVariable = 1635148903;  // "gdva"
  static constexpr uint32_t kFormatItem = 1970693223;      // "gdvu"
  // The popup that hides or shows a variable, and its one command.
  static constexpr int kPopupMenu = 20512;
  static constexpr UINT kToggleCommand = 1;
  // Sections.
  static constexpr int kFirstAxis = 0;
  static constexpr int kSecondAxis = 1;
  static constexpr int kBody = 2;

  explicit TXBlockContentsPage(TXFormatSheet* sheet);
  ~TXBlockContentsPage() override;

  BOOL OnInitDialog() override;
  // Reads the structure afresh each time the tab is shown.
  BOOL OnSetActive() override;
  // Refused while CanClose says no; otherwise the edits go to the structure.
  BOOL OnKillActive() override;
  int CanClose() override;
  void OnApply(UINT commandId) override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

  bool OnBeginDrag(TXControl& source, TXDataObject& data) override;
  DWORD OnDragOver(TXControl& target, const TXDataObject& data, int item) override;
  DWORD OnDrop(TXControl& target, const TXDataObject& data, int item) override;

  // What the tree now shows in a section (hidden variables left out) and
  // its hidden ones.
  const std::vector<uint32_t>& GetWorkingList(int section) const { return m_work[static_cast<size_t>(section)]; }
  const std::vector<uint32_t>& GetHiddenList(int section) const { return m_hidden[static_cast<size_t>(section)]; }
  bool IsModified() const { return m_modified; }

  // The name of a temporary copy: "kkzkkzkk", with "q" appended as long as
  // the dictionary has a variable of that name.
  static TXString TemporaryName(const TXVariableDictionnary& dictionary);

 private:
  TXStructureNode* Node() const;
  TXVariableDictionnary* Dictionary() const;
  int Kind() const;
  TXString NameOf(uint32_t variable) const;
  int ImageOf(uint32_t variable) const;
  int QualificationOf(uint32_t variable) const;

  void FillLeft();
  void FillTree();
  void ReadLists();
  void Collect();
  void UpdateButtons();
  void Changed();

  // The section of a header or of a variable item; -1 for none.
  int SectionOf(TXTreeItem item) const;
  TXTreeItem HeaderOf(int section) const;
  bool IsVariableItem(TXTreeItem item) const;
  // Every variable of the three sections, with `extra`.
  bool UsableWith(uint32_t extra) const;
  // Whether the section takes no such variable: a chart's body takes
  // measures only, a free-form block's second axis nothing.
  bool SectionRefuses(int section, uint32_t variable) const;
  bool SectionHolds(int section, uint32_t variable) const;
  // A variable item after `at` (a header: as its first child); 0 on failure.
  TXTreeItem InsertVariableItem(uint32_t variable, TXTreeItem at, uint32_t state);

  void AddChosen();
  void RemoveChosen();
  void MoveChosen(bool up);
  void ToggleHidden(TXTreeItem item);
  bool DropVariable(uint32_t variable, TXTreeItem at, bool check);
  bool MoveItem(TXTreeItem moved, TXTreeItem at, bool check);

  // The edits of the working lists into the structure; false at the first
  // edit the structure refused.
  bool Reconcile();
  bool ReconcileSection(int section);
  // The block (now a crosstab) takes, for each variable on its axes, the
  // first of `sorts` on that variable unless it sorts it already.
  void KeepAxisSorts(const TXSortDescrList& sorts);
  void ReplaceByTemporaryCopies();

  TXControl* m_list = nullptr;
  TXControl* m_tree = nullptr;
  int m_initialised = 0;
  std::array<std::vector<uint32_t>, 3> m_read;       // as the structure has them
  std::array<std::vector<uint32_t>, 3> m_work;       // as the tree shows them
  std::array<std::vector<uint32_t>, 3> m_hidden;     // hidden, as the tree shows them
  std::array<TXString, 3> m_names;
  bool m_modified = false;
  bool m_refill = false;
  TXImageList m_images;
};

// Registers template 20512, the page's texts and pictures (once; also done
// when the library loads).
void TXRegisterContentsPageResources();
