#pragma once
// TXModifier: the base of an undoable change. The framework's modifier
// runner (appframe) runs it once, and can then undo and redo it; the
// modifier keeps whatever it needs to go back and forth (Exchange swaps
// the state before and after).
//
//   class TXRename : public TXModifier { ... };
//   runner.Run(new TXRename(...), 0);   // the runner owns it from then on
//   runner.Undo();  runner.Redo();

#include "fndkit/first.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class TXModifier : public TXFirst {
 public:
  ~TXModifier() override;
  // The name of the change (the undo menu shows it).
  const TXString& GetText() const { return m_strText; }
  void SetText(const TXString& text) { m_strText = text; }

  virtual bool IsModified() = 0;
  virtual void SetModified(int modified) = 0;
  // Makes the change (a dialog, usually); failure leaves nothing to undo.
  virtual TXSuccess Run() = 0;
  // Undo and redo: each swaps the state before and after.
  virtual void ExchangeForUndo() = 0;
  virtual void ExchangeForRedo() = 0;
  virtual void Idle() {}

 private:
  TXString m_strText;
};
