#pragma once
// TXUserActionUndo: the undo record of one user action of a report (a
// formatting through the Format sheet, a structure edit, ...). Made when the
// action starts, it keeps a deep copy of the report's format tree and of its
// alerters as they were then. Undo and redo are the same swap: the kept
// state is installed and the state that was shown is kept instead, so the
// record always holds the state that is not shown.
//
//   auto record = std::make_unique<TXUserActionUndo>(report->GetFormatRoot(), "Format cells");
//   ... the action changes the report ...
//   record->Undo();   // the styles before the action, alerters included
//   record->Redo();   // the action's result again
//
// The report is the format root's; a record made over no root (or a root
// without a report) keeps nothing and its swap does nothing.

#include <memory>

#include "fndkit/tx_string.h"
#include "layoutcore/document/alerter_manager.h"
#include "widgetkit/undo_record.h"

class TXReportFmt;
class _TXReport;

class TXUserActionUndo : public TXUndoRecord {
 public:
  TXUserActionUndo(TXReportFmt* root, const TXString& description);
  // Deletes the kept tree, then the kept alerters.
  ~TXUserActionUndo() override;

  const TXString& GetName() const { return GetDescription(); }
  _TXReport* GetReport() const { return m_report; }
  // The state that is not shown.
  const TXReportFmt* GetKeptRoot() const { return m_kept.get(); }
  const _TXAlerterManager& GetKeptAlerters() const { return m_keptAlerters; }

  // The report's modified flag.
  int IsModified() override;
  void SetModified(int flag) override;
  int HasDescription() override { return GetDescription().IsEmpty() ? 0 : 1; }
  void Undo() override { Swap(); }
  void Redo() override { Swap(); }

 private:
  // Installs the kept tree and alerters, keeps the shown ones, and relays
  // the report out at level 6.
  void Swap();
  _TXReport* m_report = nullptr;
  std::unique_ptr<TXReportFmt> m_kept;
  _TXAlerterManager m_keptAlerters;
};
