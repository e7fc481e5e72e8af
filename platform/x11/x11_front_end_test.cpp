// The front end on a private X server: windows shown and composed, input
// turned into the layer's messages, and the loop serving both.
#include "x11/x11_front_end.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "win32/clipboard.h"
#include "win32/gdi/gdi.h"
#include "win32/gdi/paint.h"
#include "win32/gdi/window_store.h"
#include "win32/input_state.h"
#include "win32/message_queue.h"
#include "win32/timer.h"
#include "win32/win32.h"
#include "x11/xvfb.h"

#include <X11/Xlib.h>

namespace {

// One record per message that PaintingProc receives, in the order it received them. The tests
// drive input from outside the program and then read the outcome back from these records through
// Kinds and Last.
struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  bool control;  // GetKeyState(VK_CONTROL) while handled
};
// Shared by every window of the class and kept from test to test, so SetUp clears it. A test also
// clears it before a step whose messages must not be mixed with earlier ones.
std::vector<Seen> g_seen;

// Windows paint themselves in the colour kept in their user data.
LRESULT PaintingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // Recorded before the message is handled, so that messages sent from inside DefWindowProc come
  // after the one that caused them. The Control state has to be read here too, as it may have
  // changed by the time a test looks.
  g_seen.push_back({h, m, w, l, GetKeyState(VK_CONTROL) < 0});
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtr(h, GWLP_USERDATA)));
    RECT all;
    GetClientRect(h, &all);
    FillRect(dc, &all, b);
    DeleteObject(b);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

class X11FrontEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXWin32::ResetForTests();
    std::string why;
    // Skipping returns from SetUp with m_display still null. The test body does not run then, but
    // TearDown does, and its reset of a null pointer does nothing.
    if (!m_server.Start(640, 480, &why)) GTEST_SKIP() << "no X server for the display tests: " << why;
    TXString fail;
    m_display = TXX11FrontEnd::Open(m_server.Display().c_str(), &fail);
    ASSERT_TRUE(m_display) << fail.c_str();
    m_display->Install();
    WNDCLASS wc;
    wc.lpfnWndProc = PaintingProc;
    wc.lpszClassName = "Painted";
    // The double-click test needs this style: without it the second press would arrive as another
    // WM_LBUTTONDOWN.
    wc.style = CS_DBLCLKS;
    RegisterClass(&wc);
    g_seen.clear();
  }
  void TearDown() override {
    // The front end goes first, because its destructor uninstalls it from the layer that the two
    // resets below then empty.
    m_display.reset();
    TXWindowStore::ResetForTests();
    TXWin32::ResetForTests();
  }

  // Takes the place as edges and passes on a size: {20, 30, 320, 230} makes a window of 300 x 200
  // at (20, 30). A parent makes it a WS_CHILD, so an owner for a popup has to be set afterwards.
  // Without WS_VISIBLE it stays hidden until ShowWindow.
  HWND Make(HWND parent, COLORREF colour, RECT r, DWORD style = 0, const char* title = "Painted") {
    HWND h = CreateWindowEx(0, "Painted", title, style | (parent ? WS_CHILD : 0), r.left, r.top, r.right - r.left,
                            r.bottom - r.top, parent, nullptr, nullptr, nullptr);
    // The colour is set only once CreateWindowEx has returned, so messages handled during creation
    // run without it. It has to be there by the first WM_PAINT.
    SetWindowLongPtr(h, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
    return h;
  }

  // A white top window (300 x 200) with a blue child at (100, 50)-(200, 150),
  // shown on the screen.
  void ShowTopWithChild(HWND* top, HWND* child) {
    *top = Make(nullptr, RGB(255, 255, 255), {0, 0, 300, 200});
    *child = Make(*top, RGB(0, 0, 255), {100, 50, 200, 150}, WS_VISIBLE);
    ShowWindow(*top, SW_SHOW);
    // Point (110, 60) is the child's (10, 10), so on success the child is painted and on the
    // display before any input is sent. A failed assertion returns from this helper only, which is
    // why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(Shows(*top, {110, 60}, RGB(0, 0, 255)));
  }

  // Pumps the way a program's loop does until `done` holds (or 5 s pass).
  bool PumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
      MSG m;
      // The queue is emptied before the condition is tried, so `done` sees the effect of the whole
      // batch and not of a single message.
      while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
      }
      // Conditions often look at the screen through another connection, so the drawing has to have
      // reached the server before they are tried.
      m_display->Present();
      // Tried once a round and not again after it has held. Conditions that consume something,
      // such as OtherProgram::Answer or TakeDrawn, depend on that.
      if (done()) return true;
      (void)TXWaitMessage(20);
    }
    return done();
  }

  // What the screen shows of the window's X window, once it shows `at`
  // in `colour` (drawing reaches the server asynchronously).
  bool Shows(HWND top, POINT at, COLORREF colour) {
    // `at` counts from the top left corner of the X window. Each round takes a new screenshot, so
    // a colour that never appears costs the full five seconds before the result is false.
    return PumpUntil([&] {
      TXRasterSurface shot(1, 1);
      return TXXScreenshot(m_server.Display(), m_display->XWindowOf(top), &shot) &&
             shot.GetPixel(at.x, at.y) == colour;
    });
  }

  void Xdotool(const std::string& args) {
    // The shell handles the quoting inside `args`. The call blocks until xdotool has ended and the
    // loop does not run meanwhile, so the input waits for the next PumpUntil.
    const std::string command = "DISPLAY=" + m_server.Display() + " xdotool " + args + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  // The windows the screen shows (the front end's clipboard window is never
  // mapped).
  std::vector<TXXWindowInfo> Mapped() const {
    std::vector<TXXWindowInfo> out;
    for (const TXXWindowInfo& w : TXXListWindows(m_server.Display()))
      if (w.mapped) out.push_back(w);
    return out;
  }

  // Both bounds are included, and repeats are kept in the order they came. WM_LBUTTONDOWN to
  // WM_LBUTTONDBLCLK thus covers press, release and double click, while equal bounds pick out one
  // message.
  std::vector<UINT> Kinds(HWND h, UINT lo, UINT hi) const {
    std::vector<UINT> out;
    for (const Seen& s : g_seen)
      if (s.hwnd == h && s.msg >= lo && s.msg <= hi) out.push_back(s.msg);
    return out;
  }

  // Searches from the newest record back and gives null when there is none. The result points into
  // g_seen, so it is good only until the next message is recorded or the list is cleared.
  const Seen* Last(HWND h, UINT msg) const {
    for (auto it = g_seen.rbegin(); it != g_seen.rend(); ++it)
      if (it->hwnd == h && it->msg == msg) return &*it;
    return nullptr;
  }

  // Declared before the front end so that it is destroyed after it: the connection ends before the
  // server does.
  TXXvfb m_server;
  std::unique_ptr<TXX11FrontEnd> m_display;
};

