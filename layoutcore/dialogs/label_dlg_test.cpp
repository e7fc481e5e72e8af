// The new-variable dialog over a small block structure: what it shows, what
// OK creates, and the names and definitions it refuses.
#include "layoutcore/dialogs/label_dlg.h"

#include <gtest/gtest.h>

#include <functional>

#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "dataforge/dictionary/formula_error.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "widgetkit/control.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/user_agent.h"
#include "widgetkit/widgetkit.h"

namespace {

class LabelDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The user agent is shared by the whole process, so the toolkit is reset before each test
    // installs its own sink and scripts.
    TXWidgetKit::ResetForTests();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
    country = dict.AddProviderVariable("Country", kTXRoleDimension, kTXDataText, "Sales");
    revenue = dict.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "Sales");
    TXFormulaError err;
    // Contains "&" both inside a string and as the operator, so the doubling and its reversal are
    // tested on each.
    rd = dict.CreateFormulaVariable("=\"R&D \" & <Country>", "Dept", err);
    ASSERT_NE(rd, kTXNoVariable) << err.m_message.str();
    ASSERT_TRUE(structure.Init(&dict).Succeeded());
    // The creation order fixes the item numbers passed to Run: 0 is Country, 1 is Revenue and 2 is
    // Dept.
    for (TXVariable v : {country, revenue, rd}) ASSERT_NE(structure.GetItemList()->CreateItem(v, 0, 0, 0), nullptr);
  }
  // Runs the dialog on item `item`; `shown` gets the definition as shown.
  int Run(int item, const std::function<void(TXDialogDriver&)>& drive, TXLabelDlg** out = nullptr) {
    // The dialog is built before it is scripted because its template id depends on the item. It
    // stays in the fixture after DoModal, so a test can read its result until the next Run
    // replaces it.
    dialog = std::make_unique<TXLabelDlg>(&structure, item);
    TXUserAgent::Get().ScriptDialog(dialog->GetTemplateId(), [&](TXDialogDriver& d) {
      // The text and the state of OK are taken before the test's own steps, which may change both.
      shown = d.Find(TXLabelDlg::kDefinition)->GetText();
      okAtStart = d.Find(1)->IsEnabled();
      drive(d);
    });
    if (out) *out = dialog.get();
    return dialog->DoModal();
  }
  // The message boxes asked, in order.
  std::vector<TXQuestion> Boxes() const {
    std::vector<TXQuestion> out;
    // The log is filtered by kind, so that only message boxes are counted.
    for (const TXAnswerRecord& r : TXUserAgent::Get().GetLog())
      if (r.question.kind == TXQuestionKind::MessageBox) out.push_back(r.question);
    return out;
  }

  TXVariableDictionnary dict;
  TXVariable country = 0, revenue = 0, rd = 0;
  // Declared after dict and therefore destroyed before it, since the structure was initialised
  // with a pointer to that dictionary.
  TXBlockDescr structure;
  std::unique_ptr<TXLabelDlg> dialog;
  TXString shown;
  // Starts as true so that a script that never ran fails the check that OK is disabled at the
  // start.
  bool okAtStart = true;
};

