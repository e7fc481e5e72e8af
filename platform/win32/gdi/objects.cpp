// Drawing objects: the handle table, stock objects, pens, brushes, fonts,
// regions, palettes and bitmaps.
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "win32/gdi/internal/gdi_objects.h"
#include "win32/gdi/gdi_log.h"

namespace txgdi {
namespace {

// The screen: capabilities only, changed in place so contexts over it stay valid.
class ScreenSurface : public TXGdiSurface {
 public:
  // Starts at 1024x768 and 96 dpi, the same values TXGdiResetForTests puts back.
  ScreenSurface() : TXGdiSurface(1024, 768, 96, 96, DT_RASDISPLAY) {}
  // Width and height are raised to at least 1, but the dpi is taken as given. TXGdiSetScreen swaps
  // a zero or negative dpi for 96 first, because GetDeviceCaps divides by it.
  void Set(int width, int height, int dpi) {
    m_width = std::max(1, width);
    m_height = std::max(1, height);
    SetDpi(dpi, dpi);
  }
};

// Owns the objects and contexts. Each map key is the address of the thing it owns, and that
// address is also the handle given to callers, so a lookup is a map search and needs no
// dereference of the caller's value.
struct Registry {
  std::unordered_map<const void*, std::unique_ptr<GdiObject>> objects;
  std::unordered_map<const void*, std::unique_ptr<DeviceContext>> dcs;
  // Borrowed pointers into `objects`, indexed by stock number. Empty slots stay null, which
  // GetStockObject passes on as a null handle.
  GdiObject* stock[18] = {};
  // Null until TXGdiScreenSurface is first called.
  std::unique_ptr<ScreenSurface> screen;
  int screenBpp = 32;
};

Registry& Reg();

// Takes the registry as a parameter because it runs inside the initialiser of Reg()'s static.
// Calling Reg() or Register() from here would re-enter that initialisation.
void MakeStock(Registry& r) {
  auto brush = [&](int i, COLORREF c, UINT style) {
    auto* b = new BrushObject();
    b->lb.lbStyle = style;
    b->lb.lbColor = c;
    b->stock = true;
    r.objects[b].reset(b);
    r.stock[i] = b;
  };
  brush(WHITE_BRUSH, RGB(255, 255, 255), BS_SOLID);
  brush(LTGRAY_BRUSH, RGB(192, 192, 192), BS_SOLID);
  brush(GRAY_BRUSH, RGB(128, 128, 128), BS_SOLID);
  brush(DKGRAY_BRUSH, RGB(64, 64, 64), BS_SOLID);
  brush(BLACK_BRUSH, RGB(0, 0, 0), BS_SOLID);
  brush(NULL_BRUSH, 0, BS_NULL);
  auto pen = [&](int i, COLORREF c, UINT style) {
    auto* p = new PenObject();
    p->lp.lopnStyle = style;
    p->lp.lopnColor = c;
    p->stock = true;
    r.objects[p].reset(p);
    r.stock[i] = p;
  };
  pen(WHITE_PEN, RGB(255, 255, 255), PS_SOLID);
  pen(BLACK_PEN, RGB(0, 0, 0), PS_SOLID);
  pen(NULL_PEN, 0, PS_NULL);
  auto font = [&](int i, const char* face, LONG height) {
    auto* f = new FontObject();
    // At most LF_FACESIZE - 1 characters are copied and shorter names are padded with zeros, so
    // the last byte keeps the value LOGFONT starts with.
    std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
    f->lf.lfHeight = height;
    f->stock = true;
    r.objects[f].reset(f);
    r.stock[i] = f;
  };
  font(SYSTEM_FONT, "System", 16);
  font(ANSI_VAR_FONT, "MS Sans Serif", 13);
  font(ANSI_FIXED_FONT, "Courier New", 13);
  font(DEFAULT_GUI_FONT, "MS Sans Serif", -11);
  // The 20 reserved system colours.
  static const BYTE kSys[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                   {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                                   {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
                                   {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                                   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
  auto* pal = new PaletteObject();
  for (const auto& c : kSys) pal->entries.push_back({c[0], c[1], c[2], 0});
  pal->stock = true;
  r.objects[pal].reset(pal);
  r.stock[DEFAULT_PALETTE] = pal;
  // The 1x1 monochrome bitmap of new memory contexts (slot 16 is unused by
  // GetStockObject indices we serve).
  auto* bm = new BitmapObject();
  // The bitmap is 1x1 at one bit through its member defaults. The shadow still needs its single
  // pixel, since View() hands out a pointer into it.
  bm->shadow.assign(1, 0);
  bm->stock = true;
  r.objects[bm].reset(bm);
  r.stock[16] = bm;
}

Registry& Reg() {
  // The heap object is never deleted, so handles still resolve while other statics are being
  // destroyed at exit.
  static Registry* r = [] {
    auto* reg = new Registry();  // lives for the process
    MakeStock(*reg);
    return reg;
  }();
  return *r;
}

// Contexts hold raw pointers, so DeleteObject asks here before freeing. Saved states count as
// well: restoring one would bring its pen, brush, font or palette back into use. The bitmap is
// checked once per context because DcState doesn't carry it.
bool IsSelectedAnywhere(const GdiObject* o) {
  for (auto& [k, dc] : Reg().dcs) {
    auto uses = [&](const DcState& s) {
      return s.pen == o || s.brush == o || s.font == o || s.palette == o;
    };
    if (dc->bitmap == o || uses(dc->st)) return true;
    for (const DcState& s : dc->saved)
      if (uses(s)) return true;
  }
  return false;
}

// A pixel from DIB memory.
uint32_t QuadPixel(const RGBQUAD& q) {
  // Gives 0x00RRGGBB, the layout of the shadow pixels. A COLORREF has red in the low byte instead,
  // so the two can't be mixed: pure red is 0xFF0000 here and 0x0000FF there.
  return (static_cast<uint32_t>(q.rgbRed) << 16) | (static_cast<uint32_t>(q.rgbGreen) << 8) | q.rgbBlue;
}

}  // namespace

// The handle is compared as a key before anything is read through it, so an unknown value gives
// null. A known object of the wrong type gives null too, which is what makes the static_cast in
// As() valid.
GdiObject* Lookup(const void* handle, int type) {
  if (!handle) return nullptr;
  auto& objs = Reg().objects;
  auto it = objs.find(handle);
  if (it == objs.end()) return nullptr;
  if (type != 0 && it->second->type != type) return nullptr;
  return it->second.get();
}

// Contexts live in their own map, so a context handle passed to Lookup finds nothing, and an
// object handle finds nothing here.
DeviceContext* LookupDC(HDC dc) {
  if (!dc) return nullptr;
  auto& dcs = Reg().dcs;
  auto it = dcs.find(dc);
  return it == dcs.end() ? nullptr : it->second.get();
}

void Register(GdiObject* object) { Reg().objects[object].reset(object); }

BitmapObject* StockBitmap() { return static_cast<BitmapObject*>(Reg().stock[16]); }
int ScreenBitsPerPixel() { return Reg().screenBpp; }

// A null surface makes a memory context, which starts on the shared stock bitmap. Pen, brush, font
// and palette start as stock objects, so code such as RealizePalette can use them without a null
// check. Both surfaces are borrowed and have to outlive the context.
HDC NewDC(TXGdiSurface* surface, TXGdiSurface* reference) {
  auto dc = std::make_unique<DeviceContext>();
  dc->surface = surface;
  dc->reference = reference;
  Registry& r = Reg();
  dc->st.pen = static_cast<PenObject*>(r.stock[BLACK_PEN]);
  dc->st.brush = static_cast<BrushObject*>(r.stock[WHITE_BRUSH]);
  dc->st.font = static_cast<FontObject*>(r.stock[SYSTEM_FONT]);
  dc->st.palette = static_cast<PaletteObject*>(r.stock[DEFAULT_PALETTE]);
  if (!surface) dc->bitmap = StockBitmap();
  // The handle is taken before the move, which leaves `dc` null.
  HDC h = reinterpret_cast<HDC>(dc.get());
  r.dcs[h] = std::move(dc);
  return h;
}

// ---- Bitmap storage.

TXPixelView BitmapObject::View() {
  // Row 0 of the view is the top row in either storage order. A bottom-up section starts at its
  // last stored row and steps backwards: with 3 rows of 8 bytes the view begins at byte 16 with a
  // stride of -8.
  if (InPlace()) {
    const LONG rb = RowBytes();
    if (topDown) return {dib.data(), rb, width, height};
    return {dib.data() + static_cast<ptrdiff_t>(height - 1) * rb, -static_cast<ptrdiff_t>(rb), width, height};
  }
  return {reinterpret_cast<uint8_t*>(shadow.data()), static_cast<ptrdiff_t>(width) * 4, width, height};
}

// Picks the smallest squared distance over red, green and blue. The strict comparison keeps the
// lowest index on a tie, and an empty table gives 0, so callers that index the table must check
// that it has entries.
int BitmapObject::NearestIndex(uint32_t p) const {
  int best = 0;
  int64_t bestD = INT64_MAX;
  for (size_t i = 0; i < colors.size(); ++i) {
    const int dr = static_cast<int>((p >> 16) & 0xFF) - colors[i].rgbRed;
    const int dg = static_cast<int>((p >> 8) & 0xFF) - colors[i].rgbGreen;
    const int db = static_cast<int>(p & 0xFF) - colors[i].rgbBlue;
    const int64_t d = static_cast<int64_t>(dr) * dr + static_cast<int64_t>(dg) * dg + static_cast<int64_t>(db) * db;
    if (d < bestD) {
      bestD = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// Gives the colour a pixel would have after being stored at this depth and read back. AfterDraw
// applies it to bitmaps that have no packed bits of their own.
uint32_t BitmapObject::Quantise(uint32_t p) const {
  p &= 0xFFFFFF;
  switch (bpp) {
    case 1:
      if (!colors.empty()) return QuadPixel(colors[static_cast<size_t>(NearestIndex(p))]);
      // Without a colour table the channel sum decides, out of a maximum of 765. Grey 128 sums to
      // 384 and becomes white; grey 127 sums to 381 and becomes black.
      return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) >= 384 ? 0xFFFFFF : 0;
    case 4:
    case 8:
      // With no table there is nothing to match against, so the pixel stays as drawn.
      return colors.empty() ? p : QuadPixel(colors[static_cast<size_t>(NearestIndex(p))]);
    case 16: {
      // Keeps the top five bits of each channel, then repeats the high bits in the low ones so
      // that 31 expands to 255 and not 248. A channel of 100 becomes 12, then 96 | 3 = 99.
      // Quantising 99 gives 99 again, so repeated drawing doesn't drift.
      const uint32_t r = (p >> 19) & 31, g = (p >> 11) & 31, b = (p >> 3) & 31;
      return ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2);
    }
    default:
      return p;
  }
}

// Overwrites the whole shadow, so anything drawn there and not yet pushed is lost. Drawing code
// has to call AfterDraw before the next BeforeUse.
void BitmapObject::Pull() {
  if (!dibSection || InPlace()) return;
  const LONG rb = RowBytes();
  for (int y = 0; y < height; ++y) {
    // The shadow is top row first. In a bottom-up section of height 3, shadow row 0 comes from
    // stored row 2.
    const int stored = topDown ? y : height - 1 - y;
    const uint8_t* row = dib.data() + static_cast<ptrdiff_t>(stored) * rb;
    uint32_t* out = shadow.data() + static_cast<ptrdiff_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      uint32_t v = 0;
      switch (bpp) {
        case 1:
        case 4:
        case 8: {
          // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 2 gives bit 8,
          // so byte 1 shifted by 4, its high half; x = 3 gives bit 12, so byte 1 shifted by 0, its
          // low half.
          const int bit = x * bpp;
          const unsigned idx = (row[bit >> 3] >> (8 - bpp - (bit & 7))) & ((1u << bpp) - 1);
          // The table can be shorter than the depth allows when the creator set biClrUsed, and the
          // caller can write any index into the bits. Indices past the end read as black.
          v = idx < colors.size() ? QuadPixel(colors[idx]) : 0;
          break;
        }
        case 16: {
          // Little-endian word with five bits per channel and red highest; the top bit is ignored.
          // The expansion matches Quantise, so both paths give the same colours.
          const unsigned w = row[x * 2] | (row[x * 2 + 1] << 8);
          const uint32_t r = (w >> 10) & 31, g = (w >> 5) & 31, b = w & 31;
          v = ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2);
          break;
        }
        case 24:
          // Bytes are stored blue, green, red.
          v = (static_cast<uint32_t>(row[x * 3 + 2]) << 16) | (static_cast<uint32_t>(row[x * 3 + 1]) << 8) |
              row[x * 3];
          break;
      }
      out[x] = v;
    }
  }
}

void BitmapObject::Push() {
  if (!dibSection || InPlace()) return;
  const LONG rb = RowBytes();
  // Remembers the last colour matched, since runs of one colour are common and NearestIndex scans
  // the whole table. The start value can't equal a pixel masked to 24 bits, so the first pixel is
  // always looked up.
  uint32_t lastPixel = 0xFFFFFFFF;
  int lastIndex = 0;
  for (int y = 0; y < height; ++y) {
    const int stored = topDown ? y : height - 1 - y;
    uint8_t* row = dib.data() + static_cast<ptrdiff_t>(stored) * rb;
    const uint32_t* in = shadow.data() + static_cast<ptrdiff_t>(y) * width;
    // Indices are ORed into the row below, so old bits have to be cleared first. The 16 and 24-bit
    // cases overwrite whole bytes and don't need this.
    if (bpp <= 8) std::memset(row, 0, static_cast<size_t>(rb));
    for (int x = 0; x < width; ++x) {
      const uint32_t p = in[x] & 0xFFFFFF;
      switch (bpp) {
        case 1:
        case 4:
        case 8: {
          if (p != lastPixel) {
            lastPixel = p;
            lastIndex = NearestIndex(p);
          }
          const int bit = x * bpp;
          row[bit >> 3] = static_cast<uint8_t>(row[bit >> 3] | (lastIndex << (8 - bpp - (bit & 7))));
          break;
        }
        case 16: {
          const unsigned w = ((p >> 19) & 31) << 10 | ((p >> 11) & 31) << 5 | ((p >> 3) & 31);
          row[x * 2] = static_cast<uint8_t>(w);
          row[x * 2 + 1] = static_cast<uint8_t>(w >> 8);
          break;
        }
        case 24:
          row[x * 3] = static_cast<uint8_t>(p);
          row[x * 3 + 1] = static_cast<uint8_t>(p >> 8);
          row[x * 3 + 2] = static_cast<uint8_t>(p >> 16);
          break;
      }
    }
  }
}

void BitmapObject::BeforeUse() { Pull(); }

// For a DIB section, Push rounds the drawing to what the bits can hold and Pull reads it back, so
// the shadow shows the stored colours and not the ones drawn. Other bitmaps have no packed bits,
// and Quantise does the same rounding directly on the shadow.
void BitmapObject::AfterDraw() {
  if (InPlace()) return;
  if (dibSection) {
    Push();
    Pull();
    return;
  }
  // Both depths hold eight bits per channel, so there is nothing to round.
  if (bpp == 32 || bpp == 24) return;
  for (uint32_t& p : shadow) p = Quantise(p);
}

namespace {

constexpr int64_t kMaxPixels = int64_t{1} << 26;  // 64 Mpixels: a bitmap beyond this fails

// The result isn't registered yet: the caller must pass it to Register or it leaks. Pixels start
// at zero, which is black.
BitmapObject* NewBitmap(int w, int h, int bpp) {
  // The product is computed in 64 bits, so large sizes are rejected here and can't wrap to a small
  // allocation.
  if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > kMaxPixels) return nullptr;
  auto* b = new BitmapObject();
  b->width = w;
  b->height = h;
  b->bpp = bpp;
  b->shadow.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  return b;
}

// Entries are written blue first, as RGBQUAD lays them out. In the 8-bit table the cube takes
// indices 0 to 215 at r * 36 + g * 6 + b, so pure red (r = 5) is index 180. Depths other than 1, 4
// and 8 get an empty table.
std::vector<RGBQUAD> DefaultColorTable(int bpp) {
  std::vector<RGBQUAD> t;
  if (bpp == 1) {
    t.push_back({0, 0, 0, 0});
    t.push_back({255, 255, 255, 0});
  } else if (bpp == 4) {
    static const BYTE kVga[16][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                     {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                     {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
                                     {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    for (const auto& c : kVga) t.push_back({c[2], c[1], c[0], 0});
  } else if (bpp == 8) {
    // A 6x6x6 cube, then greys.
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b)
          t.push_back({static_cast<BYTE>(b * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(r * 51), 0});
    // The cube leaves 40 of the 256 entries for this loop to fill.
    for (int i = 0; t.size() < 256; ++i) {
      const BYTE v = static_cast<BYTE>(8 + i * 10);
      t.push_back({v, v, v, 0});
    }
  }
  return t;
}

}  // namespace

// Makes the table available outside this file, as the function above has internal linkage.
std::vector<RGBQUAD> DefaultColorTableFor(int bpp) { return DefaultColorTable(bpp); }

}  // namespace txgdi

using namespace txgdi;

// ---- Contexts and the screen.

HDC TXCreateSurfaceDC(TXGdiSurface* surface) {
  if (!surface) return nullptr;
  // The surface is also the reference, so a memory context made from this one reports the same
  // device.
  return NewDC(surface, surface);
}

// Created on first use and afterwards changed in place, so the returned pointer can be kept.
TXGdiSurface* TXGdiScreenSurface() {
  Registry& r = Reg();
  if (!r.screen) r.screen = std::make_unique<ScreenSurface>();
  return r.screen.get();
}

void TXGdiSetScreen(int width, int height, int dpi, int bitsPerPixel) {
  Registry& r = Reg();
  // Called for its side effect: it makes sure r.screen exists before the next line uses it.
  TXGdiScreenSurface();
  r.screen->Set(width, height, dpi > 0 ? dpi : 96);
  // Affects later GetDeviceCaps and CreateCompatibleBitmap calls. Bitmaps that already exist keep
  // their depth.
  r.screenBpp = bitsPerPixel;
}

TXGdiSurface* TXGdiGetSurface(HDC h) {
  DeviceContext* dc = LookupDC(h);
  return dc ? dc->surface : nullptr;
}

// Invalidates every handle given out before, stock handles included, because the stock objects are
// rebuilt at new addresses. The maps must be emptied before MakeStock, or the new stock would be
// erased with the old objects.
void TXGdiResetForTests() {
  Registry& r = Reg();
  r.dcs.clear();
  r.objects.clear();
  std::fill(std::begin(r.stock), std::end(r.stock), nullptr);
  MakeStock(r);
  if (r.screen) r.screen->Set(1024, 768, 96);  // kept: others may hold it
  r.screenBpp = 32;
  TXFontEngine::Get().ResetForTests();
  TXGdiLog::Clear();
}

// Stock objects and contexts are left out, so the count returns to its earlier value once a caller
// has deleted everything it created.
int TXGdiLiveObjectCount() {
  int n = 0;
  for (auto& [k, o] : Reg().objects)
    if (!o->stock) ++n;
  return n;
}

HDC CreateCompatibleDC(HDC h) {
  // A null handle means compatible with the screen, while a handle that isn't found fails. The
  // reference is passed along, so a memory context made from another memory context still answers
  // for the original device.
  TXGdiSurface* ref = TXGdiScreenSurface();
  if (h) {
    DeviceContext* dc = LookupDC(h);
    if (!dc) return nullptr;
    ref = dc->reference ? dc->reference : ref;
  }
  return NewDC(nullptr, ref);
}

// Frees the context but not the objects selected into it. They stop counting as selected, so
// DeleteObject can then free them and a bitmap can go into another context.
BOOL DeleteDC(HDC h) { return Reg().dcs.erase(h) ? TRUE : FALSE; }

int GetDeviceCaps(HDC h, int index) {
  DeviceContext* dc = LookupDC(h);
  if (!dc) return 0;
  TXGdiSurface* s = dc->surface ? dc->surface : dc->reference;
  // Memory contexts answer for the device they are compatible with,
  // whatever bitmap they hold.
  const int bpp = s == Reg().screen.get() ? Reg().screenBpp : 32;
  switch (index) {
    case TECHNOLOGY: return s->Technology();
    case HORZRES: return s->Width();
    case VERTRES: return s->Height();
    // Size in millimetres, width * 25.4 / dpi, with both sides scaled by 10 to stay in integers.
    // For 1024 pixels at 96 dpi that is 260096 / 960, about 270.9, before rounding.
    case HORZSIZE: return static_cast<int>(RoundDiv(int64_t{s->Width()} * 254, int64_t{s->DpiX()} * 10));
    case VERTSIZE: return static_cast<int>(RoundDiv(int64_t{s->Height()} * 254, int64_t{s->DpiY()} * 10));
    case BITSPIXEL: return bpp;
    case PLANES: return 1;
    // Above 8 bits there is no fixed number of colours to report, so the answer is -1.
    case NUMCOLORS: return bpp <= 8 ? (1 << bpp) : -1;
    case RASTERCAPS: return bpp <= 8 ? RC_PALETTE : 0;
    case SIZEPALETTE: return bpp <= 8 ? (1 << bpp) : 0;
    case LOGPIXELSX: return s->DpiX();
    case LOGPIXELSY: return s->DpiY();
    default: return 0;
  }
}

HGDIOBJ GetCurrentObject(HDC h, UINT type) {
  DeviceContext* dc = LookupDC(h);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return reinterpret_cast<HGDIOBJ>(static_cast<GdiObject*>(dc->st.pen));
    case OBJ_BRUSH: return reinterpret_cast<HGDIOBJ>(static_cast<GdiObject*>(dc->st.brush));
    case OBJ_FONT: return reinterpret_cast<HGDIOBJ>(static_cast<GdiObject*>(dc->st.font));
    case OBJ_PAL: return reinterpret_cast<HGDIOBJ>(static_cast<GdiObject*>(dc->st.palette));
    // Null for a surface context, which has no bitmap.
    case OBJ_BITMAP: return dc->bitmap ? reinterpret_cast<HGDIOBJ>(static_cast<GdiObject*>(dc->bitmap)) : nullptr;
    default: return nullptr;
  }
}

// ---- Pens, brushes, fonts.

template <class H>
static H Handle(GdiObject* o) {
  // Expects the GdiObject address to equal the key used in the registry, where the derived pointer
  // may have been stored. This holds while GdiObject is the sole base of each object type.
  return reinterpret_cast<H>(o);
}

HPEN CreatePen(int style, int width, COLORREF color) {
  // An unknown style fails, while a negative width is accepted and becomes 0.
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
  auto* p = new PenObject();
  p->lp.lopnStyle = static_cast<UINT>(style);
  p->lp.lopnWidth.x = std::max(0, width);
  p->lp.lopnColor = color & 0xFFFFFF;
  Register(p);
  return Handle<HPEN>(p);
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  // Goes through CreatePen for the same checks. A very large style turns negative in the cast and
  // is refused there.
  return lp ? CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor) : nullptr;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto* b = new BrushObject();
  b->lb.lbStyle = BS_SOLID;
  // Drops the high byte, where a COLORREF can carry palette flags, leaving a plain RGB value.
  b->lb.lbColor = color & 0xFFFFFF;
  Register(b);
  return Handle<HBRUSH>(b);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  auto* b = new BrushObject();
  b->lb.lbStyle = BS_HATCHED;
  b->lb.lbColor = color & 0xFFFFFF;
  b->lb.lbHatch = static_cast<uintptr_t>(hatch);
  Register(b);
  return Handle<HBRUSH>(b);
}

// Copies the pixels into the brush, so the bitmap can be changed or deleted afterwards without
// affecting it.
HBRUSH CreatePatternBrush(HBITMAP h) {
  auto* bm = As<BitmapObject>(h, OBJ_BITMAP);
  if (!bm) return nullptr;
  // The caller may have written straight into a DIB section's bits since the last drawing call.
  bm->BeforeUse();
  auto* b = new BrushObject();
  b->lb.lbStyle = BS_PATTERN;
  b->monoPattern = bm->bpp == 1;
  const TXPixelView v = bm->View();
  // Takes the top-left 8x8 pixels. A smaller bitmap repeats: at width 3, x = 5 reads column 2.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) b->pattern[y * 8 + x] = v.Row(y % v.height)[x % v.width] & 0xFFFFFF;
  Register(b);
  return Handle<HBRUSH>(b);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return nullptr;
  switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
    case BS_NULL: {
      auto* b = new BrushObject();
      b->lb.lbStyle = BS_NULL;
      Register(b);
      return Handle<HBRUSH>(b);
    }
    // For this style lbHatch carries the bitmap handle.
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    default: return nullptr;
  }
}

HFONT CreateFontIndirect(const LOGFONT* lf) {
  if (!lf) return nullptr;
  auto* f = new FontObject();
  f->lf = *lf;
  // The caller's name may fill the whole array. SelectObject later passes it on as a C string, so
  // it has to end inside the array.
  f->lf.lfFaceName[LF_FACESIZE - 1] = '\0';
  Register(f);
  return Handle<HFONT>(f);
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCSTR face) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  // Compared with zero before narrowing, since casting a value such as 256 straight to BYTE would
  // give 0 and lose the flag.
  lf.lfItalic = static_cast<BYTE>(italic != 0);
  lf.lfUnderline = static_cast<BYTE>(underline != 0);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

HGDIOBJ GetStockObject(int index) {
  // Slot 16 holds the internal bitmap of new memory contexts and isn't handed out. The upper limit
  // is the length of the stock array.
  if (index < 0 || index >= 18 || index == 16) return nullptr;
  return reinterpret_cast<HGDIOBJ>(Reg().stock[index]);
}

// Returns the object that was selected before, so the caller can put it back. Both handles are
// checked before anything is recorded or changed. Palettes fall to the default case and fail; they
// go through SelectPalette.
HGDIOBJ SelectObject(HDC h, HGDIOBJ object) {
  DeviceContext* dc = LookupDC(h);
  GdiObject* o = Lookup(object, 0);
  if (!dc || !o) return nullptr;
  switch (o->type) {
    case OBJ_PEN: {
      auto* p = static_cast<PenObject*>(o);
      Record(*dc, "SelectPen", {static_cast<int32_t>(p->lp.lopnStyle), p->lp.lopnWidth.x,
                                static_cast<int32_t>(p->lp.lopnColor)});
      return Handle<HGDIOBJ>(std::exchange(dc->st.pen, p));
    }
    case OBJ_BRUSH: {
      auto* b = static_cast<BrushObject*>(o);
      Record(*dc, "SelectBrush", {static_cast<int32_t>(b->lb.lbStyle), static_cast<int32_t>(b->lb.lbColor),
                                  static_cast<int32_t>(b->lb.lbHatch)});
      return Handle<HGDIOBJ>(std::exchange(dc->st.brush, b));
    }
    case OBJ_FONT: {
      auto* f = static_cast<FontObject*>(o);
      Record(*dc, "SelectFont",
             {f->lf.lfHeight, f->lf.lfWeight, f->lf.lfItalic, f->lf.lfUnderline, f->lf.lfStrikeOut,
              f->lf.lfEscapement},
             f->lf.lfFaceName);
      return Handle<HGDIOBJ>(std::exchange(dc->st.font, f));
    }
    case OBJ_BITMAP: {
      auto* b = static_cast<BitmapObject*>(o);
      if (dc->surface) return nullptr;  // only memory contexts take bitmaps
      // The stock bitmap is exempt because all new memory contexts share it. Selecting the bitmap
      // a context already holds is allowed and returns that same bitmap.
      if (b != StockBitmap() && b != dc->bitmap) {
        for (auto& [k, other] : Reg().dcs)
          if (other->bitmap == b) return nullptr;  // a bitmap lives in one context at a time
      }
      return Handle<HGDIOBJ>(std::exchange(dc->bitmap, b));
    }
    // The result is the region code from SelectClipRgn cast to a handle, not a previous object, so
    // it must not be selected back.
    case OBJ_REGION: return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(h, reinterpret_cast<HRGN>(object))));
    default: return nullptr;
  }
}

BOOL DeleteObject(HGDIOBJ object) {
  GdiObject* o = Lookup(object, 0);
  if (!o) return FALSE;
  if (o->stock) return TRUE;  // stock objects are never freed
  // The object stays alive and the call fails while any context still points to it. Callers have
  // to select something else first, or delete the context.
  if (IsSelectedAnywhere(o)) return FALSE;
  Reg().objects.erase(object);
  return TRUE;
}

int GetObjectType(HGDIOBJ object) {
  // Contexts and objects are in separate maps, so both are searched. 0 means the handle is in
  // neither.
  if (LookupDC(reinterpret_cast<HDC>(object))) {
    return LookupDC(reinterpret_cast<HDC>(object))->surface ? OBJ_DC : OBJ_MEMDC;
  }
  GdiObject* o = Lookup(object, 0);
  return o ? o->type : 0;
}

int GetObject(HGDIOBJ object, int size, LPVOID out) {
  GdiObject* o = Lookup(object, 0);
  if (!o) return 0;
  // With no output buffer the needed size is returned, so callers can ask first. A buffer that is
  // too small gets nothing and the result is 0, never a partial copy.
  auto put = [&](const void* src, int n) {
    if (!out) return n;
    if (size < n) return 0;
    std::memcpy(out, src, static_cast<size_t>(n));
    return n;
  };
  switch (o->type) {
    case OBJ_PEN: return put(&static_cast<PenObject*>(o)->lp, sizeof(LOGPEN));
    case OBJ_BRUSH: return put(&static_cast<BrushObject*>(o)->lb, sizeof(LOGBRUSH));
    case OBJ_FONT: return put(&static_cast<FontObject*>(o)->lf, sizeof(LOGFONT));
    case OBJ_PAL: {
      // A palette reports its entry count here; the colours themselves come from
      // GetPaletteEntries.
      const WORD n = static_cast<WORD>(static_cast<PaletteObject*>(o)->entries.size());
      return put(&n, sizeof(WORD));
    }
    case OBJ_BITMAP: {
      auto* b = static_cast<BitmapObject*>(o);
      BITMAP bm;
      bm.bmWidth = b->width;
      bm.bmHeight = b->height;
      // DIB sections use their own row size, other bitmaps round rows up to 16 bits. A one-bit
      // bitmap 17 pixels wide has (17 + 15) / 16 * 2 = 4 bytes per row.
      bm.bmWidthBytes = b->dibSection ? b->RowBytes() : ((b->width * b->bpp + 15) / 16) * 2;
      bm.bmBitsPixel = static_cast<WORD>(b->bpp);
      bm.bmBits = b->dibSection ? b->dib.data() : nullptr;
      return put(&bm, sizeof(BITMAP));
    }
    default: return 0;
  }
}

// ---- Regions.

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto* r = new RegionObject();
  // Corners may come in any order: (10, 10, 0, 0) gives the same region as (0, 0, 10, 10).
  r->rgn = TXRegion::FromRect({std::min(left, right), std::min(top, bottom), std::max(left, right),
                               std::max(top, bottom)});
  Register(r);
  return Handle<HRGN>(r);
}

