/*
 * Keeps the two levels of a chart model, groups in a model and entries in a group, with one set of
 * list helpers, so both follow the same rules for inserting, searching and removing. An element
 * added belongs to the array until it is detached, after which the caller must delete it or add it
 * again.
 */
#include "layoutcore/model/graph_model.h"

namespace {

// Index of the last occurrence of p, or -1.
int FindLast(const TXPtrArray& list, const TXFirst* p) {
  // Searching from the end makes the last duplicate win: in a, b, a the answer for a is 2.
  for (int i = list.GetCount() - 1; i >= 0; --i) {
    if (list.GetAt(i) == p) return i;
  }
  return -1;
}

// Before the index when it lies below count - 1, else at the end.
void InsertBeforeOrAppend(TXPtrArray& list, TXFirst* p, int index) {
  // With three elements, index 1 inserts before the second and index 2 appends. A negative index
  // passes this test and reaches InsertAt unchanged.
  if (index < list.GetCount() - 1) {
    list.InsertAt(index, p);
  } else {
    list.Add(p);
  }
}

void DetachLast(TXPtrArray& list, const TXFirst* p) {
  const int i = FindLast(list, p);
  if (i >= 0) (void)list.DetachAt(i);  // the caller keeps the element it named
}

}  // namespace

void TXGraphModelGroup::AddEntry(TXGraphModelEntry* entry) { m_entries.Add(entry); }

void TXGraphModelGroup::InsertEntryAt(TXGraphModelEntry* entry, int index) {
  InsertBeforeOrAppend(m_entries, entry, index);
}

TXGraphModelEntry* TXGraphModelGroup::GetEntry(int index) const {
  return static_cast<TXGraphModelEntry*>(m_entries.GetAt(index));
}

int TXGraphModelGroup::IndexOf(const TXGraphModelEntry* entry) const { return FindLast(m_entries, entry); }

void TXGraphModelGroup::RemoveEntry(TXGraphModelEntry* entry) { DetachLast(m_entries, entry); }

void TXGraphModelGroup::SetFlagBit(int bit, int value) {
  if (value == 1) {
    m_flagWord |= 1 << bit;
  } else {
    // Clearing bit 2 of 0xFE masks out 4 and leaves 0xFA.
    m_flagWord &= ~(1 << bit);
  }
}

void TXGraphModel::AddGroup(TXGraphModelGroup* group) { m_groups.Add(group); }

void TXGraphModel::InsertGroupAt(TXGraphModelGroup* group, int index) {
  InsertBeforeOrAppend(m_groups, group, index);
}

int TXGraphModel::GetGroupIndex(const TXGraphModelGroup* group) const { return FindLast(m_groups, group); }

TXGraphModelGroup* TXGraphModel::GetGroup(int index) const {
  return static_cast<TXGraphModelGroup*>(m_groups.GetAt(index));
}

void TXGraphModel::RemoveGroup(TXGraphModelGroup* group) { DetachLast(m_groups, group); }
