#pragma once
// Three small modal dialogs of the edit commands:
//
//   TXAlignDlg (template 20527)        the selected items aligned on the first
//                                      one, through TXDialogData20527;
//   TXPasteSpecialDlg (template 20552) what to paste onto the selected cells:
//                                      0 contents and format, 1 contents only,
//                                      2 format only (GetChoice after OK);
//   TXDialog20529 (template 20529)     a switch with two sizes in millimetres
//                                      (2 to 500) and five options, through
//                                      TXDialogData20529.
//
//   TXDialogData20527 data;
//   (void)data.Fill(items, selection);
//   TXAlignDlg dialog(&data);
//   if (dialog.DoModal() == 1) ...   // OK aligned and applied
//
// Each answers 1 after OK and 2 after Cancel; headless, the user agent
// drives them by template id.

#include "widgetkit/dialog.h"

class TXDialogData20527;
class TXDialogData20529;

class TXAlignDlg : public TXDialog {
 public:
  static constexpr int kTemplateId = 20527;
  static constexpr int kApply = 1008;
  // The radio buttons, by the alignment they choose.
  static constexpr int kLeft = 1000;
  static constexpr int kCentre = 1001;
  static constexpr int kRight = 1002;
  static constexpr int kTop = 1003;
  static constexpr int kMiddle = 1004;
  static constexpr int kBottom = 1005;

  // The data object is not owned.
  explicit TXAlignDlg(TXDialogData20527* data);

  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;
  // The alignment code of the ticked button; 1 (nothing) when none is.
  int GetAlignCode();

 private:
  TXDialogData20527* m_pData;
};

class TXPasteSpecialDlg : public TXDialog {
 public:
  static constexpr int kTemplateId = 20552;
  static constexpr int kAll = 1000;
  static constexpr int kContents = 1001;
  static constexpr int kFormat = 1002;

  TXPasteSpecialDlg();
  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;
  int GetChoice() const { return m_nChoice; }

 private:
  int m_nChoice = 0;
};

class TXDialog20529 : public TXDialog {
 public:
  static constexpr int kTemplateId = 20529;
  static constexpr int kApply = 1008;
  static constexpr int kSwitch = 1000;
  static constexpr int kFirstSize = 1001;
  static constexpr int kSecondSize = 1002;
  // Options 1 to 5.
  static constexpr int kOptions[5] = {1003, 1004, 1005, 1006, 1014};
  static constexpr int kMinimumSize = 2;
  static constexpr int kMaximumSize = 500;

  // The data object is not owned.
  explicit TXDialog20529(TXDialogData20529* data);

  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;
  // Both size fields hold a number from 2 to 500.
  bool HasValidSizes();

 private:
  void EnableDependents(bool on);
  void Write();

  TXDialogData20529* m_pData;
  int m_nSwitch = 0;
  int m_options[5] = {};
};
