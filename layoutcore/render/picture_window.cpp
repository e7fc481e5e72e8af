/*
 * Paints one chart view or one cell into an off-screen window, and decides how the cell window
 * puts a picture on the device. A cell goes through the first controller of its report; with no
 * controller, its text is taken as a bitmap file name and the loaded picture goes through
 * DrawPicture, as embedded objects do. The windows keep the raw pointers they are given, so those
 * objects must outlive them.
 */
#include "layoutcore/render/picture_window.h"

#include <memory>

#include "layoutaid/alerter_info.h"
#include "layoutaid/cell_style.h"
#include "tx/report_interface.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/render/element_view.h"
#include "layoutcore/render/picture_routines.h"
#include "layoutcore/render/report_writer.h"
#include "win32/gdi/bitmap_file.h"
#include "win32/gdi/png_file.h"

TXChartPictureWindow::TXChartPictureWindow(TXElementView* chart, const TXRptColor* background, int hasBackground)
    : m_pChart(chart), m_pBackground(background), m_bHasBackground(hasBackground) {}

void TXChartPictureWindow::Draw(CGUIView* surface, const RECT& clip) {
  if (!m_pChart) return;
  if (m_bHasBackground && m_pBackground) {
    // Shifting by 8 keeps the high byte of a 16-bit channel: 0x8000 becomes 128.
    SetBackgroundColor(RGB(m_pBackground->GetRed() >> 8, m_pBackground->GetGreen() >> 8, m_pBackground->GetBlue() >> 8));
    EraseBackground(clip);
  }
  (void)m_pChart->Draw(surface, clip);
}

TXCellPictureWindow::TXCellPictureWindow(TXCellFmt* cell, const TXComputedBlock* accessor, int32_t row,
                                         int32_t column, const TXCalcContext* breakContext)
    : m_pCell(cell), m_pAccessor(accessor), m_nRow(row), m_nColumn(column), m_pBreakContext(breakContext) {}

void TXCellPictureWindow::Draw(CGUIView* surface, const RECT& clip) {
  if (!m_pCell) return;
  TXReportInterface* report = m_pCell->GetReport();
  // The count is tested first, so index 0 is asked for only when it exists.
  TXReportController* controller = report && report->GetControllerCount() > 0 ? report->GetControllerAt(0) : nullptr;
  if (controller) {
    int selected = 0;
    // Neither selected nor merged is read after the call; the unique_ptr frees whatever style it
    // holds on return.
    std::unique_ptr<TXCellStyle> merged;
    (void)TXElementView::DrawCell(m_pCell, controller, surface, clip, m_pAccessor, POINT{0, 0}, m_nRow, m_nColumn,
                                  &selected, &merged, const_cast<TXCalcContext*>(m_pBreakContext), nullptr);
    return;
  }
  // A cell outside any shown report: the picture file its text names.
  TXString name;
  TXReportWriter::GetCellText(m_pCell, m_pAccessor, m_nRow, m_nColumn, TXAlerterItemInfo(), nullptr, name);
  HBITMAP bitmap = name.IsEmpty() ? nullptr : TXLoadBmpFile(name.str());
  if (!bitmap) return;
  TXImage picture(bitmap);
  (void)DrawPicture(&picture, RECT{0, 0, m_pCell->GetWidth(), m_pCell->GetHeight()}, 2);
}

int TXCellPictureWindow::DrawPicture(TXImage* image, const RECT& rect, int placement) {
  if (!image) return 0;
  return DrawInDevice(rect, [&](HDC dc, const RECT& device) {
    // A result of 0 from the DIB routine leads to the bitmap resource path, the only one that uses
    // placement and the strip flag.
    const int drawn = DrawDIBPicture(dc, image->GetHDIB(), device, nullptr, GetBitsPerPixel());
    return drawn ? drawn : DrawBitmapResource(dc, device, image, placement, image->IsStrip() ? kTXBitmapStrip : 0);
  });
}

int TXCellPictureWindow::DrawEmbeddedObject(const std::vector<uint8_t>& cached, const RECT& rect) {
  // An empty cache gives a null bitmap and so returns 0, as bytes that yield no bitmap do.
  HBITMAP bitmap = cached.empty() ? nullptr : TXReadPictureBytes(cached.data(), cached.size());
  if (!bitmap) return 0;
  TXImage picture(bitmap);
  return DrawPicture(&picture, rect, 2);
}
