#pragma once
// The X keyboard and cursors in the layer's terms: virtual-key codes for
// X key symbols, the character a key symbol types, and the X cursor shape
// for a layer cursor id. Plain tables: no display needed.

#include <cstdint>

// The virtual key of an unshifted key symbol (XLookupKeysym(event, 0));
// 0 for keys the layer has no code for.
int TXVirtualKeyFromKeySym(unsigned long keySym);
// The character (a code point) a key symbol types, 0 for none: Latin-1 and
// Unicode key symbols, and Return, Tab, BackSpace and Escape as the control
// characters Windows sends for them. Delete types nothing.
char32_t TXCharacterFromKeySym(unsigned long keySym);
// The cursor-font shape (X11/cursorfont.h) for a cursor id: a system one
// (IDC_*) when `system`, else a program's own id.
unsigned TXCursorShapeFor(uintptr_t id, bool system);
