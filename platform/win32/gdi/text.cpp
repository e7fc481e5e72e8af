// Text: fonts of device contexts, text out, extents, metrics and DrawText.
#include <algorithm>
#include <cstring>
#include <span>

#include "win32/gdi/internal/gdi_objects.h"

namespace txgdi {

// Picks the font instance for the selected font at the context's current scale, so a change of
// mapping mode changes the result without a new selection. The optional quarterTurns receives the
// text direction; callers that only measure pass null.
const TXFontInstance* DcFont(DeviceContext& dc, int* quarterTurns) {
  const LOGFONT& lf = dc.st.font->lf;
  LONG height = lf.lfHeight;
  const LONG dev = LengthToDeviceY(dc.st, height < 0 ? -height : height);
  // The sign is carried through the scaling because it selects what the height means: negative for
  // the em, positive for the whole cell. A nonzero height is kept at 1 or more, so that a tiny
  // scale cannot round it to 0, which is passed on as a request of its own.
  height = height < 0 ? -std::max<LONG>(1, dev) : height > 0 ? std::max<LONG>(1, dev) : 0;
  const bool fixed = dc.surface ? dc.surface->FixedMetrics() : (dc.reference && dc.reference->FixedMetrics());
  // The added 3600 brings a negative angle into range before rounding: -900 becomes 2700 and gives
  // 3 turns. 449 gives 0, 450 gives 1, and 3150 rounds up to 4, which the last modulo takes back
  // to 0.
  if (quarterTurns) {
    // Escapement in tenths of a degree, to the nearest quarter turn.
    const LONG e = ((lf.lfEscapement % 3600) + 3600) % 3600;
    *quarterTurns = static_cast<int>(((e + 450) / 900) % 4);
    // A flipped y axis mirrors up and down, so 1 and 3 change places while 0 and 2 stay.
    if (YFlipped(dc.st) && *quarterTurns % 2) *quarterTurns = 4 - *quarterTurns;
  }
  FontObject* font = dc.st.font;
  TXFontEngine& engine = TXFontEngine::Get();
  const uint64_t gen = engine.Generation();
  // The font object remembers one instance, valid for one device height, metrics mode and engine
  // generation. Contexts of different scale that share a font replace each other's entry, and a
  // new generation makes the kept pointer stale even when the height is the same.
  if (font->instance && font->instanceHeight == height && font->instanceFixed == fixed &&
      font->instanceGeneration == gen)
    return font->instance;
  font->instance = engine.Instance(lf.lfFaceName, height, lf.lfWeight, lf.lfItalic != 0, fixed);
  font->instanceHeight = height;
  font->instanceFixed = fixed;
  font->instanceGeneration = gen;
  return font->instance;
}

}  // namespace txgdi

using namespace txgdi;

