// The conversion as the program runs it: the module loader serves "READ31",
// the application's bus client asks for an agent and the agent converts a
// set written by the fixture writers.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "appframe/app_engine.h"
#include "appframe/doc_engine.h"
#include "data_sandbox.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "eventwire/bus.h"
#include "fndkit/file_descriptor.h"
#include "fndkit/file_kinds.h"
#include "gdm/data_provider.h"
#include "gdm/general_data_manager.h"
#include "layoutcore/charts/context_graphic.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_serie.h"
#include "layoutcore/document/number_fmt_manager.h"
#include "layoutcore/document/number_format.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/document/alerter.h"
#include "layoutcore/document/ole_client_item.h"
#include "layoutcore/model/value_creator.h"
#include "layoutcore/document/alerter_manager.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/wob_table_block_fmt.h"
#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "modelagent/semantic_domain_agent.h"
#include "modloader/module_loader.h"
#include "settingsreg/registery_section.h"
#include "provhub/migration_agent.h"
#include "provhub/migration_texts.h"
#include "provhub/report_reader.h"
#include "provhub/v31_writer.h"
#include "tx/list_of_values.h"
#include "tx/report_interface.h"
#include "tx/report_sheet_interface.h"
#include "tx/user_doc_engine_interface.h"
#include "utilkit/app_mode.h"
#include "textpool/text_pool.h"
#include "widgetkit/message_box.h"
#include "widgetkit/user_agent.h"

namespace {

namespace fs = std::filesystem;


struct ConversionTest : ::testing::Test {
  void SetUp() override {
    TXBus::ResetForTests();
    TXUserAgent::ResetForTests();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
    TX31MigrationAgent::ResetForTests();
    // The report library keeps process-wide objects whose roots go away when
    // the loader unmaps it; kept mapped, the leak checker still sees them.
    static void* keep = dlopen((TXModuleLoader::DefaultLibraryDirectory() + "/liblayoutcore.so").c_str(),
                               RTLD_NOW | RTLD_NODELETE);
    (void)keep;
    ASSERT_TRUE(loader.LoadConfiguration(TXModuleLoader::DefaultConfigurationPath()).Succeeded());
    ASSERT_TRUE(loader.Start().Succeeded()) << loader.GetErrors()[0].str();
    ASSERT_TRUE(loader.IsServed("READ31"));
    EXPECT_EQ(loader.GetAgentName("READ31"), "r31ms");
    app = std::make_unique<TXAppEngine>("deskapp");
    folder = sandbox.Root() + "/v31";
    TXSetDirectoryOfKind(kTXDirData, sandbox.Root());
  }
  void TearDown() override {
    app.reset();
    loader.Stop();
    TXSetDirectoryOfKind(kTXDirData, "");
    TXAppMode::ResetForTests();
    TXUserAgent::ResetForTests();
    TXBus::ResetForTests();
  }

  void Write(std::vector<tx31w::NamedFile> files) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    ASSERT_TRUE(tx31w::WriteSet(files, folder).Succeeded());
  }

  // Converts through a "READ31" agent as the program does.
  TXDocEngine* Convert(const std::string& name) {
    TXMsg get(app->GetBusClient(), "READ31");
    get.m_nCommand = TXMsg::kCmdNew;
    EXPECT_TRUE(TXBus::SendMessage(get).Succeeded());
    auto* agent = static_cast<TX31MigrationInterface*>(get.GetResult());
    if (!agent) return nullptr;
    TXFileDescriptor file(folder + "/" + name);
    TXDocEngine* doc = agent->Open31Document(&file);
    TXMsg release(app->GetBusClient(), "READ31");
    release.m_nCommand = TXMsg::kCmdRelease;
    release.SetResult(agent);
    EXPECT_TRUE(TXBus::SendMessage(release).Succeeded());
    return doc;
  }

  // The sample set with its table report file made from `r`, converted.
  TXDocEngine* ConvertWithReport(const tx31w::Report& r) {
    std::vector<tx31w::NamedFile> files = tx31w::SalesSet();
    for (auto& f : files)
      if (f.name == "SALES.E01") f.bytes = tx31w::ReportFile(r);
    Write(files);
    return Convert("SALES.REQ");
  }

  // An SQLite database of sales and the domain "Sales" over it, with the
  // domain file's `extra` lines.
  void MakeSalesDomain(const std::string& extra) {
    const std::string db = sandbox.Root() + "/sales.db";
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TABLE sales(region TEXT, product TEXT, revenue REAL);"
                           "INSERT INTO sales VALUES('North','Chairs',1200),('North','Lamps',800),"
                           "('South','Chairs',900),('Say \"hi\"','Lamps',5);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    ASSERT_TRUE(TXCfg_GetRootSection().GetSubSection("Connections", TXTrue).SetStringValue("SalesDb", "sales.db").Succeeded());
    fs::create_directories(sandbox.Root() + "/domains");
    sandbox.Write("domains/sales.domain",
                  "Sales\nconnection\tSalesDb\nfrom\tsales s\nobject\tRegion\tdimension\ts.region\n"
                  "object\tProduct\tdimension\ts.product\nobject\tRevenue\tmeasure\tSUM(s.revenue)\n" + extra);
  }

  // The report's text export.
  std::string TextOf(TXReportInterface* report) const {
    const std::string text = sandbox.Root() + "/export.txt";
    if (!report || report->SaveAsText(text).Failed()) return std::string();
    std::ifstream in(text, std::ios::binary);
    std::stringstream shown;
    shown << in.rdbuf();
    return shown.str();
  }
  static TXReportInterface* Sheet(TXDocEngine* made, int i) {
    auto* doc = dynamic_cast<TXUserDocEngine*>(made);
    return doc && doc->GetSheetByIndex(i) ? doc->GetSheetByIndex(i)->GetReport() : nullptr;
  }
  // The block of a sheet.
  static TXReportBlockFmt* BlockOf(TXDocEngine* made, int i) {
    TXReportInterface* report = Sheet(made, i);
    TXReportZoneFmt* zone = report ? report->GetFormatRoot()->GetBodyZone() : nullptr;
    return zone ? dynamic_cast<TXReportBlockFmt*>(zone->GetCell(0, 0, 0, 0)) : nullptr;
  }
  // A report of one body line showing Region, Product and Revenue.
  static tx31w::Report RegionProductRevenue() {
    tx31w::Report r;
    r.variables = {{"Region"}, {"Product"}, {"Revenue"}};
    tx31w::Cell region, product, revenue;
    region.variable = 0;
    product.variable = 1;
    revenue.variable = 2;
    r.zones = {{region, product, revenue}};
    return r;
  }
  static tx31w::Usage BreakOn(const char* name) {
    tx31w::Usage u;
    u.name = name;
    u.breakLevel = 1;
    return u;
  }

