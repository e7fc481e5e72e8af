#pragma once
// TXSectionCapItemFmt: the base of everything placed in a report's zones
// (cells and blocks): its geometry in model units inside its zone, its kind,
// the two items the layout places it below and to the right of, and the
// zone alternative that owns it.
//
//   item->SetPosition({-5, 30});   // clamped to (0, 30); captions recomputed
//   item->SetWidth(400);
//   if (TXSectionCapItemFmt::MatchesHorizontally(a, b)) ...
//
// The geometry setters are virtual so that cells and blocks can react to a
// size change; each one, when the item sits in a zone alternative, has the
// alternative recompute its caption band lines.
//
// Stored form: kind (16), vertical and horizontal references (objects),
// vertical offset, horizontal offset, reserved integer, width, height (32
// each), first option word (16), position (x, y, 32 each), zone alternative
// (object), third and second option words (16 each), option flags (32), and
// the page flag (16) only in archives above version 1.008. A placed item
// written outside its alternative's write stores null for the references and
// the alternative, and so reads back unplaced.

#include <cstdint>

#include "fndkit/first.h"

class TXReportZoneAltFmt;
class TXSectionCapFmt;
class TXSectionFmt;
class TXReportBlockFmt;
class TXVariableDictionnary;
class TXReportInterface;

struct TXModelPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const TXModelPoint&) const = default;
};

class TXSectionCapItemFmt : public TXFirst {
  TX_DECLARE_DYNCREATE(TXSectionCapItemFmt)
 public:
  static constexpr int kCellItem = 1;
  static constexpr int kBlockItem = 2;

  TXSectionCapItemFmt();
  // A block item clears the references that other items of its alternative hold to it.
  ~TXSectionCapItemFmt() override;

  // Success; the cell and block Init call it first.
  TXSuccess Init(TXVariableDictionnary* dictionary);

  // Geometry setters; each recomputes the alternative's captions when placed.
  virtual void SetHeight(int32_t height);                // unclamped
  virtual void SetWidth(int32_t width);                  // unclamped
  virtual void SetPosition(const TXModelPoint& point);   // negatives become 0
  virtual void SetTop(const TXModelPoint& point);        // y only, unclamped
  virtual void SetLeft(const TXModelPoint& point);       // x only, unclamped
  int32_t GetWidth() const { return m_nWidth; }
  int32_t GetHeight() const { return m_nHeight; }

  // Copies offsets, reserved integer, size, option words, position, page
  // flag and option flags; not the alternative, references or kind.
  void CopyAttributes(const TXSectionCapItemFmt& source);

  // Navigation upward: the caption band of the item's zone (row band for
  // axis 1, column band otherwise), its section, the section's block and
  // that block's report; null when unplaced.
  TXSectionCapFmt* GetAxisPart(int axis) const;
  TXSectionFmt* GetAxisSection(int axis) const;
  TXReportBlockFmt* GetOwnerFormat() const;
  TXReportInterface* GetReport() const;

  // Both edges within 20 units (strictly).
  static bool MatchesHorizontally(const TXSectionCapItemFmt& a, const TXSectionCapItemFmt& b);
  static bool MatchesVertically(const TXSectionCapItemFmt& a, const TXSectionCapItemFmt& b);

  // After a failed read of the tree this object belongs to: forgets every
  // link to another object of the tree (without deleting), so the objects
  // the archive made can then be deleted one by one in any order.
  virtual void ForgetLinksAfterFailedRead() {
    m_pZoneAlt = nullptr;
    m_pVerticalRef = m_pHorizontalRef = nullptr;
  }
  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

  // Fields, read directly by the layout.
  TXReportZoneAltFmt* m_pZoneAlt = nullptr;
  TXSectionCapItemFmt* m_pVerticalRef = nullptr;
  TXSectionCapItemFmt* m_pHorizontalRef = nullptr;
  int32_t m_nVerticalOffset = 0;
  int32_t m_nHorizontalOffset = 0;
  int32_t m_nReserved = 0;
  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  TXModelPoint m_position;
  uint32_t m_nOption1 = 0;  // size flag of a block: 0 = extent is its content
  uint32_t m_nOption2 = 0;
  uint32_t m_nOption3 = 1;
  uint32_t m_nKind = 0;
  uint32_t m_nOptionFlags = 0;
  uint32_t m_nPageFlag = 0;

 private:
  void RecomputeCaptions();
};
