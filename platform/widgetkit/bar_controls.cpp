/*
 * Owns the bar controls in one map keyed by command id. Install, Adopt and Find hand out raw
 * pointers into it, which stay valid until the control is removed, replaced or reset.
 */
#include "widgetkit/bar_controls.h"

namespace {
// Bar controls belong to the GUI thread, as the bars do.
std::map<int, std::unique_ptr<TXBarControl>>& Controls() {
  static std::map<int, std::unique_ptr<TXBarControl>> controls;
  return controls;
}
}  // namespace

void TXBarControl::SetFocus() {
  // Clears this control too when it is registered, so its own flag must be set after the loop.
  for (auto& [id, control] : Controls()) control->m_bFocus = false;
  m_bFocus = true;
}

TXBarControl* TXBarControls::Install(int id) {
  auto& slot = Controls()[id];
  if (!slot) {
    if (id == kTXFontControl) slot = std::make_unique<TXFontBarControl>();
    else if (id == kTXLineStyleControl) slot = std::make_unique<TXLineStyleBarControl>();
    else slot = std::make_unique<TXBarControl>(id);
  }
  return slot.get();
}

TXBarControl* TXBarControls::Adopt(std::unique_ptr<TXBarControl> control) {
  if (!control) return nullptr;
  TXBarControl* raw = control.get();
  // Assigning to an occupied slot destroys the earlier control, so pointers to it die here.
  Controls()[control->GetId()] = std::move(control);
  return raw;
}

TXBarControl* TXBarControls::Find(int id) {
  auto it = Controls().find(id);
  return it == Controls().end() ? nullptr : it->second.get();
}

void TXBarControls::Remove(int id) { Controls().erase(id); }

void TXBarControls::ResetForTests() { Controls().clear(); }
