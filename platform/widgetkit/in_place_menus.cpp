/*
 * Keeps one process-wide pair of object and shared menu behind a mutex.
 */
#include "widgetkit/in_place_menus.h"

#include <mutex>

namespace {
std::mutex g_mu;
const void* g_object = nullptr;
HMENU g_menu = nullptr;
}  // namespace

void TXSetInPlaceMenus(const void* object, HMENU sharedMenu) {
  std::lock_guard lock(g_mu);
  g_object = object;
  // A null object clears the menu too, so no menu stays behind without its object.
  g_menu = object ? sharedMenu : nullptr;
}

const void* TXGetInPlaceMenuObject() {
  std::lock_guard lock(g_mu);
  return g_object;
}

HMENU TXGetInPlaceSharedMenu() {
  std::lock_guard lock(g_mu);
  return g_menu;
}
