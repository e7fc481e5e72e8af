#pragma once
// Test support: the same rows handed to the calculator in two ways, as a
// provider frame written straight into a data manager's store, or as a
// tab-separated file that the general data manager loads and publishes; and
// the readings of every cell of a block, as text.
//
//   TXTableSource source(TXTableSource::kFile);
//   ASSERT_TRUE(source.Load("Country\tRevenue\nFrance\t10\n", {}));
//   TXVariable country = source.Var("Country");
//   ... build a block on source.Dict(), compute with source.Manager() ...
//   Lines rows = txcells::RootRows(calc, root.get());

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "block_fixture.h"
#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "calcweave/computed_block.h"
#include "calcweave/report_calculator.h"
#include "cubestore/typed_value.h"
#include "data_sandbox.h"
#include "dataforge/data_manager.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "gdm/data_provider.h"
#include "gdm/general_data_manager.h"

class TXTableSource {
 public:
  enum Kind { kStore, kFile };

  explicit TXTableSource(Kind kind) : m_kind(kind) {
    TXVariableDictionnary::ResetForTests();
    if (kind == kFile) {
      m_sandbox = std::make_unique<TXDataSandbox>();
      m_gdm = std::make_unique<TXGeneralDataManager>();
    } else {
      m_dict = std::make_unique<TXVariableDictionnary>();
      m_dm = std::make_unique<TXDataManager>();
      m_dm->SetDictionary(m_dict.get());
    }
  }
  ~TXTableSource() {
    m_gdm.reset();
    m_sandbox.reset();
    m_dm.reset();
    m_dict.reset();
    TXVariableDictionnary::ResetForTests();
  }
  TXTableSource(const TXTableSource&) = delete;
  TXTableSource& operator=(const TXTableSource&) = delete;

  static const char* Name(Kind kind) { return kind == kStore ? "store" : "file"; }

  // Loads `tsv` (a header line, then one line per row) as provider "DP1".
  // Columns of numbers are measures except those named in `dimensions`;
  // texts and dates are dimensions. Cells take their context from the
  // block's levels.
  bool Load(const std::string& tsv, const std::vector<std::string>& dimensions) {
    if (m_kind == kFile) {
      m_sandbox->Write("rows.txt", tsv);
      auto provider = std::make_unique<TXTextFileProvider>();
      provider->SetPath("rows.txt");
      if (!m_gdm->AddProvider(std::move(provider))) return false;
      bool changed = false;
      if (!m_gdm->Refresh(changed).Succeeded()) {
        ADD_FAILURE() << m_gdm->GetLastError().c_str();
        return false;
      }
    } else if (!Provide(tsv)) {
      return false;
    }
    for (const std::string& name : dimensions) {
      TXVariableEntry* e = Dict().GetEntry(Var(name.c_str()));
      if (!e) return false;
      e->m_role = kTXRoleDimension;
      e->m_subtype = kTXSubtypeBlockValue;
    }
    Dict().SetIndependentFlag(true);
    return true;
  }

  TXVariableDictionnary& Dict() { return m_kind == kFile ? *m_gdm->GetDictionaryHolder()->GetDictionary() : *m_dict; }
  TXDataManager* Manager() { return m_kind == kFile ? m_gdm->GetDataManager() : m_dm.get(); }
  TXVariable Var(const char* name) { return Dict().FindByName(name); }
  // Replaces the rows of DP1 (same columns) and refreshes what derives from
  // it.
  bool Reload(const std::string& tsv) {
    if (m_kind == kFile) {
      m_sandbox->Write("rows.txt", tsv);
      bool changed = false;
      return m_gdm->Refresh(changed).Succeeded();
    }
    std::vector<std::string> names;
    std::vector<std::vector<TXTypedValue>> rows;
    if (!Parse(tsv, names, rows)) return false;
    TXFrame* f = m_dm->GetStoreHolder()->GetStore()->FindFrame("DP1");
    if (!f || !f->SetRowCount(static_cast<int64_t>(rows.size())).Succeeded()) return false;
    for (size_t c = 0; c < names.size(); ++c) {
      TXColumn* column = f->FindColumn(Dict().GetColumnName(Var(names[c].c_str()), 0));
      if (!column) return false;
      for (size_t r = 0; r < rows.size(); ++r) column->SetValue(static_cast<int64_t>(r), rows[r][c]);
    }
    return true;
  }

 private:
  // The header's names and the typed cells, typed per column as the data
  // manager types a file's columns.
  static bool Parse(const std::string& tsv, std::vector<std::string>& names,
                    std::vector<std::vector<TXTypedValue>>& rows) {
    std::vector<std::vector<std::string>> cells;
    size_t start = 0;
    while (start < tsv.size()) {
      size_t end = tsv.find('\n', start);
      if (end == std::string::npos) end = tsv.size();
      std::vector<std::string> fields;
      for (size_t at = start;;) {
        const size_t tab = tsv.find('\t', at);
        if (tab == std::string::npos || tab >= end) {
          fields.push_back(tsv.substr(at, end - at));
          break;
        }
        fields.push_back(tsv.substr(at, tab - at));
        at = tab + 1;
      }
      cells.push_back(std::move(fields));
      start = end + 1;
    }
    if (cells.empty()) return false;
    names = cells[0];
    rows.assign(cells.size() - 1, std::vector<TXTypedValue>(names.size()));
    for (size_t c = 0; c < names.size(); ++c) {
      std::vector<std::string_view> column;
      for (size_t r = 1; r < cells.size(); ++r) {
        if (cells[r].size() != names.size()) return false;
        column.push_back(cells[r][c]);
      }
      const int32_t type = TXInferDataType(column);
      for (size_t r = 0; r < column.size(); ++r)
        if (!TXParseTypedText(column[r], type, rows[r][c])) return false;
    }
    return true;
  }
  bool Provide(const std::string& tsv) {
    std::vector<std::string> names;
    std::vector<std::vector<TXTypedValue>> rows;
    if (!Parse(tsv, names, rows)) return false;
    std::vector<TXVariable> vars;
    for (size_t c = 0; c < names.size(); ++c) {
      bool number = true;
      int32_t type = kTXDataText;
      for (const auto& row : rows) {
        const TXValueKind k = row[c].GetKind();
        if (k == kTXValueDate) type = kTXDataDate;
        number = number && (k == kTXValueEmpty || k == kTXValueDouble);
      }
      if (number) type = kTXDataNumber;
      vars.push_back(m_dict->AddProviderVariable(names[c], number ? kTXRoleMeasure : kTXRoleDimension, type, "DP1"));
    }
    return txfixture::ProvideFrame(m_dm->GetStoreHolder()->GetStore(), *m_dict, "DP1", vars, rows) != nullptr;
  }

  Kind m_kind;
  std::unique_ptr<TXDataSandbox> m_sandbox;
  std::unique_ptr<TXGeneralDataManager> m_gdm;
  std::unique_ptr<TXVariableDictionnary> m_dict;
  std::unique_ptr<TXDataManager> m_dm;
};

namespace txcells {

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

}  // namespace txcells
