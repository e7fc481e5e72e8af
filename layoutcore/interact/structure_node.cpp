/*
 * Presents a format block as a tree of nodes and turns structure edits on axes, lines, filters,
 * sorts, breaks, aggregates and rankings into calls on the wrapped block. Build makes one child
 * node per sub-block; edits that replace, insert or remove blocks must keep that tree in step with
 * the format. An edit typically checks its block and references first, stops with success when
 * testOnly is set, and then acts. References name the variable and the axis an edit is about, and
 * variable 0 stands for none. The transfers near the end are chains of the simpler getters and
 * setters, and a step that fails does not undo the earlier ones.
 */
#include "layoutcore/interact/structure_node.h"

#include <algorithm>
#include <functional>

#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "dataforge/dictionary/filter_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "calcweave/block_descr.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_serie.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/axis_entry.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/ff_table_block_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/wob_base_block_fmt.h"
#include "tx/report_interface.h"
#include "widgetkit/message_box.h"

namespace {

// Number of the question text that RemoveVariable shows, with the variable's name put in, before
// it drops that variable's filter.
constexpr uint32_t kTextFilterOnRemovedVariable = 21057;
// The order is a contract with TXAggregateFlags: SetAggregates uses one index for both the flag
// and this table, so moving a name here makes a flag act on another aggregate.
const char* const kAggregates[6] = {"SUM", "COUNT", "AVG", "MIN", "MAX", "PERCENT"};

// Common frame of the edits: a refusal wins over test mode, and act runs just when the edit is
// allowed and real. The caller computes `allowed` before the call, so that expression must cope
// with null itself, while act may rely on what it established.
TXSuccess Checked(bool allowed, int testOnly, const std::function<TXSuccess()>& act) {
  if (!allowed) return TXSuccess::Failure();
  if (testOnly) return TXSuccess::Success();
  return act();
}

// Maps a null reference to 0, which lets callers refuse a missing reference and a missing variable
// with one test.
uint32_t VariableOf(const TXStructureRef* ref) { return ref ? ref->GetVariable() : 0; }

// Tests the class and not the block kind, so blocks derived from the free-form table count too; a
// null block gives false.
bool IsFreeFormFamily(const TXBlockFmt* b) { return dynamic_cast<const TXFFTableBlockFmt*>(b) != nullptr; }

TXGraphBlockFmt* AsChart(TXBlockFmt* b) { return dynamic_cast<TXGraphBlockFmt*>(b); }

// The variables of a chart group's series, each once, in series order.
std::vector<uint32_t> GroupVariables(const TXGraphBlockFmt& chart, int group) {
  std::vector<uint32_t> out;
  const TXGraphGroup* g = chart.GetGroup(group);
  // A group that is not found leaves the list empty. Series on variables 5, 7, 5 give 5, 7, so a
  // position in this list is not a series index.
  for (int i = 0; g && i < g->GetSerieCount(); ++i)
    if (const TXGraphSerie* serie = g->GetSerie(i); serie && serie->GetVariable() &&
                                                    std::find(out.begin(), out.end(), serie->GetVariable()) == out.end())
      out.push_back(serie->GetVariable());
  return out;
}

}  // namespace

// ---- Tree.

TXStructureNode::TXStructureNode() = default;

// A node frees its format just when it owns it and has no parent. Child nodes therefore leave
// their blocks alone even with the ownership flag set, because those blocks live inside the root's
// format.
TXStructureNode::~TXStructureNode() {
  m_children.clear();
  if (m_bOwnsFormat && !m_pParent) delete m_pFormat;
}

// Resets the node and builds its subtree again, so it also serves to refresh a node whose format
// was replaced. Formats that are not report blocks, null included, become leaves. When a child
// fails the children are dropped, but the format, parent and ownership flag stay as set here.
TXSuccess TXStructureNode::Build(TXFirst* format, TXStructureNode* parent, int ownsFormat) {
  m_pFormat = format;
  m_pParent = parent;
  m_bOwnsFormat = ownsFormat;
  m_children.clear();
  auto* block = dynamic_cast<TXReportBlockFmt*>(format);
  if (!block) return TXSuccess::Success();
  std::vector<TXBlockFmt*> blocks;
  block->CollectBlocks(blocks, false);
  for (TXBlockFmt* sub : blocks) {
    auto child = std::make_unique<TXStructureNode>();
    // The child keeps a plain pointer to this node, so a node must stay at its address while it
    // has children; holding children by unique_ptr ensures that when the vector grows.
    if (child->Build(sub, this, 1).Failed()) {
      m_children.clear();
      return TXSuccess::Failure();
    }
    m_children.push_back(std::move(child));
  }
  return TXSuccess::Success();
}

// Swaps the pointer and takes ownership, with no deletion of the former format and no rebuild of
// the children. Use Build when the tree has to follow.
void TXStructureNode::AdoptFormat(TXFirst* format) {
  m_pFormat = format;
  m_bOwnsFormat = 1;
}

// An index out of range gives null, which the child methods below rely on instead of checking the
// range themselves.
TXStructureNode* TXStructureNode::GetChild(int index) const {
  return index >= 0 && index < GetChildCount() ? m_children[static_cast<size_t>(index)].get() : nullptr;
}

// Takes ownership of the node, so the caller must not delete it. Unlike InsertChild, this links
// nodes and places no block in the format.
void TXStructureNode::AddChild(TXStructureNode* child) {
  if (!child) return;
  child->m_pParent = this;
  m_children.emplace_back(child);
}

// Destroys the node, so the caller's pointer is dead after a true result. The block stays in the
// format; the overload that takes an index is the one that removes the block as well.
bool TXStructureNode::RemoveChild(TXStructureNode* child) {
  const int i = IndexOf(child);
  if (i < 0) return false;
  m_children.erase(m_children.begin() + i);
  return true;
}

int TXStructureNode::IndexOf(const TXStructureInterface* node) const {
  for (int i = 0; i < GetChildCount(); ++i)
    if (m_children[static_cast<size_t>(i)].get() == node) return i;
  return -1;
}

// Evaluated anew on each call, so it follows a format change at once. Null means there is no
// format or it is not a block, and the methods below use that as their guard.
TXBlockFmt* TXStructureNode::Block() const { return dynamic_cast<TXBlockFmt*>(m_pFormat); }

// ---- 1-15.

TXVariableDictionnary* TXStructureNode::GetDictionary() const { return Block() ? Block()->GetDictionary() : nullptr; }

uint32_t TXStructureNode::FindVariable(const TXString& key) const {
  TXVariableDictionnary* d = GetDictionary();
  return d ? d->FindByName(key.str()) : 0;
}

int TXStructureNode::GetBlockKind() const { return Block() ? Block()->GetBlockKind() : 0; }

void TXStructureNode::GetName(TXString& out) const { out = Block() ? Block()->GetName() : TXString(); }

// A node without a block answers 1, since just a block of the free-form kind gives 0.
int TXStructureNode::IsNotFreeForm() const { return Block() && Block()->GetBlockKind() == TXBlockFmt::kFreeForm ? 0 : 1; }

int TXStructureNode::GetSectionLevel() const {
  TXBlockFmt* b = Block();
  if (!b) return -1;
  auto* owner = dynamic_cast<TXFFTableBlockFmt*>(b->GetEnclosingBlock());
  // The enclosing block's level is shifted down by one: 1 becomes 0. A result of -1 can thus come
  // from an owner's level 0 as well as from a missing owner.
  return owner ? owner->GetSectionLevel(b) - 1 : -1;
}

TXReportInterface* TXStructureNode::GetReport() const { return Block() ? Block()->GetOwnerReport() : nullptr; }

