#pragma once
// The model side of the report dialogs: each data object holds what its
// dialog edits (the selected report items, the mode of an insertion),
// answers the dialog's questions, makes the edits and finally applies them:
// it raises the change level of the block concerned, recomputes the report
// when asked (the Apply button) and ends the user action the opening
// command began, keeping it. The commands own the data objects:
//
//   TXDialogData20842 data;
//   std::vector<TXFirst*> objects;
//   selection->CollectSelectedObjects(objects);
//   (void)data.Fill(TXDlgData::Items(objects), selection);
//   report->RunUserAction(21068);
//   ... the dialog sets the sizes, then data.Apply(0) on OK ...
//   report->EndUserAction(0);         // nothing left when an apply kept it
//
// Entry kinds: 1 area, 2 block, 3 cell, 4 part inside a block, 5 chart
// block. An entry the selection holds without a hit path takes the kind of
// its object (a block or chart; a cell of a table or crosstab is a part,
// any other cell a cell).

#include <cstdint>
#include <vector>

#include "fndkit/first.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"
#include "utilkit/ptr_array.h"

class TXBlockFmt;
class TXReportController;
class TXSectionCapItemFmt;
class TXSelectionController;
class _TXReport;

class TXDlgData : public TXFirst {
 public:
  static constexpr int kKindArea = 1;
  static constexpr int kKindBlock = 2;
  static constexpr int kKindCell = 3;
  static constexpr int kKindPart = 4;
  static constexpr int kKindChart = 5;

  // The selected objects as the fills take them.
  static TXPtrArrayOf<TXFirst> Items(const std::vector<TXFirst*>& objects);

  // Empties the items, stores controller, report and block (that of the
  // first entry), then each entry's kind and object. Always succeeds.
  TXSuccess Fill(const TXPtrArrayOf<TXFirst>& items, TXSelectionController* selection);
  int GetCount() const { return static_cast<int>(m_items.size()); }
  TXReportController* GetController() const { return m_controller; }
  int GetKind(int i) const { return m_kinds[static_cast<size_t>(i)]; }
  _TXReport* GetReport() const { return m_report; }
  TXFirst* GetItem(int i) const { return m_items[static_cast<size_t>(i)]; }
  TXBlockFmt* GetBlock() const { return m_block; }

 protected:
  // The apply frame: the block to `level`, a recomputation when `flag` is
  // 1, then the user action ended and kept.
  void Finish(TXBlockFmt* block, int level, int flag);
  // The selected positioned items, a block entry giving each item of the
  // block (nested ones too) in place of itself.
  std::vector<TXSectionCapItemFmt*> ExpandedItems() const;
  void Clear();

 private:
  TXBlockFmt* m_block = nullptr;
  std::vector<TXFirst*> m_items;
  TXReportController* m_controller = nullptr;
  _TXReport* m_report = nullptr;
  std::vector<int> m_kinds;
};

// Cell heights and widths (command 34907).
class TXDialogData20842 : public TXDlgData {
 public:
  // The value the selected items share, in twips: leading zeros are
  // skipped; once a non-zero value is held, any other value (0 included)
  // answers false with 0.
  bool GetCommonHeight(int& out) const;
  bool GetCommonWidth(int& out) const;
  // Bit 9 (height) and bit 10 (width) of the cells' flags: the first
  // item's bit is the reference.
  bool GetCommonHeightFlag(int& out) const;
  bool GetCommonWidthFlag(int& out) const;
  // A non-zero size goes to every selected item and every item of a
  // selected block.
  void SetHeight(int twips);
  void SetWidth(int twips);
  void SetHeightFlag(bool on);
  void SetWidthFlag(bool on);
  TXFirst* GetEntry(int i) const { return GetItem(i); }
  // In a table or crosstab the sizes are spread along lines (and a
  // crosstab's columns) so the block stays rectangular; level 4.
  virtual void Apply(int flag);

