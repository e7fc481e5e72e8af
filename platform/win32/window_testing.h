#pragma once
// Test helper: a window class whose procedure records every message it gets
// (the messages that come during creation included).

#include <mutex>
#include <vector>

#include "win32/win32.h"

struct TXRecordedMessage {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  bool inSend;
  bool operator==(const TXRecordedMessage&) const = default;
};

inline std::mutex& RecordMutex() {
  static std::mutex mu;
  return mu;
}
inline std::vector<TXRecordedMessage>& Recorded() {
  static std::vector<TXRecordedMessage> r;
  return r;
}

inline LRESULT RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  {
    std::lock_guard lk(RecordMutex());
    Recorded().push_back({h, m, w, InSendMessage() != FALSE});
  }
  if (m == WM_USER + 99) return static_cast<LRESULT>(w * 2);  // answers sends
  return DefWindowProc(h, m, w, l);
}

// Messages of one kind the window got, in order.
inline std::vector<UINT> RecordedKinds(HWND h, UINT lo = 0, UINT hi = 0xFFFFFFFF) {
  std::lock_guard lk(RecordMutex());
  std::vector<UINT> out;
  for (auto& r : Recorded())
    if (r.hwnd == h && r.msg >= lo && r.msg <= hi) out.push_back(r.msg);
  return out;
}

inline void RegisterRecordingClass() {
  WNDCLASS wc;
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = "Recording";
  RegisterClass(&wc);
}

inline HWND MakeRecordingWindow(HWND parent = nullptr, int id = 0, DWORD style = 0) {
  return CreateWindowEx(0, "Recording", "", style | (parent ? WS_CHILD : 0), 0, 0, 100, 50, parent,
                        reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
}

inline void ClearRecorded() {
  std::lock_guard lk(RecordMutex());
  Recorded().clear();
}