namespace {

// A negative length means the text ends at its NUL; otherwise the length counts bytes, not
// characters. Callers turn away null text with a nonzero length, so null arrives here only as an
// empty text.
std::string_view TextOf(LPCSTR text, int length) {
  if (!text) return {};
  return length < 0 ? std::string_view(text) : std::string_view(text, static_cast<size_t>(length));
}

// Sums the same per-character device advances that drawing uses when no spacing array is given, so
// measured and drawn widths agree.
int WidthOf(const TXFontInstance* f, const std::vector<uint32_t>& cps) {
  int w = 0;
  for (uint32_t c : cps) w += f->Advance(c);
  return w;
}

// Text direction frame: u runs along the text, v downwards from it.
struct Frame {
  // Unit steps in device pixels, where y grows downwards: (ux, uy) for one pixel along the text,
  // (vx, vy) for one pixel below it.
  int ux, uy, vx, vy;
  POINT Map(POINT origin, int u, int v) const { return {origin.x + u * ux + v * vx, origin.y + u * uy + v * vy}; }
};

// With one turn, a point 10 along the text and 3 below its baseline maps to 3 right of and 10
// above the origin.
Frame FrameFor(int quarterTurns) {
  switch (quarterTurns) {
    case 1: return {0, -1, 1, 0};   // upwards
    case 2: return {-1, 0, 0, -1};  // upside down
    case 3: return {0, 1, -1, 0};   // downwards
    default: return {1, 0, 0, 1};
  }
}

// Fills the frame rectangle u in [u0, u1), v in [v0, v1).
void FillFrameRect(TXRasteriser& r, const Frame& fr, POINT o, int u0, int u1, int v0, int v1, const TXPaint& p) {
  // A turn can swap which corner is left or top, hence the min and max below. With one turn at
  // origin (20, 55), u 0 to 5 and v -14 to 3 map to (6, 55) and (23, 50), giving the rectangle 6,
  // 50, 23, 55.
  const POINT a = fr.Map(o, u0, v0), b = fr.Map(o, u1, v1);
  // Corners are pixel edges; the image of a half-open box stays half-open.
  r.FillRect({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}, p);
}

// Draws glyphs with the pen at device point `base` on the baseline.
void DrawRun(DeviceContext& dc, TXRasteriser& ras, const TXFontInstance* f, int turns, POINT base,
             std::span<const uint32_t> cps, std::span<const int> advances) {
  const Frame fr = FrameFor(turns);
  const TXPaint ink = TXPaint::Solid(TXPixelFromColor(dc.st.text), R2_COPYPEN);
  int u = 0;
  // The two spans run in parallel, so advances needs an entry for each character.
  for (size_t i = 0; i < cps.size(); ++i) {
    const TXGlyph* g = f->Glyph(cps[i]);
    // An upright glyph goes out as one mask. A turned one is taken apart below into rectangles
    // that the frame can rotate.
    if (g && g->width > 0 && turns == 0) {
      ras.FillMask(base.x + u + g->left, base.y - g->top, g->bits.data(), g->width, g->height, ink);
    } else if (g && g->width > 0) {
      // Each bitmap row is cut into runs of nonzero bytes, and each run becomes a rectangle one
      // pixel thick. A row 0, 1, 1, 0, 1 gives the runs [1, 3) and [4, 5).
      for (int gy = 0; gy < g->height; ++gy) {
        const uint8_t* row = g->bits.data() + static_cast<size_t>(gy) * static_cast<size_t>(g->width);
        int gx = 0;
        while (gx < g->width) {
          if (!row[gx]) {
            ++gx;
            continue;
          }
          const int start = gx;
          while (gx < g->width && row[gx]) ++gx;
          // The glyph's top counts upwards from the baseline and v counts downwards, so rows above
          // the baseline get negative values.
          const int v = gy - g->top;
          FillFrameRect(ras, fr, base, u + g->left + start, u + g->left + gx, v, v + 1, ink);
        }
      }
    }
    // The pen moves for blank and absent glyphs too. After the loop u is the full width of the
    // run, which the underline and strikeout span.
    u += advances[i];
  }
  const LOGFONT& lf = dc.st.font->lf;
  // The underline position counts down from the baseline and the strikeout position up from it,
  // hence the minus sign; both lines use the underline's thickness.
  const TXFontMetrics& m = f->Metrics();
  if (lf.lfUnderline)
    FillFrameRect(ras, fr, base, 0, u, m.underlinePosition, m.underlinePosition + m.underlineThickness, ink);
  if (lf.lfStrikeOut)
    FillFrameRect(ras, fr, base, 0, u, -m.strikeoutPosition, -m.strikeoutPosition + m.underlineThickness, ink);
}

// Shared body of TextOut and ExtTextOut: it records the call, measures, moves the current position
// if asked, and then paints rectangle, text background and glyphs in that order, so that each
// covers the one before. The result is TRUE even when the context has no pixels to draw on.
BOOL TextOutImpl(DeviceContext& dc, int x, int y, UINT options, const RECT* rect, std::string_view text,
                 const INT* dx, const char* name) {
  std::vector<int32_t> args{x, y};
  // The options take effect below only together with a rectangle, so they are recorded only with
  // one.
  if (rect) {
    args.insert(args.end(), {static_cast<int32_t>(options), rect->left, rect->top, rect->right, rect->bottom});
  }
  Record(dc, name, std::move(args), std::string(text));
  int turns = 0;
  const TXFontInstance* f = DcFont(dc, &turns);
  const std::vector<uint32_t> cps = TXDecodeUtf8(text);
  std::vector<int> adv(cps.size());
  // The spacing array is read once per decoded character, not per byte of UTF-8. Each entry is
  // converted to device pixels separately, and the total width is the sum of the rounded values.
  for (size_t i = 0; i < cps.size(); ++i) adv[i] = dx ? LengthToDeviceX(dc.st, dx[i]) : f->Advance(cps[i]);
  int width = 0;
  for (int a : adv) width += a;
  const bool update = (dc.st.textAlign & TA_UPDATECP) != 0;
  // With TA_UPDATECP the x and y arguments are ignored. The reference point is taken before the
  // position moves, so this text starts where the previous one ended.
  POINT ref = MapPoint(dc.st, update ? dc.st.cur : POINT{x, y});
  // The quotient is only the sign of the viewport extent, with the max guarding against division
  // by zero. This happens before the check for a target, so the position also advances on a
  // context without pixels.
  if (update) dc.st.cur.x += LengthToLogicalX(dc.st, width) * (dc.st.vpExt.cx / std::max<LONG>(1, std::abs(dc.st.vpExt.cx)));
  TXPixelView v = TargetView(dc);
  if (!v.Valid()) return TRUE;
  TXClipList clip = ClipRects(dc);
  // Narrows each clip rectangle to the given one and drops those left empty. The opaque fill, the
  // background and the glyphs all go through this list.
  if (rect && (options & ETO_CLIPPED)) {
    const RECT r = MapRect(dc.st, *rect);
    TXClipList next;
    for (const RECT& c : clip) {
      RECT i{std::max(c.left, r.left), std::max(c.top, r.top), std::min(c.right, r.right), std::min(c.bottom, r.bottom)};
      if (i.right > i.left && i.bottom > i.top) next.push_back(i);
    }
    clip = std::move(next);
  }
  TXRasteriser ras(v, std::move(clip));
  if (rect && (options & ETO_OPAQUE)) ras.FillRect(MapRect(dc.st, *rect), TXPaint::Solid(TXPixelFromColor(dc.st.bk), R2_COPYPEN));
  const TXFontMetrics& m = f->Metrics();
  int u0 = 0, v0 = m.ascent;  // reference point -> baseline start, in frame units
  // TA_CENTER and TA_BASELINE serve as masks because their bits include those of TA_RIGHT and
  // TA_BOTTOM. The comparisons must therefore be with the whole masked value, not a test of single
  // bits.
  const UINT h = dc.st.textAlign & TA_CENTER;
  if (h == TA_CENTER) u0 = -width / 2;
  else if (h == TA_RIGHT) u0 = -width;
  // By default the reference point is the top of the cell, so the baseline lies one ascent below
  // it. For TA_BOTTOM the baseline lies one descent above it.
  const UINT vert = dc.st.textAlign & TA_BASELINE;
  if (vert == TA_BASELINE) v0 = 0;
  else if (vert == TA_BOTTOM) v0 = -m.descent;
  const Frame fr = FrameFor(turns);
  const POINT base = fr.Map(ref, u0, v0);
  // An opaque rectangle has already been painted in the background colour and takes the place of
  // the text's own cell.
  if (dc.st.bkMode == OPAQUE && !(rect && (options & ETO_OPAQUE)))
    FillFrameRect(ras, fr, base, 0, width, -m.ascent, m.descent, TXPaint::Solid(TXPixelFromColor(dc.st.bk), R2_COPYPEN));
  DrawRun(dc, ras, f, turns, base, cps, adv);
  Done(dc);
  return TRUE;
}

}  // namespace

