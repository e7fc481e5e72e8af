#pragma once
// TXTemplatePreviewWnd: the window a report is drawn into so that a
// template's preview picture can be made of it. It is made for one picture
// and destroyed right after.
//
//   auto picture = TXTemplatePreviewWnd::RenderReport(report, source, target);
//
// The picture is the report's first page, printed off-screen and shrunk
// into the target's size; a report that cannot be laid out gives a white
// picture.

#include <memory>

#include "win32/win_types.h"

class _TXReport;
class TXPicture;
class TXReportController;

class TXTemplatePreviewWnd {
 public:
  // The controller is not owned.
  explicit TXTemplatePreviewWnd(TXReportController* controller) : m_pController(controller) {}

  // Paints the rectangle (the picture is made from the printed page).
  void Draw(HDC dc, const RECT& rect);
  TXReportController* GetController() const { return m_pController; }

  // A picture of the report's first page scaled to the target's size. Null
  // when no picture can be made (no report, a target of no size).
  static std::unique_ptr<TXPicture> RenderReport(_TXReport* report, const RECT& source, const RECT& target);

 private:
  TXReportController* m_pController;
};
