/*
 * Drives the number page through a dialog driver and checks both what its controls show and which
 * calls reach a fake target. The fixture gives each test newly made process formats and a document
 * list, and Init points the target at one index and that list. A test acts inside the RunPage
 * callback, and the recorded calls are compared once the dialog has closed. In those records /1
 * marks a built-in position and /0 a document position, while ApplyChanges 0 ends an OK and
 * ApplyChanges 1 an Apply.
 */
#include "layoutcore/formatdlg/number_page.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layoutcore/document/number_fmt_manager.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/formatdlg/format_pages_testing.h"

namespace {

using Calls = std::vector<std::string>;

class NumberPageTest : public TXFormatPageTest {
 protected:
  void SetUp() override {
    TXFormatPageTest::SetUp();
    // The process's formats outlive a fixture object and a test may add to them, so they are
    // dropped before the manager below makes them anew. The pointer is fetched only after that;
    // taken earlier it would refer to the released context.
    TXReleaseNumberFormatContext();
    m_manager = std::make_unique<_TXNumberFmtManager>();  // makes the process's formats
    m_context = Get_GblNumberFormatContext();
    ASSERT_NE(m_context, nullptr);
    // The document's own formats: position 0 is never offered.
    m_manager->GetList().Add(new TXNumberFormat(3, "0", 0));
    // Its text is the one the Add test types, which gives a format that the document and the
    // user's formats both hold. The delete tests look for it at position 1.
    m_manager->GetList().Add(new TXNumberFormat(3, "0.0000", 0));
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the manager goes before the process's formats that its constructor
    // brought in, and the base fixture goes last.
    m_manager.reset();
    TXReleaseNumberFormatContext();
    TXFormatPageTest::TearDown();
  }
  // The default is built-in position 1, "#,##0.00" in category 3. A test that expects a write must
  // end on another index, since OK on an unchanged one writes nothing.
  void Init(TXFakeFormatTarget& t, TXNumberFormatIndex index = TXNumberFormatIndex(1, true)) {
    t.pages.number = 1;
    t.numberFormat = {index, kTXValueOne};
    t.numberFormats = &m_manager->GetList();
  }
  // Looks the position up by content through a temporary, so the expected calls do not depend on
  // the order of the built-in formats.
  int BuiltinPosition(const char* text) {
    TXNumberFormat f(3, text, 0);
    return _TXNumberFmtManager::FindFormatIndex(f, m_context->GetList());
  }
  static int Category(TXDialogDriver& d) { return d.Find(1038)->GetCurSel(); }
  static std::string Section(TXDialogDriver& d, int edit) { return d.Find(edit)->GetText().str(); }
  // The match has to be exact because "0.00" is also the start of "0.0000". The -1 passed in
  // searches from the top; a -1 returned means the text is not listed.
  static int Find(TXDialogDriver& d, const char* text) { return d.Find(1081)->FindStringExact(-1, text); }
  // The cast holds only while RunPage shows TXFormatPageKind::Number, so it is called from inside
  // the callbacks.
  TXNumberPage* Page() { return static_cast<TXNumberPage*>(page); }