BOOL TextOut(HDC h, int x, int y, LPCSTR text, int length) {
  DeviceContext* dc = LookupDC(h);
  if (!dc || (!text && length != 0)) return FALSE;
  return TextOutImpl(*dc, x, y, 0, nullptr, TextOf(text, length), nullptr, "TextOut");
}

BOOL ExtTextOut(HDC h, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT* dx) {
  DeviceContext* dc = LookupDC(h);
  if (!dc || (!text && length != 0)) return FALSE;
  return TextOutImpl(*dc, x, y, options, rect, TextOf(text, static_cast<int>(length)), dx, "ExtTextOut");
}

BOOL GetTextExtentPoint32(HDC h, LPCSTR text, int length, SIZE* size) {
  DeviceContext* dc = LookupDC(h);
  if (!dc || !size || (!text && length != 0)) return FALSE;
  const TXFontInstance* f = DcFont(*dc, nullptr);
  // The width is summed in device pixels and converted once, so rounding does not build up per
  // character: 88 pixels become 1320 twips at 96 dpi. Empty text has width 0 but still a full line
  // height.
  const int w = WidthOf(f, TXDecodeUtf8(TextOf(text, length)));
  size->cx = LengthToLogicalX(dc->st, w);
  size->cy = LengthToLogicalY(dc->st, f->Metrics().ascent + f->Metrics().descent);
  return TRUE;
}

