#pragma once
// CGUIView: the drawing surface that a report view hands to layout, drawing
// and interaction: a device context (of a window, or over a recording or
// raster surface) seen in report units, with the state the painters share.
//
//   TXRasterSurface page(800, 600, 96);
//   CGUIView view;
//   view.AttachSurface(&page);             // twips, the surface's dpi, zoom 100
//   view.SetPattern(2);
//   view.SetColors(RGB(0, 0, 0), RGB(255, 255, 255));
//   view.FillRect(RECT{0, 0, 1440, 720});  // one inch by half an inch: 96 x 48 px
//
// Units. In twips mode (the default) logical units are twips: the context
// is put in MM_ANISOTROPIC with window extents 1440·100 and viewport
// extents dpi·zoom per axis, so text, pen widths and clips scale with the
// coordinates. A view without a resolution (dpi 0) counts one pixel as one
// twip. Outside twips mode logical units are pixels (MM_TEXT) and the zoom
// is not applied.
//
// Origin. The origin is added to every coordinate given afterwards (a view
// drawn at origin (x, y) draws its (0, 0) at the parent's (x, y)); the clip
// is kept in device units, so moving the origin does not move a clip made
// before. Save and Restore bracket the origin, pattern, colours, line,
// font and clip together.
//
// Patterns are TXFillPattern codes (0 none, 1 back colour, 2 fore colour,
// the others both); line styles TXLinePen's (0 solid ... 4 dash-dot-dot).

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "widgetkit/draw/text_box.h"
#include "win32/gdi/gdi.h"
#include "win32/win_types.h"

// The window side of a surface's pictures: a window that draws pictures and
// embedded objects its own way answers non-zero; 0 leaves them to the
// surface.
class TXSurfaceWindow {
 public:
  virtual ~TXSurfaceWindow() = default;
  virtual int DrawPicture(class TXImage* /*picture*/, const RECT& /*rect*/, int /*placement*/) { return 0; }
  virtual int DrawEmbeddedObject(const std::vector<uint8_t>& /*cached*/, const RECT& /*rect*/) { return 0; }
};

class CGUIView {
 public:
  CGUIView();
  ~CGUIView();
  CGUIView(const CGUIView&) = delete;
  CGUIView& operator=(const CGUIView&) = delete;

  // ---- Device.
  // Draws on `surface` through a context of its own (deleted with the view
  // or the next attach); takes the surface's dpi. False for null.
  bool AttachSurface(TXGdiSurface* surface);
  // Draws through a context the caller owns (not deleted); keeps the dpi.
  bool AttachDC(HDC dc);
  // Lets go of the context (deleted when the view made it).
  void DetachDC() {
    ReleaseContext();
    m_pSurface = nullptr;
  }
  HDC GetDC() const { return m_dc; }
  // The device query of printing: whether the view draws on a printer.
  bool IsPrinter() const;
  // The window the view shows in (not owned); the drawing bracket and
  // invalidation go to it.
  void SetWindow(HWND window) { m_window = window; }
  HWND GetWindow() const { return m_window; }
  // Drawing outside a paint: a context of the window when none is
  // attached. Brackets nest; EndDrawing gives the window's context back at
  // the last one. False without a window and without a context.
  bool BeginDrawing();
  void EndDrawing();
  // Marks the rectangle (logical units; null: all, with the background
  // erased first) for repainting.
  void Invalidate(const RECT* rect);
  void Update();
  // Marks the rectangle (logical units) for repainting with its background
  // erased first, and repaints it at once.
  void InvalidateNow(const RECT& rect);

  // ---- Units and mapping.
  void SetTwips(bool twips);
  bool IsTwips() const { return m_bTwips; }
  // Pixels per inch on each axis; 0 for none.
  void SetResolution(int dpiX, int dpiY);
  int GetResolutionX() const { return m_dpiX; }
  int GetResolutionY() const { return m_dpiY; }
  // Percent; values below 1 count as 1.
  void SetZoom(int zoom);
  int GetZoom() const { return m_nZoom; }
  // Logical units of n device pixels on an axis: 1440·n / dpi in twips
  // mode with a resolution, else n (the zoom is not applied).
  int PixelsX(int n) const;
  int PixelsY(int n) const;
  void LogicalToDevice(POINT* points, int count) const;
  void DeviceToLogical(POINT* points, int count) const;
  void LogicalToDevice(RECT* rect) const;
  void DeviceToLogical(RECT* rect) const;

  // ---- Origin, state, clip.
  // The part of the report the view's window shows, in the report's
  // coordinates (its scroll position and client size); empty until the
  // window sets it.
  void SetVisibleRect(const RECT& rect) { m_visible = rect; }
  RECT GetVisibleRect() const { return m_visible; }

