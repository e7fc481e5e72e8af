#include "widgetkit/widgetkit.h"

void TXWidgetKit::ResetForTests() {
  TXUserAgent::ResetForTests();
  TXBusyState::ResetForTests();
  TXDialogTemplates::ResetForTests();
  TXResourceTexts::ResetForTests();
  TXDragDrop::ResetForTests();
}
