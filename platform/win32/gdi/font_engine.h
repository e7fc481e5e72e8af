#pragma once
// Fonts for device contexts: face resolution through a substitution table and
// fontconfig, FreeType rendering of aliased (1-bit) glyphs with a glyph cache,
// and a fixed metric table for recording surfaces, so that layout tests do
// not depend on font files.
//
//   const TXFontInstance* f = TXFontEngine::Get().Instance("Arial", -16, FW_NORMAL, false, false);
//   int w = f->Advance('A');
//   const TXGlyph* g = f->Glyph('A');
//
// Substitutions (metric-compatible faces): Arial, Helvetica, MS Sans Serif
// and System -> Liberation Sans; Times New Roman, Times -> Liberation Serif;
// Courier New, Courier -> Liberation Mono. Other names go to fontconfig as
// given. Instances and glyphs live until ResetForTests.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct TXFontMetrics {
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int externalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  int underlinePosition = 0;   // pixels below the baseline
  int underlineThickness = 1;
  int strikeoutPosition = 0;   // pixels above the baseline
};

// One rendered glyph: `bits` holds width x height bytes (1 = ink), its top-left
// pixel at (pen x + left, baseline y - top).
struct TXGlyph {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int advance = 0;
  std::vector<uint8_t> bits;
};

// A face at one pixel size.
class TXFontInstance {
 public:
  virtual ~TXFontInstance() = default;
  virtual const TXFontMetrics& Metrics() const = 0;
  // Horizontal advance of a code point in pixels (0 for control characters).
  virtual int Advance(uint32_t codepoint) const = 0;
  // The glyph of a code point; none for the fixed metric table.
  virtual const TXGlyph* Glyph(uint32_t codepoint) const = 0;
  // The file the face came from ("" for the fixed table).
  virtual const std::string& File() const = 0;
};

class TXFontEngine {
 public:
  static TXFontEngine& Get();

  // The metric-compatible family for a face name (the name itself when no
  // substitution applies; "Liberation Sans" for an empty name).
  static std::string SubstituteFamily(std::string_view face);
  // The face names the engine offers by name (the substituted ones), in
  // alphabetical order: what font lists show.
  static std::vector<std::string> FaceNames();
  // The font file fontconfig picks for a face; "" when none can be found.
  std::string ResolveFile(std::string_view face, bool bold, bool italic);

  // A FreeType instance. `height` follows LOGFONT: < 0 the em height in
  // pixels, > 0 the cell height (ascent + descent), 0 a default. Falls back to
  // the fixed table when no font file can be opened.
  const TXFontInstance* Instance(std::string_view face, int height, int weight, bool italic, bool fixedTable);

  // Drops every instance and glyph.
  void ResetForTests();
  // Changes whenever instances are dropped, so callers may cache instances
  // along with the generation they came from.
  uint64_t Generation() const { return m_generation.load(); }

 private:
  TXFontEngine();
  ~TXFontEngine();
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  std::atomic<uint64_t> m_generation{1};
};

// Decodes UTF-8; each byte of an invalid sequence becomes U+FFFD.
std::vector<uint32_t> TXDecodeUtf8(std::string_view text);
