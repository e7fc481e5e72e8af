#pragma once
// TXBreaksDlg (sheet title 20799): the breaks of a block, one page per axis
// (TXBreaksPage; a crosstab has two). Each page lists the block level and
// the breaks of its axis as a tree, with the values of a break on a single
// variable under it, shows the eleven options of the selected entry as
// check boxes (0 on, 1 off, 2 not applicable: disabled) and adds, edits and
// removes breaks (TXBreakContentsDlg) and chooses the values a break keeps
// apart (TXBreakValuesDlg). Every change goes through the adapter's working
// copy at once; Apply and OK commit it to the report (with and without a
// new layout), Cancel leaves what Apply committed.
//
//   TXBreaksDlg sheet;
//   if (sheet.SetData(&adapter).Succeeded()) result = sheet.DoModal();   // 1 OK, 2 Cancel
//
// A value entry shows its own three options, which the adapter cannot
// store: they are shown, never written (the break's own options stay).
// At most ten entries (the block level and nine breaks) may stand in a
// tree: Add is disabled from then on.
//
// Tree items carry the pair (break, value) packed in their item data:
// break * 65536 + value + 1 (value -1 for a break itself); a break's value
// entries are its children.

#include <memory>

#include "fndkit/success.h"
#include "widgetkit/property_sheet.h"

class TXSortBreakListAdapter;

class TXBreaksPage : public TXPropertyPage {
 public:
  static constexpr int kMaxEntries = 10;
  // The controls of one page; the second page has its own ids.
  struct Ids {
    int group, picture, tree, text1, text2;
    int options[11];
    int edit, values, remove, add;
  };
  static const Ids kFirst;
  static const Ids kSecond;

  TXBreaksPage(int axisFlag, TXPropertySheet* sheet, TXSortBreakListAdapter* adapter);

  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;
  // Every change is written at once.
  void OnApply(UINT commandId) override { (void)commandId; }

  int GetAxisFlag() const { return m_nAxis; }
  const Ids& GetIds() const { return m_nAxis ? kFirst : kSecond; }
  // The selected pair; (0, -1) without a selection.
  void GetSelectedPair(int* breakIndex, int* valueIndex) const;

 private:
  void Fill(bool afterAdd);
  void RefreshOptions();
  void WriteOptions();
  void EditBreak(int breakIndex);
  void RemoveBreak(int breakIndex);
  TXString BreakLabel(int breakIndex) const;
  void Changed();

  int m_nAxis;
  TXSortBreakListAdapter* m_pAdapter;
  TXControl* m_pTree = nullptr;
};

class TXBreaksDlg : public TXPropertySheet {
 public:
  static constexpr int kTitle = 20799;

  TXBreaksDlg();
  ~TXBreaksDlg() override;

  // Failure without an adapter (the adapter stays its owner's).
  TXSuccess SetData(TXSortBreakListAdapter* adapter);

  // The first page, and the second when the adapter has a second axis.
  BOOL OnInitDialog() override;
  // OK commits (0) and ends with 1; Apply commits (1) and disables Apply;
  // Cancel ends with 2.
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

  TXBreaksPage* GetBreaksPage(int index) const { return index == 0 ? m_pFirst.get() : m_pSecond.get(); }

 private:
  TXSortBreakListAdapter* m_pAdapter = nullptr;
  std::unique_ptr<TXBreaksPage> m_pFirst;
  std::unique_ptr<TXBreaksPage> m_pSecond;
};

// The breaks sheet under the name the edit command uses.
using TXDialog20799 = TXBreaksDlg;
