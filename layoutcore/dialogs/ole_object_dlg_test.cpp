// The page-background command (34772) on the sample report made through the
// module loader: the object dialog worked as a user would, the report
// format's object and placement afterwards, and their stored form.
#include "layoutcore/dialogs/ole_object_dlg.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "layoutcore/document/ole_client_item.h"
#include "layoutcore/formatdlg/format_fixture_testing.h"
#include "mfc/ole_client_item.h"
#include "storecon/memory_storage_file.h"
#include "storecon/storage_container.h"
#include "widgetkit/control.h"
#include "widgetkit/data_object.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/undo_record.h"
#include "widgetkit/user_agent.h"
#include "win32/clipboard.h"

namespace {

using Drive = std::function<void(TXDialogDriver&)>;

class PageBackgroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sales.Ready());
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
    // The process id keeps test processes running at the same time out of each other's files.
    dir = ::testing::TempDir() + "page_background_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    // A PNG header of 96 x 48 pixels, and a report document by its name.
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                      0,    0,   0,   96,  0,    0,    0,    48};
    std::ofstream(dir + "/p.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    std::ofstream(dir + "/old.rep", std::ios::binary) << "anything";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  TXReportFmt* Root() const { return sales.report->GetFormatRoot(); }
  // Compared before and after a command to see whether it added a step to the undo list.
  int Undos() { return sales.controller->GetUndoList().GetUndoCount(); }
  // Searches the whole log, so it answers for one case only if the log was cleared before that
  // case.
  bool Boxed(int textId) const {
    for (const TXAnswerRecord& r : TXUserAgent::Get().GetLog())
      if (r.question.kind == TXQuestionKind::MessageBox && r.question.templateId == textId) return true;
    return false;
  }

  LoadedSalesReport sales;
  std::string dir;
};

// A snapshot of what the user sees. The defaulted comparison lets a whole sequence of snapshots be
// checked at once.
struct ButtonStates {
  bool insert, open, remove, paste;
  std::string description;
  bool operator==(const ButtonStates&) const = default;
};

ButtonStates Read(TXDialogDriver& d) {
  return {d.Find(TXOleObjectDlg::kInsert)->IsEnabled(), d.Find(TXOleObjectDlg::kOpen)->IsEnabled(),
          d.Find(TXOleObjectDlg::kRemove)->IsEnabled(), d.Find(TXOleObjectDlg::kPaste)->IsEnabled(),
          d.Find(TXOleObjectDlg::kDescription)->GetText().str()};
}

