#pragma once
// The trackers of the insertion mouse modes: TXInsertTracker draws a band
// and puts a new element there (modes 1-3 a block through the block
// wizard "DOCWIZ_ADDBLOCK", 4 a cell bound to the section's variable and
// edited in place, 5 an embedded object cell, 7 a picture cell), and
// TXBlockPickTracker hands a picked block to command 32941. After either
// the mouse mode is 0 again, whatever happened.
//
//   selection->SetMouseMode(4);
//   ... a press and a release over the body: a new cell, in user action 21101

#include <cstdint>

#include "layoutcore/interact/drag_tracker.h"

class TXInsertTracker : public TXBandSelectTracker {
 public:
  static constexpr uint32_t kInsertAction = 21101;
  using TXBandSelectTracker::TXBandSelectTracker;
  // Only on an element that is not nested.
  bool Begin(POINT point, const TXKeyState& keys) override;
  // 1 when the element was made.
  int Apply() override;
};

class TXBlockPickTracker : public TXBandSelectTracker {
 public:
  static constexpr uint32_t kCommandPickBlock = 32941;
  using TXBandSelectTracker::TXBandSelectTracker;
  void DrawFeedback(POINT) override {}
  // With exactly one block entry, posts 32941 with 1; answers whether it did.
  int Apply() override;
};

class TXReportFmt;
class TXReportZoneAltFmt;
class TXSectionFmt;
// The zone (its active alternative) of a top-level hit on the root block,
// and the section of its row band; null when the hit is in none.
TXReportZoneAltFmt* TXZoneOfHit(const TXCellPosition& hit, TXReportFmt* root, TXSectionFmt** section);
