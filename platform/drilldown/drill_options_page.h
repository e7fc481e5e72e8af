#pragma once
// The drill module's page of the Options sheet: how a drill opens its
// result (the user preference DrillMode: 0 in a copy of the report, 1 in
// place, 2 ask each time), as three radio buttons 1001-1003 on template
// 19006. The module makes the page for the sheet and deletes it when the
// sheet hands it back.

#include "widgetkit/property_sheet.h"

class TXDrillOptionsPage : public TXPropertyPage {
 public:
  static constexpr int kTemplate = 19006;
  static constexpr int kRadios[3] = {1001, 1002, 1003};
  TXDrillOptionsPage();
  BOOL OnInitDialog() override;
  // OK stores the chosen mode.
  void OnApply(UINT commandId) override;
};

// Registers the page's template (once; later calls are harmless).
void TXRegisterDrillOptionsTemplate();
