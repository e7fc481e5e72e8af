#pragma once
// TXSectionCapFmt: a caption band of a section (its header or its footer).
// A band keeps one size per line (spacings included) that the zone
// alternatives using the band drive, and the variable of each line.
//
//   band->SetLineSize(0, 300);       // spacings + 300; the section's extent follows
//   band->GetExtent();               // largest line + both spacings
//
// Stored form: paged flag (16), section, zone list (objects), line
// variables and line sizes (utilkit array forms), first and second spacing
// (32 each). Suppression of spacing is not stored.

#include <cstdint>

#include "fndkit/first.h"
#include "utilkit/dword_array.h"

class TXSectionFmt;
class TXReportZoneFmtList;
class TXSectionCapItemFmt;
class TXVariableDictionnary;

class TXSectionCapFmt : public TXFirst {
  TX_DECLARE_DYNCREATE(TXSectionCapFmt)
 public:
  TXSectionCapFmt();
  // Has the block delete the band's zones; releases the line variables.
  ~TXSectionCapFmt() override;

  // Remembers both; success only with a section that has a block and a zone list.
  TXSuccess Attach(TXSectionFmt* section, TXReportZoneFmtList* zones);
  // A band attached to `section` and `zones` with the same paged flag,
  // spacings and lines (lines whose variable cannot be taken again are left out).
  TXSectionCapFmt* Clone(TXSectionFmt* section, TXReportZoneFmtList* zones) const;

  TXSectionFmt* GetSection() const { return m_pSection; }
  TXReportZoneFmtList* GetZoneList() const { return m_pZoneList; }
  TXVariableDictionnary* GetBlockDictionary() const;
  bool IsRowBand() const;

  int GetLineCount() const { return m_lineSizes.GetSize(); }
  int32_t GetExtent() const;
  // The line's size becomes spacings + size; the section recomputes its extent.
  void SetLineSize(int line, int32_t size);
  // The stored size; a paged band answers (size / P + 3) * P for the page extent P.
  int32_t GetLineSize(int line) const;
  // Sets the line from the largest content of the alternatives that use it.
  void RecomputeLine(int line);
  void RecomputeAllLines();
  // Appends a line with its variable (use already taken by the caller) and size.
  void AddLine(uint32_t variable, int32_t size);

  void SetFirstSpacing(int32_t v);
  void SetSecondSpacing(int32_t v);
  int32_t GetFirstSpacing() const { return m_nSpacingSuppressed ? 0 : m_nFirstSpacing; }
  int32_t GetSecondSpacing() const { return m_nSpacingSuppressed ? 0 : m_nSecondSpacing; }
  int32_t GetOffset() const { return 0; }
  void SetSpacingSuppressed(int v) { m_nSpacingSuppressed = v; }
  void SetPaged(int v) { m_nPaged = static_cast<uint32_t>(v); }
  int GetPaged() const { return static_cast<int>(m_nPaged); }

  // Adds `cell` once to the zone of this band and `other` (this band in the
  // row role when its section is on the row axis), at `line` of this band
  // (-1: every line); failure for a null cell.
  TXSuccess InsertCell(TXSectionCapFmt* other, TXSectionCapItemFmt* cell, int line);

  // The band after / before this one in the axis band order; null at the ends.
  TXSectionCapFmt* GetNextBand() const;
  TXSectionCapFmt* GetPreviousBand() const;

  // After a failed read of the tree this object belongs to: forgets every
  // link to another object of the tree (without deleting), so the objects
  // the archive made can then be deleted one by one in any order.
  // The uses of the line variables, taken in the dictionary being read
  // into, are given back there first.
  void ForgetLinksAfterFailedRead();
  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  uint32_t m_nPaged = 0;
  TXSectionFmt* m_pSection = nullptr;
  TXReportZoneFmtList* m_pZoneList = nullptr;
  TXDWordArray m_lineVariables;
  TXIntArray m_lineSizes;
  int32_t m_nFirstSpacing = 0;
  int32_t m_nSecondSpacing = 0;
  int m_nSpacingSuppressed = 0;
};