// Each case runs on what the cases before it left.
TEST_F(PageBackgroundTest, TheObjectDialogChoosesTheReportsObjectAndHowItIsPlaced) {
  // The expected values describe the report format after the command, not the dialog, so they also
  // show what Cancel leaves alone.
  struct Case {
    const char* what;
    std::string insertAnswer;  // the insert-object dialog's choice; empty: not asked
    bool clipboardObject;      // an embedded object's bytes on the clipboard
    Drive drive;
    int result;
    const char* userType;  // of the format's object afterwards; null: none
    int centred;
    bool sameObject;  // the format keeps the object it had
    bool refused;     // message 21141
  };
  // Filled by the scripts across all cases: two snapshots from the first case and one each from
  // the third and the fourth.
  std::vector<ButtonStates> seen;
  const Drive record = [&](TXDialogDriver& d) { seen.push_back(Read(d)); };
  const Case cases[] = {
      {"insert a picture, centred", "file:" + dir + "/p.png", false,
       [&](TXDialogDriver& d) {
         // Recorded before and after the insert, to show that Insert gives way to Open and Remove
         // once there is an object.
         record(d);
         d.Click(TXOleObjectDlg::kInsert);
         record(d);
         d.Click(TXOleObjectDlg::kCentred);
         d.PressOK();
       },
       1, "PNG Image", 1, false, false},
      {"open runs nothing", "", false,
       [&](TXDialogDriver& d) {
         d.Click(TXOleObjectDlg::kOpen);
         d.PressOK();
       },
       1, "PNG Image", 1, true, false},
      {"a report document is refused", "file:" + dir + "/old.rep", false,
       [&](TXDialogDriver& d) {
         // Insert is disabled while an object is present, so the script removes it first. That
         // only empties the dialog, and after Cancel the format still has its picture.
         d.Click(TXOleObjectDlg::kRemove);
         d.Click(TXOleObjectDlg::kInsert);
         record(d);
         d.PressCancel();
       },
       0, "PNG Image", 1, true, true},
      {"removed, pasted from the clipboard, tiled", "", true,
       [&](TXDialogDriver& d) {
         d.Click(TXOleObjectDlg::kRemove);
         // The object is gone and the clipboard holds another, so this is the one snapshot with
         // Paste enabled.
         record(d);
         d.Click(TXOleObjectDlg::kPaste);
         d.Click(TXOleObjectDlg::kTiled);
         d.PressOK();
       },
       1, "Object", 0, false, false},
      {"a new picture cancelled", "file:" + dir + "/p.png", false,
       [&](TXDialogDriver& d) {
         // Changes both the object and the placement before cancelling. The format must keep the
         // pasted object and stay tiled, and the new picture is given back by the dialog.
         d.Click(TXOleObjectDlg::kRemove);
         d.Click(TXOleObjectDlg::kInsert);
         d.Click(TXOleObjectDlg::kCentred);
         d.PressCancel();
       },
       0, "Object", 0, true, false},
      {"removed", "", false,
       [&](TXDialogDriver& d) {
         // With no object left the placement is still expected to be 0, as the paste case set it.
         d.Click(TXOleObjectDlg::kRemove);
         d.PressOK();
       },
       1, nullptr, 0, false, false},
  };
  for (const Case& c : cases) {
    // Otherwise the refusal message of the third case would still be found in the cases after it.
    TXUserAgent::Get().ClearLog();
    // Compared by address afterwards, which tells a kept object from a new one of the same type.
    CTXOleClientItem* before = Root()->GetOleItem();
    // Each case sets the clipboard itself. Emptying it in the other branch keeps the pasted object
    // from enabling Paste in later cases.
    if (c.clipboardObject) {
      TXDataObject data;
      ASSERT_TRUE(data.SetText(kTXEmbeddedTag, "native bytes"));
      ASSERT_TRUE(data.SetClipboard(nullptr));
    } else if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
    // The outer insert dialog is answered in advance with IDOK and the chosen file, only in the
    // cases that open it.
    if (!c.insertAnswer.empty())
      TXUserAgent::Get().Script({TXQuestionKind::OutsideDialog, 0, "COleInsertDialog", IDOK, c.insertAnswer.c_str(), {}});
    // The script has to be in place before OnCommand, which runs the dialog to its end before it
    // returns.
    TXUserAgent::Get().ScriptDialog(TXOleObjectDlg::kTemplateId, c.drive);
    const int undos = Undos();
    // The command returns 0 for a cancelled dialog, although the dialog itself ends with 2.
    EXPECT_EQ(sales.controller->OnCommand(34772), c.result) << c.what;
    // OK adds exactly one undo step, even in the case that opens the object and changes nothing;
    // Cancel adds none.
    EXPECT_EQ(Undos(), undos + (c.result == 1 ? 1 : 0)) << c.what;
    // No user action may stay open after the command, whether it was confirmed or cancelled.
    EXPECT_EQ(sales.report->GetUserAction(), nullptr) << c.what;
    CTXOleClientItem* after = Root()->GetOleItem();
    // Stops the test on a mismatch, because the verb check below uses the object without testing
    // it.
    ASSERT_EQ(after != nullptr, c.userType != nullptr) << c.what;
    if (after) { EXPECT_EQ(after->GetUserType(), c.userType) << c.what; }
    EXPECT_EQ(after == before, c.sameObject) << c.what;
    EXPECT_EQ(Root()->GetBackgroundCentred(), c.centred) << c.what;
    EXPECT_EQ(Boxed(21141), c.refused) << c.what;
    // The object is the one inserted by the first case, so a log with a single entry shows that
    // Open was recorded once and nothing else was.
    if (c.what == std::string("open runs nothing")) { EXPECT_EQ(after->GetVerbLog(), (std::vector<LONG>{-2})); }
  }
  const std::string none = "No object";
  const std::string png = "PNG Image\r\nPNG Image\r\n";
  // The flags are in the order insert, open, remove, paste.
  EXPECT_EQ(seen, (std::vector<ButtonStates>{{true, false, false, false, none},
                                             {false, true, true, false, png},
                                             {true, false, false, false, none},  // refused: still none
                                             {true, false, false, true, none}}));
}

TEST_F(PageBackgroundTest, ThePlacementIsStoredWithTheReportFormat) {
  // Both values are tried, so a load that always produced the same placement would fail one of the
  // rounds.
  for (int centred : {1, 0}) {
    Root()->SetBackgroundCentred(centred);
    // Declared before the container that is opened on it, so it is destroyed after that container.
    TXMemoryStorageFile file;
    std::unique_ptr<TXStorageContainer> storage(TXStorageContainer::OpenMemory(&file, 2, 0, 1));
    ASSERT_NE(storage, nullptr);
    ASSERT_TRUE(Root()->SaveToStorage(storage.get()).Succeeded());
    // Flips the value between save and load: with 1 stored the format holds 0 here, so reading 1
    // afterwards can only come from the storage.
    Root()->SetBackgroundCentred(1 - centred);
    ASSERT_TRUE(Root()->LoadFromStorage(storage.get()).Succeeded());
    EXPECT_EQ(Root()->GetBackgroundCentred(), centred);
  }
}

}  // namespace