  std::vector<int> BoxIds() const {
    std::vector<int> ids;
    for (const TXAnswerRecord& r : TXUserAgent::Get().GetLog()) ids.push_back(r.question.templateId);
    return ids;
  }

  TXDataSandbox sandbox;
  TXModuleLoader loader;
  std::unique_ptr<TXAppEngine> app;
  std::string folder;
};

TEST_F(ConversionTest, TheSampleSetBecomesADocument) {
  Write(tx31w::SalesSet());
  TXDocEngine* made = Convert("SALES.REQ");
  ASSERT_NE(made, nullptr) << ::testing::PrintToString(BoxIds());
  auto* doc = dynamic_cast<TXUserDocEngine*>(made);
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->GetSheetCount(), 3);
  EXPECT_EQ(doc->GetSheetByIndex(0)->GetName(), "Table 1");
  EXPECT_EQ(doc->GetSheetByIndex(1)->GetName(), "Chart 1");
  EXPECT_EQ(doc->GetSheetByIndex(2)->GetName(), "Crosstab 2");
  TXReportInterface* table = doc->GetSheetByIndex(0)->GetReport();
  ASSERT_NE(table, nullptr);
  TXString tree;
  ASSERT_TRUE(table->DescribeFormat(tree).Succeeded());
  // Columns with their header texts, the break on Region, both sorts, the
  // page captions with the total.
  // the break's header line naming the region above the column titles, its footer's cells
  for (const char* part : {"line 0 cell (0,0 5760x360) <Region>\n        line 1 cell (0,360 2880x360) =\"Region\"",
                           "line 0 cell (5760,0 2880x360) <Revenue>", "level 1 <Region> header footer",
                           "zone f1/h0, 1 lines\n        line 0 cell (0,0 2880x360) <Region>\n"
                           "        line 0 cell (2880,0 2880x360) =\"Total\"",
                           "sorts 1:<Region>+ 1:<Product>-",
                           "=\"Sales by region\"", "<Total>"})
    EXPECT_NE(tree.Find(part), -1) << part << " in\n" << tree.str();
  TXVariableDictionnary* dict = table->GetVariableDictionary();
  ASSERT_NE(dict, nullptr);
  const TXVariable total = dict->FindByName("Total");
  ASSERT_NE(total, 0u);
  EXPECT_EQ(dict->GetEntry(total)->m_formulaText, "=Sum(<Revenue>) In Report");
  EXPECT_NE(dict->FindByName("Threshold"), 0u);
  EXPECT_NE(dict->FindByName("R3_Margin"), 0u);  // the crosstab's own Margin differs
  EXPECT_TRUE(fs::exists(sandbox.Root() + "/SALES.ASC.tsv"));
  // Computed: the text export shows the rows and each region's sum.
  const std::string text = sandbox.Root() + "/table.txt";
  ASSERT_TRUE(table->SaveAsText(text).Succeeded());
  std::ifstream in(text, std::ios::binary);
  std::stringstream shown;
  shown << in.rdbuf();
  for (const char* row : {"North\tChairs\t1200\t120", "South\tTables\t2100\t210",
                          // the hand sums of each region, in its break footer
                          "North\tTotal\t5000", "South\tTotal\t4500"})
    EXPECT_NE(shown.str().find(row), std::string::npos) << row << " in\n" << shown.str();
  EXPECT_EQ(shown.str().find("Sud-Est"), std::string::npos) << "the filter keeps rows of positive revenue";
  // Saved and opened again.
  const std::string saved = sandbox.Root() + "/sales.rep";
  ASSERT_TRUE(made->SaveAs(saved).Succeeded()) << made->GetLastError().str();
  // The chart: a bar chart of Revenue by Product, its series in colour 9.
  TXReportInterface* chartReport = doc->GetSheetByIndex(1)->GetReport();
  TXReportZoneFmt* chartZone = chartReport->GetFormatRoot()->GetBodyZone();
  auto* chart = chartZone ? dynamic_cast<TXGraphBlockFmt*>(chartZone->GetCell(0, 0, 0, 0)) : nullptr;
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->GetSerieCount(), 1);
  GRAInterior fill;
  ASSERT_TRUE(chart->GetSerie(0)->GetDataPointInterior(0, fill));
  EXPECT_EQ(fill.GetForeColor().blue, 0xFF00);
  EXPECT_EQ(chart->GetTitle() ? 1 : 0, 1);
  // The crosstab's "{Dim:Region}" is Region: its rows are the regions.
  const std::string crosstab = sandbox.Root() + "/crosstab.txt";
  ASSERT_TRUE(doc->GetSheetByIndex(2)->GetReport()->SaveAsText(crosstab).Succeeded());
  std::ifstream xt(crosstab, std::ios::binary);
  std::stringstream rows;
  rows << xt.rdbuf();
  EXPECT_NE(rows.str().find("North\t1,200.00\t800.00\t3,000.00"), std::string::npos) << rows.str();
  // Its cells show the file's own format, written with a blank thousands
  // and a comma decimal separator; the document also has the percent format.
  TXReportInterface* crosstabReport = doc->GetSheetByIndex(2)->GetReport();
  _TXNumberFmtManager* formats = crosstabReport->GetReportSheet()->GetNumberFmtManager();
  TXReportZoneFmt* xtZone = crosstabReport->GetFormatRoot()->GetBodyZone();
  auto* xtBlock = xtZone ? dynamic_cast<TXReportBlockFmt*>(xtZone->GetCell(0, 0, 0, 0)) : nullptr;
  ASSERT_NE(xtBlock, nullptr);
  auto* money = dynamic_cast<TXCellFmt*>(xtBlock->GetBodyZone()->GetCell(0, 0, 0, 0));
  ASSERT_NE(money, nullptr);
  const TXNumberFormatIndex moneyIndex = money->GetCellStyle()->GetNumberFormat();
  ASSERT_FALSE(moneyIndex.IsBuiltin());
  int colour = 0;
  ASSERT_NE(formats->GetAt(moneyIndex.GetIndex()), nullptr);
  EXPECT_EQ(formats->GetAt(moneyIndex.GetIndex())->FormatDouble(1234.5, colour), "1,234.50");
  bool percent = false;
  for (int i = 0; i < formats->GetCount(); ++i)
    if (formats->GetAt(i) && formats->GetAt(i)->FormatDouble(0.125, colour) == "12.50 %") percent = true;
  EXPECT_TRUE(percent);
  TXString why;
  EXPECT_TRUE(app->CloseDocument(made, why).Succeeded());
  TXDocEngine* opened = app->OpenDocument(saved, why);
  ASSERT_NE(opened, nullptr) << why.str();
  auto* reopened = dynamic_cast<TXUserDocEngine*>(opened);
  ASSERT_EQ(reopened->GetSheetCount(), 3);
  TXString again;
  ASSERT_TRUE(reopened->GetSheetByIndex(0)->GetReport()->DescribeFormat(again).Succeeded());
  EXPECT_EQ(again, tree);
  EXPECT_TRUE(app->CloseDocument(opened, why).Succeeded());
}