TEST_F(X11FrontEndTest, ShowsTheComposedTreeAndFollowsItsChanges) {
  const COLORREF kFrame = RGB(200, 0, 0), kChild = RGB(0, 0, 200), kInner = RGB(0, 160, 0);
  HWND top = Make(nullptr, kFrame, {20, 30, 320, 230});
  HWND child = Make(top, kChild, {50, 40, 150, 140}, WS_VISIBLE);
  HWND inner = Make(child, kInner, {80, 80, 200, 200}, WS_VISIBLE);  // sticks out of its parent
  ShowWindow(top, SW_SHOW);
  ASSERT_NE(m_display->XWindowOf(top), 0u);
  EXPECT_EQ(m_display->XWindowOf(child), 0u) << "children are composed, not X windows";
  ASSERT_TRUE(Shows(top, {10, 10}, kFrame));
  EXPECT_TRUE(Shows(top, {60, 50}, kChild));
  // The inner window starts at 50 + 80 = 130 and 40 + 80 = 120 in the top window, and its parent
  // ends at (150, 140). Only that small corner of it can show, and (135, 125) lies there.
  EXPECT_TRUE(Shows(top, {135, 125}, kInner));
  // The inner window would reach to (250, 240) if it were not clipped, so this point is inside its
  // own rectangle but right of its parent's edge at 150.
  EXPECT_TRUE(Shows(top, {160, 130}, kFrame)) << "a child is clipped to its parent";

  auto windows = Mapped();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].name, "Painted");
  EXPECT_EQ(windows[0].width, 300);
  EXPECT_FALSE(windows[0].overrideRedirect);

  ShowWindow(child, SW_HIDE);
  EXPECT_TRUE(Shows(top, {60, 50}, kFrame)) << "what a hidden child covered shows again";
  ShowWindow(child, SW_SHOW);
  MoveWindow(child, 150, 100, 100, 60, FALSE);
  EXPECT_TRUE(Shows(top, {60, 50}, kFrame));
  // The child now starts at (150, 100), so this is its (10, 10). It has to show there although
  // MoveWindow was told not to repaint.
  EXPECT_TRUE(Shows(top, {160, 110}, kChild));

  SetWindowText(top, "Renamed");
  MoveWindow(top, 10, 10, 400, 300, TRUE);
  EXPECT_TRUE(Shows(top, {390, 290}, kFrame)) << "the grown part is painted";
  EXPECT_TRUE(PumpUntil([&] {
    auto w = Mapped();
    return w.size() == 1 && w[0].name == "Renamed" && w[0].width == 400 && w[0].height == 300;
  }));

  DestroyWindow(top);
  // The count has to be right as soon as DestroyWindow returns, without pumping. The server's own
  // list is polled below, as it may follow later.
  EXPECT_EQ(m_display->XWindowCount(), 0);
  EXPECT_TRUE(PumpUntil([&] { return Mapped().empty(); }));
  (void)inner;
}

