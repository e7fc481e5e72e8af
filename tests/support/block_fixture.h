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

#include <memory>
#include <string>
#include <vector>

#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "calcweave/computed_block.h"
#include "calcweave/metric_descr.h"
#include "calcweave/report_calculator.h"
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
      if (c < rows[r].size()) column->SetValue(static_cast<int64_t>(r), rows[r][c]);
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
      level->Init(&dict);
      for (TXVariable v : variables) level->AddVariable(v);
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
  holder->Init(&dict);
  holder->m_nKind = TXBlockItem::kNestedBlock;
  holder->SetLevelIndex(0, level0);
  parent.GetItemList()->Add(holder);
  TXBlockDescr* block = nested.release();
  holder->SetNestedBlock(block);
  parent.Prepare();
  return block;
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

}  // namespace txfixture