// Silent: no box, the log gets the star lines, the date, the file and the
// message; answering "stay" to the missing-domain question stops.
TEST_F(ConversionTest, SilentFailuresGoToTheLogAndStayStops) {
  std::vector<tx31w::NamedFile> files = tx31w::SalesSet();
  for (auto& f : files)
    if (f.name == "SALES.E01") f.bytes.resize(f.bytes.size() / 2);
  Write(files);
  TXAppMode::SetSilent(true);
  EXPECT_EQ(Convert("SALES.REQ"), nullptr);
  EXPECT_TRUE(BoxIds().empty());
  std::ifstream in(TX31MigrationAgent::GetLogPath().str());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::string stars(39, '*');
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], stars);
  EXPECT_TRUE(std::regex_match(lines[1], std::regex("[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}"))) << lines[1];
  EXPECT_EQ(lines[2], stars);
  EXPECT_EQ(lines[3], "Converting SALES.E01");
  EXPECT_EQ(lines[4], stars);
  EXPECT_EQ(lines[5], TXTextPool::Get(19701).str());

  TXAppMode::SetSilent(false);
  Write(tx31w::SalesSet());
  TXUserAgent::Get().ScriptAnswer(TXQuestionKind::MessageBox, kTXStay, 19703);
  EXPECT_EQ(Convert("SALES.REQ"), nullptr);
  EXPECT_EQ(app->GetDocumentCount(), 0);
}

// A free-hand SQL file opens its query file's set; one of 60000 bytes or
// more is refused.
TEST_F(ConversionTest, SqlFilesUpTo59999BytesAreRead) {
  for (const auto& [size, converted] : {std::pair{59999, true}, std::pair{60000, false}}) {
    std::vector<tx31w::NamedFile> files = tx31w::SalesSet();
    files.push_back({"SALES.SQL", std::string(static_cast<size_t>(size), ' ')});
    Write(files);
    TXUserAgent::Get().ClearLog();
    TXDocEngine* doc = Convert("SALES.SQL");
    EXPECT_EQ(doc != nullptr, converted) << size;
    const std::vector<int> boxes = BoxIds();
    EXPECT_EQ(std::find(boxes.begin(), boxes.end(), 19707) != boxes.end(), !converted) << size;
    TXString why;
    if (doc) { EXPECT_TRUE(app->CloseDocument(doc, why).Succeeded()); }
  }
}

// The variables file's values by kind: a quote makes a text, a "/" a date
// (its text when it names no day), anything else a number; a list's values go to the
// provider's answers; a file of its two header lines alone changes nothing.
TEST_F(ConversionTest, VariablesFileValuesByKind) {
  const struct {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::vector<std::pair<std::string, std::string>> formulas;  // "" for no variable
    std::vector<std::string> answers;
  } cases[] = {
      {{{"Who", "'Ann'"}, {"When", "'01/02/1999'"}, {"Limit", "1000"}, {"Bad", "x1"}, {"", "7"}, {"Empty", ""},
        {"Then", "'31/04/1999'"}, {"Said", "'say \"a/b\"'"}},
       {{"Who", "=\"Ann\""}, {"When", "='1999-02-01'"}, {"Limit", "=1000"}, {"Bad", ""}, {"Empty", ""},
        {"Then", "=\"31/04/1999\""}, {"Said", "=\"say \"\"a/b\"\"\""}},
       {}},
      {{{"Regions", "('North';'South';'West')"}}, {{"Regions", ""}}, {"North;South;West"}},
      {{}, {{"Limit", ""}}, {}},
  };
  for (const auto& c : cases) {
    std::vector<tx31w::NamedFile> files = tx31w::SalesSet();
    for (auto& f : files)
      if (f.name == "SALES.VAR") f.bytes = tx31w::VariablesFile(c.pairs);
    Write(files);
    TXDocEngine* made = Convert("SALES.REQ");
    ASSERT_NE(made, nullptr);
    auto* doc = dynamic_cast<TXUserDocEngine*>(made);
    TXVariableDictionnary* dict = doc->GetDataManager()->GetDictionaryHolder()->GetDictionary();
    for (const auto& [name, formula] : c.formulas) {
      const TXVariable v = dict->FindByName(name);
      EXPECT_EQ(v ? dict->GetEntry(v)->m_formulaText.str() : std::string(), formula) << name;
    }
    EXPECT_EQ(doc->GetDataManager()->FindProvider("SALES")->GetAnswers(),
              std::vector<TXString>(c.answers.begin(), c.answers.end()));
    TXString why;
    EXPECT_TRUE(app->CloseDocument(made, why).Succeeded());
  }
}

// A break's definition sets its level's flags and says whether its footer
// stays when the file gives it no cells.
TEST_F(ConversionTest, BreakDefinitionsSetTheLevelsFlagsAndFooters) {
  using Definition = tx31w::Report::BreakDefinition;
  const struct {
    const char* what;
    std::vector<Definition> definitions;
    bool footerCells;
    bool footer, pageBreak;
    bool flagColon = false;
    bool bit3 = true;
  } cases[] = {
      {"footer cells", {{true, false, 0, 1}}, true, true, false},
      {"a page break and no footer", {{true, true, 0, 0}}, false, false, true},
      {"footer lines without cells", {{true, false, 0, 1}}, false, true, false},
      {"a definition without field 0", {{false, false, 0, 1}}, false, true, false, false, false},
      {"no definition", {}, false, false, false},
      {"no definition, the usage's flag", {}, false, false, false, true, false},
  };
  for (const auto& c : cases) {
    tx31w::Report r;
    r.variables = {{"Region"}, {"Revenue"}};
    tx31w::Cell region, revenue;
    region.variable = 0;
    revenue.variable = 1;
    r.zones = {{}, {region, revenue}};
    if (c.footerCells) r.breakFooters = {{region, revenue}};
    r.breakDefinitions = c.definitions;
    tx31w::Usage byRegion;
    byRegion.name = "Region";
    byRegion.breakLevel = 1;
    byRegion.flagColon = c.flagColon;
    r.usages = {byRegion};
    TXDocEngine* made = ConvertWithReport(r);
    ASSERT_NE(made, nullptr) << c.what << ::testing::PrintToString(BoxIds());
    TXReportZoneFmt* zone = dynamic_cast<TXUserDocEngine*>(made)->GetSheetByIndex(0)->GetReport()->GetFormatRoot()->GetBodyZone();
    auto* table = dynamic_cast<TXWOBTableBlockFmt*>(zone->GetCell(0, 0, 0, 0));
    ASSERT_NE(table, nullptr) << c.what;
    TXSectionFmt* level = TXSectionFmt::GetNth(table->GetRowHead(), 1);
    ASSERT_NE(level, nullptr) << c.what;
    EXPECT_EQ(level->GetFooterBand() != nullptr, c.footer) << c.what;
    const TXBreakDescriptor* brk = table->GetBreakList(0)->GetAt(1);
    ASSERT_NE(brk, nullptr) << c.what;
    EXPECT_EQ((brk->m_nFlags >> 5) & 1, c.pageBreak ? 1u : 0u) << c.what;
    EXPECT_EQ((brk->m_nFlags & TXBreakDescriptor::kFooterBand) != 0, c.footer) << c.what;
    EXPECT_EQ((brk->m_nFlags & (1u << 3)) != 0, c.bit3) << c.what;
    TXString why;
    EXPECT_TRUE(app->CloseDocument(made, why).Succeeded());
  }
}

