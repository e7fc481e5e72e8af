#pragma once
// TXDialog20522: the level dialog of a break, in its least form: the
// break's position among the breaks of its axis in a spin field (1002)
// kept within the opener's range, OK and Cancel. The opener shows it on a
// copy of the break and moves the break when the position changed:
//
//   TXDialog20522 dialog(nullptr, 0, copy, block);
//   dialog.SetValue(level);
//   dialog.SetRange(1, last);
//   if (dialog.DoModal() == 1) newLevel = dialog.GetValue();
//
// Headless, the user agent answers it by template id (a script sets 1002
// and presses OK); without an answer it is cancelled.

#include "widgetkit/dialog.h"

class TXBlockFmt;
class TXBreakDescriptor;

class TXDialog20522 : public TXDialog {
 public:
  static constexpr int kTemplateId = 20522;
  static constexpr int kPosition = 1002;
  static constexpr int kHelpId = 5699;

  // The break copy and the block stay their owner's.
  TXDialog20522(HWND parent, int axis, TXBreakDescriptor* copy, TXBlockFmt* block);
  ~TXDialog20522() override;

  void SetValue(int level) { m_value = level; }
  // The field is disabled when both bounds are equal.
  void SetRange(int low, int high) {
    m_low = low;
    m_high = high;
  }
  int GetValue() const { return m_value; }

  BOOL OnInitDialog() override;
  // OK reads the field (truncated, within the range) and ends with 1;
  // Cancel ends with 2.
  BOOL OnCommand(WPARAM command) override;

 private:
  int m_axis;
  TXBreakDescriptor* m_copy;
  TXBlockFmt* m_block;
  int m_value = 0;
  int m_low = 0;
  int m_high = 0;
  TXControl* m_position = nullptr;
};

// Registers template 20522 (once; also done when the library loads).
void TXRegisterLevelDialogResources();
