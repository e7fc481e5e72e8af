// The sample document exported as a user's demo exports it: samplejob
// makes the document, exportsheets writes each sheet as text, RTF and HTML
// through the modules. The text of each sheet equals its golden file
// (deskshell/testdata; when the sample's layout or values change on
// purpose, regenerate them with scripts/demo and copy out/<sheet>.txt).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "deskshell/job_testing.h"
#include "export_readers.h"
#include "gif_testing.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

using Rows = std::vector<std::vector<std::string>>;

// The rows that hold a text: an empty line of the text export, an RTF
// spacer row and an HTML row of empty cells show nothing alike.
Rows WithText(Rows rows) {
  std::erase_if(rows, [](const std::vector<std::string>& row) {
    return std::all_of(row.begin(), row.end(), [](const std::string& c) { return c.empty(); });
  });
  return rows;
}

// Runs a document tool over the sample data, its output dropped; with
// `answers`, its dialogs are worked from that answer file.
int RunTool(const char* tool, const std::vector<std::string>& args, const fs::path& dataRoot,
            const fs::path& answers = {}) {
  const pid_t pid = fork();
  if (pid == 0) {
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    setenv("TX_DATA_ROOT", dataRoot.c_str(), 1);
    if (!answers.empty()) setenv("TX_ANSWERS", answers.c_str(), 1);
    std::vector<const char*> argv{tool};
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    execv(tool, const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  return WaitForExit(pid);
}

int RunExport(const fs::path& document, const fs::path& out, const fs::path& picture, const fs::path& dataRoot) {
  return RunTool(TX_EXPORTSHEETS, {document, out, "--title-picture", picture}, dataRoot);
}

class ExportSheets : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tx_exportsheets_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    const char* top = std::getenv("TX_TEST_SOURCE_DIR");
    ASSERT_NE(top, nullptr);
    source = top;
    // Samples and output side by side, as in the source tree.
    fs::create_directories(dir / "samples");
    fs::create_directories(dir / "out");
    fs::copy(source / "samples", dir / "samples", fs::copy_options::recursive);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir, source;
};

TEST_F(ExportSheets, TheSampleSheetsExportAsTheirGoldenTextsWithRtfAndHtmlBeside) {
  ASSERT_EQ(WaitForExit(StartSampleJob(dir / "samples", dir / "out")), 0);
  ASSERT_EQ(RunExport(dir / "out" / "sample.rep", dir / "out", dir / "samples" / "logo.bmp", dir / "samples"), 0);
  for (const std::string sheet : {"Sales", "By region", "Orders", "Charts", "From template"}) {
    SCOPED_TRACE(sheet);
    const std::string text = Read(dir / "out" / (sheet + ".txt"));
    if (sheet == "Orders") {
      EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 5000);  // the long listing
      // Its title is the document's name: a keyword call, compiled again
      // once the reopened report registers the keywords.
      EXPECT_EQ(text.substr(0, text.find('\r')), "sample.rep");
    } else if (sheet != "Charts" && sheet != "From template") {
      EXPECT_EQ(text, Read(source / "deskshell" / "testdata" / (sheet + ".txt")));
    }
    if (sheet == "By region") {
      // Each region's total line sums its rows of samples/sales.tsv per
      // quarter (Revenue, Units): North Q1 12500+8300, 250+83 and Q2
      // 14100+22400, 282+56; South Q3 7600+19200, 76+48; West Q4
      // 25600+6700, 64+134. One region per row, so the total line repeats it.
      for (const char* totals : {"North\t20800\t333\t36500\t338\t\t\t\t\r\n",
                                 "South\t9800\t196\t\t\t26800\t124\t11300\t226\r\n",
                                 "West\t5900\t59\t10400\t104\t\t\t32300\t198\r\n"}) {
        const std::string line(totals);
        const size_t row = text.find(line);
        ASSERT_NE(row, std::string::npos) << line;
        EXPECT_EQ(text.find(line, row + line.size()), row + line.size()) << "no total line after " << line;
      }
      // The grand total line: Q1 20800+9800+5900, 333+196+59; Q2 36500+10400,
      // 338+104; Q3 South's alone; Q4 11300+32300, 226+198.
      const std::string grand = "\t36500\t588\t46900\t442\t26800\t124\t43600\t424\r\n";
      EXPECT_EQ(text.substr(text.size() - std::min(text.size(), grand.size())), grand);
    }
    const std::string rtf = Read(dir / "out" / (sheet + ".rtf"));
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi{\\fonttbl", 0), 0u);
    EXPECT_EQ(rtf.back(), '}');
    const std::string html = Read(dir / "out" / sheet / (sheet + ".html"));
    EXPECT_EQ(html.rfind("<HTML>\n<HEAD>\n<TITLE>" + sheet + "</TITLE>\n", 0), 0u);
    // A reader of the RTF and of the HTML finds the text export's rows,
    // cells and texts, the markup balanced; in the HTML the title picture
    // is a picture, not its file's name.
    const Rows rows = WithText(TXTextRows(text));
    const export_testing::RtfRead rtfRead = export_testing::ReadRtf(rtf);
    EXPECT_TRUE(rtfRead.balanced);
    Rows rtfRows;
    for (const export_testing::RtfRead::Row& row : rtfRead.rows) {
      EXPECT_EQ(row.cellx, static_cast<int>(row.cells.size()));
      rtfRows.push_back(row.cells);
    }
    EXPECT_EQ(WithText(rtfRows), rows);
    const export_testing::HtmlRead htmlRead = export_testing::ReadHtml(html);
    EXPECT_TRUE(htmlRead.wellFormed);
    Rows shown = rows;
    std::erase(shown, std::vector<std::string>{"../samples/logo.bmp"});
    EXPECT_EQ(htmlRead.rows, shown);
    // Every picture named is a GIF beside the page; names start at 0000001.
    const std::regex image("<IMG SRC =\"([bg][0-9]{7})\\.gif\">");
    int pictures = 0;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), image); it != std::sregex_iterator(); ++it) {
      const fs::path gif = dir / "out" / sheet / ((*it)[1].str() + ".gif");
      const std::string bytes = Read(gif);
      const gif_testing::Decoded decoded = gif_testing::Decode(std::vector<uint8_t>(bytes.begin(), bytes.end()));
      EXPECT_TRUE(decoded.ok) << gif;
      EXPECT_EQ(decoded.indices.size(), static_cast<size_t>(decoded.width) * static_cast<size_t>(decoded.height));
      // The title picture's cell, 1500 x 600 twips, at 96 dpi.
      if (sheet == "Sales") {
        EXPECT_EQ(std::vector<int>({decoded.width, decoded.height}), std::vector<int>({100, 40}));
      }
      EXPECT_EQ((*it)[1].str().substr(1), std::string(6, '0') + std::to_string(++pictures));
      EXPECT_EQ((*it)[1].str()[0], sheet == "Charts" ? 'g' : 'b');
    }
    // The title picture; the four charts.
    EXPECT_EQ(pictures, sheet == "Sales" ? 1 : sheet == "Charts" ? 4 : 0);
  }
}

