#pragma once
// A private X server for the display tests and the presenting benchmark,
// and what they look at on it: the windows shown and their pixels.
//
//   TXXvfb server;
//   std::string why;
//   if (!server.Start(1024, 768, &why)) GTEST_SKIP() << why;
//   setenv("DISPLAY", server.Display().c_str(), 1);
//   ... run the program ...
//   auto windows = TXXListWindows(server.Display());
//   TXRasterSurface shot(1, 1);
//   TXXScreenshot(server.Display(), windows[0].id, &shot);   // XGetImage
//   shot.WritePng("shot.png");

#include <string>
#include <sys/types.h>
#include <vector>

class TXRasterSurface;

class TXXvfb {
 public:
  TXXvfb() = default;
  ~TXXvfb();
  TXXvfb(const TXXvfb&) = delete;
  TXXvfb& operator=(const TXXvfb&) = delete;

  // Starts Xvfb with one width x height screen of 24 bits on a free display
  // number and waits until it takes connections; false, with the reason,
  // when Xvfb is not installed or does not start.
  bool Start(int width, int height, std::string* why);
  // Ends the server (the destructor does it too).
  void Stop();
  // ":N" once started.
  const std::string& Display() const { return m_display; }

 private:
  pid_t m_pid = -1;
  std::string m_display;
};

// A window directly under the root: its id, name (WM_NAME), place and
// whether it is mapped; override-redirect ones included.
struct TXXWindowInfo {
  unsigned long id = 0;
  std::string name;
  int x = 0, y = 0, width = 0, height = 0;
  bool mapped = false;
  bool overrideRedirect = false;
};

// The root's children, bottom first; empty when the display cannot be
// opened.
std::vector<TXXWindowInfo> TXXListWindows(const std::string& display);
// The window's pixels as the screen shows them (XGetImage) into `out`,
// resized to the window; false when the display or the window is not
// there.
bool TXXScreenshot(const std::string& display, unsigned long window, TXRasterSurface* out);
