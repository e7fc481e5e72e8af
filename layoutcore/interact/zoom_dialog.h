#pragma once
// The zoom dialog of template 20532: presets of 200, 100 and 75 per cent, a
// fit-to-width choice and a typed value (kept within 10 .. 400). The caller
// gives the surface's client size and the page's size at 100 per cent, sets
// the value before the run and reads it after OK:
//
//   TXDialog20532 dialog;
//   dialog.SetValues(clientWidth, clientHeight, pageWidth * 100 / zoom, pageHeight * 100 / zoom);
//   dialog.SetValue(zoom);
//   if (dialog.DoModal() == 1) zoom = dialog.GetValue();
//
// Headless, the user agent answers the modal by template id; without an
// answer the dialog is cancelled and the value stays.

#include <cstdint>

#include "widgetkit/dialog.h"

class TXDialog20532 : public TXDialog {
 public:
  static constexpr int kTemplateId = 20532;
  static constexpr int kZoom200 = 1000;
  static constexpr int kZoom100 = 1001;
  static constexpr int kZoom75 = 1002;
  static constexpr int kFitWidth = 1003;
  static constexpr int kTyped = 1004;
  static constexpr int kTypedValue = 1005;
  static constexpr int kMinimum = 10;
  static constexpr int kMaximum = 400;

  TXDialog20532();

  void SetValues(int32_t clientWidth, int32_t clientHeight, int32_t pageWidth, int32_t pageHeight);
  void SetValue(int value) { m_nValue = value; }
  int GetValue() const { return m_nValue; }

  // Checks the preset the value matches, else the typed choice showing it.
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM command) override;

 private:
  // The value of the checked choice; the typed one is clamped.
  int ChosenValue() const;

  int32_t m_nClientWidth = 0;
  int32_t m_nClientHeight = 0;
  int32_t m_nPageWidth = 0;
  int32_t m_nPageHeight = 0;
  int m_nValue = 100;
  TXControl* m_choices[5] = {};
  TXControl* m_typed = nullptr;
};

// Registers template 20532 (once; also done when the library loads).
void TXRegisterZoomDialogResources();
