/*
 * Keeps the state of a hit path and decides which item it stands for. The item getters read the
 * depth and the level-0 item together: GetCurrentItem asks IsNested, then answers that item as it
 * is or lets GetOwnerItem look through a page piece.
 */
#include "layoutcore/render/cell_position.h"

#include <atomic>

#include "layoutcore/charts/sub_view.h"

namespace {

// Serials only have to differ between resets within a process.
std::atomic<uint32_t> g_serial{0};

}  // namespace

// The controller and the bound view keep their values, so a position can be reset and located
// again.
void TXCellPosition::Reset() {
  m_level0.Reset();
  m_level1.Reset();
  m_nDepth = 0;
  m_nWholeItem = 0;
  m_pageOrigin = POINT{0, 0};
  m_probePoint = POINT{0, 0};
  m_nZoneKind = kBody;
  m_nSerial = ++g_serial;
}

void TXCellPosition::CopyFrom(const TXCellPosition& other) {
  if (this == &other) return;
  m_level0 = other.m_level0;
  m_level1 = other.m_level1;
  m_nDepth = other.m_nDepth;
  m_nWholeItem = other.m_nWholeItem;
  m_pageOrigin = other.m_pageOrigin;
  m_probePoint = other.m_probePoint;
  m_pController = other.m_pController;
  m_pBoundView = other.m_pBoundView;
  m_nZoneKind = other.m_nZoneKind;
  m_nSerial = other.m_nSerial;
}

bool TXCellPosition::IsWrapperItem(const TXViewItem* item) { return item && item->GetItemKind() == 3; }

bool TXCellPosition::IsNested() const {
  // At depth 1 a plain item gives false and a page piece true; depth 2 gives true whatever was
  // hit.
  const TXViewItem* hit = m_level0.m_pHitItem;
  return m_nDepth > 1 || (m_nDepth == 1 && hit && (hit->IsElementView() || IsWrapperItem(hit)));
}

TXViewItem* TXCellPosition::GetOwnerItem() const {
  TXViewItem* hit = m_level0.m_pHitItem;
  if (const auto* piece = dynamic_cast<const TXSubView*>(hit); piece && IsWrapperItem(hit) && piece->GetElementView()) {
    return piece->GetElementView();
  }
  return hit;
}

TXViewItem* TXCellPosition::GetCurrentItem() const {
  if (IsWholeItem() && !IsNested()) return m_level0.m_pHitItem;
  return GetOwnerItem();
}
