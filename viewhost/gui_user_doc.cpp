#include "viewhost/gui_user_doc.h"

#include <algorithm>
#include <cstdlib>

#include "fndkit/archive.h"
#include "storecon/scoped_stream.h"
#include "storecon/storage.h"
#include "tx/report_interface.h"
#include "viewhost/user_doc_engine.h"
#include "viewhost/user_doc_gui.h"
#include "win32/win_messages.h"
#include "win32/window.h"

IMPLEMENT_DYNCREATE(CGUIUserDoc, COleServerDoc)
IMPLEMENT_DYNAMIC(CTXUserServerItem, COleServerItem)

namespace {

TXArchiveHeader OleItemsHeader() { return TXArchiveHeader("V1.0.2", "Tessellographix 4.0.2 format", 1.02); }

// Screen pixels per inch (the headless screen's).
constexpr int32_t kScreenDpi = 96;
int32_t HimetricToPixels(int32_t himetric) { return static_cast<int32_t>(int64_t{himetric} * kScreenDpi / 2540); }
int32_t PixelsToHimetric(int32_t pixels) { return static_cast<int32_t>(int64_t{pixels} * 2540 / kScreenDpi); }

}  // namespace

void TXOleUpdateTimer::OnTick() {
  _TXUserDocEngine* engine = m_pDoc->GetEngine();
  if (m_pDoc->IsUpdatePending() && engine && !engine->IsBusy()) {
    m_pDoc->UpdateAllItems(nullptr, DVASPECT_CONTENT);
    m_pDoc->SetUpdatePending(false);
  }
}

CGUIUserDoc::CGUIUserDoc() { m_updateTimer.Start(); }

CGUIUserDoc::~CGUIUserDoc() {
  m_updateTimer.Stop();
  delete m_pServerItem;
  // The GUI must not keep a document that is gone.
  if (m_pGUI && m_pGUI->GetMFCDocument() == this) m_pGUI->SetMFCDocument(nullptr);
}

BOOL CGUIUserDoc::SaveModified() { return !m_pGUI || m_pGUI->SaveIfModified().Succeeded() ? TRUE : FALSE; }

void CGUIUserDoc::SetDocGUI(_TXUserDocGUI* gui) { m_pGUI = gui; }

_TXUserDocEngine* CGUIUserDoc::GetEngine() const { return m_pGUI ? m_pGUI->GetUserEngine() : nullptr; }

COleServerItem* CGUIUserDoc::OnGetEmbeddedItem() {
  if (!m_pServerItem) m_pServerItem = new CTXUserServerItem(this);
  return m_pServerItem;
}

TXSuccess CGUIUserDoc::ReadOleItems() {
  _TXUserDocEngine* engine = GetEngine();
  TXStorage* storage = engine ? engine->GetOleItemsStorage() : nullptr;
  if (!storage) return TXSuccess::Failure();
  TXScopedStreamReader r(storage, kStreamName);
  if (r.IsMissing()) return TXSuccess::Success();
  if (!r.IsOpen()) return TXSuccess::Failure();
  TXArchiveIn ar(r.In(), OleItemsHeader());
  if (!ar.IsValid()) return TXSuccess::Failure();
  uint32_t next = 1;
  int32_t x = 0, y = 0, cx = 0, cy = 0;
  ar >> next;
  if (ar.VersionAtLeast(1.02)) ar >> x >> y >> cx >> cy;
  // A record cut short (or reading past its end) is no record: nothing of
  // it is taken.
  if (!ar.IsValid()) return TXSuccess::Failure();
  engine->GetOleDocument()->SetNextItemNumber(next);
  if (ar.VersionAtLeast(1.02)) {
    m_scroll = SIZE{x, y};
    m_extent = SIZE{cx, cy};
  }
  return TXSuccess::Success();
}

TXSuccess CGUIUserDoc::WriteOleItems() {
  _TXUserDocEngine* engine = GetEngine();
  if (!engine) return TXSuccess::Failure();
  const DWORD next = engine->GetOleDocument()->PeekNextItemNumber();
  if (next <= 1 && !m_pServerItem) return TXSuccess::Success();
  TXStorage* storage = engine->GetOleItemsStorage();
  if (!storage) return TXSuccess::Failure();
  TXScopedStreamWriter w(storage, kStreamName);
  bool ok = w.IsOpen();
  if (ok) {
    TXArchiveOut ar(w.Out(), OleItemsHeader());
    ar << static_cast<uint32_t>(next) << static_cast<int32_t>(m_scroll.cx) << static_cast<int32_t>(m_scroll.cy)
       << static_cast<int32_t>(m_extent.cx) << static_cast<int32_t>(m_extent.cy);
    ok = ar.Flush();
  }
  return TXSuccess::From(w.Close().Succeeded() && ok);
}

SIZE CGUIUserDoc::GetViewExtent() {
  _TXUserDocEngine* engine = GetEngine();
  TXReportInterface* report = engine ? engine->GetActiveReport() : nullptr;
  SIZE twips{0, 0};
  if (!report || !report->GetFirstViewExtent(&twips)) return SIZE{0, 0};
  return SIZE{TXTwipsToHimetric(std::min<int32_t>(twips.cx, kMaxTwips)),
              TXTwipsToHimetric(std::min<int32_t>(twips.cy, kMaxTwips))};
}