// A variable filtered by a list of values keeps the rows of those values;
// the usage record's other blocks and its option word "L" read alongside.
TEST_F(ConversionTest, InListFiltersKeepTheirValues) {
  const struct {
    const char* what;
    int16_t kind;
    std::vector<std::string> values;
    std::vector<std::string> shown, hidden;
  } cases[] = {
      {"texts", 0, {"North"}, {"North\tChairs"}, {"South\t"}},
      {"two texts", 0, {"North", "South"}, {"North\tChairs", "South\tTables"}, {}},
      {"numbers of a text column match nothing", 1, {"12"}, {}, {"North\t", "South\t"}},
  };
  for (const auto& c : cases) {
    tx31w::Report r = RegionProductRevenue();
    tx31w::Usage byRegion;
    byRegion.name = "Region";
    byRegion.filterValues = c.values;
    byRegion.filterKind = c.kind;
    byRegion.optionL = 0x3123;
    byRegion.blocks = true;
    r.usages = {byRegion};
    TXDocEngine* made = ConvertWithReport(r);
    ASSERT_NE(made, nullptr) << c.what << ::testing::PrintToString(BoxIds());
    const std::string shown = TextOf(Sheet(made, 0));
    for (const std::string& row : c.shown) EXPECT_NE(shown.find(row), std::string::npos) << c.what << row << shown;
    for (const std::string& row : c.hidden) EXPECT_EQ(shown.find(row), std::string::npos) << c.what << row << shown;
    TXString why;
    EXPECT_TRUE(app->CloseDocument(made, why).Succeeded());
  }
}

// The lines a file asks of a header: the block's first section ("E", the
// column titles, which a break takes down with their lines) and a break
// level's definition, empty lines where the file gives no cells, the
// level's own lines above the titles it brings down.
TEST_F(ConversionTest, CaptionRequestsGiveTheirLines) {
  const struct {
    int16_t titleLines;
    bool withBreak;
    int16_t levelLines;
    bool levelCells;
    int lines;  // of the first section's header without a break, else the first level's
  } cases[] = {
      {-1, false, 0, false, 1}, {3, false, 0, false, 3}, {0, false, 0, false, 1},
      {3, true, 0, false, 3},   {-1, true, 2, false, 3}, {-1, true, 3, true, 4}, {-1, true, 0, true, 2},
  };
  for (const auto& c : cases) {
    tx31w::Report r;
    r.variables = {{"Region"}, {"Revenue"}};
    tx31w::Cell region, revenue, title;
    region.variable = 0;
    revenue.variable = 1;
    title.kind = 2;
    title.formula = "=\"Title\"";
    r.zones = {{title, title}, {region, revenue}};
    r.titleLines = c.titleLines;
    if (c.withBreak) {
      if (c.levelCells) r.breakHeaders = {{region}};
      r.breakDefinitions = {{true, false, c.levelLines, 0}};
      r.usages = {BreakOn("Region")};
    }
    TXDocEngine* made = ConvertWithReport(r);
    ASSERT_NE(made, nullptr) << ::testing::PrintToString(BoxIds());
    TXReportBlockFmt* table = BlockOf(made, 0);
    ASSERT_NE(table, nullptr);
    TXReportZoneFmt* header = table->GetLevelHeaderZone(c.withBreak ? 1 : 0, 0);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetLineCount(0, 0), c.lines) << c.titleLines << " " << c.levelLines << c.levelCells;
    TXString why;
    EXPECT_TRUE(app->CloseDocument(made, why).Succeeded());
  }
}