TEST_F(X11FrontEndTest, PresentsOnlyWhatWasDrawn) {
  HWND top = Make(nullptr, RGB(255, 255, 0), {0, 0, 200, 100});
  ShowWindow(top, SW_SHOW);
  ASSERT_TRUE(Shows(top, {5, 5}, RGB(255, 255, 0)));
  RECT area;
  // TakeDrawn hands over the drawn area and forgets it. Shows ended with a Present, so nothing may
  // be left here.
  EXPECT_FALSE(TXWindowStore::TakeDrawn(top, &area)) << "everything drawn was presented";
  RECT part{10, 20, 30, 40};
  InvalidateRect(top, &part, FALSE);
  // A bare loop instead of PumpUntil, whose Present would take the drawn area before the test can
  // look at it.
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  ASSERT_TRUE(TXWindowStore::TakeDrawn(top, &area));
  // PaintingProc fills the whole client area, so getting just the invalidated rectangle back shows
  // that painting was clipped to it.
  EXPECT_EQ(area.left, 10);
  EXPECT_EQ(area.top, 20);
  EXPECT_EQ(area.right, 30);
  EXPECT_EQ(area.bottom, 40);

  // Another program draws over part of the window and has the server send
  // an expose for it: the window paints that part again and it shows.
  ASSERT_TRUE(PumpUntil([&] { return !TXWindowStore::TakeDrawn(top, &area); }));
  Display* other = XOpenDisplay(m_server.Display().c_str());
  ASSERT_TRUE(other);
  const Window xid = m_display->XWindowOf(top);
  GC gc = XCreateGC(other, xid, 0, nullptr);
  XSetForeground(other, gc, BlackPixel(other, DefaultScreen(other)));
  XFillRectangle(other, xid, gc, 40, 30, 50, 40);
  // Waits until the server has carried out the drawing, since the screenshot below does not use
  // this connection.
  XSync(other, False);
  TXRasterSurface shot(1, 1);
  ASSERT_TRUE(TXXScreenshot(m_server.Display(), xid, &shot));
  EXPECT_EQ(shot.GetPixel(60, 50), RGB(0, 0, 0)) << "the other program drew";
  // A WM_PAINT found after this can only come from the expose that follows.
  g_seen.clear();
  // The last argument asks the server to send Expose events for the cleared part. That event, not
  // the clearing, is what makes the window paint again.
  XClearArea(other, xid, 40, 30, 50, 40, True);
  XFreeGC(other, gc);
  XCloseDisplay(other);
  EXPECT_TRUE(Shows(top, {60, 50}, RGB(255, 255, 0))) << "the exposed part is shown again";
  EXPECT_TRUE(Last(top, WM_PAINT)) << "the window painted it";
}

// A move and a resize made outside the program (a window manager's, here
// xdotool's) reach the window as WM_MOVE and WM_SIZE with the new place
// and client size, and the grown part is painted.
TEST_F(X11FrontEndTest, AMoveOrResizeFromOutsideReachesTheWindow) {
  HWND top = Make(nullptr, RGB(0, 128, 0), {0, 0, 200, 100});
  ShowWindow(top, SW_SHOW);
  ASSERT_TRUE(Shows(top, {5, 5}, RGB(0, 128, 0)));
  g_seen.clear();
  const std::string id = std::to_string(m_display->XWindowOf(top));
  Xdotool("windowmove " + id + " 40 30");
  ASSERT_TRUE(PumpUntil([&] { return Last(top, WM_MOVE) != nullptr; })) << "no WM_MOVE";
  RECT r{};
  GetWindowRect(top, &r);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.top, 30);
  Xdotool("windowsize " + id + " 320 180");
  ASSERT_TRUE(PumpUntil([&] { return Last(top, WM_SIZE) != nullptr; })) << "no WM_SIZE";
  // WM_SIZE carries the client width in the low word and the height in the high word. This window
  // has no frame, so they equal the size given to xdotool.
  EXPECT_EQ(LOWORD(Last(top, WM_SIZE)->lParam), 320);
  EXPECT_EQ(HIWORD(Last(top, WM_SIZE)->lParam), 180);
  EXPECT_TRUE(Shows(top, {310, 170}, RGB(0, 128, 0))) << "the grown part is painted";
}

