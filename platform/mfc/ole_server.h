#pragma once
// The OLE server side of the class library as observable stubs: a server
// document with its embedded item, item rectangles and zoom factor, the
// in-place frame, and the template server that connects a template and
// writes the class's registration.
//
// No container ever talks to these here: a test (or the document's own
// code) plays the container's part by calling OnSetItemRects or
// UpdateAllItems, and reads what the document did from the records.
//
//   COleTemplateServer server;
//   server.ConnectTemplate(clsid, docTemplate, FALSE);
//   server.UpdateRegistry(OAT_INPLACE_SERVER, first, second);   // into "Classes"

#include <cstdint>
#include <vector>

#include "fndkit/tx_string.h"
#include "mfc/dc.h"
#include "mfc/document.h"
#include "mfc/frame_wnd.h"

class COleServerItem;
class CDocTemplate;

// Aspects.
inline constexpr DWORD DVASPECT_CONTENT = 1;

class COleIPFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(COleIPFrameWnd)
 public:
  COleIPFrameWnd() = default;
  // The frame's current size in device pixels (the container sets it).
  SIZE GetCurrentSize() const { return m_size; }
  void SetCurrentSize(SIZE size) { m_size = size; }

  // The in-place position-change request to the container (recorded: no
  // container talks to the frame here).
  virtual void RequestPositionChange(const RECT& position) {
    m_lastPosition = position;
    ++m_nPositionRequests;
  }
  const RECT& GetLastPositionRequest() const { return m_lastPosition; }
  int GetPositionRequestCount() const { return m_nPositionRequests; }
  // WM_SIZECHILD from the resize bar: the child's id and the rectangle it
  // asks for (recorded, then asked of the container).
  int GetSizeChildCount() const { return m_nSizeChild; }
  int GetLastSizeChildId() const { return m_nSizeChildId; }
  const RECT& GetLastSizeChild() const { return m_lastSizeChild; }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  SIZE m_size{0, 0};
  RECT m_lastPosition{};
  int m_nPositionRequests = 0;
  int m_nSizeChild = 0;
  int m_nSizeChildId = 0;
  RECT m_lastSizeChild{};
};

class COleServerDoc : public COleDocument {
  DECLARE_DYNAMIC(COleServerDoc)
 public:
  COleServerDoc() = default;
  ~COleServerDoc() override;

  // The item a container embeds; the base makes none.
  virtual COleServerItem* OnGetEmbeddedItem() { return nullptr; }
  COleServerItem* GetEmbeddedItem() { return OnGetEmbeddedItem(); }
  // Whether a container embeds the document, and the frame it is active
  // in (none unless in place).
  BOOL IsEmbedded() const { return m_bEmbedded ? TRUE : FALSE; }
  void SetEmbedded(bool embedded) { m_bEmbedded = embedded; }
  COleIPFrameWnd* GetInPlaceFrame() const { return m_pInPlaceFrame; }
  void SetInPlaceFrame(COleIPFrameWnd* frame) { m_pInPlaceFrame = frame; }
  BOOL IsInPlaceActive() const { return m_pInPlaceFrame ? TRUE : FALSE; }

  // The container moved or clipped the in-place window; the base records
  // the rectangles.
  virtual void OnSetItemRects(const RECT& position, const RECT& clip);
  // The in-place zoom: numerator and denominator sizes; the base answers
  // 1:1 and FALSE.
  virtual BOOL GetZoomFactor(SIZE* numerator, SIZE* denominator, const RECT* position);
  // Tells the container to redraw every item (the aspect); counted.
  void UpdateAllItems(COleServerItem* sender, LPARAM hint = 0);
  int GetItemUpdateCount() const { return m_nItemUpdates; }
  // The framework operations the document's update timer hangs on: the
  // in-place frame is about to go, the document is shown, hidden,
  // activated in place and closed.
  virtual void OnDeactivate() {}
  virtual void OnShowDocument(BOOL show) { (void)show; }
  virtual void OnDocWindowActivate(BOOL activate) { (void)activate; }
  virtual void OnFrameWindowActivate(BOOL activate) { (void)activate; }

  const RECT& GetLastPosition() const { return m_lastPosition; }

 private:
  bool m_bEmbedded = false;
  COleIPFrameWnd* m_pInPlaceFrame = nullptr;
  RECT m_lastPosition{0, 0, 0, 0};
  int m_nItemUpdates = 0;
};

class COleServerItem : public CCmdTarget {
  DECLARE_DYNAMIC(COleServerItem)
 public:
  // With `autoDelete` the document deletes the item when it goes.
  COleServerItem(COleServerDoc* document, BOOL autoDelete);
  ~COleServerItem() override;
  COleServerDoc* GetDocument() const { return m_pDocument; }
  bool IsAutoDelete() const { return m_bAutoDelete; }
  // The extent of an aspect in HIMETRIC; the base knows none (FALSE).
  virtual BOOL OnGetExtent(DWORD aspect, SIZE& size);
  // Draws the item on `dc`; `size` receives what was drawn.
  virtual BOOL OnDraw(CDC* dc, SIZE& size) = 0;

 private:
  COleServerDoc* m_pDocument;
  bool m_bAutoDelete;
};

// Application types of UpdateRegistry.
enum OLE_APPTYPE { OAT_INPLACE_SERVER = 0, OAT_SERVER = 1, OAT_CONTAINER = 2, OAT_DISPATCH_OBJECT = 3 };

class COleTemplateServer {
 public:
  COleTemplateServer();
  ~COleTemplateServer();
  // The class id (text form) and the template served; a single-instance
  // server when `multiInstance` is FALSE.
  void ConnectTemplate(const TXString& clsid, CDocTemplate* docTemplate, BOOL multiInstance);
  // Registers every class factory of the process (counted).
  static BOOL RegisterAll();
  static int GetRegisterAllCount();
  // Writes the entries (each "key\0value", %1..%7 replaced) into the
  // section "Classes" of the configuration: the first list only where a
  // key has no value yet, the second always. %1 the class id, %2 the
  // ProgID (the template's registry file type id), %3 the server's full
  // path, %4 the short type name, %5 the full type name, %6 the
  // application name, %7 the icon index 0. FALSE without a template.
  BOOL UpdateRegistry(OLE_APPTYPE type, const std::vector<TXString>& keepList,
                      const std::vector<TXString>& overwriteList);
  const TXString& GetClassId() const { return m_clsid; }
  CDocTemplate* GetDocTemplate() const { return m_pTemplate; }
  BOOL IsMultiInstance() const { return m_bMulti ? TRUE : FALSE; }

 private:
  TXString m_clsid;
  CDocTemplate* m_pTemplate = nullptr;
  bool m_bMulti = false;
};

// The server module's full path (the running program's).
TXString TXGetServerModulePath();
// The value stored for a registry key under "Classes" ("" when none) and
// whether there is one.
bool TXReadClassesRegistry(const TXString& key, TXString& value);
