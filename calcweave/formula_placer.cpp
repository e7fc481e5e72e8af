/*
 * Turns a formula's expression tree into computed columns on the frames of a calculation plan.
 * Place copies the compiled tree, writes its constants to the constant frame and starts WalkNode,
 * which handles each tree node in turn: settle its context, find a plan node for it, walk its
 * operands, then create its column. An operand hands back a frame and a column name, and its
 * parent writes them into its own script in place of numbered placeholders. The contexts of the
 * enclosing aggregations sit in m_stack, oldest first, so every push must be undone before the
 * walk returns to the parent.
 */
#include "calcweave/formula_placer.h"

#include <memory>
#include <set>

#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "calcweave/calc_node.h"
#include "calcweave/calc_plan.h"
#include "calcweave/calc_trace.h"
#include "calcweave/formula_script.h"
#include "calcweave/frame_names.h"
#include "calcweave/frame_scripts.h"
#include "dataforge/dictionary/expression_node.h"
#include "dataforge/dictionary/filter_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "dataforge/frame.h"
#include "dataforge/requests.h"
#include "utilkit/tree.h"

namespace {

TXCalcNode* NodeOf(const TXTreeNode* t) { return TXCalcPlan::NodeOf(t); }

void PreOrder(TXTreeNode* t, std::vector<TXTreeNode*>& out) { TXCalcPlan::ListPreOrder(t, out); }

// Key order does not matter, but the size check next to the set comparison rejects a projection
// that lists a key twice. With no sort above it, a projection on the right keys passes at once.
bool IsProjectionOn(const TXTreeNode* t, const TXCalcContext& context) {
  const TXCalcNode* n = NodeOf(t);
  if (!n || n->m_cKind != TXNodeKind::kProjection) return false;
  std::set<uint32_t> keys;
  for (int i = 0; i < n->m_keys.GetSize(); ++i) keys.insert(n->m_keys.GetAt(i));
  const TXVariableList& dims = context.GetDimensions();
  if (keys != std::set<uint32_t>(dims.begin(), dims.end()) || static_cast<size_t>(n->m_keys.GetSize()) != dims.size())
    return false;
  // Below a sort that orders by a measure of a wider context before these
  // keys, the projection has a row per run of them, not per value: it does
  // not serve the context.
  const TXCalcNode* sort = NodeOf(txscripts::NearestSortAncestor(t));
  TXDWordSet set;
  for (TXVariable v : dims) set.Add(v);
  return !sort || TXCalcNode::KeepsGroupsWhole(*sort, set);
}

// The walk rewrites scripts, so it works on a copy of the compiled tree.
std::unique_ptr<TXExpressionNode> CloneTree(const TXExpressionNode& e) {
  // Copied member by member: anything added to the expression node has to be copied here too, or
  // the walk will not see it.
  auto c = std::make_unique<TXExpressionNode>();
  c->SetScript(e.GetScript());
  c->GetContext() = e.GetContext();
  c->SetModifier(e.GetModifier());
  c->SetOwnVariable(e.GetOwnVariable());
  c->SetAggregates(e.Aggregates());
  c->SetAggregateName(e.GetAggregateName());
  c->SetOwnContext(e.HasOwnContext());
  // The copy owns a filter list of its own, which is why WhereNode compares filter contents and
  // not pointers.
  if (e.GetWhere()) c->SetWhere(std::unique_ptr<TXFilterList>(e.GetWhere()->Clone()));
  c->SetComparisonForm(e.HasComparisonForm());
  c->SetFirstOperandFlag(e.GetFirstOperandFlag());
  c->SetValueKind(e.GetValueKind());
  c->GetConstants() = e.GetConstants();
  for (int i = 0; i < e.GetOperandCount(); ++i) c->AddOperand(CloneTree(*e.GetOperand(i)));
  return c;
}

// Placeholders are numbered by operand position: for i = 1 the script's $PREVFRAME1$ and
// $PREVCOLUMN1$ are filled in.
void ReplaceOperand(TXString& script, int i, const TXString& frame, const TXString& column) {
  script.Replace(std::string_view(TXString::Formatted("$PREVFRAME%d$", i)), std::string_view(frame));
  script.Replace(std::string_view(TXString::Formatted("$PREVCOLUMN%d$", i)), std::string_view(column));
}

// Returns a reference, so a null node needs the static empty string, which outlives the call.
const TXString& FrameName(const TXTreeNode* t) {
  static const TXString kNone;
  const TXCalcNode* n = NodeOf(t);
  return n ? n->m_strFrameName : kNone;
}

// The text between the script's first pair of double quotes.
TXString QuotedHead(const TXString& script) {
  // For AGG("SUM",x) the quotes are at 4 and 8, so Mid(5, 3) gives SUM. A script without two
  // quotes gives an empty text, which matches no aggregate name.
  const int open = script.Find('"');
  const int close = open < 0 ? -1 : script.Find('"', open + 1);
  return close < 0 ? TXString() : script.Mid(open + 1, close - open - 1);
}

}  // namespace