// A body cell that carries a break shows once per group, first in the
// break's header line; the other cells stay the body's columns.
TEST_F(ConversionTest, BodyCellsOfABreakGoToItsHeader) {
  tx31w::Report r = RegionProductRevenue();
  r.zones[0][0].breakIndex = 1;
  r.breakDefinitions = {{true, false, 1, 0}};
  r.usages = {BreakOn("Region")};
  TXDocEngine* made = ConvertWithReport(r);
  ASSERT_NE(made, nullptr) << ::testing::PrintToString(BoxIds());
  const std::string shown = TextOf(Sheet(made, 0));
  EXPECT_NE(shown.find("North\r\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Chairs\t1200"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("North\tChairs"), std::string::npos) << shown;
  TXString why;
  EXPECT_TRUE(app->CloseDocument(made, why).Succeeded());
}

// A table whose file gives no title cells has no titles (none over its
// first column alone), with or without a break, and stays so once saved.
TEST_F(ConversionTest, TablesWithoutTitleCellsHaveNoTitles) {
  for (const bool withBreak : {false, true}) {
    tx31w::Report r = RegionProductRevenue();
    if (withBreak) r.usages = {BreakOn("Region")};
    TXDocEngine* made = ConvertWithReport(r);
    ASSERT_NE(made, nullptr) << ::testing::PrintToString(BoxIds());
    const std::string shown = TextOf(Sheet(made, 0));
    EXPECT_EQ(shown.find("Region"), std::string::npos) << shown;
    EXPECT_NE(shown.find("North\tChairs\t1200"), std::string::npos) << shown;
    TXString tree, again, why;
    ASSERT_TRUE(Sheet(made, 0)->DescribeFormat(tree).Succeeded());
    const std::string saved = sandbox.Root() + "/untitled.rep";
    ASSERT_TRUE(made->SaveAs(saved).Succeeded()) << made->GetLastError().str();
    EXPECT_TRUE(app->CloseDocument(made, why).Succeeded());
    TXDocEngine* opened = app->OpenDocument(saved, why);
    ASSERT_NE(opened, nullptr) << why.str();
    ASSERT_TRUE(Sheet(opened, 0)->DescribeFormat(again).Succeeded());
    EXPECT_EQ(again, tree);
    EXPECT_TRUE(app->CloseDocument(opened, why).Succeeded());
  }
}

// A crosstab's breaks give their lines on their axis, whose cells under the
// measures are the level's footer cells of the file: each region's total.
TEST_F(ConversionTest, CrosstabBreaksGiveTheirLines) {
  tx31w::Report xt;
  xt.variables = {{"Region"}, {"Product"}, {"Revenue"}};
  tx31w::Cell revenue, total;
  revenue.variable = 2;
  total.kind = 2;
  total.formula = "=Sum(<Revenue>)";
  xt.zones = {{}, {revenue}};
  xt.breakFooters = {{total}};
  xt.usages = {{"Region", 10, 1}, {"Product", 10}};
  std::vector<tx31w::NamedFile> files = tx31w::SalesSet();
  for (auto& f : files)
    if (f.name == "SALES.M02") f.bytes = tx31w::ReportFile(xt);
  Write(files);
  TXDocEngine* made = Convert("SALES.REQ");
  ASSERT_NE(made, nullptr) << ::testing::PrintToString(BoxIds());
  TXReportBlockFmt* block = BlockOf(made, 2);
  ASSERT_NE(block, nullptr);
  ASSERT_NE(block->GetBreakList(0), nullptr);
  EXPECT_NE(block->GetBreakList(0)->GetAt(1), nullptr);
  const std::string shown = TextOf(Sheet(made, 2));
  for (const char* line : {"North\tTables\t3000\r\nNorth\t\t5000\r\n", "South\tTables\t2100\r\nSouth\t\t4500\r\n"})
    EXPECT_NE(shown.find(line), std::string::npos) << line << shown;
  TXString why;
  EXPECT_TRUE(app->CloseDocument(made, why).Succeeded());
}

// An alerter takes the style of its template, defining only what the
// template's flags mark: a side marked without a line takes the line away.
TEST_F(ConversionTest, AlertersTakeWhatTheirTemplatesDefine) {
  std::string textColourOnly(31, '0');
  textColourOnly[23] = '1';
  std::string topWithoutLine(31, '0');
  topWithoutLine[3] = '1';
  const struct {
    const char* what;
    std::string flags;
    int border;  // the template's outer border style (0 none)
    bool textColour, fontName, top;
  } cases[] = {
      {"everything", std::string(31, '1'), 1, true, true, true},
      {"the text colour only", textColourOnly, 1, true, false, false},
      {"a top side without a line", topWithoutLine, 0, false, false, true},
  };
  for (const auto& c : cases) {
    tx31w::Report r;
    r.variables = {{"Revenue"}};
    tx31w::Cell revenue;
    revenue.variable = 0;
    r.zones = {{revenue}};
    tx31w::Cell templ = revenue;
    templ.textColour = true;
    templ.rgb[0] = 0xFF00;
    templ.border = c.border;
    r.templates = {templ};
    r.templateFlags = c.flags;
    r.alerters = {{0, "Revenue", "Big sale", 5, "2000", 0}};
    TXDocEngine* made = ConvertWithReport(r);
    ASSERT_NE(made, nullptr) << c.what << ::testing::PrintToString(BoxIds());
    _TXAlerterManager* alerters = dynamic_cast<TXUserDocEngine*>(made)->GetSheetByIndex(0)->GetReport()->GetReportSheet()->GetAlerterManager();
    TXAlerter* alerter = alerters ? alerters->FindByName("Big sale") : nullptr;
    ASSERT_NE(alerter, nullptr) << c.what;
    ASSERT_EQ(alerter->GetItems().GetSize(), 1) << c.what;
    const TXCellStyle* style = alerter->GetItems().GetAt(0)->GetStyle();
    ASSERT_NE(style, nullptr) << c.what;
    EXPECT_EQ(style->IsDefined(kTXAttrTextColor), c.textColour) << c.what;
    if (c.textColour) { EXPECT_EQ(style->GetTextColor().GetRed(), 0xFF00) << c.what; }
    EXPECT_EQ(style->IsDefined(kTXAttrFontName), c.fontName) << c.what;
    const TXBorder* top = style->GetBorderGroup()->GetPtrBorder(kTXBorderTop, 0);
    EXPECT_EQ(top && top->IsDefined(), c.top) << c.what;
    if (c.top && c.border == 0) { EXPECT_EQ(top->GetStyle(), 0) << c.what; }
    TXString why;
    EXPECT_TRUE(app->CloseDocument(made, why).Succeeded());
  }
}

// A picture record becomes an embedded object of the report at its
// rectangle, holding the link block and the descriptor.
TEST_F(ConversionTest, PicturesBecomeEmbeddedObjects) {
  tx31w::Report r;
  r.variables = {{"Revenue"}};
  tx31w::Cell revenue;
  revenue.variable = 0;
  r.zones = {{revenue}};
  // Edges given right to left: the same rectangle.
  r.pictures = {{360, 72, 72, 216, "C:\\LOGO.BMP", "PBrush", "1", true}};
  TXDocEngine* made = ConvertWithReport(r);
  ASSERT_NE(made, nullptr) << ::testing::PrintToString(BoxIds());
  TXReportZoneFmt* zone = dynamic_cast<TXUserDocEngine*>(made)->GetSheetByIndex(0)->GetReport()->GetFormatRoot()->GetBodyZone();
  TXCellFmt* object = nullptr;
  for (int i = 0; zone && i < zone->GetCellCount(0, 0, 0); ++i)
    if (auto* cell = dynamic_cast<TXCellFmt*>(zone->GetCell(0, 0, i, 0)); cell && cell->GetContentKind() == TXCellFmt::kContentOle)
      object = cell;
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->m_position.x, 720);
  EXPECT_EQ(object->m_position.y, 720);
  EXPECT_EQ(object->m_nWidth, 2880);
  EXPECT_EQ(object->m_nHeight, 1440);
  CTXOleClientItem* item = object->GetValueCreator()->GetOleItem();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetUserType(), "PBrush");
  SIZE extent{};
  ASSERT_TRUE(item->GetExtent(&extent));
  EXPECT_EQ(extent.cx, 508);
  EXPECT_EQ(extent.cy, 254);
  const std::vector<uint8_t> bytes = item->GetNativeData();
  const std::string names = "C:\\LOGO.BMP";
  ASSERT_EQ(bytes.size(), 8 + names.size() + 1 + 7 + 2 + 148);
  EXPECT_EQ(bytes[0], 8);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 8)), names);
  const size_t descriptor = bytes.size() - 148;
  auto word = [&](size_t i) {
    uint32_t w = 0;
    for (size_t b = 0; b < 4; ++b) w |= uint32_t{bytes[descriptor + 4 * i + b]} << (8 * b);
    return w;
  };
  EXPECT_EQ(word(0), 148u);
  EXPECT_EQ(word(1), 1039u);
  EXPECT_EQ(word(2), 2u);  // linked
  EXPECT_EQ(word(4), 508u);
  // Saved and opened again, the object keeps its bytes.
  const std::string saved = sandbox.Root() + "/picture.rep";
  ASSERT_TRUE(made->SaveAs(saved).Succeeded()) << made->GetLastError().str();
  TXString why;
  EXPECT_TRUE(app->CloseDocument(made, why).Succeeded());
  TXDocEngine* opened = app->OpenDocument(saved, why);
  ASSERT_NE(opened, nullptr) << why.str();
  TXReportZoneFmt* again = dynamic_cast<TXUserDocEngine*>(opened)->GetSheetByIndex(0)->GetReport()->GetFormatRoot()->GetBodyZone();
  bool kept = false;
  for (int i = 0; again && i < again->GetCellCount(0, 0, 0); ++i)
    if (auto* cell = dynamic_cast<TXCellFmt*>(again->GetCell(0, 0, i, 0));
        cell && cell->GetContentKind() == TXCellFmt::kContentOle && cell->GetValueCreator()->GetOleItem())
      kept = cell->GetValueCreator()->GetOleItem()->GetNativeData() == bytes;
  EXPECT_TRUE(kept);
  EXPECT_TRUE(app->CloseDocument(opened, why).Succeeded());
}

