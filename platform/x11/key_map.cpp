/*
 * Translates between X11 and Win32 input values: a key symbol becomes a virtual key code or a
 * character, and a cursor id becomes a shape of the X cursor font. The three functions are
 * independent and keep no state, working from constant tables and arithmetic on contiguous symbol
 * ranges. A key without a translation gives 0, while an unknown cursor falls back to the arrow.
 */
#include "x11/key_map.h"

#include "win32/win_messages.h"

#include <X11/cursorfont.h>
#include <X11/keysym.h>

namespace {

// The mapping runs one way only: several symbols may share a code, as left and right Shift both
// give VK_SHIFT, so a code can't be turned back into its symbol.
struct KeyRow {
  unsigned long sym;
  int vk;
};

// Keys whose code does not follow from the symbol's own value.
constexpr KeyRow kKeys[] = {
    {XK_BackSpace, VK_BACK},     {XK_Tab, VK_TAB},           {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},      {XK_KP_Enter, VK_RETURN},   {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},        {XK_Prior, VK_PRIOR},       {XK_Next, VK_NEXT},
    {XK_End, VK_END},            {XK_Home, VK_HOME},         {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},              {XK_Right, VK_RIGHT},       {XK_Down, VK_DOWN},
    {XK_Insert, VK_INSERT},      {XK_Delete, VK_DELETE},     {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},      {XK_Control_L, VK_CONTROL}, {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},         {XK_Alt_R, VK_MENU},        {XK_Meta_L, VK_MENU},
    {XK_Caps_Lock, VK_CAPITAL},  {XK_Num_Lock, VK_NUMLOCK},  {XK_Scroll_Lock, VK_SCROLL},
    {XK_KP_Home, VK_HOME},       {XK_KP_End, VK_END},        {XK_KP_Prior, VK_PRIOR},
    {XK_KP_Next, VK_NEXT},       {XK_KP_Left, VK_LEFT},      {XK_KP_Right, VK_RIGHT},
    {XK_KP_Up, VK_UP},           {XK_KP_Down, VK_DOWN},      {XK_KP_Insert, VK_INSERT},
    {XK_KP_Delete, VK_DELETE},   {XK_KP_Multiply, 0x6A},     {XK_KP_Add, 0x6B},
    {XK_KP_Subtract, 0x6D},      {XK_KP_Decimal, 0x6E},      {XK_KP_Divide, 0x6F},
    {XK_semicolon, 0xBA},        {XK_equal, 0xBB},           {XK_comma, 0xBC},
    {XK_minus, 0xBD},            {XK_period, 0xBE},          {XK_slash, 0xBF},
    {XK_grave, 0xC0},            {XK_bracketleft, 0xDB},     {XK_backslash, 0xDC},
    {XK_bracketright, 0xDD},     {XK_apostrophe, 0xDE},      {XK_less, 0xE2},
};

// The id means something only within its own table; system and program cursors are numbered
// separately.
struct CursorRow {
  uintptr_t id;
  unsigned shape;
};

constexpr CursorRow kSystemCursors[] = {
    {IDC_ARROW, XC_left_ptr},          {IDC_IBEAM, XC_xterm},
    {IDC_WAIT, XC_watch},              {IDC_CROSS, XC_crosshair},
    {IDC_SIZEALL, XC_fleur},           {IDC_SIZENWSE, XC_bottom_right_corner},
    {IDC_SIZENESW, XC_bottom_left_corner}, {IDC_SIZEWE, XC_sb_h_double_arrow},
    {IDC_SIZENS, XC_sb_v_double_arrow}, {IDC_NO, XC_X_cursor},
    {IDC_APPSTARTING, XC_watch},
};

// The program's own cursors: the split and size cursors of the views and
// the drag cursors of drag and drop.
constexpr CursorRow kOwnCursors[] = {
    {6, XC_sb_v_double_arrow}, {10, XC_sb_v_double_arrow}, {7, XC_sb_h_double_arrow},
    {11, XC_sb_h_double_arrow}, {8, XC_bottom_right_corner}, {9, XC_bottom_left_corner},
    {15, XC_fleur},            {131, XC_hand2},             {132, XC_hand2},
    {133, XC_hand2},           {134, XC_hand2},             {135, XC_hand2},
    {136, XC_hand2},           {137, XC_X_cursor},
};

}  // namespace

// A virtual key names the key and not the character, so both cases of a letter give the capital:
// XK_c and XK_C are both 'C' (0x43).
int TXVirtualKeyFromKeySym(unsigned long sym) {
  if (sym >= XK_a && sym <= XK_z) return static_cast<int>('A' + (sym - XK_a));
  if (sym >= XK_A && sym <= XK_Z) return static_cast<int>('A' + (sym - XK_A));
  if (sym >= XK_0 && sym <= XK_9) return static_cast<int>('0' + (sym - XK_0));
  // Keypad digits keep codes apart from the top row: XK_KP_7 gives 0x67, XK_7 gives 0x37.
  if (sym >= XK_KP_0 && sym <= XK_KP_9) return static_cast<int>(0x60 + (sym - XK_KP_0));
  if (sym >= XK_F1 && sym <= XK_F24) return static_cast<int>(VK_F1 + (sym - XK_F1));
  for (const KeyRow& k : kKeys)
    if (k.sym == sym) return k.vk;
  return 0;
}

// The character a key types, found separately from its virtual key. The switch comes first because
// these symbols lie at 0xFF00 and above, outside the ranges below, where value and character
// agree.
char32_t TXCharacterFromKeySym(unsigned long sym) {
  switch (sym) {
    case XK_Return:
    case XK_KP_Enter:
      return U'\r';
    case XK_Tab:
    case XK_ISO_Left_Tab:
      return U'\t';
    case XK_BackSpace:
      return 8;
    case XK_Escape:
      return 27;
    default:
      break;
  }
  if (sym >= XK_KP_0 && sym <= XK_KP_9) return static_cast<char32_t>(U'0' + (sym - XK_KP_0));
  // Latin-1 symbols equal their code points, so XK_eacute (0xE9) passes through unchanged. The gap
  // from 0x7F to 0x9F holds control codes and is left out.
  if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF)) return static_cast<char32_t>(sym);
  // X marks a direct Unicode symbol with 0x01 in the top byte: 0x010020AC gives U+20AC.
  if ((sym & 0xFF000000ul) == 0x01000000ul) return static_cast<char32_t>(sym & 0x00FFFFFFul);
  // Keys that type nothing, such as arrows and modifiers, end here, so 0 has to be read as "no
  // character".
  return 0;
}

unsigned TXCursorShapeFor(uintptr_t id, bool system) {
  if (system) {
    for (const CursorRow& c : kSystemCursors)
      if (c.id == id) return c.shape;
  } else {
    for (const CursorRow& c : kOwnCursors)
      if (c.id == id) return c.shape;
  }
  // Reached for an id absent from the chosen table, so the caller gets a usable shape in every
  // case.
  return XC_left_ptr;
}
