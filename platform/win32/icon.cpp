/*
 * Hands out icon handles that stand for a record of origin and size, not for pixels. LoadIcon
 * creates one record per resource id and then repeats its handle, while LoadImage checks a file's
 * bytes and adds a new record on each success. Both go through Add, and one mutex guards the
 * handle map and the id map.
 */
#include "win32/icon.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <vector>

#include "win32/system.h"

namespace {

struct Icons {
  std::mutex mu;
  std::map<uintptr_t, TXIconSource> byHandle;
  std::map<UINT, uintptr_t> byResource;
  uintptr_t next = 0x51000;
};

Icons& I() {
  static auto* icons = new Icons();
  return *icons;
}

constexpr size_t kMaxIconFile = 4u << 20;

// Reads a little-endian number from its highest byte down: 01 02 gives 0x0201, or 513. The caller
// must have checked that the bytes exist, and at most 4 fit the result.
uint32_t Le(const unsigned char* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

bool IsIconDirectory(const unsigned char* b, size_t n) {
  if (n < 6 || Le(b, 2) != 0 || Le(b + 2, 2) != 1) return false;
  const uint32_t count = Le(b + 4, 2);
  // The directory takes 6 bytes plus 16 per entry, so with 2 entries no image may start before
  // byte 38.
  if (count == 0 || 6 + size_t{count} * 16 > n) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const unsigned char* e = b + 6 + i * 16;
    // Held in 64 bits so that offset + size cannot wrap around and pass the length check below.
    const uint64_t size = Le(e + 8, 4), offset = Le(e + 12, 4);
    if (size == 0 || offset < 6 + uint64_t{count} * 16 || offset + size > n) return false;
  }
  return true;
}

bool IsBitmap(const unsigned char* b, size_t n) {
  if (n < 26 || b[0] != 'B' || b[1] != 'M') return false;
  const uint32_t offset = Le(b + 10, 4), header = Le(b + 14, 4);
  if (header != 12 && header != 40 && header != 108 && header != 124) return false;
  if (14 + uint64_t{header} > n || offset < 14 + header || offset >= n) return false;
  // The 12-byte header keeps its bit depth at byte 24, the longer ones at 28. The length checks
  // above already cover both positions.
  const uint32_t bpp = header == 12 ? Le(b + 24, 2) : Le(b + 28, 2);
  return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

HICON Add(TXIconSource source) {
  std::lock_guard lk(I().mu);
  const uintptr_t h = I().next;
  I().next += 0x10;
  I().byHandle[h] = std::move(source);
  return reinterpret_cast<HICON>(h);
}

}  // namespace

bool TXIsReadableIconImage(const unsigned char* bytes, size_t size) {
  return bytes && (IsIconDirectory(bytes, size) || IsBitmap(bytes, size));
}

HICON LoadIcon(HINSTANCE, LPCSTR id) {
  // Refusing id 0 keeps resourceId 0 free to mark file icons, which DestroyIcon relies on.
  if (!id || !IS_INTRESOURCE(id)) return nullptr;
  const UINT n = static_cast<UINT>(reinterpret_cast<uintptr_t>(id));
  {
    std::lock_guard lk(I().mu);
    if (auto it = I().byResource.find(n); it != I().byResource.end()) return reinterpret_cast<HICON>(it->second);
  }
  // The lock above has ended by here because Add takes the same non-recursive mutex.
  HICON h = Add({n, {}, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)});
  std::lock_guard lk(I().mu);
  I().byResource[n] = reinterpret_cast<uintptr_t>(h);
  return h;
}

HANDLE LoadImage(HINSTANCE, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
  if (type != IMAGE_ICON || !(flags & LR_LOADFROMFILE) || !name || IS_INTRESOURCE(name) || !*name) return nullptr;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(name, ec)) return nullptr;
  const auto size = std::filesystem::file_size(name, ec);
  if (ec || size > kMaxIconFile) return nullptr;
  std::vector<unsigned char> bytes(size);
  std::ifstream in(name, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) return nullptr;
  if (!TXIsReadableIconImage(bytes.data(), bytes.size())) return nullptr;
  // One zero is enough to replace both sizes: 16 by 0 becomes the full system size. Without the
  // flag the values are recorded as given.
  if ((cx == 0 || cy == 0) && (flags & LR_DEFAULTSIZE)) {
    cx = GetSystemMetrics(SM_CXICON);
    cy = GetSystemMetrics(SM_CYICON);
  }
  return Add({0, std::string(name), cx, cy});
}

BOOL DestroyIcon(HICON icon) {
  std::lock_guard lk(I().mu);
  auto it = I().byHandle.find(reinterpret_cast<uintptr_t>(icon));
  if (it == I().byHandle.end() || it->second.resourceId != 0) return FALSE;  // shared resource icons stay
  I().byHandle.erase(it);
  return TRUE;
}

bool TXGetIconSource(HICON icon, TXIconSource* out) {
  std::lock_guard lk(I().mu);
  auto it = I().byHandle.find(reinterpret_cast<uintptr_t>(icon));
  if (it == I().byHandle.end()) return false;
  if (out) *out = it->second;
  return true;
}

namespace txwin32 {
// Both maps go together; an id left behind would make LoadIcon answer a handle that
// TXGetIconSource no longer knows.
void ResetIcons() {
  std::lock_guard lk(I().mu);
  I().byHandle.clear();
  I().byResource.clear();
}
}  // namespace txwin32
