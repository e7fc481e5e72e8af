#pragma once
// TXItemsFormatTarget: the format target of the break sections at the
// selected position of a table or crosstab: the row section and the column
// section that hold the first selected cell. It reads and writes the
// sections' own forms of options A and B (flags of their second flag byte)
// and the row section's break variable; changing that variable rewrites
// the block's row sorts, the section's break and the cells of its bands.
//
//   TXItemsFormatTarget target;
//   if (target.Attach(objects, selection).Succeeded()) {
//     TXVariable v; TXVariableDictionnary* dict = nullptr;
//     if (target.GetSectionVariable(v, dict) == kTXValueOne) target.SetSectionVariable(region);
//     target.ApplyChanges(TXTrue);
//   }

#include <vector>

#include "layoutcore/formatdlg/format_target.h"

class TXReportBlockFmt;
class TXSectionFmt;
class _TXReport;

class TXItemsFormatTarget : public TXFormatTarget {
 public:
  // The section forms of the options, in the section's flag word (bits of
  // its second byte).
  static constexpr uint32_t kRowOptionB = 0x02u << 8;
  static constexpr uint32_t kColumnOptionB = 0x04u << 8;
  static constexpr uint32_t kRowOptionA = 0x08u << 8;
  static constexpr uint32_t kColumnOptionA = 0x10u << 8;

  // Keeps the objects and the controller and finds the row and column
  // sections of the first selected cell (or section); failure when either
  // is missing.
  TXSuccess Attach(const std::vector<TXFirst*>& objects, TXSelectionController* selection);
  TXSectionFmt* GetRowSection() const { return m_row; }
  TXSectionFmt* GetColumnSection() const { return m_column; }

  int32_t HasShadingPage() override { return 1; }
  int32_t HasItemsPage() override;

  void BeginApply() override {}
  // Raises every selected object's block to level 5; with refreshNow lays
  // the report out again; keeps the user action.
  void ApplyChanges(TXBool refreshNow) override;

  int32_t GetRowOptionB(int32_t& value) override;
  int32_t GetRowOptionA(int32_t& value) override;
  int32_t GetColumnOptionB(int32_t& value) override;
  int32_t GetColumnOptionA(int32_t& value) override;
  void SetRowOptionB(int32_t value) override;
  void SetRowOptionA(int32_t value) override;
  void SetColumnOptionB(int32_t value) override;
  void SetColumnOptionA(int32_t value) override;

  // The row section's first break variable and the block's dictionary:
  // state 2 without one or when the dictionary does not know it.
  int32_t GetSectionVariable(TXVariable& variable, TXVariableDictionnary*& dictionary) override;
  // Only a dimension or measure the dictionary knows replaces the break
  // variable: in the row sorts, the section's break and break variables and
  // the cells of its header and footer bands; the block goes to level 6.
  void SetSectionVariable(TXVariable variable) override;

 private:
  TXReportBlockFmt* Block() const;
  static int32_t ReadFlag(const TXSectionFmt* section, uint32_t flag, int32_t& value);
  void WriteFlag(TXSectionFmt* section, uint32_t flag, int32_t value);

  std::vector<TXFirst*> m_objects;
  TXSelectionController* m_selection = nullptr;
  _TXReport* m_report = nullptr;
  TXSectionFmt* m_row = nullptr;
  TXSectionFmt* m_column = nullptr;
};
