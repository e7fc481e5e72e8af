/*
 * Turns 32-bit pixels into a single-frame GIF89a image and writes it to a file. Encode rejects
 * unusable dimensions, has Quantise reduce the picture to at most 256 colours with one index per
 * pixel, writes the header and colour table, and lets Lzw compress the indices through BitWriter.
 * GIFCreate checks name and directory before encoding and logs the outcome; its bitmap form
 * fetches the pixels first and then calls the pixel form.
 */
#include "layoutaid/gif.h"

#include <sys/stat.h>

#include <algorithm>
#include <unordered_map>

#include "fndkit/file_descriptor.h"
#include "win32/gdi/gdi.h"
#include "win32/gdi/gdi_log.h"

namespace {

// Pixels are masked to 24 bits before comparison, so this value can never match one.
constexpr uint32_t kNone = 0xFFFFFFFFu;

// A COLORREF keeps red in its low byte while the pixels keep it in bits 16 to 23, so RGB(1, 2, 3),
// stored as 0x030201, becomes 0x010203.
uint32_t Pixel(COLORREF c) { return (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c); }

// Colour table and one index per pixel.
struct Indexed {
  std::vector<uint32_t> palette;
  std::vector<uint8_t> indices;
  int transparentIndex = -1;
};

Indexed Quantise(const TXGifPixels& img, const TXGifOptions& opt) {
  Indexed out;
  const uint32_t transparent = opt.transparent ? Pixel(*opt.transparent) : kNone;
  out.indices.resize(static_cast<size_t>(img.width) * static_cast<size_t>(img.height));
  // Exact colours when there are few enough, in order of first appearance.
  std::unordered_map<uint32_t, uint8_t> exact;
  bool fits = true;
  for (int y = 0; y < img.height && fits; ++y) {
    const uint32_t* row = img.pixels + static_cast<ptrdiff_t>(y) * img.stride;
    for (int x = 0; x < img.width; ++x) {
      const uint32_t p = row[x] & 0xFFFFFF;
      auto it = exact.find(p);
      if (it == exact.end()) {
        // Indices are one byte, so a 257th colour ends the exact attempt. The indices written so
        // far do not matter, because the cube pass below fills in the whole array again.
        if (exact.size() == 256) {
          fits = false;
          break;
        }
        it = exact.emplace(p, static_cast<uint8_t>(exact.size())).first;
        out.palette.push_back(p);
      }
      out.indices[static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)] = it->second;
    }
  }
  if (fits) {
    if (transparent != kNone) {
      // If the transparent colour does not occur in the picture, the index stays -1 and Encode
      // writes no transparency block.
      auto it = exact.find(transparent);
      if (it != exact.end()) out.transparentIndex = it->second;
    }
    return out;
  }
  // The cube, plus one entry for the transparent colour.
  out.palette.clear();
  // 6 x 7 x 6 levels make 252 entries, which leaves room for the transparent colour at index 252.
  // The nesting order must match the index formula r * 42 + g * 6 + b below.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 7; ++g)
      for (int b = 0; b < 6; ++b)
        out.palette.push_back((uint32_t(r * 51) << 16) | (uint32_t((g * 255 + 3) / 6) << 8) | uint32_t(b * 51));
  if (transparent != kNone) {
    out.transparentIndex = static_cast<int>(out.palette.size());
    out.palette.push_back(transparent);
  }
  for (int y = 0; y < img.height; ++y) {
    const uint32_t* row = img.pixels + static_cast<ptrdiff_t>(y) * img.stride;
    for (int x = 0; x < img.width; ++x) {
      const uint32_t p = row[x] & 0xFFFFFF;
      uint8_t idx;
      if (p == transparent) {
        idx = static_cast<uint8_t>(out.transparentIndex);
      } else {
        // Adding 127 rounds to the nearest level: red 200 gives (1000 + 127) / 255 = 4, which the
        // table holds as 204.
        const int r = (static_cast<int>((p >> 16) & 0xFF) * 5 + 127) / 255;
        const int g = (static_cast<int>((p >> 8) & 0xFF) * 6 + 127) / 255;
        const int b = (static_cast<int>(p & 0xFF) * 5 + 127) / 255;
        idx = static_cast<uint8_t>(r * 42 + g * 6 + b);
      }
      out.indices[static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)] = idx;
    }
  }
  return out;
}

// Packs codes least significant bit first into 255-byte sub-blocks.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>* out) : m_out(out) {}
  void Put(unsigned code, int bits) {
    // New bits go above those still waiting. Codes 4, 1 and 5 at three bits each add up to 0x14C,
    // so byte 0x4C goes out and one bit remains.
    m_acc |= static_cast<uint64_t>(code) << m_count;
    m_count += bits;
    while (m_count >= 8) {
      Byte(static_cast<uint8_t>(m_acc & 0xFF));
      m_acc >>= 8;
      m_count -= 8;
    }
  }
  void Finish() {
    if (m_count > 0) Byte(static_cast<uint8_t>(m_acc & 0xFF));
    m_acc = 0;
    m_count = 0;
    Flush();
    m_out->push_back(0);  // block terminator
  }

 private:
  void Byte(uint8_t b) {
    m_block.push_back(b);
    // A sub-block's length is a single byte, so 255 is the largest block. Length 0 ends the data,
    // which is why Flush writes nothing for an empty block.
    if (m_block.size() == 255) Flush();
  }
  void Flush() {
    if (m_block.empty()) return;
    m_out->push_back(static_cast<uint8_t>(m_block.size()));
    m_out->insert(m_out->end(), m_block.begin(), m_block.end());
    m_block.clear();
  }
  std::vector<uint8_t>* m_out;
  std::vector<uint8_t> m_block;
  uint64_t m_acc = 0;
  int m_count = 0;
};

