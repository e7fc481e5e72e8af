/*
 * Calls the reset of one widgetkit part after another, then clears the rights source, after which
 * TXCheckUserRight answers that every right is held.
 */
#include "widgetkit/widgetkit.h"

#include "widgetkit/display_switch.h"
#include "widgetkit/print_manager.h"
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
  TXDocPrintManager::ResetForTests();
  TXSetUserRightsSource(nullptr);
}
