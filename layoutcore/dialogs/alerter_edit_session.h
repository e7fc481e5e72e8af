#pragma once
// TXAlerterEditSession: one run of the alerter dialogs over the selected
// cells. It holds a working copy of the report's whole alerter manager and,
// per alerter of that copy, the row state of the selected cells: 1 every
// cell uses it, 0 none does, 2 some do. The dialogs change only the copy;
// Apply writes it back to the report and resynchronises the cells:
//
//   report->RunUserAction(21104);
//   TXAlerterEditSession session;
//   (void)session.Begin(block, cells, report->GetAlerterManager());
//   TXAlertersDlg dialog(&session);
//   (void)dialog.DoModal();             // OK and Apply call session.Apply()
//   report->EndUserAction(0);           // nothing left when an apply kept it
//
// Applying twice is harmless: each apply copies the whole working manager
// and resynchronises every cell from the row states.

#include <cstdint>
#include <vector>

#include "fndkit/first.h"
#include "fndkit/success.h"
#include "layoutcore/document/alerter_manager.h"

class TXBlockFmt;
class TXCellFmt;
class _TXReport;

class TXAlerterEditSession : public TXFirst {
 public:
  // Row states.
  static constexpr int kNone = 0;
  static constexpr int kAll = 1;
  static constexpr int kSome = 2;

  TXAlerterEditSession();
  ~TXAlerterEditSession() override;

  // Keeps the block, the cells and the manager, copies the manager and
  // counts, per alerter, the cells that use it. Fails without a manager
  // (the session then has no alerters and no row states).
  virtual TXSuccess Begin(TXBlockFmt* block, const std::vector<TXCellFmt*>& cells, _TXAlerterManager* manager);
  // Ends the report's user action keeping it, copies the working manager
  // into the report's with its counter one higher, resynchronises
  // every cell with the row states and raises the block's change level to
  // 6. Fails without a manager.
  virtual TXSuccess Apply();

  _TXAlerterManager& GetManager() { return m_working; }
  TXVariableDictionnary* GetWorkingDictionary() const { return m_working.GetDictionary(); }
  int GetAlerterCount() const { return m_working.GetAlerterCount(); }
  TXAlerter* GetAlerter(int i) const { return m_working.GetAt(i); }
  // Into the working manager with the next id; its position, -1 for null.
  int AddAlerter(TXAlerter* alerter);
  // Removes and deletes it; the pointer is cleared (and the current
  // alerter when it was that one).
  void RemoveAlerter(TXAlerter** alerter);

  void SetRowStates(const std::vector<int>& states) { m_rowStates = states; }
  void GetRowStates(std::vector<int>& states) const { states = m_rowStates; }

  // The variable of the only selected cell; 0 unless exactly one cell.
  uint32_t GetSingleCellVariable() const;
  _TXReport* GetBlockReport() const;
  TXBlockFmt* GetBlock() const { return m_pBlock; }
  const std::vector<TXCellFmt*>& GetCells() const { return m_cells; }

  TXAlerter* GetCurrentAlerter() const { return m_pCurrent; }
  void SetCurrentAlerter(TXAlerter* alerter, int editingExisting) {
    m_pCurrent = alerter;
    m_nEditingExisting = editingExisting;
  }
  int IsEditingExisting() const { return m_nEditingExisting; }
  // The current alerter becomes a copy of `alerter` (TXAlerter::Assign).
  void StoreCurrentAlerter(const TXAlerter* alerter);
  int IsApplied() const { return m_nApplied; }

 private:
  TXBlockFmt* m_pBlock = nullptr;
  std::vector<TXCellFmt*> m_cells;
  _TXAlerterManager* m_pManager = nullptr;
  _TXAlerterManager m_working;
  TXAlerter* m_pCurrent = nullptr;
  std::vector<int> m_rowStates;
  int m_nEditingExisting = 0;
  int m_nApplied = 0;
};
