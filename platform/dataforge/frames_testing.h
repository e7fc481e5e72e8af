#pragma once
// Test helpers: provider frames from literal tables, installing scripts and
// reading a column back as texts.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "cubestore/typed_value.h"
#include "dataforge/local_result_store.h"

namespace dftest {

using V = TXTypedValue;

inline V S(const char* s) { return V::FromString(s); }
inline V L(int32_t v) { return V::FromLong(v); }
inline V D(double v) { return V::FromDouble(v); }
inline V E() { return V(); }

// A provider frame (no script) with the given columns.
inline TXFrame* Provider(TXLocalResultStore& store, const char* name,
                         std::initializer_list<std::pair<const char*, std::vector<V>>> columns) {
  TXFrame* f = store.CreateFrame(TXFrameRequest(name));
  size_t rows = columns.size() ? columns.begin()->second.size() : 0;
  EXPECT_TRUE(f->SetRowCount(static_cast<int64_t>(rows)).Succeeded());
  for (const auto& [col, values] : columns) {
    TXColumn* c = f->CreateColumn(TXColumnRequest(col, 8, 2, 0, 1, 0));
    for (size_t r = 0; r < values.size(); ++r) EXPECT_TRUE(c->SetValue(static_cast<int64_t>(r), values[r]).Succeeded());
  }
  return f;
}

// Creates frame `name` with `script` in a script column and computes it.
inline TXFrame* Derived(TXLocalResultStore& store, const char* name, const std::string& script,
                        bool expectOk = true) {
  TXFrame* f = store.CreateFrame(TXFrameRequest(name));
  EXPECT_TRUE(f->CreateScriptColumn("script")->SetText(script).Succeeded());
  TXSuccess r = f->Compute();
  EXPECT_EQ(r.Succeeded(), expectOk) << script << ": " << f->GetLastError().str();
  return f;
}

// An on-the-fly column (codes as the calculator passes them).
inline TXColumn* OnTheFly(TXFrame* f, const char* name, const std::string& formula, int32_t type = 8,
                          bool expectOk = true) {
  TXColumn* c = f->CreateColumn(TXColumnRequest(name, type, 0, 0, 1, 0));
  EXPECT_NE(c, nullptr);
  if (!c) return nullptr;
  TXSuccess r = c->GetFormula()->SetText(formula);
  EXPECT_EQ(r.Succeeded(), expectOk) << formula << ": " << f->GetLastError().str();
  return c;
}

// The column's values as texts, "-" for an empty value.
inline std::vector<std::string> Texts(TXFrame* f, const char* column) {
  std::vector<std::string> out;
  TXColumn* c = f ? f->FindColumn(column) : nullptr;
  if (!c) return {"<no column>"};
  for (int64_t r = 0; r < f->GetRowCount(); ++r) {
    V v = c->GetValue(r);
    out.push_back(v.IsEmpty() ? "-" : v.GetText().str());
  }
  return out;
}

using Strings = std::vector<std::string>;

}  // namespace dftest
