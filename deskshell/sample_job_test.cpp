// The sample job run as a user runs it: a failed or killed job
// leaves the last document whole, because the new one replaces it only by
// the container's atomic save.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "deskshell/job_testing.h"
#include "storecon/storage_container.h"

namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<char>;

Bytes FileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

pid_t Start(const fs::path& samples, const fs::path& out) { return StartSampleJob(samples, out); }
int Wait(pid_t pid) { return WaitForExit(pid); }

bool IsDocument(const fs::path& p) {
  TXFileDescriptor file(p.string());
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 0, 2, 1));
  return c && c->HasSubStorage("ReportSheets") == TXTrue;
}

class SampleJob : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tx_samplejob_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    fs::create_directories(dir / "out");
    fs::create_directories(dir / "nodata");
    const char* top = std::getenv("TX_TEST_SOURCE_DIR");
    ASSERT_NE(top, nullptr);
    samples = fs::path(top) / "samples";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path Document() const { return dir / "out" / "sample.rep"; }
  // Runs the job on the samples; what it prints goes to `printed`.
  bool RunPrinting(std::string& printed) const {
    const std::string command =
        std::string(TX_SAMPLEJOB) + " '" + samples.string() + "' '" + (dir / "out").string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) printed.append(buffer, n);
    return pclose(pipe) == 0;
  }

  fs::path dir;
  fs::path samples;
};

TEST_F(SampleJob, AFailedJobKeepsTheLastDocument) {
  ASSERT_EQ(Wait(Start(samples, dir / "out")), 0);
  ASSERT_TRUE(IsDocument(Document()));
  const Bytes last = FileBytes(Document());
  // Without its data the job fails before it saves.
  EXPECT_EQ(Wait(Start(dir / "nodata", dir / "out")), 3);
  EXPECT_EQ(FileBytes(Document()), last);
}

TEST_F(SampleJob, AJobKilledAtAnyMomentLeavesAWholeDocument) {
  ASSERT_EQ(Wait(Start(samples, dir / "out")), 0);
  auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(Wait(Start(samples, dir / "out")), 0);
  const auto whole = std::chrono::steady_clock::now() - started;
  for (int i = 1; i <= 12; ++i) {
    SCOPED_TRACE(i);
    pid_t pid = Start(samples, dir / "out");
    std::this_thread::sleep_for(whole * i / 12);
    kill(pid, SIGKILL);
    Wait(pid);
    EXPECT_TRUE(IsDocument(Document()));
  }
}

// The job, through the module loader as the program runs, writes the pages
// of every sheet: the 1,000 orders of "Orders" each on one page, the pages
// in order, every order listed once.
TEST_F(SampleJob, TheOrdersSheetListsEveryOrderOnceInPageOrder) {
  ASSERT_EQ(Wait(Start(samples, dir / "out")), 0);
  std::ifstream in(dir / "out" / "pages.txt");
  std::string line;
  while (std::getline(in, line) && line != "sheet Orders") {
  }
  ASSERT_EQ(line, "sheet Orders");
  ASSERT_TRUE(std::getline(in, line));
  int pages = 0;
  ASSERT_EQ(std::sscanf(line.c_str(), "  pages %d", &pages), 1) << line;
  EXPECT_GT(pages, 1);
  int next = 0;
  for (int p = 1; p <= pages; ++p) {
    ASSERT_TRUE(std::getline(in, line));
    int page = 0, first = -1, last = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "  page %d: rows %d-%d", &page, &first, &last), 3) << line;
    EXPECT_EQ(page, p);
    EXPECT_EQ(first, next) << line;
    EXPECT_GE(last, first);
    next = last + 1;
  }
  EXPECT_EQ(next, 1000);
}

// What the job prints of the reopened document: the first sheet's table
// with its break on Region, its header names, columns and footer.
TEST_F(SampleJob, TheReopenedFirstSheetHoldsTheTableWithItsRegionBreak) {
  std::string printed;
  ASSERT_TRUE(RunPrinting(printed));
  const size_t sheet = printed.find("  format of Sales\n");
  ASSERT_NE(sheet, std::string::npos);
  const std::string section = printed.substr(sheet, printed.find("  format of By region") - sheet);
  for (const char* expected :
       {"block kind 1 \"Table 1\"", "level 1 <Region> header footer", "zone h1/h0, 1 lines",
        "line 0 cell (0,0 1600x300) =NameOf(<Region>)", "zone h2/h0, 1 lines",
        "line 0 cell (4800,0 1600x300) <Revenue>", "zone f1/h0, 2 lines", "line 1 cell (0,300 1600x300) <Region>"})
    EXPECT_NE(section.find(expected), std::string::npos) << expected;
}

