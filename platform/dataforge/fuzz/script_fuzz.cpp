// Fuzz target for the script language: any byte string is parsed and, when
// it parses, run as a frame script and as a calculated column over a small
// fixture store. Nothing may crash, hang or leak; failures are expected.
//
// A libFuzzer program in the fuzz build (scripts/fuzz); otherwise the runner
// of tests/support/fuzz_driver.cpp runs the inputs named on the command line
// once each (a regression run over a corpus).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dataforge/local_result_store.h"
#include "dataforge/script_parser.h"

namespace {

void MakeFixture(TXLocalResultStore& store) {
  TXFrame* dp = store.CreateFrame(TXFrameRequest("DP"));
  (void)dp->SetRowCount(5);
  TXColumn* v1 = dp->CreateColumn(TXColumnRequest("V1", 8, 2, 0, 1, 0));
  TXColumn* v2 = dp->CreateColumn(TXColumnRequest("V2", 8, 2, 0, 1, 0));
  const char* texts[] = {"b", "a", "b", "", "a"};
  for (int r = 0; r < 5; ++r) {
    (void)v1->SetValue(r, TXTypedValue::FromString(texts[r]));
    if (r != 3) (void)v2->SetValue(r, TXTypedValue::FromDouble(r * 1.5));
  }
  (void)dp->CreateColumn(TXColumnRequest("R", 1, 1, 0, 1, 0))->GetFormula()->SetText("PUSH_CURRENT_INDEX()");
  TXFrame* s = store.CreateFrame(TXFrameRequest("S"));
  (void)s->CreateScriptColumn("sort")->SetText("SORT(DP,DP/R,'A',DP/V1)");
  TXFrame* p = store.CreateFrame(TXFrameRequest("P"));
  (void)p->CreateScriptColumn("projection")->SetText("PROJECTION(S,'D',/V1)");
  (void)p->Compute();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TXScriptNode tree;
  TXString error;
  if (!TXParseScript(text, tree, error).Succeeded()) return 0;
  TXLocalResultStore store;
  MakeFixture(store);
  TXFrame* x = store.CreateFrame(TXFrameRequest("X"));
  (void)x->CreateScriptColumn("s")->SetText(text);
  (void)x->Compute();
  TXFrame* p = store.FindFrame("P");
  TXColumn* c = p->CreateColumn(TXColumnRequest("F", 8, 0, 0, 1, 0));
  (void)c->GetFormula()->SetText(text);
  for (int64_t r = -1; r <= p->GetRowCount(); ++r) c->GetValue(r);
  return 0;
}
