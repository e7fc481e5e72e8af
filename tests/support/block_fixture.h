#pragma once
// Test support for computations over small data: a provider frame filled
// from rows of typed values, block structures made from their levels, and
// blocks nested in others by a holder item.
//
//   using txfixture::S; using txfixture::N;
//   txfixture::ProvideFrame(store, dict, "DP1", {country, revenue},
//                           {{S("France"), N(10)}, {S("Spain"), N(3)}});
//   auto root = txfixture::NewBlock(dict, 0, 1, 1, {{country}, {city}});
//   TXBlockDescr* nested = txfixture::Nest(dict, *root, txfixture::NewBlock(dict, 2, 1, 1, {{}, {year}}), 1);

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "calcweave/computed_block.h"
#include "calcweave/metric_descr.h"
#include "calcweave/report_calculator.h"
#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "dataforge/dictionary/filter_list.h"
#include "cubestore/typed_value.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/frame.h"
#include "dataforge/local_result_store.h"
#include "dataforge/requests.h"

namespace txfixture {

// One list of variables per level, outermost first; an empty list is a
// level without variables (the whole block).
using Levels = std::vector<std::vector<TXVariable>>;
using Rows = std::vector<std::vector<TXTypedValue>>;

inline TXTypedValue S(const char* text) { return TXTypedValue::FromString(text); }
inline TXTypedValue N(double number) { return TXTypedValue::FromDouble(number); }
inline TXTypedValue L(int32_t number) { return TXTypedValue::FromLong(number); }

// A frame `name` with one data column per variable (its column name below a
// single provider) and one row per entry of `rows`, a value per variable.
inline TXFrame* ProvideFrame(TXLocalResultStore* store, TXVariableDictionnary& dict, const char* name,
                             const std::vector<TXVariable>& variables, const Rows& rows) {
  TXFrame* f = store->CreateFrame(TXFrameRequest(name));
  EXPECT_TRUE(f && f->SetRowCount(static_cast<int64_t>(rows.size())).Succeeded());
  if (!f) return nullptr;
  for (size_t c = 0; c < variables.size(); ++c) {
    TXColumn* column = f->CreateColumn(TXColumnRequest(dict.GetColumnName(variables[c], 0), 8, 0, 0, 1, 0));
    EXPECT_TRUE(column);
    for (size_t r = 0; column && r < rows.size(); ++r)
      if (c < rows[r].size()) { EXPECT_TRUE(column->SetValue(static_cast<int64_t>(r), rows[r][c]).Succeeded()); }
  }
  return f;
}

// A block structure on the dictionary with its number, axis count, kind and
// the levels of each axis.
inline std::unique_ptr<TXBlockDescr> NewBlock(TXVariableDictionnary& dict, int32_t number, int32_t axisCount,
                                              int32_t kind, const Levels& axis0, const Levels& axis1 = {}) {
  auto block = std::make_unique<TXBlockDescr>();
  EXPECT_TRUE(block->Init(&dict).Succeeded());
  block->m_nNumber = number;
  block->m_nAxisCount = axisCount;
  block->m_nKind = kind;
  for (int axis = 0; axis < 2; ++axis)
    for (const std::vector<TXVariable>& variables : axis == 0 ? axis0 : axis1) {
      auto* level = new TXMetricDescr;
      EXPECT_TRUE(level->Init(&dict).Succeeded());
      for (TXVariable v : variables) EXPECT_TRUE(level->AddVariable(v).Succeeded());
      block->GetLevelList(axis)->Add(level);
    }
  return block;
}

// Nests `nested` in `parent` by a holder item at `level0` of the parent's
// row axis, prepares the parent and answers the nested block (the parent
// owns it).
inline TXBlockDescr* Nest(TXVariableDictionnary& dict, TXBlockDescr& parent, std::unique_ptr<TXBlockDescr> nested,
                          int32_t level0) {
  auto* holder = new TXBlockItem;
  EXPECT_TRUE(holder->Init(&dict).Succeeded());
  holder->m_nKind = TXBlockItem::kNestedBlock;
  holder->SetLevelIndex(0, level0);
  EXPECT_TRUE(parent.GetItemList()->Add(holder).Succeeded());
  holder->SetNestedBlock(std::move(nested));
  EXPECT_TRUE(parent.Prepare().Succeeded());
  return holder->GetNestedBlock();
}

// Nests, at level 1 of `parent`'s row axis, block 2 with the levels [] and
// [key], the key and the measure as cells at level 1 (positions 0 and 1);
// with `onlyKey`, the block keeps only the rows of that key.
inline TXBlockDescr* NestKeyBlock(TXVariableDictionnary& dict, TXBlockDescr& parent, TXVariable key,
                                  TXVariable measure, const int32_t* onlyKey) {
  auto nested = NewBlock(dict, 2, 1, 1, {{}, {key}});
  nested->GetItemList()->CreateItem(key, 1, 0, 0);
  nested->GetItemList()->CreateItem(measure, 1, 0, 0);
  if (onlyKey) nested->GetFilterList()->AddEntry(key)->AddValue(TXTypedValue::FromLong(*onlyKey));
  return Nest(dict, parent, std::move(nested), 1);
}

// "key=measure " for each row of a NestKeyBlock block at the parent's `row`.
inline std::string NestedPairs(TXReportCalculator& calc, TXBlockDescr* nested, TXVariable key, TXVariable measure,
                               int32_t row) {
  TXComputedBlock cells(&calc, nested);
  cells.SetAxisPosition(TXAxisPosition(row, 0));
  std::string text;
  for (int32_t i = 0; i < cells.GetCount(0); ++i) {
    TXTypedValue k, v;
    EXPECT_TRUE(cells.GetValue(key, i, 0, k, 0).Succeeded());
    EXPECT_TRUE(cells.GetValue(measure, i, 0, v, 1).Succeeded());
    text += k.GetText().str() + "=" + v.GetText().str() + " ";
  }
  return text;
}

// The rows of a sample file (samples/sales.tsv, samples/orders.tsv) under
// TX_TEST_SOURCE_DIR: four texts (Region, Country, Product, Quarter or
// Month), then two numbers (Revenue, Units).
inline Rows ReadSalesSample(const char* file = "sales.tsv") {
  const char* top = std::getenv("TX_TEST_SOURCE_DIR");
  std::ifstream in(std::string(top ? top : ".") + "/samples/" + file);
  Rows rows;
  std::string line;
  std::getline(in, line);  // the heading
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string f;
    std::vector<TXTypedValue> row;
    for (int i = 0; std::getline(fields, f, '\t'); ++i) row.push_back(i < 4 ? S(f.c_str()) : N(std::stod(f)));
    rows.push_back(row);
  }
  return rows;
}

