// End-to-end over a real provider frame: the general data manager loads a
// tab-separated file, and a table block computed over it reads back the
// hand-computed sums, before and after the file changes.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "calcweave/computed_block.h"
#include "calcweave/metric_descr.h"
#include "calcweave/report_calculator.h"
#include "dataforge/dictionary/filter_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/local_result_store.h"
#include "gdm/data_paths.h"
#include "gdm/general_data_manager.h"
#include "settingsreg/settings_store.h"
#include "data_sandbox.h"

namespace fs = std::filesystem;

namespace {

class GdmComputeTest : public ::testing::Test {
 protected:
  void Write(const std::string& text) { sandbox.Write("sales.txt", text); }
  TXVariableDictionnary* Dict() { return gdm.GetDictionaryHolder()->GetDictionary(); }
  TXVariable Var(const char* name) { return Dict()->FindByName(name); }

  // Levels [Country] and [City]; City and Revenue at level 1; a filter
  // dropping Italy.
  std::unique_ptr<TXBlockDescr> NewTable() {
    TXVariableDictionnary* d = Dict();
    d->SetIndependentFlag(true);
    auto s = std::make_unique<TXBlockDescr>();
    EXPECT_TRUE(s->Init(d).Succeeded());
    s->m_nAxisCount = 1;
    s->m_nKind = 1;
    for (const char* n : {"Country", "City"}) {
      auto* level = new TXMetricDescr;
      EXPECT_TRUE(level->Init(d).Succeeded());
      EXPECT_TRUE(level->AddVariable(Var(n)).Succeeded());
      s->GetLevelList(0)->Add(level);
    }
    s->GetItemList()->CreateItem(Var("City"), 1, 0, 0);
    s->GetItemList()->CreateItem(Var("Revenue"), 1, 0, 0);
    TXFilterEntry* f = s->GetFilterList()->AddEntry(Var("Country"));
    f->AddValue(TXTypedValue::FromString("France"));
    f->AddValue(TXTypedValue::FromString("Spain"));
    EXPECT_TRUE(s->Prepare().Succeeded());
    return s;
  }
  // "City=Revenue" per row, read through an accessor on the root.
  std::string Table(TXReportCalculator& calc, TXBlockDescr* block) {
    std::string out;
    TXComputedBlock cells(&calc, block);
    const int32_t rows = cells.GetCount(0);
    for (int32_t r = 0; r < rows; ++r) {
      cells.SetAxisPosition(TXAxisPosition(r, 0));
      TXTypedValue city, revenue;
      EXPECT_TRUE(cells.GetValue(Var("City"), 0, 0, city, 0).Succeeded());
      EXPECT_TRUE(cells.GetValue(Var("Revenue"), 0, 0, revenue, 1).Succeeded());
      out += city.GetText().str() + "=" + revenue.GetText().str() + " ";
    }
    return out;
  }

  TXDataSandbox sandbox;
  TXGeneralDataManager gdm;
};

TEST_F(GdmComputeTest, ATableOverALoadedFileSumsItsRowsAndFollowsARefresh) {
  Write("Country\tCity\tRevenue\r\nFrance\tParis\t10\r\nSpain\tMadrid\t3\r\nFrance\tLyon\t5\r\n"
        "Italy\tRome\t7\r\nFrance\tParis\t2.5\r\nSpain\tSevilla\t4\r\n");
  auto provider = std::make_unique<TXTextFileProvider>();
  provider->SetPath("sales.txt");
  ASSERT_TRUE(gdm.AddProvider(std::move(provider)));
  bool changed = false;
  ASSERT_TRUE(gdm.Refresh(changed).Succeeded()) << gdm.GetLastError().c_str();
  ASSERT_TRUE(Var("Revenue"));
  auto table = NewTable();
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(gdm.GetDataManager(), table.get(), "Sales", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  EXPECT_EQ(Table(calc, table.get()), "Lyon=5 Paris=12.5 Madrid=3 Sevilla=4 ");

  // Unchanged: the frames are reused.
  const int64_t created = gdm.GetStore()->GetFrameCreationCount();
  ASSERT_TRUE(calc.Compute().Succeeded());
  EXPECT_EQ(gdm.GetStore()->GetFrameCreationCount(), created);
  EXPECT_EQ(Table(calc, table.get()), "Lyon=5 Paris=12.5 Madrid=3 Sevilla=4 ");

  // New rows in the file: the frames are out of date and built again.
  Write("Country\tCity\tRevenue\r\nSpain\tMadrid\t1\r\nItaly\tRome\t7\r\nSpain\tMadrid\t2\r\n");
  ASSERT_TRUE(gdm.Refresh(changed).Succeeded()) << gdm.GetLastError().c_str();
  ASSERT_TRUE(calc.Compute().Succeeded());
  EXPECT_GT(gdm.GetStore()->GetFrameCreationCount(), created);
  EXPECT_EQ(Table(calc, table.get()), "Madrid=3 ");
}

}  // namespace
