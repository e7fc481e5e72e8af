#include "dataforge/dictionary/eval_stack.h"

TXSuccess TXEvalStack::Push(const TXTypedValue& v) {
  if (m_values.size() >= kMaxDepth) return TXSuccess::Failure();
  m_values.push_back(v);
  return TXSuccess::Success();
}

TXSuccess TXEvalStack::Pop(TXTypedValue& v) {
  if (m_values.empty()) {
    v.SetEmpty();
    return TXSuccess::Failure();
  }
  v = std::move(m_values.back());
  m_values.pop_back();
  return TXSuccess::Success();
}

TXSuccess TXCall::EvaluateTop() {
  TXTypedValue top;
  if (!m_stack.Pop(top).Succeeded()) return TXSuccess::Failure();
  if (top.GetKind() != kTXValueReference) return m_stack.Push(top);
  // A referenced variable may itself call functions; bound the nesting so a
  // variable that refers to itself cannot recurse without end.
  if (!m_evaluator || m_nesting >= 32) return m_stack.Push(TXTypedValue::FromError(kTXErrorCannotCompute));
  ++m_nesting;
  TXTypedValue value = m_evaluator(top.GetReference());
  --m_nesting;
  return m_stack.Push(value);
}

TXTypedValue TXCallValueFunction(const TXFunctionDefinition& def, const TXArgumentList& args,
                                 const TXReferenceEvaluator& evaluator, TXSuccess* success) {
  TXSuccess result;
  TXTypedValue value = TXTypedValue::FromError(kTXErrorCannotCompute);
  if (def.IsValid()) {
    TXEvalStack stack;
    TXCall call(stack, evaluator);
    def.m_function(result, args, call);
    // The function's last push is its result; anything it left below is
    // its own leftover and is discarded with the stack.
    if (stack.GetDepth() > 0) (void)stack.Pop(value);
  }
  if (success) *success = result;
  return value;
}