// ---- Structure pieces.

// A calculation context on the dimensions, in order.
inline TXCalcContext Context(std::initializer_list<TXVariable> dims) {
  TXCalcContext c;
  for (TXVariable v : dims) c.AddDimension(v);
  return c;
}

// A break on the variables, after the axis's last break.
inline void AddBreak(TXVariableDictionnary& dict, TXBlockDescr& block, int axis,
                     std::initializer_list<TXVariable> vars) {
  auto* brk = new TXBreakDescriptor;
  EXPECT_TRUE(brk->Init().Succeeded());
  for (TXVariable v : vars) {
    auto* entry = new TXBreakVarDescr;
    EXPECT_TRUE(entry->Init(&dict, v).Succeeded());
    brk->GetEntries().Add(entry);
  }
  TXBreakDescrList* list = block.GetBreakList(axis);
  EXPECT_TRUE(list->Add(list->GetSize(), brk).Succeeded());
}

// A sort of the row axis on the measure in the context (direction 1:
// descending).
inline void AddMeasureSort(TXVariableDictionnary& dict, TXBlockDescr& block, TXVariable measure, int32_t direction,
                           const TXCalcContext& context) {
  auto* sort = new TXSortDescr;
  EXPECT_TRUE(sort->Init(&dict, TXFalse).Succeeded());
  sort->SetVariable(measure);
  sort->m_nDirection = direction;
  sort->SetContext(context);
  block.GetSortList(0)->Add(sort);
}

// A ranking of the row axis: the top and bottom values (counts, or
// percentages with `percentage`) of `ranked` by the measure in the context,
// within the sections the `sections` variables make, on the axis.
inline TXRankingDescr* AddRanking(TXVariableDictionnary& dict, TXBlockDescr& block, TXVariable measure,
                                  TXVariable ranked, int32_t top, int32_t bottom, int32_t percentage,
                                  const std::vector<TXVariable>& sections, const TXCalcContext& context, int axis = 0) {
  auto* r = new TXRankingDescr;
  EXPECT_TRUE(r->Init(&dict).Succeeded());
  r->SetVariable(measure);
  r->m_nRankedVariable = ranked;
  r->m_nTopValue = top;
  r->m_nBottomValue = bottom;
  r->m_nPercentage = percentage;
  for (TXVariable v : sections) r->m_precedingVariables.Add(v);
  r->SetContext(context);
  block.GetSortList(axis)->Add(r);
  return r;
}