// Chart files: the kind picks the graph type; each series gets a group of
// its own typed by its bar shape, its colour, and with formulas the
// aggregate of its variable; the value scale and the label font reach the
// axes.
TEST_F(ConversionTest, ChartFilesSetTheirSeriesScalesAndFonts) {
  auto chartOf = [&](TXDocEngine* made) -> TXGraphBlockFmt* {
    auto* doc = dynamic_cast<TXUserDocEngine*>(made);
    for (int i = 0; doc && i < doc->GetSheetCount(); ++i)
      if (doc->GetSheetByIndex(i)->GetName() == "Chart 1") {
        TXReportZoneFmt* zone = doc->GetSheetByIndex(i)->GetReport()->GetFormatRoot()->GetBodyZone();
        return zone ? dynamic_cast<TXGraphBlockFmt*>(zone->GetCell(0, 0, 0, 0)) : nullptr;
      }
    return nullptr;
  };
  tx31w::Chart bars;
  bars.kind = 1;
  bars.valueVariable = "Product";
  bars.series = {{"Revenue", "Takings", 1, 12, 1}, {"Units", "", 3, 14, 1}};
  bars.valueScale = true;
  bars.valueMin = 0, bars.valueMax = 5000, bars.valueUnit = 1000;
  bars.axisFont = "Courier New";
  bars.axisHeight = -16;
  bars.axisItalic = true;
  tx31w::Chart sums = bars;
  sums.formulas = true;
  sums.valueScale = false;
  sums.series = {{"Revenue", "", 1, 1, 2}, {"Units", "", 1, 1, 1}};
  const struct {
    const char* what;
    tx31w::Chart chart;
    int type;
    std::vector<int> groupTypes;
    std::vector<std::pair<std::string, std::string>> variables;  // name and formula ("" plain)
  } cases[] = {
      {"bars of two shapes", bars, 0, {2, 1}, {{"Revenue", ""}, {"Units", ""}}},
      {"aggregates of formulas", sums, 0, {2, 2}, {{"Count_Revenue", "=Count(<Revenue>)"}, {"Sum_Units", "=Sum(<Units>)"}}},
  };
  for (const auto& c : cases) {
    std::vector<tx31w::NamedFile> files = tx31w::SalesSet();
    for (auto& f : files)
      if (f.name == "SALES.G01") f.bytes = tx31w::ChartFile(c.chart);
    Write(files);
    TXDocEngine* made = Convert("SALES.REQ");
    ASSERT_NE(made, nullptr) << c.what << ::testing::PrintToString(BoxIds());
    TXGraphBlockFmt* chart = chartOf(made);
    ASSERT_NE(chart, nullptr) << c.what;
    EXPECT_EQ(chart->GetType(), c.type) << c.what;
    ASSERT_EQ(chart->GetGroupCount(), static_cast<int>(c.groupTypes.size())) << c.what;
    TXVariableDictionnary* dict = dynamic_cast<TXUserDocEngine*>(made)->GetSheetByIndex(0)->GetReport()->GetVariableDictionary();
    for (int g = 0; g < chart->GetGroupCount(); ++g) {
      TXGraphGroup* group = chart->GetGroup(g);
      EXPECT_EQ(group->GetType(), c.groupTypes[static_cast<size_t>(g)]) << c.what << " group " << g;
      EXPECT_EQ(group->GetGapWidth(), 5) << c.what;
      ASSERT_EQ(group->GetSerieCount(), 1) << c.what;
      const TXVariable v = group->GetSerie(0)->GetVariable();
      const auto& [name, formula] = c.variables[static_cast<size_t>(g)];
      EXPECT_EQ(v, dict->FindByName(name)) << c.what << " " << name;
      if (!formula.empty() && v) { EXPECT_EQ(dict->GetEntry(v)->m_formulaText, formula) << c.what; }
    }
    TXGraphAxisFormat* values = chart->GetAxis(0, 0);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->m_nMaximumAuto, c.chart.valueScale ? 0 : 1) << c.what;
    if (c.chart.valueScale) {
      EXPECT_EQ(values->m_dMaximum, 5000);
      EXPECT_EQ(values->m_dMajorUnit, 1000);
    }
    for (int axis : {0, 2}) {
      TXFont font;
      ASSERT_TRUE(chart->GetAxis(axis, 0)->GetAxisLabelFont(font)) << c.what;
      EXPECT_EQ(font.GetName(), "Courier New") << c.what;
      EXPECT_EQ(font.GetSize(), 12) << c.what;  // 16 pixels of a 96-dpi screen
      EXPECT_EQ(font.GetStyle() & 2, 2) << c.what;
    }
    if (c.chart.series[0].name == "Takings") {
      EXPECT_EQ(chart->GetSerie(0)->GetExplicitName(), "Takings");
      GRAInterior fill;
      ASSERT_TRUE(chart->GetGroup(0)->GetSerie(0)->GetDataPointInterior(0, fill));
      EXPECT_EQ(fill.GetForeColor().red, 0xFF00);  // colour 12
    }
    TXString why;
    EXPECT_TRUE(app->CloseDocument(made, why).Succeeded());
  }
}

TEST_F(ConversionTest, ReportFilesAreFoundByNameAndSorted) {
  std::vector<tx31w::NamedFile> files = {{"SALES.REQ", ""}, {"SALES.M10", ""}, {"sales.e02", ""}, {"SALES.G01", ""},
                                         {"SALES.E01", ""}, {"SALES.E1", ""},  {"SALES.X01", ""}, {"OTHER.E03", ""},
                                         {"SALES.E011", ""}};
  Write(files);
  EXPECT_EQ(Find31ReportFiles(folder, "SALES"),
            (std::vector<TXString>{"SALES.E01", "SALES.G01", "SALES.M10", "sales.e02"}));
}