TEST_F(X11FrontEndTest, PopupsWithoutCaptionArePlacedByTheProgram) {
  HWND owner = Make(nullptr, RGB(0, 0, 0), {0, 0, 300, 200}, WS_VISIBLE | WS_OVERLAPPEDWINDOW);
  HWND menu = Make(nullptr, RGB(255, 255, 255), {40, 50, 140, 150}, WS_POPUP);
  // Make would turn a parent into WS_CHILD, so the owner is set here. For a top-level window this
  // value is its owner, and the destruction at the end relies on it.
  SetWindowLongPtr(menu, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  ShowWindow(menu, SW_SHOWNA);
  ASSERT_TRUE(PumpUntil([&] { return Mapped().size() == 2; }));
  auto windows = Mapped();
  // These checks depend on the order of the list: the owner first, then the popup that was shown
  // after it.
  EXPECT_FALSE(windows[0].overrideRedirect);
  EXPECT_TRUE(windows[1].overrideRedirect);
  EXPECT_EQ(windows[1].x, 40);
  EXPECT_EQ(windows[1].y, 50);
  DestroyWindow(owner);  // takes its owned popup along
  EXPECT_EQ(m_display->XWindowCount(), 0);
}

TEST_F(X11FrontEndTest, MouseEventsReachTheWindowUnderThePointerOrTheCapture) {
  HWND top = nullptr, child = nullptr;
  ASSERT_NO_FATAL_FAILURE(ShowTopWithChild(&top, &child));
  const std::string xid = std::to_string(m_display->XWindowOf(top));

  Xdotool("mousemove --window " + xid + " 130 70 click 1");
  ASSERT_TRUE(PumpUntil([&] { return Last(child, WM_LBUTTONUP) != nullptr; }));
  const Seen* down = Last(child, WM_LBUTTONDOWN);
  ASSERT_TRUE(down);
  // Mouse positions are relative to the window that gets the message. The child starts at (100,
  // 50), so (130, 70) in the top window becomes (30, 20).
  EXPECT_EQ(LOWORD(down->lParam), 30);
  EXPECT_EQ(HIWORD(down->lParam), 20);
  EXPECT_TRUE(down->wParam & MK_LBUTTON);
  EXPECT_FALSE(Last(child, WM_LBUTTONUP)->wParam & MK_LBUTTON);
  EXPECT_TRUE(Last(child, WM_SETCURSOR) != nullptr);
  POINT at;
  GetCursorPos(&at);
  EXPECT_EQ(at.x, 130);
  EXPECT_EQ(at.y, 70);

  // The wheel turns for the window under the pointer, a notch at a time.
  Xdotool("click 5");
  ASSERT_TRUE(PumpUntil([&] { return Last(child, WM_MOUSEWHEEL) != nullptr; }));
  // The turn is a signed value in the high word. Without the cast, -120 would read as 65416. X
  // button 5 is the wheel turning down, hence the minus sign.
  EXPECT_EQ(static_cast<short>(HIWORD(Last(child, WM_MOUSEWHEEL)->wParam)), -WHEEL_DELTA);
  EXPECT_EQ(LOWORD(Last(child, WM_MOUSEWHEEL)->lParam), 130) << "at the pointer, on the screen";

  // Past the double-click time the next click is a single one again.
  std::this_thread::sleep_for(std::chrono::milliseconds(GetDoubleClickTime() + 100));
  g_seen.clear();
  // The 50 ms between the clicks has to stay below GetDoubleClickTime for the second press to
  // count as a double click.
  Xdotool("click --repeat 2 --delay 50 1");
  ASSERT_TRUE(PumpUntil([&] { return Kinds(child, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK).size() == 4; }));
  EXPECT_EQ(Kinds(child, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));

  // With the capture set, the top window's own part goes to the child too.
  SetCapture(child);
  g_seen.clear();
  Xdotool("mousemove --window " + xid + " 20 10 click 3");
  ASSERT_TRUE(PumpUntil([&] { return Last(child, WM_RBUTTONUP) != nullptr; }));
  // The pointer is left of the child, at 20 - 100 = -80. Captured positions can be negative, so
  // the word has to be read as signed.
  EXPECT_EQ(static_cast<short>(LOWORD(Last(child, WM_RBUTTONDOWN)->lParam)), -80);
  EXPECT_TRUE(Kinds(top, WM_MOUSEFIRST, WM_MOUSELAST).empty());
  // With the capture still set, the press on the top window's own part below would go to the
  // child.
  ReleaseCapture();

  // A disabled window gets no clicks.
  EnableWindow(child, FALSE);
  g_seen.clear();
  // The click on the top window comes second on purpose. Once its release has arrived, the click
  // on the disabled child has been dealt with, and finding no record of it means something.
  Xdotool("mousemove --window " + xid + " 130 70 click 1 mousemove --window " + xid + " 10 10 click 1");
  ASSERT_TRUE(PumpUntil([&] { return Last(top, WM_LBUTTONUP) != nullptr; }));
  EXPECT_TRUE(Kinds(child, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK).empty());
}

TEST_F(X11FrontEndTest, KeysBecomeKeyMessagesAndCharactersOfTheLayout) {
  HWND top = Make(nullptr, RGB(255, 255, 255), {0, 0, 200, 100});
  ShowWindow(top, SW_SHOW);
  // Keys go to the focus window, so nothing may be typed before the window has the focus.
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == top; })) << "the shown window takes the focus";
  EXPECT_EQ(GetActiveWindow(), top);
  ASSERT_TRUE(Last(top, WM_ACTIVATE));
  EXPECT_EQ(LOWORD(Last(top, WM_ACTIVATE)->wParam), WA_ACTIVE);

  g_seen.clear();
  // Typed while the loop does not look: each key is handled with the state
  // it came with, not the state after the last key read.
  Xdotool("type --delay 30 'aB1'");
  Xdotool("key Return shift+Left ctrl+c");
  // The five are a, B, 1, Return and Ctrl+C. Shift+Left makes no character, and Ctrl+C comes last,
  // so its arrival means the keys before it were handled too.
  ASSERT_TRUE(PumpUntil([&] { return Kinds(top, WM_CHAR, WM_CHAR).size() == 5; }));
  std::vector<std::pair<WPARAM, bool>> withControl;
  for (const Seen& s : g_seen)
    if (s.hwnd == top && s.msg == WM_KEYDOWN && (s.wParam == 'A' || s.wParam == 'C')) withControl.push_back({s.wParam, s.control});
  EXPECT_EQ(withControl, (std::vector<std::pair<WPARAM, bool>>{{'A', false}, {'C', true}}));
  std::u32string typed;
  for (const Seen& s : g_seen)
    if (s.hwnd == top && s.msg == WM_CHAR) typed.push_back(static_cast<char32_t>(s.wParam));
  // Return gives character 13 and Ctrl+C gives character 3, the control code and not the letter.
  EXPECT_EQ(typed, U"aB1\r\x03");
  std::vector<WPARAM> downs;
  for (const Seen& s : g_seen)
    if (s.hwnd == top && s.msg == WM_KEYDOWN) downs.push_back(s.wParam);
  // Key-downs name keys, not characters: a typed 'a' is 'A', and the capital B shows up as Shift
  // followed by 'B'.
  EXPECT_EQ(downs, (std::vector<WPARAM>{'A', VK_SHIFT, 'B', '1', VK_RETURN, VK_SHIFT, VK_LEFT, VK_CONTROL, 'C'}));
  // Each character comes right after its key-down.
  for (size_t i = 1; i < g_seen.size(); ++i)
    if (g_seen[i].msg == WM_CHAR) {
      EXPECT_EQ(g_seen[i - 1].msg, WM_KEYDOWN);
    }
  EXPECT_GE(GetKeyState(VK_CONTROL), 0) << "released keys are up";

  Xdotool("keydown shift");
  // The layer's key state changes when the loop takes the key's message, so it has to be pumped
  // for and cannot be read right after xdotool ends.
  ASSERT_TRUE(PumpUntil([&] { return GetKeyState(VK_SHIFT) < 0; }));
  Xdotool("keyup shift");
  ASSERT_TRUE(PumpUntil([&] { return GetKeyState(VK_SHIFT) >= 0; }));
}

