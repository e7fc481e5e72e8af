#pragma once
// TXEditCommands: the editing commands of a report view carried out on the
// current selection, each inside one user action of the report: the
// formula-bar commit, the Format sheet over blocks or cells, rankings, the
// insertion prompts and the removal of a filter. The selection command
// handler owns one and dispatches to it; the item views call some
// operations directly. Each operation first refills its list of selected
// objects from the selection controller and answers success when it did
// its work (failure when it was refused, cancelled or cannot be done).
//
//   TXEditCommands edit;
//   (void)edit.Attach(controller->GetSelection());
//   if (edit.CommitFormulaBar().Failed()) ...     // the bar's text stays
//
// Dialogs that are not built here (the filter, breaks, cell-size and
// spacing dialogs) make their commands fail without a change; the action
// such a command began is dropped. The variable dialogs are the data
// manager's, answered by the user agent.

#include <cstdint>
#include <vector>

#include "fndkit/first.h"
#include "fndkit/success.h"
#include "utilkit/ptr_array.h"
#include "win32/win_types.h"

class TXBlockFmt;
class TXCellFmt;
class TXCellPosition;
class TXSectionFmt;
class TXSortsDlgData;
class TXSelectionController;
class _TXReport;

// The row section of `block` an area entry (its hit path) lies in, and its
// position in the block's row chain (0 for the head); null when the area
// lies in none of the block's sections.
TXSectionFmt* TXAreaSection(const TXBlockFmt* block, const TXCellPosition* hit, int& position);
// The first break variable of the area's section leaves the block with the
// section's level; false (nothing changed) for an area in the head, in a
// section without a break, or when the block refuses.
bool TXRemoveAreaSectionBreak(TXBlockFmt* block, const TXCellPosition* hit);

class TXEditCommands : public TXFirst {
 public:
  // Messages.
  static constexpr uint32_t kTextParseFailed = 28651;
  static constexpr uint32_t kTextFormulaRefused = 28652;

  TXEditCommands();
  ~TXEditCommands() override;

  // The command target's six notifications, which an editing command
  // object leaves alone.
  virtual int OnNotify1() { return 0; }
  virtual void OnNotify2() {}
  virtual int OnNotify3() { return 0; }
  virtual void OnNotify4() {}
  virtual void OnNotify5() {}
  virtual void OnNotify6() {}

  TXSuccess Attach(TXSelectionController* selection);
  TXSuccess Reset() { return TXSuccess::Success(); }
  void SetSelectionKind(int kind) { m_nKind = kind; }
  int GetSelectionKind() const { return m_nKind; }

  // ---- Commands of the selection command handler.
  // 33097: the formula bar's text becomes the single selected cell's
  // formula (empty text clears the cell). A text that does not parse shows
  // 28651 and selects the faulty range in the bar; one the dictionary
  // refuses shows 28652; neither changes anything.
  TXSuccess CommitFormulaBar();
  // 34844, 34922, 35030, 35104 and 34905: the Format sheet over the
  // selected blocks (titled by their kind) or cells.
  TXSuccess FormatBlocks();
  TXSuccess FormatCells();
  TXSuccess RunDialog20529();
  TXSuccess RunDialog20842();
  TXSuccess RunDialog20527();
  // 34883-34885: the block prompt in mode 0, 1 or 2; success on OK.
  TXSuccess InsertCellsPrompt();
  TXSuccess InsertRowPrompt();
  TXSuccess InsertColumnPrompt();
  // 35009-35012: the insertion without a prompt.
  TXSuccess InsertCellsDirect(uint32_t command);
  TXSuccess InsertPicture();
  TXSuccess InsertOleObject();
  // 34918 and 35017: the alerters dialog over the selected cells, in one
  // user action (kept when the dialog applied); success when it applied.
  TXSuccess EditAlerters();
  // 35252, 35253 and (remove first) 35022: the ranking dialog over the
  // selected block's ranking or the selected cell's variable.
  TXSuccess EditRanking(int removeFirst);
  TXSuccess OpenOleObject();

  // ---- Commands of the item views.
  TXSuccess EditLabel();
  TXSuccess RedefineVariable();
  TXSuccess InsertBreak();
  TXSuccess EditFilter();
  TXSuccess QuickSort();
  TXSuccess EditBreaks();
  TXSuccess EditFilterValues();
  // 34914: the sorts dialog over the selected block, or the block of the
  // selected cells (a single cell's variable is the current one); fails
  // without a block.
  TXSuccess EditSorts();
  // 34916: the data manager's variable dialog on the report's dictionary
  // (on the single cell's variable, which becomes the one chosen); new
  // variables alone still leave a step; changed data recomputes the views.
  TXSuccess EditVariables();
  // 35014 on a filtered variable: the block's filter on the single cell's
  // variable goes (no recompute).
  TXSuccess RemoveFilter();
  TXSuccess EditBlockOptions();
  TXSuccess EditCellVariable();

  // ---- Operations no command of the system calls.
  // By the selection kind: an area's section loses its first break
  // variable (its level goes, its content moving to the section above); the
  // selected cells leave their blocks; anything else is left. What changed
  // is laid out again, in one user action (21094). Always success.
  TXSuccess DeleteSelection();
  // The context menu of the selection's current view (the controller's
  // root view without one) at the popup position, in the view's
  // coordinates; the chosen command is run. Success.
  TXSuccess ShowPopup();
  void SetPopupPosition(POINT at) { m_popup = at; }
  POINT GetPopupPosition() const { return m_popup; }

  // Whether a quick sort could be made on the selected part's variable
  // (the sorts data object's answer); nothing changes.
  TXSuccess CanQuickSort();
  // A quick descending sort on the selected part's variable, in one step
  // (21084); in a crosstab on the axis of the cell's place: a column
  // caption sorts the columns.
  TXSuccess QuickSortByPlace();
  // Three exported operations that do nothing.
  TXSuccess Reserved1() { return TXSuccess::Success(); }
  TXSuccess Reserved2() { return TXSuccess::Success(); }
  TXSuccess Reserved3() { return TXSuccess::Success(); }

  const std::vector<TXFirst*>& GetSelectedObjects() const { return m_objects; }

 private:
  void Refill();
  _TXReport* GetReport() const;
  // The single selected cell; null otherwise.
  TXCellFmt* SingleCell() const;
  // The selected objects as the dialog data objects take them.
  TXPtrArrayOf<TXFirst> Items() const;
  TXBlockFmt* BlockOf(const TXCellFmt* cell) const;
  TXSuccess RunPrompt(int mode, uint32_t action);
  // The sorts data object of the selected part's variable (its item index
  // in `item`); the part's block, null when there is none or it failed.
  TXBlockFmt* InitQuickSort(TXSortsDlgData& data, int& item);
  // The cell shows the variable (the block's structure follows), in user
  // action 21091, kept; level 6 on the block.
  TXSuccess ShowVariable(TXCellFmt* cell, TXBlockFmt* block, uint32_t variable);
  // The variable dialog on the single cell's variable; the chosen one
  // becomes the cell's, in one user action.
  TXSuccess ShowChosenVariable(uint32_t action);
  // The cell shows the variable (its alerters cleared when asked), in user
  // action `action`, kept; level 6 on the block.
  TXSuccess PutVariable(TXCellFmt* cell, TXBlockFmt* block, uint32_t variable, uint32_t action, bool clearAlerters);

  TXSelectionController* m_pSelection = nullptr;
  int m_nKind = 0;
  std::vector<TXFirst*> m_objects;
  int m_nPromptMode = 0;
  POINT m_popup{0, 0};
};
