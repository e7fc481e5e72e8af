#pragma once
// The two surfaces a device context draws on.
//
// TXRecordingSurface keeps the drawing calls made on its device contexts, in
// order, as TXGdiCall records (logical coordinates, as the caller passed
// them); text metrics come from a fixed table unless the test asks for the
// FreeType ones. TXRasterSurface owns a 32-bit pixel buffer (white at start)
// that the rasteriser draws into, and writes it as PNG.
//
//   TXRasterSurface page(200, 100);
//   HDC dc = TXCreateSurfaceDC(&page);
//   Rectangle(dc, 10, 10, 50, 40);
//   DeleteDC(dc);
//   page.WritePng("/tmp/page.png");
//
// A surface must outlive the device contexts made over it.

#include <cstdint>
#include <string>
#include <vector>

#include "win32/gdi/gdi_types.h"
#include "win32/gdi/rasteriser.h"

// One recorded call: its name, its integer arguments in the order of the
// call, and its text argument when it has one.
struct TXGdiCall {
  std::string name;
  std::vector<int32_t> args;
  std::string text;
  // "Name(a,b,...)" or "Name(a,b,\"text\")".
  std::string ToString() const;
  bool operator==(const TXGdiCall&) const = default;
};

class TXGdiSurface {
 public:
  TXGdiSurface(int width, int height, int dpiX, int dpiY, int technology)
      : m_width(width), m_height(height), m_dpiX(dpiX), m_dpiY(dpiY), m_technology(technology) {}
  virtual ~TXGdiSurface() = default;
  TXGdiSurface(const TXGdiSurface&) = delete;
  TXGdiSurface& operator=(const TXGdiSurface&) = delete;

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int DpiX() const { return m_dpiX; }
  int DpiY() const { return m_dpiY; }
  // DT_RASDISPLAY or DT_RASPRINTER.
  int Technology() const { return m_technology; }
  void SetDpi(int x, int y) {
    m_dpiX = x;
    m_dpiY = y;
  }
  void SetTechnology(int t) { m_technology = t; }
  // The pixels, or an invalid view on a recording surface.
  virtual TXPixelView Pixels() { return {}; }
  // Takes one drawing call (recording surfaces keep it).
  virtual void Record(TXGdiCall) {}
  // Whether Record keeps anything: the calls are not even described for a
  // surface that does not.
  virtual bool IsRecording() const { return false; }
  // Whether text metrics come from the fixed table.
  virtual bool FixedMetrics() const { return false; }

 protected:
  int m_width, m_height, m_dpiX, m_dpiY, m_technology;
};

class TXRecordingSurface : public TXGdiSurface {
 public:
  explicit TXRecordingSurface(int width = 1024, int height = 768, int dpi = 96)
      : TXGdiSurface(width, height, dpi, dpi, DT_RASDISPLAY) {}
  void Record(TXGdiCall call) override { m_calls.push_back(std::move(call)); }
  bool IsRecording() const override { return true; }
  bool FixedMetrics() const override { return !m_fontEngineMetrics; }
  // Text metrics from FreeType instead of the fixed table.
  void UseFontEngineMetrics(bool on) { m_fontEngineMetrics = on; }

  const std::vector<TXGdiCall>& Calls() const { return m_calls; }
  // The calls as ToString() lines.
  std::vector<std::string> CallTexts() const;
  void Clear() { m_calls.clear(); }

 private:
  std::vector<TXGdiCall> m_calls;
  bool m_fontEngineMetrics = false;
};

class TXRasterSurface : public TXGdiSurface {
 public:
  // Pixels are white at start; sizes below 1 become 1.
  explicit TXRasterSurface(int width, int height, int dpi = 96);
  TXPixelView Pixels() override;
  // The colour of one pixel; CLR_INVALID outside the surface.
  COLORREF GetPixel(int x, int y) const;
  void Clear(COLORREF color);
  // Changes the size in place (device contexts over the surface stay
  // valid): the pixels both sizes share are kept, new ones are white.
  void Resize(int width, int height);
  // Writes the pixels as an 8-bit RGB PNG; false (and nothing left behind)
  // when the file cannot be written.
  bool WritePng(const std::string& path) const;

 private:
  std::vector<uint32_t> m_pixels;
};

// Writes a pixel view as an 8-bit RGB PNG. False when the file cannot be
// written; a partly written file is removed.
bool TXWritePng(const TXPixelView& view, const std::string& path);
// The same PNG as bytes in memory; false (and `out` empty) on failure.
bool TXEncodePng(const TXPixelView& view, std::vector<uint8_t>& out);
