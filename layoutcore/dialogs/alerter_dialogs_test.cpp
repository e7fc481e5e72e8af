// The alerter dialogs over a table of Country and Revenue whose revenues
// lie on both sides of 1000: the command that opens them, the row states
// of the selected cells, names, the condition rows, values and formulas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/dialogs/alerter_conditions_page.h"
#include "layoutcore/dialogs/alerter_edit_session.h"
#include "layoutcore/dialogs/alerter_sheet.h"
#include "layoutcore/dialogs/alerter_value_dlg.h"
#include "layoutcore/dialogs/alerters_dlg.h"
#include "layoutcore/document/alerter.h"
#include "layoutcore/formatdlg/format_sheet.h"
#include "layoutcore/interact/edit_testing.h"
#include "layoutcore/model/cell_fmt.h"
#include "raster_fixture.h"
#include "utilkit/dword_list.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/user_agent.h"

namespace {

using Drive = std::function<void(TXDialogDriver&)>;
using Page = TXAlerterConditionsPage;

// Entries of the operator combos.
constexpr int kGreater = 5, kNoOperator = 6, kGreaterOrEqual = 4;

class AlerterDialogsTest : public TXEditFixture {
 protected:
  AlerterDialogsTest() : TXEditFixture(976000) {}
  // Revenue per country: France 400, Italy 1000, Norway 1500, Spain 2500,
  // Sweden 800 (in the table's order).
  txfixture::Rows SampleRows() override {
    auto row = [](const char* country, double revenue) {
      return std::vector<TXTypedValue>{TXTypedValue::FromString("R"), TXTypedValue::FromString(country),
                                       TXTypedValue::FromString("P"), TXTypedValue::FromString("Q1"),
                                       TXTypedValue::FromDouble(revenue), TXTypedValue::FromDouble(1)};
    };
    return {row("Norway", 1500), row("Sweden", 800), row("Spain", 2000), row("Spain", 500),
            row("Italy", 1000), row("France", 400)};
  }
  void SetUp() override {
    TXEditFixture::SetUp();
    table = AddTable({1, 4});
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(Revenues(), (std::vector<std::string>{"400", "1000", "1500", "2500", "800"}));
    manager = report.GetAlerterManager();
    ASSERT_NE(manager, nullptr);
    manager->InitDictionary(&Dict());  // as the document engine gives it the data's
  }
  TXVariableDictionnary& Dict() { return *data.Dictionary(); }
  // The revenue of each country row (the table breaks on Country: each
  // country has its own header row).
  std::vector<std::string> Revenues() {
    std::vector<std::string> out;
    for (const auto& row : Rows())
      if (row.size() == 2 && !row[0].empty() && !row[1].empty() && row[1] != "Revenue") out.push_back(row[1]);
    return out;
  }
  TXCellFmt* SelectedCell() {
    std::vector<TXFirst*> objects;
    (void)controller->GetSelection()->CollectSelectedObjects(objects);
    return objects.size() == 1 ? dynamic_cast<TXCellFmt*>(objects[0]) : nullptr;
  }
  // An alerter "name" on the variable with one condition "> value".
  TXAlerter* AddAlerter(const char* name, uint32_t variable, const char* value = "1000") {
    auto* a = new TXAlerter;
    EXPECT_TRUE(a->InitDictionary(&Dict()));
    a->SetName(name);
    a->SetVariable(variable);
    auto* item = new TXAlerterItem;
    EXPECT_TRUE(item->InitDictionary(&Dict()));
    item->SetOperators(TXAlerterItem::kGreater, value, 0, "");
    a->GetItems().Add(item);
    manager->AddAlerter(a);
    return a;
  }
  // Cells that stand alone, with the alerters of the given ids.
  std::vector<TXCellFmt*> LooseCells(const std::vector<std::vector<uint32_t>>& uses) {
    std::vector<TXCellFmt*> cells;
    for (const auto& ids : uses) {
      loose.emplace_back(Cell(vars[4], 1000, 300));
      TXDWordList list;
      for (uint32_t id : ids) list.AddTail(id);
      loose.back()->SetAlerters(list);
      cells.push_back(loose.back().get());
    }
    return cells;
  }
  static std::vector<uint32_t> Ids(const TXCellFmt* c) {
    TXDWordList list;
    c->GetAlerterIds(list);
    std::vector<uint32_t> ids;
    for (int i = 0; i < list.GetCount(); ++i) ids.push_back(list.GetAt(i));
    return ids;
  }
  // Runs the alerters dialog over a session, driven by `drive`; further
  // dialogs it opens take the answers queued in `nested`.
  int RunDialog(TXAlerterEditSession& session, const Drive& drive, const std::vector<Drive>& sheets = {}) {
    TXUserAgent::Get().ScriptDialog(20554, drive);
    for (const Drive& s : sheets) TXUserAgent::Get().ScriptDialogClass("TXAlerterSheet", s);
    TXAlertersDlg dialog(&session);
    return dialog.DoModal();
  }

