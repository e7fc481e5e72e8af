#pragma once
// Test fixture: the sample report with a table block of Region, Country
// and Revenue (sections by Region) at (150, 150) of an A4 body, laid out
// for one raster view; its cells are parts of a nested block, shown
// through one page piece.
//
//   class MyTest : public TXNestedTableFixture {
//    protected:
//     MyTest() : TXNestedTableFixture(960000) {}
//   };
//   TEST_F(MyTest, ...) { controller->OnButtonDown(&view, At(800, 450), keys); }

#include <memory>

#include "layoutcore/charts/report_page_map.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/render/sample_report_testing.h"
#include "win32/gdi/surface.h"

class TXNestedTableFixture : public TXSampleReportFixture {
 protected:
  explicit TXNestedTableFixture(pid_t firstPid, int pixels = 300)
      : TXSampleReportFixture(firstPid), m_nPixels(pixels) {}
  void SetUp() override {
    TXSampleReportFixture::SetUp();
    UsePage(11906, 16838);
    TXArrayULong sections, columns;
    sections.Add(vars[0]);
    for (int i : {0, 1, 4}) columns.Add(vars[i]);
    ASSERT_NE(report.BuildTableBlock(sections, columns, POINT{150, 150}, nullptr, nullptr, nullptr, 1), nullptr);
    raster = std::make_unique<TXRasterSurface>(m_nPixels, m_nPixels, 96);
    view.AttachSurface(raster.get());
    view.SetVisibleRect(RECT{0, 0, m_nPixels * 15, m_nPixels * 15});
    ASSERT_TRUE(report.CreateController(&controller, 0, 1, 0).Succeeded());
    ASSERT_TRUE(controller->AttachView(&view).Succeeded());
    ASSERT_TRUE(report.UpdateLayout(nullptr).Succeeded());
    FindPiece();
  }
  void TearDown() override {
    TXSetAltKeyReaderForTests(nullptr);
    TXSampleReportFixture::TearDown();
  }
  // The table's page piece (again after a layout).
  void FindPiece() {
    piece = nullptr;
    controller->GetRootItemView()->GetOutlineHelper()->ForEach([&](TXReportPage* zone) {
      for (int i = 0; i < zone->GetItemCount(); ++i)
        if (zone->GetItem(i)->GetItemKind() == 3) piece = zone->GetItem(i);
    });
    ASSERT_NE(piece, nullptr);
  }
  // A point inside the piece, on page 1 (at 200, 200 on the view).
  POINT At(int dx, int dy) const { return POINT{200 + piece->GetX() + dx, 200 + piece->GetY() + dy}; }

  int m_nPixels;
  std::unique_ptr<TXRasterSurface> raster;
  CGUIView view;
  TXReportController* controller = nullptr;
  TXViewItem* piece = nullptr;
};
