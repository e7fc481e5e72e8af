#pragma once
// TXCanvasWindow: the base of the windows a report is drawn and edited in.
// It owns a child window and a drawing surface (CGUIView) bound to it, and
// turns the window's messages into calls in report units:
//
//   class MyCanvas : public TXCanvasWindow {
//     void Paint(const RECT& clip) override { controller->Draw(&GetView(), clip); }
//     int OnButtonDown(POINT at, const TXKeyState& keys) override { ... }
//   };
//   MyCanvas canvas(0);
//   canvas.Create(parent, RECT{0, 0, 400, 300}, 0);
//
// Coordinates. The surface is in twips at the screen's resolution and the
// canvas's zoom; a device point p becomes the logical point of p plus the
// scroll position. SetMapping records the mapping mode and scale pair the
// owner asks for (mode 1: twips).
//
// Mouse: a press remembers its point; moves with a button down are drags
// (press, previous and current points), without one plain moves; the
// release ends the press. Keys come from the message's key flags.
//
// Paint: WM_PAINT attaches the paint context to the surface and calls
// Paint with the invalid rectangle in logical units. Off the paint, a
// test or a printer attaches a surface of its own (GetView().AttachSurface)
// and calls Paint directly.
//
// Drag and drop: the window is a drop target (drag_drop.h) whose events go
// to the target GetDropTarget names at each event (none by default).
//
// A canvas can live without a window (a print job's canvas): then only its
// surface exists.

#include <cstdint>
#include <functional>

#include "widgetkit/drag_drop.h"
#include "widgetkit/draw/gui_view.h"
#include "widgetkit/key_state.h"
#include "win32/win_types.h"

class TXCommandState;

class TXCanvasWindow {
 public:
  static constexpr const char* kClassName = "TXCanvasWindow";
  // Posted to itself: the whole window becomes invalid.
  static constexpr UINT kMsgInvalidateAll = 0x8000 + 0x7C1;

  // `kind` is the creation value (0 report canvas, 1 outline canvas).
  explicit TXCanvasWindow(int kind);
  virtual ~TXCanvasWindow();
  TXCanvasWindow(const TXCanvasWindow&) = delete;
  TXCanvasWindow& operator=(const TXCanvasWindow&) = delete;

  // Makes the child window; false when it cannot be made.
  bool Create(HWND parent, const RECT& rect, UINT id);
  // Destroys the window (the canvas object stays).
  void DestroyWindow();
  HWND GetHwnd() const { return m_hWnd; }
  int GetKind() const { return m_nKind; }
  // The canvas of a window made by Create; null for others.
  static TXCanvasWindow* FromHandle(HWND hwnd);

  CGUIView& GetView() { return m_view; }
  void SetMapping(int mode, int numerator, int denominator);
  int GetMappingMode() const { return m_nMappingMode; }
  int GetScaleNumerator() const { return m_nScaleNum; }
  int GetScaleDenominator() const { return m_nScaleDen; }

  // The view's visible rectangle from the window's client area and the
  // scroll position (each paint does it first).
  void UpdateVisibleRect();
  // Device pixels to report units (the scroll position added).
  POINT ToLogical(POINT device) const;

  // ---- What the owner overrides.
  virtual void Paint(const RECT& clip) { (void)clip; }
  virtual int OnMouseMove(POINT point) {
    (void)point;
    return 0;
  }
  virtual int OnButtonDown(POINT point, const TXKeyState& keys) {
    (void)point, (void)keys;
    return 0;
  }
  virtual int OnRightButtonDown(POINT point, const TXKeyState& keys) {
    (void)point, (void)keys;
    return 0;
  }
  virtual int OnDrag(POINT press, POINT previous, POINT point, const TXKeyState& keys, int buttons) {
    (void)press, (void)previous, (void)point, (void)keys, (void)buttons;
    return 0;
  }
  virtual int OnButtonUp(POINT press, POINT point, const TXKeyState& keys) {
    (void)press, (void)point, (void)keys;
    return 0;
  }
  virtual int OnDoubleClick(POINT point, const TXKeyState& keys) {
    (void)point, (void)keys;
    return 0;
  }
  // The command-target part: true when the command was handled. The
  // base handles nothing.
  virtual bool OnCommand(uint16_t command) {
    (void)command;
    return false;
  }
  virtual bool OnUpdateCommandStatus(TXCommandState& state) {
    (void)state;
    return false;
  }
  // widgetkit's default handler: the command target the canvas is chained
  // to (none: nothing is handled).
  void SetDefaultCommandHandler(std::function<bool(uint16_t)> handler) { m_default = std::move(handler); }
  bool DefaultCommand(uint16_t command) const { return m_default && m_default(command); }
  // Where the drags over the window go; null refuses them.
  virtual TXDropTarget* GetDropTarget() { return nullptr; }
  // Messages the base does not take; answer true when handled.
  virtual bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    (void)msg, (void)wParam, (void)lParam, (void)result;
    return false;
  }

  // The base window operations a layout may ask for: repaint (all for
  // null) and the scrollable extent (logical units).
  void InvalidateBase(const RECT* rect);
  // Asked inside Paint: the whole window is invalid again once the paint
  // ends (the pump paints it next).
  void InvalidateAfterPaint() { m_bInvalidateAfterPaint = true; }
  void SetExtentBase(SIZE extent);

 private:
  // The window's registered target: hands each event to GetDropTarget's.
  class DropPart : public TXDropTarget {
   public:
    explicit DropPart(TXCanvasWindow& canvas) : m_canvas(canvas) {}
    DWORD OnDragEnter(HWND window, const TXDataObject& data, DWORD keys, POINT point) override;
    DWORD OnDragOver(HWND window, const TXDataObject& data, DWORD keys, POINT point) override;
    void OnDragLeave(HWND window) override;
    DWORD OnDrop(HWND window, const TXDataObject& data, DWORD effect, POINT point) override;

   private:
    TXCanvasWindow& m_canvas;
  };

  static LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);

  int m_nKind;
  HWND m_hWnd = nullptr;
  CGUIView m_view;
  int m_nMappingMode = 1;
  int m_nScaleNum = 1000, m_nScaleDen = 1000;
  std::function<bool(uint16_t)> m_default;
  bool m_bInvalidateAfterPaint = false;
  bool m_bPressed = false;
  POINT m_press{0, 0};
  POINT m_previous{0, 0};
  DropPart m_dropPart{*this};
};