// The reopened "Charts" sheet: four charts of the types the job and the
// auto-format gave them, named as the job named them, each with its
// categories (the quarters on the 3-D chart's series axis) and its series'
// columns.
TEST_F(SampleJob, TheReopenedChartsSheetHoldsItsFourCharts) {
  std::string printed;
  ASSERT_TRUE(RunPrinting(printed));
  const size_t sheet = printed.find("  format of Charts\n");
  ASSERT_NE(sheet, std::string::npos);
  const std::string section = printed.substr(sheet, printed.find("  format of From template") - sheet);
  for (const char* expected :
       {"chart bar \"Revenue by Product\" (150,150 4000x4000)\n          category <Product> column 0\n"
        "          Group0 type 1\n            series \"Revenue\" column 1 (min 2, max 3, total 4)",
        "chart line \"Revenue against Units\" (4450,150 4000x4000)\n          category <Units> column 0\n"
        "          Group0 type 2",
        "series \"Revenue\" column 3 (min 4, max 5, total 6)",
        "chart pie \"Revenue by region\" (150,4450 4000x4000)\n          category <Region> column 0\n"
        "          Group0 type 4",
        "chart 3-D \"Revenue by region and quarter\" (4450,4450 4000x4000)\n          category <Region> column 0\n"
        "          series axis <Quarter> column 1\n          Group0 type 1\n"
        "            series \"Revenue\" column 2 (min 3, max 4, total 5)"})
    EXPECT_NE(section.find(expected), std::string::npos) << expected << "\n" << section;
}

TEST_F(SampleJob, TheFirstPageOfEverySheetIsWrittenAsAPicture) {
  const fs::path out = dir / "out";
  ASSERT_EQ(std::system((std::string(TX_SAMPLEJOB) + " '" + samples.string() + "' '" + out.string() + "' >/dev/null 2>&1").c_str()), 0);
  ASSERT_EQ(std::system(("TX_DATA_ROOT='" + samples.string() + "' " + TX_PAGEPNG + " '" + Document().string() + "' '" +
                         out.string() + "' >/dev/null 2>&1").c_str()),
            0);
  // Sheet names become file names: "By region" -> "By_region-page1.png".
  for (const char* name : {"Sales-page1.png", "By_region-page1.png", "Orders-page1.png", "Charts-page1.png"}) {
    std::ifstream png(out / name, std::ios::binary);
    ASSERT_TRUE(png) << name;
    char signature[8] = {};
    png.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG") << name;
    png.seekg(0, std::ios::end);
    EXPECT_GT(png.tellg(), 1000) << name << ": a page with content";
  }
}

// The mouse edits run on the job's document through the modules, as the
// program loads them: each is made, and the first page shows them.
TEST_F(SampleJob, MouseEditsOfTheFirstSheetChangeItsFirstPage) {
  const fs::path out = dir / "out";
  ASSERT_EQ(std::system((std::string(TX_SAMPLEJOB) + " '" + samples.string() + "' '" + out.string() + "' >/dev/null 2>&1").c_str()), 0);
  const std::string listed = (out / "mouseedits.txt").string();
  EXPECT_EQ(std::system(("TX_DATA_ROOT='" + samples.string() + "' " + TX_MOUSEEDITS + " '" + Document().string() + "' '" +
                         out.string() + "' >'" + listed + "' 2>&1").c_str()),
            0);
  std::ifstream lines(listed);
  const std::string text((std::istreambuf_iterator<char>(lines)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("FAILED"), std::string::npos) << text;
  for (const char* step : {"the bottom margin line dragged 200 down", "becomes the view's zoom", "drilling into the table"})
    EXPECT_NE(text.find(step), std::string::npos) << step << "\n" << text;
  const auto bytes = [](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string before = bytes(out / "mouse-before.png"), after = bytes(out / "mouse-after.png");
  ASSERT_GT(before.size(), 1000u);
  EXPECT_NE(before, after) << "the edits show on the page";
  for (const char* picture : {"zoom-200.png", "drill-page1.png"}) EXPECT_GT(bytes(out / picture).size(), 1000u) << picture;
}

}  // namespace