// Success does not mean something was found: a missing selection or no match also succeeds, with
// *ref null and the index -1. Callers have to look at *ref.
TXSuccess TXStructureNode::LocateSelection(TXStructureRef** ref, int* childIndex) {
  if (ref) *ref = nullptr;
  if (childIndex) *childIndex = -1;
  TXReportInterface* report = GetReport();
  const TXSelectionController* selection = nullptr;
  // Stops at the first controller that has its refresh flag set and a selection to give; a flagged
  // controller without a selection is passed over.
  for (int i = 0; report && i < report->GetControllerCount() && !selection; ++i)
    if (TXReportController* c = report->GetControllerAt(i); c && c->GetRefreshFlag()) selection = c->GetSelection();
  if (!selection || !ref) return TXSuccess::Success();
  // Tries one block. On a match the entry goes out through ref and is not released here; an entry
  // left over from a failed match goes back to the block that was asked.
  auto contains = [&](TXBlockFmt* b) {
    TXAxisEntry* entry = nullptr;
    bool found = false;
    if (auto* f = dynamic_cast<TXFFTableBlockFmt*>(b)) found = f->MatchSelection(entry, *selection);
    else if (auto* w = dynamic_cast<TXWOBBaseBlockFmt*>(b)) found = w->MatchSelection(entry, *selection) != 0;
    if (found) *ref = entry;
    else if (entry && b) b->ReleaseEntry(entry);
    return found;
  };
  // The node's own block is tried before its direct children, so a non-null *ref with index -1
  // means the selection lies in this block. Deeper descendants are not searched.
  if (contains(Block())) return TXSuccess::Success();
  for (int i = 0; i < GetChildCount(); ++i)
    if (contains(GetChild(i)->Block())) {
      if (childIndex) *childIndex = i;
      break;
    }
  return TXSuccess::Success();
}

TXSessionApplier TXStructureNode::GetSessionApplier(int kind) const {
  return Block() ? Block()->GetApplyOptionsCallback(kind) : nullptr;
}

// The terms shift between node and block: an axis here is a level to the block, and a level or
// line here is an object line there. The same mapping runs through the axis and line methods
// below. References made here go back through DeleteRef.
TXStructureRef* TXStructureNode::CreateAxisRef(int axis, int index) const {
  return Block() ? Block()->MakeLevelEntry(axis, index) : nullptr;
}
TXStructureRef* TXStructureNode::CreateLevelRef(int level, int index) const {
  return Block() ? Block()->MakeObjectEntry(level, index) : nullptr;
}
TXStructureRef* TXStructureNode::CreateVariableRef(uint32_t variable) const {
  return Block() ? Block()->MakeVariableEntry(variable) : nullptr;
}
void TXStructureNode::DeleteRef(TXStructureRef* ref) const {
  // The block takes its references back itself; plain delete is just for a node that has no block
  // to ask.
  if (Block()) Block()->ReleaseEntry(ref);
  else delete ref;
}

int TXStructureNode::GetAxisCount() const {
  TXBlockFmt* b = Block();
  if (!b) return 0;
  // Charts and crosstabs are tested before the free-form family, so such a block gets 2 axes even
  // if it belongs to both. A plain table falls through to 0, which makes the axis methods refuse
  // it.
  if (b->GetBlockKind() == TXBlockFmt::kChart || b->IsCrosstabLike()) return 2;
  return IsFreeFormFamily(b) ? 1 : 0;
}

// ---- 16 ChangeKind.

TXSuccess TXStructureNode::ChangeKind(int kind, int option1, int option2, int testOnly) {
  // Exchanges the block for one of another kind. Where the block can change in place it does;
  // otherwise a new block is made, filled from the old one, put in its place, and the node is
  // rebuilt around it. After a successful exchange, earlier pointers to the old block and to the
  // child nodes must not be used.
  TXBlockFmt* old = Block();
  if (!old) return TXSuccess::Failure();
  if (old->CanChangeKindInPlace(kind)) {
    // In place, two requests pass: kind 0, and kind 1 with a nonzero option1. Kind 1 with option1
    // = 0 fails here, in a test run too.
    if (kind != 0 && !(kind == 1 && option1 != 0)) return TXSuccess::Failure();
    if (testOnly) return TXSuccess::Success();
    return old->ChangeKindInPlace(kind);
  }
  // The new block is made even for a test run, because making it is the test; the unique_ptr
  // discards it on return.
  std::unique_ptr<TXBlockFmt> made(old->ConvertTo(kind));
  if (!made) return TXSuccess::Failure();
  // Test only: whether the new block could be made; nothing is installed.
  if (testOnly) return TXSuccess::Success();
  (void)option2;
  // The old block is still installed at this point, so a failed conversion drops the new one and
  // leaves format and tree as they were.
  if (made->ConvertFrom(old).Failed()) return TXSuccess::Failure();
  // Number and settings have to be taken over now, while the old block is sure to exist.
  made->TakeNumberOf(*old);
  made->TakeSettingsOf(*old);
  // From here no smart pointer guards the new block: each path below must either install it or
  // delete it.
  TXBlockFmt* fresh = made.release();
  // The children wrap blocks of the old format, which goes now.
  m_children.clear();
  // Who disposes of the old block depends on where it lives: a zone replaces it and deletes it, an
  // owning root node deletes it here, and in the remaining case it is left to its holder.
  if (TXReportZoneAltFmt* alt = old->m_pZoneAlt) {
    // The zone takes the new block in the old one's place and deletes the old.
    if (alt->ReplaceCell(old, fresh, 1).Failed()) {
      // The zone kept the old block, so the new one is deleted, and the children cleared above are
      // built again from the old block.
      delete fresh;
      (void)Build(old, m_pParent, m_bOwnsFormat);
      return TXSuccess::Failure();
    }
  } else if (!m_pParent && m_bOwnsFormat) {
    delete old;
  }
  // The change is announced on the new block, since the old one may be gone by now.
  TXBlockFmt::PropagateChangeLevel(fresh, TXBlockFmt::kLevelContent);
  return Build(fresh, m_pParent, m_bOwnsFormat);
}

// ---- 17-34 axes, lines and hidden variables.

int TXStructureNode::GetAxisVariableCount(int axis) const {
  // A node without a block has 0 axes, so this range check also protects the block calls below.
  if (axis < 0 || axis >= GetAxisCount()) return 0;
  // The free-form family has its variables on axis 0. A negative count from the block is raised to
  // 0, so callers can loop on the result.
  if (IsFreeFormFamily(Block())) return axis == 0 ? std::max(0, Block()->GetLevelCount(0)) : 0;
  return std::max(0, Block()->GetLevelCount(axis));
}

uint32_t TXStructureNode::GetAxisVariable(int axis, int i) const {
  // A count above zero implies a block, so passing this test makes the call below valid; 0 is the
  // answer for a bad index.
  if (i < 0 || i >= GetAxisVariableCount(axis)) return 0;
  return Block()->GetLevelVariable(axis, i);
}

TXSuccess TXStructureNode::InsertAxisVariable(int axis, int position, const TXStructureRef* ref, int mode,
                                              int testOnly) {
  TXBlockFmt* b = Block();
  if (!b || !ref) return TXSuccess::Failure();
  // The alternate insertion is the charts' own: a category or series-axis variable.
  if (mode == 1) {
    TXGraphBlockFmt* chart = AsChart(b);
    // A block that is not a chart makes the condition false before the chart pointer is used, and
    // the lambda, which does use it, is then not run.
    return Checked(chart && chart->CanAddLevel(axis, position, ref), testOnly,
                   [&] { return chart->InsertAxisVariable(axis, position, ref->GetVariable()); });
  }
  return Checked(b->CanAddLevel(axis, position, ref), testOnly, [&] { return b->AddLevel(axis, position, ref); });
}