TEST_F(X11FrontEndTest, TheWindowManagersCloseRequestPostsClose) {
  HWND top = Make(nullptr, RGB(255, 255, 255), {0, 0, 200, 100});
  ShowWindow(top, SW_SHOW);
  ASSERT_TRUE(Shows(top, {5, 5}, RGB(255, 255, 255)));
  Display* other = XOpenDisplay(m_server.Display().c_str());
  ASSERT_TRUE(other);
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = m_display->XWindowOf(top);
  ev.xclient.message_type = XInternAtom(other, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  // This is the form in which a window manager asks a window to close: a WM_PROTOCOLS client
  // message in 32-bit format whose first item is WM_DELETE_WINDOW. Atoms belong to the server, so
  // those interned on this connection mean the same to the front end.
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(other, "WM_DELETE_WINDOW", False));
  // With an empty event mask the server delivers the event to the client that created the window,
  // which is the front end.
  XSendEvent(other, ev.xclient.window, False, 0, &ev);
  XCloseDisplay(other);
  // DefWindowProc destroys a window on WM_CLOSE.
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(top); }));
  EXPECT_TRUE(Last(top, WM_CLOSE));
  EXPECT_EQ(m_display->XWindowCount(), 0);
}

// Another program on the display: it asks for and offers the CLIPBOARD.
class OtherProgram {
 public:
  // A failed connection leaves m_dpy null, and the other methods use it unchecked, so a test
  // asserts dpy() first. The window stays unmapped until Focus and serves as the address for
  // selection traffic.
  explicit OtherProgram(const std::string& display) : m_dpy(XOpenDisplay(display.c_str())) {
    if (m_dpy) m_window = XCreateSimpleWindow(m_dpy, DefaultRootWindow(m_dpy), 0, 0, 1, 1, 0, 0, 0);
  }
  ~OtherProgram() {
    if (m_dpy) XCloseDisplay(m_dpy);
  }
  Display* dpy() const { return m_dpy; }
  Atom A(const char* name) const { return XInternAtom(m_dpy, name, False); }

