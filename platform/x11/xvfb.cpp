/*
 * Forks an Xvfb child, learns its display number through a pipe, and reads windows and pixels back
 * over Xlib. Start stops an earlier server first, and Stop reaps the child and forgets the display
 * name. The two query functions share no state with the server object: they open a connection of
 * their own from the display name and close it before returning.
 */
#include "x11/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "win32/gdi/surface.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A window listed by the server can go before the next request about it
// (the program under test closes windows while it is looked at); Xlib's
// default handler would end the test process over that BadWindow.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// Swaps the process-wide Xlib error handler for a scope and puts the previous one back. Declared
// before XCloseDisplay runs, it also covers errors that arrive during that final sync.
class IgnoredErrors {
 public:
  IgnoredErrors() : m_old(XSetErrorHandler(IgnoreError)) {}
  ~IgnoredErrors() { XSetErrorHandler(m_old); }
  IgnoredErrors(const IgnoredErrors&) = delete;
  IgnoredErrors& operator=(const IgnoredErrors&) = delete;

 private:
  int (*m_old)(Display*, XErrorEvent*);
};

}  // namespace

TXXvfb::~TXXvfb() { Stop(); }

bool TXXvfb::Start(int width, int height, std::string* why) {
  Stop();
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    if (why) *why = "Xvfb cannot start: no pipe";
    return false;
  }
  // Built before the fork so the child need not allocate; 1024 and 768 give "1024x768x24".
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const std::string fd = std::to_string(fds[1]);
  pid_t pid = fork();
  if (pid == 0) {
    // Clears close-on-exec for the write end alone; the read end still closes at exec.
    fcntl(fds[1], F_SETFD, 0);  // the server writes its display number here
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
           "-noreset", static_cast<char*>(nullptr));
    // Reached only if exec fails; _exit skips the exit handlers and stdio buffers copied from the
    // parent.
    _exit(127);
  }
  // With the parent's write end closed, a child that dies makes read return 0 at once instead of
  // waiting out the poll.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    if (why) *why = "Xvfb cannot start: no process";
    return false;
  }
  // Stored before the wait so that Stop can reap the child if no number comes.
  m_pid = pid;
  std::string number;
  // The 20-second limit applies to each byte, not the whole number; "99\n" yields "99".
  pollfd p{fds[0], POLLIN, 0};
  char c;
  while (poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    Stop();
    if (why) *why = "Xvfb did not start (is the xvfb package installed?)";
    return false;
  }
  m_display = ":" + number;
  return true;
}

void TXXvfb::Stop() {
  // Also keeps kill from getting -1 or 0, which would signal many processes.
  if (m_pid <= 0) return;
  kill(m_pid, SIGTERM);
  int status = 0;
  waitpid(m_pid, &status, 0);
  m_pid = -1;
  m_display.clear();
}

std::vector<TXXWindowInfo> TXXListWindows(const std::string& display) {
  std::vector<TXXWindowInfo> out;
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return out;
  const IgnoredErrors ignored;
  Window root = DefaultRootWindow(dpy), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(dpy, root, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a;
      // The window went away after XQueryTree listed it.
      if (!XGetWindowAttributes(dpy, children[i], &a)) continue;
      TXXWindowInfo w;
      w.id = children[i];
      w.x = a.x;
      w.y = a.y;
      w.width = a.width;
      w.height = a.height;
      w.mapped = a.map_state == IsViewable;
      w.overrideRedirect = a.override_redirect;
      char* name = nullptr;
      if (XFetchName(dpy, children[i], &name) && name) {
        w.name = name;
        XFree(name);
      }
      out.push_back(w);
    }
    if (children) XFree(children);
  }
  XCloseDisplay(dpy);
  return out;
}

bool TXXScreenshot(const std::string& display, unsigned long window, TXRasterSurface* out) {
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy || !out) {
    if (dpy) XCloseDisplay(dpy);
    return false;
  }
  const IgnoredErrors ignored;
  XWindowAttributes a;
  XImage* image = nullptr;
  if (XGetWindowAttributes(dpy, window, &a))
    image = XGetImage(dpy, window, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                      ZPixmap);
  // XGetImage also fails for a window that is not viewable.
  if (!image) {
    XCloseDisplay(dpy);
    return false;
  }
  out->Resize(image->width, image->height);
  const TXPixelView v = out->Pixels();
  // The mask keeps the low 24 bits: 0xFF112233 becomes 0x112233.
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) v.Row(y)[x] = static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
  XDestroyImage(image);
  XCloseDisplay(dpy);
  return true;
}
