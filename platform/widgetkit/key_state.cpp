/*
 * Reads Alt from a replaceable reader or the live keyboard, and forwards edit state to the bar
 * control kept under an id.
 */
#include "widgetkit/key_state.h"

#include "widgetkit/bar_controls.h"
#include "win32/input_state.h"

namespace {
std::function<bool()>& AltReader() {
  static std::function<bool()> reader;
  return reader;
}
}  // namespace

bool TXIsAltKeyDown() {
  if (AltReader()) return AltReader()();
  // The high bit of the returned SHORT means the key is down, which makes the value negative.
  return GetAsyncKeyState(VK_MENU) < 0;
}

void TXSetAltKeyReaderForTests(std::function<bool()> reader) { AltReader() = std::move(reader); }

// The edit state lives on the bar control of the id.
void TXSetControlEditState(int controlId, bool editing) { TXBarControls::Install(controlId)->SetEditing(editing); }
void TXForgetControl(int controlId) { TXBarControls::Remove(controlId); }
bool TXIsControlEditing(int controlId) {
  const TXBarControl* control = TXBarControls::Find(controlId);
  return control && control->IsEditing();
}
