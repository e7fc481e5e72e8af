#pragma once
// TXWOBBaseBlockFmt: the common base of the table and crosstab blocks. On
// top of the report block it keeps how often the block repeats across the
// page and the spacing of the copies, and the crosstab's option to name the
// axis variables in header cells; it matches a block against the view's
// selection and, after a read, drops caption bands that no zone uses.
//
//   block->m_nRepeatCount = 3;        // up to three copies side by side
//   block->m_nRepeatSpacing = 200;
//
// Stored form: the report block part; from version 1.006 the repeat count
// (16) and spacing (32); from 1.011 the header-names option (16, signed).

#include <cstdint>

#include "layoutcore/model/report_block_fmt.h"

class TXSelectionController;

class TXWOBBaseBlockFmt : public TXReportBlockFmt {
 public:
  explicit TXWOBBaseBlockFmt(int blockKind) : TXReportBlockFmt(blockKind) {}
  TXSuccess Init(TXReportInterface* report) { return TXReportBlockFmt::Init(report); }

  // The report block's copy, then the three fields.
  TXSuccess CopyFrom(const TXReportBlockFmt& source, TXReportInterface* report) override;
  // The cell's variable is shown by a cell of a zone of the innermost row
  // or column section's header band.
  bool BodyShowsVariable(const TXCellFmt* cell) const override;
  // The cell's variable is one of the block's objects or level variables.
  bool IsAxisEntryCell(const TXCellFmt* cell) const override;
  // 0 unless the selection designates this block; then 1, with the entry of
  // the first axis object or level that a selected cell shows (or none).
  int MatchSelection(TXAxisEntry*& entry, const TXSelectionController& selection) const;

  // A block converted from `source` stands where it stood: its name (a
  // fresh default name of this block's kind, from the block holding the
  // source, when the source has its default name), its two references
  // and two offsets.
  void TakePlaceOf(const TXBlockFmt& source);
  void TakeSettingsOf(const TXBlockFmt& source) override;

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

  int16_t m_nRepeatCount = 0;    // copies across the page; below 2 none
  int32_t m_nRepeatSpacing = 0;  // between two copies
  uint32_t m_nHeaderNames = 0;   // crosstab: header cells name the axis variables

 private:
  // After a read: bands whose rows (columns) of zones hold no line lose
  // their caption, and their break its flag.
  void RemoveUnusedCaptions();
};
