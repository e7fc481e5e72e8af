#pragma once
// The GDI drawing interface: device contexts, drawing objects, regions,
// bitmaps, DIBs and palettes, under the names and contracts of the Windows
// calls the program draws with.
//
// A device context draws on a surface (surface.h): a recording surface keeps
// each drawing call, a raster surface (or a bitmap selected into a memory
// context) is drawn pixel by pixel by our own aliased rasteriser.
//
//   TXRasterSurface page(400, 300);
//   HDC dc = TXCreateSurfaceDC(&page);
//   HPEN pen = CreatePen(PS_DASH, 1, RGB(0, 0, 255));
//   HGDIOBJ old = SelectObject(dc, pen);
//   MoveToEx(dc, 10, 10, nullptr);
//   LineTo(dc, 200, 10);
//   SelectObject(dc, old);
//   DeleteObject(pen);
//   DeleteDC(dc);
//
// Conventions as in Windows: rectangles exclude their right and bottom
// edges, lines exclude their end point, a device context starts with the
// black pen, white brush, system font, MM_TEXT, R2_COPYPEN, OPAQUE, black text
// on white, ALTERNATE fill. Handles that are unknown, deleted or of the wrong
// kind make a call fail (FALSE, 0, nullptr) without effect. Objects selected
// into a device context cannot be deleted (DeleteObject answers FALSE).
// Coordinates are logical units of the context's mapping mode; results are
// rounded half away from zero. Texts are UTF-8.
//
// Bitmaps keep their depth (1, 4, 8, 24 or 32 bits per pixel); drawing on a
// bitmap of fewer than 32 bits stores each pixel at that depth (nearest
// colour-table entry; black or white for 1 bit). Block transfers between a
// colour and a monochrome bitmap follow the background rule: colour to mono
// maps the source context's background colour to white and every other
// colour to black; mono to colour maps black to the target's text colour and
// white to its background colour.
//
// One process-wide object table; all calls are meant for one thread at a
// time (the user-interface thread).

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "win32/gdi/gdi_types.h"
#include "win32/gdi/region.h"
#include "win32/gdi/surface.h"

// ---- Contexts (our own entry points).

// A device context over `surface` (which must outlive it).
HDC TXCreateSurfaceDC(TXGdiSurface* surface);
// The process's screen: a surface without pixels that keeps no calls, with
// the screen's size, dpi and depth (96 dpi, 32 bits per pixel, 1024 x 768
// unless set); its text metrics come from FreeType. Setting the screen
// changes the one surface in place.
TXGdiSurface* TXGdiScreenSurface();
void TXGdiSetScreen(int width, int height, int dpi, int bitsPerPixel);
// The surface behind a context (none for a memory context).
TXGdiSurface* TXGdiGetSurface(HDC dc);
// Frees every object and context, restores the screen defaults and clears
// the file log (gdi_log.h).
void TXGdiResetForTests();
// Number of live objects that are not stock objects (leak checks in tests).
int TXGdiLiveObjectCount();

// The pixels of a bitmap as 0x00RRGGBB, top row first; false for a bad handle.
bool TXGetBitmapPixels(HBITMAP bitmap, std::vector<uint32_t>* pixels, int* width, int* height);
// The colour table of a bitmap (DIB sections at 1, 4 and 8 bits per pixel).
std::vector<RGBQUAD> TXGetBitmapColorTable(HBITMAP bitmap);
// Writes the bitmap's pixels as PNG.
bool TXWriteBitmapPng(HBITMAP bitmap, const std::string& path);

// ---- Contexts.
HDC CreateCompatibleDC(HDC dc);  // dc may be null: the screen; starts with a 1x1 mono bitmap
BOOL DeleteDC(HDC dc);
int GetDeviceCaps(HDC dc, int index);
int SaveDC(HDC dc);                     // the new save depth, 0 on failure
BOOL RestoreDC(HDC dc, int saved);      // saved < 0: relative to the current depth
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

// ---- Mapping.
int SetMapMode(HDC dc, int mode);  // the previous mode, 0 on failure
int GetMapMode(HDC dc);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* old);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old);
BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* old);    // MM_ISOTROPIC and MM_ANISOTROPIC only
BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* old);  // MM_ISOTROPIC and MM_ANISOTROPIC only
BOOL GetWindowOrgEx(HDC dc, POINT* p);
BOOL GetViewportOrgEx(HDC dc, POINT* p);
BOOL GetWindowExtEx(HDC dc, SIZE* s);
BOOL GetViewportExtEx(HDC dc, SIZE* s);
BOOL LPtoDP(HDC dc, POINT* points, int count);
BOOL DPtoLP(HDC dc, POINT* points, int count);

