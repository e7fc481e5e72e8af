/*
 * Turns a picture name into a path, then serves the picture from a map keyed by that path or loads
 * it from disk. A hit depends on the file's time stamp, read again on every lookup that has a
 * path. New loads go into the map first and the limit is applied afterwards.
 */
#include "layoutcore/render/picture_cache.h"

#include <algorithm>

#include "fndkit/file_descriptor.h"
#include "widgetkit/draw/image.h"
#include "win32/gdi/bitmap_file.h"
#include "win32/timer.h"

TXPictureCache::TXPictureCache(int limit, int flag) : m_nLimit(limit), m_nFlag(flag) {}
TXPictureCache::~TXPictureCache() = default;

TXString TXPictureCache::Resolve(const TXString& name) const {
  if (name.IsEmpty() || name.str().front() == '/' || m_folder.IsEmpty()) return name;
  std::string path = m_folder.str();
  if (path.back() != '/') path += '/';
  return TXString(path + name.str());
}

TXImage* TXPictureCache::GetPicture(const TXString& name) {
  const TXString path = Resolve(name);
  if (path.IsEmpty()) return nullptr;
  const TXFileDescriptor file(path);
  Stamp stamp{};
  const bool stamped = file.GetTimeStamp(stamp.data());
  if (auto it = m_entries.find(path); it != m_entries.end()) {
    // Both stamps must be known and equal. A file whose time can't be read is therefore loaded
    // again on each call, and a failed reload leaves no entry behind.
    if (stamped && it->second.stamp && *it->second.stamp == stamp) return it->second.picture.get();
    m_entries.erase(it);
  }
  HBITMAP bitmap = TXLoadBmpFile(path.str());
  if (!bitmap) return nullptr;
  Entry entry;
  entry.picture = std::make_unique<TXImage>(bitmap);
  entry.tick = GetTickCount();
  entry.sequence = ++m_nLoads;
  if (stamped) entry.stamp = stamp;
  TXImage* picture = entry.picture.get();
  m_entries[path] = std::move(entry);
  while (m_nLimit != 0 && static_cast<int>(m_entries.size()) > m_nLimit) {
    // Age is counted from loading: a hit doesn't renew the tick, so a picture in constant use can
    // still be evicted.
    auto oldest = std::min_element(m_entries.begin(), m_entries.end(), [](const auto& a, const auto& b) {
      return a.second.tick != b.second.tick ? a.second.tick < b.second.tick : a.second.sequence < b.second.sequence;
    });
    m_entries.erase(oldest);
  }
  return picture;
}
