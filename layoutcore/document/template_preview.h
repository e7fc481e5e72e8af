#pragma once
// TXTemplatePreviewWnd: the window a report is drawn into so that a
// template's preview picture can be made of it. It is made for one picture
// and destroyed right after.
//
//   auto picture = TXTemplatePreviewWnd::RenderReport(report, source, target);
//
// The window draws off-screen on a raster surface of the target's size,
// white to start with; the report controller draws the report into it once
// report painting exists (until then the picture stays blank).

#include <memory>

#include "win32/win_types.h"

class _TXReport;
class TXPicture;
class TXReportController;

class TXTemplatePreviewWnd {
 public:
  // The controller is not owned.
  explicit TXTemplatePreviewWnd(TXReportController* controller) : m_pController(controller) {}

  // Paints the rectangle: the controller draws the report (nothing yet).
  void Draw(HDC dc, const RECT& rect);
  TXReportController* GetController() const { return m_pController; }

  // A picture of the report's source rectangle scaled to the target's size:
  // a controller is made for it (value 0, flag 1, display mode 0) and
  // removed again. Null when no picture can be made (no report, a
  // controller that cannot be made, a target of no size).
  static std::unique_ptr<TXPicture> RenderReport(_TXReport* report, const RECT& source, const RECT& target);

 private:
  TXReportController* m_pController;
};
