#pragma once
// TXPicture: widgetkit's picture object: a rendered image kept as PNG bytes
// (what a template's preview stores), with its size in pixels.
//
//   TXPicture picture;
//   picture.RenderBlank(160, 220);        // a white picture of that size
//   ar.WriteObject(&picture);             // the PNG bytes travel with it
//   if (!read->HasContents()) ...         // a picture without contents
//
// Stored form: width and height (32 bits each), then the PNG bytes as a
// 32-bit count and the bytes. A reader refuses a negative or oversized size,
// a count beyond what remains and bytes that are not a PNG signature, and
// then leaves the picture as it was.

#include <cstdint>
#include <vector>

#include "fndkit/first.h"

struct TXPixelView;

class TXPicture : public TXFirst {
  TX_DECLARE_DYNCREATE(TXPicture)
 public:
  static constexpr int32_t kMaxSide = 10000;

  TXPicture() = default;
  // Whether the picture holds an image (a picture object without one stands
  // for no picture).
  bool HasContents() const { return !m_png.empty(); }
  int32_t GetWidth() const { return m_nWidth; }
  int32_t GetHeight() const { return m_nHeight; }
  const std::vector<uint8_t>& GetPngBytes() const { return m_png; }
  // The pixels become the picture; false (picture unchanged) when they
  // cannot be encoded.
  bool SetFromPixels(const TXPixelView& pixels);
  // A white picture of the size; false for a size outside 1..kMaxSide.
  bool RenderBlank(int32_t width, int32_t height);

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  std::vector<uint8_t> m_png;
};