  void GetOrigin(POINT* origin) const { *origin = m_origin; }
  POINT GetOrigin() const { return m_origin; }
  void SetOrigin(POINT origin);
  // Moves the origin onto the device pixel nearest to where it maps: what
  // is drawn afterwards at a logical point t lands round(t · scale) pixels
  // from that pixel, whatever fraction of a pixel the origin had. Drawn so,
  // a page looks the same wherever it stands (on paper at its margins, in a
  // view at its place on the desk). The origin reads (0, 0) afterwards;
  // bracket it with Save and Restore.
  void SnapOriginToPixel();
  // Pushes the state; Restore pops it (false when nothing is saved).
  void Save();
  bool Restore();
  int GetSaveDepth() const { return static_cast<int>(m_saved.size()); }
  // Limits drawing to the rectangle within the current clip; answers
  // whether anything is left.
  bool IntersectClip(const RECT& rect);
  // Replaces the clip by the rectangle (not limited by the previous clip).
  void SetClip(const RECT& rect);
  // Removes the clip.
  void ReleaseClip();
  // The clip's bounds in logical units; without a clip, the surface's or
  // window's area. False when nothing is visible.
  bool GetClipBox(RECT* box) const;
  // Whether any of the rectangle lies in the clip.
  bool IsVisible(const RECT& rect) const;

  // ---- Fills.
  void SetPattern(int pattern);
  int GetPattern() const { return m_nPattern; }
  void SetColors(COLORREF fore, COLORREF back);
  void SetForeColor(COLORREF fore) { m_fore = fore; }
  void SetBackColor(COLORREF back) { m_back = back; }
  COLORREF GetForeColor() const { return m_fore; }
  COLORREF GetBackColor() const { return m_back; }
  // Fills the rectangle with the pattern in the two colours (nothing for
  // pattern 0 or an empty rectangle); in raster mode 4 the fill inverts
  // the rectangle instead, so a mark filled twice is gone.
  void FillRect(const RECT& rect);
  // The same, limited to the clip box; false when they do not meet.
  bool FillRectInClip(const RECT& rect);
  // Inverts the pixels of the rectangle (twice restores them).
  void InvertRect(const RECT& rect);
  // The surface's own marking of a selected rectangle: inverted, so that
  // marking it again takes the mark away.
  void MarkSelection(const RECT& rect) { InvertRect(rect); }
  // The dotted focus rectangle, drawn by exclusive or (twice removes it).
  void DrawFocusRect(const RECT& rect);
  // Raster modes of the marks: 2 exclusive-or pen (drawing code 1), 4
  // inverting the destination; any other value copies the pen. Answers the
  // previous mode.
  int SetRasterMode(int mode);
  int GetRasterMode() const { return m_nRasterMode; }
  // A picture stretched into the rectangle; stretch mode 2 keeps colours
  // (COLORONCOLOR), others blend rows (HALFTONE's stand-in). Nothing for a
  // picture without a bitmap.
  void DrawPicture(class TXImage* picture, const RECT& rect, int stretchMode);
  // The window that draws the surface's pictures first (not owned; null:
  // the surface draws them).
  void SetSurfaceWindow(TXSurfaceWindow* window) { m_pSurfaceWindow = window; }
  // An embedded object, as its cached picture: `cached` holds the object's
  // presentation as BMP or PNG bytes; without one (or when it does not read) a
  // grey frame with the object's type name. Nothing is ever activated.
  void DrawEmbeddedObject(const std::vector<uint8_t>& cached, std::string_view typeName, const RECT& rect);

  // ---- Lines.
  // Colour, style (0-4) and width in logical units (0: one pixel).
  void SetLine(COLORREF color, int style, int width);
  COLORREF GetLineColor() const { return m_lineColor; }
  int GetLineStyle() const { return m_nLineStyle; }
  int GetLineWidth() const { return m_nLineWidth; }
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void DrawLine(POINT from, POINT to);
  // `count` lines in the current line, ends[2i] to ends[2i + 1], each drawn
  // as DrawLine draws it, in order (one pen selection for all of them).
  void DrawLines(const POINT* ends, int count);
  // The rectangle's outline in the current line.
  void FrameRect(const RECT& rect);
  // A closed polygon filled with the current pattern and colours and
  // outlined with the current line.
  void FillPolygon(const POINT* points, int count);

  // ---- Text.
  // Selects a font of `points` size (logical units follow the mapping).
  void SetFont(const std::string& face, int points, bool bold = false, bool italic = false,
               bool underline = false, bool strikeOut = false);
  void SetTextColor(COLORREF color);
  // The font's three metrics in logical units: character height, external
  // leading, internal leading; a line of text takes their sum.
  void GetFontMetrics(int metrics[3]) const;
  int GetTextWidth(std::string_view text) const;
  int GetWrappedHeight(std::string_view text, int width) const;
  // Transparent text in the rectangle, clipped to it.
  void DrawText(std::string_view text, const RECT& rect, TXTextBox::HAlign h, TXTextBox::VAlign v, bool wrap);

