#pragma once
// TXCommandState: the record a command target fills in when the frame asks
// for the state of a command before it shows its menus and bars: the
// command's 16-bit id (taken from the command handle), an enabled flag and
// a check state (0 off, 1 on, 2 indeterminate), both 0 until a target sets
// them, and a substitute id: a menu entry built under a placeholder id
// shows and sends the command a target puts there (0: the entry's own).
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
  void SetSubstitute(uint32_t id) { m_nSubstitute = id; }
  // The command the entry stands for: the substitute, else its own id.
  uint32_t GetEffectiveId() const { return m_nSubstitute ? m_nSubstitute : GetId(); }

  uint32_t m_nHandle;
  int32_t m_bEnabled = 0;
  int32_t m_nChecked = 0;
  uint32_t m_nSubstitute = 0;
};