// The demo's dialog steps: the Revenue cell takes a new variable made in
// its new-variable dialog (in the context of its cell, so its values stay),
// then an alerter on that variable, values above 10000 in bold red, through
// the alerters dialog; both worked from the sample answer files by
// editcommand.
TEST_F(ExportSheets, TheSampleAnswersGiveTheRevenueCellANewVariableAndABoldRedAlerter) {
  ASSERT_EQ(WaitForExit(StartSampleJob(dir / "samples", dir / "out")), 0);
  const std::string document = dir / "out" / "sample.rep";
  ASSERT_EQ(RunTool(TX_EDITCOMMAND, {document, "Revenue", "35247"}, dir / "samples",
                    dir / "samples" / "label-revenue.answers"), 0);
  // The cell now shows "Line revenue": the alerters command finds it by it.
  ASSERT_EQ(RunTool(TX_EDITCOMMAND, {document, "Line revenue", "34918"}, dir / "samples",
                    dir / "samples" / "alert-revenue.answers"), 0);
  ASSERT_EQ(RunExport(document, dir / "out", dir / "samples" / "logo.bmp", dir / "samples"), 0);
  EXPECT_EQ(Read(dir / "out" / "Sales.txt"), Read(source / "deskshell" / "testdata" / "Sales.txt"));

  // Each revenue cell of the RTF export with its weight and text colour:
  // bold red exactly above 10000.
  const std::string rtf = Read(dir / "out" / "Sales.rtf");
  const size_t start = rtf.find("{\\colortbl");
  ASSERT_NE(start, std::string::npos);
  const std::string table = rtf.substr(start + 10, rtf.find('}', start) - start - 10);
  std::vector<std::string> colours;  // entry 0 is the default
  const std::regex entry(";|\\\\red(\\d+)\\\\green(\\d+)\\\\blue(\\d+);");
  for (auto it = std::sregex_iterator(table.begin(), table.end(), entry); it != std::sregex_iterator(); ++it)
    colours.push_back((*it)[1].matched ? (*it)[1].str() + "," + (*it)[2].str() + "," + (*it)[3].str() : "");
  const std::regex cell("\\\\plain \\\\q. (\\\\b )?\\\\cf(\\d+) \\\\f\\d+ \\\\fs\\d+ (\\d{4,})\\\\cell");
  int revenues = 0;
  for (auto it = std::sregex_iterator(rtf.begin(), rtf.end(), cell); it != std::sregex_iterator(); ++it) {
    ++revenues;
    const size_t index = std::stoul((*it)[2].str());
    ASSERT_LT(index, colours.size());
    const bool above = std::stoi((*it)[3].str()) > 10000;
    EXPECT_EQ(colours[index] == "255,0,0", above) << (*it)[3].str();
    EXPECT_EQ((*it)[1].matched, above) << (*it)[3].str();
  }
  EXPECT_EQ(revenues, 12);  // every row of samples/sales.tsv
}

}  // namespace
