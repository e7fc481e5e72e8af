/*
 * Keeps a clipboard and its global memory blocks inside the process, behind one mutex. GlobalAlloc
 * makes a block and hands out its address as the handle; later calls look that address up in the
 * block map before touching it. A writer opens the clipboard, empties it, sets blocks by format
 * and closes; from SetClipboardData on, the block belongs to the clipboard. Closing after a change
 * calls txwin32::NotifyClipboard.
 */
#include "win32/clipboard.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "win32/front_end.h"

namespace {

struct Block {
  std::vector<unsigned char> bytes;
  int locks = 0;
};

struct ClipState {
  std::mutex mu;
  std::map<Block*, std::unique_ptr<Block>> blocks;
  std::vector<std::string> formatNames;  // index + 0xC000 = id
  bool open = false;
  bool changed = false;  // while open: emptied or given data
  HWND openBy = nullptr;
  HWND owner = nullptr;
  std::vector<std::pair<UINT, HANDLE>> data;  // in the order set
};

ClipState& C() {
  // Never deleted, so calls made while the process shuts down still find the state.
  static auto* c = new ClipState();
  return *c;
}

constexpr size_t kMaxBlock = size_t{1} << 30;

// Compares the address with the map's keys, so a bogus handle is never dereferenced. The caller
// holds mu, here and in FreeLocked; std::mutex is not recursive, so neither may take it.
Block* Live(HGLOBAL h) {
  auto it = C().blocks.find(reinterpret_cast<Block*>(h));
  return it == C().blocks.end() ? nullptr : it->second.get();
}

void FreeLocked(HANDLE h) { C().blocks.erase(static_cast<Block*>(h)); }

}  // namespace

HGLOBAL GlobalAlloc(UINT, size_t bytes) {
  if (bytes > kMaxBlock) return nullptr;
  std::lock_guard lk(C().mu);
  auto b = std::make_unique<Block>();
  b->bytes.assign(bytes, 0);
  Block* raw = b.get();
  C().blocks.emplace(raw, std::move(b));
  return reinterpret_cast<HGLOBAL>(raw);
}

LPVOID GlobalLock(HGLOBAL block) {
  std::lock_guard lk(C().mu);
  Block* b = Live(block);
  if (!b) return nullptr;
  ++b->locks;
  // A zero-byte block still answers a distinct non-null pointer.
  if (b->bytes.empty()) b->bytes.reserve(1);
  return b->bytes.data() ? b->bytes.data() : static_cast<void*>(b);
}

BOOL GlobalUnlock(HGLOBAL block) {
  std::lock_guard lk(C().mu);
  Block* b = Live(block);
  if (!b || b->locks == 0) return FALSE;
  // Two locks: the first unlock leaves 1 and answers TRUE, the second leaves 0 and answers FALSE,
  // the same as for a bad handle.
  return --b->locks > 0 ? TRUE : FALSE;
}

size_t GlobalSize(HGLOBAL block) {
  std::lock_guard lk(C().mu);
  Block* b = Live(block);
  return b ? b->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  std::lock_guard lk(C().mu);
  if (!Live(block)) return block;
  // A block the clipboard holds is the clipboard's to free.
  for (auto& [f, h] : C().data)
    if (h == block) return block;
  FreeLocked(block);
  return nullptr;
}

UINT RegisterClipboardFormat(LPCSTR name) {
  if (!name || !*name) return 0;
  std::lock_guard lk(C().mu);
  auto& names = C().formatNames;
  for (size_t i = 0; i < names.size(); ++i)
    if (strcasecmp(names[i].c_str(), name) == 0) return static_cast<UINT>(0xC000 + i);
  // The last index is 0x3FFE, so ids end at 0xFFFE and stay within 16 bits.
  if (names.size() >= 0x3FFF) return 0;
  names.emplace_back(name);
  return static_cast<UINT>(0xC000 + names.size() - 1);
}

int GetClipboardFormatName(UINT format, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::lock_guard lk(C().mu);
  if (format < 0xC000 || format - 0xC000 >= C().formatNames.size()) return 0;
  const std::string& n = C().formatNames[format - 0xC000];
  // One byte is kept for the terminator: an 8-byte buffer takes 7 characters of "FileName".
  int len = std::min<int>(size - 1, static_cast<int>(n.size()));
  std::memcpy(buffer, n.data(), len);
  buffer[len] = '\0';
  return len;
}

BOOL OpenClipboard(HWND owner) {
  std::lock_guard lk(C().mu);
  if (C().open) return FALSE;
  C().open = true;
  C().openBy = owner;
  return TRUE;
}

BOOL CloseClipboard() {
  bool changed = false;
  {
    std::lock_guard lk(C().mu);
    if (!C().open) return FALSE;
    C().open = false;
    changed = C().changed;
    C().changed = false;
  }
  // Called after the mutex is released, since a callee that reads the clipboard would lock it
  // again and hang.
  if (changed) txwin32::NotifyClipboard();  // a display shares the new contents
  return TRUE;
}

BOOL EmptyClipboard() {
  std::lock_guard lk(C().mu);
  if (!C().open) return FALSE;
  for (auto& [f, h] : C().data) FreeLocked(h);
  C().data.clear();
  // Ownership passes to the window given to OpenClipboard, which may be null.
  C().owner = C().openBy;
  C().changed = true;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  std::lock_guard lk(C().mu);
  if (!C().open || format == 0 || !Live(static_cast<HGLOBAL>(data))) return nullptr;
  C().changed = true;
  for (auto& [f, h] : C().data) {
    if (f == format) {
      // Setting the same block again for its format must not free it, or the entry would hold a
      // dead handle.
      if (h != data) FreeLocked(h);
      h = data;
      return data;
    }
  }
  C().data.emplace_back(format, data);
  return data;
}

HANDLE GetClipboardData(UINT format) {
  std::lock_guard lk(C().mu);
  if (!C().open) return nullptr;
  for (auto& [f, h] : C().data)
    if (f == format) return h;
  return nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  std::lock_guard lk(C().mu);
  for (auto& [f, h] : C().data)
    if (f == format) return TRUE;
  return FALSE;
}

int CountClipboardFormats() {
  std::lock_guard lk(C().mu);
  return static_cast<int>(C().data.size());
}

UINT EnumClipboardFormats(UINT format) {
  std::lock_guard lk(C().mu);
  auto& d = C().data;
  if (format == 0) return d.empty() ? 0 : d.front().first;
  // The last format and one not on the clipboard both answer 0; stopping at i + 1 also keeps d[i +
  // 1] in range.
  for (size_t i = 0; i + 1 < d.size(); ++i)
    if (d[i].first == format) return d[i + 1].first;
  return 0;
}

HWND GetClipboardOwner() {
  std::lock_guard lk(C().mu);
  return C().owner;
}

void TXClipboard::ResetForTests() {
  std::lock_guard lk(C().mu);
  C().data.clear();
  C().blocks.clear();
  C().formatNames.clear();
  C().open = false;
  C().changed = false;
  C().openBy = C().owner = nullptr;
}

int TXClipboard::LiveBlockCount() {
  std::lock_guard lk(C().mu);
  return static_cast<int>(C().blocks.size());
}
