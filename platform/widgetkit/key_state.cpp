#include "widgetkit/key_state.h"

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