// Takes a placed variable out of the block. With confirm set, what depends on it goes first: its
// filter, its share of a break and a sort; then the entry itself is removed. Without confirm just
// the last step runs.
TXSuccess TXStructureNode::RemoveVariable(const TXStructureRef* ref, int testOnly, int confirm) {
  TXBlockFmt* b = Block();
  if (!b || !ref || !b->IsEntryPlaced(ref)) return TXSuccess::Failure();
  if (testOnly) return TXSuccess::Success();
  const uint32_t v = ref->GetVariable();
  if (confirm) {
    // Declining the question keeps the filter but does not cancel the removal, which carries on
    // with breaks and sorts.
    if (TXFilterList* filters = b->GetFilterList(); filters && filters->FindByVariable(v)) {
      if (TXQuestionBox(b->TextWithVariableName(kTextFilterOnRemovedVariable, v), TXString()) == kTXGoAhead)
        (void)SetFilter(ref, nullptr, 0, 0);
    }
    // The descriptor is a copy freed at the end of this step. Its entry count decides what to
    // undo: a break on this variable alone goes as a whole, while a break shared with others just
    // loses the variable. Level -1 is the request to remove in both calls.
    if (std::unique_ptr<TXBreakDescriptor> item(GetBreakDescriptor(ref)); item) {
      if (item->GetEntries().GetSize() < 2) (void)b->AddBreak(-1, ref);
      else (void)b->AddVariableToBreak(-1, ref);
    }
    if (TXSortDescrList* sorts = b->GetSortDescrList(ref->GetLevelAxis() == 1 ? 1 : 0))
      for (int i = 0; i < sorts->GetSize(); ++i) {
        TXSortDescr* s = sorts->GetAt(i);
        auto* ranking = dynamic_cast<TXRankingDescr*>(s);
        // A ranking keeps two variables, the one it ranks and the one from GetVariable, so it
        // depends on v if either matches.
        if (s->GetVariable() == v || (ranking && ranking->m_nRankedVariable == v)) {
          // The search ends with the first match, so one descriptor at most is removed and the
          // shifted indices are not walked further.
          sorts->RemoveAt(i);
          break;
        }
      }
  }
  return b->RemoveEntry(ref, confirm);
}

TXSuccess TXStructureNode::RemoveVariables(const TXArrayULong& variables, int testOnly) {
  if (!Block()) return TXSuccess::Failure();
  // The test run answers whether there is a block; the variables themselves are not examined.
  return testOnly ? TXSuccess::Success() : Block()->RemoveVariables(variables);
}

// Hands the exchange straight to the block, whereas ReplaceVariable below first drops the old
// variable's ranking and sort.
TXSuccess TXStructureNode::SubstituteVariable(const TXStructureRef* ref, const TXStructureRef* other, int testOnly) {
  auto* b = dynamic_cast<TXReportBlockFmt*>(Block());
  if (!b || !ref || !other) return TXSuccess::Failure();
  return testOnly ? TXSuccess::Success() : b->ReplaceVariable(ref, other->GetVariable());
}

// What a line is depends on the block: an object line of a crosstab, the single line of a table or
// free-form block, or a group of a chart. The line methods below take their valid range from this
// count.
int TXStructureNode::GetLineCount() const {
  TXBlockFmt* b = Block();
  if (!b) return 0;
  if (b->IsCrosstabLike()) return std::max(0, b->GetObjectAxisCount());
  if (b->IsTableLike() || IsFreeFormFamily(b)) return 1;
  if (TXGraphBlockFmt* chart = AsChart(b)) return chart->GetGroupCount();
  return 0;
}

TXSuccess TXStructureNode::InsertLine(int position, int testOnly) {
  TXBlockFmt* b = Block();
  TXGraphBlockFmt* chart = AsChart(b);
  if (!b || (!b->IsCrosstabLike() && !chart)) return TXSuccess::Failure();
  // A position outside 0 to count means append: with 3 lines, -1 and 7 both become 3.
  const int at = position > GetLineCount() || position < 0 ? GetLineCount() : position;
  if (testOnly) return TXSuccess::Success();
  return chart ? chart->InsertGroupAt(at) : b->InsertObjectLine(at);
}

// Only chart groups move or go.
TXSuccess TXStructureNode::MoveLine(int from, int to, int testOnly) {
  TXGraphBlockFmt* chart = AsChart(Block());
  const int count = GetLineCount();
  // Both positions must name existing groups, so the count itself is not a valid target here,
  // although InsertLine accepts it.
  if (!chart || from < 0 || from >= count || to < 0 || to >= count) return TXSuccess::Failure();
  return testOnly ? TXSuccess::Success() : chart->MoveGroup(from, to);
}

TXSuccess TXStructureNode::RemoveLine(int position, int testOnly) {
  TXGraphBlockFmt* chart = AsChart(Block());
  const int count = GetLineCount();
  // The last remaining group cannot be removed: with a count of 1 even position 0 fails.
  if (!chart || position < 0 || position >= count || count <= 1) return TXSuccess::Failure();
  return testOnly ? TXSuccess::Success() : chart->RemoveGroup(chart->GetGroup(position));
}

int TXStructureNode::GetLevelVariableCount(int level) const {
  TXBlockFmt* b = Block();
  // Counts distinct variables, not series: a group with two series on the same variable reports 1.
  if (TXGraphBlockFmt* chart = AsChart(b)) return static_cast<int>(GroupVariables(*chart, level).size());
  // A table's one line is its columns.
  return b && (b->IsCrosstabLike() || b->IsTableLike()) ? std::max(0, b->GetObjectCount(level)) : 0;
}

uint32_t TXStructureNode::GetLevelVariable(int level, int i) const {
  if (i < 0 || i >= GetLevelVariableCount(level)) return 0;
  // The list is built again on each call, so an index stays valid just as long as the group's
  // series do not change.
  if (TXGraphBlockFmt* chart = AsChart(Block())) return GroupVariables(*chart, level)[static_cast<size_t>(i)];
  return Block()->GetObjectVariable(level, i);
}

TXSuccess TXStructureNode::InsertLineVariable(int line, int position, const TXStructureRef* ref, int mode,
                                              int testOnly) {
  TXBlockFmt* b = Block();
  // A block without lines has count 0, so no line passes this test.
  if (!b || !ref || line < 0 || line >= GetLineCount()) return TXSuccess::Failure();
  TXGraphBlockFmt* chart = AsChart(b);
  // The alternate insertion is the charts' own: a series of the group.
  if (mode == 1) {
    if (!chart) return TXSuccess::Failure();
    return testOnly ? TXSuccess::Success() : chart->InsertSerieInGroup(line, position, ref->GetVariable());
  }
  // Free-form blocks report one line and so pass the range check above; this test is what keeps
  // them out.
  if (!b->IsCrosstabLike() && !b->IsTableLike() && !chart) return TXSuccess::Failure();
  return testOnly ? TXSuccess::Success() : b->InsertObject(line, position, ref);
}

TXSuccess TXStructureNode::InsertColumn(int position, int testOnly) {
  TXBlockFmt* b = Block();
  if (!b || !b->IsTableLike()) return TXSuccess::Failure();
  // The block is asked about the position before test mode is considered, so a test run gives a
  // real answer for that column.
  return Checked(b->CanInsertObjectAt(position), testOnly, [&] { return b->InsertEmptyObject(position); });
}

TXSuccess TXStructureNode::ShowVariable(const TXStructureRef* ref, int show, int apply, int testOnly) {
  if (!Block() || !ref) return TXSuccess::Failure();
  return testOnly ? TXSuccess::Success() : Block()->SetVariableHidden(ref, show != 0, apply != 0);
}

int TXStructureNode::IsVariableShown(const TXStructureRef* ref) const {
  return Block() && ref && Block()->IsVariableShown(ref) ? 1 : 0;
}

void TXStructureNode::GetHiddenVariables(TXArrayULong& out, int axis) const {
  if (Block()) Block()->GetHiddenVariables(out, axis);
}

// The full removal runs first, including the question about a filter, and its result is ignored.
// Success depends just on the block forgetting the hidden variable.
TXSuccess TXStructureNode::DeleteHiddenVariable(const TXStructureRef* ref) {
  if (!Block() || !ref) return TXSuccess::Failure();
  (void)RemoveVariable(ref, 0, 1);  // a variable no longer placed is simply forgotten
  return Block()->ForgetHiddenVariable(ref);
}

// ---- 35-42 children.

void TXStructureNode::GetChildName(int i, TXString& out) const {
  const TXStructureNode* c = GetChild(i);
  out = c && c->Block() ? c->Block()->GetName() : TXString();
}

TXSuccess TXStructureNode::SetChildName(int i, const TXString& name, int testOnly) {
  TXStructureNode* c = GetChild(i);
  if (!c || !c->Block()) return TXSuccess::Failure();
  if (!testOnly) c->Block()->SetName(name);
  return TXSuccess::Success();
}