BOOL GetTextMetrics(HDC h, TEXTMETRIC* tm) {
  DeviceContext* dc = LookupDC(h);
  if (!dc || !tm) return FALSE;
  const TXFontInstance* f = DcFont(*dc, nullptr);
  const TXFontMetrics& m = f->Metrics();
  const LOGFONT& lf = dc->st.font->lf;
  *tm = TEXTMETRIC{};
  tm->tmAscent = LengthToLogicalY(dc->st, m.ascent);
  tm->tmDescent = LengthToLogicalY(dc->st, m.descent);
  // Converted from the device sum rather than added from the two logical values, which are each
  // rounded on their own.
  tm->tmHeight = LengthToLogicalY(dc->st, m.ascent + m.descent);
  tm->tmInternalLeading = LengthToLogicalY(dc->st, m.internalLeading);
  tm->tmExternalLeading = LengthToLogicalY(dc->st, m.externalLeading);
  tm->tmAveCharWidth = LengthToLogicalX(dc->st, m.aveCharWidth);
  tm->tmMaxCharWidth = LengthToLogicalX(dc->st, m.maxCharWidth);
  // Weight and style flags report what the font was created with, not what the chosen instance
  // provides; weight 0 stands for no preference and reads back as normal.
  tm->tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
  tm->tmItalic = lf.lfItalic;
  tm->tmUnderlined = lf.lfUnderline;
  tm->tmStruckOut = lf.lfStrikeOut;
  return TRUE;
}

int GetTextFace(HDC h, int size, LPSTR out) {
  DeviceContext* dc = LookupDC(h);
  if (!dc) return 0;
  const char* face = dc->st.font->lf.lfFaceName;
  const int n = static_cast<int>(std::strlen(face));
  // Without a buffer the result counts the terminator; with one it does not. For "Arial", a null
  // buffer gives 6, while size 4 stores "Ari" and gives 3.
  if (!out) return n + 1;
  if (size <= 0) return 0;
  const int k = std::min(n, size - 1);
  std::memcpy(out, face, static_cast<size_t>(k));
  out[k] = '\0';
  return k;
}

