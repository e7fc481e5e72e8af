#pragma once
// The undo records of the dialog services and the list that keeps them.
//
// A record stands for one finished user action: it can say whether its
// document is modified, mark it, show its description, and undo or redo
// the action. The base answers neutrally (not modified, no description,
// nothing to undo), so an object that takes part in the undo protocol
// without keeping state can derive from it.
//
// TXUndoList keeps the records of one view in the order they were done:
//
//   TXUndoList undo;
//   undo.Add(std::move(record));          // drops whatever could be redone
//   if (undo.CanUndo()) undo.Undo();      // the last record's Undo, then marks it modified
//   undo.Redo();                          // its Redo
//
// The list owns its records; a record dropped from it is told Discard first.

#include <memory>
#include <vector>

#include "fndkit/tx_string.h"

class TXUndoRecord {
 public:
  explicit TXUndoRecord(const TXString& description = {}) : m_description(description) {}
  virtual ~TXUndoRecord();
  TXUndoRecord(const TXUndoRecord&) = delete;
  TXUndoRecord& operator=(const TXUndoRecord&) = delete;

  const TXString& GetDescription() const { return m_description; }

  // In slot order.
  virtual int IsModified() { return 0; }
  virtual void SetModified(int flag) { (void)flag; }
  virtual int HasDescription() { return 0; }
  virtual void Undo() {}
  virtual void Redo() {}
  virtual void Discard() {}

 private:
  TXString m_description;
};

class TXUndoList {
 public:
  TXUndoList() = default;
  ~TXUndoList() { Clear(); }
  TXUndoList(const TXUndoList&) = delete;
  TXUndoList& operator=(const TXUndoList&) = delete;

  // Takes the record (null is ignored); the records that could be redone
  // are discarded.
  void Add(std::unique_ptr<TXUndoRecord> record);
  bool CanUndo() const { return !m_done.empty(); }
  bool CanRedo() const { return !m_undone.empty(); }
  // The record the next Undo (Redo) works on, null when none.
  TXUndoRecord* GetUndoRecord() const { return m_done.empty() ? nullptr : m_done.back().get(); }
  TXUndoRecord* GetRedoRecord() const { return m_undone.empty() ? nullptr : m_undone.back().get(); }
  int GetUndoCount() const { return static_cast<int>(m_done.size()); }
  int GetRedoCount() const { return static_cast<int>(m_undone.size()); }
  // False when there is nothing to undo (redo).
  bool Undo();
  bool Redo();
  // Discards and deletes every record.
  void Clear();

 private:
  std::vector<std::unique_ptr<TXUndoRecord>> m_done;
  std::vector<std::unique_ptr<TXUndoRecord>> m_undone;
};