// Puts the node's block into this free-form block and the node into the tree. A block that already
// sits in a zone is refused, so it cannot end up in two places. On success the tree owns the node
// and the caller must not delete it; on failure the caller still does.
TXSuccess TXStructureNode::InsertChild(int index, TXStructureInterface* node, int testOnly) {
  auto* child = dynamic_cast<TXStructureNode*>(node);
  auto* parent = dynamic_cast<TXFFTableBlockFmt*>(Block());
  TXBlockFmt* format = child ? child->Block() : nullptr;
  // The free-form family takes any block in its body; no other block nests.
  if (!parent || !format || format->m_pZoneAlt || index < 0 || index > GetChildCount()) return TXSuccess::Failure();
  if (testOnly) return TXSuccess::Success();
  // The block is placed before the node is linked, so a refusal leaves both nodes untouched.
  TXSuccess r = parent->PlaceItemAtEnd(format, nullptr);
  if (r.Failed()) return r;
  child->m_pParent = this;
  child->m_bOwnsFormat = 0;  // the zone holds the block now
  m_children.insert(m_children.begin() + index, std::unique_ptr<TXStructureNode>(child));
  return TXSuccess::Success();
}

// Every block format refuses to move a sub-block among its siblings.
TXSuccess TXStructureNode::MoveChild(int index, TXStructureInterface* node, int) {
  (void)index;
  (void)IndexOf(node);
  return TXSuccess::Failure();
}

TXSuccess TXStructureNode::RemoveChild(int index, int testOnly) {
  TXStructureNode* child = GetChild(index);
  TXBlockFmt* format = child ? child->Block() : nullptr;
  // Needs a block that sits in a zone and a free-form parent, the arrangement that InsertChild
  // sets up.
  if (!format || !format->m_pZoneAlt || !IsFreeFormFamily(Block())) return TXSuccess::Failure();
  if (testOnly) return TXSuccess::Success();
  // The block leaves its zone first. If the zone refuses, the node stays, and tree and format
  // still agree.
  TXSuccess r = format->m_pZoneAlt->RemoveCellObject(format, 1, 1);
  if (r.Failed()) return r;
  m_children.erase(m_children.begin() + index);
  // The change is announced on the parent's block, as the child node no longer exists here.
  TXBlockFmt::PropagateChangeLevel(Block(), TXBlockFmt::kLevelContent);
  return TXSuccess::Success();
}

// Moves a block to the zone of another section without touching the node tree. The level is not
// examined in a test run, so a test can succeed where the real call fails for want of a section.
TXSuccess TXStructureNode::InsertChildIntoLevel(int, TXStructureInterface* node, int level, int testOnly) {
  auto* parent = dynamic_cast<TXFFTableBlockFmt*>(Block());
  auto* child = dynamic_cast<TXStructureNode*>(node);
  TXBlockFmt* format = child ? child->Block() : nullptr;
  if (!parent || !format) return TXSuccess::Failure();
  if (testOnly) return TXSuccess::Success();
  TXSectionFmt* target = parent->GetRowHead();
  // Walks level + 1 steps from the head of the chain: level 0 reaches the second section and level
  // -1 the head itself. Running off the end leaves null, which becomes a failure below.
  for (int i = 0; target && i < level + 1; ++i) target = target->GetNext();
  TXReportZoneFmt* zone = target ? parent->GetLevelZone(target) : nullptr;
  return zone ? parent->MoveItem(format, zone) : TXSuccess::Failure();
}

// ---- 43-61 properties, filters, sorts.

int TXStructureNode::SortAxisOf(const TXStructureRef* ref) const {
  TXBlockFmt* b = Block();
  // Blocks that are not crosstabs sort through list 0, whatever axis the reference names.
  if (!b || !b->IsCrosstabLike() || !ref) return 0;
  return ref->GetLevelAxis() == 1 ? 1 : 0;
}

void TXStructureNode::GetVariableProperties(const TXStructureRef* ref, TXVariableProperties& out) const {
  // The output is reset before the checks, so a missing block or variable leaves defaults and not
  // values from an earlier call.
  out = TXVariableProperties();
  TXBlockFmt* b = Block();
  const uint32_t v = VariableOf(ref);
  if (!b || !v) return;
  TXEntryFormatting f;
  b->GetEntryFormatting(ref, f);
  out.sortIndex = f.sortPosition;
  // A negative sort position means the variable is not sorted; its direction is then reported as 0
  // and not taken from the block.
  out.ascending = f.sortPosition >= 0 ? f.ascending : 0;
  out.rankingMarker = f.rankingFlag;
  out.rankingKind = f.rankingKind;
  out.notFiltered = f.unfiltered;
  out.breakLevel = f.style.breakIndex;
  out.flag1 = f.style.rowState;
  out.flag2 = f.style.columnState;
  out.textColor = f.style.textColor;
  out.foreColor = f.style.foreColor;
  out.backColor = f.style.backColor;
  out.lastValue = f.style.styleByte;
}

// Fills the whole structure, the same as GetVariableProperties. The sort and break transfers read
// sortIndex, ascending and breakLevel through this call.
void TXStructureNode::GetVariableFlags(const TXStructureRef* ref, TXVariableProperties& out) const {
  GetVariableProperties(ref, out);
}

// With add equal to 1 the values go into an entry for the variable; with other values of add the
// variable's active entry is removed and `values` is not looked at, so it may be null.
TXSuccess TXStructureNode::SetFilter(const TXStructureRef* ref, const std::vector<TXTypedValue>* values, int add,
                                     int testOnly) {
  TXBlockFmt* b = Block();
  TXFilterList* filters = b ? b->GetFilterList() : nullptr;
  const uint32_t v = VariableOf(ref);
  if (!filters || !v) return TXSuccess::Failure();
  if (add == 1) {
    // The test answer comes before the check on values, so a test run may pass null where the real
    // call needs a list.
    if (testOnly) return TXSuccess::Success();
    if (!values) return TXSuccess::Failure();
    TXFilterEntry* e = filters->AddEntry(v);
    if (!e) return TXSuccess::Failure();
    // The entry must be active to count: removal here, GetFilterEntry and ReplaceFilterEntry pass
    // over inactive ones.
    e->SetActive(true);
    for (const TXTypedValue& value : *values) e->AddValue(value);
    TXBlockFmt::PropagateChangeLevel(b, TXBlockFmt::kLevelContent);
    return TXSuccess::Success();
  }
  TXFilterEntry* e = filters->FindByVariable(v);
  // An inactive entry is treated like a missing one, so removing it fails.
  if (!e || !e->IsActive()) return TXSuccess::Failure();
  if (!testOnly) {
    (void)filters->Remove(e);
    TXBlockFmt::PropagateChangeLevel(b, TXBlockFmt::kLevelContent);
  }
  return TXSuccess::Success();
}

// SetRanking asks this just before it creates a ranking; changing an existing one does not need
// it.
int TXStructureNode::CanRank(const TXStructureRef* ref) const {
  TXBlockFmt* b = Block();
  return b && ref && b->IsDimension(ref->GetVariable()) ? 1 : 0;
}

int TXStructureNode::ConfirmVariableRemoval(const TXStructureRef* ref) {
  // Without a block there is nothing to confirm, so the answer is 1, which lets the caller go on.
  return Block() ? Block()->ConfirmSortRemoval(ref) : 1;
}

int TXStructureNode::ConfirmRowVariableRemoval(const TXStructureRef* ref) {
  return Block() ? Block()->ConfirmRowRankingRemoval(VariableOf(ref)) : 1;
}

// The caller owns the copy and gives it back through DeleteFilterList.
TXFilterList* TXStructureNode::CloneFilterList() const { return Block() ? Block()->CloneFilterList() : nullptr; }

TXSuccess TXStructureNode::SetFilterList(const TXFilterList* list, int testOnly) {
  if (!Block() || !list) return TXSuccess::Failure();
  // The block gets a clone, so the caller keeps its own list and still has to delete it.
  if (!testOnly) Block()->SetFilterList(list->Clone());
  return TXSuccess::Success();
}

TXSuccess TXStructureNode::DeleteFilterList(TXFilterList* list) const {
  if (!list) return TXSuccess::Failure();
  delete list;
  return TXSuccess::Success();
}

