#pragma once
// TXGif: the GIF writer of the HTML export's pictures. It writes GIF89a files
// with LZW-compressed pixels and one global colour table, quantising an image
// of more than 256 colours to a fixed cube, and can mark one colour as
// transparent.
//
//   TXSuccess ok = TXGif::GIFCreate(bitmap, "/out/pictures", "g0000001");
//   // -> /out/pictures/g0000001.gif
//
// Images with at most 256 distinct colours keep them exactly; others are
// mapped to the nearest level of a 6 x 7 x 6 cube (red, green, blue), with no
// dithering, so the output depends only on the pixels.

#include <cstdint>
#include <optional>
#include <vector>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"
#include "win32/win_types.h"

// Pixels to encode: 0x00RRGGBB values, top row first, `stride` pixels apart
// from one row to the next.
struct TXGifPixels {
  int width = 0;
  int height = 0;
  const uint32_t* pixels = nullptr;
  int stride = 0;
};

struct TXGifOptions {
  // Pixels of this colour become the transparent index.
  std::optional<COLORREF> transparent;
};

class TXGif {
 public:
  // Writes directory/name + ".gif" from a bitmap of any depth (a 32-bpp
  // image, or an 8-bpp one whose colour table gives its colours). Fails for
  // a bad bitmap, a name that is not a plain file name (empty, with a path
  // separator, "." or ".."), a missing directory or a failed write; a failed
  // write leaves any earlier file of that name as it was.
  static TXSuccess GIFCreate(HBITMAP image, const TXString& directory, const TXString& name,
                             const TXGifOptions& options = {});
  // The same from pixels in memory.
  static TXSuccess GIFCreate(const TXGifPixels& image, const TXString& directory, const TXString& name,
                             const TXGifOptions& options = {});
  // The bytes of a GIF file; empty for an image without pixels or larger
  // than 65535 in either direction.
  static std::vector<uint8_t> Encode(const TXGifPixels& image, const TXGifOptions& options = {});
};
