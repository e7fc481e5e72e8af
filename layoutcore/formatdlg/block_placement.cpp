/*
 * Reads and writes the borders, anchors, positions and option words of a set of blocks; the border
 * and placement methods get theirs from PlacedBlocks(). Reads pass a small getter to CompareOver,
 * which returns both the value and a state telling whether the blocks agree. Writes go block by
 * block, leave alone a block that already holds the value, and raise the change level only where
 * something changed. The horizontal and vertical methods share one implementation, with a flag
 * that picks the axis.
 */
#include "layoutcore/formatdlg/block_placement.h"

#include "layoutaid/border_group.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"

namespace {

void Raise(TXBlockFmt* block, int level) {
  // Level 0 means the caller wants the value stored without any change being propagated.
  if (level) TXBlockFmt::PropagateChangeLevel(block, level);
}

// Returns a reference to the member itself, so the same helper serves for reading an anchor and
// for assigning it.
TXSectionCapItemFmt*& Ref(TXBlockFmt* b, bool horizontal) {
  return horizontal ? b->m_pHorizontalRef : b->m_pVerticalRef;
}
int32_t& Offset(TXBlockFmt* b, bool horizontal) {
  return horizontal ? b->m_nHorizontalOffset : b->m_nVerticalOffset;
}

// The other blocks on the first line of the block's zone, in line order.
std::vector<TXBlockFmt*> FirstLineBlocks(const TXBlockFmt* block) {
  std::vector<TXBlockFmt*> out;
  const TXReportZoneAltFmt* zone = block->m_pZoneAlt;
  if (!zone || zone->GetLineCount() == 0) return out;
  for (int i = 0; i < zone->GetCellCount(0); ++i) {
    TXSectionCapItemFmt* item = zone->GetCell(i, 0);
    auto* other = dynamic_cast<TXBlockFmt*>(item);
    // The cast yields null for an empty cell or an item of another class, so the kind is read only
    // from a real block. Leaving out the block itself keeps it from being offered, or found, as
    // its own anchor.
    if (other && other != block && item->m_nKind == TXSectionCapItemFmt::kBlockItem) out.push_back(other);
  }
  return out;
}

}  // namespace

// ---- option words

int32_t TXBlockPlacementTarget::ReadOptionWord(const std::vector<TXBlockFmt*>& blocks, int word, int32_t& value) {
  // Cleared first, so the caller gets 0 and not a stale value when the word number is out of range
  // or there are no blocks. Words count from 1: word 16 is array index 15.
  value = 0;
  if (blocks.empty() || word < 1 || word > 16) return kTXValueAbsent;
  return CompareOver(blocks, value,
                     [word](TXBlockFmt* b) { return static_cast<int32_t>(b->m_optionWords[static_cast<size_t>(word - 1)]); });
}

void TXBlockPlacementTarget::WriteOptionWord(const std::vector<TXBlockFmt*>& blocks, int word, int32_t value,
                                             int level) {
  if (word < 1 || word > 16) return;
  for (TXBlockFmt* b : blocks) {
    uint32_t& field = b->m_optionWords[static_cast<size_t>(word - 1)];
    // The words are stored unsigned, so the comparison casts first: a value of -1 matches a stored
    // 0xFFFFFFFF and raises nothing.
    if (field == static_cast<uint32_t>(value)) continue;
    field = static_cast<uint32_t>(value);
    Raise(b, level);
  }
}

// ---- borders

int32_t TXBlockPlacementTarget::ReadBorder(int32_t side, TXBorder& border) const {
  TXBorderSide s;
  if (!StyleBorderSide(side, s)) return kTXValueAbsent;
  std::vector<TXBorderGroup*> groups;
  // Blocks without a border group are left out of the comparison, so they cannot make the result
  // mixed. The side is absent only when no block has a group.
  for (TXBlockFmt* b : PlacedBlocks())
    if (b->GetBorderGroup()) groups.push_back(b->GetBorderGroup());
  if (groups.empty()) return kTXValueAbsent;
  // An absent segment shows as style 1 in the group's default colour.
  return CompareOver(groups, border, [s](TXBorderGroup* g) {
    const TXBorder* b = g->GetPtrBorder(s, 0);
    return b && b->IsDefined() ? *b : TXBorder(TXBorder::kStyleNoLine, g->GetDefaultColor());
  });
}

int32_t TXBlockPlacementTarget::GetBorderColor(int32_t side, TXRptColor& color) {
  TXBorder border;
  const int32_t state = ReadBorder(side, border);
  color = border.GetColor();
  return state;
}

int32_t TXBlockPlacementTarget::GetBorderStyle(int32_t side, int32_t& style) {
  // ReadBorder returns before touching the border when the side is absent, so this starting value
  // is what the caller then receives.
  TXBorder border(TXBorder::kStyleNoLine, {});
  const int32_t state = ReadBorder(side, border);
  style = border.GetStyle();
  return state;
}