  void Ask() {
    XConvertSelection(m_dpy, A("CLIPBOARD"), A("UTF8_STRING"), A("GOT"), m_window, CurrentTime);
    // Xlib buffers requests. Nothing else would send this one while the test pumps the front end's
    // own connection.
    XFlush(m_dpy);
  }
  // The text the asked conversion brought, once it came.
  std::optional<std::string> Answer() {
    XEvent ev;
    // Does not block. A found event is removed from the queue, so an answer can be fetched only
    // once and the caller has to keep it.
    if (!XCheckTypedWindowEvent(m_dpy, m_window, SelectionNotify, &ev)) return std::nullopt;
    // A zero property means that the conversion was not made. Returning a visible text lets the
    // comparison fail at once instead of after a timeout.
    if (ev.xselection.property == 0) return std::string("(refused)");
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so up to 262144 bytes are read. The property is deleted as
    // it is read, which leaves it free for the next request.
    XGetWindowProperty(m_dpy, m_window, ev.xselection.property, 0, 1 << 16, True, AnyPropertyType, &type, &format,
                       &count, &after, &data);
    std::string text(reinterpret_cast<char*>(data), count);
    XFree(data);
    return text;
  }

  void Own(const std::string& text) {
    m_text = text;
    XSetSelectionOwner(m_dpy, A("CLIPBOARD"), m_window, CurrentTime);
    XFlush(m_dpy);
  }
  // Answers the requests for what it owns.
  void Serve() {
    // This program has no loop of its own, so requests are answered only while a test keeps
    // calling this, as the clipboard test does from its pump condition.
    XEvent ev;
    while (XCheckTypedWindowEvent(m_dpy, m_window, SelectionRequest, &ev)) {
      XSelectionRequestEvent& r = ev.xselectionrequest;
      XChangeProperty(m_dpy, r.requestor, r.property, A("UTF8_STRING"), 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(m_text.data()), static_cast<int>(m_text.size()));
      XEvent reply{};
      reply.xselection.type = SelectionNotify;
      reply.xselection.requestor = r.requestor;
      reply.xselection.selection = r.selection;
      reply.xselection.target = r.target;
      reply.xselection.property = r.property;
      reply.xselection.time = r.time;
      // Sent after the property is written, so the text is already there when the asking side
      // learns of it. The fields copied from the request let that side match the reply to what it
      // asked.
      XSendEvent(m_dpy, r.requestor, False, 0, &reply);
      XFlush(m_dpy);
    }
  }
  // Takes the keyboard focus (our windows are deactivated).
  void Focus() {
    // X gives the input focus only to a viewable window, so it is mapped first.
    XMapWindow(m_dpy, m_window);
    XSync(m_dpy, False);
    XSetInputFocus(m_dpy, m_window, RevertToParent, CurrentTime);
    XSync(m_dpy, False);
  }

 private:
  Display* m_dpy;
  Window m_window = 0;
  std::string m_text;
};

std::string LayerClipboard(const char* format) {
  std::string out;
  if (!OpenClipboard(nullptr)) return out;
  // The literal name "CF_TEXT" stands for the predefined format; any other name is looked up as a
  // registered one.
  const UINT f = std::string(format) == "CF_TEXT" ? CF_TEXT : RegisterClipboardFormat(format);
  if (auto* h = static_cast<HGLOBAL>(GetClipboardData(f))) {
    // Copies all bytes of the block, a terminator included, and does so before the clipboard is
    // closed. The handle still belongs to the clipboard and is not freed. A missing format or a
    // clipboard that cannot be opened gives an empty string.
    out.assign(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return out;
}

// Another program taking the keyboard focus deactivates the window and
// takes the focus from its child; a click back activates it and gives the
// focus back to that child.
TEST_F(X11FrontEndTest, TheFocusLeavesForAnotherProgramAndComesBackToTheChildThatHadIt) {
  HWND top = nullptr, child = nullptr;
  ASSERT_NO_FATAL_FAILURE(ShowTopWithChild(&top, &child));
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == top; }));
  // The focus goes to the child and not to the top window, so that getting it back can be told
  // apart from simply focusing the activated window.
  SetFocus(child);
  OtherProgram other(m_server.Display());
  ASSERT_TRUE(other.dpy());
  g_seen.clear();
  other.Focus();
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() != top; })) << "still active";
  ASSERT_TRUE(Last(top, WM_ACTIVATE));
  EXPECT_EQ(LOWORD(Last(top, WM_ACTIVATE)->wParam), WA_INACTIVE);
  EXPECT_TRUE(Last(child, WM_KILLFOCUS));
  EXPECT_EQ(GetFocus(), nullptr);

  g_seen.clear();
  // The click lands at (10, 10), outside the child, so the child cannot get the focus back just by
  // being clicked.
  Xdotool("mousemove --window " + std::to_string(m_display->XWindowOf(top)) + " 10 10 click 1");
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == top; })) << "not active again";
  EXPECT_EQ(GetFocus(), child);
  EXPECT_TRUE(Last(child, WM_SETFOCUS));
}

