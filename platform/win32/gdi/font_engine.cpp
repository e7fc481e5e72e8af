/*
 * Turns a face name, size and style into a cached font instance that answers text metrics,
 * advances and one-bit glyphs. A request maps the name to a substitute family, asks fontconfig for
 * a file, then opens it with FreeType; if any step fails, a table of fixed proportions stands in.
 * Instances are kept per file and height under the engine's mutex, while a FreeType instance
 * guards its own face and glyph cache with a second one. Callers get raw pointers owned by these
 * caches, valid until the caches are cleared. The UTF-8 decoder at the end supplies the code
 * points that instances are asked for.
 */
#include "win32/gdi/font_engine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool IsMonoFamily(std::string_view family) { return Lower(family).find("mono") != std::string::npos; }

// Rounds half away from zero for a positive divisor: -1500 / 1000 becomes (-1500 - 500) / 1000 =
// -2, where plain division would give -1.
int RoundDiv(int64_t a, int64_t b) { return static_cast<int>((a >= 0 ? a + b / 2 : a - b / 2) / b); }

// Widths of the fixed table, in thousandths of the em, by character class.
int FixedWidthPermille(uint32_t c, bool mono) {
  if (c < 0x20) return 0;
  if (mono) return 600;
  if (c == ' ') return 278;
  // strchr also matches the terminating zero, so this relies on control characters having returned
  // above.
  if (c < 128 && std::strchr("il.,;:'|!", static_cast<int>(c))) return 250;
  if (c == 'm' || c == 'w' || c == 'M' || c == 'W') return 833;
  if (c >= 'A' && c <= 'Z') return 667;
  if (c >= '0' && c <= '9') return 556;
  return 500;
}

class FixedInstance : public TXFontInstance {
 public:
  FixedInstance(int em, bool mono) : m_em(em), m_mono(mono) {
    m_metrics.ascent = RoundDiv(static_cast<int64_t>(em) * 905, 1000);
    m_metrics.descent = RoundDiv(static_cast<int64_t>(em) * 212, 1000);
    // What ascent and descent take beyond the em: for em 16 they are 14 and 3, which leaves 1.
    m_metrics.internalLeading = m_metrics.ascent + m_metrics.descent - em;
    m_metrics.externalLeading = RoundDiv(static_cast<int64_t>(em) * 33, 1000);
    m_metrics.aveCharWidth = RoundDiv(static_cast<int64_t>(em) * (mono ? 600 : 441), 1000);
    m_metrics.maxCharWidth = RoundDiv(static_cast<int64_t>(em) * (mono ? 600 : 1000), 1000);
    m_metrics.underlinePosition = std::max(1, RoundDiv(static_cast<int64_t>(em) * 106, 1000));
    m_metrics.underlineThickness = std::max(1, RoundDiv(static_cast<int64_t>(em) * 73, 1000));
    m_metrics.strikeoutPosition = RoundDiv(static_cast<int64_t>(em) * 259, 1000);
  }
  const TXFontMetrics& Metrics() const override { return m_metrics; }
  int Advance(uint32_t c) const override {
    return RoundDiv(static_cast<int64_t>(m_em) * FixedWidthPermille(c, m_mono), 1000);
  }
  // Callers must handle null here: this instance can measure text but has nothing to draw.
  const TXGlyph* Glyph(uint32_t) const override { return nullptr; }
  const std::string& File() const override { return m_file; }

 private:
  int m_em;
  bool m_mono;
  TXFontMetrics m_metrics;
  std::string m_file;
};

class FreeTypeInstance : public TXFontInstance {
 public:
  // Takes ownership of the face, so it is released even when Init fails.
  FreeTypeInstance(FT_Face face, std::string file) : m_face(face), m_file(std::move(file)) {}
  ~FreeTypeInstance() override { FT_Done_Face(m_face); }

