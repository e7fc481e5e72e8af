#pragma once
// The in-place menus: while an embedded object is active in place its frame
// shows one menu shared by the object and its container. The container's
// item tells widgetkit which object and which shared menu these are before
// its own menus go in, so that menu commands can be told apart (the
// object's, or the container's) and the pair is cleared when the session
// ends.
//
//   TXSetInPlaceMenus(item, sharedMenu);   // when the item inserts its menus
//   if (TXGetInPlaceMenuObject() == item) ...
//   TXSetInPlaceMenus(nullptr, nullptr);   // the session ended

#include "win32/menu.h"

void TXSetInPlaceMenus(const void* object, HMENU sharedMenu);
// The object of the in-place session and its shared menu; null when none.
const void* TXGetInPlaceMenuObject();
HMENU TXGetInPlaceSharedMenu();
