#include "widgetkit/key_state.h"

#include <map>

#include "win32/input_state.h"

namespace {
std::function<bool()>& AltReader() {
  static std::function<bool()> reader;
  return reader;
}
}  // namespace

bool TXIsAltKeyDown() {
  if (AltReader()) return AltReader()();
  return GetAsyncKeyState(VK_MENU) < 0;
}

void TXSetAltKeyReaderForTests(std::function<bool()> reader) { AltReader() = std::move(reader); }

namespace {
std::map<int, bool>& EditStates() {
  static std::map<int, bool> states;
  return states;
}
}  // namespace

void TXSetControlEditState(int controlId, bool editing) { EditStates()[controlId] = editing; }
void TXForgetControl(int controlId) { EditStates().erase(controlId); }
bool TXIsControlEditing(int controlId) {
  auto it = EditStates().find(controlId);
  return it != EditStates().end() && it->second;
}