  TXWOBTableBlockFmt* table = nullptr;
  _TXAlerterManager* manager = nullptr;
  std::vector<std::unique_ptr<TXCellFmt>> loose;
};

// Red text: pixels clearly red (anti-aliased edges included).
bool IsRed(COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 110 && GetBValue(c) < 110; }

// The country (counted from 1, in the table's order) of each run of rows
// holding red: each country's rows start with the table's dark header
// (navy at x = 100, right of its first heading).
std::vector<int> RedCountries(const TXRasterSurface& s) {
  std::vector<int> out;
  int country = 0;
  bool inHeader = false, inRed = false;
  for (int y = 0; y < s.Height(); ++y) {
    const COLORREF h = s.GetPixel(100, y);
    const bool header = GetBValue(h) > 100 && GetRValue(h) < 50 && GetGValue(h) < 50;
    if (header && !inHeader) ++country;
    inHeader = header;
    bool red = false;
    for (int x = 0; x < s.Width() && !red; ++x) red = IsRed(s.GetPixel(x, y));
    if (red && !inRed) out.push_back(country);
    inRed = red;
  }
  return out;
}

TEST_F(AlerterDialogsTest, RevenueAboveAThousandInRedOnTheSelectedCells) {
  // The user clicks a Revenue cell, asks for the alerters, makes a new
  // one and sets its first condition to "> 1000" in the default red.
  ASSERT_TRUE(ClickCell(vars[4], 0));
  TXCellFmt* revenue = SelectedCell();
  ASSERT_NE(revenue, nullptr);
  TXUserAgent::Get().ScriptDialog(20554, [](TXDialogDriver& d) {
    EXPECT_TRUE(d.Click(TXAlertersDlg::kNew));
    EXPECT_EQ(d.Find(TXAlertersDlg::kList)->GetItemText(0).str(), "Revenue");
    EXPECT_EQ(d.Find(TXAlertersDlg::kList)->GetItemCheck(0), 1);
    d.PressOK();
  });
  TXUserAgent::Get().ScriptDialogClass("TXAlerterSheet", [](TXDialogDriver& d) {
    EXPECT_EQ(d.Find(TXAlerterGeneralPage::kName)->GetText().str(), "Revenue");
    ASSERT_TRUE(d.SelectPage(1));
    // Default condition of a number: between its first and last value.
    EXPECT_EQ(d.Find(Page::FirstValue(0))->GetText().str(), "400");
    EXPECT_EQ(d.Find(Page::SecondValue(0))->GetText().str(), "2000");
    d.Select(Page::FirstOperator(0), kGreater);
    d.SetText(Page::FirstValue(0), "1000");
    d.Select(Page::SecondOperator(0), kNoOperator);
    EXPECT_FALSE(d.Find(Page::SecondValue(0))->IsEnabled());
    d.PressOK();
    EXPECT_TRUE(d.IsEnded());
  });
  EXPECT_EQ(ExpectOneStep(true, [&] { return controller->OnCommand(34918); }), 1);
  ASSERT_EQ(manager->GetAlerterCount(), 1);
  const TXAlerter* made = manager->GetAt(0);
  EXPECT_EQ(made->GetName().str(), "Revenue");
  EXPECT_EQ(Ids(revenue), (std::vector<uint32_t>{static_cast<uint32_t>(made->GetId())}));

  // Painted: the revenues of 1500 and 2500 are red, nothing else is.
  controller->GetSelection()->Clear();  // no marks over the cells
  ASSERT_TRUE(report.UpdateLayout(nullptr).Succeeded());
  TXRasterSurface paper(794, 400, 96);
  CGUIView view;
  view.AttachSurface(&paper);
  ASSERT_TRUE(controller->PrintPage(&view, 1).Succeeded());
  EXPECT_EQ(RedCountries(paper), (std::vector<int>{3, 4}));  // Norway 1500 and Spain 2500
}

TEST_F(AlerterDialogsTest, RowStatesAndTheirResynchronisation) {
  // Alerters A, B, C; three cells: A used by all, B by two, C by none.
  const auto a = static_cast<uint32_t>(AddAlerter("A", vars[4])->GetId());
  const auto b = static_cast<uint32_t>(AddAlerter("B", vars[4])->GetId());
  const auto c = static_cast<uint32_t>(AddAlerter("C", vars[4])->GetId());
  struct Case {
    std::vector<int> states;  // what the user leaves in the rows
    std::vector<std::vector<uint32_t>> after;
  };
  const Case cases[] = {
      // Untouched: every use stays, state 2 included.
      {{1, 2, 0}, {{a, b}, {a, b}, {a}}},
      // C for all, A for none; B left as it is.
      {{0, 2, 1}, {{b, c}, {b, c}, {c}}},
      // B for all: the cell that lacked it gains it once.
      {{1, 1, 0}, {{a, b}, {a, b}, {a, b}}},
      {{0, 0, 0}, {{}, {}, {}}},
  };
  for (const Case& k : cases) {
    const std::vector<TXCellFmt*> cells = LooseCells({{a, b}, {b, a}, {a}});
    TXAlerterEditSession session;
    ASSERT_TRUE(session.Begin(table, cells, manager).Succeeded());
    std::vector<int> states;
    session.GetRowStates(states);
    EXPECT_EQ(states, (std::vector<int>{1, 2, 0}));
    session.SetRowStates(k.states);
    // Each apply is a change the reports see, a second one too.
    for (int apply = 0; apply < 2; ++apply) {
      const int counter = manager->GetIdCounter();
      ASSERT_TRUE(session.Apply().Succeeded());
      EXPECT_GT(manager->GetIdCounter(), counter) << apply;
    }
    std::vector<std::vector<uint32_t>> after;
    for (TXCellFmt* cell : cells) {
      std::vector<uint32_t> ids = Ids(cell);
      std::sort(ids.begin(), ids.end());
      after.push_back(ids);
    }
    EXPECT_EQ(after, k.after) << k.states[0] << k.states[1] << k.states[2];
  }
  // Without a manager the session has nothing to apply.
  TXAlerterEditSession none;
  EXPECT_FALSE(none.Begin(table, {}, nullptr).Succeeded());
  EXPECT_FALSE(none.Apply().Succeeded());
}

TEST_F(AlerterDialogsTest, OkKeepsTheUseOfCellsInTheIndeterminateState) {
  // Three cells of which two use A: A's row shows 2; OK without touching
  // it leaves both uses, and the third cell gains nothing.
  const auto a = static_cast<uint32_t>(AddAlerter("A", vars[4])->GetId());
  const std::vector<TXCellFmt*> cells = LooseCells({{a}, {a}, {}});
  TXAlerterEditSession session;
  ASSERT_TRUE(session.Begin(table, cells, manager).Succeeded());
  int shown = -1;
  EXPECT_EQ(RunDialog(session, [&](TXDialogDriver& d) {
              shown = d.Find(TXAlertersDlg::kList)->GetItemCheck(0);
              d.PressOK();
            }),
            1);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(Ids(cells[0]), std::vector<uint32_t>{a});
  EXPECT_EQ(Ids(cells[1]), std::vector<uint32_t>{a});
  EXPECT_TRUE(Ids(cells[2]).empty());
}

TEST_F(AlerterDialogsTest, DefaultNames) {
  struct Case {
    bool oneRevenueCell;
    std::vector<const char*> present;
    const char* expected;
  };
  const Case cases[] = {
      {false, {}, "Alerter n\xC2\xB0" "0"},
      {false, {"Alerter n\xC2\xB0" "0", "Alerter n\xC2\xB0" "1"}, "Alerter n\xC2\xB0" "2"},
      {false, {"Alerter n\xC2\xB0" "1"}, "Alerter n\xC2\xB0" "0"},
      {true, {}, "Revenue"},
      {true, {"Revenue"}, "Revenue n\xC2\xB0" "2"},
      {true, {"Revenue", "Revenue n\xC2\xB0" "2"}, "Revenue n\xC2\xB0" "3"},
  };
  for (const Case& k : cases) {
    manager->Clear();
    for (const char* name : k.present) AddAlerter(name, vars[4]);
    TXAlerterEditSession session;
    ASSERT_TRUE(session.Begin(table, k.oneRevenueCell ? LooseCells({{}}) : LooseCells({{}, {}}), manager).Succeeded());
    TXAlertersDlg dialog(&session);
    EXPECT_EQ(dialog.MakeAlerterName().str(), k.expected);
  }
}

TEST_F(AlerterDialogsTest, RenamingInTheListRefusesEmptyBlankAndTakenNames) {
  AddAlerter("A", vars[4]);
  AddAlerter("B", vars[4]);
  TXAlerterEditSession session;
  ASSERT_TRUE(session.Begin(table, LooseCells({{}}), manager).Succeeded());
  struct Case {
    const char* typed;
    bool taken;
    bool message;
  };
  const Case cases[] = {{"", false, false}, {"   ", false, false}, {"B", false, true}, {"A", true, false},
                        {"Big sales", true, false}};
  std::vector<bool> taken, renaming;
  bool applyAfter = false;
  size_t boxes = 0;
  EXPECT_EQ(RunDialog(session, [&](TXDialogDriver& d) {
              for (const Case& k : cases) {
                const size_t before = TXUserAgent::Get().GetLog().size();
                taken.push_back(d.RenameItem(TXAlertersDlg::kList, 0, k.typed));
                renaming.push_back(d.Find(TXAlertersDlg::kList)->GetEditingRow() == 0);
                boxes += TXUserAgent::Get().GetLog().size() - before;
              }
              applyAfter = d.Find(TXAlertersDlg::kApply)->IsEnabled();
              d.PressCancel();
            }),
            2);
  EXPECT_EQ(taken, (std::vector<bool>{false, false, false, true, true}));
  // A taken name puts the row back into rename mode after its message.
  EXPECT_EQ(renaming, (std::vector<bool>{false, false, true, false, false}));
  EXPECT_EQ(boxes, 1u);
  EXPECT_TRUE(applyAfter);
  // Cancel: the report's alerter keeps its name.
  EXPECT_EQ(manager->GetAt(0)->GetName().str(), "A");
  EXPECT_EQ(session.GetAlerter(0)->GetName().str(), "Big sales");
}

TEST_F(AlerterDialogsTest, RemovingAnAlerterMovesTheRowsBelowUpWithTheirStates) {
  const auto a = static_cast<uint32_t>(AddAlerter("A", vars[4])->GetId());
  const auto b = static_cast<uint32_t>(AddAlerter("B", vars[4])->GetId());
  const auto c = static_cast<uint32_t>(AddAlerter("C", vars[4])->GetId());
  const std::vector<TXCellFmt*> cells = LooseCells({{b}, {c}});
  TXAlerterEditSession session;
  ASSERT_TRUE(session.Begin(table, cells, manager).Succeeded());
  std::vector<std::string> rows;
  EXPECT_EQ(RunDialog(session, [&](TXDialogDriver& d) {
              EXPECT_FALSE(d.Find(TXAlertersDlg::kRemove)->IsEnabled());  // no row chosen
              d.Select(TXAlertersDlg::kList, 0);
              EXPECT_TRUE(d.PressKey(TXAlertersDlg::kList, TXAlertersDlg::kDeleteKey));  // A goes
              d.Select(TXAlertersDlg::kList, 0);
              d.Click(TXAlertersDlg::kRemove);  // B goes
              TXControl* list = d.Find(TXAlertersDlg::kList);
              for (int i = 0; i < list->GetCount(); ++i)
                rows.push_back(list->GetItemText(i).str() + std::to_string(list->GetItemCheck(i)));
              d.PressOK();
            }),
            1);
  EXPECT_EQ(rows, std::vector<std::string>{"C2"});
  ASSERT_EQ(manager->GetAlerterCount(), 1);
  EXPECT_EQ(manager->GetAt(0)->GetName().str(), "C");
  EXPECT_TRUE(Ids(cells[0]).empty());
  EXPECT_EQ(Ids(cells[1]), std::vector<uint32_t>{c});
  (void)a;
}

TEST_F(AlerterDialogsTest, NewAndCopyKeepAnAlerterOnlyWhenTheSheetEndsWithOk) {
  const int32_t sourceId = AddAlerter("A", vars[1])->GetId();  // the report's copy goes on apply
  struct Case {
    int button;
    bool ok;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {TXAlertersDlg::kNew, false, {"A"}},
      {TXAlertersDlg::kCopy, false, {"A"}},
      {TXAlertersDlg::kCopy, true, {"A", "Revenue"}},  // named after the single cell's variable
  };
  for (const Case& k : cases) {
    TXAlerterEditSession session;
    ASSERT_TRUE(session.Begin(table, LooseCells({{}}), manager).Succeeded());
    std::vector<std::string> rows;
    EXPECT_EQ(RunDialog(session,
                        [&](TXDialogDriver& d) {
                          d.Select(TXAlertersDlg::kList, 0);
                          d.Click(k.button);
                          TXControl* list = d.Find(TXAlertersDlg::kList);
                          for (int i = 0; i < list->GetCount(); ++i) rows.push_back(list->GetItemText(i).str());
                          d.PressCancel();
                        },
                        {[&](TXDialogDriver& d) {
                          if (k.ok) d.PressOK();
                          else d.PressCancel();
                        }}),
              2);
    EXPECT_EQ(rows, k.rows) << k.button << k.ok;
    EXPECT_EQ(session.GetAlerterCount(), static_cast<int>(k.rows.size()));
    EXPECT_EQ(session.GetCurrentAlerter() != nullptr, k.ok);
    if (k.ok) {
      const TXAlerter* copy = session.GetAlerter(1);
      EXPECT_EQ(copy->GetVariable(), vars[1]);  // the copy keeps its variable
      EXPECT_NE(copy->GetId(), sourceId);
    }
  }
}

TEST_F(AlerterDialogsTest, ConditionRowsMoveUpWhenOneIsCleared) {
  TXAlerter* a = AddAlerter("A", vars[4], "100");
  for (const char* v : {"200", "300"}) {
    auto* item = new TXAlerterItem;
    ASSERT_TRUE(item->InitDictionary(&Dict()));
    item->SetOperators(TXAlerterItem::kGreater, v, 0, "");
    a->GetItems().Add(item);
  }
  TXAlerterEditSession session;
  ASSERT_TRUE(session.Begin(table, LooseCells({{}}), manager).Succeeded());
  std::vector<std::string> values;
  std::vector<bool> open;
  EXPECT_EQ(RunDialog(session,
                      [](TXDialogDriver& d) {
                        d.DoubleClick(TXAlertersDlg::kList, 0);  // edit A
                        d.PressOK();
                      },
                      {[&](TXDialogDriver& d) {
                        // An existing alerter opens on its conditions.
                        EXPECT_EQ(d.Find(Page::FirstValue(2))->GetText().str(), "300");
                        EXPECT_FALSE(d.Find(Page::FirstOperator(4))->IsEnabled());
                        d.Select(Page::FirstOperator(1), kNoOperator);
                        for (int r = 0; r < 3; ++r) values.push_back(d.Find(Page::FirstValue(r))->GetText().str());
                        for (int r = 0; r < 4; ++r) open.push_back(d.Find(Page::FirstOperator(r))->IsEnabled());
                        // A new condition in row 2, then one asked for in row 4 is refused.
                        EXPECT_TRUE(d.Select(Page::FirstOperator(2), kGreaterOrEqual));
                        EXPECT_FALSE(d.Select(Page::FirstOperator(4), kGreater));
                        d.SetText(Page::FirstValue(2), "900");
                        d.PressOK();
                      }}),
            1);
  EXPECT_EQ(values, (std::vector<std::string>{"100", "300", ""}));
  EXPECT_EQ(open, (std::vector<bool>{true, true, true, false}));
  const TXAlerterItemList& items = manager->GetAt(0)->GetItems();
  ASSERT_EQ(items.GetSize(), 3);
  EXPECT_EQ(items.GetAt(1)->GetValue1().str(), "300");
  EXPECT_EQ(items.GetAt(2)->GetOperator1(), TXAlerterItem::kGreaterOrEqual);
  EXPECT_EQ(items.GetAt(2)->GetValue1().str(), "900");
  // The new row took row 2's default style: blue text.
  TXRptColor colour;
  ASSERT_TRUE(items.GetAt(2)->GetStyle()->GetTextColor(colour));
  EXPECT_EQ(colour.GetBlue(), 0xFF00);
  EXPECT_NE(manager->GetAt(0)->GetFormulaText().str().find("(<Revenue> >= 900)"), std::string::npos);
}

// The sheet on one alerter of the working copy, as the alerters dialog runs
// it for an existing alerter (it opens on the conditions).
class AlerterSheetTest : public AlerterDialogsTest {
 protected:
  void SetUp() override {
    AlerterDialogsTest::SetUp();
    day = Dict().AddProviderVariable("Day", kTXRoleDimension, kTXDataDate, "DP1");
    ASSERT_TRUE(session.Begin(table, LooseCells({{}}), manager).Succeeded());
  }
  // Runs the sheet on a new alerter of the variable, with no conditions,
  // named "A" (then "A1", "A2", ... as alerters are added); answers the
  // result.
  int RunSheet(uint32_t variable, const Drive& drive) {
    auto* a = new TXAlerter;
    EXPECT_TRUE(a->InitDictionary(&Dict()));
    const int count = session.GetAlerterCount();
    a->SetName(count ? TXString::Formatted("A%d", count) : TXString("A"));
    a->SetVariable(variable);
    session.AddAlerter(a);
    session.SetCurrentAlerter(a, 1);
    current = a;
    TXUserAgent::Get().ScriptDialogClass("TXAlerterSheet", drive);
    TXAlerterSheet sheet(&session, nullptr, false);
    return sheet.DoModal();
  }
  // The first condition of the alerter copy the driven sheet edits.
  static const TXAlerterItem* FirstItem(TXDialogDriver& d) {
    auto* sheet = dynamic_cast<TXAlerterSheet*>(&d.GetDialog());
    return sheet ? sheet->GetConditionsPage()->Item(0) : nullptr;
  }
  // The texts of the message boxes asked since `from`.
  static std::vector<std::string> Boxes(size_t from) {
    std::vector<std::string> out;
    const auto log = TXUserAgent::Get().GetLog();
    for (size_t i = from; i < log.size(); ++i)
      if (log[i].question.kind == TXQuestionKind::MessageBox) out.push_back(log[i].question.text.str());
    return out;
  }