  // The widgetkit option that measures cell text for the old printer
  // fonts (a margin of 80 instead of 140).
  static bool m_bOldPrintFont;

  // ---- Cursors.
  // 0 default arrow; 6 and 10 vertical resize, 7 and 11 horizontal, 8 and 9
  // the diagonals, 15 move, 1 busy; the insertion tools 131-137 (131 and
  // 132 the two block wizards, 133 chart, 134 cell, 135 embedded object,
  // 136 block pick, 137 picture); any other id the program's own cursor.
  void SetCursorId(int id);
  int GetCursorId() const { return m_nCursorId; }

  // ---- Layout runs and scrolling.
  // Redrawing is suspended between the two calls of a layout run (they nest).
  void SuspendRedraw() { ++m_nRedrawSuspended; }
  void ResumeRedraw() {
    if (m_nRedrawSuspended > 0) --m_nRedrawSuspended;
  }
  int IsRedrawSuspended() const { return m_nRedrawSuspended; }
  // The scrollable size, the line steps and the scroll position (logical units).
  void SetScrollSize(SIZE size) { m_scrollSize = size; }
  SIZE GetScrollSize() const { return m_scrollSize; }
  void SetScrollSteps(int horizontal, int vertical) { m_scrollStep = SIZE{horizontal, vertical}; }
  SIZE GetScrollSteps() const { return m_scrollStep; }
  void ScrollTo(POINT position) { m_scrollPosition = position; }
  POINT GetScrollPosition() const { return m_scrollPosition; }
  // The scroll position in device pixels: where a context of the view's
  // window starts its viewport (minus this), so that what is drawn at the
  // scroll position shows at the window's corner.
  POINT GetScrollOffsetInPixels() const;
  // A logical rectangle in the window's pixels (its scroll taken off).
  RECT WindowRectOf(const RECT& logical) const;

 private:
  struct State {
    POINT origin;
    POINT pixelOrigin;
    int pattern;
    COLORREF fore, back, lineColor, textColor;
    int lineStyle, lineWidth;
    std::string face;
    int points;
    bool bold, italic, underline, strikeOut;
    int dcSave;
  };
  State Capture() const;
  HPEN CurrentPen();
  void Bind(HDC dc, bool owned);
  void ApplyMapping();
  void ApplyFont();
  void ReleaseContext();

  HDC m_dc = nullptr;
  bool m_bOwnsDC = false;
  HWND m_window = nullptr;
  HDC m_windowDC = nullptr;
  int m_nDrawing = 0;
  TXGdiSurface* m_pSurface = nullptr;
  bool m_bTwips = true;
  int m_dpiX = 96, m_dpiY = 96;
  int m_nZoom = 100;
  int m_nRedrawSuspended = 0;
  SIZE m_scrollSize{0, 0};
  SIZE m_scrollStep{0, 0};
  POINT m_scrollPosition{0, 0};
  POINT m_origin{0, 0};
  // The snapped part of the origin, in device pixels, over the context's
  // own viewport origin (m_baseViewport, taken when the context is bound).
  POINT m_pixelOrigin{0, 0};
  POINT m_baseViewport{0, 0};
  RECT m_visible{0, 0, 0, 0};
  int m_nPattern = 2;
  COLORREF m_fore = 0, m_back = 0xFFFFFF;
  COLORREF m_lineColor = 0, m_textColor = 0;
  int m_nLineStyle = 0, m_nLineWidth = 0;
  std::string m_face = "Arial";
  int m_nPoints = 8;
  bool m_bBold = false, m_bItalic = false, m_bUnderline = false, m_bStrikeOut = false;
  // Fonts made so far, kept until the view dies: a saved context state may
  // select any of them again.
  std::vector<std::pair<std::string, HFONT>> m_fonts;
  // The font ApplyFont selected last (one of m_fonts) and what it was made for.
  HFONT m_lastFont = nullptr;
  LONG m_lastFontHeight = 0;
  int m_lastFontFlags = 0;
  std::string m_lastFontFace;
  int m_nCursorId = 0;
  TXSurfaceWindow* m_pSurfaceWindow = nullptr;
  int m_nRasterMode = 0;
  HPEN m_pen = nullptr;
  int m_penStyle = 0, m_penWidth = 0;
  COLORREF m_penColor = 0;
  std::vector<State> m_saved;
};

// The long-operation bracket: TXLongOperationGuard(0) opens one,
// TXLongOperationGuard(1) closes the last one opened (a close without an
// open is counted and ignored). While one is open the busy cursor shows.
void TXLongOperationGuard(int phase);
// Open brackets, and closes that found none open (tests check both are 0).
int TXLongOperationDepth();
int TXLongOperationUnbalanced();
void TXLongOperationResetForTests();
