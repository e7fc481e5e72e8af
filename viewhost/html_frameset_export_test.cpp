// The HTML frameset export of a document through the program's modules:
// the pages byte for byte with the flags on and off, the sheet shown first,
// escaped names, file names that stay inside the export's folder, and a
// failure that still writes the rest.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "fakes_testing.h"
#include "tx/report_sheet_interface.h"
#include "viewhost/html_frameset_export.h"
#include "viewhost/user_doc_engine.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/message_box.h"
#include "widgetkit/print_manager.h"
#include "widgetkit/user_agent.h"

namespace fs = std::filesystem;

namespace {

class FramesetTest : public vhtest::ShippedProgramFixture {
 protected:
  void SetUp() override {
    ShippedProgramFixture::SetUp();
    char tmpl[] = "/tmp/tx_frameset_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    ShippedProgramFixture::TearDown();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // A saved document of empty sheets with these names.
  _TXUserDocEngine* Document(const std::string& file, const std::vector<std::string>& names) {
    TXString why;
    auto* doc = dynamic_cast<_TXUserDocEngine*>(app->NewDocument((dir / file).string(), why));
    EXPECT_NE(doc, nullptr) << why.str();
    if (!doc) return nullptr;
    for (const std::string& name : names) {
      const int i = doc->NewSheet("", "Sheet");
      EXPECT_GE(i, 0);
      doc->GetSheetByIndex(i)->SetName(name);
    }
    EXPECT_TRUE(doc->Save().Succeeded()) << doc->GetLastError().str();
    return doc;
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  static std::set<std::string> Tree(const fs::path& top) {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(top))
      if (e.is_regular_file()) out.insert(fs::relative(e.path(), top).string());
    return out;
  }
  fs::path dir;
};

const char* const kFrameset =
    "<HTML>\n<HEAD>\n <TITLE>sales.rep</TITLE>\n"
    "<META NAME=\"GENERATOR\" CONTENT=\"Tessellographix 4 for Windows\">\n"
    "</HEAD>\n<FRAMESET ROWS=\"*, 50\" FRAMESPACING=0>\n"
    "<FRAME NAME=\"ReportArea\" SRC=\"sales/Q_2/Q_2.htm\" FRAMEBORDER=2 MARGINWIDTH=0 MARGINHEIGHT=0>\n"
    "<FRAMESET COLS=\"*, 160\" FRAMESPACING=0>\n"
    "<FRAME NAME=\"ReportLinks\" SRC=\"sales/DocLinks.htm#Link\" FRAMEBORDER=2 MARGINWIDTH=0 MARGINHEIGHT=0>\n"
    "<FRAME NAME=\"Download\" SRC=\"sales/Download.htm#Link\" FRAMEBORDER=2 MARGINWIDTH=0 MARGINHEIGHT=0>\n"
    "</FRAMESET>\n"
    "</FRAMESET>\n</HTML>\n";
const char* const kLinks =
    "<HTML>\n<HEAD>\n <TITLE>ReportLinks of sales.rep</TITLE>\n"
    "<META NAME=\"GENERATOR\" CONTENT=\"Tessellographix 4.0 on Windows\">\n"
    "</HEAD>\n<BODY>\n<A NAME=\"Link\"><TABLE BORDER=2 CELLSPACING=3 CELLPADDING=3>\n<TR>\n"
    "<TD><A HREF=\"Q1/Q1.htm\" TARGET=\"ReportArea\">Q1</A></TD>\n"
    "<TD><A HREF=\"Q_2/Q_2.htm\" TARGET=\"ReportArea\">Q 2</A></TD>\n"
    "</TR>\n</TABLE>\n</BODY>\n</HTML>\n";
const char* const kDownload =
    "<HTML>\n<HEAD>\n <TITLE>Download sales.rep</TITLE>\n"
    "<META NAME=\"GENERATOR\" CONTENT=\"Tessellographix 4.0 on Windows\">\n"
    "</HEAD>\n<BODY>\n<A NAME=\"Link\"><TABLE><TR><TH ALIGN=CENTER>"
    "<A HREF=\"sales.rep\"><FONT SIZE=-1>Download sales.rep</FONT></A></TH></TR></TABLE>\n</BODY>\n</HTML>\n";
const char* const kIndex =
    "<HTML>\n<HEAD>\n <TITLE>ReportLinks of sales.rep</TITLE>\n"
    "<META NAME=\"GENERATOR\" CONTENT=\"Tessellographix 4.0 on Windows\">\n"
    "</HEAD>\n<BODY>\n<H1>sales.rep</H1>\n<UL>\n"
    "<LI><A HREF=\"sales/sales.rep\">Download sales.rep</A></LI>\n"
    "<LI><A HREF=\"sales/Q1/Q1.htm\">Q1</A></LI>\n"
    "<LI><A HREF=\"sales/Q_2/Q_2.htm\">Q 2</A></LI>\n"
    "</UL>\n</BODY>\n</HTML>\n";

TEST_F(FramesetTest, PagesAndTreeWithTheFlagsOnAndOff) {
  _TXUserDocEngine* doc = Document("sales.rep", {"Q1", "Q 2"});
  ASSERT_NE(doc, nullptr);
  doc->SetActiveSheet(1);
  const fs::path web = dir / "web";
  ASSERT_TRUE(doc->ExportHtml((web / "sales.htm").string(), TXArrayULong(), 1, 0, 1, 1, 1, 0, 1, 1, 0).Succeeded())
      << doc->GetLastError().str();
  EXPECT_EQ(Tree(web), (std::set<std::string>{"sales.htm", "sales/DocLinks.htm", "sales/Download.htm",
                                              "sales/Q1/Q1.htm", "sales/Q_2/Q_2.htm", "sales/sales.rep"}));
  EXPECT_EQ(Read(web / "sales.htm"), kFrameset);
  EXPECT_EQ(Read(web / "sales/DocLinks.htm"), kLinks);
  EXPECT_EQ(Read(web / "sales/Download.htm"), kDownload);
  // The copy opens as the document; the document keeps its own file.
  EXPECT_EQ(doc->GetPath(), (dir / "sales.rep").string());
  TXString why;
  TXDocEngine* copy = app->OpenDocument((web / "sales/sales.rep").string(), why, true);
  ASSERT_NE(copy, nullptr) << why.str();
  EXPECT_EQ(dynamic_cast<TXUserDocEngine*>(copy)->GetSheetCount(), 2);
  EXPECT_TRUE(app->CloseDocument(copy, why).Succeeded());

  // Without the frameset: the index page carries the download link, and no
  // links or download page is written.
  const fs::path plain = dir / "plain";
  ASSERT_TRUE(doc->ExportHtml((plain / "sales.htm").string(), TXArrayULong(), 1, 0, 1, 1, 1, 0, 0, 1, 0).Succeeded());
  EXPECT_EQ(Tree(plain), (std::set<std::string>{"sales.htm", "sales/Q1/Q1.htm", "sales/Q_2/Q_2.htm", "sales/sales.rep"}));
  EXPECT_EQ(Read(plain / "sales.htm"), kIndex);

  // The active sheet shows first only when it is published; without the
  // download flag there is neither its frame nor the copy.
  TXArrayULong first;
  first.Add(static_cast<uint32_t>(doc->GetSheetByIndex(0)->GetSheetNumber()));
  const fs::path one = dir / "one";
  ASSERT_TRUE(doc->ExportHtml((one / "sales.htm").string(), first, 1, 0, 1, 1, 1, 0, 1, 0, 0).Succeeded());
  EXPECT_EQ(Tree(one), (std::set<std::string>{"sales.htm", "sales/DocLinks.htm", "sales/Q1/Q1.htm"}));
  const std::string frameset = Read(one / "sales.htm");
  EXPECT_NE(frameset.find("SRC=\"sales/Q1/Q1.htm\""), std::string::npos) << frameset;
  EXPECT_EQ(frameset.find("Download"), std::string::npos) << frameset;
}

TEST_F(FramesetTest, NamesAreEscapedAndFilesStayInTheFolder) {
  _TXUserDocEngine* doc = Document("a&b.rep", {"<b>\"x", "..", ".", "", "#1 caf\xC3\xA9"});
  ASSERT_NE(doc, nullptr);
  const fs::path web = dir / "web";
  ASSERT_TRUE(doc->ExportHtml((web / "a&b.htm").string(), TXArrayULong(), 1, 0, 1, 1, 1, 0, 1, 1, 0).Succeeded())
      << doc->GetLastError().str();
  EXPECT_EQ(Tree(web), (std::set<std::string>{"a&b.htm", "a&b/DocLinks.htm", "a&b/Download.htm", "a&b/_b__x/_b__x.htm",
                                              "a&b/__/__.htm", "a&b/_/_.htm", "a&b/#1_caf\xC3\xA9/#1_caf\xC3\xA9.htm",
                                              "a&b/a&b.rep"}));
  EXPECT_EQ(Tree(dir), (std::set<std::string>{"a&b.rep", "web/a&b.htm", "web/a&b/DocLinks.htm", "web/a&b/Download.htm",
                                              "web/a&b/_b__x/_b__x.htm", "web/a&b/__/__.htm", "web/a&b/_/_.htm",
                                              "web/a&b/#1_caf\xC3\xA9/#1_caf\xC3\xA9.htm", "web/a&b/a&b.rep"}));
  for (const fs::path& page : {web / "a&b.htm", web / "a&b/DocLinks.htm", web / "a&b/Download.htm",
                               web / "a&b/_b__x/_b__x.htm"}) {
    const std::string text = Read(page);
    EXPECT_EQ(text.find("<b>\"x"), std::string::npos) << page;
    EXPECT_EQ(text.find("a&b"), std::string::npos) << page;
  }
  const std::string links = Read(web / "a&b/DocLinks.htm");
  EXPECT_NE(links.find(">&lt;b&gt;&quot;x</A>"), std::string::npos) << links;
  EXPECT_NE(links.find("<A HREF=\"%231_caf&#233;/%231_caf&#233;.htm\" TARGET=\"ReportArea\">#1 caf&#233;</A>"),
            std::string::npos)
      << links;
  EXPECT_NE(Read(web / "a&b.htm").find("<TITLE>a&amp;b.rep</TITLE>"), std::string::npos);
  EXPECT_NE(Read(web / "a&b/_b__x/_b__x.htm").find("&lt;b&gt;&quot;x"), std::string::npos);
}

TEST_F(FramesetTest, AFailedPartFailsTheExportAndTheRestIsWritten) {
  _TXUserDocEngine* doc = Document("sales.rep", {"Q1", "Q 2"});
  ASSERT_NE(doc, nullptr);
  const fs::path web = dir / "web";
  fs::create_directories(web / "sales/Q1/Q1.htm");  // the first sheet's page cannot be a file
  EXPECT_TRUE(doc->ExportHtml((web / "sales.htm").string(), TXArrayULong(), 1, 0, 1, 1, 1, 0, 1, 1, 0).Failed());
  EXPECT_NE(doc->GetLastError().Find("the sheet Q1"), -1) << doc->GetLastError().str();
  EXPECT_EQ(Tree(web), (std::set<std::string>{"sales.htm", "sales/DocLinks.htm", "sales/Download.htm",
                                              "sales/Q_2/Q_2.htm", "sales/sales.rep"}));
  // Nothing to publish, or a folder that cannot be made: nothing is written.
  TXArrayULong none;
  none.Add(999);
  EXPECT_TRUE(doc->ExportHtml((dir / "x/sales.htm").string(), none, 1, 0, 1, 1, 1, 0, 1, 1, 0).Failed());
  EXPECT_FALSE(fs::exists(dir / "x"));
  // A number that names no sheet is left out, and the export says so.
  none.Add(static_cast<uint32_t>(doc->GetSheetByIndex(1)->GetSheetNumber()));
  EXPECT_TRUE(doc->ExportHtml((dir / "y/sales.htm").string(), none, 1, 0, 1, 1, 1, 0, 1, 1, 0).Failed());
  EXPECT_EQ(Tree(dir / "y"), (std::set<std::string>{"sales.htm", "sales/DocLinks.htm", "sales/Download.htm",
                                                     "sales/Q_2/Q_2.htm", "sales/sales.rep"}));
  std::ofstream(dir / "file") << "x";
  EXPECT_TRUE(doc->ExportHtml((dir / "file/sales.htm").string(), TXArrayULong(), 1, 0, 1, 1, 1, 0, 1, 1, 0).Failed());
}

// Printing puts every page of the listed sheets into the printer's folder
// and records the moment; an index outside the sheets prints nothing.
TEST_F(FramesetTest, PrintingWritesEveryPageIntoThePrinter) {
  _TXUserDocEngine* doc = Document("sales.rep", {"Q1", "Q 2"});
  ASSERT_NE(doc, nullptr);
  setenv("TX_PRINTER_DIR", (dir / "printer").c_str(), 1);
  EXPECT_TRUE(doc->PrintSheets({0, 2}, 0, 0).Failed());
  EXPECT_FALSE(fs::exists(dir / "printer"));
  // A job cancelled in the print dialog leaves the summary and the document
  // unmodified.
  const TXString never = doc->GetSummaryInfo()->GetLastPrintedText();
  ASSERT_FALSE(doc->IsModified());
  TXUserAgent::Get().ScriptDialog(TXPrintDialog::kTemplateId, [](TXDialogDriver& d) { d.PressCancel(); });
  EXPECT_TRUE(doc->PrintSheet(0, 1).Failed());
  EXPECT_FALSE(fs::exists(dir / "printer"));
  EXPECT_EQ(doc->GetSummaryInfo()->GetLastPrintedText(), never);
  EXPECT_FALSE(doc->IsModified());
  ASSERT_TRUE(doc->PrintSheets({1, 0}, 0, 0).Succeeded()) << doc->GetLastError().str();
  unsetenv("TX_PRINTER_DIR");
  // One job: its pages in job order (the second sheet's first).
  EXPECT_EQ(Tree(dir / "printer"), (std::set<std::string>{"page-0001.png", "page-0002.png"}));
  EXPECT_FALSE(doc->GetSummaryInfo()->GetLastPrintedText().IsEmpty());
  // The print dialog chooses the folder and the pages; a backward range is
  // refused and the dialog stays until it is corrected.
  const fs::path chosen = dir / "chosen";
  bool refused = false;
  TXUserAgent::Get().ScriptDialog(TXPrintDialog::kTemplateId, [&](TXDialogDriver& d) {
    d.SetText(TXPrintDialog::kFolder, TXString(chosen.string()));
    d.Click(TXPrintDialog::kPageRange);
    d.SetValue(TXPrintDialog::kFromPage, 2);
    d.SetValue(TXPrintDialog::kToPage, 1);
    d.PressOK();
    refused = !d.IsEnded();
    d.SetValue(TXPrintDialog::kToPage, 2);
    d.PressOK();
  });
  ASSERT_TRUE(doc->PrintSheets({1, 0}, 0, 1).Succeeded()) << doc->GetLastError().str();
  EXPECT_TRUE(refused);
  EXPECT_EQ(Tree(chosen), (std::set<std::string>{"page-0002.png"}));
}

// The eleven characters, and names of nothing but dots.
TEST_F(FramesetTest, FileNamesReplaceTheElevenCharactersAndBareDots) {
  const std::pair<const char*, const char*> cases[] = {
      {"a &/\\:*?\"<>|b", "a___________b"}, {"Q 2", "Q_2"}, {"..", "__"}, {".", "_"}, {"", "_"},
      {"...x", "...x"}, {"a.b", "a.b"}};
  for (const auto& [in, out] : cases) {
    TXString name(in);
    TXMakeHtmlFileName(name);
    EXPECT_EQ(name, out) << in;
  }
}

}  // namespace
