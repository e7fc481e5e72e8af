/*
 * Moves owned records between a done and an undone stack, newest at the back, so an Undo followed
 * by a Redo puts a record back where it was.
 */
#include "widgetkit/undo_record.h"

TXUndoRecord::~TXUndoRecord() = default;

namespace {
void DiscardAll(std::vector<std::unique_ptr<TXUndoRecord>>& records) {
  while (!records.empty()) {
    records.back()->Discard();
    records.pop_back();
  }
}
}  // namespace

void TXUndoList::Add(std::unique_ptr<TXUndoRecord> record) {
  if (!record) return;
  DiscardAll(m_undone);
  m_done.push_back(std::move(record));
}

bool TXUndoList::Undo() {
  if (m_done.empty()) return false;
  std::unique_ptr<TXUndoRecord> record = std::move(m_done.back());
  // While the record's Undo runs, it is on neither stack and the local pointer owns it.
  m_done.pop_back();
  record->Undo();
  record->SetModified(1);  // the document no longer matches what was saved
  m_undone.push_back(std::move(record));
  return true;
}

bool TXUndoList::Redo() {
  if (m_undone.empty()) return false;
  std::unique_ptr<TXUndoRecord> record = std::move(m_undone.back());
  m_undone.pop_back();
  record->Redo();
  record->SetModified(1);
  m_done.push_back(std::move(record));
  return true;
}

void TXUndoList::Clear() {
  DiscardAll(m_undone);
  DiscardAll(m_done);
}