  TXAlerterEditSession session;
  TXAlerter* current = nullptr;
  uint32_t day = 0;
};

constexpr int kEqual = 3;

TEST_F(AlerterSheetTest, TypedValuesAreReadAsTheVariablesTypeAndStayValues) {
  const std::string notAValue = "Row 1, condition 1:\nThe value does not suit the type of the variable.";
  struct Case {
    const char* variable;
    const char* typed;
    const char* shown;   // after leaving the field
    bool stored;         // OK closed the sheet and stored the alerter
    std::vector<std::string> boxes;
    const char* inFormula;  // a piece of the built formula
  };
  const Case cases[] = {
      {"Day", "3/2/2026", "2026-02-03", true, {}, "(<Day> = '2026-02-03')"},
      {"Day", "31/2/2026", "31/2/2026", false, {notAValue, notAValue}, ""},
      {"Day", "<Day>", "<Day>", true, {}, "(<Day> = <Day>)"},
      {"Revenue", "10\"+1", "10\"+1", false, {notAValue}, ""},
      {"Revenue", "<Units>", "<Units>", true, {}, "(<Revenue> = <Units>)"},
      {"Country", "x\" Or \"1", "x\" Or \"1", true, {}, "(<Country> = \"x\"\" Or \"\"1\")"},
  };
  for (const Case& k : cases) {
    const size_t from = TXUserAgent::Get().GetLog().size();
    std::string shown;
    const int result = RunSheet(Dict().FindByName(k.variable), [&](TXDialogDriver& d) {
      d.Select(Page::FirstOperator(0), kEqual);
      d.Select(Page::SecondOperator(0), kNoOperator);
      d.SetText(Page::FirstValue(0), k.typed);
      d.Focus(Page::FirstValue(0));
      d.Focus(Page::FirstOperator(0));  // leaves the field
      shown = d.Find(Page::FirstValue(0))->GetText().str();
      d.PressOK();
      if (!d.IsEnded()) d.PressCancel();
    });
    EXPECT_EQ(result, k.stored ? 1 : 2) << k.typed;
    EXPECT_EQ(shown, k.shown) << k.typed;
    EXPECT_EQ(Boxes(from), k.boxes) << k.typed;
    if (k.stored) {
      ASSERT_EQ(current->GetItems().GetSize(), 1);
      EXPECT_EQ(current->GetItems().GetAt(0)->GetValue1().str(), k.shown);
      EXPECT_NE(current->GetFormulaText().str().find(k.inFormula), std::string::npos) << current->GetFormulaText().str();
    } else {
      EXPECT_EQ(current->GetItems().GetSize(), 0) << k.typed;  // the copy was not stored
    }
  }
}

TEST_F(AlerterSheetTest, NamesThatCannotServeGetAMessageAndChangeNothing) {
  AddAlerter("Taken", vars[4]);
  ASSERT_TRUE(session.Begin(table, LooseCells({{}}), manager).Succeeded());
  struct Case {
    const char* name;
    bool okEnabled;
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {"", false, {}},
      {"  ", true, {"Type a name for the alerter."}},
      {"Taken", true, {"Another alerter already has this name. Type another name."}},
  };
  for (const Case& k : cases) {
    const size_t from = TXUserAgent::Get().GetLog().size();
    bool okEnabled = false, ended = true;
    EXPECT_EQ(RunSheet(vars[4],
                       [&](TXDialogDriver& d) {
                         d.Select(Page::FirstOperator(0), kGreater);
                         d.Select(Page::SecondOperator(0), kNoOperator);
                         d.SetText(Page::FirstValue(0), "5");
                         ASSERT_TRUE(d.SelectPage(0));
                         d.SetText(TXAlerterGeneralPage::kName, k.name);
                         okEnabled = d.Find(1)->IsEnabled();
                         d.PressOK();
                         ended = d.IsEnded();
                         d.PressCancel();
                       }),
              2);
    EXPECT_EQ(okEnabled, k.okEnabled) << k.name;
    EXPECT_FALSE(ended) << k.name;
    EXPECT_EQ(Boxes(from), k.boxes) << k.name;
    EXPECT_TRUE(current->GetName().str().starts_with("A"));  // not stored
  }
}

TEST_F(AlerterSheetTest, TheValueListTakesOnlyAChosenValue) {
  std::vector<std::string> shown;
  const Drive pickNothing = [](TXDialogDriver& d) { d.PressOK(); };
  const Drive pickSecond = [](TXDialogDriver& d) {
    EXPECT_EQ(d.GetDialog().GetCaption().str(), "Values of Revenue");
    d.DoubleClick(TXAlerterValueDlg::kList, 1);
  };
  EXPECT_EQ(RunSheet(vars[4],
                     [&](TXDialogDriver& d) {
                       // A value the list does not hold stays when OK finds no choice.
                       d.SetText(Page::FirstValue(0), "1234");
                       for (const Drive& pick : {pickNothing, pickSecond}) {
                         TXUserAgent::Get().ScriptAnswer(TXQuestionKind::PopupMenu, 21015, Page::kValueMenuId);
                         TXUserAgent::Get().ScriptDialog(20559, pick);
                         d.Click(Page::FirstValueMenu(0));
                         shown.push_back(d.Find(Page::FirstValue(0))->GetText().str());
                       }
                       d.PressOK();
                     }),
            1);
  EXPECT_EQ(shown, (std::vector<std::string>{"1234", "500"}));
  EXPECT_EQ(current->GetItems().GetAt(0)->GetValue1().str(), "500");
}

TEST_F(AlerterSheetTest, AReplacementFormulaThatDoesNotCompileChangesNothing) {
  std::vector<std::string> previews;
  size_t from = 0;
  EXPECT_EQ(RunSheet(vars[4],
                     [&](TXDialogDriver& d) {
                       const TXAlerterItem* item = FirstItem(d);
                       ASSERT_NE(item, nullptr);
                       previews.push_back(TXAlerterPreview::ItemText(*item).str());
                       from = TXUserAgent::Get().GetLog().size();
                       for (const char* typed : {"=<Revenue> * * 2", "=<Revenue>*2"}) {
                         TXUserAgent::Get().ScriptAnswer(TXQuestionKind::PopupMenu, 21019, Page::kStyleMenuId);
                         TXUserAgent::Get().ScriptDialog(20564, [typed](TXDialogDriver& f) {
                           f.SetText(TXFormulaTextDlg::kField, typed);
                           f.PressOK();
                         });
                         d.Click(Page::StyleMenu(0));
                         previews.push_back(TXAlerterPreview::ItemText(*item).str());
                       }
                       d.PressOK();
                     }),
            1);
  EXPECT_EQ(previews, (std::vector<std::string>{"Cell value", "Cell value", "=<Revenue>*2"}));
  EXPECT_EQ(Boxes(from).size(), 1u);  // dataforge's message for the first text
  EXPECT_NE(current->GetItems().GetAt(0)->GetReplacementFormula(), 0u);
}

TEST_F(AlerterSheetTest, TheStyleMenuFormatsTheConditionAndGivesBackItsDefault) {
  std::vector<uint16_t> blues;
  EXPECT_EQ(RunSheet(vars[4],
                     [&](TXDialogDriver& d) {
                       const TXAlerterItem* item = FirstItem(d);
                       ASSERT_NE(item, nullptr);
                       auto blue = [&] {
                         TXRptColor c;
                         blues.push_back(item->GetStyle()->GetTextColor(c) ? c.GetBlue() : 1);
                       };
                       // Format...: the Format sheet over a copy of the condition's style.
                       TXUserAgent::Get().ScriptAnswer(TXQuestionKind::PopupMenu, 21017, Page::kStyleMenuId);
                       TXUserAgent::Get().ScriptDialogClass("TXFormatSheet", [](TXDialogDriver& f) {
                         static_cast<TXFormatSheet&>(f.GetDialog()).GetTarget()->SetTextColor(TXRptColor(0, 0, 0xFFFF));
                         f.PressOK();
                       });
                       d.Click(Page::StyleMenu(0));
                       blue();
                       // Default style: the row's red again.
                       TXUserAgent::Get().ScriptAnswer(TXQuestionKind::PopupMenu, 21021, Page::kStyleMenuId);
                       d.Click(Page::StyleMenu(0));
                       blue();
                       d.PressOK();
                     }),
            1);
  EXPECT_EQ(blues, (std::vector<uint16_t>{0xFFFF, 0}));
  const TXCellStyle* stored = current->GetItems().GetAt(0)->GetStyle();
  EXPECT_TRUE(stored->IsEqualForAlerter(*Page::DefaultItemStyle(0)));
}

TEST(AlerterPreviewTest, AlignmentCodes) {
  struct Case {
    int32_t value;  // 0: not set
    int horizontal, vertical;
  };
  // The same number serves both alignments where it is one (1-3), else
  // the vertical one is middle.
  const Case cases[] = {{0, 4, 3},           {kTXHAlignGeneral, 4, 0},      {kTXHAlignLeft, 0, 2},
                        {kTXHAlignCenter, 2, 1}, {kTXHAlignRight, 1, 2},        {kTXHAlignJustify, 4, 2},
                        {kTXHAlignCenterAcross, 2, 2}};
  for (const Case& k : cases) {
    TXCellStyle style;
    if (k.value) {
      style.SetHAlignment(k.value);
      style.SetVAlignment(k.value <= 3 ? k.value : 2);
    }
    EXPECT_EQ(TXAlerterPreview::HorizontalCode(style), k.horizontal) << k.value;
    EXPECT_EQ(TXAlerterPreview::VerticalCode(style), k.vertical) << k.value;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The alerter command on a report of the report engine as the program
// loads it, over the sample data.

#include "eventwire/bus.h"
#include "eventwire/bus_client.h"
#include "layoutcore/document/report_fakes_testing.h"
#include "modloader/module_loader.h"
#include "tx/report_msg.h"

namespace {

// The runs of rows of the picture that hold red.
int RedRuns(const TXRasterSurface& s) {
  int runs = 0;
  bool inRed = false;
  for (int y = 0; y < s.Height(); ++y) {
    bool red = false;
    for (int x = 0; x < s.Width() && !red; ++x) red = IsRed(s.GetPixel(x, y));
    if (red && !inRed) ++runs;
    inRed = red;
  }
  return runs;
}

}  // namespace

TEST(AlertersThroughTheLoader, TheCommandShowsRevenuesAboveTheThresholdInRed) {
  TXBus::ResetForTests();
  TXBusClient owner;
  {
    TXModuleLoader loader;
    ASSERT_TRUE(loader.ParseConfiguration("REPORT layoutcore agent 1\n").Succeeded());
    ASSERT_TRUE(loader.Start().Succeeded());
    SampleSalesDocument document;
    ASSERT_TRUE(document.Ready()) << document.data.GetLastError().str();
    TXVariableDictionnary* dict = document.data.GetDataManager()->GetDictionary();

    TXReportMsg create(&owner);
    create.m_nCommand = TXMsg::kCmdNew;
    ASSERT_TRUE(TXBus::SendMessage(create).Succeeded());
    auto* report = dynamic_cast<_TXReport*>(create.GetReport());
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(report->InitNew(document.data.GetDataManager(), &document.sheet).Succeeded());
    TXArrayULong sections, columns;
    const uint32_t revenue = dict->FindByName("Revenue");
    columns.Add(dict->FindByName("Country"));
    columns.Add(revenue);
    TXWOBTableBlockFmt* table = report->BuildTableBlock(sections, columns, POINT{150, 150}, nullptr, nullptr, nullptr, 1);
    ASSERT_NE(table, nullptr);
    TXReportController* controller = nullptr;
    ASSERT_TRUE(report->CreateController(&controller, 0, 1, 0).Succeeded());
    CGUIView window;
    window.SetWindow(reinterpret_cast<HWND>(1));
    ASSERT_TRUE(controller->AttachView(&window).Succeeded());
    ASSERT_TRUE(report->UpdateLayout(nullptr).Succeeded());

    // The table's Revenue cell selected, the command run as the menu does.
    TXCellFmt* cell = table->FindCellOfVariable(revenue);
    ASSERT_NE(cell, nullptr);
    controller->GetSelection()->Add(cell, RECT{});
    TXUserAgent::Get().ScriptDialog(20554, [](TXDialogDriver& d) {
      d.Click(TXAlertersDlg::kNew);
      d.PressOK();
    });
    TXUserAgent::Get().ScriptDialogClass("TXAlerterSheet", [](TXDialogDriver& d) {
      d.SelectPage(1);
      d.Select(Page::FirstOperator(0), kGreater);
      d.SetText(Page::FirstValue(0), "20000");
      d.Select(Page::SecondOperator(0), kNoOperator);
      d.PressOK();
    });
    EXPECT_EQ(controller->OnCommand(34918), 1);
    ASSERT_EQ(document.sheet.alerters.GetAlerterCount(), 1);
    EXPECT_EQ(cell->GetAlerterCount(), 1);

    // Sums by country: Norway 20800, Sweden 36500, Italy 30500 and France
    // 36000 are above 20000; Spain 17400 and Portugal 12600 are not.
    controller->GetSelection()->Clear();
    ASSERT_TRUE(report->UpdateLayout(nullptr).Succeeded());
    TXRasterSurface paper(794, 600, 96);
    CGUIView view;
    view.AttachSurface(&paper);
    ASSERT_TRUE(controller->PrintPage(&view, 1).Succeeded());
    EXPECT_EQ(RedRuns(paper), 4);

    TXReportMsg release(&owner);
    release.m_nCommand = TXMsg::kCmdRelease;
    release.SetReport(report);
    ASSERT_TRUE(TXBus::SendMessage(release).Succeeded());
  }
  TXBus::ResetForTests();
  TXUserAgent::ResetForTests();
}