// A query on a domain: the domain's objects make the SQL, run on its
// SQLite connection; the prompt takes the variables file's answer as a
// bound parameter, so a quote in it stays a value.
TEST_F(ConversionTest, DomainQueriesBindTheirPromptAnswers) {
  MakeSalesDomain("");
  for (const auto& [answer, rows] : {std::pair{"'North'", 2u}, std::pair{"'Say \"hi\"'", 1u}, std::pair{"'x\" OR 1=1 --'", 0u}}) {
    std::vector<tx31w::NamedFile> files = tx31w::SalesSet();
    for (auto& f : files) {
      if (f.name == "SALES.REQ")
        f.bytes = tx31w::DomainQueryFile("Sales", {"Region", "Product", "Revenue"}, {{"Region", 3, "", "Which region"}},
                                         {"Which region"});
      if (f.name == "SALES.VAR") f.bytes = tx31w::VariablesFile({{"Which region", answer}});
    }
    std::erase_if(files, [](const tx31w::NamedFile& f) { return f.name == "SALES.ASC"; });
    Write(files);
    TXDocEngine* made = Convert("SALES.REQ");
    ASSERT_NE(made, nullptr) << answer << ::testing::PrintToString(BoxIds());
    auto* doc = dynamic_cast<TXUserDocEngine*>(made);
    TXDataProvider* dp = doc->GetDataManager()->FindProvider("SALES");
    ASSERT_NE(dp, nullptr);
    EXPECT_STREQ(dp->GetTypeCode(), "DPQTC");
    EXPECT_EQ(dp->GetSql(), "SELECT s.region AS \"Region\", s.product AS \"Product\", SUM(s.revenue) AS \"Revenue\" "
                            "FROM sales s WHERE s.region = ? GROUP BY s.region, s.product");
    EXPECT_EQ(dp->GetSql().Find("North"), -1);
    EXPECT_EQ(dp->GetRowCount(), rows) << answer;
    EXPECT_EQ(TXSemanticDomainAgent::Get().GetOpenCount(), 0) << "the domain is handed back";
    TXString why;
    EXPECT_TRUE(app->CloseDocument(made, why).Succeeded());
  }
}

// A domain of the list whose file does not open fails the conversion: it
// is damaged, not missing (no question whether to go on without it).
TEST_F(ConversionTest, ADomainThatDoesNotOpenFails) {
  MakeSalesDomain(std::string(1 << 20, '#'));  // beyond what a domain file may hold
  std::vector<tx31w::NamedFile> files = tx31w::SalesSet();
  for (auto& f : files)
    if (f.name == "SALES.REQ") f.bytes = tx31w::DomainQueryFile("Sales", {"Region"}, {}, {});
  Write(files);
  EXPECT_EQ(Convert("SALES.REQ"), nullptr);
  EXPECT_EQ(BoxIds(), (std::vector<int>{19698}));
  EXPECT_EQ(TXSemanticDomainAgent::Get().GetOpenCount(), 0);
}

// A recording "LOV" engine: each instance writes what it is asked into the
// log; `refuse` makes set-ups fail.
struct LovRecorder {
  struct List : TXListOfValuesInterface {
    LovRecorder* owner = nullptr;
    TXSuccess SetUp(void* context, int32_t index, const TXString& file, const TXString& object,
                    const std::vector<TXString>& values, const TXString& domain) override {
      std::string line = "set-up " + std::to_string(context != nullptr) + " " + std::to_string(index) + " " +
                         file.str() + " " + object.str() + " " + domain.str();
      for (const TXString& v : values) line += " " + v.str();
      owner->log.push_back(line);
      return TXSuccess::From(!owner->refuse);
    }
    TXSuccess Convert(const TXString& sql, const std::vector<TXString>& parameters,
                      const TXString& personal) override {
      owner->log.push_back("convert " + sql.str() + " (" + std::to_string(parameters.size()) + ") " +
                           TXFileDescriptor(personal).GetName().str());
      return TXSuccess::Success();
    }
  };
  void Serve() {
    TXBus::RegisterHandler("LOV", [this](TXMsg& msg) {
      auto* lov = dynamic_cast<TXLovMessage*>(&msg);
      if (!lov) return TXSuccess::Failure();
      if (msg.m_nCommand == TXMsg::kCmdNew) {
        auto* made = new List;
        made->owner = this;
        lov->m_pLov = made;
        return TXSuccess::Success();
      }
      if (msg.m_nCommand != TXMsg::kCmdRelease || !lov->m_pLov) return TXSuccess::Failure();
      delete lov->m_pLov;
      log.push_back("release");
      return TXSuccess::Success();
    });
  }
  std::vector<std::string> log;
  bool refuse = false;
};

// The domain's objects with lists of values: each list's query file becomes
// a list through the "LOV" engine before the document's query; a name that
// is no plain file name and a missing query file are skipped; without an
// engine, or when it refuses a list, the conversion fails.
TEST_F(ConversionTest, ListsOfValuesGoThroughTheLovEngine) {
  MakeSalesDomain("lov\tRegion\t../../x\tr1\tr2\tr3\nlov\tProduct\tPRODUCTS\tp1\tp2\tp3\n"
                  "lov\tRevenue\tMISSING\tv1\tv2\tv3\n");
  std::vector<tx31w::NamedFile> files = tx31w::SalesSet();
  for (auto& f : files)
    if (f.name == "SALES.REQ") f.bytes = tx31w::DomainQueryFile("Sales", {"Region", "Product", "Revenue"}, {}, {});
  std::erase_if(files, [](const tx31w::NamedFile& f) { return f.name == "SALES.ASC"; });
  files.push_back({"PRODUCTS.REQ", tx31w::DomainQueryFile("Sales", {"Product"}, {}, {})});
  files.push_back({"PRODUCTS.ASC", "Lamps\r\n"});
  files.push_back({"x.REQ", tx31w::DomainQueryFile("Sales", {"Region"}, {}, {})});
  const std::string list = "convert SELECT s.product AS \"Product\" FROM sales s (0) PRODUCTS.ASC";
  const struct {
    const char* what;
    bool served, refuse;
    std::vector<std::string> log;
    bool converted;
  } cases[] = {
      {"an engine", true, false, {"set-up 0 -1 PRODUCTS Product Sales p1 p2 p3", list, "release"}, true},
      {"an engine that refuses", true, true, {"set-up 0 -1 PRODUCTS Product Sales p1 p2 p3", "release"}, false},
      {"no engine", false, false, {}, false},
  };
  for (const auto& c : cases) {
    Write(files);
    LovRecorder lov;
    lov.refuse = c.refuse;
    TXBus::RemoveEngine("LOV");
    if (c.served) lov.Serve();
    TXUserAgent::Get().ClearLog();
    TXDocEngine* made = Convert("SALES.REQ");
    EXPECT_EQ(made != nullptr, c.converted) << c.what << ::testing::PrintToString(BoxIds());
    EXPECT_EQ(lov.log, c.log) << c.what;
    const std::vector<int> boxes = BoxIds();
    EXPECT_EQ(std::find(boxes.begin(), boxes.end(), 19734) != boxes.end(), !c.converted) << c.what;
    TXString why;
    if (made) { EXPECT_TRUE(app->CloseDocument(made, why).Succeeded()); }
  }
  // One object's list, its query file found by the caller: the first that
  // converts ends the walk.
  LovRecorder lov;
  TXBus::RemoveEngine("LOV");
  lov.Serve();
  TX31MigrationAgent agent(app->GetBusClient());
  struct Finder {
    std::string folder;
    std::vector<std::string> asked;
  } finder{folder, {}};
  auto find = [](void* context, const TXString& file, TXString& directory) {
    auto* f = static_cast<Finder*>(context);
    f->asked.push_back(file.str());
    directory = f->folder;
    return file == "PRODUCTS" ? TXString(f->folder + "/PRODUCTS.REQ") : TXString();
  };
  ASSERT_TRUE(agent.Convert31ListOfValues("Sales", &finder, find).Succeeded());
  EXPECT_EQ(finder.asked, (std::vector<std::string>{"PRODUCTS"}));  // never "../../x"
  EXPECT_EQ(lov.log, (std::vector<std::string>{"set-up 1 1 PRODUCTS Product Sales p1 p2 p3",
                                               "convert SELECT s.product AS \"Product\" FROM sales s (0) ", "release"}));
  EXPECT_EQ(tx31::ErrorIdOf(agent.Convert31ListOfValues("Nowhere", &finder, find)), 19698);
  EXPECT_EQ(tx31::ErrorIdOf(agent.Convert31ListsOfValues(nullptr, folder)), 19698);
}

