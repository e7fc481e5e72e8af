// The sections of a block as its contents page sees them (structure_node.h).
#include <functional>
#include <memory>

#include "layoutcore/interact/structure_node.h"
#include "layoutcore/model/axis_entry.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/wob_matrix_block_fmt.h"
#include "layoutcore/model/wob_table_block_fmt.h"

namespace {

// Sections below this value are axes and go straight to the axis calls. The body instead joins its
// lines into one run of positions.
constexpr int kBody = 2;

// Charts insert through their own forms (a category or series-axis
// variable, a series of a group).
int InsertMode(const TXStructureNode& node) { return node.GetBlockKind() == TXBlockFmt::kChart ? 1 : 0; }

}  // namespace

bool TXStructureNode::BodySpot(int position, int& line, int& index) const {
  for (line = 0; line < GetLineCount(); ++line) {
    const int count = GetLevelVariableCount(line);
    if (position < count) {
      index = position;
      return position >= 0;
    }
    position -= count;
  }
  return false;
}

int TXStructureNode::GetSectionVariableCount(int section) const {
  if (section != kBody) return GetAxisVariableCount(section);
  int count = 0;
  for (int line = 0; line < GetLineCount(); ++line) count += GetLevelVariableCount(line);
  return count;
}

uint32_t TXStructureNode::GetSectionVariable(int section, int i) const {
  if (section != kBody) return GetAxisVariable(section, i);
  int line = 0, index = 0;
  return BodySpot(i, line, index) ? GetLevelVariable(line, index) : 0;
}

void TXStructureNode::GetSectionHiddenVariables(int section, TXArrayULong& out) const {
  GetHiddenVariables(out, section == kBody ? -1 : section);
}

TXSuccess TXStructureNode::InsertSectionVariable(int section, int position, uint32_t variable) {
  if (!Block() || !variable || section < 0 || section > kBody) return TXSuccess::Failure();
  // The deleter hands the reference back to DeleteRef, so every return below releases it.
  std::unique_ptr<TXStructureRef, std::function<void(TXStructureRef*)>> ref(
      CreateVariableRef(variable), [this](TXStructureRef* r) { DeleteRef(r); });
  if (section != kBody) {
    if (section >= GetAxisCount()) return TXSuccess::Failure();
    const int count = GetAxisVariableCount(section);
    // A position outside 0..count appends to the axis.
    return InsertAxisVariable(section, position < 0 || position > count ? count : position, ref.get(),
                              InsertMode(*this), 0);
  }
  if (GetLineCount() <= 0) return TXSuccess::Failure();
  int line = 0, index = 0;
  if (!BodySpot(position, line, index)) {
    line = GetLineCount() - 1;
    index = GetLevelVariableCount(line);
  }
  return InsertLineVariable(line, index, ref.get(), InsertMode(*this), 0);
}

// Both positions refer to the section's current order, and the variable ends up at index to.
TXSuccess TXStructureNode::MoveSectionVariable(int section, int from, int to) {
  const int count = GetSectionVariableCount(section);
  if (from < 0 || from >= count || to < 0 || to >= count) return TXSuccess::Failure();
  if (from == to) return TXSuccess::Success();
  const uint32_t variable = GetSectionVariable(section, from);
  if (section == kBody && GetBlockKind() == TXBlockFmt::kTable) {
    // The column goes before the one now at the place it takes.
    auto* table = dynamic_cast<TXWOBTableBlockFmt*>(GetFormat());
    const TXAxisEntry entry(-1, 0, from, variable);
    // The target is counted while the column is still in place, so a move to the right names the
    // column after it. With 5 columns, 1 to 3 passes 4, and 1 to 4 gives 5, which has no column
    // and becomes -1.
    const int before = to < from ? to : to + 1;
    return table ? table->MoveColumn(&entry, before < count ? before : -1) : TXSuccess::Failure();
  }
  // Uses the same shift as the table, so 0 to 2 passes 3. A format that fails the cast falls
  // through to remove and insert.
  if (section != kBody && GetBlockKind() == TXBlockFmt::kCrosstab)
    if (auto* crosstab = dynamic_cast<TXWOBMatrixBlockFmt*>(GetFormat()))
      return crosstab->MoveLevelWithinAxis(variable, section, from, to < from ? to : to + 1);
  // Removal closes the gap first, so to needs no shift here. On an axis of A, B, C, moving 0 to 2
  // leaves B, C and then appends A.
  if (RemoveSectionVariable(section, from).Failed()) return TXSuccess::Failure();
  return InsertSectionVariable(section, to, variable);
}

TXSuccess TXStructureNode::RemoveSectionVariable(int section, int position) {
  if (position < 0 || position >= GetSectionVariableCount(section)) return TXSuccess::Failure();
  TXStructureRef* ref = nullptr;
  if (section == kBody) {
    int line = 0, index = 0;
    if (BodySpot(position, line, index)) ref = CreateLevelRef(line, index);
  } else {
    ref = CreateAxisRef(section, position);
  }
  if (!ref) return TXSuccess::Failure();
  // The result is kept so that the reference can be deleted on success and failure alike.
  const TXSuccess result = RemoveVariable(ref, 0, 0);
  DeleteRef(ref);
  return result;
}

TXSuccess TXStructureNode::SetSectionVariableHidden(int section, uint32_t variable, bool hidden) {
  if (!Block() || !variable || section < 0 || section > kBody) return TXSuccess::Failure();
  // The entry names the section's hidden list: the objects' for the body.
  const TXAxisEntry entry(section == kBody ? -1 : section, section == kBody ? 0 : -1, -1, variable);
  // The call takes a show flag, the inverse of hidden.
  return ShowVariable(&entry, hidden ? 0 : 1, 0, 0);
}
