#pragma once
// Test support: the same rows handed to the calculator in two ways, as a
// provider frame written straight into a data manager's store, or as a
// tab-separated file that the general data manager loads and publishes.
//
//   TXTableSource source(TXTableSource::kFile);
//   ASSERT_TRUE(source.Load("Country\tRevenue\nFrance\t10\n", {}));
//   TXVariable country = source.Var("Country");
//   ... build a block on source.Dict(), compute with source.Manager() ...
//   txfixture::Lines rows = txfixture::RootRows(calc, root.get());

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
      for (size_t r = 0; r < rows.size(); ++r) EXPECT_TRUE(column->SetValue(static_cast<int64_t>(r), rows[r][c]).Succeeded());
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