// Needs at least one index, since the first is read unconditionally; Encode ensures this by
// refusing empty dimensions.
void Lzw(const std::vector<uint8_t>& indices, int minCodeSize, std::vector<uint8_t>* out) {
  out->push_back(static_cast<uint8_t>(minCodeSize));
  BitWriter w(out);
  const unsigned clear = 1u << minCodeSize, eoi = clear + 1;
  int width = minCodeSize + 1;
  unsigned next = eoi + 1;
  std::unordered_map<uint32_t, uint16_t> dict;
  dict.reserve(8192);
  // The decoder's code width trails the encoder's table by one entry.
  auto widthFor = [&](unsigned codes) {
    while (width < 12 && codes >= (1u << width)) ++width;
  };
  w.Put(clear, width);
  unsigned prefix = indices[0];
  for (size_t i = 1; i < indices.size(); ++i) {
    const uint8_t c = indices[i];
    const uint32_t key = (prefix << 8) | c;
    auto it = dict.find(key);
    if (it != dict.end()) {
      prefix = it->second;
      continue;
    }
    // With a minimum code size of 2, next starts at 6, so the first three codes after a clear take
    // 3 bits; the fourth tests 8 and moves to 4 bits.
    widthFor(next - 1);
    w.Put(prefix, width);
    // Codes have at most 12 bits, so 4095 is the last one assigned. After that a clear code goes
    // out at the old width, and both sides start again with an empty table.
    if (next < 4096) {
      dict.emplace(key, static_cast<uint16_t>(next++));
    } else {
      w.Put(clear, width);
      dict.clear();
      width = minCodeSize + 1;
      next = eoi + 1;
    }
    prefix = c;
  }
  widthFor(next - 1);
  w.Put(prefix, width);
  // The decoder adds an entry after the last data code too, so the end code may need one more bit
  // than that code did.
  widthFor(next);
  w.Put(eoi, width);
  w.Finish();
}

void Put16(std::vector<uint8_t>* out, int v) {
  out->push_back(static_cast<uint8_t>(v & 0xFF));
  out->push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

bool PlainName(const TXString& name) {
  const std::string& s = name.str();
  if (s.empty() || s == "." || s == "..") return false;
  return s.find('/') == std::string::npos && s.find('\\') == std::string::npos && s.find('\0') == std::string::npos;
}

}  // namespace

std::vector<uint8_t> TXGif::Encode(const TXGifPixels& img, const TXGifOptions& opt) {
  if (!img.pixels || img.width <= 0 || img.height <= 0 || img.width > 65535 || img.height > 65535 ||
      img.stride < img.width)
    return {};
  const Indexed q = Quantise(img, opt);
  int bits = 1;
  while ((1u << bits) < q.palette.size()) ++bits;
  std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
  Put16(&out, img.width);
  Put16(&out, img.height);
  out.push_back(static_cast<uint8_t>(0x80 | ((bits - 1) << 4) | (bits - 1)));  // global table
  out.push_back(0);  // background index
  out.push_back(0);  // aspect
  // The header can only state a power of two as table size, so unused entries are filled with
  // black: 3 colours give bits = 2 and 4 entries.
  for (unsigned i = 0; i < (1u << bits); ++i) {
    const uint32_t p = i < q.palette.size() ? q.palette[i] : 0;
    out.push_back(static_cast<uint8_t>(p >> 16));
    out.push_back(static_cast<uint8_t>(p >> 8));
    out.push_back(static_cast<uint8_t>(p));
  }
  if (q.transparentIndex >= 0) {
    const uint8_t gce[] = {0x21, 0xF9, 4, 0x01, 0, 0, static_cast<uint8_t>(q.transparentIndex), 0};
    out.insert(out.end(), gce, gce + sizeof gce);
  }
  out.push_back(0x2C);
  Put16(&out, 0);
  Put16(&out, 0);
  Put16(&out, img.width);
  Put16(&out, img.height);
  out.push_back(0);  // no local table, not interlaced
  // GIF requires a minimum code size of at least 2, even when the colour table has only two
  // entries.
  Lzw(q.indices, std::max(2, bits), &out);
  out.push_back(0x3B);
  return out;
}

TXSuccess TXGif::GIFCreate(const TXGifPixels& image, const TXString& directory, const TXString& name,
                           const TXGifOptions& options) {
  const TXString path = directory + "/" + name + ".gif";
  struct stat st;
  // The name is checked before the file system is touched. Without separators in it, the file
  // lands directly in the given directory, which must already exist.
  if (!PlainName(name) || directory.IsEmpty() || ::stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    TXGdiLog::Add("GIFCreate", path.str(), false);
    return TXSuccess::Failure();
  }
  const std::vector<uint8_t> bytes = Encode(image, options);
  // An empty result from Encode means the image was refused, and the short circuit then keeps any
  // file from being written.
  const bool ok = !bytes.empty() && TXFileDescriptor(path).WriteAll(bytes).Succeeded();
  TXGdiLog::Add("GIFCreate", path.str(), ok);
  return TXSuccess::From(ok);
}

TXSuccess TXGif::GIFCreate(HBITMAP image, const TXString& directory, const TXString& name,
                           const TXGifOptions& options) {
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  if (!TXGetBitmapPixels(image, &pixels, &w, &h)) {
    // Logs here because the pixel form, which otherwise writes the log entry, is not reached.
    TXGdiLog::Add("GIFCreate", (directory + "/" + name + ".gif").str(), false);
    return TXSuccess::Failure();
  }
  return GIFCreate(TXGifPixels{w, h, pixels.data(), w}, directory, name, options);
}
