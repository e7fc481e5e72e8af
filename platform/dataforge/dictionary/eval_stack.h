#pragma once
// The evaluation stack of function variables.
//
// A function variable is evaluated by calling its value function with an
// argument list and a call object. The function pops nothing it did not push;
// it pushes exactly one result (whatever it reports), which the caller pops:
//
//   void MyPage(TXSuccess& out, const TXArgumentList& args, TXCall& call) {
//     out = call.Push(TXTypedValue::FromDouble(3));
//   }
//   TXFunctionDefinition def = TXFunctionDefinition::Make(&MyPage);
//   TXVariable v = dict.AddFunctionVariable("PAGE", def);
//   TXTypedValue value = dict.CallFunction(v, {});
//
// Arguments that name a variable are kind-12 references; the function pushes
// one and asks the call to evaluate it (the referenced variable's value at
// the current row and frame replaces it on the stack).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "cubestore/typed_value.h"
#include "dataforge/dictionary/variable.h"
#include "fndkit/success.h"

using TXArgumentList = std::vector<TXTypedValue>;

class TXCall;

// The signature of a value function: (out success, argument list, call).
using TXValueFunction = void (*)(TXSuccess& out, const TXArgumentList& args, TXCall& call);

// The definition record of a function variable: six 32-bit words in the
// original layout (1, the function, then four zeros); here the function is a
// full pointer.
struct TXFunctionDefinition {
  uint32_t m_kind = 0;  // 1 for a value function
  TXValueFunction m_function = nullptr;
  uint32_t m_reserved[4] = {0, 0, 0, 0};

  static TXFunctionDefinition Make(TXValueFunction f) {
    TXFunctionDefinition d;
    d.m_kind = 1;
    d.m_function = f;
    return d;
  }
  // A record the dictionary accepts: kind 1 and a function.
  bool IsValid() const { return m_kind == 1 && m_function != nullptr; }
};

// Evaluates a referenced variable at the current row and frame. The engine
// supplies it; without one a reference evaluates to an error value (17).
using TXReferenceEvaluator = std::function<TXTypedValue(TXVariable)>;

class TXEvalStack {
 public:
  // The depth beyond which pushes fail.
  static constexpr size_t kMaxDepth = 256;

  // Fails (and pushes nothing) when the stack is full.
  TXSuccess Push(const TXTypedValue& v);
  // Fails on an empty stack (value is then set empty).
  TXSuccess Pop(TXTypedValue& v);
  size_t GetDepth() const { return m_values.size(); }
  void Clear() { m_values.clear(); }

 private:
  std::vector<TXTypedValue> m_values;
};

class TXCall {
 public:
  TXCall(TXEvalStack& stack, TXReferenceEvaluator evaluator) : m_stack(stack), m_evaluator(std::move(evaluator)) {}

  TXSuccess Push(const TXTypedValue& v) { return m_stack.Push(v); }
  TXSuccess Pop(TXTypedValue& v) { return m_stack.Pop(v); }
  // Pops the top value; when it is a kind-12 reference, pushes the value of
  // the referenced variable in its place. Other values are pushed back as
  // they were. Fails on an empty stack or a failed evaluation push.
  TXSuccess EvaluateTop();
  // Depth of the stack, for checks.
  size_t GetDepth() const { return m_stack.GetDepth(); }

 private:
  TXEvalStack& m_stack;
  TXReferenceEvaluator m_evaluator;
  int m_nesting = 0;
};

// Calls a value function: builds the call on a fresh stack, calls, and pops
// the one result. The value the function pushed is the answer even when it
// reports failure (success then says so); a function that pushed nothing
// answers an error value of code 17. `success` receives the function's report.
TXTypedValue TXCallValueFunction(const TXFunctionDefinition& def, const TXArgumentList& args,
                                 const TXReferenceEvaluator& evaluator, TXSuccess* success = nullptr);
