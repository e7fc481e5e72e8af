#pragma once
// The progress window: a small window with a title, a message text, a bar
// over a range and a busy mark, and a Stop button the user may press. Long
// work updates it and polls it; Poll answers 1 once the user asked to stop.
// Headless, nothing shows; the state is kept so tests can read it, and a
// test presses Stop with RequestStop. With a display (a user-agent front
// end is set) Create also shows the window, a popup over the parent that
// the installed look paints (the show library installs the classic one);
// a click on its Stop button, or its close, presses Stop, and Poll serves
// the window's own messages first.
//
//   TXProgressWindow w;
//   w.Create(nullptr, "Computing");
//   w.SetRange(0, 100);
//   w.SetPos(40);
//   if (w.Poll()) ...   // stop

#include "fndkit/tx_string.h"
#include "win32/win_types.h"

class TXProgressWindow {
 public:
  TXProgressWindow();
  ~TXProgressWindow();
  TXProgressWindow(const TXProgressWindow&) = delete;
  TXProgressWindow& operator=(const TXProgressWindow&) = delete;

  // Creating twice keeps the first window and only changes the title.
  bool Create(HWND parent, const TXString& title);
  bool IsCreated() const { return m_created; }

  void SetTitle(const TXString& title) {
    m_title = title;
    Changed();
  }
  const TXString& GetTitle() const { return m_title; }
  void SetMessage(const TXString& message) {
    m_message = message;
    Changed();
  }
  const TXString& GetMessage() const { return m_message; }
  // A reversed range is put in order; the position is kept inside it.
  void SetRange(int low, int high);
  int GetLow() const { return m_low; }
  int GetHigh() const { return m_high; }
  void SetPos(int pos);
  int GetPos() const { return m_pos; }
  void SetBusyMark(bool on) {
    m_busyMark = on;
    Changed();
  }
  bool IsBusyMarkOn() const { return m_busyMark; }

  // 0 while the work may go on, 1 after the user pressed Stop.
  int Poll() const;
  // What pressing Stop does.
  void RequestStop() { m_stop = true; }

  // Progress windows alive in the process.
  static int LiveCount();

  // The shown window (null headless) and the places of its parts.
  HWND GetWindow() const { return m_hwnd; }
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 124;
  static RECT StopButtonRect() { return RECT{kWidth - 86, kHeight - 34, kWidth - 10, kHeight - 10}; }
  // How a shown window looks: told when the window is about to show, and
  // asked to paint it (its WM_PAINT). Null functions: nothing is drawn.
  struct Look {
    void (*shown)(HWND window) = nullptr;
    void (*paint)(HWND window, const TXProgressWindow& progress) = nullptr;
  };
  static void SetLook(Look look);

 private:
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void Changed();
  HWND m_hwnd = nullptr;
  bool m_created = false;
  TXString m_title;
  TXString m_message;
  int m_low = 0;
  int m_high = 100;
  int m_pos = 0;
  bool m_busyMark = false;
  mutable bool m_stop = false;
};