TXFormulaPlacer::TXFormulaPlacer(TXVariableDictionnary* dict, TXFrame* constantFrame)
    : m_pDictionary(dict), m_pConstantFrame(constantFrame) {
  // Without a constant frame the name stays empty, and Place refuses to run.
  if (constantFrame) m_strConstantFrame = constantFrame->GetName();
}

bool TXFormulaPlacer::IsFormulaMeasure(const TXVariableEntry& e) {
  return e.m_valid && e.IsMeasure() && e.IsFormula() && e.GetExpression();
}

// Gives a plain measure, which has no expression, a one-node tree so that it goes through the same
// walk as a formula. The placeholders in its script are filled in at the end of WalkNode.
std::unique_ptr<TXExpressionNode> TXFormulaPlacer::MakeVariableLeaf(const TXVariableEntry& entry) {
  auto leaf = std::make_unique<TXExpressionNode>();
  leaf->SetScript(TXString::Formatted("$LOCALFRAME$/$VARIABLE%u$[]", entry.GetReference()));
  leaf->SetOwnVariable(entry.GetReference());
  leaf->SetValueKind(entry.GetDataType() == kTXDataNumber ? kTXValueDouble : kTXValueEmpty);
  return leaf;
}

// Makes the measure readable in the nearest sort frame above n, then in each ancestor in turn,
// every column reading the one made just before it. Returns false only if there is no sort frame
// to start from or its column fails. A failure higher up just ends the climb, so true does not
// promise a column in every ancestor.
bool TXFormulaPlacer::CarryMeasureToSortFrames(TXTreeNode* n, const TXVariableEntry& entry, const TXString& column,
                                               const TXString& measureName, bool stopAtFilters) {
  TXTreeNode* s = txscripts::NearestSortAncestor(n);
  if (!NodeOf(n) || !s || !NodeOf(s)->m_pFrame) return false;
  const int32_t type = entry.GetDataType() == kTXDataNumber ? kTXValueDouble : kTXColumnTypeAnyValue;
  TXString projector;
  (void)TXMakeProjectorName(FrameName(n), projector);
  TXString previousColumn = txnames::NextMeasureColumn();
  if (!txframes::CreateOnTheFlyColumn(NodeOf(s)->m_pFrame, TXColumnRequest(previousColumn, type, 0, 0, 1, 0),
                                       TXString::Formatted("%s/%s[%s/%s[]]", FrameName(n), column, FrameName(s),
                                                           projector))
           .Succeeded())
    return false;
  TXString previousFrame = FrameName(s);
  for (TXTreeNode* a = s->GetParent(); a; a = a->GetParent()) {
    TXCalcNode* an = NodeOf(a);
    if (!an || !an->m_pFrame) break;
    const TXString c = txnames::MeasureSortKeyColumn(an->m_strFrameName, measureName);
    if (!txframes::CreateOnTheFlyColumn(an->m_pFrame, TXColumnRequest(c, type, 0, 0, 1, 0),
                                         TXString::Formatted("%s/%s[%s/%s[]]", previousFrame, previousColumn,
                                                             an->m_strFrameName,
                                                             txnames::ReverseIndexColumn(previousFrame)))
             .Succeeded())
      break;
    previousFrame = an->m_strFrameName;
    previousColumn = c;
    // Tested after the column is made, so the filter's own frame still receives the measure.
    if (stopAtFilters && an->m_cKind == TXNodeKind::kFilter) break;
  }
  return true;
}

TXTreeNode* TXFormulaPlacer::FirstProjection(TXTreeNode* q, const TXCalcContext& context) {
  return TXCalcPlan::FindBelow(q, [&context](TXTreeNode* t) { return IsProjectionOn(t, context); });
}