TEST_F(X11FrontEndTest, TheClipboardTextIsSharedWithOtherPrograms) {
  HWND top = Make(nullptr, RGB(255, 255, 255), {0, 0, 100, 100});
  ShowWindow(top, SW_SHOW);
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == top; }));
  OtherProgram other(m_server.Display());
  ASSERT_TRUE(other.dpy());

  // The program copies: the other program pastes it.
  ASSERT_TRUE(OpenClipboard(top));
  EmptyClipboard();
  const std::string copied = "Revenue\t8300";
  // Exactly the 12 characters, without a terminator; the other program must receive the same 12.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, copied.size());
  std::memcpy(GlobalLock(h), copied.data(), copied.size());
  GlobalUnlock(h);
  // From here on the block belongs to the clipboard, so the test does not free it.
  SetClipboardData(RegisterClipboardFormat("WSTR"), h);
  CloseClipboard();
  other.Ask();
  std::optional<std::string> pasted;
  // The front end can answer the request only while its loop runs, so the answer is looked for
  // between rounds of pumping.
  ASSERT_TRUE(PumpUntil([&] { return (pasted = other.Answer()).has_value(); }));
  EXPECT_EQ(*pasted, copied);

  // The other program copies and the user comes back: the program's
  // clipboard holds that text.
  other.Own("Norway");
  // The fetch happens on activation, so the window has to lose the focus before it can come back
  // and find the new owner.
  other.Focus();
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() != top; }));
  m_display->Present();
  XSetInputFocus(other.dpy(), m_display->XWindowOf(top), RevertToParent, CurrentTime);
  XFlush(other.dpy());
  EXPECT_TRUE(PumpUntil([&] {
    // Owner and asker share this thread. Each round lets the front end ask and then lets the other
    // program answer.
    other.Serve();
    return LayerClipboard("WSTR") == "Norway";
  }));
  // The length is given as 7, the six letters plus the zero byte, because a plain literal would
  // stop before it.
  EXPECT_EQ(LayerClipboard("CF_TEXT"), std::string("Norway", 7)) << "with its terminator";
}

TEST_F(X11FrontEndTest, TimersAndPostsFromOtherThreadsRunWhileTheLoopWaits) {
  HWND top = Make(nullptr, RGB(255, 255, 255), {0, 0, 100, 100});
  ShowWindow(top, SW_SHOW);
  SetTimer(top, 7, 30, nullptr);
  // The post comes from another thread after 50 ms, when the loop is likely to be blocked in
  // GetMessage, so it has to wake the wait.
  std::thread poster([top] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    PostMessage(top, WM_USER + 5, 0, 0);
  });
  int timers = 0;
  bool posted = false;
  const auto start = std::chrono::steady_clock::now();
  MSG m;
  while ((timers < 3 || !posted) && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
    // GetMessage gives 0 for WM_QUIT and -1 for an error, and neither may happen here. The time
    // limit is checked only between messages, and the repeating timer keeps those coming.
    ASSERT_GT(GetMessage(&m, nullptr, 0, 0), 0);
    if (m.message == WM_TIMER) ++timers;
    if (m.message == WM_USER + 5) posted = true;
    DispatchMessage(&m);
  }
  poster.join();
  EXPECT_GE(timers, 3);
  EXPECT_TRUE(posted);
  KillTimer(top, 7);
}

TEST_F(X11FrontEndTest, ThePointerLeavingATrackedWindowTellsItOnce) {
  HWND top = nullptr, child = nullptr;
  ASSERT_NO_FATAL_FAILURE(ShowTopWithChild(&top, &child));
  const std::string xid = std::to_string(m_display->XWindowOf(top));
  Xdotool("mousemove --window " + xid + " 130 70");
  ASSERT_TRUE(PumpUntil([&] { return Last(child, WM_MOUSEMOVE) != nullptr; }));
  TRACKMOUSEEVENT track;
  track.dwFlags = TME_LEAVE;
  track.hwndTrack = child;
  ASSERT_TRUE(TrackMouseEvent(&track));
  Xdotool("mousemove --window " + xid + " 140 80");  // still inside: nothing
  // Waits for this very move, 140 - 100 = 40 in the child, so the check below for no WM_MOUSELEAVE
  // comes after it was handled.
  ASSERT_TRUE(PumpUntil([&] { return Last(child, WM_MOUSEMOVE) && LOWORD(Last(child, WM_MOUSEMOVE)->lParam) == 40; }));
  EXPECT_TRUE(Kinds(child, WM_MOUSELEAVE, WM_MOUSELEAVE).empty());
  Xdotool("mousemove --window " + xid + " 20 20 mousemove --window " + xid + " 30 30");
  // The second move, to x 30, has to be handled before counting. Only then does a single
  // WM_MOUSELEAVE show that the later move sent no other.
  ASSERT_TRUE(PumpUntil([&] { return Last(top, WM_MOUSEMOVE) && LOWORD(Last(top, WM_MOUSEMOVE)->lParam) == 30; }));
  EXPECT_EQ(Kinds(child, WM_MOUSELEAVE, WM_MOUSELEAVE).size(), 1u) << "once, for the first move out";
  // Off the program's windows altogether.
  track.hwndTrack = top;
  ASSERT_TRUE(TrackMouseEvent(&track));
  // Without --window the position is on the screen. (500, 400) is on the 640 x 480 screen but
  // outside the 300 x 200 window.
  Xdotool("mousemove 500 400");
  EXPECT_TRUE(PumpUntil([&] { return Last(top, WM_MOUSELEAVE) != nullptr; }));
}