// ---- Attributes (each returns the previous value; CLR_INVALID or 0 on failure).
COLORREF SetTextColor(HDC dc, COLORREF c);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF c);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int rop2);
int GetROP2(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);  // GDI_ERROR on failure
UINT GetTextAlign(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetArcDirection(HDC dc, int direction);
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* old);  // device units
BOOL GetCurrentPositionEx(HDC dc, POINT* p);

// ---- Objects.
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* lp);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);  // the top-left 8x8 pixels, copied
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
HFONT CreateFontIndirect(const LOGFONT* lf);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCSTR face);
HGDIOBJ GetStockObject(int index);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);  // regions: as SelectClipRgn, answers the region kind
BOOL DeleteObject(HGDIOBJ object);
int GetObjectType(HGDIOBJ object);
int GetObject(HGDIOBJ object, int size, LPVOID out);  // LOGPEN, LOGBRUSH, LOGFONT, BITMAP, palette WORD count

// ---- Lines and shapes.
BOOL MoveToEx(HDC dc, int x, int y, POINT* old);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
// Polylines of counts[i] >= 2 points each, in order; the current position is neither used nor moved.
BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylines);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygons);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL Arc(HDC dc, int l, int t, int r, int b, int xStart, int yStart, int xEnd, int yEnd);
BOOL Pie(HDC dc, int l, int t, int r, int b, int xStart, int yStart, int xEnd, int yEnd);
BOOL Chord(HDC dc, int l, int t, int r, int b, int xStart, int yStart, int xEnd, int yEnd);
int FillRect(HDC dc, const RECT* r, HBRUSH brush);
int FrameRect(HDC dc, const RECT* r, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* r);
BOOL DrawFocusRect(HDC dc, const RECT* r);  // dotted, XOR: drawing twice removes it
BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);
BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush);  // the region in device units

// ---- Text.
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length);
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT* dx);
// Lines of text in a rectangle; answers the text height (logical units).
int DrawText(HDC dc, LPCSTR text, int length, RECT* rect, UINT format);
BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int length, SIZE* size);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* tm);
int GetTextFace(HDC dc, int size, LPSTR out);

// ---- Regions and clipping (regions in device units).
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* r);
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
int OffsetRgn(HRGN rgn, int dx, int dy);
BOOL PtInRegion(HRGN rgn, int x, int y);
int GetRgnBox(HRGN rgn, RECT* box);
BOOL EqualRgn(HRGN a, HRGN b);
int SelectClipRgn(HDC dc, HRGN rgn);  // a copy; null removes the clip
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
int GetClipBox(HDC dc, RECT* box);  // logical units
int GetClipRgn(HDC dc, HRGN rgn);   // 1 with a clip, 0 without, -1 on failure
BOOL RectVisible(HDC dc, const RECT* r);
BOOL PtVisible(HDC dc, int x, int y);

// ---- Bitmaps and DIBs.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);  // 1 or 32 bpp
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A DIB section (40-byte header; 1, 4, 8, 24 or 32 bits; BI_RGB) whose bits,
// in DIB layout, are given in *bits and may be read and written directly.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// Rows of a bitmap in DIB layout at the header's depth; fills the header's
// size fields when bits is null. Answers the rows copied, 0 on failure.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage);
int StretchDIBits(HDC dc, int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc, int wSrc, int hSrc,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
BOOL BitBlt(HDC dest, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop);

// ---- Palettes.
HPALETTE CreatePalette(const LOGPALETTE* lp);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC dc);  // entries of the selected palette
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out);
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);

// ---- Typed handles. The handle types are distinct, so these forward any
// drawing-object handle to the HGDIOBJ calls, and TXHandleCast turns a
// HGDIOBJ result back into the type it holds:
//
//   HPEN old = TXHandleCast<HPEN>(SelectObject(dc, pen));
template <class H>
concept TXGdiHandle = std::is_same_v<H, HPEN> || std::is_same_v<H, HBRUSH> || std::is_same_v<H, HFONT> ||
                      std::is_same_v<H, HBITMAP> || std::is_same_v<H, HRGN> || std::is_same_v<H, HPALETTE>;

template <class H>
  requires TXGdiHandle<H> || std::is_same_v<H, HGDIOBJ>
H TXHandleCast(HGDIOBJ o) {
  return reinterpret_cast<H>(o);
}
template <TXGdiHandle H>
HGDIOBJ SelectObject(HDC dc, H object) {
  return SelectObject(dc, reinterpret_cast<HGDIOBJ>(object));
}
template <TXGdiHandle H>
BOOL DeleteObject(H object) {
  return DeleteObject(reinterpret_cast<HGDIOBJ>(object));
}
template <TXGdiHandle H>
int GetObject(H object, int size, LPVOID out) {
  return GetObject(reinterpret_cast<HGDIOBJ>(object), size, out);
}
template <TXGdiHandle H>
int GetObjectType(H object) {
  return GetObjectType(reinterpret_cast<HGDIOBJ>(object));
}
