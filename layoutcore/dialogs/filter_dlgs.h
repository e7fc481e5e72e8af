#pragma once
// The filter dialogs of a block, over a block edit session whose working
// filter list they change and commit (Apply: with a new computation; OK):
//
//   TXFiltersDlg (template 20537)          the filtered variables in a tree,
//                                          the values of the selected one to
//                                          tick, adding and removing
//                                          variables, a condition
//   TXFilterVariablesDlg (template 20538)  the variables that may still be
//                                          filtered, for TXFiltersDlg to add
//   TXVariableValuesDlg (template 20539)   the values kept of one variable
//                                          (the session's current variable)
//
//   TXBlockEditSession session;
//   (void)session.Init(block, 0);
//   TXFiltersDlg dialog(&session, block->GetDictionary());
//   dialog.DoModal();                                // 1 OK, 2 Cancel
//
// A filter record of the working list holds either the ticked values of
// its variable (no condition) or a condition from dataforge's condition
// dialog and the values the calculator found to pass it. Unticking the
// last value removes the record; its variable stays in the tree until it
// is removed. A variable with a ranking is added only once the user agreed
// to lose the ranking. The value lists are check lists whose ticks fire
// 602; the picker's tree takes several chosen items.

#include <cstdint>
#include <vector>

#include "cubestore/typed_value.h"
#include "widgetkit/dialog.h"

class TXBlockEditSession;
class TXBlockFmt;
class TXFilterEntry;
class TXVariableDictionnary;

class TXFiltersDlg : public TXDialog {
 public:
  static constexpr int kTemplateId = 20537;
  static constexpr int kApply = 12321;
  static constexpr int kAdd = 1023;
  static constexpr int kRemove = 1024;
  static constexpr int kCondition = 1020;
  static constexpr int kShowAll = 1029;
  static constexpr int kSelectAll = 1031;
  static constexpr int kTree = 1022;
  static constexpr int kValues = 1030;

  // Both stay their owner's.
  TXFiltersDlg(TXBlockEditSession* session, TXVariableDictionnary* dictionary);

  // Ticks every value (1) or none (other), as the user would not: no
  // notification.
  void SelectAllValues(int flag);
  // The variables of the tree, in tree order.
  const std::vector<uint32_t>& GetShownVariables() const { return m_shown; }

  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

 private:
  void FillTree(uint32_t preferred);
  bool AddVariable(uint32_t variable);
  bool FillValues(uint32_t variable, bool showAll);
  uint32_t SelectedVariable() const;
  void ValuesChanged();
  void AddVariables();
  void RemoveSelected();
  void RunCondition();
  void Changed();
  TXFilterEntry* Record(uint32_t variable) const;

  TXBlockEditSession* m_pSession;
  TXVariableDictionnary* m_pDictionary;
  std::vector<uint32_t> m_shown;
  std::vector<TXTypedValue> m_values;  // of the selected variable, by item data
  TXControl* m_pTree = nullptr;
  TXControl* m_pList = nullptr;
};

class TXFilterVariablesDlg : public TXDialog {
 public:
  static constexpr int kTemplateId = 20538;
  static constexpr int kTree = 1034;

  // The shown variables and the block stay the caller's.
  TXFilterVariablesDlg(HWND parent, HWND owner, const std::vector<uint32_t>* shown, TXBlockFmt* block);

  // The ticked candidates, in tree order, after OK.
  const std::vector<uint32_t>& GetChosen() const { return m_chosen; }
  const std::vector<uint32_t>& GetCandidates() const { return m_candidates; }

  // No candidate: message 20930 and the run ends with 1 (nothing chosen).
  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

 private:
  const std::vector<uint32_t>* m_pShown;
  TXBlockFmt* m_pBlock;
  std::vector<uint32_t> m_candidates;
  std::vector<uint32_t> m_chosen;
  TXControl* m_pTree = nullptr;
};

class TXVariableValuesDlg : public TXDialog {
 public:
  static constexpr int kTemplateId = 20539;
  static constexpr int kShowAll = 1018;
  static constexpr int kSelectAll = 1021;
  static constexpr int kList = 1019;

  explicit TXVariableValuesDlg(TXBlockEditSession* session);

  // No value: message 20930 and the run ends with 1, changing nothing.
  BOOL OnInitDialog() override;
  // OK with at least one value ticked (and the ranking given up when there
  // is one) sets the variable's filter to the ticked values and commits;
  // it ends with 1 in every case. Cancel ends with 2.
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

 private:
  void Fill(bool showAll);
  TXBlockEditSession* m_pSession;
  uint32_t m_nVariable = 0;
  std::vector<TXTypedValue> m_values;
  bool m_bFilled = false;
  TXControl* m_pList = nullptr;
};

// The name a filter dialog shows for a variable (its second name when the
// name is empty); empty without an entry.
TXString TXFilterVariableName(const TXVariableDictionnary* dictionary, uint32_t variable);
