#pragma once
// Test fixture: a report over the sample data (samples/sales.tsv, six
// variables of one provider "DP1": Region, Country, Product, Quarter,
// Revenue, Units), made in a process of its own, with a window for its
// controllers.
//
//   class MyTest : public TXSampleReportFixture {};
//   TEST_F(MyTest, ...) { TXCellFmt* c = Cell(vars[1], 3000, 300); ... }

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "block_fixture.h"
#include "calcweave/variable_dictionary_registry.h"
#include "fndkit/process_registry.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/report.h"
#include "layoutcore/document/report_fakes_testing.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "utilkit/utilkit.h"
#include "widgetkit/draw/gui_view.h"
#include "widgetkit/widgetkit.h"

class TXSampleReportFixture : public ::testing::Test {
 protected:
  // Each test runs as a process of its own, numbered from `firstPid`. The
  // data can come from another sample file whose fourth column has another
  // name (samples/orders.tsv: "Month").
  explicit TXSampleReportFixture(pid_t firstPid, const char* file = "sales.tsv", const char* fourth = "Quarter")
      : m_firstPid(firstPid), m_file(file), m_fourth(fourth) {}

  void SetUp() override {
    static pid_t next = 0;
    next = std::max(next, m_firstPid) + 1;
    TXSetProcessIdForTests(next);
    TXBus::ResetForTests();
    TXVariableDictionnary::ResetForTests();
    sheet.engine = &engine;
    formats = std::make_unique<_TXNumberFmtManager>();  // the process's number formats, for this process id
    const char* names[] = {"Region", "Country", "Product", m_fourth, "Revenue", "Units"};
    TXVariableDictionnary& dict = data.dictionary;
    for (int i = 0; i < 6; ++i) {
      vars[i] = dict.AddProviderVariable(names[i], i < 4 ? kTXRoleDimension : kTXRoleMeasure,
                                         i < 4 ? kTXDataText : kTXDataNumber, "DP1");
      dict.GetEntry(vars[i])->m_subtype = 5;
    }
    dict.SetIndependentFlag(true);
    txfixture::ProvideFrame(data.dataManager.GetStoreHolder()->GetStore(), dict, "DP1", {vars, vars + 6},
                            SampleRows());
    ASSERT_TRUE(report.InitNew(data.DataManager(), &sheet).Succeeded());
    window.SetWindow(reinterpret_cast<HWND>(1));
  }
  void TearDown() override {
    TXBus::ResetForTests();
    TXWidgetKit::ResetForTests();
    TXUtilKit::ResetForTests();
    TXSetVariableDictionary(nullptr);
    formats.reset();
    TXReleaseNumberFormatContext();
    TXSetProcessIdForTests(0);
  }

  // Gives the report a page format of the size without margins.
  void UsePage(int32_t width, int32_t height) {
    auto* page = new TXReportPageFmt();
    TXPageSetupRecord setup;
    setup.m_nPaperWidth = width;
    setup.m_nPaperHeight = height;
    setup.m_nMarginTop = setup.m_nMarginBottom = setup.m_nMarginLeft = setup.m_nMarginRight = 0;
    page->SetPageSetup(setup);
    report.GetFormatRoot()->SetPageFormat(page);
  }

  // The rows the provider gives: the sample file's, unless a test gives
  // its own.
  virtual txfixture::Rows SampleRows() { return txfixture::ReadSalesSample(m_file); }

  // The body as a title band holding `title`, a Region section whose header
  // holds `header` and a detail section (Country, Product, Quarter) whose
  // header holds `line`, in the fixture's report or the given format root;
  // answers the Region section (null on failure).
  TXSectionFmt* BuildRegionsAndLines(TXCellFmt* title, TXCellFmt* header, TXCellFmt* line,
                                     TXReportFmt* root = nullptr) {
    if (!root) root = report.GetFormatRoot();
    TXSectionFmt* head = root->GetRowHead();
    while (head->GetNext()) (void)head->RemoveNextWithZones();
    auto* region = new TXSectionFmt();
    if (region->Init(root, 1, root->GetZoneList(), 1, 0).Failed()) return delete region, nullptr;
    (void)region->GetGenerators().Add(vars[0]);
    if (head->InsertAfter(region).Failed()) return delete region, nullptr;
    auto* detail = new TXSectionFmt();
    if (detail->Init(root, 1, root->GetZoneList(), 1, 0).Failed()) return delete detail, nullptr;
    for (int i = 1; i < 4; ++i) (void)detail->GetGenerators().Add(vars[i]);
    if (region->InsertAfter(detail).Failed()) return delete detail, nullptr;
    TXSectionCapFmt* column = root->GetColumnHead()->GetHeaderBand();
    if (root->AddCellToZone(title, head->GetHeaderBand(), column, 0).Failed() ||
        root->AddCellToZone(header, region->GetHeaderBand(), column, 0).Failed() ||
        root->AddCellToZone(line, detail->GetHeaderBand(), column, 0).Failed())
      return nullptr;
    return region;
  }

  // The body as a title band holding `title` and a detail section (one
  // band per sample row: Region, Country, Product, Quarter) holding `line`;
  // answers the detail section (null on failure).
  TXSectionFmt* BuildTitleAndLines(TXCellFmt* title, TXCellFmt* line) {
    TXReportFmt* root = report.GetFormatRoot();
    TXSectionFmt* head = root->GetRowHead();
    while (head->GetNext()) (void)head->RemoveNextWithZones();
    auto* detail = new TXSectionFmt();
    if (detail->Init(root, 1, root->GetZoneList(), 1, 0).Failed()) return delete detail, nullptr;
    for (int i = 0; i < 4; ++i) (void)detail->GetGenerators().Add(vars[i]);
    if (head->InsertAfter(detail).Failed()) return delete detail, nullptr;
    TXSectionCapFmt* column = root->GetColumnHead()->GetHeaderBand();
    if (root->AddCellToZone(title, head->GetHeaderBand(), column, 0).Failed() ||
        root->AddCellToZone(line, detail->GetHeaderBand(), column, 0).Failed())
      return nullptr;
    return detail;
  }

  // A cell showing the variable, of the size, with an empty style.
  TXCellFmt* Cell(uint32_t variable, int32_t width, int32_t height) {
    auto* cell = new TXCellFmt();
    EXPECT_TRUE(cell->Init(data.Dictionary()).Succeeded());
    TXCellStyle style;
    EXPECT_TRUE(cell->InitWithVariable(variable, width, height, &style).Succeeded());
    return cell;
  }

  pid_t m_firstPid;
  const char* m_file;
  const char* m_fourth;
  DocumentData data;
  std::unique_ptr<_TXNumberFmtManager> formats;
  FakeEngine engine;
  FakeSheet sheet;
  _TXReport report;
  CGUIView window;
  TXVariable vars[6] = {};
};
