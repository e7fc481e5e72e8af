#pragma once
// Document templates: what a kind of document is made of (document, frame
// and view classes, by runtime class) and the list of its open documents.
// CMultiDocTemplate opens each document in a frame of its own (an MDI
// child).
//
//   auto* t = new CMultiDocTemplate(8503, RUNTIME_CLASS(CReportDoc),
//                                   RUNTIME_CLASS(CReportChildWnd), RUNTIME_CLASS(CReportView));
//   app.AddDocTemplate(t);                      // the application owns it
//   CDocument* doc = t->OpenDocumentFile(nullptr);   // a new document, shown
//
// The template's resource text holds its strings, one per line: window
// title, document name, new-file name, filter name, filter extension,
// registry file type id, registry file type name (GetDocString).

#include <vector>

#include "fndkit/tx_string.h"
#include "mfc/cmd_target.h"

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)
 public:
  enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

  // Closes the documents it still has.
  ~CDocTemplate() override;

  UINT GetResourceId() const { return m_nIDResource; }
  const CRuntimeClass* GetDocClass() const { return m_pDocClass; }
  const CRuntimeClass* GetFrameClass() const { return m_pFrameClass; }
  const CRuntimeClass* GetViewClass() const { return m_pViewClass; }
  // FALSE (and `out` empty) when the resource text has no such line.
  BOOL GetDocString(TXString& out, DocStringIndex index) const;

  // A new document (path null) or the file at `pathName`, in a new frame;
  // null when the document, its frame or its reading fails (nothing of it
  // is left then).
  virtual CDocument* OpenDocumentFile(LPCSTR pathName, BOOL makeVisible = TRUE) = 0;
  // An instance of the document class, added to the list; null when the
  // class cannot be created or is no document.
  virtual CDocument* CreateNewDocument();
  // An instance of the frame class loaded from the template's resource,
  // with a context naming `doc` and the view class; null on failure.
  virtual CFrameWnd* CreateNewFrame(CDocument* doc, CFrameWnd* other);
  virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible = TRUE);
  // Gives a new document its default title (the document name and a
  // number that counts up).
  virtual void SetDefaultTitle(CDocument* doc);

  virtual void AddDocument(CDocument* doc);
  virtual void RemoveDocument(CDocument* doc);
  int GetDocumentCount() const { return static_cast<int>(m_docs.size()); }
  CDocument* GetDocument(int index) const;
  // OnCloseDocument on every document (from the last).
  void CloseAllDocuments(BOOL endSession);

  // The embedded-server side: in-place container menu resource, embedding
  // and in-place server resources, in-place frame and view classes.
  void SetContainerInfo(UINT inPlaceContainerId) { m_nIDOleInPlaceContainer = inPlaceContainerId; }
  void SetServerInfo(UINT embeddingId, UINT inPlaceServerId, const CRuntimeClass* inPlaceFrameClass,
                     const CRuntimeClass* viewClass);

  UINT m_nIDOleInPlaceContainer = 0;
  UINT m_nIDServerResource = 0;
  UINT m_nIDServerResourceInPlace = 0;
  const CRuntimeClass* m_pOleFrameClass = nullptr;
  const CRuntimeClass* m_pOleViewClass = nullptr;
  // Shared menu and accelerators (menus come with the menu resources).
  HMENU m_hMenuShared = nullptr;
  HACCEL m_hAccelTable = nullptr;

 protected:
  CDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
               const CRuntimeClass* viewClass);

  UINT m_nIDResource;
  const CRuntimeClass* m_pDocClass;
  const CRuntimeClass* m_pFrameClass;
  const CRuntimeClass* m_pViewClass;
  std::vector<CDocument*> m_docs;
};

class CMultiDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CMultiDocTemplate)
 public:
  CMultiDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                    const CRuntimeClass* viewClass)
      : CDocTemplate(resourceId, docClass, frameClass, viewClass) {}

  CDocument* OpenDocumentFile(LPCSTR pathName, BOOL makeVisible = TRUE) override;
  void SetDefaultTitle(CDocument* doc) override;

 private:
  UINT m_nUntitledCount = 0;
};
