#include "widgetkit/widgetkit.h"

#include "widgetkit/display_switch.h"

#include "widgetkit/user_rights.h"

void TXWidgetKit::ResetForTests() {
  TXUserAgent::ResetForTests();
  TXBusyState::ResetForTests();
  TXDialogTemplates::ResetForTests();
  TXResourceTexts::ResetForTests();
  TXDragDrop::ResetForTests();
  TXCommandTable::ResetForTests();
  TXBarControls::ResetForTests();
  TXResetDisplaySwitchesForTests();
  TXSetUserRightsSource(nullptr);
}
