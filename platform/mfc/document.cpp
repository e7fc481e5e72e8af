/*
 * Keeps a document and its views linked both ways: AddView and RemoveView change m_views and the
 * view's own m_pDocument together. Both then call OnChangedViewList, which closes an auto-deleting
 * document once the list is empty. Closing destroys frames, which can call back into RemoveView,
 * so m_bClosing marks that phase. Opening empties the document first, then runs Serialize over the
 * file's bytes held in memory.
 */
#include "mfc/document.h"

#include <algorithm>

#include "fndkit/file_descriptor.h"
#include "mfc/archive.h"
#include "mfc/doc_template.h"
#include "mfc/frame_wnd.h"
#include "mfc/mem_file.h"
#include "mfc/view.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::~CDocument() {
  // Pointers are cleared directly because RemoveView would erase from the list being walked and
  // could start a close during destruction.
  for (CView* v : m_views) v->m_pDocument = nullptr;
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const TXString& title) {
  m_strTitle = title;
  std::vector<CFrameWnd*> done;
  for (CView* v : m_views) {
    CFrameWnd* f = v->GetParentFrame();
    // Several views can share one frame, so done limits each frame to one refresh.
    if (!f || std::find(done.begin(), done.end(), f) != done.end()) continue;
    done.push_back(f);
    f->OnUpdateFrameTitle(TRUE);
  }
}

void CDocument::SetPathName(const TXString& path) {
  m_strPathName = path;
  const std::string& p = path.str();
  // "/data/a.txt" gives the title "a.txt"; a path ending in a slash gives an empty title.
  size_t slash = p.find_last_of('/');
  SetTitle(TXString(slash == std::string::npos ? p : p.substr(slash + 1)));
}

void CDocument::AddView(CView* view) {
  if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end()) return;
  // Losing its last view here can close and delete the other document.
  if (view->m_pDocument && view->m_pDocument != this) view->m_pDocument->RemoveView(view);
  m_views.push_back(view);
  view->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView* view) {
  auto it = std::find(m_views.begin(), m_views.end(), view);
  if (it == m_views.end()) return;
  m_views.erase(it);
  view->m_pDocument = nullptr;
  OnChangedViewList();  // may delete this
}

CView* CDocument::GetView(int index) const {
  if (index < 0 || index >= GetViewCount()) return nullptr;
  return m_views[static_cast<size_t>(index)];
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
  // A view's update may add or remove views: walk a copy, skip the gone.
  std::vector<CView*> views = m_views;
  for (CView* v : views) {
    // Compares pointers only, so a view deleted by an earlier update is never dereferenced.
    if (v == sender || std::find(m_views.begin(), m_views.end(), v) == m_views.end()) continue;
    v->OnUpdate(sender, hint, hintObject);
  }
}

void CDocument::OnChangedViewList() {
  if (m_views.empty() && m_bAutoDelete && !m_bClosing) OnCloseDocument();
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR pathName) {
  DeleteContents();
  SetModifiedFlag(FALSE);
  // A null path or failed read still leaves the document emptied, since DeleteContents has already
  // run.
  if (!pathName) return FALSE;
  std::vector<uint8_t> bytes;
  if (TXFileDescriptor(pathName).ReadAll(bytes).Failed()) return FALSE;
  CMemFile file(bytes.data(), bytes.size());
  try {
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = this;
    Serialize(ar);
  } catch (const CException&) {
    DeleteContents();  // a half-read document is not kept
    return FALSE;
  }
  return TRUE;
}

void CDocument::OnCloseDocument() {
  if (m_bClosing) return;
  m_bClosing = true;  // the views going must not close us again
  // Restarts from the front each time, because destroying one frame may remove several views.
  while (!m_views.empty()) {
    CView* v = m_views.front();
    CFrameWnd* f = v->GetParentFrame();
    if (f)
      f->DestroyWindow();
    else
      v->DestroyWindow();
    // A view without a window (or one that outlives its frame) is let go
    // here, so the loop always ends.
    if (!m_views.empty() && m_views.front() == v) RemoveView(v);
  }
  m_bClosing = false;
  DeleteContents();
  // Must stay last: no member may be touched afterwards.
  if (m_bAutoDelete) delete this;
}

BOOL CDocument::CanCloseFrame(CFrameWnd* frame) {
  // Another frame still shows the document: nothing is lost.
  if (frame && CFrameWnd::CountFramesOf(this) > 1) return TRUE;
  return SaveModified();
}
