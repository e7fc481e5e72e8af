#pragma once
// TXUserActionUndo: the undo record of one user action: its name and a copy
// of the state of the format root, kept so that the action can be undone.
// (Also called the user-action record.)
//
// This first form keeps the name and the format root it was made from; the
// state copy comes with the format-dialog work.

#include "fndkit/tx_string.h"

class TXReportFmt;

class TXUserActionUndo {
 public:
  TXUserActionUndo(TXReportFmt* root, const TXString& name) : m_pRoot(root), m_strName(name) {}
  ~TXUserActionUndo();

  const TXString& GetName() const { return m_strName; }
  TXReportFmt* GetRoot() const { return m_pRoot; }

 private:
  TXReportFmt* m_pRoot;
  TXString m_strName;
};
