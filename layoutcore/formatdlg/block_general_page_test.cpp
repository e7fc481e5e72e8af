#include "layoutcore/formatdlg/block_general_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "layoutcore/formatdlg/block_format_target.h"
#include "layoutcore/formatdlg/format_fixture_testing.h"
#include "layoutcore/model/wob_table_block_fmt.h"
#include "layoutcore/formatdlg/format_pages_testing.h"
#include "settingsreg/report_user_preferences.h"

namespace {

using Calls = std::vector<std::string>;

// The setters a page wrote, without the sheet's own calls.
Calls Written(const TXFakeFormatTarget& t) {
  Calls out;
  for (const std::string& c : t.calls)
    if (c.rfind("Set", 0) == 0) out.push_back(c);
  return out;
}

class GeneralPageTest : public TXFormatPageTest {
 protected:
  static void SetUnits(int units) {
    TXReportUserPreferences* prefs = InitReportUserPreferences();
    ASSERT_TRUE(prefs->SetMeasurementUnits(static_cast<uint16_t>(units)).Succeeded());
    ReleaseReportUserPreferences(prefs);
  }
  // One table: name "Sales", options read off, one copy 10 mm apart.
  static void InitTable(TXFakeFormatTarget& t) {
    t.pages.block = 1;
    t.blockName = {"Sales", kTXValueOne};
    for (auto* a : {&t.rowOptionA, &t.rowOptionB, &t.calcFlag, &t.keepFlag}) *a = {0, kTXValueOne};
    t.blockNumber = {1, kTXValueOne};
    t.blockSpacing = {567, kTXValueOne};
  }
};

// Undecided and inapplicable options: an untouched page writes nothing; a
// clicked undecided box writes its new state; inapplicable boxes cannot be
// clicked.
TEST_F(GeneralPageTest, UndecidedOptionsAreWrittenOnlyWhenClicked) {
  struct Case {
    const char* name;
    std::function<void(TXDialogDriver&)> act;
    Calls written;
  };
  const Case cases[] = {
      {"untouched", [](TXDialogDriver&) {}, {}},
      // An undecided box cycles 2 -> 0 on its first click.
      {"undecided clicked", [](TXDialogDriver& d) { EXPECT_TRUE(d.Click(1012)); }, {"SetRowOptionB 0"}},
      {"plain box", [](TXDialogDriver& d) { EXPECT_TRUE(d.Click(1023)); }, {"SetCalcVariableFlag 1"}},
      {"keep flag", [](TXDialogDriver& d) { EXPECT_TRUE(d.Click(1025)); }, {"SetKeepFlag 1 1"}},
      {"inapplicable", [](TXDialogDriver& d) { EXPECT_FALSE(d.Click(1136)); }, {}},
  };
  for (const Case& c : cases) {
    TXFakeFormatTarget t;
    InitTable(t);
    t.rowOptionB = {1, kTXValueMixed};
    RunPage(t, TXFormatPageKind::Block, [&](TXDialogDriver& d) {
      c.act(d);
      d.PressOK();
    });
    EXPECT_EQ(Written(t), c.written) << c.name;
  }
}

// The copies across the page in millimetres: 567 shows as 10; a count of 1
// disables the distance, 2 enables it; the count is kept within 1 to 10
// and the distance within 0 to 5000.
TEST_F(GeneralPageTest, CountAndDistanceFollowTheUnitsAndTheirRanges) {
  SetUnits(1);
  struct Case {
    const char* name;
    std::function<void(TXDialogDriver&)> act;
    Calls written;
  };
  const Case cases[] = {
      {"shown", [this](TXDialogDriver& d) {
         EXPECT_EQ(page->GetControl(1131)->GetText(), TXString("10"));
         EXPECT_FALSE(d.SetValue(1131, 20));  // disabled for one copy
       }, {}},
      {"two copies", [](TXDialogDriver& d) {
         EXPECT_TRUE(d.SetValue(1127, 2));
         EXPECT_TRUE(d.SetText(1131, "20"));
       }, {"SetBlockNumber 2", "SetBlockSpacing 1134"}},
      {"clamped", [](TXDialogDriver& d) {
         EXPECT_TRUE(d.SetValue(1127, 15));
         EXPECT_TRUE(d.SetText(1131, "9999"));
       }, {"SetBlockNumber 10", "SetBlockSpacing 283465"}},
      {"back to one", [](TXDialogDriver& d) {
         EXPECT_TRUE(d.SetValue(1127, 2));
         EXPECT_TRUE(d.SetValue(1127, 1));
         EXPECT_FALSE(d.SetText(1131, "30"));
       }, {}},
  };
  for (const Case& c : cases) {
    TXFakeFormatTarget t;
    InitTable(t);
    RunPage(t, TXFormatPageKind::Block, [&](TXDialogDriver& d) {
      c.act(d);
      d.PressOK();
    });
    EXPECT_EQ(Written(t), c.written) << c.name;
  }
  // Entering 10 writes 567 back.
  TXFakeFormatTarget t;
  InitTable(t);
  t.blockNumber = {2, kTXValueOne};
  t.blockSpacing = {0, kTXValueOne};
  RunPage(t, TXFormatPageKind::Block, [](TXDialogDriver& d) {
    EXPECT_TRUE(d.SetText(1131, "10"));
    d.PressOK();
  });
  EXPECT_EQ(Written(t), (Calls{"SetBlockSpacing 567"}));
}

// A blank name is refused with a message and the old name stays; a new
// one is written.
TEST_F(GeneralPageTest, ABlankBlockNameIsRefusedWithAMessage) {
  for (const char* typed : {"", "   ", "Orders"}) {
    TXFakeFormatTarget t;
    InitTable(t);
    TXUserAgent::Get().ClearLog();
    RunPage(t, TXFormatPageKind::Block, [&](TXDialogDriver& d) {
      EXPECT_TRUE(d.SetText(1010, typed));
      d.PressOK();
    });
    const bool blank = std::string(typed).find_first_not_of(' ') == std::string::npos;
    EXPECT_EQ(Written(t), blank ? Calls{} : Calls{"SetBlockName Orders"}) << "'" << typed << "'";
    const auto log = TXUserAgent::Get().GetLog();
    const bool told = std::any_of(log.begin(), log.end(), [](const TXAnswerRecord& r) {
      return r.question.kind == TXQuestionKind::MessageBox;
    });
    EXPECT_EQ(told, blank) << "'" << typed << "'";
  }
}

// The kind picture follows the block kind.
TEST_F(GeneralPageTest, TheKindPictureFollowsTheBlockKind) {
  struct Case {
    int32_t kind;
    uint16_t picture;
  };
  for (const Case& c : {Case{1, 20514}, Case{2, 20516}, Case{3, 20514}, Case{4, 20516}, Case{5, 20515}})
    EXPECT_EQ(TXBlockGeneralPage::KindPicture(c.kind), c.picture) << c.kind;
}

// The items page: the variable's name, the chooser's choice written on OK;
// mixed variables show an empty name; without a variable the chooser is
// disabled.
TEST_F(GeneralPageTest, TheItemsPageWritesTheChosenVariable) {
  TXVariableDictionnary dict;
  const TXVariable country = dict.AddProviderVariable("Country", kTXRoleDimension, kTXDataText, "DP1");
  const TXVariable region = dict.AddProviderVariable("Region", kTXRoleDimension, kTXDataText, "DP1");
  struct Case {
    const char* name;
    int32_t state;
    const char* chosen;  // null: the chooser is not used
    const char* shown;
    Calls written;
  };
  const Case cases[] = {
      {"chosen", kTXValueOne, "Region", "Country", {"SetSectionVariable " + std::to_string(region)}},
      {"same again", kTXValueOne, "Country", "Country", {}},
      {"unknown name", kTXValueOne, "Nowhere", "Country", {}},
      {"mixed", kTXValueMixed, "Region", "", {"SetSectionVariable " + std::to_string(region)}},
      {"none", kTXValueAbsent, nullptr, "", {}},
  };
  for (const Case& c : cases) {
    TXFakeFormatTarget t;
    t.pages.items = 1;
    t.sectionVariable = {country, c.state};
    t.sectionDictionary = &dict;
    t.rowOptionB = {1, kTXValueOne};
    TXUserAgent::Get().ClearLog();
    if (c.chosen) TXUserAgent::Get().Script({TXQuestionKind::OutsideDialog, 0, "TXVariableChooser", 1, c.chosen});
    RunPage(t, TXFormatPageKind::Items, [&](TXDialogDriver& d) {
      EXPECT_EQ(page->GetControl(1010)->GetText(), TXString(c.shown)) << c.name;
      EXPECT_EQ(d.Click(1000), c.chosen != nullptr) << c.name;
      d.PressOK();
    });
    EXPECT_EQ(Written(t), c.written) << c.name;
  }
}

// Through the loaded report engine: the block page over the sample table's
// own target; two copies 10 mm apart reach the table as 2 and 567 twips.
TEST_F(GeneralPageTest, TheSampleTablesCopiesAreSetThroughTheSheet) {
  SetUnits(1);
  LoadedSalesReport sales;
  ASSERT_TRUE(sales.Ready());
  auto* table = dynamic_cast<TXWOBTableBlockFmt*>(sales.TableCells().front()->GetOwnerFormat());
  ASSERT_NE(table, nullptr);
  TXBlockFormatTarget target;
  ASSERT_TRUE(target.AttachSelection({table}, sales.controller->GetSelection()).Succeeded());
  TXFormatSheet sheet(nullptr, nullptr, 0);
  ASSERT_TRUE(sheet.BuildPages("Format Table", &target).Succeeded());
  TXFormatPage* general = sheet.GetFormatPage(TXFormatPageKind::Block);
  ASSERT_NE(general, nullptr);
  TXUserAgent::Get().ScriptDialogClass("TXFormatSheet", [&](TXDialogDriver& d) {
    for (int i = 0; i < sheet.GetPageCount(); ++i)
      if (sheet.GetPage(i) == general) { EXPECT_TRUE(d.SelectPage(i)); }
    EXPECT_TRUE(d.SetValue(1127, 2));
    EXPECT_TRUE(d.SetText(1131, "10"));
    d.PressOK();
  });
  EXPECT_EQ(sheet.DoModal(), 1);
  EXPECT_EQ(table->m_nRepeatCount, 2);
  EXPECT_EQ(table->m_nRepeatSpacing, 567);
}

}  // namespace
