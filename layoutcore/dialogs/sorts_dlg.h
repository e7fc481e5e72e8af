#pragma once
// The sorts dialog of a block (command 34914): a sheet with a page per axis
// (the column axis only when the block has one) listing the axis's sorts in
// order of precedence, each ascending or descending. Its pages add sorts
// through the sort-variable picker, remove them, turn them round and move
// them; everything works on the working copies of TXSortsDlgData, so the
// block changes only on OK or Apply.
//
//   TXSortsDlgData data;
//   if (data.Init(block, revenue, item).Succeeded()) {
//     TXSortsDlg dialog;
//     if (dialog.SetData(&data).Succeeded()) (void)dialog.DoModal();
//   }
//
// Rankings are sorts too: they stay in the working copies, hidden from the
// lists. Headless, the user agent drives the sheet (class TXSortsDlg), its
// pages by control id, and the picker (template 20581).

#include <memory>
#include <vector>

#include "fndkit/success.h"
#include "layoutcore/dialogs/sorts_dlg_data.h"
#include "widgetkit/draw/image_list.h"
#include "widgetkit/draw/picture_control.h"
#include "widgetkit/property_sheet.h"

class TXSortDescr;

class TXSortsPage : public TXPropertyPage {
 public:
  static constexpr int kAxis0Template = 20541, kAxis1Template = 20572;
  static constexpr int kCaption = 1014, kPicture = 1013, kList = 1003, kAscending = 1004, kDescending = 1005;
  static constexpr int kMoveUp = 1007, kMoveDown = 1008, kAdd = 1001, kRemove = 1002, kHint = 1017;

  // Counts the candidates its axis can still take.
  TXSortsPage(TXSortsDlgData* data, bool axis0);
  ~TXSortsPage() override;

  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;
  // The sheet applies the data object itself.
  void OnApply(UINT) override {}

  // The picker for the page's axis; each chosen candidate becomes an
  // ascending sort. Answers whether the picker ended with OK.
  bool OnAdd();
  void OnRemove();
  void OnAscending() { SetDirection(0); }
  void OnDescending() { SetDirection(1); }
  void OnToggleDirection();
  void OnMoveUp() { Move(-1); }
  void OnMoveDown() { Move(1); }
  void UpdateButtons();
  // The working copy's sorts (rankings left out) in list order; `select`
  // is the row selected afterwards (-1 none).
  void FillList(int select);
  void AddRow(TXSortDescr* descr);
  void SetSortImage(int row);
  void SelectCurrentVariable();

  int GetAxis() const { return m_axis0 ? 0 : 1; }
  int GetCandidatesLeft() const { return m_candidatesLeft; }

 private:
  void SetDirection(int direction);
  void Move(int step);
  TXSortDescr* RowSort(int row) const;

  bool m_axis0;
  TXSortsDlgData* m_data;
  TXVariableDictionnary* m_dictionary;
  TXControl* m_list = nullptr;
  TXImageList m_images;
  TXPictureControl m_picture;
  int m_candidatesLeft = 0;
};

class TXSortsDlg : public TXPropertySheet {
 public:
  TXSortsDlg();
  ~TXSortsDlg() override;

  // Success when the object is not null; the dialog borrows it.
  TXSuccess SetData(TXSortsDlgData* data);
  BOOL OnInitDialog() override;
  // OK applies and ends with 1, Cancel ends with 2, Apply applies with a
  // recompute and shows the working copies again.
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

  TXSortsPage* GetAxisPage(int axis) const { return m_pages[axis != 0 ? 1 : 0].get(); }
  TXSortsDlgData* GetData() const { return m_data; }

 private:
  std::unique_ptr<TXSortsPage> m_pages[2];
  TXSortsDlgData* m_data = nullptr;
};

class TXSortVariablePicker : public TXDialog {
 public:
  static constexpr int kTemplateId = 20581;
  static constexpr int kText = 1050, kList = 1037;

  // Collects the candidates of the axis.
  TXSortVariablePicker(TXSortsDlgData* data, bool axis0);
  ~TXSortVariablePicker() override;

  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;
  // The candidates that are sortable and not sorted yet, the first
  // selected; candidates left is their number.
  void FillList();
  void AddCandidateRow(const TXVariableDictionnary* dictionary, int candidate);
  void SetCandidateImage(int row, int qualification);
  int GetCandidatesLeft() const { return m_candidatesLeft; }

 private:
  // The selected rows' candidates become the data object's choice.
  void Choose();

  bool m_axis0;
  TXSortsDlgData* m_data;
  std::vector<TXSortCandidate> m_candidates[2];
  TXImageList m_images;
  TXControl* m_list = nullptr;
  int m_candidatesLeft = 0;
};

// Registers the sorts templates, texts and images (once; also done when
// the library loads).
void TXRegisterSortsDialogResources();
