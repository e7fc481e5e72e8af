#pragma once
// The three dialogs that edit one break of a block axis:
//
//   TXBreakContentsDlg (template 20521)    the variables of a new or an
//                                          existing break, and its position
//   TXBreakPropertiesDlg (template 20522)  the options of one break and its
//                                          position (TXDialog20522)
//   TXBreakValuesDlg (template 20539)      the values of the break variable
//                                          that the break keeps apart
//
// The axis flag is 1 for a block's first axis (rows), 0 for the second.
// The contents dialog writes through the breaks' list adapter on OK only,
// the properties dialog writes the descriptor's flag word on OK only, the
// values dialog replaces the value filter's values on OK only:
//
//   TXBreakContentsDlg add(nullptr, &adapter, adapter.GetItemCount(1), 1);
//   if (add.DoModal() == 1) ...                        // the break exists
//
//   TXBreakPropertiesDlg props(nullptr, 1, copy, block);
//   props.SetPosition(level);
//   props.SetPositionRange(1, last);
//   if (props.DoModal() == 1) level = props.GetPosition();   // copy's bits written
//
// Options of the properties dialog and the flag bit each writes (bits 0-7,
// then 8, 9 and 14 of the flag word). At the block level (position 0): box
// 1038 is disabled in a crosstab; 1041, 1045 and 1000 are disabled, cleared
// and not written; 1046 and 1047 are hidden and written. At a break: 1042
// is disabled, cleared and written (cleared); 1046 and 1047 hidden,
// disabled, cleared and not written; 1000 enables the values button 1059.
//
// The multiple choices of lists 1037 and 1019 are the ticked items of
// check lists; list 1037 fires 1500 when an item is ticked, 1019 fires 602.

#include <cstdint>
#include <memory>
#include <vector>

#include "cubestore/typed_value.h"
#include "widgetkit/dialog.h"

class TXBlockDescr;
class TXBlockFmt;
class TXBreakDescriptor;
class TXCondition;
class TXReportCalculator;
class TXSortBreakListAdapter;
class _TXReport;

// "Rows" or "Columns": the axis text of an axis flag.
TXString TXBreakAxisText(int axisFlag);

class TXBreakContentsDlg : public TXDialog {
 public:
  static constexpr int kTemplateId = 20521;
  static constexpr int kVariables = 1037;
  static constexpr int kPosition = 1000;

  // The adapter stays its owner's; `index` equal to the break count makes
  // a new break.
  TXBreakContentsDlg(HWND parent, TXSortBreakListAdapter* adapter, int index, int axisFlag);

  BOOL OnInitDialog() override;
  // OK (1) writes and ends with 1; Cancel ends with -1.
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

 private:
  bool IsNew() const;
  void UpdateOk();
  TXSortBreakListAdapter* m_pAdapter;
  int m_nIndex;
  int m_nAxis;
  TXControl* m_pList = nullptr;
  TXControl* m_pPosition = nullptr;
  TXControl* m_pOk = nullptr;
};

class TXBreakPropertiesDlg : public TXDialog {
 public:
  static constexpr int kTemplateId = 20522;
  static constexpr int kHelpId = 5699;
  static constexpr int kPosition = 1002;
  static constexpr int kValues = 1059;
  static constexpr int kValueFilter = 1000;  // option 11
  static constexpr int kOptionCount = 11;
  // The boxes in option order and the flag-word bit of each.
  static constexpr int kOptionIds[kOptionCount] = {1038, 1039, 1040, 1041, 1042, 1043, 1044, 1045, 1046, 1047, 1000};
  static constexpr int kOptionBits[kOptionCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 14};

  // The descriptor and the block stay their owner's; the dictionary names
  // the break's variables in the title.
  TXBreakPropertiesDlg(HWND owner, int axisFlag, TXBreakDescriptor* descriptor, TXBlockFmt* block);

  void SetReport(_TXReport* report) { m_pReport = report; }
  // Stored, and shown in 1002 while the dialog runs.
  void SetPosition(int value);
  // The field's range; the field is disabled when both are equal.
  void SetPositionRange(int low, int high);
  int GetPosition() const { return m_nPosition; }
  // The same under the names the level openers use.
  void SetValue(int value) { SetPosition(value); }
  void SetRange(int low, int high) { SetPositionRange(low, high); }
  int GetValue() const { return GetPosition(); }

  BOOL OnInitDialog() override;
  // OK writes the options of the position's column, reads the position
  // and ends with 1; Cancel ends with 2.
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

 private:
  // What the table says of option k at the block level or at a break.
  enum class Role { Shown, Disabled, Cleared, ClearedWritten, Hidden, HiddenCleared };
  Role RoleOf(int option) const;
  bool AtBlockLevel() const { return m_nStart < 1; }
  TXString Title() const;
  void RunValues();
  int m_nAxis;
  TXBreakDescriptor* m_pDescriptor;
  TXBlockFmt* m_pBlock;
  _TXReport* m_pReport = nullptr;
  int m_nPosition = 0;
  int m_nStart = 0;  // the position the boxes were laid out for
  int m_nLow = 0;
  int m_nHigh = 0;
  TXControl* m_pPositionField = nullptr;
};

// The level dialog of the outline and the block-structure service.
using TXDialog20522 = TXBreakPropertiesDlg;

class TXBreakValuesDlg : public TXDialog {
 public:
  static constexpr int kTemplateId = 20539;
  static constexpr int kHelpId = 5700;
  static constexpr int kShowAll = 1018;
  static constexpr int kSelectAll = 1021;
  static constexpr int kList = 1019;

  // Fetches the variable's values under `structure` at once (an empty list
  // when they cannot be fetched). The filter stays its owner's.
  TXBreakValuesDlg(HWND parent, TXReportCalculator* calculator, TXBlockDescr* structure, uint32_t variable,
                   TXCondition* filter, int breakIndex, int axisFlag);

  int GetValueCount() const { return static_cast<int>(m_values.size()); }

  BOOL OnInitDialog() override;
  // OK replaces the filter's values by the ticked ones in list order and
  // ends with 1; Cancel ends with -1.
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

 private:
  void Fill();
  TXCondition* m_pFilter;
  std::vector<TXTypedValue> m_values;
  bool m_bShowAll = true;
  bool m_bSelectAll = false;
  bool m_bFilled = false;
  TXControl* m_pList = nullptr;
};

// Registers the templates and texts of the break dialogs (once; also done
// when the library loads).
void TXRegisterBreakDialogResources();