  std::unique_ptr<_TXNumberFmtManager> m_manager;
  TXNumberFormatContext* m_context = nullptr;
};

TEST_F(NumberPageTest, StartsOnTheTargetsFormatOrOnNothingWhenMixed) {
  TXFakeFormatTarget target;
  Init(target);
  RunPage(target, TXFormatPageKind::Number, [&](TXDialogDriver& d) {
    EXPECT_EQ(Category(d), 3);
    EXPECT_EQ(d.Find(1081)->GetItemText(d.Find(1081)->GetCurSel()), "#,##0.00");
    EXPECT_EQ(Section(d, 1042), "#,##0.00");
    EXPECT_EQ(Page()->GetMode(), 1);
    EXPECT_EQ(d.Find(1069)->GetText(), "12,345.68");
    EXPECT_EQ(d.Find(1075)->GetText(), "");  // a format of one section
    EXPECT_FALSE(d.Find(1072)->IsEnabled());  // a built-in format cannot be deleted
    d.PressOK();
  });
  EXPECT_EQ(target.calls, (Calls{"BeginApply", "ApplyChanges 0"}));  // the same index: nothing written

  TXFakeFormatTarget mixed;
  Init(mixed);
  // Only the state changes; the index still names built-in position 1. The empty category and
  // section therefore show that the page goes by the state and not by the index.
  mixed.numberFormat.state = kTXValueMixed;
  RunPage(mixed, TXFormatPageKind::Number, [&](TXDialogDriver& d) {
    EXPECT_EQ(Category(d), -1);
    EXPECT_EQ(Section(d, 1042), "");
    d.PressOK();
  });
  EXPECT_EQ(mixed.calls, (Calls{"BeginApply", "ApplyChanges 0"}));
}

TEST_F(NumberPageTest, CategoriesSetTheSectionRows) {
  struct Case {
    int category, mode;
    std::string rows;  // sections 1-4 and the two date sections: 1 shown
    const char* label1;
  };
  // In the rows string each digit is one edit, in the order of the loop below. Category 9 gives
  // 110100: sections 1, 2 and 4 are shown, section 3 and both date sections are hidden.
  const Case cases[] = {{0, 4, "000000", "Positive:"}, {3, 1, "111100", "Positive:"}, {5, 0, "000011", "Positive:"},
                        {8, 2, "111100", "Positive:"}, {9, 3, "110100", "True:"},     {10, 5, "000000", "Positive:"}};
  TXFakeFormatTarget target;
  Init(target);
  RunPage(target, TXFormatPageKind::Number, [&](TXDialogDriver& d) {
    // One dialog runs through all the cases, so each category also has to undo what the one before
    // it left, as 10 does with the "True:" label of 9.
    for (const Case& c : cases) {
      d.Select(1038, c.category);
      EXPECT_EQ(Page()->GetMode(), c.mode) << c.category;
      std::string rows;
      for (int edit : {1042, 1047, 1059, 1065, 1087, 1091}) rows += d.Find(edit)->IsVisible() ? '1' : '0';
      EXPECT_EQ(rows, c.rows) << c.category;
      EXPECT_EQ(d.Find(1040)->GetText(), c.label1) << c.category;
    }
  });
}

TEST_F(NumberPageTest, SamplesShowEachSection) {
  TXFakeFormatTarget target;
  Init(target);
  RunPage(target, TXFormatPageKind::Number, [&](TXDialogDriver& d) {
    d.Select(1038, 3);
    // The second section has a sample of its own, made from a negative number. [Red] goes into the
    // sample's colour and leaves no trace in its text.
    d.SetText(1047, "[Red]-0.0");
    EXPECT_EQ(d.Find(1075)->GetText(), "-12345.7");
    EXPECT_EQ(Page()->GetSampleColor(1075), (TXColor{0xFF00, 0, 0}));
    d.SetText(1065, "none & nil");
    EXPECT_EQ(d.Find(1078)->GetText(), "none && nil");  // shown literally, not as a mnemonic
    d.SetText(1042, "0.00\"");  // an unclosed quote: no sample, and Add stays disabled
    EXPECT_EQ(d.Find(1069)->GetText(), "");
    EXPECT_FALSE(d.Find(1067)->IsEnabled());
    d.SetText(1042, "0.0[Purple]");  // no such colour
    EXPECT_EQ(d.Find(1069)->GetText(), "");
    // Correcting the text brings back both the sample and Add, so an unreadable section has no
    // lasting effect.
    d.SetText(1042, "0.0");
    EXPECT_EQ(d.Find(1069)->GetText(), "12345.7");
    EXPECT_TRUE(d.Find(1067)->IsEnabled());
  });
}

TEST_F(NumberPageTest, ABuiltinTextStoresTheBuiltinIndexAndANewOneIsAppendedOnce) {
  TXFakeFormatTarget builtin;
  Init(builtin);
  RunPage(builtin, TXFormatPageKind::Number, [&](TXDialogDriver& d) {
    d.SetText(1042, "0.00");
    d.PressOK();
  });
  EXPECT_EQ(builtin.calls,
            (Calls{"BeginApply", "SetNumberFormat " + std::to_string(BuiltinPosition("0.00")) + "/1", "ApplyChanges 0"}));

  TXFakeFormatTarget typed;
  Init(typed);
  // Taken before the dialog opens, this is both the old count and the position an appended format
  // gets, hence its use in the expected SetNumberFormat call.
  const int before = m_manager->GetCount();
  RunPage(typed, TXFormatPageKind::Number, [&](TXDialogDriver& d) {
    d.SetText(1042, "0.000 \"kg\"");
    d.PressApply();  // typing alone does not enable Apply
    d.Select(1038, 3);
    d.SetText(1042, "0.000 \"kg\"");
    // Choosing from the list is what enables Apply, but it also puts the chosen format into the
    // section edits, so the text is typed once more before the Apply that counts.
    d.Select(1081, 0);
    d.SetText(1042, "0.000 \"kg\"");
    EXPECT_TRUE(d.PressApply());
    d.PressOK();
  });
  EXPECT_EQ(m_manager->GetCount(), before + 1);
  // The closing OK finds the index already stored: it runs its own BeginApply and ApplyChanges
  // with no write between them, and the count above shows that nothing was appended twice.
  EXPECT_EQ(typed.calls, (Calls{"BeginApply", "SetNumberFormat " + std::to_string(before) + "/0", "ApplyChanges 1",
                                "BeginApply", "ApplyChanges 0"}));
}

TEST_F(NumberPageTest, TheGeneralCategoryGivesTheGeneralFormatBack) {
  TXFakeFormatTarget target;
  // Starts on built-in position 3, so that going back to position 0 is a change and has to be
  // written.
  Init(target, TXNumberFormatIndex(3, true));
  RunPage(target, TXFormatPageKind::Number, [&](TXDialogDriver& d) {
    d.Select(1038, 0);
    d.PressApply();  // choosing a category alone does not enable Apply
    d.PressOK();
  });
  // The single BeginApply shows that the Apply press did nothing and that OK alone wrote position
  // 0.
  EXPECT_EQ(target.calls, (Calls{"BeginApply", "SetNumberFormat 0/1", "ApplyChanges 0"}));
}

TEST_F(NumberPageTest, AnUnreadableSectionIsNeverAppliedAndNamedOnce) {
  TXFakeFormatTarget target;
  Init(target);
  // The user agent is shared by the whole process, so records of earlier tests have to go before
  // the message boxes are counted.
  TXUserAgent::Get().ClearLog();
  RunPage(target, TXFormatPageKind::Number, [&](TXDialogDriver& d) {
    // Only the second section is unreadable and the first still reads, yet no part of the format
    // is written.
    d.SetText(1047, "-0.0[Purple]");
    d.PressOK();
  });
  EXPECT_EQ(target.calls, (Calls{"BeginApply", "ApplyChanges 0"}));
  int boxes = 0;
  for (const TXAnswerRecord& r : TXUserAgent::Get().GetLog())
    if (r.question.kind == TXQuestionKind::MessageBox) {
      ++boxes;
      EXPECT_EQ(r.question.templateId, 20583);
      EXPECT_NE(r.question.text.str().find("Negative:"), std::string::npos);
      EXPECT_NE(r.question.text.str().find("[Purple]"), std::string::npos);
    }
  EXPECT_EQ(boxes, 1);
}

TEST_F(NumberPageTest, AddMakesAUserFormatAndDeleteThenCancelRestoresTheDocumentList) {
  TXFakeFormatTarget target;
  Init(target);
  const int contextCount = m_context->GetCount();
  // Kept to check identity: after Cancel, position 1 must hold this very object and not an equal
  // copy.
  TXNumberFormat* documentFormat = m_manager->GetAt(1);
  RunPage(target, TXFormatPageKind::Number, [&](TXDialogDriver& d) {
    d.Select(1038, 3);
    d.SetText(1042, "0.0000");
    ASSERT_TRUE(d.Find(1067)->IsEnabled());
    d.Click(1067);
    // Add takes effect at once, so the count has already risen while the dialog is still open.
    EXPECT_EQ(m_context->GetCount(), contextCount + 1);
    EXPECT_EQ(d.Find(1081)->GetItemText(d.Find(1081)->GetCurSel()), "0.0000");
    EXPECT_FALSE(d.Find(1067)->IsEnabled());  // now a known format
    // The user formats list it once, though the document has it too.
    d.Select(1038, 2);
    EXPECT_EQ(d.Find(1081)->GetCount(), 2);  // with the document's "0"
    d.Select(1081, Find(d, "0.0000"));
    ASSERT_TRUE(d.Find(1072)->IsEnabled());
    d.Click(1072);
    EXPECT_EQ(m_manager->GetAt(1), nullptr);  // out of the document until OK or Cancel
    EXPECT_EQ(Find(d, "0.0000"), -1);
    // Cancel undoes only the document's half of the deletion. Add raised the user's count by one
    // and Delete lowered it again, so it ends at contextCount with no help from Cancel.
    d.PressCancel();
  });
  EXPECT_EQ(m_manager->GetAt(1), documentFormat);  // back in its place
  EXPECT_EQ(m_context->GetCount(), contextCount);  // gone from the user's formats all the same
  EXPECT_TRUE(target.calls.empty());
}

TEST_F(NumberPageTest, DeleteThenOkTellsTheTarget) {
  TXFakeFormatTarget target;
  Init(target);
  RunPage(target, TXFormatPageKind::Number, [&](TXDialogDriver& d) {
    d.Select(1038, 1);
    // Nothing was added in this test, so the format found here comes from the document's list
    // alone.
    const int at = Find(d, "0.0000");
    ASSERT_GE(at, 0);
    d.Select(1081, at);
    d.Click(1072);
    // Another format is chosen after the deletion, so that OK has both a changed list to announce
    // and an index to write.
    d.Select(1038, 3);
    d.Select(1081, Find(d, "0.00"));
    d.PressOK();
  });
  EXPECT_EQ(m_manager->GetAt(1), nullptr);
  // The target hears that the list changed before it receives the new index, and after OK the
  // deleted format stays out of position 1.
  EXPECT_EQ(target.calls, (Calls{"BeginApply", "NumberFormatsChanged",
                                 "SetNumberFormat " + std::to_string(BuiltinPosition("0.00")) + "/1",
                                 "ApplyChanges 0"}));
}

}  // namespace