// Takes the first match in pre-order, so a projection is preferred to those beneath it.
TXTreeNode* TXFormulaPlacer::FirstProjectionFrom(TXTreeNode* q, const TXCalcContext& context) {
  std::vector<TXTreeNode*> sub;
  PreOrder(q, sub);
  for (TXTreeNode* t : sub)
    if (IsProjectionOn(t, context)) return t;
  return nullptr;
}

// A projection for the context at `top` passes when it is the oldest
// context, or does not cover the next older one, or its subtree holds a
// projection for the older one that passes in turn.
bool TXFormulaPlacer::ChainTest(TXTreeNode* p, size_t top) const {
  // Example: with {Country} below {Country, City} on the stack, a projection on {Country, City}
  // passes only if its subtree holds a projection on {Country}, since the outer aggregation is
  // then computed from the inner one's rows.
  if (top == 0) return true;
  const TXCalcContext& t = m_stack[top];
  const TXCalcContext& u = m_stack[top - 1];
  if (!t.Covers(u)) return true;
  std::vector<TXTreeNode*> sub;
  PreOrder(p, sub);
  for (TXTreeNode* s : sub)
    if (IsProjectionOn(s, u) && ChainTest(s, top - 1)) return true;
  return false;
}

// Looks for a projection on the newest context from which the older ones can be reached as well.
// An empty stack gives null.
TXTreeNode* TXFormulaPlacer::StackSearch(TXTreeNode* q) const {
  if (!q || m_stack.empty()) return nullptr;
  const size_t top = m_stack.size() - 1;
  return TXCalcPlan::FindBelow(
      q, [this, top](TXTreeNode* t) { return IsProjectionOn(t, m_stack[top]) && ChainTest(t, top); });
}

TXTreeNode* TXFormulaPlacer::WhereNode(TXTreeNode* q, const TXExpressionNode& e) const {
  if (!q || !e.GetWhere()) return nullptr;
  auto matches = [&e](const TXTreeNode* t) {
    const TXCalcNode* n = NodeOf(t);
    return n && n->m_cKind == TXNodeKind::kFilter && n->m_strKey.Left(5) == "Where" && n->m_pFilters &&
           *n->m_pFilters == *e.GetWhere();
  };
  // Direct children are tried first: plain pre-order would prefer a deep match under the first
  // child to a filter that is the second child.
  for (int i = 0; i < q->GetChildCount(); ++i)
    if (matches(q->GetChild(i))) return q->GetChild(i);
  std::vector<TXTreeNode*> sub;
  PreOrder(q, sub);
  for (TXTreeNode* t : sub)
    if (matches(t)) return t;
  return nullptr;
}

// Makes the operand's column readable in n's frame. On one branch a single column indexed by the
// projector is enough; otherwise the value goes through both sort frames in three columns. The
// output names are set only after the last column exists, so a failed carry leaves them untouched.
bool TXFormulaPlacer::Carry(const Result& operand, TXTreeNode* n, int32_t valueKind, TXString& frame,
                            TXString& column) {
  const int32_t type = valueKind ? valueKind : kTXColumnTypeAnyValue;
  TXString projector;
  (void)TXMakeProjectorName(operand.frame, projector);
  if (txscripts::IsAncestor(operand.node, n)) {
    const TXString c = txnames::NextMeasureColumn();
    if (!txframes::CreateOnTheFlyColumn(NodeOf(n)->m_pFrame, TXColumnRequest(c, type, 0, 0, 1, 0),
                                         TXString::Formatted("%s/%s[%s/%s[]]", operand.frame, operand.column,
                                                             FrameName(n), projector))
             .Succeeded())
      return false;
    frame = FrameName(n);
    column = c;
    return true;
  }
  // Up to the operand's sort frame, across to the target's sort frame, then
  // down to the first row of each of the target's groups.
  TXTreeNode* so = txscripts::NearestSortAncestor(operand.node);
  TXTreeNode* sn = txscripts::NearestSortAncestor(n);
  if (!so || !sn || !NodeOf(so)->m_pFrame || !NodeOf(sn)->m_pFrame) return false;
  const TXString c1 = txnames::NextMeasureColumn();
  if (!txframes::CreateOnTheFlyColumn(NodeOf(so)->m_pFrame, TXColumnRequest(c1, type, 0, 0, 1, 0),
                                       TXString::Formatted("%s/%s[%s/%s[]]", operand.frame, operand.column,
                                                           FrameName(so), projector))
           .Succeeded())
    return false;
  // Read from the inside out: the target sort's Index gives a row of the parent frame, and the
  // parent's reverse index turns that into a row of the operand's sort frame. Both sorts must
  // therefore index the rows of the same parent.
  const TXString c2 = txnames::NextMeasureColumn();
  if (!txframes::CreateOnTheFlyColumn(
           NodeOf(sn)->m_pFrame, TXColumnRequest(c2, type, 0, 0, 1, 0),
           TXString::Formatted("%s/%s[%s/%s[%s/Index[]]]", FrameName(so), c1, FrameName(so->GetParent()),
                               txnames::ReverseIndexColumn(FrameName(so)), FrameName(sn)))
           .Succeeded())
    return false;
  const TXString c3 = txnames::NextMeasureColumn();
  if (!txframes::CreateOnTheFlyColumn(
           NodeOf(n)->m_pFrame, TXColumnRequest(c3, type, 0, 0, 1, 0),
           TXString::Formatted("%s/%s[GET_MIN_INDEX(%s/Index)]", FrameName(sn), c2, FrameName(sn)))
           .Succeeded())
    return false;
  frame = FrameName(n);
  column = c3;
  return true;
}