namespace {

// One laid-out line of DrawText: its characters and device width.
// A line of a laid-out text: characters [begin, end) of the layout's.
struct TextLine {
  size_t begin = 0;
  size_t end = 0;
  // In device pixels. Wrapped lines leave out trailing spaces; unwrapped ones include them.
  int width = 0;
};

// The characters of a text without its line breaks, their advances and its
// lines (one buffer each, whatever the number of lines).
struct TextLayout {
  // Parallel to adv: both have the same length, and the index ranges of the lines apply to either.
  std::vector<uint32_t> cps;
  std::vector<int> adv;
  std::vector<TextLine> lines;
};

// Drops single ampersands and turns a doubled one into one: "&File" becomes "File", "A&&B" becomes
// "A&B", and a lone one at the end disappears. Working on bytes cannot split a UTF-8 sequence,
// since its bytes are all above the ASCII range.
std::string StripPrefixes(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      if (i + 1 < s.size() && s[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += s[i];
  }
  return out;
}

// Splits into paragraphs at line breaks (none for single lines), then, with
// wrapping, into lines that break at spaces; a word wider than the line
// stays whole on a line of its own. Linear in the text's length.
TextLayout LayOut(const TXFontInstance* f, std::string_view text, UINT format, int maxWidth) {
  TextLayout out;
  out.cps = TXDecodeUtf8(text);
  std::vector<uint32_t>& cps = out.cps;
  std::vector<int>& adv = out.adv;
  adv.resize(cps.size());
  // DT_SINGLELINE wins over DT_WORDBREAK.
  const bool wrap = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
  // The lines of the paragraph [b, e).
  auto layOutParagraph = [&](size_t b, size_t e) {
    for (size_t i = b; i < e; ++i)
      adv[i] = (cps[i] == '\t' && (format & DT_EXPANDTABS)) ? 8 * f->Metrics().aveCharWidth : f->Advance(cps[i]);
    // An empty paragraph still yields a line of width 0, so blank lines keep their height.
    if (!wrap) {
      TextLine l{b, e, 0};
      for (size_t i = b; i < e; ++i) l.width += adv[i];
      out.lines.push_back(l);
      return;
    }
    size_t i = b;
    // The body runs at least once to give an empty paragraph its line. Each round with characters
    // left takes at least one word, which guarantees that the loop ends.
    do {
      const size_t start = i;
      size_t fitEnd = start;  // end of the last word that fits
      int width = 0, fitWidth = 0;
      size_t j = start;
      // A step takes the spaces before a word together with the word. With advances of 10 and a
      // limit of 55, "aa bb cc" reaches 20, then 50, then 80, so the line ends after "bb" at width
      // 50 and the next starts at "cc".
      while (j < e) {
        size_t wordEnd = j;
        int w = width;
        while (wordEnd < e && cps[wordEnd] == ' ') w += adv[wordEnd++];
        while (wordEnd < e && cps[wordEnd] != ' ') w += adv[wordEnd++];
        // Only breaks when something is already on the line; otherwise the wide word is accepted
        // and the second check below ends the line after it.
        if (w > maxWidth && fitEnd > start) break;
        fitEnd = wordEnd;
        fitWidth = w;
        width = w;
        j = wordEnd;
        if (w > maxWidth) break;  // a lone word too wide for the line
      }
      TextLine l{start, fitEnd, fitWidth};
      // Needed for spaces at the end of a paragraph, which count as a last word without letters
      // when they fit. A text of two spaces becomes one empty line.
      while (l.end > l.begin && cps[l.end - 1] == ' ') {
        l.width -= f->Advance(' ');
        --l.end;
      }
      out.lines.push_back(l);
      i = fitEnd;
      while (i < e && cps[i] == ' ') ++i;
    } while (i < e);
  };
  // Line breaks leave the buffer as it is read (kept characters move down).
  size_t kept = 0, paragraph = 0;
  for (size_t i = 0; i < cps.size(); ++i) {
    const uint32_t c = cps[i];
    // The write index never passes the read index, so compacting in place cannot overwrite unread
    // characters. In single-line mode the breaks just vanish and "ab\ncd" becomes "abcd";
    // otherwise "\r\n" counts as one break.
    if (c == '\r' || c == '\n') {
      if (format & DT_SINGLELINE) continue;
      if (c == '\r' && i + 1 < cps.size() && cps[i + 1] == '\n') ++i;
      layOutParagraph(paragraph, kept);
      paragraph = kept;
      continue;
    }
    cps[kept++] = c;
  }
  // The last paragraph has no break after it and is laid out here, so even an empty text has one
  // line.
  layOutParagraph(paragraph, kept);
  cps.resize(kept);
  adv.resize(kept);
  return out;
}

}  // namespace

int DrawText(HDC h, LPCSTR text, int length, RECT* rect, UINT format) {
  DeviceContext* dc = LookupDC(h);
  if (!dc || !rect || (!text && length != 0)) return 0;
  std::string_view raw = TextOf(text, length);
  // Owns the bytes that the view below refers to, so it must live until layout is done.
  std::string withoutPrefixes;
  if (!(format & DT_NOPREFIX)) withoutPrefixes = StripPrefixes(raw);
  const std::string_view stripped = (format & DT_NOPREFIX) ? raw : std::string_view(withoutPrefixes);
  if (!(format & DT_CALCRECT))
    Record(*dc, "DrawText", {rect->left, rect->top, rect->right, rect->bottom, static_cast<int32_t>(format)}, raw);
  // No direction is asked for: DrawText lays out and draws upright whatever the font's escapement.
  const TXFontInstance* f = DcFont(*dc, nullptr);
  const RECT box = MapRect(dc->st, *rect);
  const TextLayout layout = LayOut(f, stripped, format, box.right - box.left);
  const std::vector<TextLine>& lines = layout.lines;
  const int lineHeight = f->Metrics().ascent + f->Metrics().descent;
  const int total = lineHeight * static_cast<int>(lines.size());
  // Measuring changes only the right and bottom edges and returns before anything is recorded or
  // drawn.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const TextLine& l : lines) widest = std::max(widest, l.width);
    const RECT dev{box.left, box.top, box.left + widest, box.top + total};
    // Back to logical units, keeping the rectangle's left-top corner.
    rect->right = rect->left + LengthToLogicalX(dc->st, dev.right - dev.left) * (dc->st.vpExt.cx < 0 ? -1 : 1);
    // When just one of the two y extents is negative, logical y grows upwards, so the bottom edge
    // must be a smaller number than the top.
    rect->bottom = rect->top + LengthToLogicalY(dc->st, total) * ((dc->st.vpExt.cy < 0) != (dc->st.winExt.cy < 0) ? -1 : 1);
    return LengthToLogicalY(dc->st, total);
  }
  TXPixelView v = TargetView(*dc);
  if (v.Valid()) {
    TXClipList clip = ClipRects(*dc);
    if (!(format & DT_NOCLIP)) {
      TXClipList next;
      for (const RECT& c : clip) {
        RECT i{std::max(c.left, box.left), std::max(c.top, box.top), std::min(c.right, box.right),
               std::min(c.bottom, box.bottom)};
        if (i.right > i.left && i.bottom > i.top) next.push_back(i);
      }
      clip = std::move(next);
    }
    TXRasteriser ras(v, std::move(clip));
    int y = box.top;
    // Vertical placement applies to single lines only. A 17 pixel line centred in a 60 pixel box
    // starts 21 pixels down.
    if (format & DT_SINGLELINE) {
      if (format & DT_VCENTER) y = box.top + (box.bottom - box.top - lineHeight) / 2;
      else if (format & DT_BOTTOM) y = box.bottom - lineHeight;
    }
    // Each line is aligned by its own width. One wider than the box starts left of it when centred
    // or right-aligned, and the clip above cuts it unless DT_NOCLIP is set.
    for (const TextLine& l : lines) {
      int x = box.left;
      if (format & DT_CENTER) x = box.left + (box.right - box.left - l.width) / 2;
      else if (format & DT_RIGHT) x = box.right - l.width;
      const size_t count = l.end - l.begin;
      if (dc->st.bkMode == OPAQUE)
        ras.FillRect({x, y, x + l.width, y + lineHeight}, TXPaint::Solid(TXPixelFromColor(dc->st.bk), R2_COPYPEN));
      DrawRun(*dc, ras, f, 0, {x, y + f->Metrics().ascent},
              std::span<const uint32_t>(layout.cps).subspan(l.begin, count),
              std::span<const int>(layout.adv).subspan(l.begin, count));
      y += lineHeight;
    }
  }
  Done(*dc);
  return LengthToLogicalY(dc->st, total);
}
