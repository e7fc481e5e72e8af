/*
 * Checks value functions by running them through TXCallValueFunction with a table of cases, and
 * checks the stack's edge cases directly. Each table row names a function, its arguments, the
 * expected success report and the expected value. Report and value are compared separately, since
 * a function may fail and still leave a result.
 */
#include <gtest/gtest.h>

#include "dataforge/dictionary/eval_stack.h"

namespace {

// A value function with a data-provider argument: pushes its argument,
// evaluates references, pops it, and pushes a result in every case.
void RowsOf(TXSuccess& out, const TXArgumentList& args, TXCall& call) {
  for (const TXTypedValue& a : args) EXPECT_TRUE(call.Push(a).Succeeded());
  // Each table case passes one argument, so a single call resolves it. Text is popped and pushed
  // back unchanged, while a reference to variable 7 becomes "DP1".
  for (size_t i = 0; i < args.size(); ++i) EXPECT_TRUE(call.EvaluateTop().Succeeded());
  TXTypedValue name;
  EXPECT_TRUE(call.Pop(name).Succeeded());
  bool found = name.GetString() == "DP1";
  EXPECT_TRUE(call.Push(TXTypedValue::FromULong(found ? 42 : 0)).Succeeded());
  out = TXSuccess::From(found);
}

void PushesNothing(TXSuccess& out, const TXArgumentList&, TXCall&) { out = TXSuccess::Success(); }

void Recurse(TXSuccess& out, const TXArgumentList&, TXCall& call) {
  // Pushes until the stack refuses: the depth bound holds.
  while (call.Push(TXTypedValue::FromLong(1)).Succeeded()) {
  }
  // The refused push adds nothing, so the depth stays at 256 and the last accepted 1 is what the
  // caller pops as the result.
  out = TXSuccess::From(call.GetDepth() == TXEvalStack::kMaxDepth);
}

TEST(EvalStack, ValueFunctionsAsATable) {
  auto evaluator = [](TXVariable v) { return v == 7 ? TXTypedValue::FromString("DP1") : TXTypedValue(); };
  struct Case {
    const char* what;
    TXValueFunction f;
    TXArgumentList args;
    bool ok;
    TXTypedValue value;
  } cases[] = {
      {"text argument", &RowsOf, {TXTypedValue::FromString("DP1")}, true, TXTypedValue::FromULong(42)},
      {"reference argument", &RowsOf, {TXTypedValue::FromReference(7)}, true, TXTypedValue::FromULong(42)},
      {"unknown provider: default shown", &RowsOf, {TXTypedValue::FromString("X")}, false, TXTypedValue::FromULong(0)},
      {"nothing pushed", &PushesNothing, {}, true, TXTypedValue::FromError(kTXErrorCannotCompute)},
      {"bounded depth", &Recurse, {}, true, TXTypedValue::FromLong(1)},
  };
  for (const Case& c : cases) {
    TXSuccess ok;
    TXTypedValue v = TXCallValueFunction(TXFunctionDefinition::Make(c.f), c.args, evaluator, &ok);
    EXPECT_EQ(ok.Succeeded(), c.ok) << c.what;
    EXPECT_EQ(v.GetKind(), c.value.GetKind()) << c.what;
    EXPECT_TRUE(TXTypedValue::Equals(v, c.value)) << c.what;
  }
}

TEST(EvalStack, PopOnEmptyFailsAndReferencesWithoutEvaluatorGiveError) {
  TXEvalStack s;
  TXTypedValue v = TXTypedValue::FromLong(3);
  EXPECT_FALSE(s.Pop(v).Succeeded());
  EXPECT_TRUE(v.IsEmpty());
  TXCall call(s, nullptr);
  EXPECT_TRUE(call.Push(TXTypedValue::FromReference(1)).Succeeded());
  // Succeeds although nothing could be evaluated: the error value was pushed, so the problem shows
  // in the value and not in the report.
  EXPECT_TRUE(call.EvaluateTop().Succeeded());
  EXPECT_TRUE(call.Pop(v).Succeeded());
  EXPECT_EQ(v.GetErrorCode(), kTXErrorCannotCompute);
  // The Pop above took the only value, so there is nothing left to evaluate.
  EXPECT_FALSE(call.EvaluateTop().Succeeded());
}

}  // namespace
