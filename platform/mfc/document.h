#pragma once
// CDocument (title, path, modified flag) and COleDocument, the document that
// holds embedded items (ole_client_item.h) and names them "Embedding N".
// Views, templates and the print loop come later.

#include <vector>

#include "fndkit/tx_string.h"
#include "mfc/cmd_target.h"

class COleClientItem;

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)
 public:
  CDocument() = default;
  virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified != FALSE; }
  virtual BOOL IsModified() const { return m_bModified ? TRUE : FALSE; }
  void SetTitle(const TXString& title) { m_strTitle = title; }
  const TXString& GetTitle() const { return m_strTitle; }
  void SetPathName(const TXString& path) { m_strPathName = path; }
  const TXString& GetPathName() const { return m_strPathName; }

 private:
  bool m_bModified = false;
  TXString m_strTitle;
  TXString m_strPathName;
};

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
  // The number for the next item name; never repeats within a document.
  DWORD GetNextItemNumber() { return ++m_lastItemNumber; }

 private:
  std::vector<COleClientItem*> m_items;
  DWORD m_lastItemNumber = 0;
};
