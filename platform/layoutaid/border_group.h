#pragma once
// TXBorderGroup: the borders of a cell style, a section or a block. Per side
// a list of border segments indexed by nesting level: 0 the outer segment,
// 1 the inner one, deeper levels for section levels. A segment is either
// missing or a TXBorder owned by the group.
//
//   TXBorderGroup g;
//   g.CreateIfMissingTopBorder(0)->SetStyle(6);
//   for (int i = 0; const TXBorder* b = g.GetPtrLeftBorder(i); ++i) ...
//
// The group also has a default colour: the colour new segments start with
// and the one dialogs show for a missing segment.
//
// Stored as an object (runtime class "TXBorderGroup"): blocks and sections
// write it with the object write and read it back with the class check;
// cell styles write it inside their own stored form.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "fndkit/first.h"
#include "layoutaid/border.h"
#include "layoutaid/rpt_color.h"

// Sides, numbered as the range border tools number them.
enum TXBorderSide : int32_t { kTXBorderRight = 0, kTXBorderLeft = 1, kTXBorderTop = 2, kTXBorderBottom = 3 };

class TXBorderGroup : public TXFirst {
  TX_DECLARE_DYNCREATE(TXBorderGroup)

 public:
  // Levels 0 .. kMaxLevels-1 exist; the deepest nesting of a block is far
  // below this bound.
  static constexpr int kMaxLevels = 64;

  TXBorderGroup();
  TXBorderGroup(const TXBorderGroup& other);
  TXBorderGroup& operator=(const TXBorderGroup& other);
  ~TXBorderGroup() override;

  // Back to the initial state: no segments, default colour black. Success.
  TXSuccess ITXBorderGroup();
  // A new copy; the caller owns it.
  TXBorderGroup* Duplicate() const { return new TXBorderGroup(*this); }

  // The segment of a side at a level, or null when it is missing (or the
  // side or level is out of range).
  TXBorder* GetPtrBorder(TXBorderSide side, int level);
  const TXBorder* GetPtrBorder(TXBorderSide side, int level) const;
  TXBorder* GetPtrTopBorder(int level) { return GetPtrBorder(kTXBorderTop, level); }
  TXBorder* GetPtrBottomBorder(int level) { return GetPtrBorder(kTXBorderBottom, level); }
  TXBorder* GetPtrLeftBorder(int level) { return GetPtrBorder(kTXBorderLeft, level); }
  TXBorder* GetPtrRightBorder(int level) { return GetPtrBorder(kTXBorderRight, level); }
  const TXBorder* GetPtrTopBorder(int level) const { return GetPtrBorder(kTXBorderTop, level); }
  const TXBorder* GetPtrBottomBorder(int level) const { return GetPtrBorder(kTXBorderBottom, level); }
  const TXBorder* GetPtrLeftBorder(int level) const { return GetPtrBorder(kTXBorderLeft, level); }
  const TXBorder* GetPtrRightBorder(int level) const { return GetPtrBorder(kTXBorderRight, level); }

  // The segment at the level, created when missing (defined, style 0, the
  // default colour). Null only for a side or level out of range.
  TXBorder* CreateIfMissingBorder(TXBorderSide side, int level);
  TXBorder* CreateIfMissingTopBorder(int level) { return CreateIfMissingBorder(kTXBorderTop, level); }
  TXBorder* CreateIfMissingBottomBorder(int level) { return CreateIfMissingBorder(kTXBorderBottom, level); }
  TXBorder* CreateIfMissingLeftBorder(int level) { return CreateIfMissingBorder(kTXBorderLeft, level); }
  TXBorder* CreateIfMissingRightBorder(int level) { return CreateIfMissingBorder(kTXBorderRight, level); }

  // One more than the deepest level of the side that holds a segment.
  int GetLevelCount(TXBorderSide side) const;

  const TXRptColor& GetDefaultColor() const { return m_defaultColor; }
  void SetDefaultColor(const TXRptColor& color) { m_defaultColor = color; }

  // Lays another group over this one: every defined segment of `overlay`
  // (bit 0 clear) is applied to this group's segment, created when
  // missing: a non-zero style replaces the style, a defined colour replaces
  // the colour, and the segment becomes defined. Segments the overlay leaves
  // undefined or missing stay as they are.
  void Surcharge(const TXBorderGroup& overlay);

  // True when both groups have the same defined segments (bit 0 clear) at
  // the same places with equal flags and colours; undefined and missing
  // segments count as the same.
  bool HasSameDefinedBorders(const TXBorderGroup& other) const;

  // Same default colour and the same segments at the same places.
  bool operator==(const TXBorderGroup& other) const;
  bool operator!=(const TXBorderGroup& other) const { return !(*this == other); }

  // Stored form: default colour; then for the sides top, bottom, left and
  // right: a 32-bit slot count and per slot a presence byte (0 or 1) and,
  // when present, the border. The reader fails (and leaves the group empty)
  // for a count above kMaxLevels or what remains, or a presence byte other
  // than 0 or 1.
  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  using Side = std::vector<std::unique_ptr<TXBorder>>;
  static bool ValidSide(TXBorderSide side) { return side >= kTXBorderRight && side <= kTXBorderBottom; }
  void CopyFrom(const TXBorderGroup& other);

  std::array<Side, 4> m_sides;  // indexed by TXBorderSide
  TXRptColor m_defaultColor;
};
