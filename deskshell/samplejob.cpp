// samplejob: the sample job, run beside the program. It runs headless:
//
//  1. starts the module loader on the shipped configuration and lists the
//     engines it serves;
//  2. makes a new document (the framework asks "USERDOCENG" for a document
//     engine), held in memory until it is saved;
//  3. gives its data manager a personal-data provider over
//     <top>/samples/sales.tsv and refreshes it;
//  4. adds two report sheets over that provider, builds a table (Region,
//     Country, Product, Revenue, a break on Region) into the first and a
//     crosstab (Region down, Quarter across, Revenue and Units, a total
//     line per region) into the second, titles the summary and
//     saves the document as <top>/out/sample.rep: an earlier file is
//     replaced only by the save's rename, so a job killed at any point
//     leaves the last document whole;
//  5. closes it, opens it again and prints its summary, its sheets, the
//     document keywords of its first report, its number formats, its
//     alerters and each sheet's format tree;
//  6. writes <out>/pages.txt: each sheet laid out in pages, its page count
//     and the first and last data row of each page. A third provider and
//     sheet, "Orders" over <top>/samples/orders.tsv, hold a listing: a
//     Region section whose header repeats on every page and one detail
//     band per order. A fourth sheet, "Charts", holds four charts: revenue
//     by product (bars), revenue against units (XY lines), revenue by
//     region (a pie) and revenue by region and quarter (3-D), each titled
//     with its name.
//
// <top> is the folder above the program's build tree (bin/../..); the
// arguments `samplejob [samples-folder [out-folder]]` name other folders.
// Exit codes: 0 done, 1 bad configuration, 2 a module failed to load,
// 3 the document job failed (the message says why).

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "appframe/app_engine.h"
#include "cubestore/typed_value.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "eventwire/bus.h"
#include "eventwire/bus_client.h"
#include "appframe/doc_engine.h"
#include "gdm/data_paths.h"
#include "gdm/general_data_manager.h"
#include "modloader/module_loader.h"
#include "storecon/memory_storage_file.h"
#include "tx/default_report_template.h"
#include "tx/manager_interfaces.h"
#include "tx/manager_msgs.h"
#include "tx/report_interface.h"
#include "tx/report_sheet_interface.h"
#include "tx/summary_info_interface.h"
#include "tx/user_doc_engine_interface.h"

