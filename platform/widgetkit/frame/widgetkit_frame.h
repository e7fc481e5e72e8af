#pragma once
// widgetkit's frame part in one include (tool bars, combo boxes, the bar
// manager and the main-frame class), and its reset between tests.
#include "widgetkit/frame/bar_manager.h"
#include "widgetkit/frame/combo_box.h"
#include "widgetkit/frame/tool_bar.h"

class TXWidgetKitFrame {
 public:
  // The button resources, the display option and the font-list override.
  static void ResetForTests();
};
