#pragma once
// TXCommandState: the record a command target fills in when the frame asks
// for the state of a command before it shows its menus and bars: the
// command's 16-bit id (taken from the command handle), an enabled flag and
// a checked flag, both 0 until a target sets them.
//
//   TXCommandState state(34827);
//   if (controller->OnUpdateCommand(&state)) menu.Check(state.m_nChecked);

#include <cstdint>

class TXCommandState {
 public:
  explicit TXCommandState(uint32_t handle) : m_nHandle(handle) {}
  // The command id of the handle.
  uint16_t GetId() const { return static_cast<uint16_t>(m_nHandle & 0xFFFF); }
  void Enable(int on) { m_bEnabled = on ? 1 : 0; }
  void SetCheck(int checked) { m_nChecked = checked; }

  uint32_t m_nHandle;
  int32_t m_bEnabled = 0;
  int32_t m_nChecked = 0;
};