namespace {

namespace fs = std::filesystem;

int Fail(const char* what, const TXString& why) {
  std::fprintf(stderr, "samplejob: %s: %s\n", what, why.c_str());
  return 3;
}

// The document side of an engine the framework made; null when the engine
// is not a user document's.
TXUserDocEngine* AsUserDoc(TXDocEngine* engine) { return dynamic_cast<TXUserDocEngine*>(engine); }

void PrintDocument(TXDocEngine* engine, TXUserDocEngine* doc) {
  TXSummaryInfoInterface* s = doc->GetSummaryInfo();
  std::printf("document %s\n", engine->GetDocumentName().c_str());
  if (s) {
    std::printf("  title        %s\n", s->GetTitle().c_str());
    std::printf("  subject      %s\n", s->GetSubject().c_str());
    std::printf("  author       %s\n", s->GetAuthor().c_str());
    std::printf("  application  %s\n", s->GetAppName().c_str());
    std::printf("  created      %s\n", s->GetCreatedText().c_str());
    std::printf("  last saved   %s\n", s->GetLastSavedText().c_str());
    std::printf("  revision     %s\n", s->GetRevisionText().c_str());
  }
  if (TXGeneralDataManager* data = doc->GetDataManager()) {
    for (int i = 0; i < data->GetProviderCount(); ++i) {
      TXDataProvider* p = data->GetProvider(i);
      std::printf("  data         %s (%s, %zu rows)\n", p->GetName().c_str(), p->GetPath().c_str(), p->GetRowCount());
    }
  }
  std::printf("  sheets       %d\n", doc->GetSheetCount());
  for (int i = 0; i < doc->GetSheetCount(); ++i) {
    TXReportSheet* sheet = doc->GetSheetByIndex(i);
    std::printf("    %d  %-12s number %d, report %s\n", i, sheet->GetName().c_str(), sheet->GetSheetNumber(),
                sheet->GetReport() ? "read" : "cannot be read");
  }
}

// The document keywords as the first report's formulas see them.
void PrintKeywords(TXUserDocEngine* doc) {
  TXReportSheet* sheet = doc->GetSheetByIndex(0);
  TXReportInterface* report = sheet ? sheet->GetReport() : nullptr;
  TXVariableDictionnary* dict = report ? report->GetVariableDictionary() : nullptr;
  if (!dict) return;
  // A computation makes the report's calculator the one its keywords read.
  (void)report->Compute();  // an empty report computes nothing; the keywords still answer
  const TXArgumentList sales = {TXTypedValue::FromString("Sales")};
  const struct {
    const char* keyword;
    bool provider;
  } keywords[] = {{"AUTHOR", false},           {"CURRENTUSER", false},       {"DOCUMENTNAME", false},
                  {"DOCUMENTDATE", false},     {"DOCUMENTTIME", false},      {"NUMBEROFPAGES", false},
                  {"PAGE", false},             {"NUMBEROFDATAPROVIDERS", false}, {"NUMBEROFROWS", true},
                  {"DATAPROVIDERTYPE", true},  {"LASTEXECUTIONDATE", true},  {"LASTEXECUTIONTIME", true}};
  std::printf("  keywords of sheet %s\n", sheet->GetName().c_str());
  for (const auto& k : keywords) {
    const TXVariable v = dict->FindByName(k.keyword);
    if (!v) continue;
    TXSuccess ok;
    const TXTypedValue value = dict->CallFunction(v, k.provider ? sales : TXArgumentList(), {}, &ok);
    std::printf("    %-28s %s\n", (TXString(k.keyword) + (k.provider ? "(\"Sales\")" : "()")).c_str(),
                value.GetText().c_str());
  }
}

void PrintFormatsAndAlerters(TXUserDocEngine* doc) {
  if (TXNumberFmtManagerInterface* formats = doc->GetNumberFmtManager()) {
    std::printf("  number formats %d\n", formats->GetFormatCount());
    for (int i = 0; i < formats->GetFormatCount(); ++i)
      std::printf("    %d  %s\n", i, formats->GetFormatString(i).c_str());
  }
  if (TXAlerterManagerInterface* alerters = doc->GetAlerterManager()) {
    std::printf("  alerters       %d\n", alerters->GetAlerterCount());
    int32_t id = 0;
    TXString name, formula;
    for (int i = 0; alerters->DescribeAlerter(i, id, name, formula); ++i)
      std::printf("    id %d  %-12s %s\n", id, name.c_str(), formula.c_str());
  }
}

// Each sheet's report format tree: its levels, zones with their cells,
// nested blocks and page captions.
void PrintFormatTrees(TXUserDocEngine* doc) {
  for (int i = 0; i < doc->GetSheetCount(); ++i) {
    TXReportSheet* sheet = doc->GetSheetByIndex(i);
    TXReportInterface* report = sheet ? sheet->GetReport() : nullptr;
    TXString tree;
    if (!report || report->DescribeFormat(tree).Failed()) continue;
    std::printf("  format of %s\n", sheet->GetName().c_str());
    size_t start = 0;
    const std::string text = tree.str();
    while (start < text.size()) {
      const size_t end = text.find('\n', start);
      std::printf("    %s\n", text.substr(start, end - start).c_str());
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
}

// The sample's own number formats and alerters: revenue in euros, a share
// with one decimal, and alerters for big and small sales.
TXString AddFormatsAndAlerters(TXUserDocEngine* doc) {
  TXNumberFmtManagerInterface* formats = doc->GetNumberFmtManager();
  TXAlerterManagerInterface* alerters = doc->GetAlerterManager();
  TXReportSheet* sheet = doc->GetSheetByIndex(0);
  TXReportInterface* report = sheet ? sheet->GetReport() : nullptr;
  TXVariableDictionnary* dict = report ? report->GetVariableDictionary() : nullptr;
  if (!formats || !alerters || !dict) return "the document has no managers or no data";
  if (formats->AddFormatString(3, "#,##0.00 \"EUR\"") < 0 || formats->AddFormatString(7, "0.0%;[Red]-0.0%") < 0)
    return "a number format could not be added";
  const TXVariable revenue = dict->FindByName("Revenue");
  const uint16_t red[3] = {0xFF00, 0, 0}, grey[3] = {0xC000, 0xC000, 0xC000};
  if (alerters->AddConditionAlerter("Big sale", revenue, 2, "10000", "=If (<Revenue> >= 10000) Then (0) Else (99)",
                                    red) < 0 ||
      alerters->AddConditionAlerter("Small sale", revenue, 5, "5000", "=If (<Revenue> < 5000) Then (0) Else (99)",
                                    grey) < 0)
    return "an alerter could not be added";
  return TXString();
}

// The second sheet's crosstab: Region down, Quarter across, Revenue and
// Units along the body, and a total line per region.
TXString AddCrosstab(TXUserDocEngine* doc) {
  TXReportSheet* sheet = doc->GetSheetByIndex(1);
  TXReportInterface* report = sheet ? sheet->GetReport() : nullptr;
  TXVariableDictionnary* dict = report ? report->GetVariableDictionary() : nullptr;
  if (!dict) return "the second sheet has no report";
  TXDefaultReportTemplate layout;
  layout.kind = TXDefaultReportTemplate::kCrosstab;
  layout.lists[0].Add(dict->FindByName("Region"));
  layout.lists[1].Add(dict->FindByName("Quarter"));
  layout.lists[2].Add(dict->FindByName("Revenue"));
  layout.lists[2].Add(dict->FindByName("Units"));
  layout.axisBreaks.resize(1);
  layout.axisBreaks[0].Add(dict->FindByName("Region"));
  layout.measuresAcross = 1;
  TXWOBMatrixBlockFmt* crosstab = report->BuildCrosstabBlock(layout.lists[0], layout.lists[1], layout.lists[2],
                                                              POINT{150, 150}, nullptr, nullptr, &layout);
  if (!crosstab) return "the report made no crosstab";
  if (report->SetHeaderNames(crosstab, 1).Failed()) return "the crosstab took no header names";
  // Each region's total line and the grand total line sum the measures.
  if (report->SetMeasureAggregate(crosstab, "SUM", -1).Failed()) return "the crosstab took no totals";
  return TXString();
}

// The first sheet's table: Region, Country, Product and Revenue, with a
// break on Region.
TXString AddTable(TXUserDocEngine* doc) {
  TXReportSheet* sheet = doc->GetSheetByIndex(0);
  TXReportInterface* report = sheet ? sheet->GetReport() : nullptr;
  TXVariableDictionnary* dict = report ? report->GetVariableDictionary() : nullptr;
  if (!dict) return "the first sheet has no report";
  TXArrayULong sections, columns;
  for (const char* name : {"Region", "Country", "Product", "Revenue"}) columns.Add(dict->FindByName(name));
  if (!report->BuildTableBlock(sections, columns, POINT{150, 150}, nullptr, nullptr, nullptr, 1))
    return "the report made no table";
  return TXString();
}

// The third sheet's listing: the orders by region, one band per order.
TXString AddListing(TXUserDocEngine* doc) {
  TXReportSheet* sheet = doc->GetSheetByIndex(2);
  TXReportInterface* report = sheet ? sheet->GetReport() : nullptr;
  TXVariableDictionnary* dict = report ? report->GetVariableDictionary() : nullptr;
  if (!dict) return "the third sheet has no report";
  // The orders' own variables: a column the sales have too is named after
  // its provider ("Region (Orders)").
  auto find = [&](const char* name) {
    const TXVariable own = dict->FindByName(std::string(name) + " (Orders)");
    return own ? own : dict->FindByName(name);
  };
  TXArrayULong sections, details;
  sections.Add(find("Region"));
  for (const char* name : {"Country", "Product", "Month", "Revenue", "Units"}) details.Add(find(name));
  if (report->BuildListingReport(sections, details).Failed()) return "the report made no listing";
  return TXString();
}

// The fourth sheet's charts, each auto-formatted by the data it holds as
// it is made: revenue by product (typed as bars, else it would be a pie),
// revenue against units (XY lines), revenue by region (a pie), and revenue
// by region with the quarters on the series axis (3-D).
TXString AddCharts(TXUserDocEngine* doc) {
  TXReportSheet* sheet = doc->GetSheetByIndex(3);
  TXReportInterface* report = sheet ? sheet->GetReport() : nullptr;
  TXVariableDictionnary* dict = report ? report->GetVariableDictionary() : nullptr;
  if (!dict) return "the fourth sheet has no report";
  const struct {
    const char* name;
    std::vector<const char*> variables;
    const char* series;  // on the series axis (none: null)
    POINT position;
    int type;  // typed by hand (-1: as the auto-format left it)
  } charts[] = {{"Revenue by Product", {"Product", "Revenue"}, nullptr, POINT{150, 150}, 0},
                {"Revenue against Units", {"Revenue", "Units"}, nullptr, POINT{4450, 150}, -1},
                {"Revenue by region", {"Region", "Revenue"}, nullptr, POINT{150, 4450}, -1},
                {"Revenue by region and quarter", {"Region", "Revenue"}, "Quarter", POINT{4450, 4450}, -1}};
  for (const auto& c : charts) {
    TXArrayULong variables;
    for (const char* name : c.variables) variables.Add(dict->FindByName(name));
    TXGraphBlockFmt* chart = report->BuildChartBlock(variables, c.position, nullptr, nullptr);
    if (!chart) return "the report made no chart";
    TXArrayULong series;
    if (c.series) series.Add(dict->FindByName(c.series));
    if ((c.series && report->AddChartSeriesAxisVariables(chart, series).Failed()) ||
        (c.type >= 0 && report->SetChartType(chart, c.type).Failed()))
      return "a chart could not be formatted";
    if (report->SetChartName(chart, c.name).Failed() || report->ShowChartParts(chart, 1, 1).Failed())
      return "a chart's name, title or legend could not be set";
  }
  return TXString();
}

// Each sheet's pages, as pages.txt has them.
bool WritePages(TXUserDocEngine* doc, const fs::path& file) {
  std::string text;
  for (int i = 0; i < doc->GetSheetCount(); ++i) {
    TXReportSheet* sheet = doc->GetSheetByIndex(i);
    TXReportInterface* report = sheet ? sheet->GetReport() : nullptr;
    TXString pages;
    text += "sheet " + sheet->GetName().str() + "\n";
    if (!report || report->DescribePages(pages).Failed()) {
      text += "  cannot be laid out\n";
      continue;
    }
    size_t start = 0;
    const std::string lines = pages.str();
    while (start < lines.size()) {
      const size_t end = lines.find('\n', start);
      text += "  " + lines.substr(start, end - start) + "\n";
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  FILE* f = std::fopen(file.string().c_str(), "w");
  if (!f) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && written;
}

// The first sheet's layout saved as a template, and a sheet made from it
// by the template manager.
TXString AddSheetFromTemplate(TXUserDocEngine* doc, const fs::path& templ) {
  TXReportSheet* first = doc->GetSheetByIndex(0);
  TXReportInterface* report = first ? first->GetReport() : nullptr;
  if (!report) return "the first sheet has no report";
  if (report->SaveAsTemplate(templ.string()).Failed()) return "the template could not be saved";
  std::printf("saved %s\n", templ.string().c_str());
  const int index = doc->NewSheet("Sales", "From template");
  TXReportSheet* sheet = index < 0 ? nullptr : doc->GetSheetByIndex(index);
  TXReportInterface* target = sheet ? sheet->GetReport() : nullptr;
  if (!target) return "no sheet for the template";
  TXBusClient client;
  TXTemplateMgrMsg create(&client);
  create.m_nCommand = TXMsg::kCmdNew;
  TXTemplateManagerInterface* manager =
      TXBus::SendMessage(create).Succeeded() ? create.GetTemplateManager() : nullptr;
  if (!manager) return "the template manager is not served";
  const bool applied = manager->ApplyTemplateFile(templ.string(), target, "Sales").Succeeded();
  TXTemplateMgrMsg release(&client);
  release.m_nCommand = TXMsg::kCmdRelease;
  release.SetTemplateManager(manager);
  (void)TXBus::SendMessage(release);  // an unanswered release leaves nothing to do
  return applied ? TXString() : TXString("the template could not be applied");
}

// Steps 2 to 6. The application engine closes whatever is left open.
int RunDocumentJob(const fs::path& samples, const fs::path& out) {
  std::error_code ec;
  fs::create_directories(out, ec);
  fs::path file = out / "sample.rep";
  TXSetDataRoot(samples.string());

  TXMemoryStorageFile memory;  // declared first: it outlives the documents
  TXAppEngine app("deskapp");
  TXString why;
  TXDocEngine* made = app.NewDocumentInMemory(&memory, why);
  if (!made) return Fail("cannot make the document", why);
  TXUserDocEngine* doc = AsUserDoc(made);
  if (!doc) return Fail("cannot make the document", "the document engine is not a user document's");

  auto provider = std::make_unique<TXTextFileProvider>();
  provider->SetName("Sales");
  provider->SetPath("sales.tsv");
  TXGeneralDataManager* data = doc->GetDataManager();
  if (!data->AddProvider(std::move(provider))) return Fail("cannot add the data", "the name is taken");
  auto orders = std::make_unique<TXTextFileProvider>();
  orders->SetName("Orders");
  orders->SetPath("orders.tsv");
  if (!data->AddProvider(std::move(orders))) return Fail("cannot add the orders", "the name is taken");
  bool changed = false;
  if (data->Refresh(changed).Failed()) return Fail("cannot read the sample data", data->GetLastError());
  if (doc->NewSheet("Sales", "Sales") < 0 || doc->NewSheet("Sales", "By region") < 0 ||
      doc->NewSheet("Orders", "Orders") < 0 || doc->NewSheet("Sales", "Charts") < 0)
    return Fail("cannot add the report sheets", "the report library made no report");
  doc->SetActiveSheet(0);
  if (TXString failed = AddFormatsAndAlerters(doc); !failed.IsEmpty()) return Fail("cannot prepare the sheets", failed);
  if (TXString failed = AddCrosstab(doc); !failed.IsEmpty()) return Fail("cannot build the crosstab", failed);
  if (TXString failed = AddTable(doc); !failed.IsEmpty()) return Fail("cannot build the table", failed);
  if (TXString failed = AddListing(doc); !failed.IsEmpty()) return Fail("cannot build the listing", failed);
  if (TXString failed = AddCharts(doc); !failed.IsEmpty()) return Fail("cannot build the charts", failed);
  if (TXString failed = AddSheetFromTemplate(doc, out / "sample.tpl"); !failed.IsEmpty())
    return Fail("cannot make a sheet from a template", failed);
  TXSummaryInfoInterface* summary = doc->GetSummaryInfo();
  if (!summary) return Fail("cannot title the document", "it has no summary");
  summary->SetTitle("Sample sales");
  summary->SetSubject("Revenue and units by region, country and product");
  if (made->SaveAs(file.string()).Failed()) return Fail("cannot save the document", made->GetLastError());
  std::printf("saved %s\n", file.string().c_str());
  if (app.CloseDocument(made, why).Failed()) return Fail("cannot close the document", why);

  TXDocEngine* opened = app.OpenDocument(file.string(), why);
  if (!opened) return Fail("cannot open the saved document", why);
  TXUserDocEngine* reopened = AsUserDoc(opened);
  if (!reopened) return Fail("cannot open the saved document", "the document engine is not a user document's");
  std::printf("reopened: ");
  PrintDocument(opened, reopened);
  PrintKeywords(reopened);
  PrintFormatsAndAlerters(reopened);
  PrintFormatTrees(reopened);
  if (!WritePages(reopened, out / "pages.txt")) return Fail("cannot write the pages", (out / "pages.txt").string());
  std::printf("pages of every sheet in %s\n", (out / "pages.txt").string().c_str());
  if (app.CloseDocument(opened, why).Failed()) return Fail("cannot close the document", why);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  fs::path top = ec ? fs::current_path() : exe.parent_path().parent_path().parent_path();
  fs::path samples = argc > 1 ? fs::path(argv[1]) : top / "samples";
  fs::path out = argc > 2 ? fs::path(argv[2]) : top / "out";

  TXModuleLoader loader;
  TXString config = TXModuleLoader::DefaultConfigurationPath();
  if (loader.LoadConfiguration(config).Failed()) {
    for (const TXString& e : loader.GetErrors()) std::fprintf(stderr, "samplejob: %s\n", e.c_str());
    return 1;
  }
  TXSuccess started = loader.Start();
  for (const TXString& e : loader.GetErrors()) std::fprintf(stderr, "samplejob: %s\n", e.c_str());
  std::printf("samplejob: modules from %s\n", config.c_str());
  for (const auto& line : loader.GetConfiguration())
    std::printf("  %-14s %-12s %s\n", line.engine.c_str(), line.module.c_str(),
                loader.IsServed(line.engine.str()) ? "served" : "not served");
  if (loader.GetConfiguration().empty()) std::printf("  (no modules configured)\n");
  int result = RunDocumentJob(samples, out);
  loader.Stop();
  if (result != 0) return result;
  return started.Succeeded() ? 0 : 2;
}