// Variable items at (level on axis 0, level on axis 1).
struct Cell {
  TXVariable variable;
  int32_t level0, level1 = 0;
};
inline void AddCells(TXBlockDescr& block, std::initializer_list<Cell> cells) {
  for (const Cell& c : cells) block.GetItemList()->CreateItem(c.variable, c.level0, c.level1, 0);
}

// ---- Readings of every cell of a block, as text.

using Lines = std::vector<std::string>;

inline std::string Text(const TXTypedValue& v) {
  if (v.GetKind() == kTXValueError) return "#ERR" + std::to_string(v.GetErrorCode());
  if (v.GetKind() == kTXValueEmpty) return "-";
  return v.GetText().str();
}

// One line per root row: the values of the root's first `itemCount` items
// that are variable items (all for -1), in item order. (A computation adds
// items for the measures the block sorts on.)
inline Lines RootRows(TXReportCalculator& calc, TXBlockDescr* root, int itemCount = -1) {
  Lines out;
  TXBlockItemList* items = root->GetItemList();
  const int32_t rows = calc.GetCount(root, 0, 0, 0);
  const int n = items ? (itemCount < 0 ? items->GetSize() : std::min(itemCount, items->GetSize())) : 0;
  for (int32_t r = 0; r < rows; ++r) {
    std::string line;
    for (int p = 0; p < n; ++p) {
      TXBlockItem* item = items->GetAt(p);
      TXVariable v = kTXNoVariable;
      if (!item || item->m_nKind != TXBlockItem::kVariableItem || !item->GetVariable(v).Succeeded()) continue;
      TXTypedValue value;
      const bool ok = calc.GetValue(v, r, 0, value, p).Succeeded();
      line += (line.empty() ? "" : " ") + (ok ? Text(value) : "<fail " + Text(value) + ">");
    }
    out.push_back(line);
  }
  return out;
}

// The nested block at root row `row`: "rows x columns", then for each of
// its first `itemCount` items (all for -1) that is a variable item its values over the positions its levels vary on (rows for
// an item below the top row level, columns for one below the top column
// level), row by row.
inline std::string NestedCells(TXReportCalculator& calc, TXBlockDescr* nested, int32_t row, int itemCount = -1) {
  TXComputedBlock cells(&calc, nested);
  cells.SetAxisPosition(TXAxisPosition(row, 0));
  const int32_t rows = cells.GetCount(0), columns = cells.GetCount(1);
  std::string out = std::to_string(rows) + "x" + std::to_string(columns);
  TXBlockItemList* items = nested->GetItemList();
  const int n = items ? (itemCount < 0 ? items->GetSize() : std::min(itemCount, items->GetSize())) : 0;
  for (int p = 0; p < n; ++p) {
    TXBlockItem* item = items->GetAt(p);
    TXVariable v = kTXNoVariable;
    if (!item || item->m_nKind != TXBlockItem::kVariableItem || !item->GetVariable(v).Succeeded()) continue;
    out += " |";
    const int32_t n0 = item->GetLevelIndex(0) > 0 ? rows : std::min(rows, 1);
    const int32_t n1 = nested->m_nAxisCount > 1 && item->GetLevelIndex(1) > 0 ? columns : std::min(columns, 1);
    for (int32_t i = 0; i < n0; ++i)
      for (int32_t j = 0; j < n1; ++j) {
        TXTypedValue value;
        const bool ok = cells.GetValue(v, i, j, value, p).Succeeded();
        out += " " + (ok ? Text(value) : "<fail " + Text(value) + ">");
      }
  }
  return out;
}

// NestedCells at every root row.
inline Lines NestedRows(TXReportCalculator& calc, TXBlockDescr* root, TXBlockDescr* nested, int itemCount = -1) {
  Lines out;
  const int32_t rows = calc.GetCount(root, 0, 0, 0);
  for (int32_t r = 0; r < rows; ++r) out.push_back(NestedCells(calc, nested, r, itemCount));
  return out;
}


}  // namespace txfixture
