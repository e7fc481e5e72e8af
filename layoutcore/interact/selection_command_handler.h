#pragma once
// TXSelectionCommandHandler: the editing commands of a report view's
// selection. It keeps the selection's kind, the selected model objects and
// a cell format target over them (rebuilt only when the selection's change
// counter moved), carries out the font, alignment and border commands
// through the target, hands the others to its TXEditCommands, and answers
// the state of those commands. The item views own one each.
//
//   TXSelectionCommandHandler handler;
//   (void)handler.Init(controller);         // the controller's selection
//   handler.RefreshTarget();
//   handler.Execute(34988);                 // bold on the selected cells
//
// Selection kinds: 0 none, 1 area, 2 block, 3 cell, 4 part inside a block,
// 5 chart block, 6 several entries.

#include <cstdint>
#include <memory>
#include <vector>

#include "fndkit/first.h"
#include "fndkit/success.h"

class TXCellFormatTarget;
class TXCommandState;
class TXEditCommands;
class TXReportBlockFmt;
class TXReportController;
class TXSelectionController;
class _TXReport;

class TXSelectionCommandHandler : public TXFirst {
 public:
  // Font, alignment and border command ids.
  static constexpr uint32_t kFontSize = 34874, kFontFace = 34875, kBold = 34988, kItalic = 34989,
                            kUnderline = 34990, kTextColor = 35007;
  static constexpr uint32_t kLineStyleControl = 34873, kFontControl = 34875, kFormulaBar = 33096;

  TXSelectionCommandHandler();
  ~TXSelectionCommandHandler() override;

  // 1 when handled.
  virtual int Execute(uint32_t command);
  virtual int Update(TXCommandState* state);
  // The owner's selection controller; success when it and the edit
  // commands exist.
  virtual TXSuccess Init(TXReportController* owner);
  virtual TXSuccess Release();

  void RefreshTarget();
  int GetSelectionKind() const { return m_nKind; }
  TXEditCommands* GetEditCommands() const { return m_pEdit.get(); }
  TXCellFormatTarget* GetTarget() const { return m_pTarget.get(); }
  const std::vector<TXFirst*>& GetSelectedObjects() const { return m_objects; }
  TXSelectionController* GetSelection() const { return m_pSelection; }
  _TXReport* GetReport() const;

  // ---- Queries of the item views.
  // Stores the kind; the entry's kind with one entry, else the count.
  int ResolveKind();
  bool IsSingleKind7() const;
  bool IsSingleOrEmptyKind1() const;
  bool CanApplyToKind1Items() const;
  // The selected objects are cells the hit block (`block`) takes a
  // calculation over, in one calculation context, and none stands for an
  // entry of its axes.
  bool HasApplicableRange(const TXReportBlockFmt* block) const;
  bool IsSingleFilledCell() const;
  bool IsSingleCell() const;
  bool IsSingleEditableVariableCell() const;
  bool IsSingleUsablePart() const;
  // Every selected part inside a block (kind 4) lies in one column (the
  // same left edge), respectively one line (the same top edge); false
  // when there is none.
  bool CellsShareColumn() const;
  bool CellsShareLine() const;
  // The delete test of a block: 1 when the selected parts cover the whole
  // block (their number is its cell count) outside drill mode, or when
  // nothing is selected outside drill mode; else 0.
  int CoversBlockCells() const;
  // The formula-bar control 33096 receives the single selected cell's
  // formula (unless `force` and the bar is filled or being edited);
  // whether it ran.
  bool SyncFormulaBar(int force);
  // The line-style control's value; false without the control.
  bool GetLineStyle(int& style) const;

  int UpdateFontCommand(TXCommandState* state);
  int UpdateAlignmentCommand(TXCommandState* state);
  int UpdateBorderCommand(TXCommandState* state);
  int ExecuteFontCommand(uint32_t command);
  int ExecuteAlignmentCommand(uint32_t command);
  int ExecuteBorderCommand(uint32_t command);

 private:
  // Begin, change, apply, end (drop: the target's apply keeps the action
  // when something changed).
  template <class F>
  void Change(uint32_t action, F&& set);

  int m_nKind = 0;
  std::unique_ptr<TXEditCommands> m_pEdit;
  std::vector<TXFirst*> m_objects;
  TXSelectionController* m_pSelection = nullptr;
  TXReportController* m_pOwner = nullptr;
  int m_nSeenChanges = 0;
  std::unique_ptr<TXCellFormatTarget> m_pTarget;
};