template <class Edit>
void TXBlockPlacementTarget::EditBorder(int32_t side, Edit edit) {
  TXBorderSide s;
  if (!StyleBorderSide(side, s)) return;
  for (TXBlockFmt* b : PlacedBlocks()) {
    TXBorder* border = b->GetBorderGroup() ? b->GetBorderGroup()->CreateIfMissingBorder(s, 0) : nullptr;
    if (!border) continue;
    // The copy is taken after the border may have been created, so creating one does not count as
    // a change; only the edit does.
    const TXBorder before = *border;
    edit(*border);
    if (*border != before) Raise(b, TXBlockFmt::kLevelAppearance);
  }
}

void TXBlockPlacementTarget::SetBorderColor(int32_t side, const TXRptColor& color) {
  EditBorder(side, [&](TXBorder& b) { b.SetColor(color); });
}
void TXBlockPlacementTarget::SetBorderStyle(int32_t side, int32_t style) {
  EditBorder(side, [&](TXBorder& b) {
    b.SetStyle(style);
    // ReadBorder shows an undefined border as no line, so without this the new style would not
    // read back.
    b.SetDefined(true);
  });
}

// ---- relative placement

int32_t TXBlockPlacementTarget::ReadAnchor(bool horizontal, TXString& anchor) const {
  anchor.Empty();
  return CompareOver(PlacedBlocks(), anchor, [horizontal](TXBlockFmt* b) {
    // An anchor that is not a block reads as an empty name, just like no anchor.
    const auto* to = dynamic_cast<const TXBlockFmt*>(Ref(b, horizontal));
    return to ? to->GetName() : TXString();
  });
}

int32_t TXBlockPlacementTarget::ReadPosition(bool horizontal, int32_t& position) const {
  return CompareOver(PlacedBlocks(), position, [horizontal](TXBlockFmt* b) {
    // With offset 200 and x 1500, an attached block reads 200 and a detached one 1500.
    if (Ref(b, horizontal)) return Offset(b, horizontal);
    return horizontal ? b->m_position.x : b->m_position.y;
  });
}

void TXBlockPlacementTarget::WriteAnchor(bool horizontal, const TXString& anchor) {
  for (TXBlockFmt* b : PlacedBlocks()) {
    // The name is looked up anew for each block, because each may lie in a different zone. If
    // several blocks share the name, the first in line order wins; if none has it, the null
    // detaches the block.
    TXSectionCapItemFmt* to = nullptr;
    if (!anchor.IsEmpty())
      for (TXBlockFmt* other : FirstLineBlocks(b))
        if (other->GetName() == anchor) {
          to = other;
          break;
        }
    if (Ref(b, horizontal) == to) continue;
    Ref(b, horizontal) = to;
    Raise(b, TXBlockFmt::kLevelGeometry);
  }
}

void TXBlockPlacementTarget::WritePosition(bool horizontal, int32_t position) {
  for (TXBlockFmt* b : PlacedBlocks()) {
    const int32_t coordinate = horizontal ? b->m_position.x : b->m_position.y;
    // Offset and coordinate are both set to the same number, whether or not the block is attached,
    // so both must match to skip it. With offset 0 and x 300, writing 300 still goes through.
    if (Offset(b, horizontal) == position && coordinate == position) continue;
    Offset(b, horizontal) = position;
    if (horizontal) b->SetLeft({position, b->m_position.y});
    else b->SetTop({b->m_position.x, position});
    Raise(b, TXBlockFmt::kLevelGeometry);
  }
}

int32_t TXBlockPlacementTarget::GetHorizontalAnchor(TXString& anchor) { return ReadAnchor(true, anchor); }
int32_t TXBlockPlacementTarget::GetVerticalAnchor(TXString& anchor) { return ReadAnchor(false, anchor); }
int32_t TXBlockPlacementTarget::GetHorizontalPosition(int32_t& position) { return ReadPosition(true, position); }
int32_t TXBlockPlacementTarget::GetVerticalPosition(int32_t& position) { return ReadPosition(false, position); }
void TXBlockPlacementTarget::SetHorizontalAnchor(const TXString& anchor) { WriteAnchor(true, anchor); }
void TXBlockPlacementTarget::SetVerticalAnchor(const TXString& anchor) { WriteAnchor(false, anchor); }
void TXBlockPlacementTarget::SetHorizontalPosition(int32_t position) { WritePosition(true, position); }
void TXBlockPlacementTarget::SetVerticalPosition(int32_t position) { WritePosition(false, position); }

int32_t TXBlockPlacementTarget::GetHorizontalAnchorChoices(TXListTXString& choices) {
  choices.RemoveAll();
  const std::vector<TXBlockFmt*> blocks = PlacedBlocks();
  // Only the first block's zone supplies choices. Duplicate names are dropped, since WriteAnchor
  // finds a block by name alone and could not tell them apart.
  if (!blocks.empty())
    for (TXBlockFmt* other : FirstLineBlocks(blocks.front()))
      if (!choices.Contains(other->GetName())) choices.AddTail(other->GetName());
  return kTXValueOne;
}
int32_t TXBlockPlacementTarget::GetVerticalAnchorChoices(TXListTXString& choices) {
  return GetHorizontalAnchorChoices(choices);
}
