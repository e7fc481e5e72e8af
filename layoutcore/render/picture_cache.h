#pragma once
// TXPictureCache: the pictures that cells name (picture cells and cells
// whose number format shows a picture), kept between two draws of a
// report: at most `limit` of them (0: no limit), each reloaded when its
// file changes. The report makes one on first use (limit 5).
//
//   TXPictureCache cache(5, 0);
//   cache.SetFolder(documentFolder);             // for relative names
//   if (TXImage* p = cache.GetPicture("logo.bmp")) surface.DrawPicture(p, rect, 2);
//
// Pictures are read from BMP files. The cache owns the pictures it hands
// out; a picture stays valid until the next GetPicture or the cache's end.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "fndkit/tx_string.h"

class TXImage;

class TXPictureCache {
 public:
  TXPictureCache(int limit, int flag);
  // Deletes every picture.
  ~TXPictureCache();
  TXPictureCache(const TXPictureCache&) = delete;
  TXPictureCache& operator=(const TXPictureCache&) = delete;

  int GetLimit() const { return m_nLimit; }
  int GetFlag() const { return m_nFlag; }
  // The folder relative names are read from (the document's); empty: the
  // working folder.
  void SetFolder(const TXString& folder) { m_folder = folder; }
  const TXString& GetFolder() const { return m_folder; }

  // The picture of a file: the cached one while the file's time stamp is
  // the one it was loaded at, else loaded anew (the oldest load is evicted
  // past the limit); null when it cannot be loaded.
  TXImage* GetPicture(const TXString& name);
  int GetCount() const { return static_cast<int>(m_entries.size()); }
  bool Holds(const TXString& name) const { return m_entries.count(Resolve(name)) != 0; }

 private:
  using Stamp = std::array<uint16_t, 6>;
  struct Entry {
    std::unique_ptr<TXImage> picture;
    uint32_t tick = 0;
    uint64_t sequence = 0;  // orders loads within one tick
    std::optional<Stamp> stamp;
  };
  TXString Resolve(const TXString& name) const;

  int m_nLimit;
  int m_nFlag;
  TXString m_folder;
  uint64_t m_nLoads = 0;
  std::map<TXString, Entry> m_entries;
};