  // Sets the size and derives the metrics. It must succeed before the instance is handed out; on
  // false, Instance drops it and uses the fixed table.
  bool Init(int height) {
    const int upem = m_face->units_per_EM ? m_face->units_per_EM : 2048;
    // FreeType gives the descender as a negative number, so it is negated to match the positive
    // OS/2 value that replaces it below.
    int winAscent = m_face->ascender, winDescent = -m_face->descender;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
    if (os2) {
      winAscent = os2->usWinAscent;
      winDescent = os2->usWinDescent;
    }
    if (winAscent + winDescent <= 0) return false;
    // The em size in 1/64 pixel: a negative height is the em itself, a
    // positive one the cell (ascent + descent), which may give a fraction.
    int64_t em64;
    // For a cell of 16 in a face with 2048 units per em, ascent 1854 and descent 434, this gives
    // 16 * 2048 * 64 / 2288 = 917, an em of about 14.3 pixels.
    if (height < 0)
      em64 = int64_t{-height} * 64;
    else if (height > 0)
      em64 = std::max<int64_t>(64, RoundDiv(int64_t{height} * upem * 64, winAscent + winDescent));
    else
      em64 = 13 * 64;
    em64 = std::min<int64_t>(em64, 2000 * 64);
    // At 72 dpi a point equals a pixel, so em64 is taken directly as pixels in 1/64 steps.
    if (FT_Set_Char_Size(m_face, 0, static_cast<FT_F26Dot6>(em64), 72, 72)) return false;
    m_em64 = em64;
    auto scale = [&](int64_t units) { return RoundDiv(units * em64, int64_t{upem} * 64); };
    const int em = RoundDiv(em64, 64);
    if (height > 0) {
      m_metrics.ascent = RoundDiv(int64_t{height} * winAscent, winAscent + winDescent);
      // Descent takes the remainder instead of being rounded by itself, so the two always add up
      // to the requested cell height.
      m_metrics.descent = height - m_metrics.ascent;
    } else {
      m_metrics.ascent = scale(winAscent);
      m_metrics.descent = scale(winDescent);
    }
    m_metrics.internalLeading = m_metrics.ascent + m_metrics.descent - em;
    const int lineGap = std::max<int>(0, m_face->height - (m_face->ascender - m_face->descender));
    m_metrics.externalLeading = scale(lineGap);
    m_metrics.maxCharWidth = scale(m_face->max_advance_width);
    // The face stores the position as negative below the baseline; the sign is turned, and at
    // least one pixel keeps the line off the baseline.
    m_metrics.underlinePosition = std::max(1, scale(-int64_t{m_face->underline_position}));
    m_metrics.underlineThickness = std::max(1, scale(m_face->underline_thickness));
    m_metrics.strikeoutPosition = scale(os2 && os2->yStrikeoutPosition ? os2->yStrikeoutPosition : upem / 4);
    // Advance renders and caches a glyph, so it may run only after the character size has been
    // set.
    m_metrics.aveCharWidth = os2 ? scale(os2->xAvgCharWidth) : Advance('x');
    return true;
  }

