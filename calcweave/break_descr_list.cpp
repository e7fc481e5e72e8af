/*
 * Keeps the breaks of an axis in order and stamps each one's slot index into its flag word.
 * Insertion and removal both end in Renumber, so the stamp follows the slot, while copying relies
 * on the clones bringing their flag words along. The queries walk the slots upwards from 0, step
 * over null slots and ask each break for its variables.
 */
#include "calcweave/break_descr_list.h"

TX_IMPLEMENT_DYNCREATE(TXBreakDescrList, TXOwnedPtrArray)

TXBreakDescrList::TXBreakDescrList() { (void)CreateDefaultBreak(); }
TXBreakDescrList::~TXBreakDescrList() = default;

TXSuccess TXBreakDescrList::Init(void* owner) {
  m_pOwner = owner;
  return TXSuccess::Success();
}

TXSuccess TXBreakDescrList::CreateDefaultBreak() {
  auto* brk = new TXBreakDescriptor;
  (void)brk->Init();
  brk->m_nFlags |= TXBreakDescriptor::kHeaderBand;
  return Add(0, brk);
}

TXSuccess TXBreakDescrList::Add(int position, TXBreakDescriptor* brk) {
  InsertAt(position, brk);
  Renumber();
  return TXSuccess::Success();
}

TXSuccess TXBreakDescrList::RemoveAt(int position) {
  TXOwnedPtrArray::RemoveAt(position);
  Renumber();
  return TXSuccess::Success();
}

void TXBreakDescrList::Renumber() {
  for (int i = 0; i < GetSize(); ++i) {
    TXBreakDescriptor* b = GetAt(i);
    if (!b) continue;
    // The old position is cleared first and the other flag bits stay as they were. Slot 2 is
    // stored as 0x800; four bits are kept, so slot 16 would read back as 0 without spilling into
    // bit 14.
    b->m_nFlags = (b->m_nFlags & ~TXBreakDescriptor::kPositionMask) |
                  ((static_cast<uint32_t>(i) << TXBreakDescriptor::kPositionShift) & TXBreakDescriptor::kPositionMask);
  }
}

TXBreakDescrList* TXBreakDescrList::Clone(void* owner) const {
  auto* c = new TXBreakDescrList;
  c->CopyFrom(*this, owner);
  return c;
}

void TXBreakDescrList::CopyFrom(const TXBreakDescrList& source, void* owner) {
  m_pOwner = owner;
  // RemoveAll would delete the very breaks to be cloned, so copying a list onto itself changes the
  // owner alone.
  if (&source == this) return;
  RemoveAll();
  for (int i = 0; i < source.GetSize(); ++i) {
    const TXBreakDescriptor* b = source.GetAt(i);
    // The base Add has to be named because the two-argument Add of this class hides it. Null slots
    // are copied as null to keep positions equal.
    TXOwnedPtrArray::Add(b ? b->Clone() : nullptr);
  }
}

void TXBreakDescrList::CollectVariables(int lastPosition, bool clear, TXDWordArray& variables) const {
  if (clear) variables.RemoveAll();
  // An empty list gives -1 here and the loop does not run.
  int last = (lastPosition < 0 || lastPosition >= GetSize()) ? GetSize() - 1 : lastPosition;
  for (int i = 0; i <= last; ++i)
    if (const TXBreakDescriptor* b = GetAt(i)) (void)b->CollectVariables(variables);
}

int TXBreakDescrList::FindVariable(TXVariable variable) const {
  for (int i = 0; i < GetSize(); ++i) {
    const TXBreakDescriptor* b = GetAt(i);
    if (b && b->HasVariable(variable)) return i;
  }
  return -1;
}

bool TXBreakDescrList::OtherBreakHasVariable(TXVariable variable, int position) const {
  for (int i = 0; i < GetSize(); ++i) {
    const TXBreakDescriptor* b = GetAt(i);
    if (i != position && b && b->HasVariable(variable)) return true;
  }
  return false;
}

int TXBreakDescrList::FindByVariables(const TXDWordArray& variables) const {
  for (int i = 0; i < GetSize(); ++i) {
    const TXBreakDescriptor* b = GetAt(i);
    if (!b) continue;
    TXDWordArray own;
    (void)b->CollectVariables(own);
    // With equal counts, membership is enough and order plays no part.
    if (own.GetSize() != variables.GetSize()) continue;
    bool all = true;
    for (uint32_t v : own) all = all && variables.Contains(v);
    if (all) return i;
  }
  return -1;
}

void TXBreakDescrList::ReplaceVariable(TXVariable oldVariable, TXVariable newVariable) {
  for (int i = 0; i < GetSize(); ++i)
    if (TXBreakDescriptor* b = GetAt(i)) (void)b->ChangeVariable(oldVariable, newVariable);
}

TXSuccess TXBreakDescrList::SerializeIn(TXArchiveIn& ar) {
  RemoveAll();
  return TXOwnedPtrArray::SerializeIn(ar);
}

TXSuccess TXBreakDescrList::SerializeOut(TXArchiveOut& ar) { return TXOwnedPtrArray::SerializeOut(ar); }
