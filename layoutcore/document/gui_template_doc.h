#pragma once
// CGUITemplateDoc: the document that embedded objects belong to while a
// template is written or read; its items keep their native data in the
// template's "ReportFmtCont" container, which the caller opens and closes.
//
//   CGUITemplateDoc doc(reportFmtCont);
//   TXCurrentOleDocument = &doc;     // items read or written now use it
//   ...
//   TXCurrentOleDocument = nullptr;

#include "mfc/document.h"

class CGUITemplateDoc : public COleDocument {
  DECLARE_DYNAMIC(CGUITemplateDoc)
 public:
  // `container` is borrowed.
  explicit CGUITemplateDoc(TXStorage* container) : m_pContainer(container) {}
  ~CGUITemplateDoc() override;

  TXStorage* GetItemsStorage() override { return m_pContainer; }
  // Stores the value only: a template's document is never saved itself.
  void SetModifiedFlag(BOOL modified = TRUE) override { m_bModifiedValue = modified != FALSE; }
  bool GetModifiedValue() const { return m_bModifiedValue; }

 private:
  TXStorage* m_pContainer = nullptr;
  bool m_bModifiedValue = false;
};
