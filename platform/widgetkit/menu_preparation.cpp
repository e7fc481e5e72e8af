/*
 * Records the value each menu was prepared with, and turns item texts into command texts and
 * accelerators. An item text such as "Open", tab, "Ctrl+O" is split at the tab: TXPrepareMenu
 * registers the part before it, and TXBuildAcceleratorTable has TXParseShortcut read the part
 * after it. The mutex guards the map of prepared values.
 */
#include "widgetkit/menu_preparation.h"

#include <cctype>
#include <map>
#include <mutex>
#include <string>

#include "widgetkit/command_table.h"
#include "win32/win_messages.h"

namespace {
std::mutex g_mu;
std::map<HMENU, int>& Prepared() {
  static std::map<HMENU, int> p;
  return p;
}
}  // namespace

void TXPrepareMenu(HMENU menu, int value) {
  if (!menu) return;
  {
    // The lock ends with this block, so the command table is called without holding it.
    std::lock_guard lock(g_mu);
    Prepared()[menu] = value;
  }
  if (value != kTXMenuPrepareCommands) return;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    const UINT id = GetMenuItemID(menu, i);
    // A text the command table already has is kept, so preparing a menu again does not overwrite
    // it.
    if (!id || !TXCommandTable::GetText(id, 0).IsEmpty()) continue;
    std::string text = TXGetMenuItemText(menu, i);
    text = text.substr(0, text.find('\t'));
    TXCommandTable::Register(id, {TXString(text), TXString(), TXString()});
  }
}

int TXGetMenuPreparation(HMENU menu) {
  std::lock_guard lock(g_mu);
  auto it = Prepared().find(menu);
  return it == Prepared().end() ? -1 : it->second;
}

bool TXParseShortcut(const TXString& text, ACCEL& out) {
  out = ACCEL{FVIRTKEY, 0, 0};
  std::string s = text.str();
  for (;;) {
    const size_t plus = s.find('+');
    // A plus at the very end is no separator: "Ctrl+" leaves the loop whole and is refused below.
    if (plus == std::string::npos || plus + 1 >= s.size()) break;
    const std::string mod = s.substr(0, plus);
    if (mod == "Ctrl") out.fVirt |= FCONTROL;
    else if (mod == "Shift") out.fVirt |= FSHIFT;
    else if (mod == "Alt") out.fVirt |= FALT;
    else return false;
    s = s.substr(plus + 1);
  }
  if (s == "Esc") out.key = VK_ESCAPE;
  else if (s == "Del") out.key = VK_DELETE;
  else if (s == "Ins") out.key = VK_INSERT;
  else if (s.size() >= 2 && s[0] == 'F' && std::isdigit(static_cast<unsigned char>(s[1]))) {
    const int n = std::stoi(s.substr(1));
    if (n < 1 || n > 12) return false;
    // "F5" gives n = 5 and so VK_F1 + 4, which is VK_F5.
    out.key = static_cast<WORD>(VK_F1 + n - 1);
  } else if (s.size() == 1 && std::isalnum(static_cast<unsigned char>(s[0]))) {
    // The virtual-key codes of letters and digits are their uppercase ASCII codes.
    out.key = static_cast<WORD>(std::toupper(static_cast<unsigned char>(s[0])));
  } else {
    return false;
  }
  return true;
}

HACCEL TXBuildAcceleratorTable(HMENU menu) {
  std::vector<ACCEL> entries;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    const UINT id = GetMenuItemID(menu, i);
    const std::string text = TXGetMenuItemText(menu, i);
    const size_t tab = text.find('\t');
    ACCEL a;
    if (!id || tab == std::string::npos || !TXParseShortcut(TXString(text.substr(tab + 1)), a)) continue;
    a.cmd = static_cast<WORD>(id);
    entries.push_back(a);
  }
  return entries.empty() ? nullptr : CreateAcceleratorTable(entries.data(), static_cast<int>(entries.size()));
}