  const TXFontMetrics& Metrics() const override { return m_metrics; }
  int Advance(uint32_t c) const override {
    const TXGlyph* g = Glyph(c);
    return g ? g->advance : 0;
  }
  const TXGlyph* Glyph(uint32_t c) const override {
    // The acquire load pairs with the release store at the end, so a pointer seen here leads to a
    // completely filled glyph.
    if (c < 256) {
      if (const TXGlyph* g = m_latin[c].load(std::memory_order_acquire)) return g;
    }
    // Loading a glyph overwrites the face's single glyph slot, so the lock covers the loading and
    // copying as well as the map.
    std::lock_guard lock(m_mutex);
    auto it = m_glyphs.find(c);
    if (it != m_glyphs.end()) return &it->second;
    // The entry exists before loading, so a failed load or a control character stays cached as an
    // empty glyph with advance 0 and is not tried again. References into an unordered_map survive
    // rehashing, which keeps returned pointers valid as the cache grows.
    TXGlyph& g = m_glyphs[c];
    FT_UInt index = FT_Get_Char_Index(m_face, c);
    // Control characters have neither ink nor width. The faces' own hints
    // are made for grey rendering: in one bit they give round glyphs at
    // table sizes a spur at their widest row that meets the next glyph
    // ("00" reads as crossed by a bar), so the auto-hinter fits them.
    constexpr FT_Int32 kLoad = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME | FT_LOAD_FORCE_AUTOHINT;
    if (c >= 0x20 && FT_Load_Glyph(m_face, index, kLoad) == 0) {
      const FT_GlyphSlot slot = m_face->glyph;
      // Advances from the outlines' design widths, rounded per glyph: the
      // metric-compatible faces then give the widths of the faces they stand
      // for, whatever the hinting engine does.
      g.advance = static_cast<int>((slot->linearHoriAdvance + 0x8000) >> 16);
      g.left = slot->bitmap_left;
      g.top = slot->bitmap_top;
      const FT_Bitmap& bm = slot->bitmap;
      g.width = static_cast<int>(bm.width);
      g.height = static_cast<int>(bm.rows);
      g.bits.assign(static_cast<size_t>(g.width) * static_cast<size_t>(g.height), 0);
      for (int y = 0; y < g.height; ++y) {
        // Rows are found by pitch, not width, because they may be padded.
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < g.width; ++x) {
          // Mono rows pack eight pixels per byte, leftmost in the highest bit: x = 10 tests row[1]
          // against 0x20.
          const bool ink = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] & (0x80 >> (x & 7))) != 0
                                                              : row[x] >= 128;
          g.bits[static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x)] = ink ? 1 : 0;
        }
      }
    }
    if (c < 256) m_latin[c].store(&g, std::memory_order_release);
    return &g;
  }
  const std::string& File() const override { return m_file; }

 private:
  FT_Face m_face;
  std::string m_file;
  int64_t m_em64 = 0;
  TXFontMetrics m_metrics;
  mutable std::mutex m_mutex;
  mutable std::unordered_map<uint32_t, TXGlyph> m_glyphs;
  mutable std::atomic<const TXGlyph*> m_latin[256] = {};  // lock-free path for the first 256 code points
};

}  // namespace

struct TXFontEngine::Impl {
  // Guards both maps below.
  std::mutex mutex;
  FT_Library library = nullptr;
  bool fcReady = false;
  std::map<std::string, std::string> files;  // family|bold|italic -> path
  std::map<std::string, std::unique_ptr<TXFontInstance>> instances;
};

TXFontEngine::TXFontEngine() : m_impl(std::make_unique<Impl>()) {
  // A failed start is not fatal: with a null library, Instance uses the fixed table.
  if (FT_Init_FreeType(&m_impl->library)) m_impl->library = nullptr;
  m_impl->fcReady = FcInit() == FcTrue;
  // fontconfig's configuration is released at exit so leak checkers see a
  // clean process; the engine itself lives until then.
  if (m_impl->fcReady) std::atexit([] { FcFini(); });
}

TXFontEngine::~TXFontEngine() {
  // The faces must be released while their library still exists.
  m_impl->instances.clear();
  if (m_impl->library) FT_Done_FreeType(m_impl->library);
}

TXFontEngine& TXFontEngine::Get() {
  static TXFontEngine* engine = new TXFontEngine();  // lives for the process
  return *engine;
}

std::string TXFontEngine::SubstituteFamily(std::string_view face) {
  const std::string f = Lower(face);
  if (f.empty() || f == "arial" || f == "helvetica" || f == "ms sans serif" || f == "system" ||
      f == "ms shell dlg")
    return "Liberation Sans";
  if (f == "times new roman" || f == "times" || f == "ms serif") return "Liberation Serif";
  if (f == "courier new" || f == "courier") return "Liberation Mono";
  // Unlisted names keep their original case, so spellings that differ in case get separate entries
  // in the file cache.
  return std::string(face);
}

std::vector<std::string> TXFontEngine::FaceNames() {
  return {"Arial", "Courier", "Courier New", "Helvetica", "MS Sans Serif", "MS Serif", "System", "Times",
          "Times New Roman"};
}

