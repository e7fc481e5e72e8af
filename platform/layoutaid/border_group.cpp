/*
 * Keeps four per-side lists of owned, possibly missing border segments, and copies, overlays,
 * compares and stores them. Segments are created through CreateIfMissingBorder, which grows a list
 * on demand, while GetPtrBorder answers null for gaps and for places out of range. The
 * comparisons, the overlay and the writer take the extent of a side from GetLevelCount and then
 * look up each level. Reading empties the group, fills a temporary one and copies it over only
 * when the whole input was accepted.
 */
#include "layoutaid/border_group.h"

#include <algorithm>

#include "fndkit/archive.h"

TX_IMPLEMENT_DYNCREATE(TXBorderGroup, TXFirst)

namespace {
// The order of the sides in the stored form.
constexpr TXBorderSide kStoredOrder[4] = {kTXBorderTop, kTXBorderBottom, kTXBorderLeft, kTXBorderRight};
}  // namespace

TXBorderGroup::TXBorderGroup() : m_defaultColor(0, 0, 0) {}

// The lists hold unique_ptr, which cannot be copied, so the segments are cloned by hand.
TXBorderGroup::TXBorderGroup(const TXBorderGroup& other) : TXFirst(other) { CopyFrom(other); }

TXBorderGroup& TXBorderGroup::operator=(const TXBorderGroup& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

TXBorderGroup::~TXBorderGroup() = default;

void TXBorderGroup::CopyFrom(const TXBorderGroup& other) {
  for (size_t s = 0; s < m_sides.size(); ++s) {
    // Null slots are copied as null, so the other segments keep their level.
    Side copy;
    copy.reserve(other.m_sides[s].size());
    for (const auto& b : other.m_sides[s]) copy.push_back(b ? std::make_unique<TXBorder>(*b) : nullptr);
    m_sides[s] = std::move(copy);
  }
  m_defaultColor = other.m_defaultColor;
}

TXSuccess TXBorderGroup::ITXBorderGroup() {
  for (auto& side : m_sides) side.clear();
  m_defaultColor = TXRptColor(0, 0, 0);
  return TXSuccess::Success();
}

const TXBorder* TXBorderGroup::GetPtrBorder(TXBorderSide side, int level) const {
  if (!ValidSide(side) || level < 0) return nullptr;
  const Side& s = m_sides[side];
  return static_cast<size_t>(level) < s.size() ? s[level].get() : nullptr;
}

TXBorder* TXBorderGroup::GetPtrBorder(TXBorderSide side, int level) {
  // Casting const away is allowed because this overload runs on a group that is not const.
  return const_cast<TXBorder*>(static_cast<const TXBorderGroup*>(this)->GetPtrBorder(side, level));
}

TXBorder* TXBorderGroup::CreateIfMissingBorder(TXBorderSide side, int level) {
  if (!ValidSide(side) || level < 0 || level >= kMaxLevels) return nullptr;
  Side& s = m_sides[side];
  // Growth moves only the owning pointers, so segment addresses handed out earlier stay valid.
  // Slots skipped on the way to the level stay null.
  if (static_cast<size_t>(level) >= s.size()) s.resize(level + 1);
  // The default colour is copied at creation; changing it later does not recolour existing
  // segments.
  if (!s[level]) s[level] = std::make_unique<TXBorder>(0, m_defaultColor);
  return s[level].get();
}

int TXBorderGroup::GetLevelCount(TXBorderSide side) const {
  if (!ValidSide(side)) return 0;
  const Side& s = m_sides[side];
  // Gaps below the deepest segment count too: a lone segment at level 2 gives 3.
  int n = static_cast<int>(s.size());
  while (n > 0 && !s[n - 1]) --n;
  return n;
}

void TXBorderGroup::Surcharge(const TXBorderGroup& overlay) {
  for (int s = 0; s < 4; ++s) {
    const auto side = static_cast<TXBorderSide>(s);
    const int n = overlay.GetLevelCount(side);
    for (int level = 0; level < n; ++level) {
      const TXBorder* b = overlay.GetPtrBorder(side, level);
      if (b == nullptr || !b->IsDefined()) continue;
      // This cannot be null: the side is 0 to 3, and the level comes from a list that was itself
      // grown within kMaxLevels.
      TXBorder* c = CreateIfMissingBorder(side, level);
      if (b->GetStyle() != 0) c->SetStyle(b->GetStyle());
      if (b->IsColorDefined()) c->SetColor(b->GetColor());
      // A target segment that existed but was undefined shows its old style or colour again
      // wherever the overlay supplied none.
      c->SetDefined(true);
    }
  }
}

bool TXBorderGroup::HasSameDefinedBorders(const TXBorderGroup& other) const {
  for (int s = 0; s < 4; ++s) {
    const auto side = static_cast<TXBorderSide>(s);
    // Taking the larger count makes a defined segment beyond the other group's last level show up
    // as a difference.
    const int n = std::max(GetLevelCount(side), other.GetLevelCount(side));
    for (int level = 0; level < n; ++level) {
      const TXBorder* a = GetPtrBorder(side, level);
      const TXBorder* b = other.GetPtrBorder(side, level);
      const bool da = a != nullptr && a->IsDefined();
      const bool db = b != nullptr && b->IsDefined();
      if (da != db) return false;
      if (da && *a != *b) return false;
    }
  }
  return true;
}

bool TXBorderGroup::operator==(const TXBorderGroup& other) const {
  if (m_defaultColor != other.m_defaultColor) return false;
  for (int s = 0; s < 4; ++s) {
    const auto side = static_cast<TXBorderSide>(s);
    const int n = GetLevelCount(side);
    if (n != other.GetLevelCount(side)) return false;
    for (int level = 0; level < n; ++level) {
      const TXBorder* a = GetPtrBorder(side, level);
      const TXBorder* b = other.GetPtrBorder(side, level);
      // Missing and undefined segments differ here, unlike in HasSameDefinedBorders.
      if ((a == nullptr) != (b == nullptr)) return false;
      if (a != nullptr && *a != *b) return false;
    }
  }
  return true;
}

TXSuccess TXBorderGroup::SerializeOut(TXArchiveOut& ar) {
  ar << m_defaultColor;
  for (TXBorderSide side : kStoredOrder) {
    const int n = GetLevelCount(side);
    ar << static_cast<uint32_t>(n);
    for (int level = 0; level < n; ++level) {
      const TXBorder* b = GetPtrBorder(side, level);
      // The presence byte preserves gaps: a lone segment at level 1 is written as count 2, then 0,
      // then 1 and the border.
      ar << static_cast<uint8_t>(b != nullptr ? 1 : 0);
      if (b != nullptr) ar << *b;
    }
  }
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXBorderGroup::SerializeIn(TXArchiveIn& ar) {
  (void)ITXBorderGroup();
  TXBorderGroup read;
  ar >> read.m_defaultColor;
  for (TXBorderSide side : kStoredOrder) {
    const uint32_t n = ar.ReadCount(1);
    if (!ar.IsValid()) return TXSuccess::Failure();
    // Besides limiting the input, this bound guarantees that CreateIfMissingBorder below returns a
    // segment, since its result is dereferenced unchecked.
    if (n > static_cast<uint32_t>(kMaxLevels)) {
      ar.SetFailed("TXBorderGroup: too many levels");
      return TXSuccess::Failure();
    }
    for (uint32_t level = 0; level < n; ++level) {
      uint8_t present = 0;
      ar >> present;
      if (!ar.IsValid()) return TXSuccess::Failure();
      if (present > 1) {
        ar.SetFailed("TXBorderGroup: bad presence byte");
        return TXSuccess::Failure();
      }
      // An absent slot only advances the level; the list grows when a later segment is created.
      if (present == 0) continue;
      TXBorder b;
      ar >> b;
      if (!ar.IsValid()) return TXSuccess::Failure();
      *read.CreateIfMissingBorder(side, static_cast<int>(level)) = b;
    }
  }
  if (!ar.IsValid()) return TXSuccess::Failure();
  CopyFrom(read);
  return TXSuccess::Success();
}