TXFilterEntry* TXStructureNode::GetFilterEntry(const TXStructureRef* ref) const {
  TXFilterList* filters = Block() ? Block()->GetFilterList() : nullptr;
  TXFilterEntry* e = filters ? filters->FindByVariable(VariableOf(ref)) : nullptr;
  // Returns a copy, to be freed with DeleteFilterEntry; changing it has no effect until it is
  // handed to ReplaceFilterEntry.
  return e && e->IsActive() ? new TXFilterEntry(*e) : nullptr;
}

TXSuccess TXStructureNode::ReplaceFilterEntry(const TXStructureRef* ref, const TXFilterEntry* entry, int testOnly) {
  TXFilterList* filters = Block() ? Block()->GetFilterList() : nullptr;
  if (!filters) return TXSuccess::Failure();
  // A null entry is accepted and changes nothing; it is not a request to remove the filter.
  if (testOnly || !entry) return TXSuccess::Success();
  // The active entry goes before the copy is added, so the old values do not remain beside the new
  // ones.
  if (TXFilterEntry* old = filters->FindByVariable(VariableOf(ref)); old && old->IsActive()) (void)filters->Remove(old);
  (void)filters->AddCopy(*entry);
  return TXSuccess::Success();
}

TXSuccess TXStructureNode::DeleteFilterEntry(TXFilterEntry* entry) const {
  if (!entry) return TXSuccess::Failure();
  delete entry;
  return TXSuccess::Success();
}

TXSortDescrList* TXStructureNode::CloneSortList(int axis) const {
  return Block() ? Block()->CloneSortDescrList(axis) : nullptr;
}

TXSuccess TXStructureNode::DeleteSortList(TXSortDescrList* list) const {
  if (!list) return TXSuccess::Failure();
  delete list;
  return TXSuccess::Success();
}

TXSuccess TXStructureNode::SetSortList(int axis, TXSortDescrList* list) {
  if (!Block()) return TXSuccess::Failure();
  // Unlike SetFilterList, no clone is made here: the block receives the caller's own pointer.
  Block()->SetSortDescrList(axis, list);
  return TXSuccess::Success();
}

// Searches list 0, then list 1, for an ordinary sort on the variable, passing over rankings. A
// result of 0 is ambiguous: it is returned when no sort exists and is also the direction SetSort
// stores for ascending.
int TXStructureNode::GetSortDirection(const TXStructureRef* ref) const {
  for (int axis : {0, 1})
    if (TXSortDescrList* sorts = Block() ? Block()->GetSortDescrList(axis) : nullptr)
      for (int i = 0; i < sorts->GetSize(); ++i)
        if (!sorts->GetAt(i)->IsRanking() && sorts->GetAt(i)->GetVariable() == VariableOf(ref))
          return sorts->GetAt(i)->m_nDirection;
  return 0;
}

// Writes the direction as given, in the stored form where SetSort uses 0 for ascending.
// SetSortDirectionAt takes an ascending flag instead and inverts it, so the two arguments are not
// interchangeable.
TXSuccess TXStructureNode::SetSortDirection(const TXStructureRef* ref, int value) {
  for (int axis : {0, 1})
    if (TXSortDescrList* sorts = Block() ? Block()->GetSortDescrList(axis) : nullptr)
      for (int i = 0; i < sorts->GetSize(); ++i)
        if (!sorts->GetAt(i)->IsRanking() && sorts->GetAt(i)->GetVariable() == VariableOf(ref)) {
          sorts->GetAt(i)->m_nDirection = value;
          TXBlockFmt::PropagateChangeLevel(Block(), TXBlockFmt::kLevelContent);
          return TXSuccess::Success();
        }
  return TXSuccess::Failure();
}

TXSuccess TXStructureNode::DeleteSortObject(TXFirst* object) const {
  if (!object) return TXSuccess::Failure();
  delete object;
  return TXSuccess::Success();
}

// A sort on a measure orders by its values in the context the entry names.
void TXStructureNode::SetMeasureContext(const TXStructureRef* ref, TXSortDescr& sort) const {
  if (!Block() || !Block()->IsMeasureVariable(VariableOf(ref))) return;
  // The context is owned here and freed when this statement ends. With no context to be had, the
  // sort is left as it was inserted.
  if (std::unique_ptr<TXCalcContext> context(BuildMeasureContext(ref, 1, -1)); context) sort.SetContext(*context);
}

// Makes the variable the first sort with direction 0, taking out its present sort first so it is
// not listed twice: sorts on a, v, b become v, a, b. Rankings are not taken out.
TXSuccess TXStructureNode::MakePrimarySort(int axis, const TXStructureRef* ref) {
  TXBlockFmt* b = Block();
  TXSortDescrList* sorts = b ? b->GetSortDescrList(axis) : nullptr;
  const uint32_t v = VariableOf(ref);
  if (!sorts || !v || !GetDictionary()) return TXSuccess::Failure();
  for (int i = 0; i < sorts->GetSize(); ++i)
    if (!sorts->GetAt(i)->IsRanking() && sorts->GetAt(i)->GetVariable() == v) {
      sorts->RemoveAt(i);
      break;
    }
  TXSuccess r = sorts->InsertSort(0, GetDictionary(), v, 0);
  if (r.Succeeded()) {
    // Index 0 is the sort just inserted; it is new, so a measure's context has to be set again.
    SetMeasureContext(ref, *sorts->GetAt(0));
    TXBlockFmt::PropagateChangeLevel(b, TXBlockFmt::kLevelContent);
  }
  return r;
}

// ---- 62-79 aggregates, sorts, breaks.

TXSuccess TXStructureNode::SetAggregate(const TXStructureRef* ref, int position, const char* name, int levelKind,
                                        int on, int testOnly) {
  TXBlockFmt* b = Block();
  if (!b || !ref || !name) return TXSuccess::Failure();
  // The test flag goes on to the block, which can judge the aggregate itself, so a test run here
  // is not cut short as in many other edits.
  return b->SetAggregate(ref, name, position, levelKind != 0, on != 0, testOnly != 0);
}

namespace {
// Turning on sets one aggregate chosen by the variable's type; turning off asks for all six names
// to be removed, because the one in use is not known here.
TXSuccess DefaultAggregate(TXStructureNode& node, const TXStructureRef* ref, int on, int levelKind, int testOnly) {
  if (!ref || !node.GetDictionary()) return TXSuccess::Failure();
  if (on == 1) {
    const TXVariableEntry* e = node.GetDictionary()->GetEntry(ref->GetVariable());
    // A variable missing from the dictionary gets type -1 and so COUNT; types 0 to 2 get SUM.
    const int type = e ? e->GetType() : -1;
    return node.SetAggregate(ref, -1, type >= 0 && type <= 2 ? "SUM" : "COUNT", levelKind, 1, testOnly);
  }
  bool ok = true;
  // The call stands to the left of `&& ok`, so the remaining names are still tried after a
  // failure. The result is success just when all six succeed.
  for (const char* name : kAggregates) ok = node.SetAggregate(ref, -1, name, levelKind, 0, testOnly).Succeeded() && ok;
  return TXSuccess::From(ok);
}
}  // namespace

// This form works with level kind 0 and the Alt form with 1; type choice and removal are the same
// for both.
TXSuccess TXStructureNode::SetDefaultAggregate(const TXStructureRef* ref, int on, int testOnly) {
  return DefaultAggregate(*this, ref, on, 0, testOnly);
}
TXSuccess TXStructureNode::SetDefaultAggregateAlt(const TXStructureRef* ref, int on, int testOnly) {
  return DefaultAggregate(*this, ref, on, 1, testOnly);
}