// The caller's context is overwritten only on success, so WalkNode can fall back on the inherited
// one. Without an item nothing is resolved.
bool TXFormulaPlacer::ContextAtItem(TXVariable variable, TXCalcContext& context) const {
  TXCalcContext resolved;
  if (!m_pItem || !m_pItem->ResolveAt(variable, resolved).Succeeded()) return false;
  context = resolved;
  return true;
}

// Uses a placer of its own, because Place clears the stack and resets the column names, which the
// outer walk still needs. The depth passed on is what stops formulas that name each other from
// recursing without end.
TXTreeNode* TXFormulaPlacer::PlaceNamedMeasure(const TXVariableEntry& own, TXTreeNode* q) {
  TXCalcContext context;
  if (!ContextAtItem(own.GetReference(), context)) return nullptr;
  TXFormulaPlacer nested(m_pDictionary, m_pConstantFrame);
  nested.m_nDepth = m_nDepth + 1;
  TXTreeNode* out = nullptr;
  if (!nested.Place(&own, q, context, false, out, m_pItem).Succeeded()) return nullptr;
  return out;
}

// Success with a null out is possible: it means that the result, a constant or a special value,
// lives in the constant frame and not at a plan node.
TXSuccess TXFormulaPlacer::Place(const TXVariableEntry* entry, TXTreeNode* q, const TXCalcContext& context,
                                 bool rowMode, TXTreeNode*& out, const TXBlockItem* item) {
  out = nullptr;
  m_pItem = item;
  if (!entry || !m_pConstantFrame) return TXSuccess::Failure();
  std::unique_ptr<TXExpressionNode> leaf;
  // Only a plain measure may lack an expression; a formula or a constant without one is refused.
  if (!entry->GetExpression()) {
    if (!entry->IsMeasure() || entry->IsFormula() || entry->IsConstant()) return TXSuccess::Failure();
    leaf = MakeVariableLeaf(*entry);
  }
  m_pEntry = entry;
  m_bRowMode = rowMode;
  m_stack.clear();
  m_strVariableColumn = entry->GetColumnName(0);
  m_strConstantColumn = txnames::ConstantColumn(m_strVariableColumn);
  const TXExpressionNode& compiled = leaf ? *leaf : *entry->GetExpression();
  // Also the row of the special value, which is written right after the constants.
  m_nConstants = static_cast<uint32_t>(compiled.GetConstants().size());
  std::unique_ptr<TXExpressionNode> tree;
  if (rowMode && entry->GetKind() == kTXKindFormula) {
    // A row formula is one script over the node's own rows.
    tree = std::make_unique<TXExpressionNode>();
    tree->SetScript(compiled.Flatten());
    tree->SetValueKind(compiled.GetValueKind());
  } else {
    tree = CloneTree(compiled);
  }
  if (m_nConstants && !TXWriteFormulaConstants(m_pConstantFrame, m_strConstantColumn, compiled.GetConstants())
                           .Succeeded())
    return TXSuccess::Failure();
  Result r;
  if (!WalkNode(tree.get(), context, q, nullptr, nullptr, true, r)) return TXSuccess::Failure();
  out = r.node;
  return TXSuccess::Success();
}

