#pragma once
// CGUIUserDoc: the MFC document of an open user document, its server item
// CTXUserServerItem, and the least form of the in-place frame
// CTXUserOleIPFrameWnd. The document window and its pane view are
// CUserMDIChildWnd (user_mdi_child_wnd.h) and CGUIUserView
// (gui_user_view.h).
//
// The document's data is the engine's; the MFC document bridges the
// class library's document, server and in-place protocols to it, forwards
// the commands of its windows to the document GUI, and keeps the record of
// OLE item data in the stream "OLEObjectCount" of "OLEItems":
//
//   header "Tessellographix 4.0.2 format", "V1.0.2", 1.02; the next item
//   number (u32); from 1.02 on the in-place scroll position x, y and the
//   item extent width, height in HIMETRIC (i32 each).
//
//   CGUIUserDoc* doc = ...;            // made by the template in the open flow
//   SIZE extent = doc->GetItemExtent();
//   doc->OnSetItemRects(position, clip);   // the container resized the window

#include <cstdint>

#include "fndkit/success.h"
#include "mfc/mdi_frame_wnd.h"
#include "mfc/ole_server.h"
#include "viewhost/ole_ip_frame.h"
#include "mfc/view.h"
#include "viewhost/gui_user_view.h"
#include "viewhost/user_mdi_child_wnd.h"
#include "utilkit/timer.h"

class CGUIUserDoc;
class CTXUserServerItem;
class _TXUserDocEngine;
class _TXUserDocGUI;
class TXReportInterface;

// The picture update of a document served to a container (10, 10).
class TXOleUpdateTimer : public TXTimer {
 public:
  explicit TXOleUpdateTimer(CGUIUserDoc* doc) : TXTimer(10, 10), m_pDoc(doc) {}
  void OnTick() override;

 private:
  CGUIUserDoc* m_pDoc;
};

class CGUIUserDoc : public COleServerDoc {
  DECLARE_DYNCREATE(CGUIUserDoc)
 public:
  static constexpr const char* kStreamName = "OLEObjectCount";
  static constexpr int32_t kMaxTwips = 32000;
  static constexpr int32_t kDefaultWidth = 12000;
  static constexpr int32_t kDefaultHeight = 15000;
  // The update command of the links, sent to the links handlers.
  static constexpr UINT kCmdOleLinks = 32823;

  CGUIUserDoc();
  ~CGUIUserDoc() override;

  // The document GUI (and through it the engine) this document serves.
  void SetDocGUI(_TXUserDocGUI* gui);
  _TXUserDocGUI* GetDocGUI() const { return m_pGUI; }
  _TXUserDocEngine* GetEngine() const;

  // The modified flag only stores the flag.
  void SetModifiedFlag(BOOL modified = TRUE) override { CDocument::SetModifiedFlag(modified); }
  // Before the document's last window closes (a frame's close, the main
  // window's): the framework's save prompt when the engine has changes;
  // FALSE, and the window stays, when the user cancels or the save fails.
  BOOL SaveModified() override;
  COleServerItem* OnGetEmbeddedItem() override;
  CTXUserServerItem* PeekServerItem() const { return m_pServerItem; }

  // The record of OLE item data (see the file comment). Read: failure
  // without the storage or for a header or field that does not read; a
  // missing stream is read as nothing. Write: nothing for a document that
  // never had an item nor a server item; failure without the storage.
  TXSuccess ReadOleItems();
  TXSuccess WriteOleItems();

  // The stored extent (both non-zero), else the view's, else 12000 x
  // 15000 HIMETRIC; the answer is stored.
  SIZE GetItemExtent();
  // The first view's report in twips, each side capped at 32000, in
  // HIMETRIC; (0, 0) without a laid-out view.
  SIZE GetViewExtent();
  void SetItemExtent(SIZE extent) { m_extent = extent; }
  SIZE PeekItemExtent() const { return m_extent; }
  SIZE GetInPlaceScroll() const { return m_scroll; }
  void SaveInPlaceScroll(SIZE scroll) { m_scroll = scroll; }

  // A resize of the in-place window by more than one pixel either way
  // (both old sides non-zero) scales the extent and marks the document
  // modified; the items are updated afterwards.
  void OnSetItemRects(const RECT& position, const RECT& clip) override;
  BOOL GetZoomFactor(SIZE* numerator, SIZE* denominator, const RECT* position) override;

  // Computes the source rectangle (the extent in twips moved by the scroll
  // position) and the target rectangle on the device context, and answers
  // in `size` what was drawn (HIMETRIC). The report's drawing into them is
  // the document view's.
  BOOL DrawInPlace(CDC* dc, SIZE& size);
  const RECT& GetLastSourceRect() const { return m_lastSource; }
  const RECT& GetLastTargetRect() const { return m_lastTarget; }

  // Set by a view that deferred a repaint; the update timer flushes it.
  void SetUpdatePending(bool pending) { m_bUpdatePending = pending; }
  bool IsUpdatePending() const { return m_bUpdatePending; }
  TXOleUpdateTimer& GetUpdateTimer() { return m_updateTimer; }
  void OnShowDocument(BOOL show) override;
  void OnDocWindowActivate(BOOL activate) override;
  void OnDeactivate() override;
  void OnCloseDocument() override;

  // Commands of the document's windows go to the document GUI.
  BOOL OnCommand(UINT id) override;
  BOOL OnUpdateCommand(CCmdUI* ui) override;

 private:
  void FlushPendingUpdate();

  _TXUserDocGUI* m_pGUI = nullptr;
  CTXUserServerItem* m_pServerItem = nullptr;
  SIZE m_extent{0, 0};
  SIZE m_scroll{0, 0};
  TXOleUpdateTimer m_updateTimer{this};
  bool m_bUpdatePending = false;
  RECT m_lastSource{0, 0, 0, 0};
  RECT m_lastTarget{0, 0, 0, 0};
};

class CTXUserServerItem : public COleServerItem {
  DECLARE_DYNAMIC(CTXUserServerItem)
 public:
  explicit CTXUserServerItem(CGUIUserDoc* doc) : COleServerItem(doc, TRUE), m_pDoc(doc) {}
  BOOL OnGetExtent(DWORD aspect, SIZE& size) override;
  BOOL OnDraw(CDC* dc, SIZE& size) override;

 private:
  bool IsEmbeddedItemOfEmbeddedDocument() const;
  CGUIUserDoc* m_pDoc;
};


// HIMETRIC and twips.
inline int32_t TXTwipsToHimetric(int32_t twips) { return static_cast<int32_t>(int64_t{twips} * 2540 / 1440); }
inline int32_t TXHimetricToTwips(int32_t himetric) { return static_cast<int32_t>(int64_t{himetric} * 1440 / 2540); }