// The position selects the action: negative removes the variable's sort, 0 or beyond the end
// appends, and 1 up to the size inserts before the sort now at that place. An existing sort is not
// moved or turned by this call.
TXSuccess TXStructureNode::SetSort(const TXStructureRef* ref, int position, int ascending, int skip, int testOnly) {
  TXBlockFmt* b = Block();
  const uint32_t v = VariableOf(ref);
  if (skip == 1 || !b || !v || !b->AcceptsVariable(v)) return TXSuccess::Failure();
  // Confirmation is sought just for a real insertion; test runs and removals do not ask.
  if (position >= 0 && !testOnly && !b->ConfirmSortRemoval(ref)) return TXSuccess::Failure();
  TXSortDescrList* sorts = b->GetSortDescrList(SortAxisOf(ref));
  if (!sorts) return TXSuccess::Failure();
  int found = -1;
  for (int i = 0; i < sorts->GetSize() && found < 0; ++i)
    if (!sorts->GetAt(i)->IsRanking() && sorts->GetAt(i)->GetVariable() == v) found = i;
  if (position < 0) {
    if (found < 0) return TXSuccess::Failure();
    if (!testOnly) {
      sorts->RemoveAt(found);
      TXBlockFmt::PropagateChangeLevel(b, TXBlockFmt::kLevelContent);
    }
    return TXSuccess::Success();
  }
  // A variable may have one ordinary sort in the list, so a caller who wants another place or
  // direction removes it first, as TransferSort does.
  if (found >= 0 || !GetDictionary()) return TXSuccess::Failure();
  if (testOnly) return TXSuccess::Success();
  // Positions count from 1 and list indices from 0. With 2 sorts, position 1 gives index 0,
  // position 2 gives index 1, and positions 0 and 3 both give index 2, the end.
  const int at = position >= 1 && position <= sorts->GetSize() ? position - 1 : sorts->GetSize();
  // The stored direction is the inverse of the flag: ascending 1 is stored as 0, other values as
  // 1.
  TXSuccess r = sorts->InsertSort(at, GetDictionary(), v, ascending == 1 ? 0 : 1);
  if (r.Succeeded()) {
    SetMeasureContext(ref, *sorts->GetAt(at));
    TXBlockFmt::PropagateChangeLevel(b, TXBlockFmt::kLevelContent);
  }
  return r;
}

TXSuccess TXStructureNode::SetSortDirectionAt(const TXStructureRef* ref, int index, int ascending, int testOnly) {
  TXSortDescrList* sorts = Block() ? Block()->GetSortDescrList(SortAxisOf(ref)) : nullptr;
  // The index runs over the whole list, rankings included, and is not checked against the
  // reference's variable; the reference just selects the list.
  if (!sorts || index < 0 || index >= sorts->GetSize()) return TXSuccess::Failure();
  if (!testOnly) {
    sorts->GetAt(index)->m_nDirection = ascending == 1 ? 0 : 1;
    TXBlockFmt::PropagateChangeLevel(Block(), TXBlockFmt::kLevelContent);
  }
  return TXSuccess::Success();
}

// With insert set, the variable joins the break at the level; otherwise a break of its own is made
// there. Level -1 without insert removes the variable's break, which is how the transfers clear
// one.
TXSuccess TXStructureNode::SetBreak(const TXStructureRef* ref, int level, int insert, int testOnly) {
  TXBlockFmt* b = Block();
  if (!b || !ref || !dynamic_cast<TXReportBlockFmt*>(b) || IsFreeFormFamily(b)) return TXSuccess::Failure();
  if (insert)
    return Checked(b->CanAddVariableToBreak(level, ref), testOnly, [&] { return b->AddVariableToBreak(level, ref); });
  // -1 is let through separately because it asks for removal and is not an index to validate.
  return Checked(level == -1 || b->IsValidBreakIndex(level), testOnly, [&] { return b->AddBreak(level, ref); });
}

// Returns a copy of the first break that holds the variable, or null. The caller owns it
// (DeleteBreakObject frees it), and changes to it take effect through SetBreakOptions.
TXBreakDescriptor* TXStructureNode::GetBreakDescriptor(const TXStructureRef* ref) const {
  auto* b = dynamic_cast<TXReportBlockFmt*>(Block());
  TXBreakDescrList* list = b && ref ? b->GetBreakList(ref->GetLevelAxis() == 1 ? 1 : 0) : nullptr;
  for (int i = 0; list && i < list->GetSize(); ++i)
    if (list->GetAt(i)->HasVariable(ref->GetVariable())) return list->GetAt(i)->Clone();
  return nullptr;
}

TXSuccess TXStructureNode::SetBreakOptions(const TXStructureRef* ref, const TXBreakDescriptor* item, int testOnly) {
  TXBlockFmt* b = Block();
  if (!b || !ref || !item || IsFreeFormFamily(b) || !dynamic_cast<TXReportBlockFmt*>(b)) return TXSuccess::Failure();
  return testOnly ? TXSuccess::Success() : b->SetBreakOptions(ref, *item);
}

TXSuccess TXStructureNode::MoveBreak(const TXStructureRef* ref, int level, int testOnly) {
  auto* b = dynamic_cast<TXReportBlockFmt*>(Block());
  if (!b || !ref || IsFreeFormFamily(b)) return TXSuccess::Failure();
  if (testOnly) return TXSuccess::Success();
  // The level is first judged here, by the block, so a test run says nothing about it. The change
  // is announced just after a successful move.
  TXSuccess r = b->MoveBreak(ref, level);
  if (r.Succeeded()) TXBlockFmt::PropagateChangeLevel(b, TXBlockFmt::kLevelContent);
  return r;
}

TXSuccess TXStructureNode::GetAxisItemCount(int axis, int* count) const {
  auto* b = dynamic_cast<TXReportBlockFmt*>(Block());
  if (!b || !count) return TXSuccess::Failure();
  // Axis 1 selects the second list and other values the first, so an out-of-range axis is not
  // refused.
  return b->GetBreakCount(axis == 1 ? 1 : 0, *count);
}

TXSuccess TXStructureNode::DeleteBreakObject(TXBreakDescriptor* object) const {
  if (!object) return TXSuccess::Failure();
  delete object;
  return TXSuccess::Success();
}

TXSuccess TXStructureNode::GetAvailableAggregates(const TXStructureRef* ref, TXAggregateFlags& out) const {
  out.fill(0);
  if (!Block() || !ref) return TXSuccess::Failure();
  TXBlockFmt::AggregateRow row{};
  TXSuccess r = Block()->GetAggregateAvailability(ref, row);
  // The row starts zeroed and is copied even when the block reports failure, so the output is
  // defined either way; GetAggregates below copies on success alone.
  std::copy(row.begin(), row.end(), out.begin());
  return r;
}

TXSuccess TXStructureNode::GetAggregates(const TXStructureRef* ref, int position, int levelKind,
                                         TXAggregateFlags& out) const {
  // In this table 1 means absent, so a failed query reads as no aggregates at all.
  out.fill(1);
  if (!Block() || !ref) return TXSuccess::Failure();
  TXBlockFmt::AggregateRow row{};
  TXSuccess r = Block()->GetAggregateStates(ref, position, levelKind != 0, row);
  if (r.Succeeded()) std::copy(row.begin(), row.end(), out.begin());
  return r;
}

// These six wrappers fix just the aggregate's name; position, level kind, on and test flag pass
// through in the order SetAggregate expects.
TXSuccess TXStructureNode::SetAggregateSum(const TXStructureRef* r, int p, int k, int on, int t) {
  return SetAggregate(r, p, "SUM", k, on, t);
}
TXSuccess TXStructureNode::SetAggregateCount(const TXStructureRef* r, int p, int k, int on, int t) {
  return SetAggregate(r, p, "COUNT", k, on, t);
}
TXSuccess TXStructureNode::SetAggregateAvg(const TXStructureRef* r, int p, int k, int on, int t) {
  return SetAggregate(r, p, "AVG", k, on, t);
}
TXSuccess TXStructureNode::SetAggregateMin(const TXStructureRef* r, int p, int k, int on, int t) {
  return SetAggregate(r, p, "MIN", k, on, t);
}
TXSuccess TXStructureNode::SetAggregateMax(const TXStructureRef* r, int p, int k, int on, int t) {
  return SetAggregate(r, p, "MAX", k, on, t);
}
TXSuccess TXStructureNode::SetAggregatePercent(const TXStructureRef* r, int p, int k, int on, int t) {
  return SetAggregate(r, p, "PERCENT", k, on, t);
}