// Places one tree node: h is the inherited context, q the plan node to search from, x the parent
// and z the parent's context, both null when there is no parent. False means that no usable node
// or frame was found. A context that is not covered, or a value that cannot be computed, still
// returns true and yields a column reading the special value.
bool TXFormulaPlacer::WalkNode(TXExpressionNode* e, const TXCalcContext& h, TXTreeNode* q, TXExpressionNode* x,
                               const TXCalcContext* z, bool isRoot, Result& r) {
  // 1. The node's context. A formula measure the formula names is computed
  // in the context it has as a cell at the item's levels, where its own
  // formula puts it (under an aggregation, the aggregation's context holds).
  TXCalcContext y = h;
  const TXVariableEntry* named = e->CarriesOwnVariable() && m_pDictionary ? m_pDictionary->GetEntry(e->GetOwnVariable())
                                                                          : nullptr;
  // ContextAtItem comes last because it overwrites y, which must keep the inherited context
  // whenever one of the other conditions fails.
  const bool namedMeasure = named && IsFormulaMeasure(*named) && !m_bRowMode && !(x && x->Aggregates()) &&
                            m_nDepth < kMaxNamedDepth && ContextAtItem(named->GetReference(), y);
  // The named formula's own modifier goes first, so that the one written at the place of use is
  // applied on top of it.
  if (namedMeasure) named->GetExpression()->GetModifier().ApplyTo(y);
  e->GetModifier().ApplyTo(y);
  r.context = y;
  r.ownContext = e->HasOwnContext();
  const bool constant = m_pEntry->IsConstant();
  bool uncovered = false;
  bool cannot = false;
  bool needsNode = true;
  TXTreeNode* n = nullptr;

  // 2. The plan node that serves it.
  const bool rowFormula = m_pEntry->GetKind() == kTXKindFormula && !m_pEntry->IsMeasure();
  if (m_bRowMode || rowFormula) {
    n = q;
  } else if (constant) {
    needsNode = false;
  } else if (e->HasOwnContext()) {
    n = WhereNode(q, *e);
  } else if (x && x->HasOwnContext()) {
    // Here q is already the parent's filter node, so the search stays within the filtered rows.
    n = FirstProjection(q, y);
  } else if (x && x->Aggregates()) {
    // An operand must be at least as detailed as its aggregation. In Sum(<Revenue> In (<Country>))
    // In (<Country>, <City>) y is {Country} and z is {Country, City}: y does not cover z, and the
    // cell reads #ERR17.
    if (!z || !y.Covers(*z)) {
      cannot = true;
    } else if (x->HasComparisonForm()) {
      if (x->GetOperandCount() < 2) {
        cannot = true;
      } else {
        TXCalcContext d = y;
        x->GetOperand(1)->GetModifier().ApplyTo(d);
        if (!y.Covers(d)) {
          cannot = true;
        } else {
          // When the operand shares its aggregation's context, that context is already on top of
          // the stack, so the wider d goes in at the oldest end: [{Country, City}] with d =
          // {Country} becomes [{Country}, {Country, City}]. The projection found then also leads
          // to one for d. Each branch is undone at its own end after the search.
          const bool bottom = *z == y;
          if (bottom)
            m_stack.insert(m_stack.begin(), d);
          else
            m_stack.push_back(y);
          n = StackSearch(q);
          if (bottom)
            m_stack.erase(m_stack.begin());
          else
            m_stack.pop_back();
        }
      }
    } else {
      m_stack.push_back(y);
      n = StackSearch(q);
      m_stack.pop_back();
      // Falls back to a projection on the context alone, with no check that the outer contexts can
      // be reached from it.
      if (!n) n = FirstProjection(q, y);
    }
  } else if (h.Covers(y)) {
    // An aggregation with operands gets no node yet: it is chosen in step 3, from where the
    // operand ended up.
    if (!(e->Aggregates() && e->GetOperandCount() > 0)) n = FirstProjection(q, y);
  } else {
    // For example, a cell at the Country level naming {Country, City} asks for more detail than it
    // has, and reads #ERR16.
    uncovered = true;
  }
  // The named measure's column, made where the node reads it.
  if (namedMeasure && !uncovered && !cannot)
    if (TXTreeNode* placed = PlaceNamedMeasure(*named, q)) n = placed;

  // 3. The operands.
  TXString script = e->GetScript();
  if (!uncovered && !cannot && !constant) {
    // In the comparison form only the first operand is walked; the second one supplies just the
    // modifier for the wider context.
    const int count = e->HasComparisonForm() ? std::min(1, e->GetOperandCount()) : e->GetOperandCount();
    // Lets the operands' searches chain back to this context. Each way out of the loop has to pop
    // it again, including the early return.
    if (e->Aggregates()) m_stack.push_back(y);
    for (int i = 0; i < count; ++i) {
      TXExpressionNode* operand = e->GetOperand(i);
      Result o;
      const bool ok = WalkNode(operand, y, e->HasOwnContext() ? n : q, e, &y, false, o);
      if (!ok) {
        if (e->Aggregates()) m_stack.pop_back();
        return false;
      }
      // A filtered operand's result stays at a node of its own, so this node moves there and reads
      // it directly instead of carrying it.
      if (o.ownContext || (operand->GetOperandCount() > 0 && operand->GetOperand(0)->HasOwnContext())) n = o.node;
      if (e->HasOwnContext()) {
        m_stack.push_back(o.context);
        n = StackSearch(q);
        m_stack.pop_back();
        if (!n) n = FirstProjection(q, o.context);
        if (!o.node) continue;
        if (TXTreeNode* s = txscripts::NearestSortAncestor(o.node)) {
          const TXCalcNode* sn = NodeOf(s);
          const TXCalcNode* on = NodeOf(o.node);
          TXString params;
          // Builds one group of parameters per key. An ascending key 12 adds
          // ,'A',$PREVFRAME0$/$VARIABLE12$,$LOCALFRAME$/$VARIABLE12$[] and a key missing from the
          // sort, or without a direction flag, counts as ascending.
          for (int k = 0; k < on->m_keys.GetSize(); ++k) {
            const uint32_t key = on->m_keys.GetAt(k);
            if (!o.context.HasDimension(key)) continue;
            bool descending = false;
            for (int j = 0; j < sn->m_keys.GetSize(); ++j)
              if (sn->m_keys.GetAt(j) == key)
                descending = j < sn->m_descending.GetSize() && sn->m_descending.GetAt(j) != 0;
            params += descending ? ",'D'," : ",'A',";
            params += TXString::Formatted("$PREVFRAME0$/$VARIABLE%u$,$LOCALFRAME$/$VARIABLE%u$[]", key, key);
          }
          // Has to come before ReplaceOperand and step 4, which fill in the placeholders that this
          // text brings with it.
          script.Replace("$ROWPARAM$", std::string_view(params));
        }
        ReplaceOperand(script, i, o.frame, o.column);
      } else if (e->Aggregates() && !e->HasComparisonForm()) {
        // An aggregation over a value that cannot be computed cannot be computed either, so the
        // flag is passed upwards.
        cannot = o.cannot;
        if (o.node) {
          n = FirstProjectionFrom(o.node, y);
          if (!n) n = o.node;
          // Counting in the operand's own node would see one row per group, so the script becomes
          // the plain value 1.
          if (QuotedHead(script) == "COUNT" && n == o.node)
            script = "ADD(1,0)";
          else
            ReplaceOperand(script, i, o.frame, o.column);
        }
      } else if (e->Aggregates()) {
        cannot = o.cannot;
        if (e->GetOperandCount() >= 2 && o.node) {
          TXCalcContext d = y;
          e->GetOperand(1)->GetModifier().ApplyTo(d);
          TXTreeNode* p1 = FirstProjectionFrom(o.node, d);
          n = FirstProjectionFrom(o.node, y);
          if (p1) {
            // The script reads the operand in P1's frame too: the operand is
            // placed there, in the wider context, under a column of its own.
            const TXBlockItem* item = m_pItem;
            // Without an item a named measure is not resolved at the cell's levels, so this second
            // walk keeps to the wider context d. The item is restored straight after.
            m_pItem = nullptr;
            Result wide;
            const bool placed = WalkNode(operand, d, q, nullptr, nullptr, false, wide) && wide.node;
            m_pItem = item;
            // The long pattern goes first: replacing $PREVFRAME1$ alone would break it up, and the
            // operand's column in the wider context would never be put in.
            if (placed) script.Replace("$PREVFRAME1$/$PREVCOLUMN0$", std::string_view(wide.frame + "/" + wide.column));
            script.Replace("$PREVFRAME1$", std::string_view(FrameName(p1)));
            // Done before ReplaceOperand, which would otherwise fill $PREVFRAME0$ with the
            // operand's frame.
            if (e->GetFirstOperandFlag() == 1 && n) script.Replace("$PREVFRAME0$", std::string_view(FrameName(n)));
            ReplaceOperand(script, 0, o.frame, o.column);
          } else if (n) {
            if (QuotedHead(script) == "COUNT" && n == o.node)
              script = "ADD(1,0)";
            else
              ReplaceOperand(script, 0, o.frame, o.column);
          }
        }
      } else if (!o.node || n == o.node || !n) {
        // Either both share a frame or the operand has no node because it lives in the constant
        // frame, so its names can be used as they are.
        ReplaceOperand(script, i, o.frame, o.column);
      } else {
        // A failed carry leaves the operand's placeholders: the target does
        // not derive from the operand's frame, so no read of it is right.
        TXString frame, column;
        if (Carry(o, n, e->GetValueKind(), frame, column)) ReplaceOperand(script, i, frame, column);
      }
    }
    if (e->Aggregates()) m_stack.pop_back();
  }

  // 4. The node's column.
  const bool special = uncovered || cannot;
  if (!special && !constant && !n && needsNode) {
    TXCalcTrace("ERROR : Cannot compute the column node");
    return false;
  }
  TXFrame* target = (special || constant) ? m_pConstantFrame : NodeOf(n)->m_pFrame;
  const TXString targetName = (special || constant) ? m_strConstantFrame : FrameName(n);
  if (!target) {
    TXCalcTrace("ERROR : Cannot compute the column node");
    return false;
  }
  const TXVariableEntry* own = e->CarriesOwnVariable() && m_pDictionary ? m_pDictionary->GetEntry(e->GetOwnVariable())
                                                                        : nullptr;
  const int32_t joined = n ? NodeOf(n)->m_nJoined : 0;
  TXTreeNode* sortAbove = n ? txscripts::NearestSortAncestor(n) : nullptr;
  if (special) {
    const TXTypedValue value = TXTypedValue::FromError(uncovered ? kTXErrorNotCovered : kTXErrorCannotCompute);
    static const std::vector<TXTypedValue> kNone;
    const TXExpressionNode* compiled = m_pEntry->GetExpression();
    (void)TXWriteFormulaConstants(m_pConstantFrame, m_strConstantColumn, compiled ? compiled->GetConstants() : kNone, &value);
    // With constants 1 and 2 in rows 0 and 1, m_nConstants is 2 and the script reads row 2, where
    // the special value has just been written.
    script = TXString::Formatted("%s/%s[%u]", m_strConstantFrame, m_strConstantColumn, m_nConstants);
  } else if (own && own->IsMeasure() && !own->IsFormula() && !m_bRowMode && sortAbove &&
             NodeOf(n)->m_cKind == TXNodeKind::kProjection) {
    // The engine keeps a projection's keys only: a provider measure read in
    // a projection is its sum over the group's detail rows.
    script = TXString::Formatted("AGG(\"SUM\",%s/%s)", FrameName(sortAbove), own->GetColumnName(joined));
  }
  // The order matters for scripts built above: operand texts and row parameters are already in, so
  // their local frame and variable placeholders are resolved here too.
  if (!m_bRowMode && sortAbove) script.Replace("$SORTFRAME$", std::string_view(FrameName(sortAbove)));
  script.Replace("$LOCALFRAME$", std::string_view(targetName));
  TXReplaceConstPlaceholders(script, m_strConstantFrame, m_strConstantColumn, m_nConstants);
  TXReplaceVariablePlaceholders(m_pDictionary, script, joined);
  // A null node tells the parent to read the column by name, with no carry between frames.
  r.node = (special || constant) ? nullptr : n;
  r.frame = targetName;
  // The root column is read as the variable's column in the target frame:
  // named for that frame's joined flag.
  r.column = isRoot ? m_pEntry->GetColumnName(joined) : txnames::NextDescriptionColumn(m_strVariableColumn);
  r.cannot = cannot;
  if (script.IsEmpty()) return true;
  const int32_t type = e->GetValueKind() ? e->GetValueKind() : kTXColumnTypeAnyValue;
  // Only the root's column decides the outcome; a failed inner column does not stop the walk.
  return txframes::CreateOnTheFlyColumn(target, TXColumnRequest(r.column, type, 0, 0, 1, 0), script).Succeeded() ||
         !isRoot;
}
