#pragma once
// TXTimer: a timer object of the GUI thread, made from a pair (first delay,
// period) in units of kUnitMs; OnTick runs on the thread that started it,
// from that thread's message pump (win32's timer queue, so the test clock
// drives it).
//
//   class Poll : public TXTimer {
//    public:
//     Poll() : TXTimer(1, 1) {}          // every 100 ms
//     void OnTick() override { if (Done()) Stop(); }
//   };
//
// Start restarts a running timer; a tick may stop (not delete) its timer.

#include <cstdint>

#include "win32/win_types.h"

class TXTimer {
 public:
  static constexpr uint32_t kUnitMs = 100;

  TXTimer(uint32_t first, uint32_t period);
  // Stops it.
  virtual ~TXTimer();
  TXTimer(const TXTimer&) = delete;
  TXTimer& operator=(const TXTimer&) = delete;

  void Start();
  void Stop();
  bool IsRunning() const { return m_id != 0; }
  uint32_t GetFirst() const { return m_first; }
  uint32_t GetPeriod() const { return m_period; }
  // Ticks so far (for tests).
  int GetTickCount() const { return m_ticks; }

  virtual void OnTick() = 0;

 private:
  static void Proc(HWND, UINT, UINT_PTR id, DWORD);
  void Arm(uint32_t units);

  const uint32_t m_first;
  const uint32_t m_period;
  UINT_PTR m_id = 0;
  bool m_beforeFirst = true;
  int m_ticks = 0;
};
