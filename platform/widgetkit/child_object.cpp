/*
 * Holds one unowned controller pointer; Forget ignores a controller that is not registered, so a
 * late call cannot clear its successor.
 */
#include "widgetkit/child_object.h"

namespace {
// GUI thread only, as the windows.
TXReportController* g_active = nullptr;
}  // namespace

TXReportController* TXChildObject::GetActiveViewObject() { return g_active; }

void TXChildObject::SetActiveViewObject(TXReportController* controller) { g_active = controller; }

void TXChildObject::Forget(TXReportController* controller) {
  if (g_active == controller) g_active = nullptr;
}
