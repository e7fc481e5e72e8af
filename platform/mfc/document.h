#pragma once
// CDocument: a document of a document template (doc_template.h) with its
// title, path, modified flag and the views that show it; and COleDocument,
// the document that holds embedded items (ole_client_item.h) and names them
// "Embedding N".
//
// Views add themselves when they are created with a creation context that
// names the document, and remove themselves when they go. When the last
// view goes, an auto-deleting document (the default) closes: it leaves its
// template and deletes itself. OnCloseDocument destroys the frames of all
// its views first.
//
//   doc->UpdateAllViews(nullptr);   // every view's OnUpdate, sender skipped

#include <functional>
#include <vector>

#include "fndkit/tx_string.h"
#include "mfc/cmd_target.h"

class CDocTemplate;
class CFrameWnd;
class COleClientItem;
class CView;

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)
 public:
  CDocument() = default;
  // Leaves its template; the views still showing it lose their document.
  ~CDocument() override;

  virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified != FALSE; }
  virtual BOOL IsModified() const { return m_bModified ? TRUE : FALSE; }
  // Sets the title and refreshes the titles of the frames showing it.
  virtual void SetTitle(const TXString& title);
  const TXString& GetTitle() const { return m_strTitle; }
  // Sets the path and, from its last part, the title.
  virtual void SetPathName(const TXString& path);
  const TXString& GetPathName() const { return m_strPathName; }

  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  // Views, in the order they were added. Adding twice is ignored.
  void AddView(CView* view);
  void RemoveView(CView* view);
  int GetViewCount() const { return static_cast<int>(m_views.size()); }
  // Null for a bad index.
  CView* GetView(int index) const;
  const std::vector<CView*>& GetViews() const { return m_views; }
  // OnUpdate(sender, hint, hintObject) on every view but the sender.
  void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);
  // Called after a view was added or removed; closes the document when the
  // last view went and the document deletes itself.
  virtual void OnChangedViewList();

  // Empties the document's data (before new, open and close).
  virtual void DeleteContents() {}
  // Makes an empty document: DeleteContents, not modified. FALSE fails the
  // new document (the template destroys its frame).
  virtual BOOL OnNewDocument();
  // Reads the file through Serialize with a loading archive; FALSE (and
  // the contents deleted) when the file cannot be read or its data is bad.
  virtual BOOL OnOpenDocument(LPCSTR pathName);
  // Destroys the frames of every view, DeleteContents, and deletes the
  // document when it deletes itself.
  virtual void OnCloseDocument();
  // Whether `frame` may close. The documents of this system ask their own
  // questions before closing, so the base answers TRUE.
  virtual BOOL CanCloseFrame(CFrameWnd* frame);
  virtual BOOL SaveModified() { return TRUE; }

  // Auto-deleting documents delete themselves when they close.
  bool m_bAutoDelete = true;

 private:
  friend class CDocTemplate;
  bool m_bModified = false;
  bool m_bClosing = false;
  TXString m_strTitle;
  TXString m_strPathName;
  CDocTemplate* m_pDocTemplate = nullptr;
  std::vector<CView*> m_views;
};

class TXStorage;

class COleDocument : public CDocument {
  DECLARE_DYNAMIC(COleDocument)
 public:
  COleDocument() = default;
  // Deletes the items it still holds.
  ~COleDocument() override;

  // Items add and remove themselves; adding twice is ignored.
  void AddItem(COleClientItem* item);
  void RemoveItem(COleClientItem* item);
  const std::vector<COleClientItem*>& GetItems() const { return m_items; }
  // After a save (successful or not) every item completes its own.
  void CommitItems(BOOL success);
  // The number for the next item name; never repeats within a document,
  // nor meets the name of an item that joined it ("Embedding N" raises the
  // count to N).
  DWORD GetNextItemNumber() { return ++m_lastItemNumber; }
  // The number the next item takes (1 when none was ever made), and its
  // setter (a stored document's record keeps it); 0 counts as 1.
  DWORD PeekNextItemNumber() const { return m_lastItemNumber + 1; }
  void SetNextItemNumber(DWORD next) { m_lastItemNumber = next ? next - 1 : 0; }
  void NoteItemName(const TXString& name);

  // The storage in which the items keep their native data, each in a
  // sub-storage named after the item; null when the document has none
  // (its items then carry their data themselves). Borrowed.
  virtual TXStorage* GetItemsStorage() { return m_itemsStorage ? m_itemsStorage() : nullptr; }
  // Where GetItemsStorage finds it (asked each time: the storage may change
  // with the document's file).
  void SetItemsStorageSource(std::function<TXStorage*()> source) { m_itemsStorage = std::move(source); }

 private:
  std::vector<COleClientItem*> m_items;
  DWORD m_lastItemNumber = 0;
  std::function<TXStorage*()> m_itemsStorage;
};