// Covers a plain dimension, a measure and an existing formula. The last is shown with doubled
// ampersands but stored with single ones, which proves the round trip through the static text.
TEST_F(LabelDlgTest, OkMakesAVariableOfTheDefinitionWithTheSourcesRoleAndType) {
  struct Case {
    int item;
    const char* name;
    int templateId;
    const char* shown;       // the definition as the static text shows it
    const char* definition;  // as stored
    int32_t role, dataType;
  } cases[] = {
      {0, "Land", TXLabelDlg::kPlainTemplate, "=<Country>", "=<Country>", kTXRoleDimension, kTXDataText},
      {1, "Net", TXLabelDlg::kMeasureTemplate, "=<Revenue>", "=<Revenue>", kTXRoleMeasure, kTXDataNumber},
      {2, "Dept2", TXLabelDlg::kPlainTemplate, "=\"R&&D \" && <Country>", "=\"R&D \" & <Country>", kTXRoleDimension,
       kTXDataText},
  };
  for (const Case& c : cases) {
    // Counted anew for each case because earlier cases have already added their variables to the
    // same dictionary.
    const size_t before = dict.GetVariables().size();
    TXLabelDlg* ran = nullptr;
    EXPECT_EQ(Run(c.item, [&](TXDialogDriver& d) {
                d.SetText(TXLabelDlg::kName, c.name);
                d.PressOK();
              }, &ran),
              1)
        << c.name;
    EXPECT_EQ(ran->GetTemplateId(), c.templateId) << c.name;
    EXPECT_EQ(shown, c.shown) << c.name;
    EXPECT_FALSE(okAtStart) << c.name;
    // Looked up through GetNewVariable, so this also checks that the dialog reports the variable
    // it made.
    const TXVariableEntry* made = dict.GetEntry(ran->GetNewVariable());
    ASSERT_NE(made, nullptr) << c.name;
    EXPECT_EQ(dict.GetVariables().size(), before + 1) << c.name;
    EXPECT_EQ(made->m_name, c.name);
    EXPECT_EQ(made->m_formulaText, c.definition);
    EXPECT_EQ(made->m_role, c.role) << c.name;
    EXPECT_EQ(made->m_dataType, c.dataType) << c.name;
  }
}

TEST_F(LabelDlgTest, ATakenNameOrADefinitionThatDoesNotCompileKeepsTheDialogOpenAndMakesNothing) {
  // Taken once for both refusals; the comparison at the end shows that neither of them left a
  // variable behind.
  const size_t before = dict.GetVariables().size();
  // A name the dictionary has: message 21130 names it, the dialog stays.
  bool stayed = false;
  // One run goes through a taken name, an emptied name and Cancel. The expected 2 is the result
  // Cancel passes to EndDialog.
  EXPECT_EQ(Run(0, [&](TXDialogDriver& d) {
              d.SetText(TXLabelDlg::kName, "Revenue");
              d.PressOK();
              // Noted inside the script, while the dialog may still be running; after DoModal it
              // has ended in either case.
              stayed = !d.IsEnded();
              d.SetText(TXLabelDlg::kName, "");
              EXPECT_FALSE(d.PressOK());  // an empty name disables OK
              d.PressCancel();
            }),
            2);
  EXPECT_TRUE(stayed);
  std::vector<TXQuestion> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].templateId, 21130);
  // The quoted name shows that the "%s" of the message was filled in with what the user typed.
  EXPECT_NE(boxes[0].text.Find("\"Revenue\""), TXString::npos) << boxes[0].text.str();
  EXPECT_FALSE(boxes[0].caption.IsEmpty());
  EXPECT_EQ(dialog->GetNewVariable(), kTXNoVariable);

  // A formula left behind that no longer compiles (its variable went).
  dict.GetEntry(rd)->m_formulaText = "=<Gone> & \"x\"";
  // Drops the box of the first run, so the count of one below belongs to the compile failure
  // alone.
  TXUserAgent::Get().ClearLog();
  // Item 2 is the formula whose text was just changed. FormulaOf copies that text as the
  // definition, so Create gets past the free name "Other" and fails at compiling.
  EXPECT_EQ(Run(2, [&](TXDialogDriver& d) {
              d.SetText(TXLabelDlg::kName, "Other");
              d.PressOK();
              stayed = !d.IsEnded();
              d.PressCancel();
            }),
            2);
  EXPECT_TRUE(stayed);
  boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);  // dataforge's message
  EXPECT_FALSE(boxes[0].text.IsEmpty());
  EXPECT_EQ(dict.GetVariables().size(), before);
  // Looks for the name as well as the count, since a free name alone must not lead to an entry.
  EXPECT_EQ(dict.FindByName("Other"), kTXNoVariable);
}

TEST_F(LabelDlgTest, WithoutASourceVariableOkCreatesNothing) {
  // The block has three items, so 7 is out of range and no source is found. The typed name still
  // enables OK, but Create refuses and only Cancel ends the dialog.
  EXPECT_EQ(Run(7, [](TXDialogDriver& d) {
              d.SetText(TXLabelDlg::kName, "Any");
              d.PressOK();
              d.PressCancel();
            }),
            2);
  EXPECT_EQ(dict.FindByName("Any"), kTXNoVariable);
}

}  // namespace
