#pragma once
// The two-choice block prompt over its data object (TXDialogData20528,
// dialogs/dialog_data.h: a mode, a choice and whether the user confirmed):
// the modal dialog of template 20528 that asks the question of the mode
// (two options, OK, Cancel, help and a picture). The crosstab asks in mode
// 3 whether a line or a column goes when it removes a cell:
//
//   TXDialogData20528 data;
//   TXSelectionController selection;             // passed, not used in mode 3
//   data.Fill(TXDialogData20528::kModeQuestion, {}, &selection);
//   TXBlockPromptDialog dialog(&data);
//   dialog.DoModal();                            // the user agent answers
//   if (data.IsAccepted()) column = data.GetChoice() != 0;
//
// Headless, the user agent answers the modal (a script clicks radio 1001
// for the first option or 1000 for the second, then OK); without an answer
// the dialog is cancelled.

#include <cstdint>

#include "layoutcore/dialogs/dialog_data.h"
#include "widgetkit/dialog.h"

class TXBlockPromptDialog : public TXDialog {
 public:
  static constexpr int kTemplateId = 20528;
  static constexpr int kFirstOption = 1001;   // choice 0
  static constexpr int kSecondOption = 1000;  // choice 1
  static constexpr int kPicture = 1002;
  static constexpr int kHelp = 57670;

  // The data stays its owner's.
  explicit TXBlockPromptDialog(TXDialogData20528* data);
  ~TXBlockPromptDialog() override;

  // Binds the six controls and sets the mode's texts; 0 when one is missing.
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM command) override;
  int GetChoice() const { return m_choice; }
  // The bitmap resource the picture control shows (1003 in the question
  // mode, 20578 in the others).
  int GetBitmapId() const { return m_nBitmap; }

 private:
  TXDialogData20528* m_data;
  int m_nBitmap = 0;
  TXControl* m_ok = nullptr;
  TXControl* m_cancel = nullptr;
  TXControl* m_help = nullptr;
  TXControl* m_first = nullptr;
  TXControl* m_second = nullptr;
  TXControl* m_picture = nullptr;
  int m_choice = 1;
};

// Registers template 20528 and the prompt's texts (once; also done when the
// library loads).
void TXRegisterBlockPromptResources();