// The checked-in sample is what the writer writes.
TEST(SampleSet, SamplesHoldTheWritersBytes) {
  const char* top = std::getenv("TX_TEST_SOURCE_DIR");
  ASSERT_NE(top, nullptr);
  for (const tx31w::NamedFile& f : tx31w::SalesSet()) {
    std::ifstream in(std::string(top) + "/samples/v31/" + f.name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), f.bytes) << f.name << " differs: run v31sample samples/v31";
  }
}

// Every prefix of a report file that ends before its end field fails; none
// reads outside the data.
TEST(SampleSet, TruncatedReportFilesFail) {
  for (const tx31w::NamedFile& f : tx31w::SalesSet()) {
    if (f.name != "SALES.E01" && f.name != "SALES.M02") continue;
    const auto* data = reinterpret_cast<const uint8_t*>(f.bytes.data());
    std::vector<uint16_t> shared;
    ASSERT_TRUE(Read31TableReportBytes({data, f.bytes.size()}, nullptr, nullptr, &shared).Succeeded()) << f.name;
    const size_t end = f.bytes.rfind('\x1F');
    for (size_t n = 0; n < end; ++n) {
      const TXSuccess r = Read31TableReportBytes({data, n}, nullptr, nullptr, &shared);
      EXPECT_TRUE(r.Failed()) << f.name << " cut at " << n;
      EXPECT_EQ(tx31::ErrorIdOf(r), 19701) << f.name << " cut at " << n;
    }
  }
}

// Damaged sets: each fails with its message and leaves no document.
TEST_F(ConversionTest, DamagedSetsFailWithTheirMessage) {
  auto replaced = [](std::vector<tx31w::NamedFile> files, const std::string& name, std::string bytes) {
    for (auto& f : files)
      if (f.name == name) f.bytes = std::move(bytes);
    return files;
  };
  auto without = [](std::vector<tx31w::NamedFile> files, const std::string& prefix) {
    std::erase_if(files, [&](const tx31w::NamedFile& f) { return f.name.starts_with(prefix); });
    return files;
  };
  auto report = [](auto change) {
    tx31w::Report r;
    r.variables.emplace_back();
    r.variables[0].name = "Revenue";
    r.zones = {{tx31w::Cell{}}};
    r.zones[0][0].variable = 0;
    change(r);
    return tx31w::ReportFile(r);
  };
  const std::vector<tx31w::NamedFile> sales = tx31w::SalesSet();
  const std::string e01 = sales[2].bytes;
  tx31w::Chart bigChart;
  std::string big = tx31w::ChartFile(bigChart);
  big.resize(14000, '\0');
  tx31w::Chart noNumber;
  noNumber.valueScale = true;
  noNumber.valueMax = std::nan("");
  const struct {
    const char* what;
    std::vector<tx31w::NamedFile> files;
    int message;
  } cases[] = {
      {"query version 2.1", replaced(sales, "SALES.REQ", tx31w::QueryFile("SALES", 2.1, {{"Region", 3}})), 19695},
      {"second number 1.5", replaced(sales, "SALES.E01", report([](tx31w::Report& r) { r.styleVersion = 1.5; })), 19695},
      {"report version 2.1", replaced(sales, "SALES.E01", report([](tx31w::Report& r) { r.version = 2.1; })), 19695},
      {"truncated report", replaced(sales, "SALES.E01", e01.substr(0, e01.size() / 2)), 19701},
      {"variable index past the cap", replaced(sales, "SALES.E01", report([](tx31w::Report& r) {
         r.zones[0][0].variable = 2'000'000;
       })), 19701},
      {"huge width", replaced(sales, "SALES.E01", report([](tx31w::Report& r) { r.zones[0][0].width = 2'000'000'000; })),
       19701},
      {"formula past the 16-bit position", replaced(sales, "SALES.E01", report([](tx31w::Report& r) {
         r.variables.push_back(r.variables[0]);
         r.variables[1].kind = 2;
         r.variables[1].formula = std::string(70000, 'x');
       })), 19701},
      {"style table count past the cap",
       replaced(sales, "SALES.E01", [&] {
         std::string bytes = report([](tx31w::Report&) {});
         const std::string from = "\x1F \\\x1F" "00";
         bytes.replace(bytes.find(from), from.size(), "\x1F \\\x1F" "02000000");
         return bytes;
       }()),
       19701},
      {"unknown code page", replaced(sales, "SALES.E01", report([](tx31w::Report& r) { r.codePage = "437"; })), 19701},
      {"a 14000-byte chart file", replaced(sales, "SALES.G01", big), 19701},
      {"a chart scale that is no number", replaced(sales, "SALES.G01", tx31w::ChartFile(noNumber)), 19701},
      {"no report file", without(without(without(sales, "SALES.E"), "SALES.M"), "SALES.G"), 19709},
      {"no personal data", without(sales, "SALES.ASC"), 19708},
  };
  for (const auto& c : cases) {
    TXUserAgent::Get().ClearLog();
    Write(c.files);
    EXPECT_EQ(Convert("SALES.REQ"), nullptr) << c.what;
    const std::vector<int> boxes = BoxIds();
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), c.message), boxes.end())
        << c.what << ": " << ::testing::PrintToString(boxes);
    EXPECT_FALSE(fs::exists(sandbox.Root() + "/SALES.ASC.tsv")) << c.what;
    EXPECT_EQ(app->GetDocumentCount(), 0) << c.what;
  }
}

}  // namespace
