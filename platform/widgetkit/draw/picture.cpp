/*
 * Holds an image as PNG bytes with its size. Pixels and archive data are first checked in local
 * variables, and the members change only once everything has passed, so a failure keeps the
 * previous picture. RenderBlank builds a surface and goes through SetFromPixels.
 */
#include "widgetkit/draw/picture.h"

#include <algorithm>

#include "fndkit/archive.h"
#include "win32/gdi/surface.h"

TX_IMPLEMENT_DYNCREATE(TXPicture, TXFirst)

namespace {
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
}  // namespace

bool TXPicture::SetFromPixels(const TXPixelView& pixels) {
  std::vector<uint8_t> png;
  if (!pixels.Valid() || pixels.width > kMaxSide || pixels.height > kMaxSide || !TXEncodePng(pixels, png))
    return false;
  m_nWidth = pixels.width;
  m_nHeight = pixels.height;
  m_png = std::move(png);
  return true;
}

bool TXPicture::RenderBlank(int32_t width, int32_t height) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return false;
  TXRasterSurface surface(width, height);
  return SetFromPixels(surface.Pixels());
}

TXSuccess TXPicture::SerializeOut(TXArchiveOut& ar) {
  ar << m_nWidth << m_nHeight;
  ar.WriteBytes(m_png.data(), static_cast<uint32_t>(m_png.size()));
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXPicture::SerializeIn(TXArchiveIn& ar) {
  int32_t width = 0, height = 0;
  ar >> width >> height;
  // Zero is accepted here, unlike in RenderBlank, because an empty picture is stored as 0 by 0.
  if (!ar.IsValid() || width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) return TXSuccess::Failure();
  std::vector<uint8_t> png;
  if (!ar.ReadBytes(png)) return TXSuccess::Failure();
  // No bytes means no picture. The length test must precede the comparison, which reads eight
  // bytes.
  if (!png.empty() && (png.size() < sizeof kPngSignature || !std::equal(kPngSignature, kPngSignature + 8, png.begin())))
    return TXSuccess::Failure();
  m_nWidth = width;
  m_nHeight = height;
  m_png = std::move(png);
  return TXSuccess::Success();
}
