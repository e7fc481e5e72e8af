/*
 * Builds documents with their frames and views from runtime classes and keeps the list of open
 * documents. Opening runs in a fixed order: document, frame, contents, then the first update of
 * the views, and a failed step takes down what the earlier ones made. The list and each document's
 * m_pDocTemplate pointer change together in AddDocument and RemoveDocument.
 */
#include "mfc/doc_template.h"

#include <algorithm>

#include "mfc/document.h"
#include "mfc/frame_wnd.h"
#include "textpool/text_pool.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                           const CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass) {}

CDocTemplate::~CDocTemplate() {
  CloseAllDocuments(TRUE);
  // Documents that do not delete themselves stay alive without template.
  for (CDocument* d : m_docs) d->m_pDocTemplate = nullptr;
}

BOOL CDocTemplate::GetDocString(TXString& out, DocStringIndex index) const {
  out = TXString();
  TXString text;
  if (!TXTextPool::Find(m_nIDResource, &text)) return FALSE;
  const std::string& s = text.str();
  size_t start = 0;
  // Skips one newline per index. With the text "\nReport\nReport", docName (1) starts after the
  // first newline and gives "Report", while windowTitle (0) is an empty line that still counts as
  // found.
  for (int i = 0; i < static_cast<int>(index); ++i) {
    size_t nl = s.find('\n', start);
    if (nl == std::string::npos) return FALSE;
    start = nl + 1;
  }
  size_t end = s.find('\n', start);
  out = TXString(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
  return TRUE;
}

CDocument* CDocTemplate::CreateNewDocument() {
  if (!m_pDocClass) return nullptr;
  CObject* o = m_pDocClass->CreateObject();
  if (!o) return nullptr;
  // The cast below is valid only for a CDocument, so an object of another class is deleted here.
  if (!o->IsKindOf(RUNTIME_CLASS(CDocument))) {
    delete o;
    return nullptr;
  }
  auto* doc = static_cast<CDocument*>(o);
  AddDocument(doc);
  return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd* other) {
  if (!m_pFrameClass) return nullptr;
  // The context is a local, so the frame can use it only while LoadFrame runs.
  CCreateContext context;
  context.m_pCurrentFrame = other;
  context.m_pCurrentDoc = doc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  CObject* o = m_pFrameClass->CreateObject();
  if (!o) return nullptr;
  if (!o->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
    delete o;
    return nullptr;
  }
  auto* frame = static_cast<CFrameWnd*>(o);
  // A failed load has deleted the frame.
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return nullptr;
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible) {
  if (frame) frame->InitialUpdateFrame(doc, makeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument* doc) {
  TXString name;
  if (!GetDocString(name, docName) || name.IsEmpty()) name = "Untitled";
  if (doc) doc->SetTitle(name);
}

void CDocTemplate::AddDocument(CDocument* doc) {
  if (!doc || std::find(m_docs.begin(), m_docs.end(), doc) != m_docs.end()) return;
  // A document belongs to one template at a time. The former one clears the back pointer, so it
  // must run before the pointer is set below.
  if (doc->m_pDocTemplate && doc->m_pDocTemplate != this) doc->m_pDocTemplate->RemoveDocument(doc);
  m_docs.push_back(doc);
  doc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* doc) {
  auto it = std::find(m_docs.begin(), m_docs.end(), doc);
  if (it == m_docs.end()) return;
  m_docs.erase(it);
  doc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::GetDocument(int index) const {
  if (index < 0 || index >= GetDocumentCount()) return nullptr;
  return m_docs[static_cast<size_t>(index)];
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  // Closing removes the document from the list (when it deletes itself);
  // one that stays is passed over so the loop ends.
  std::vector<CDocument*> docs = m_docs;
  // Walks a copy because closing shrinks m_docs. The lookup compares pointers only, so a document
  // already deleted by an earlier close is never dereferenced.
  for (auto it = docs.rbegin(); it != docs.rend(); ++it) {
    if (std::find(m_docs.begin(), m_docs.end(), *it) == m_docs.end()) continue;
    (*it)->OnCloseDocument();
  }
}

void CDocTemplate::SetServerInfo(UINT embeddingId, UINT inPlaceServerId, const CRuntimeClass* inPlaceFrameClass,
                                 const CRuntimeClass* viewClass) {
  m_nIDServerResource = embeddingId;
  m_nIDServerResourceInPlace = inPlaceServerId;
  m_pOleFrameClass = inPlaceFrameClass;
  m_pOleViewClass = viewClass;
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCSTR pathName, BOOL makeVisible) {
  CDocument* doc = CreateNewDocument();
  if (!doc) return nullptr;
  // While its frame is made the document must not close itself when a
  // view of a failed frame goes.
  bool autoDelete = doc->m_bAutoDelete;
  doc->m_bAutoDelete = false;
  CFrameWnd* frame = CreateNewFrame(doc, nullptr);
  // Restored before the result is checked, so an opened document again follows its own setting
  // when its last view goes.
  doc->m_bAutoDelete = autoDelete;
  if (!frame) {
    RemoveDocument(doc);
    delete doc;
    return nullptr;
  }
  bool ok;
  if (!pathName) {
    SetDefaultTitle(doc);
    ok = doc->OnNewDocument() != FALSE;
  } else {
    ok = doc->OnOpenDocument(pathName) != FALSE;
    // The path is set only once the file has been read.
    if (ok) doc->SetPathName(pathName);
  }
  if (!ok) {
    // The frame's going takes the views; the document goes with the last
    // one when it deletes itself, else here.
    doc->m_bAutoDelete = false;
    // With self-deletion off the document outlives its views and is deleted exactly once, below.
    frame->DestroyWindow();
    RemoveDocument(doc);
    delete doc;
    return nullptr;
  }
  // Comes after the contents are in place, so the views' initial update already finds the new or
  // loaded document.
  InitialUpdateFrame(frame, doc, makeVisible);
  return doc;
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* doc) {
  TXString name;
  if (!GetDocString(name, docName) || name.IsEmpty()) name = "Untitled";
  // The number is used up even when OnNewDocument then fails: after "Report1" and a failed second
  // try, the next title is "Report3". Files opened by path take no number here.
  ++m_nUntitledCount;
  if (doc) doc->SetTitle(name + TXString::FromULong(m_nUntitledCount));
}
