/*
 * Keeps a process-wide table from bitmap id to size and painter, and turns an id into a freshly
 * painted bitmap on each load. A picture wraps such a bitmap in an image that owns it, and an
 * image list slices one picture into equal columns. An id must be registered before it is loaded.
 * One mutex guards the table, but painters run outside it.
 */
#include "widgetkit/draw/image_list.h"

#include <map>
#include <mutex>

namespace {

struct Entry {
  int width = 0;
  int height = 0;
  TXBitmapResources::Painter painter;
};

std::mutex g_mu;

// Created on first use and never destroyed, so registration during static initialisation and
// lookups during shutdown both find a live map.
std::map<uint16_t, Entry>& Painters() {
  static auto* painters = new std::map<uint16_t, Entry>();
  return *painters;
}

// Copies the entry out under the lock, so a painter can itself load or register ids without
// deadlocking on the non-recursive mutex.
bool FindEntry(uint16_t id, Entry* out) {
  std::lock_guard lk(g_mu);
  auto it = Painters().find(id);
  if (it == Painters().end()) return false;
  *out = it->second;
  return true;
}

}  // namespace

void TXBitmapResources::Register(uint16_t id, int width, int height, Painter painter) {
  std::lock_guard lk(g_mu);
  Painters()[id] = Entry{width < 1 ? 1 : width, height < 1 ? 1 : height, std::move(painter)};
}

bool TXBitmapResources::GetSize(uint16_t id, int* width, int* height) {
  Entry e;
  if (!FindEntry(id, &e)) return false;
  if (width) *width = e.width;
  if (height) *height = e.height;
  return true;
}

HBITMAP TXBitmapResources::Load(uint16_t id) {
  Entry e;
  if (!FindEntry(id, &e)) return nullptr;
  HBITMAP bitmap = CreateBitmap(e.width, e.height, 1, 32, nullptr);
  // Folds both failures into one null check; the bitmap may still exist then and has to be
  // deleted.
  HDC memory = bitmap ? CreateCompatibleDC(nullptr) : nullptr;
  if (!memory) {
    if (bitmap) DeleteObject(bitmap);
    return nullptr;
  }
  HGDIOBJ old = SelectObject(memory, bitmap);
  RECT all{0, 0, e.width, e.height};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(memory, &all, white);
  DeleteObject(white);
  {
    // The inner scope ends the view before its context is deleted.
    CGUIView view;
    if (view.AttachDC(memory)) {
      view.SetTwips(false);
      if (e.painter) e.painter(view);
    }
  }
  SelectObject(memory, old);
  DeleteDC(memory);
  return bitmap;
}

std::unique_ptr<TXImage> TXLoadPicture(uint16_t id) {
  HBITMAP bitmap = TXBitmapResources::Load(id);
  if (!bitmap) return nullptr;
  auto image = std::make_unique<TXImage>(bitmap);
  image->SetResource(nullptr, id);
  return image;
}

bool TXImageList::Create(uint16_t bitmapId, int imageWidth) {
  int w = 0, h = 0;
  if (imageWidth < 1 || !TXBitmapResources::GetSize(bitmapId, &w, &h) || imageWidth > w) return false;
  std::unique_ptr<TXImage> image = TXLoadPicture(bitmapId);
  if (!image) return false;
  // Members change only after everything has succeeded, so a failed call leaves the earlier list
  // usable.
  m_image = std::move(image);
  m_imageWidth = imageWidth;
  m_width = w;
  m_height = h;
  return true;
}

// Division drops a partial last column: 55 pixels at width 10 give 5 images. Before a successful
// Create the width is 0 and so is the count.
int TXImageList::GetImageCount() const { return m_imageWidth > 0 ? m_width / m_imageWidth : 0; }

bool TXImageList::Draw(CGUIView& view, int index, POINT at) const {
  if (!m_image || index < 0 || index >= GetImageCount() || !view.GetDC()) return false;
  // Index 1 at width 10 reads columns 10 up to, but not including, 20.
  RECT source{index * m_imageWidth, 0, (index + 1) * m_imageWidth, m_height};
  RECT dest{at.x, at.y, at.x + m_imageWidth, at.y + m_height};
  return m_image->Draw(view.GetDC(), dest, &source) != 0;
}