std::string TXFontEngine::ResolveFile(std::string_view face, bool bold, bool italic) {
  const std::string family = SubstituteFamily(face);
  // Bold italic Arial gives "Liberation Sans|bi", the regular upright face "Liberation Sans|rn".
  const std::string key = family + (bold ? "|b" : "|r") + (italic ? "i" : "n");
  std::lock_guard lock(m_impl->mutex);
  auto it = m_impl->files.find(key);
  if (it != m_impl->files.end()) return it->second;
  std::string path;
  if (m_impl->fcReady) {
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    // Both substitutions must precede the match: the first applies the configured rules, the
    // second fills in properties still unset.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    // fontconfig answers with the closest font, so an unknown name usually still yields a file.
    if (FcPattern* match = FcFontMatch(nullptr, pat, &result)) {
      FcChar8* file = nullptr;
      // The string belongs to the match, so it is copied into path before the match is destroyed.
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        path = reinterpret_cast<const char*>(file);
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
  }
  // An empty path is stored too, so a failed lookup is not repeated.
  m_impl->files[key] = path;
  return path;
}

const TXFontInstance* TXFontEngine::Instance(std::string_view face, int height, int weight, bool italic,
                                             bool fixedTable) {
  const bool bold = weight >= 600;
  const std::string family = SubstituteFamily(face);
  // ResolveFile locks the same non-recursive mutex, so it must return before the lock below is
  // taken.
  std::string path = fixedTable ? std::string() : ResolveFile(face, bold, italic);
  // Keying by path lets names that resolve to one file share an instance, as Arial and Helvetica
  // do. The fixed key omits bold and italic, which do not affect that table.
  const std::string key = (path.empty() ? "fixed:" + family : path) + "|" + std::to_string(height);
  std::lock_guard lock(m_impl->mutex);
  auto it = m_impl->instances.find(key);
  if (it != m_impl->instances.end()) return it->second.get();
  std::unique_ptr<TXFontInstance> inst;
  FT_Face ftFace = nullptr;
  if (!path.empty() && m_impl->library && FT_New_Face(m_impl->library, path.c_str(), 0, &ftFace) == 0) {
    auto ft = std::make_unique<FreeTypeInstance>(ftFace, path);
    if (ft->Init(height)) inst = std::move(ft);
  }
  if (!inst) {
    // 1117 is the sum of the table's ascent and descent shares, 905 + 212. A cell of 16 gives em
    // 14, whose ascent 13 and descent 3 make 16 again.
    int em = height < 0 ? -height : height > 0 ? std::max(1, RoundDiv(static_cast<int64_t>(height) * 1000, 1117)) : 13;
    inst = std::make_unique<FixedInstance>(std::min(em, 2000), IsMonoFamily(family));
  }
  // Taken before the move, which leaves inst empty.
  const TXFontInstance* out = inst.get();
  m_impl->instances[key] = std::move(inst);
  return out;
}

void TXFontEngine::ResetForTests() {
  std::lock_guard lock(m_impl->mutex);
  // Every pointer handed out by Instance or Glyph dangles from here on; the raised generation
  // tells callers to drop theirs.
  m_impl->instances.clear();
  m_impl->files.clear();
  ++m_generation;
}

std::vector<uint32_t> TXDecodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length; 0 marks a byte that cannot start a sequence, such
    // as a stray continuation byte.
    int len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
    uint32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1Fu) : len == 3 ? (b0 & 0x0Fu) : (b0 & 0x07u);
    // Checked before the loop, so a sequence cut off by the end of the text is never read past it.
    bool ok = len > 0 && i + static_cast<size_t>(len) <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      ok = (b & 0xC0) == 0x80;
      cp = (cp << 6) | (b & 0x3Fu);
    }
    // Rejects overlong forms, surrogates and values above 0x10FFFF: C0 80 would decode to 0 in two
    // bytes, below the minimum of 0x80.
    if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
               (cp >= 0xD800 && cp <= 0xDFFF)))
      ok = false;
    if (!ok) {
      out.push_back(0xFFFD);
      // Only one byte is skipped, so decoding resumes at the next possible start: E2 82 41 gives
      // U+FFFD, U+FFFD, 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}