TXSuccess TXStructureNode::SetAggregates(const TXStructureRef* ref, int position, int levelKind,
                                         const TXAggregateFlags& absent, int testOnly) {
  // The state 2 ("differs between levels") leaves that aggregate alone.
  static constexpr int kOrder[6] = {0, 1, 2, 4, 3, 5};  // SUM, COUNT, AVG, MAX, MIN, PERCENT
  bool ok = true;
  // The flags state absence, so they are inverted for SetAggregate. Flags {0, 1, 2, 1, 1, 1} turn
  // SUM on, leave AVG as it is and turn the other four off. MAX is handled before MIN, unlike the
  // order of the name table.
  for (int i : kOrder) {
    if (absent[static_cast<size_t>(i)] == 2) continue;
    // As in DefaultAggregate, the call comes before `&& ok`, so a failure does not keep the later
    // aggregates from being set.
    ok = SetAggregate(ref, position, kAggregates[i], levelKind, absent[static_cast<size_t>(i)] ? 0 : 1, testOnly)
             .Succeeded() &&
         ok;
  }
  return TXSuccess::From(ok);
}

// ---- 80-96 rankings, replacement, drill, contexts, format.

TXSuccess TXStructureNode::SetRanking(const TXStructureRef* ref, uint32_t measure, int top, int bottom, int count,
                                      int) {
  TXBlockFmt* b = Block();
  const uint32_t v = VariableOf(ref);
  TXSortDescrList* sorts = b && v ? b->GetSortDescrList(SortAxisOf(ref)) : nullptr;
  if (!sorts) return TXSuccess::Failure();
  int found = -1;
  // A ranking is found by the variable it ranks and not by GetVariable, which holds the measure
  // set further down.
  for (int i = 0; i < sorts->GetSize() && found < 0; ++i)
    if (auto* r = dynamic_cast<TXRankingDescr*>(sorts->GetAt(i)); r && r->m_nRankedVariable == v) found = i;
  // Neither top nor bottom asks for removal, which fails when the variable has no ranking.
  // ReplaceVariable and TransferRanking use this form and ignore that failure.
  if (!top && !bottom) {
    if (found < 0) return TXSuccess::Failure();
    sorts->RemoveAt(found);
    TXBlockFmt::PropagateChangeLevel(b, TXBlockFmt::kLevelContent);
    return TXSuccess::Success();
  }
  // The static cast is valid because `found` was set just where the dynamic cast to the same type
  // succeeded.
  TXRankingDescr* ranking = found >= 0 ? static_cast<TXRankingDescr*>(sorts->GetAt(found)) : nullptr;
  if (!ranking) {
    if (!CanRank(ref)) return TXSuccess::Failure();
    auto made = std::make_unique<TXRankingDescr>();
    // Until Init succeeds the new ranking is held by the unique_ptr and freed on failure; after
    // that the list takes it, and the plain pointer is used to fill it in.
    if (made->Init(GetDictionary()).Failed()) return TXSuccess::Failure();
    ranking = made.get();
    sorts->Add(made.release());
  }
  ranking->m_nRankedVariable = v;
  // A measure of 0 keeps the one the ranking already has.
  if (measure) ranking->SetVariable(measure);
  // One count serves both ends: top set, bottom clear and count 3 store 3 and 0. An end that is
  // not asked for is reset, so an old value does not survive an update.
  ranking->m_nTopValue = top ? count : 0;
  ranking->m_nBottomValue = bottom ? count : 0;
  b->FillDescriptorContext(ranking, SortAxisOf(ref));
  TXBlockFmt::PropagateChangeLevel(b, TXBlockFmt::kLevelContent);
  return TXSuccess::Success();
}

TXSuccess TXStructureNode::TransferRanking(const TXStructureRef* a, const TXStructureRef* b, Mode mode, int testOnly) {
  if (!Block() || !a || !b) return TXSuccess::Failure();
  // The rankings are removed only; the settings do not travel.
  auto drop = [&](const TXStructureRef* r) {
    return testOnly ? TXSuccess::Success() : SetRanking(r, 0, 0, 0, 0, 0);
  };
  // A copy drops the ranking of b, a move those of a and b. An exchange names each twice, and the
  // second round finds nothing left; the drop results are ignored, so the call succeeds once block
  // and references exist.
  const TXStructureRef* steps[4] = {b, nullptr, nullptr, nullptr};
  if (mode == Mode::kMove) steps[0] = a, steps[1] = b;
  if (mode == Mode::kExchange) steps[0] = a, steps[1] = b, steps[2] = a, steps[3] = b;
  for (const TXStructureRef* r : steps)
    if (r) (void)drop(r);  // a variable without a ranking has nothing to drop
  return TXSuccess::Success();
}
TXSuccess TXStructureNode::MoveRanking(const TXStructureRef* a, const TXStructureRef* b, int t) {
  return TransferRanking(a, b, Mode::kMove, t);
}
TXSuccess TXStructureNode::CopyRanking(const TXStructureRef* a, const TXStructureRef* b, int t) {
  return TransferRanking(a, b, Mode::kCopy, t);
}
TXSuccess TXStructureNode::ExchangeRanking(const TXStructureRef* a, const TXStructureRef* b, int t) {
  return TransferRanking(a, b, Mode::kExchange, t);
}

// The old variable's ranking and sort are cleared while the reference still names it, since both
// are looked up by variable. Their settings do not pass to the new variable.
TXSuccess TXStructureNode::ReplaceVariable(const TXStructureRef* ref, uint32_t variable) {
  auto* b = dynamic_cast<TXReportBlockFmt*>(Block());
  if (!b || !ref) return TXSuccess::Failure();
  (void)SetRanking(ref, 0, 0, 0, 0, 0);  // either may be absent
  (void)SetSort(ref, -1, 0, 0, 0);
  return b->ReplaceVariable(ref, variable);
}

TXSuccess TXStructureNode::SetDrillFilter(const TXStructureRef* ref, const TXTypedValue& value) {
  if (!Block() || !VariableOf(ref)) return TXSuccess::Failure();
  return Block()->SetDrillFilterValue(VariableOf(ref), &value);
}

TXSuccess TXStructureNode::GetDrillResult(uint32_t variable, int32_t& count, TXColumn*& column) {
  return Block() ? Block()->GetDrillListOfValues(variable, count, column) : TXSuccess::Failure();
}
TXSuccess TXStructureNode::GetDrillValues(uint32_t variable, const TXTypedValue& value, uint32_t other,
                                          int32_t& count, TXBlockDescr* structure) {
  return Block() ? Block()->SelectDrillValue(variable, value, other, count, structure) : TXSuccess::Failure();
}
// This and the three methods after it differ in how they name the variable and in whether a
// structure is given; they all end in GetDrillValuesOfVariableIn, where a null reference arrives
// as variable 0 and fails.
TXSuccess TXStructureNode::GetDrillValuesOf(TXDrillValues& out, const TXStructureRef* ref) {
  return GetDrillValuesOfVariableIn(out, VariableOf(ref), nullptr);
}
TXSuccess TXStructureNode::GetDrillValuesOfIn(TXDrillValues& out, const TXStructureRef* ref, TXBlockDescr* structure) {
  return GetDrillValuesOfVariableIn(out, VariableOf(ref), structure);
}
TXSuccess TXStructureNode::GetDrillValuesOfVariable(TXDrillValues& out, uint32_t variable) {
  return GetDrillValuesOfVariableIn(out, variable, nullptr);
}
TXSuccess TXStructureNode::GetDrillValuesOfVariableIn(TXDrillValues& out, uint32_t variable,
                                                      TXBlockDescr* structure) {
  // The result is cleared before the checks, so after a failure for want of block or variable it
  // holds no earlier count or column.
  out = TXDrillValues();
  if (!Block() || !variable) return TXSuccess::Failure();
  return Block()->GetDrillListOfValues(variable, out.count, out.column, structure);
}

const TXTypedValue* TXStructureNode::GetDrillFilterValue(const TXStructureRef* ref) const {
  return Block() ? Block()->FindDrillValue(VariableOf(ref)) : nullptr;
}

// The blocks' slots 100 and 101; the index of the measure form names no
// item of its own (the entry does).
TXCalcContext* TXStructureNode::BuildMeasureContext(const TXStructureRef* ref, int flag, int) const {
  // The caller owns the context; SetMeasureContext holds it in a unique_ptr.
  return Block() && ref ? Block()->MakeEntryValueContext(ref, flag != 0) : nullptr;
}
TXCalcContext* TXStructureNode::BuildItemContext(int index, int flag, int a) const {
  return Block() ? Block()->MakeItemValueContext(index, flag != 0, a) : nullptr;
}

