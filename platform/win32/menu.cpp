/*
 * Stores menu resources, live menus and accelerator tables in maps behind one mutex. LoadMenu
 * copies a registered resource into a new menu, and handles are the addresses of the stored
 * objects, checked against the maps before use. TranslateAccelerator compares a key-down and the
 * current modifier state with a table's entries, then sends the command once the lock is released.
 */
#include "win32/menu.h"

#include <map>
#include <memory>
#include <mutex>

#include "win32/input_state.h"
#include "win32/message_queue.h"
#include "win32/win_messages.h"

namespace {

struct Menu {
  std::vector<TXMenuItem> items;
};
struct Table {
  std::vector<ACCEL> entries;
};

std::mutex g_mu;
std::map<UINT, std::vector<TXMenuItem>>& Resources() {
  static std::map<UINT, std::vector<TXMenuItem>> r;
  return r;
}
// The map owns each menu, so erasing its entry frees the menu. The raw pointer key allows lookup
// by handle.
std::map<Menu*, std::unique_ptr<Menu>>& Menus() {
  static std::map<Menu*, std::unique_ptr<Menu>> m;
  return m;
}
std::map<Table*, std::unique_ptr<Table>>& Tables() {
  static std::map<Table*, std::unique_ptr<Table>> t;
  return t;
}

// The handle is only compared as a key until it is found, so an unknown one gives null and is not
// dereferenced. The caller must hold g_mu, also while using the result; TableOf works the same
// way.
Menu* MenuOf(HMENU h) {
  auto it = Menus().find(reinterpret_cast<Menu*>(h));
  return it == Menus().end() ? nullptr : it->second.get();
}
Table* TableOf(HACCEL h) {
  auto it = Tables().find(reinterpret_cast<Table*>(h));
  return it == Tables().end() ? nullptr : it->second.get();
}

bool Down(int key) { return GetKeyState(key) < 0; }

}  // namespace

void TXRegisterMenuResource(UINT id, std::vector<TXMenuItem> items) {
  std::lock_guard lock(g_mu);
  Resources()[id] = std::move(items);
}

HMENU LoadMenu(HINSTANCE, UINT id) {
  std::lock_guard lock(g_mu);
  auto it = Resources().find(id);
  if (it == Resources().end()) return nullptr;
  auto menu = std::make_unique<Menu>();
  // A copy, so registering the id again later leaves menus already loaded unchanged.
  menu->items = it->second;
  Menu* raw = menu.get();
  Menus()[raw] = std::move(menu);
  return reinterpret_cast<HMENU>(raw);
}

BOOL DestroyMenu(HMENU h) {
  std::lock_guard lock(g_mu);
  return Menus().erase(reinterpret_cast<Menu*>(h)) ? TRUE : FALSE;
}

int GetMenuItemCount(HMENU h) {
  std::lock_guard lock(g_mu);
  Menu* m = MenuOf(h);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU h, int position) {
  std::lock_guard lock(g_mu);
  Menu* m = MenuOf(h);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return 0;
  return m->items[static_cast<size_t>(position)].id;
}

// Returns a copy made under the lock, which stays valid after the menu is destroyed.
std::string TXGetMenuItemText(HMENU h, int position) {
  std::lock_guard lock(g_mu);
  Menu* m = MenuOf(h);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return std::string();
  return m->items[static_cast<size_t>(position)].text;
}

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
  if (count < 0 || (count > 0 && !entries)) return nullptr;
  auto table = std::make_unique<Table>();
  // The entries are copied, so the caller's array may go away. A null array with count 0 gives an
  // empty table that still has a handle.
  table->entries.assign(entries, entries + count);
  std::lock_guard lock(g_mu);
  Table* raw = table.get();
  Tables()[raw] = std::move(table);
  return reinterpret_cast<HACCEL>(raw);
}

BOOL DestroyAcceleratorTable(HACCEL h) {
  std::lock_guard lock(g_mu);
  return Tables().erase(reinterpret_cast<Table*>(h)) ? TRUE : FALSE;
}

int CopyAcceleratorTable(HACCEL h, ACCEL* out, int count) {
  std::lock_guard lock(g_mu);
  Table* t = TableOf(h);
  if (!t) return 0;
  const int n = static_cast<int>(t->entries.size());
  if (!out) return n;
  // The smaller number wins: a table of 5 with room for 3 writes and returns 3.
  const int copied = count < n ? count : n;
  for (int i = 0; i < copied; ++i) out[i] = t->entries[static_cast<size_t>(i)];
  return copied;
}

BOOL TranslateAccelerator(HWND hwnd, HACCEL h, const MSG* msg) {
  // Alt+key and F10 come as system key-downs.
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) || !hwnd) return FALSE;
  WORD command = 0;
  {
    std::lock_guard lock(g_mu);
    Table* t = TableOf(h);
    if (!t) return FALSE;
    for (const ACCEL& a : t->entries) {
      if (a.key != static_cast<WORD>(msg->wParam)) continue;
      // Modifiers must match exactly in both directions: an entry for Ctrl+R is skipped while
      // Shift is also down. The first entry that fits ends the search.
      if (((a.fVirt & FCONTROL) != 0) != Down(VK_CONTROL) || ((a.fVirt & FSHIFT) != 0) != Down(VK_SHIFT) ||
          ((a.fVirt & FALT) != 0) != Down(VK_MENU))
        continue;
      command = a.cmd;
      break;
    }
  }
  // The lock has ended by now, because the window procedure that SendMessage runs may itself call
  // menu functions that take it.
  if (!command) return FALSE;
  (void)SendMessage(hwnd, WM_COMMAND, command, 0);
  return TRUE;
}

int TXLiveMenuCount() {
  std::lock_guard lock(g_mu);
  return static_cast<int>(Menus().size());
}

int TXLiveAcceleratorCount() {
  std::lock_guard lock(g_mu);
  return static_cast<int>(Tables().size());
}
