#pragma once
// The non-drawing part of widgetkit in one include, and its reset between
// tests.

#include "widgetkit/bar_controls.h"
#include "widgetkit/busy_state.h"
#include "widgetkit/color_chooser.h"
#include "widgetkit/command_state.h"
#include "widgetkit/command_table.h"
#include "widgetkit/control.h"
#include "widgetkit/data_object.h"
#include "widgetkit/dialog.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/dialog_template.h"
#include "widgetkit/drag_drop.h"
#include "widgetkit/file_dialog.h"
#include "widgetkit/message_box.h"
#include "widgetkit/page_setup.h"
#include "widgetkit/popup_menu.h"
#include "widgetkit/progress_window.h"
#include "widgetkit/property_sheet.h"
#include "widgetkit/resource_texts.h"
#include "widgetkit/status_object.h"
#include "widgetkit/user_agent.h"

class TXWidgetKit {
 public:
  // Resets the user agent, busy state, bind failures, test resource texts,
  // drop targets, the command table and the bar controls. Registered dialog templates and
  // text loaders stay.
  static void ResetForTests();
};