TXFirst* TXStructureNode::SetFormat(TXFirst* format, int deleteOld) {
  TXFirst* old = m_pFormat;
  // Setting the format already held must not delete it, hence the comparison. The former format is
  // returned for the caller to deal with, or null once deleted here. The children are not rebuilt.
  if (deleteOld && old != format) {
    delete old;
    old = nullptr;
  }
  m_pFormat = format;
  return old;
}

// ---- 97-111 transfers.

TXSuccess TXStructureNode::TransferAggregates(const TXStructureRef* a, const TXStructureRef* b, Mode mode,
                                              int levelKind, int testOnly) {
  if (!a || !b) return TXSuccess::Failure();
  auto removeAll = [&](const TXStructureRef* r) {
    return levelKind ? SetDefaultAggregateAlt(r, 0, testOnly) : SetDefaultAggregate(r, 0, testOnly);
  };
  TXAggregateFlags fa, fb;
  // The states are read before anything is removed, because the removals below would wipe out what
  // is to be carried over. An exchange needs those of b as well.
  if (GetAggregates(a, -1, levelKind, fa).Failed()) return TXSuccess::Failure();
  if (mode == Mode::kExchange && GetAggregates(b, -1, levelKind, fb).Failed()) return TXSuccess::Failure();
  if (mode == Mode::kMove && removeAll(a).Failed()) return TXSuccess::Failure();
  // Both variables are cleared before a receives the states of b; b receives those of a in the
  // common last step. If one step fails, the removals already made stay.
  if (mode == Mode::kExchange &&
      (removeAll(a).Failed() || removeAll(b).Failed() || SetAggregates(a, -1, levelKind, fb, testOnly).Failed()))
    return TXSuccess::Failure();
  // The destination takes over absences as well: an aggregate that a lacks is turned off on b,
  // while a state of 2 leaves that of b alone.
  return SetAggregates(b, -1, levelKind, fa, testOnly);
}

TXSuccess TXStructureNode::TransferSort(const TXStructureRef* a, const TXStructureRef* b, Mode mode, int testOnly) {
  if (!a || !b) return TXSuccess::Failure();
  TXVariableProperties pa, pb;
  // Positions and directions are noted first, since removing a sort changes them.
  GetVariableFlags(a, pa);
  GetVariableFlags(b, pb);
  // SetSort with position -1 removes, and it fails when a has no ordinary sort, which ends the
  // move before b is touched.
  if (mode == Mode::kMove && SetSort(a, -1, 0, 0, testOnly).Failed()) return TXSuccess::Failure();
  if (mode == Mode::kExchange &&
      (SetSort(a, -1, 0, 0, testOnly).Failed() || SetSort(a, pb.sortIndex + 1, pb.ascending, 0, testOnly).Failed() ||
       SetSort(b, -1, 0, 0, testOnly).Failed()))
    return TXSuccess::Failure();
  // sortIndex counts from 0 and SetSort from 1, hence the + 1: the sort at index 2 is asked for at
  // position 3. SetSort refuses a variable that is already sorted, so a copy needs b to be without
  // a sort.
  return SetSort(b, pa.sortIndex + 1, pa.ascending, 0, testOnly);
}

TXSuccess TXStructureNode::TransferBreak(const TXStructureRef* a, const TXStructureRef* b, Mode mode, int testOnly) {
  if (!a || !b) return TXSuccess::Failure();
  TXVariableProperties pa, pb;
  // Both levels are noted before a break is removed, because a removal can shift the level of the
  // other.
  GetVariableFlags(a, pa);
  GetVariableFlags(b, pb);
  if (mode == Mode::kMove && SetBreak(a, -1, 0, testOnly).Failed()) return TXSuccess::Failure();
  // In an exchange both breaks are gone before either is made again; then a takes the old level of
  // b, and the last call gives b the old level of a.
  if (mode == Mode::kExchange && (SetBreak(a, -1, 0, testOnly).Failed() || SetBreak(b, -1, 0, testOnly).Failed() ||
                                  SetBreak(a, pb.breakLevel, 0, testOnly).Failed()))
    return TXSuccess::Failure();
  return SetBreak(b, pa.breakLevel, 0, testOnly);
}

// The named transfers that follow fix the mode and, for aggregates, the level kind (1 in the Alt
// forms). The first reference is the source, the second the destination, and the last argument is
// the test flag.
TXSuccess TXStructureNode::MoveAggregates(const TXStructureRef* a, const TXStructureRef* b, int t) {
  return TransferAggregates(a, b, Mode::kMove, 0, t);
}
TXSuccess TXStructureNode::MoveAggregatesAlt(const TXStructureRef* a, const TXStructureRef* b, int t) {
  return TransferAggregates(a, b, Mode::kMove, 1, t);
}
TXSuccess TXStructureNode::MoveSort(const TXStructureRef* a, const TXStructureRef* b, int t) {
  return TransferSort(a, b, Mode::kMove, t);
}
TXSuccess TXStructureNode::MoveBreakOf(const TXStructureRef* a, const TXStructureRef* b, int t) {
  return TransferBreak(a, b, Mode::kMove, t);
}
// Move, copy and exchange of the "other" group are refused for every reference, in test runs too.
TXSuccess TXStructureNode::MoveOther(const TXStructureRef*, const TXStructureRef*, int) { return TXSuccess::Failure(); }
TXSuccess TXStructureNode::CopyAggregates(const TXStructureRef* a, const TXStructureRef* b, int t) {
  return TransferAggregates(a, b, Mode::kCopy, 0, t);
}
TXSuccess TXStructureNode::CopyAggregatesAlt(const TXStructureRef* a, const TXStructureRef* b, int t) {
  return TransferAggregates(a, b, Mode::kCopy, 1, t);
}
TXSuccess TXStructureNode::CopySort(const TXStructureRef* a, const TXStructureRef* b, int t) {
  return TransferSort(a, b, Mode::kCopy, t);
}
TXSuccess TXStructureNode::CopyBreakOf(const TXStructureRef* a, const TXStructureRef* b, int t) {
  return TransferBreak(a, b, Mode::kCopy, t);
}
TXSuccess TXStructureNode::CopyOther(const TXStructureRef*, const TXStructureRef*, int) { return TXSuccess::Failure(); }
TXSuccess TXStructureNode::ExchangeAggregates(const TXStructureRef* a, const TXStructureRef* b, int t) {
  return TransferAggregates(a, b, Mode::kExchange, 0, t);
}
TXSuccess TXStructureNode::ExchangeAggregatesAlt(const TXStructureRef* a, const TXStructureRef* b, int t) {
  return TransferAggregates(a, b, Mode::kExchange, 1, t);
}
TXSuccess TXStructureNode::ExchangeSort(const TXStructureRef* a, const TXStructureRef* b, int t) {
  return TransferSort(a, b, Mode::kExchange, t);
}
TXSuccess TXStructureNode::ExchangeBreakOf(const TXStructureRef* a, const TXStructureRef* b, int t) {
  return TransferBreak(a, b, Mode::kExchange, t);
}
TXSuccess TXStructureNode::ExchangeOther(const TXStructureRef*, const TXStructureRef*, int) {
  return TXSuccess::Failure();
}

// ---- 112-114.

TXSuccess TXStructureNode::InsertAxisVariableDefault(int axis, int position, const TXStructureRef* ref, int t) {
  // Mode 0 uses the block's general insertion, for charts as well; the charts' own insertion is
  // reached with mode 1 alone.
  return InsertAxisVariable(axis, position, ref, 0, t);
}

TXSuccess TXStructureNode::ForwardToReport(int a, int testOnly) {
  // The test answer comes before the block check, so a test run succeeds even on a node without a
  // block.
  if (testOnly) return TXSuccess::Success();
  return Block() ? Block()->ForwardToReport(a) : TXSuccess::Failure();
}

TXSuccess TXStructureNode::InsertLineVariableDefault(int line, int position, const TXStructureRef* ref, int t) {
  // Mode 0 goes to the block's InsertObject after the line check; adding a series directly to a
  // chart group needs mode 1.
  return InsertLineVariable(line, position, ref, 0, t);
}
