#pragma once
// TXBreakDescrList: the breaks of one block axis, outermost first, and
// TXBreakDescrListIter, a cursor over its slots.
//
// A new list holds one default break (flag bits 0 and 3, position 0). The
// list owns its breaks and, after every insertion and removal, writes each
// break's position into bits 10-13 of its flag word. The owner is the block
// format or block structure that uses the list (untyped, not owned).
//
//   TXBreakDescrList breaks;               // one default break
//   auto* brk = new TXBreakDescriptor;
//   brk->Init();
//   breaks.Add(1, brk);                    // now at position 1
//
// Stored form: utilkit's object array of the breaks (each with its class).
// Reading first deletes every break held, so the default break is replaced.

#include "calcweave/break_descr.h"

class TXBreakDescrList : public TXOwnedPtrArrayOf<TXBreakDescriptor> {
  TX_DECLARE_DYNCREATE(TXBreakDescrList)
 public:
  // Owner null, then CreateDefaultBreak.
  TXBreakDescrList();
  ~TXBreakDescrList() override;

  // Records the owner. Success.
  TXSuccess Init(void* owner);
  void* GetOwner() const { return m_pOwner; }
  void SetOwner(void* owner) { m_pOwner = owner; }

  // A new initialised break with bit 0 set, inserted at position 0.
  TXSuccess CreateDefaultBreak();
  // Inserts the break before `position` (the count appends), renumbers.
  TXSuccess Add(int position, TXBreakDescriptor* brk);
  // Deletes the break at the position, removes the slot, renumbers.
  TXSuccess RemoveAt(int position);
  // A new list for `owner` holding a clone of every break, in order.
  virtual TXBreakDescrList* Clone(void* owner) const;
  // Sets the owner, deletes every own break and holds clones of the
  // source's breaks in the same positions.
  void CopyFrom(const TXBreakDescrList& source, void* owner);

  // Appends (after emptying `variables` when `clear`) the variables of
  // breaks 0 to `lastPosition` (all of them for -1 or beyond the end).
  void CollectVariables(int lastPosition, bool clear, TXDWordArray& variables) const;
  // Position of the first break holding the variable; -1.
  int FindVariable(TXVariable variable) const;
  // True when a break at a position other than `position` holds it.
  bool OtherBreakHasVariable(TXVariable variable, int position) const;
  // Position of the first break whose variables have the array's count and
  // each appear in it; -1.
  int FindByVariables(const TXDWordArray& variables) const;
  // ChangeVariable on every break.
  void ReplaceVariable(TXVariable oldVariable, TXVariable newVariable);

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  void Renumber();

  void* m_pOwner = nullptr;
};

class TXBreakDescrListIter {
 public:
  // A null or empty list gives an empty walk.
  explicit TXBreakDescrListIter(const TXBreakDescrList* list) : m_pList(list) {}
  bool IsAtEnd() const { return !m_pList || m_nPos >= m_pList->GetSize(); }
  // The slot under the cursor (null at the end), then steps on.
  TXBreakDescriptor* Next() { return IsAtEnd() ? nullptr : m_pList->GetAt(m_nPos++); }

 private:
  const TXBreakDescrList* m_pList;
  int m_nPos = 0;
};