SIZE CGUIUserDoc::GetItemExtent() {
  if (m_extent.cx != 0 && m_extent.cy != 0) return m_extent;
  SIZE e = GetViewExtent();
  if (e.cx == 0 || e.cy == 0) e = SIZE{kDefaultWidth, kDefaultHeight};
  m_extent = e;
  return e;
}

void CGUIUserDoc::OnSetItemRects(const RECT& position, const RECT& clip) {
  bool scaled = false;
  if (COleIPFrameWnd* frame = GetInPlaceFrame()) {
    const SIZE old = frame->GetCurrentSize();
    const LONG w = position.right - position.left, h = position.bottom - position.top;
    if ((std::abs(w - old.cx) > 1 || std::abs(h - old.cy) > 1) && old.cx != 0 && old.cy != 0) {
      m_extent.cx = static_cast<LONG>(static_cast<double>(m_extent.cx) * w / old.cx);
      m_extent.cy = static_cast<LONG>(static_cast<double>(m_extent.cy) * h / old.cy);
      SetModifiedFlag(TRUE);
      if (_TXUserDocEngine* engine = GetEngine()) engine->SetModified(1);
      scaled = true;
    }
    frame->SetCurrentSize(SIZE{w, h});
  }
  COleServerDoc::OnSetItemRects(position, clip);
  if (scaled) UpdateAllItems(nullptr, DVASPECT_CONTENT);
}

BOOL CGUIUserDoc::GetZoomFactor(SIZE* numerator, SIZE* denominator, const RECT* position) {
  const SIZE num = position ? SIZE{position->right - position->left, position->bottom - position->top} : SIZE{0, 0};
  SIZE den{HimetricToPixels(m_extent.cx), HimetricToPixels(m_extent.cy)};
  if (den.cx == 0) den.cx = num.cx;
  if (den.cy == 0) den.cy = num.cy;
  if (numerator) *numerator = num;
  if (denominator) *denominator = den;
  return num.cx != den.cx || num.cy != den.cy;
}

BOOL CGUIUserDoc::DrawInPlace(CDC* dc, SIZE& size) {
  (void)dc;  // any context: the rectangles do not depend on it
  if (_TXUserDocEngine* engine = GetEngine()) engine->WaitForWorker();
  const SIZE extent = GetItemExtent();
  const LONG w = TXHimetricToTwips(extent.cx), h = TXHimetricToTwips(extent.cy);
  m_lastSource = RECT{m_scroll.cx, m_scroll.cy, m_scroll.cx + w, m_scroll.cy + h};
  if (COleIPFrameWnd* frame = GetInPlaceFrame()) {
    const SIZE s = frame->GetCurrentSize();
    m_lastTarget = RECT{0, 0, s.cx, s.cy};
    size = SIZE{PixelsToHimetric(s.cx), PixelsToHimetric(s.cy)};
  } else {
    m_lastTarget = RECT{0, 0, HimetricToPixels(extent.cx), HimetricToPixels(extent.cy)};
    size = extent;
  }
  return TRUE;
}

void CGUIUserDoc::FlushPendingUpdate() {
  if (_TXUserDocEngine* engine = GetEngine()) engine->WaitForWorker();
  if (!m_bUpdatePending) return;
  UpdateAllItems(nullptr, DVASPECT_CONTENT);
  m_bUpdatePending = false;
}

void CGUIUserDoc::OnShowDocument(BOOL show) {
  m_updateTimer.Start();
  COleServerDoc::OnShowDocument(show);
}

void CGUIUserDoc::OnDocWindowActivate(BOOL activate) {
  if (!activate) m_updateTimer.Start();
  COleServerDoc::OnDocWindowActivate(activate);
}

void CGUIUserDoc::OnDeactivate() {
  FlushPendingUpdate();
  COleServerDoc::OnDeactivate();
}

void CGUIUserDoc::OnCloseDocument() {
  FlushPendingUpdate();
  m_updateTimer.Stop();
  COleServerDoc::OnCloseDocument();
}

BOOL CGUIUserDoc::OnCommand(UINT id) {
  if (m_pGUI && m_pGUI->OnCommand(static_cast<uint16_t>(id))) return TRUE;
  return COleServerDoc::OnCommand(id);
}

BOOL CGUIUserDoc::OnUpdateCommand(CCmdUI* ui) {
  if (m_pGUI && ui) {
    TXCommandStatus status{static_cast<uint16_t>(ui->m_nID)};
    if (m_pGUI->OnUpdateCommandStatus(status)) {
      ui->Enable(status.enabled ? TRUE : FALSE);
      return TRUE;
    }
  }
  return COleServerDoc::OnUpdateCommand(ui);
}

bool CTXUserServerItem::IsEmbeddedItemOfEmbeddedDocument() const {
  return m_pDoc->IsEmbedded() && m_pDoc->PeekServerItem() == this;
}

BOOL CTXUserServerItem::OnGetExtent(DWORD aspect, SIZE& size) {
  if (aspect != DVASPECT_CONTENT) return COleServerItem::OnGetExtent(aspect, size);
  size = IsEmbeddedItemOfEmbeddedDocument() ? m_pDoc->GetItemExtent() : m_pDoc->GetViewExtent();
  return TRUE;
}

BOOL CTXUserServerItem::OnDraw(CDC* dc, SIZE& size) {
  if (IsEmbeddedItemOfEmbeddedDocument()) return m_pDoc->DrawInPlace(dc, size);
  const SIZE e = m_pDoc->GetViewExtent();
  size = e;
  return TRUE;  // the view's report draws itself through its document view
}
