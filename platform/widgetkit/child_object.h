#pragma once
// widgetkit's child object: what the active document window shows, for the
// application's own pages that reach documents without their library. The
// document window that becomes active registers the report view object
// (controller) of its shown sheet; it takes it back when it is deactivated
// or the controller goes.
//
//   TXReportController* shown = TXChildObject::GetActiveViewObject();
//   if (shown) doc->SetViewMode(shown, 1);

class TXReportController;

class TXChildObject {
 public:
  // The active window's report view object; null when none is registered.
  static TXReportController* GetActiveViewObject();
  static void SetActiveViewObject(TXReportController* controller);
  // Takes `controller` back when it is the registered one.
  static void Forget(TXReportController* controller);
};