HRGN CreateRectRgnIndirect(const RECT* r) {
  return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  auto* d = As<RegionObject>(dest, OBJ_REGION);
  auto* ra = As<RegionObject>(a, OBJ_REGION);
  auto* rb = As<RegionObject>(b, OBJ_REGION);
  // The destination must already exist. The second source may be missing for RGN_COPY alone, and
  // an empty region then stands in for it.
  if (!d || !ra || (mode != RGN_COPY && !rb) || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  // The combination is worked out before the assignment, so the destination may also be one of the
  // sources.
  d->rgn = TXRegion::Combine(ra->rgn, rb ? rb->rgn : TXRegion(), mode);
  return d->rgn.Kind();
}

BOOL SetRectRgn(HRGN h, int left, int top, int right, int bottom) {
  auto* r = As<RegionObject>(h, OBJ_REGION);
  if (!r) return FALSE;
  r->rgn = TXRegion::FromRect({std::min(left, right), std::min(top, bottom), std::max(left, right),
                               std::max(top, bottom)});
  return TRUE;
}

int OffsetRgn(HRGN h, int dx, int dy) {
  auto* r = As<RegionObject>(h, OBJ_REGION);
  if (!r) return ERROR;
  r->rgn.Offset(dx, dy);
  return r->rgn.Kind();
}

BOOL PtInRegion(HRGN h, int x, int y) {
  auto* r = As<RegionObject>(h, OBJ_REGION);
  return r && r->rgn.Contains(x, y) ? TRUE : FALSE;
}

int GetRgnBox(HRGN h, RECT* box) {
  auto* r = As<RegionObject>(h, OBJ_REGION);
  if (!r || !box) return ERROR;
  *box = r->rgn.Box();
  return r->rgn.Kind();
}

BOOL EqualRgn(HRGN a, HRGN b) {
  auto* ra = As<RegionObject>(a, OBJ_REGION);
  auto* rb = As<RegionObject>(b, OBJ_REGION);
  // A handle that isn't a region makes the result FALSE, even when both arguments are the same.
  return ra && rb && ra->rgn == rb->rgn ? TRUE : FALSE;
}

// ---- Palettes.

HPALETTE CreatePalette(const LOGPALETTE* lp) {
  // An empty palette is refused, so palettes made here have at least one entry and
  // GetNearestPaletteIndex has something to pick.
  if (!lp || lp->palNumEntries == 0) return nullptr;
  auto* p = new PaletteObject();
  p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
  Register(p);
  return Handle<HPALETTE>(p);
}

HPALETTE SelectPalette(HDC h, HPALETTE palette, BOOL) {
  DeviceContext* dc = LookupDC(h);
  auto* p = As<PaletteObject>(palette, OBJ_PAL);
  if (!dc || !p) return nullptr;
  // Returns the previous palette for the caller to restore. Neither argument is optional: an
  // unknown context or palette changes nothing.
  return Handle<HPALETTE>(std::exchange(dc->st.palette, p));
}

UINT RealizePalette(HDC h) {
  DeviceContext* dc = LookupDC(h);
  if (!dc) return static_cast<UINT>(GDI_ERROR);
  Record(*dc, "RealizePalette", {});
  // No colours are mapped; the result is the size of the selected palette.
  return static_cast<UINT>(dc->st.palette->entries.size());
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out) {
  auto* p = As<PaletteObject>(palette, OBJ_PAL);
  if (!p) return 0;
  const UINT n = static_cast<UINT>(p->entries.size());
  // A null buffer asks for the total number of entries, whatever `start` and `count` are.
  if (!out) return n;
  if (start >= n) return 0;
  // `start` is below n at this point, so the subtraction can't wrap. With 20 entries, start 15 and
  // count 10, 5 are copied.
  const UINT k = std::min(count, n - start);
  std::copy_n(p->entries.begin() + start, k, out);
  return k;
}

// Uses the same distance and tie rule as BitmapObject::NearestIndex, but on a COLORREF.
// CLR_INVALID marks a bad handle, since 0 is a valid index.
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF c) {
  auto* p = As<PaletteObject>(palette, OBJ_PAL);
  if (!p) return CLR_INVALID;
  UINT best = 0;
  int64_t bestD = INT64_MAX;
  for (UINT i = 0; i < p->entries.size(); ++i) {
    const int dr = p->entries[i].peRed - GetRValue(c), dg = p->entries[i].peGreen - GetGValue(c),
              db = p->entries[i].peBlue - GetBValue(c);
    const int64_t d = int64_t{dr} * dr + int64_t{dg} * dg + int64_t{db} * db;
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

// ---- Bitmaps.

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
  // Other depths come from CreateCompatibleBitmap or CreateDIBSection.
  if (planes != 1 || (bitCount != 1 && bitCount != 32)) return nullptr;
  BitmapObject* b = NewBitmap(width, height, static_cast<int>(bitCount));
  if (!b) return nullptr;
  if (bits) {
    const auto* src = static_cast<const uint8_t*>(bits);
    // Source rows of one-bit bitmaps are padded to 16 bits, not to the 32 bits of a DIB: 20 pixels
    // take 4 bytes. Rows are read top first, with the leftmost pixel in the high bit and a set bit
    // meaning white.
    const size_t rowBytes = bitCount == 1 ? static_cast<size_t>((width + 15) / 16) * 2 : static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
      const uint8_t* row = src + rowBytes * static_cast<size_t>(y);
      for (int x = 0; x < width; ++x) {
        uint32_t v;
        if (bitCount == 1)
          v = (row[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFF : 0;
        else
          v = (static_cast<uint32_t>(row[x * 4 + 2]) << 16) | (static_cast<uint32_t>(row[x * 4 + 1]) << 8) |
              row[x * 4];
        b->shadow[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = v;
      }
    }
  }
  Register(b);
  return Handle<HBITMAP>(b);
}

HBITMAP CreateCompatibleBitmap(HDC h, int width, int height) {
  DeviceContext* dc = LookupDC(h);
  if (!dc) return nullptr;
  // A memory context passes on the depth of the bitmap it holds, so one that still has its stock
  // bitmap yields a one-bit bitmap. The screen gives its configured depth and other surfaces give
  // 32.
  int bpp = 32;
  if (!dc->surface)
    bpp = dc->bitmap->bpp;
  else if (dc->surface == Reg().screen.get())
    bpp = Reg().screenBpp;
  if (bpp != 1 && bpp != 8 && bpp != 16 && bpp != 24) bpp = 32;
  BitmapObject* b = NewBitmap(width, height, bpp);
  if (!b) return nullptr;
  // Quantise rounds 8-bit pixels to this table and would leave them unchanged without it.
  if (bpp == 8) b->colors = DefaultColorTable(8);
  Register(b);
  return Handle<HBITMAP>(b);
}

HBITMAP CreateDIBSection(HDC h, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
  // Cleared first so that every failure below leaves the caller with a null pointer.
  if (bits) *bits = nullptr;
  if (!info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return nullptr;
  const BITMAPINFOHEADER& hd = info->bmiHeader;
  const int bpp = hd.biBitCount;
  if (hd.biCompression != BI_RGB || hd.biPlanes != 1 ||
      (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32))
    return nullptr;
  // INT32_MIN is refused because the next line couldn't negate it. A negative height means the top
  // row is stored first.
  if (hd.biWidth <= 0 || hd.biHeight == 0 || hd.biHeight == INT32_MIN) return nullptr;
  const int height = hd.biHeight < 0 ? -hd.biHeight : hd.biHeight;
  BitmapObject* b = NewBitmap(hd.biWidth, height, bpp);
  if (!b) return nullptr;
  b->dibSection = true;
  b->topDown = hd.biHeight < 0;
  // Not resized after this, so the pointer returned through `bits` stays valid until the bitmap is
  // deleted.
  b->dib.assign(static_cast<size_t>(b->RowBytes()) * static_cast<size_t>(height), 0);
  if (bpp <= 8) {
    // A count of 0 means a full table, and larger counts are cut to what the depth can index: 16
    // entries at 4 bits.
    const size_t n = hd.biClrUsed ? std::min<size_t>(hd.biClrUsed, size_t{1} << bpp) : size_t{1} << bpp;
    // The table follows the header at its declared size, so headers longer than BITMAPINFOHEADER
    // work too.
    const auto* table = reinterpret_cast<const uint8_t*>(info) + hd.biSize;
    DeviceContext* dc = LookupDC(h);
    for (size_t i = 0; i < n; ++i) {
      if (usage == DIB_PAL_COLORS) {
        WORD idx;
        // Entries here are 16-bit indices into the palette selected in the context. Without a
        // context, or past the palette's end, the colour is a default PALETTEENTRY. memcpy avoids
        // relying on the table's alignment.
        std::memcpy(&idx, table + i * 2, 2);
        const PaletteObject* pal = dc ? dc->st.palette : nullptr;
        PALETTEENTRY e = pal && idx < pal->entries.size() ? pal->entries[idx] : PALETTEENTRY{};
        b->colors.push_back({e.peBlue, e.peGreen, e.peRed, 0});
      } else {
        RGBQUAD q;
        std::memcpy(&q, table + i * 4, 4);
        q.rgbReserved = 0;
        b->colors.push_back(q);
      }
    }
  }
  // A 32-bit section is drawn directly in `dib`, so the shadow from NewBitmap is released.
  if (bpp != 32) b->shadow.assign(static_cast<size_t>(b->width) * static_cast<size_t>(height), 0);
  else b->shadow.clear();
  // New bits are all index 0, which needn't be black. If the first table entry is white, the
  // shadow has to start white.
  b->Pull();
  Register(b);
  if (bits) *bits = b->dib.data();
  return Handle<HBITMAP>(b);
}

bool TXGetBitmapPixels(HBITMAP h, std::vector<uint32_t>* pixels, int* width, int* height) {
  auto* b = As<BitmapObject>(h, OBJ_BITMAP);
  if (!b || !pixels) return false;
  // Brings in anything the caller wrote directly to a DIB section's bits, so the copy shows the
  // current contents. The pixels come out top row first with the high byte cleared.
  b->BeforeUse();
  const TXPixelView v = b->View();
  pixels->resize(static_cast<size_t>(b->width) * static_cast<size_t>(b->height));
  for (int y = 0; y < b->height; ++y)
    for (int x = 0; x < b->width; ++x)
      (*pixels)[static_cast<size_t>(y) * static_cast<size_t>(b->width) + static_cast<size_t>(x)] = v.Row(y)[x] & 0xFFFFFF;
  if (width) *width = b->width;
  if (height) *height = b->height;
  return true;
}

std::vector<RGBQUAD> TXGetBitmapColorTable(HBITMAP h) {
  auto* b = As<BitmapObject>(h, OBJ_BITMAP);
  // The result is a copy. It is empty for an unknown handle and also for a bitmap without a table,
  // such as one from CreateBitmap.
  return b ? b->colors : std::vector<RGBQUAD>();
}

bool TXWriteBitmapPng(HBITMAP h, const std::string& path) {
  auto* b = As<BitmapObject>(h, OBJ_BITMAP);
  if (!b) return false;
  // Without this, a file written from a DIB section below 32 bits would miss changes made through
  // its bits pointer.
  b->BeforeUse();
  return TXWritePng(b->View(), path);
}
