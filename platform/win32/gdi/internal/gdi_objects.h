#pragma once
// Internal to win32gdi: the objects behind GDI handles, the device-context
// record, and helpers shared by the drawing files. Not for other libraries.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "win32/gdi/font_engine.h"
#include "win32/gdi/gdi.h"
#include "win32/gdi/rasteriser.h"
#include "win32/gdi/region.h"

namespace txgdi {

struct GdiObject {
  explicit GdiObject(int t) : type(t) {}
  virtual ~GdiObject() = default;
  int type;
  bool stock = false;
};

struct PenObject : GdiObject {
  PenObject() : GdiObject(OBJ_PEN) {}
  LOGPEN lp;
};

struct BrushObject : GdiObject {
  BrushObject() : GdiObject(OBJ_BRUSH) {}
  LOGBRUSH lb;
  uint32_t pattern[64] = {};  // BS_PATTERN pixels
  bool monoPattern = false;   // black -> text colour, white -> background colour
};

struct FontObject : GdiObject {
  FontObject() : GdiObject(OBJ_FONT) {}
  LOGFONT lf;
  // The last instance the font resolved to, for the height and table it was
  // resolved with, valid while the engine's generation is unchanged.
  const TXFontInstance* instance = nullptr;
  LONG instanceHeight = 0;
  bool instanceFixed = false;
  uint64_t instanceGeneration = 0;
};

struct PaletteObject : GdiObject {
  PaletteObject() : GdiObject(OBJ_PAL) {}
  std::vector<PALETTEENTRY> entries;
};

struct RegionObject : GdiObject {
  RegionObject() : GdiObject(OBJ_REGION) {}
  TXRegion rgn;
};

// A bitmap of any depth. `shadow` holds 32-bit pixels top row first, except
// for 32-bit DIB sections, whose pixels are drawn in place in `dib`. DIB
// sections of other depths keep `dib` (the caller's view) and `shadow` in
// step through Pull (dib -> shadow) and Push (shadow -> dib).
struct BitmapObject : GdiObject {
  BitmapObject() : GdiObject(OBJ_BITMAP) {}
  int width = 1;
  int height = 1;
  int bpp = 1;
  bool dibSection = false;
  bool topDown = false;  // DIB sections only
  std::vector<uint32_t> shadow;
  std::vector<uint8_t> dib;
  std::vector<RGBQUAD> colors;

  LONG RowBytes() const { return TXDibRowBytes(width, bpp); }
  bool InPlace() const { return dibSection && bpp == 32; }
  TXPixelView View();
  // Before reading or drawing: the shadow reflects the DIB bits.
  void BeforeUse();
  // After drawing: every pixel is stored at the bitmap's depth.
  void AfterDraw();
  void Pull();
  void Push();
  uint32_t Quantise(uint32_t pixel) const;
  int NearestIndex(uint32_t pixel) const;
};

struct DcState {
  int mapMode = MM_TEXT;
  POINT winOrg, vpOrg;
  SIZE winExt{1, 1}, vpExt{1, 1};
  PenObject* pen = nullptr;
  BrushObject* brush = nullptr;
  FontObject* font = nullptr;
  PaletteObject* palette = nullptr;
  COLORREF text = RGB(0, 0, 0);
  COLORREF bk = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int fillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  int arcDirection = AD_COUNTERCLOCKWISE;
  UINT textAlign = TA_LEFT | TA_TOP;
  POINT cur;
  POINT brushOrg;
  bool hasClip = false;
  TXRegion clip;  // device units
};

struct DeviceContext {
  TXGdiSurface* surface = nullptr;  // none for memory contexts
  TXGdiSurface* reference = nullptr;  // capabilities of memory contexts
  BitmapObject* bitmap = nullptr;     // memory contexts
  DcState st;
  std::vector<DcState> saved;
  // While a filled shape is drawn with a ROP2 code other than R2_COPYPEN it
  // is first drawn into this mask (1 brush, 2 pen, 3 pen gap), then applied
  // once per pixel, so fill and outline never combine a pixel twice.
  std::vector<uint32_t>* mask = nullptr;
};

// ---- Registry.
GdiObject* Lookup(const void* handle, int type);  // type 0: any
DeviceContext* LookupDC(HDC dc);
void Register(GdiObject* object);  // takes ownership
template <class T>
T* As(const void* handle, int type) {
  return static_cast<T*>(Lookup(handle, type));
}
BitmapObject* StockBitmap();
int ScreenBitsPerPixel();

// ---- Mapping.
int64_t RoundDiv(int64_t a, int64_t b);
LONG MapX(const DcState& s, LONG x);
LONG MapY(const DcState& s, LONG y);
POINT MapPoint(const DcState& s, POINT p);
LONG UnmapX(const DcState& s, LONG x);
LONG UnmapY(const DcState& s, LONG y);
RECT MapRect(const DcState& s, const RECT& r);  // normalised device rectangle
LONG LengthToDeviceX(const DcState& s, LONG v);
LONG LengthToDeviceY(const DcState& s, LONG v);
LONG LengthToLogicalX(const DcState& s, LONG v);
LONG LengthToLogicalY(const DcState& s, LONG v);
bool YFlipped(const DcState& s);

// ---- Drawing support.
TXPixelView TargetView(DeviceContext& dc);  // invalid for recording surfaces
TXClipList ClipRects(DeviceContext& dc);
RECT Bounds(DeviceContext& dc);
// A drawing call for a recording surface; nothing is built for others.
void Record(DeviceContext& dc, const char* name, std::vector<int32_t> args, std::string text = {});
void Record(DeviceContext& dc, const char* name, std::initializer_list<int32_t> args, std::string_view text = {});
// Marks the end of drawing on a memory context's bitmap.
void Done(DeviceContext& dc);
TXPaint BrushPaint(const DeviceContext& dc, const BrushObject* brush, int rop2);
const TXFontInstance* DcFont(DeviceContext& dc, int* rotationQuarterTurns);

}  // namespace txgdi
