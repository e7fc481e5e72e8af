#pragma once
// TXOffscreenWindow: a parent-less window that is never shown, drawing on a
// raster surface of its own through its drawing surface (a CGUIView). It
// serves what must be laid out, measured or rendered without a display:
// the report views an export walks, and the picture windows that render a
// chart or a cell into an image.
//
//   TXOffscreenWindow window(800, 600);            // 96 dpi
//   controller->AttachView(window.GetView());
//   TXImage* image = window.RenderToImage(RECT{0, 0, 1440, 720}, RECT{0, 0, 96, 48}, 1, 32);
//
// RenderToImage calls Draw with the logical rectangle (twips) as clip while
// the surface draws into a bitmap of the pixel rectangle's size: a DIB
// section at the asked depth when that differs from the reference
// device's (the screen with the screen flag, else a memory context), else
// a bitmap compatible with it; white first. The surface is put back as it
// was afterwards; only its bits per pixel and the current picture palette
// stay changed.
//
// Surface flags: 0x1 scales in use, 0x2 client area fixed, 0x20 rendering
// into an image, 0x100 keep the palette in rendered images (8-bit images
// keep it always).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "widgetkit/draw/gui_view.h"
#include "widgetkit/draw/image.h"
#include "win32/gdi/surface.h"
#include "win32/win_types.h"

class TXOffscreenWindow : public TXSurfaceWindow {
 public:
  static constexpr uint32_t kScaled = 0x1;
  static constexpr uint32_t kFixedClient = 0x2;
  static constexpr uint32_t kRendering = 0x20;
  static constexpr uint32_t kKeepPalette = 0x100;

  explicit TXOffscreenWindow(int width = 1, int height = 1, int dpi = 96);
  virtual ~TXOffscreenWindow();
  TXOffscreenWindow(const TXOffscreenWindow&) = delete;
  TXOffscreenWindow& operator=(const TXOffscreenWindow&) = delete;

  // False when the window could not be made.
  bool IsValid() const { return m_hWnd != nullptr; }
  HWND GetHwnd() const { return m_hWnd; }
  CGUIView* GetView() { return &m_view; }
  TXRasterSurface* GetSurface() { return m_pSurface.get(); }

  uint32_t GetFlags() const { return m_nFlags; }
  void SetFlags(uint32_t flags) { m_nFlags = flags; }
  float GetScaleX() const { return m_scaleX; }
  float GetScaleY() const { return m_scaleY; }
  int GetBitsPerPixel() const { return m_nBitsPerPixel; }

  // The background colour and its fill of a rectangle (logical units).
  void SetBackgroundColor(COLORREF color) { m_background = color; }
  COLORREF GetBackgroundColor() const { return m_background; }
  void EraseBackground(const RECT& rect);

  // What the window shows; called with the clip in logical units.
  virtual void Draw(CGUIView* surface, const RECT& clip);
  // A new image owned by the caller, or null when no memory context or
  // bitmap can be had.
  virtual TXImage* RenderToImage(const RECT& logical, const RECT& pixels, int screen, int bitsPerPixel);
  // DrawPicture and DrawEmbeddedObject (TXSurfaceWindow): the window's
  // surface asks the window first; this one leaves them to the surface.

 protected:
  // The logical rectangle in device pixels of the surface's context.
  bool MapToDevice(const RECT& logical, RECT* device) const;
  // Runs `draw` on the surface's context in plain pixel mapping with the
  // rectangle mapped to device pixels; 0 when it does not map.
  int DrawInDevice(const RECT& logical, const std::function<int(HDC dc, const RECT& device)>& draw);

 private:
  HWND m_hWnd = nullptr;
  std::unique_ptr<TXRasterSurface> m_pSurface;
  CGUIView m_view;
  uint32_t m_nFlags = 0;
  float m_scaleX = 1, m_scaleY = 1;
  int m_nBitsPerPixel = 0;
  COLORREF m_background = RGB(255, 255, 255);
};