// A captioned child has a frame: its client area, its pixels and its
// children start inside it, and a press on the caption is a press on the
// frame.
TEST_F(X11FrontEndTest, ACaptionedChildIsFramedAndItsClientStartsInside) {
  TXSetFramePainter([](HDC dc, const RECT& window, const RECT& insets, const char*, bool active) {
    HBRUSH b = CreateSolidBrush(active ? RGB(0, 128, 0) : RGB(128, 0, 0));
    // Only the strip above the client area is filled, as high as the top inset. The colour tells
    // the tests whether the frame was painted as active.
    RECT band{window.left, window.top, window.right, window.top + insets.top};
    FillRect(dc, &band, b);
    DeleteObject(b);
  });
  HWND top = Make(nullptr, RGB(255, 255, 255), {0, 0, 300, 200});
  HWND framed = Make(top, RGB(0, 0, 255), {50, 40, 250, 180}, WS_VISIBLE | WS_OVERLAPPEDWINDOW);
  HWND inner = Make(framed, RGB(255, 0, 0), {0, 0, 20, 20}, WS_VISIBLE);
  SendMessage(framed, WM_NCACTIVATE, TRUE, 0);
  RECT in{}, client{}, innerRect{};
  ASSERT_TRUE(TXGetFrameInsets(framed, &in));
  EXPECT_EQ(in, (RECT{4, 22, 4, 4}));
  GetClientRect(framed, &client);
  // The insets leave 200 - 4 - 4 = 192 by 140 - 22 - 4 = 114 for the client area.
  EXPECT_EQ(client, (RECT{0, 0, 200 - 8, 140 - 26}));
  GetWindowRect(inner, &innerRect);
  // The inner window sits at the client origin, which is 50 + 4 = 54 and 40 + 22 = 62 on the
  // screen, as the top window is at (0, 0).
  EXPECT_EQ(innerRect, (RECT{54, 62, 74, 82}));  // inside the frame
  ShowWindow(top, SW_SHOW);
  // The caption covers y 40 to 62 of the top window, so (60, 50) is on it.
  ASSERT_TRUE(Shows(top, {60, 50}, RGB(0, 128, 0))) << "the caption, active";
  EXPECT_TRUE(Shows(top, {56, 64}, RGB(255, 0, 0))) << "the child inside the frame";
  EXPECT_TRUE(Shows(top, {100, 100}, RGB(0, 0, 255))) << "the client";
  SendMessage(framed, WM_NCACTIVATE, FALSE, 0);
  EXPECT_TRUE(Shows(top, {60, 50}, RGB(128, 0, 0))) << "the caption, inactive";

  const std::string xid = std::to_string(m_display->XWindowOf(top));
  // The first click is on the caption and the second in the client area. Waiting for the second
  // one's release means that both presses were handled.
  Xdotool("mousemove --window " + xid + " 150 50 click 1 mousemove --window " + xid + " 150 100 click 1");
  ASSERT_TRUE(PumpUntil([&] { return Last(framed, WM_LBUTTONUP) != nullptr; }));
  const Seen* nc = Last(framed, WM_NCLBUTTONDOWN);
  ASSERT_TRUE(nc);
  EXPECT_EQ(nc->wParam, HTCAPTION);
  EXPECT_EQ(Kinds(framed, WM_LBUTTONDOWN, WM_LBUTTONDOWN).size(), 1u) << "only the press inside";
  const Seen* down = Last(framed, WM_LBUTTONDOWN);
  // Client positions leave out the frame, so they count from (54, 62) and not from the child's
  // outer corner at (50, 40).
  EXPECT_EQ(LOWORD(down->lParam), 150 - 54);
  EXPECT_EQ(HIWORD(down->lParam), 100 - 62);
  EXPECT_TRUE(Last(framed, WM_MOUSEACTIVATE) != nullptr);
  // Maximised, the child has no frame: its client fills its parent.
  ShowWindow(framed, SW_SHOWMAXIMIZED);
  ASSERT_TRUE(TXGetFrameInsets(framed, &in));
  EXPECT_EQ(in, (RECT{0, 0, 0, 0}));
  GetClientRect(framed, &client);
  EXPECT_EQ(client, (RECT{0, 0, 300, 200}));
  // The painter was set for the layer and not for one window, so it is taken out again at the end.
  TXSetFramePainter(nullptr);
}

}  // namespace