  static constexpr uint32_t kHeightFlag = 1u << 9;
  static constexpr uint32_t kWidthFlag = 1u << 10;

 private:
  bool Common(bool height, int& out) const;
  bool CommonFlag(uint32_t bit, int& out) const;
};

// Alignment of the selected items on the first one (command 34984).
class TXDialogData20527 : public TXDlgData {
 public:
  static constexpr int kTop = 2;
  static constexpr int kBottom = 3;
  static constexpr int kMiddle = 4;
  static constexpr int kLeft = 5;
  static constexpr int kRight = 6;
  static constexpr int kCentre = 7;

  // The base fill; failure with fewer than two items.
  TXSuccess Fill(const TXPtrArrayOf<TXFirst>& items, TXSelectionController* selection);
  // False when a selected block sizes itself by its content (the bottom
  // and middle choices are then disabled).
  bool HasBlockHeights() const;
  // False when a selected crosstab does (right and centre disabled).
  bool HasItemWidths() const;
  // Moves the other items; an item pushed past the left or top of its
  // section moves every selected item back in by the same amount.
  void Align(int kind);
  virtual void Apply(int flag);
};

// Spacing settings: fixed answers (command 34849).
class TXDialogData20529 {
 public:
  // Success when the selection and its report exist.
  TXSuccess Fill(const TXPtrArrayOf<TXFirst>& items, TXSelectionController* selection);
  // Queries 1 to 8: 0, 0, 0, 0, 0, 1, 12, 13; each answers true.
  bool GetValue(int query, int& out) const;
  // The setters store nothing.
  void SetValue(int, int) {}
  // Level 5 on the block of the first selected entry.
  void Apply(int flag);

 private:
  std::vector<TXFirst*> m_items;
  TXSelectionController* m_selection = nullptr;
  _TXReport* m_report = nullptr;
};

// The name of the report's data provider (template 20536's prompt).
class TXDialogData20536 {
 public:
  TXSuccess SetReport(_TXReport* report);
  // True when the report has a provider with a non-empty name.
  bool GetProviderName(TXString& out) const;
  // Renames the report's provider; false without one.
  bool SetProviderName(const TXString& name);
  // With flag 1 recompute and mark the report modified; the action is kept.
  void Apply(int flag);
  // False for an empty name or one another provider of the document has.
  bool IsNameUnique(const TXString& name) const;

 private:
  _TXReport* m_report = nullptr;
};

// Insertion of empty cells (commands 34883-34885, 35009-35012) and the
// line-or-column question of a crosstab (mode 3).
class TXDialogData20528 : public TXDlgData {
 public:
  // Modes: cells next to the selected ones, a line, a column, and the
  // question alone.
  static constexpr int kModeCells = 0;
  static constexpr int kModeLine = 1;
  static constexpr int kModeColumn = 2;
  static constexpr int kModeQuestion = 3;

  TXDialogData20528() = default;
  ~TXDialogData20528() override = default;

  // Clears the applied flag and stores the mode; the question mode takes
  // nothing from the selection, the others do the base fill. Succeeds.
  virtual TXSuccess Fill(int mode, const TXPtrArrayOf<TXFirst>& items, TXSelectionController* selection);
  // 1: before (above, to the left) or the second option; 0: after.
  virtual void SetPlacement(int choice) { m_choice = choice; }
  // Inserts by the mode (the question mode only records the confirmation);
  // a failed insertion leaves the action open for the command to discard.
  virtual TXSuccess Apply(int flag);
  virtual int GetMode() const { return m_mode; }

  bool IsAccepted() const { return m_accepted != 0; }
  int GetChoice() const { return m_choice; }

 private:
  TXSuccess InsertInGrid(TXBlockFmt* block, int flag);
  TXSuccess InsertFreeForm(TXBlockFmt* block);

  int m_mode = kModeQuestion;
  int m_choice = 0;
  int m_accepted = 0;
};
