#include <gtest/gtest.h>

#include "jobpublish/web_dlg.h"
#include "widgetkit/user_agent.h"

namespace {

struct WebDlgTest : ::testing::Test {
  void SetUp() override { TXUserAgent::ResetForTests(); }
  void TearDown() override { TXUserAgent::ResetForTests(); }
  static void Answer(int answer, const TXString& folder) {
    TXScriptedAnswer a;
    a.kind = TXQuestionKind::OutsideDialog;
    a.className = "TXWebDlg";
    a.answer = answer;
    a.textAnswer = folder;
    TXUserAgent::Get().Script(a);
  }
};

// Values enter the script only as quoted texts: a quote in a user name is
// doubled and ends nothing, and the script keeps its one export line.
TEST_F(WebDlgTest, ValuesAreQuotedTexts) {
  Answer(1, "web/out");
  TXWebDlg dlg;
  dlg.SetInsertRefreshScript(1);
  dlg.SetUserName("a\"b\r\n doc.Quit");
  ASSERT_EQ(dlg.DoModal(), 1);
  EXPECT_EQ(dlg.GetScript(),
            "sub WebPublisher\r\n dim doc as TXDocument\r\n set doc = Application.Documents.Item(1)\r\n"
            " doc.Refresh\r\n doc.ExportHtml \"web/out\", \"\", \"a\"\"b\r\n doc.Quit\"\r\n end sub\r\n"
            "sub main\r\n WebPublisher\r\n end sub\r\n");
}

TEST_F(WebDlgTest, FoldersOutsideTheDataRootAreRefused) {
  for (const char* folder : {"", "/tmp", "../x", "a/../../b", "a//b", "a\\b", "./a"}) {
    Answer(1, folder);
    TXWebDlg dlg;
    EXPECT_EQ(dlg.DoModal(), 2) << folder;
    EXPECT_TRUE(dlg.GetScript().IsEmpty());
  }
  TXWebDlg cancelled;
  EXPECT_EQ(cancelled.DoModal(), 2);  // no script: Cancel
}

}  // namespace
