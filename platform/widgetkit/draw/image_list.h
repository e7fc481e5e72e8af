#pragma once
// Pictures and image lists by bitmap id. The bitmaps of a library's
// resources are small images drawn in code: the library registers a
// painter for each id at load, and whoever loads the id gets a fresh
// bitmap painted by it.
//
//   TXBitmapResources::Register(20512, 50, 10, [](CGUIView& v) { ... });
//   std::unique_ptr<TXImage> picture = TXLoadPicture(20502);
//   TXImageList marks;
//   marks.Create(20512, 10);             // five images 10 pixels wide
//   marks.Draw(view, 1, POINT{0, 15});
//
// Painters draw in pixels (the view is not in twips), on a white bitmap.

#include <cstdint>
#include <functional>
#include <memory>

#include "widgetkit/draw/gui_view.h"
#include "widgetkit/draw/image.h"

class TXBitmapResources {
 public:
  using Painter = std::function<void(CGUIView&)>;
  // Registering an id again replaces its painter.
  static void Register(uint16_t id, int width, int height, Painter painter);
  // False when no painter has the id.
  static bool GetSize(uint16_t id, int* width, int* height);
  // A new 32-bit bitmap of the id (the caller owns it); null when unknown.
  static HBITMAP Load(uint16_t id);
};

// The picture of a bitmap id (resource id set on it); null when unknown.
std::unique_ptr<TXImage> TXLoadPicture(uint16_t id);

class TXImageList {
 public:
  TXImageList() = default;
  // Cuts the bitmap of `bitmapId` into images `imageWidth` wide, left to
  // right; false when the id is unknown or the width does not fit.
  bool Create(uint16_t bitmapId, int imageWidth);
  int GetImageCount() const;
  int GetImageWidth() const { return m_imageWidth; }
  int GetImageHeight() const { return m_height; }
  // Draws image `index` with its top-left at `at`; false for a bad index.
  bool Draw(CGUIView& view, int index, POINT at) const;

 private:
  std::unique_ptr<TXImage> m_image;
  int m_imageWidth = 0;
  int m_width = 0;
  int m_height = 0;
};
