#include "widgetkit/data_object.h"

#include <gtest/gtest.h>

#include "widgetkit/widgetkit.h"
#include "win32/front_end.h"
#include "win32/input_state.h"
#include "win32/message_queue.h"
#include "win32/win32.h"

namespace {

class DataTransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXWin32::ResetForTests();
    TXWidgetKit::ResetForTests();
  }
  void TearDown() override {
    TXSetDisplayFrontEnd(nullptr);
    TXWidgetKit::ResetForTests();
    TXWin32::ResetForTests();
  }
};

TEST_F(DataTransferTest, ClipboardRoundTripByTag) {
  TXDataObject d;
  EXPECT_FALSE(d.SetText("TOOLONG", "x"));
  ASSERT_TRUE(d.SetText("WRTF", "{\\rtf1 Sales}"));
  ASSERT_TRUE(d.SetText("WSTR", "Sales"));
  ASSERT_TRUE(d.SetData("RPCB", {}));  // an empty block is still data
  ASSERT_TRUE(d.SetClipboard(nullptr));
  EXPECT_EQ(CountClipboardFormats(), 3);
  TXDataObject::Bytes b;
  ASSERT_TRUE(TXDataObject::GetFromClipboard("WRTF", &b));
  EXPECT_EQ(std::string(b.begin(), b.end()), "{\\rtf1 Sales}");
  ASSERT_TRUE(TXDataObject::GetFromClipboard("RPCB", &b));
  EXPECT_TRUE(b.empty());
  EXPECT_FALSE(TXDataObject::GetFromClipboard("RPTS", &b));
  EXPECT_TRUE(TXDataObject::IsOnClipboard("WSTR"));

  // A second object replaces the clipboard's contents.
  TXDataObject other;
  other.SetText("RPTS", "cells");
  ASSERT_TRUE(other.SetClipboard(nullptr));
  EXPECT_FALSE(TXDataObject::IsOnClipboard("WSTR"));
  EXPECT_EQ(TXClipboard::LiveBlockCount(), 1);

  OpenClipboard(nullptr);  // held by someone else
  EXPECT_FALSE(d.SetClipboard(nullptr));
  CloseClipboard();
}

struct RecordingTarget : TXDropTarget {
  DWORD answer = DROPEFFECT_COPY;
  std::vector<std::string> calls;
  static std::string Ctrl(DWORD keys) { return (keys & MK_CONTROL) ? " ctrl" : ""; }
  DWORD OnDragEnter(HWND, const TXDataObject&, DWORD keys, POINT p) override {
    calls.push_back("enter " + std::to_string(p.x) + Ctrl(keys));
    return answer;
  }
  DWORD OnDragOver(HWND, const TXDataObject&, DWORD keys, POINT p) override {
    calls.push_back("over " + std::to_string(p.x) + Ctrl(keys));
    return answer;
  }
  void OnDragLeave(HWND) override { calls.push_back("leave"); }
  DWORD OnDrop(HWND, const TXDataObject& d, DWORD effect, POINT) override {
    calls.push_back("drop " + std::to_string(effect) + (d.HasData("RPTS") ? " RPTS" : ""));
    return effect;
  }
};

TEST_F(DataTransferTest, ScriptedDragLoop) {
  WNDCLASS wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "Canvas";
  RegisterClass(&wc);
  HWND a = CreateWindowEx(0, "Canvas", "", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND inner = CreateWindowEx(0, "Canvas", "", WS_CHILD, 10, 0, 50, 50, a, nullptr, nullptr, nullptr);
  HWND b = CreateWindowEx(0, "Canvas", "", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  RecordingTarget ta, tb;
  ASSERT_TRUE(TXDragDrop::RegisterDropTarget(a, &ta));
  EXPECT_FALSE(TXDragDrop::RegisterDropTarget(a, &tb));
  ASSERT_TRUE(TXDragDrop::RegisterDropTarget(b, &tb));
  TXDataObject data;
  data.SetText("RPTS", "x");

  EXPECT_EQ(TXDragDrop::DoDragDrop(data, DROPEFFECT_COPY), DROPEFFECT_NONE);  // no script: no drop

  // Over the child of `a` (its point seen in `a`'s coordinates), on to `b`,
  // dropped there; the target's MOVE|COPY answer is narrowed to COPY.
  tb.answer = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  TXDragDrop::ScriptDrag({{TXDragStep::Over, inner, {5, 5}},
                          {TXDragStep::Over, inner, {6, 5}},
                          {TXDragStep::Over, b, {7, 7}},
                          {TXDragStep::Drop, b, {8, 7}}});
  EXPECT_EQ(TXDragDrop::DoDragDrop(data, DROPEFFECT_COPY), DROPEFFECT_COPY);
  EXPECT_EQ(ta.calls, (std::vector<std::string>{"enter 15", "over 16", "leave"}));
  EXPECT_EQ(tb.calls, (std::vector<std::string>{"enter 7", "over 8", "drop 1 RPTS"}));

  // A target that refuses gets no drop.
  tb.calls.clear();
  tb.answer = DROPEFFECT_NONE;
  TXDragDrop::ScriptDrag({{TXDragStep::Drop, b, {1, 1}}});
  EXPECT_EQ(TXDragDrop::DoDragDrop(data, DROPEFFECT_COPY), DROPEFFECT_NONE);
  EXPECT_EQ(tb.calls, (std::vector<std::string>{"enter 1", "leave"}));
}

// A display whose events are the messages the test posts; after a while
// without one it presses Escape, so a drag that misses its end fails
// instead of hanging.
class PostedDisplay : public TXDisplayFrontEnd {
 public:
  DWORD Thread() const override { return m_thread; }
  void WindowShown(HWND, bool) override {}
  void WindowPlaced(HWND) override {}
  void WindowTextChanged(HWND) override {}
  void WindowDestroyed(HWND) override {}
  void CursorChanged(HCURSOR) override {}
  void CaptureChanged(HWND capture) override { captures.push_back(capture); }
  void Poll() override {}
  void Wait(DWORD) override {
    if (++m_waits == 20) PostMessage(nullptr, WM_KEYDOWN, VK_ESCAPE, 0);
  }
  void Wake() override {}
  bool CharactersFor(const MSG&, std::u32string*) override { return false; }
  std::vector<HWND> captures;

 private:
  DWORD m_thread = GetCurrentThreadId();
  int m_waits = 0;
};

struct Posted {
  HWND window;
  UINT message;
  WPARAM wParam;
  POINT at;
};

// Dispatches what waits (the new windows' paints among it).
void Drain() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

void PostAll(const std::vector<Posted>& posts) {
  for (const Posted& p : posts)
    PostMessage(p.window, p.message, p.wParam, MAKELONG(static_cast<WORD>(p.at.x), static_cast<WORD>(p.at.y)));
}

// On a display the drag follows the mouse from where it is: over the
// windows it passes (their targets entered and left, Ctrl as the moves
// carry it) until the button is let go (a drop where the pointer is) or
// Escape cancels; the mouse is captured meanwhile. Before it, a press
// becomes a drag only once the mouse goes further than the drag distance.
TEST_F(DataTransferTest, OnADisplayTheDragFollowsTheMouse) {
  WNDCLASS wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "Canvas";
  RegisterClass(&wc);
  HWND a = CreateWindowEx(0, "Canvas", "", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND inner = CreateWindowEx(0, "Canvas", "", WS_CHILD | WS_VISIBLE, 10, 0, 50, 50, a, nullptr, nullptr, nullptr);
  HWND b = CreateWindowEx(0, "Canvas", "", WS_VISIBLE, 200, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  RecordingTarget ta, tb;
  ASSERT_TRUE(TXDragDrop::RegisterDropTarget(a, &ta));
  ASSERT_TRUE(TXDragDrop::RegisterDropTarget(b, &tb));
  tb.answer = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  TXDataObject data;
  data.SetText("RPTS", "x");
  EXPECT_FALSE(TXDragDrop::DetectDrag()) << "no drag without a display";
  PostedDisplay display;
  TXSetDisplayFrontEnd(&display);
  Drain();

  const WPARAM held = MK_LBUTTON;
  struct Case {
    const char* what;
    std::vector<Posted> posts;
    DWORD effect;
    std::vector<std::string> a, b;
  };
  const std::vector<Case> cases = {
      {"let go over b with Ctrl",
       {{inner, WM_MOUSEMOVE, held, {6, 5}}, {inner, WM_MOUSEMOVE, held | MK_CONTROL, {197, 7}},
        {inner, WM_LBUTTONUP, MK_CONTROL, {198, 7}}},
       DROPEFFECT_COPY,
       {"enter 15", "over 16", "leave"},
       {"enter 7 ctrl", "over 8 ctrl", "drop 1 RPTS"}},
      {"Escape over b", {{inner, WM_MOUSEMOVE, held, {197, 7}}, {inner, WM_KEYDOWN, VK_ESCAPE, {}}},
       DROPEFFECT_NONE, {"enter 15", "leave"}, {"enter 7", "leave"}},
      {"let go off every window", {{inner, WM_LBUTTONUP, 0, {500, 500}}}, DROPEFFECT_NONE, {"enter 15", "leave"}, {}},
  };
  for (const Case& c : cases) {
    ta.calls.clear(), tb.calls.clear(), display.captures.clear();
    SetCursorPos(15, 5);  // over `inner`
    PostAll(c.posts);
    EXPECT_EQ(TXDragDrop::DoDragDrop(data, DROPEFFECT_COPY), c.effect) << c.what;
    EXPECT_EQ(ta.calls, c.a) << c.what;
    EXPECT_EQ(tb.calls, c.b) << c.what;
    EXPECT_EQ(display.captures, (std::vector<HWND>{inner, nullptr})) << c.what;
    MSG left;
    EXPECT_FALSE(PeekMessage(&left, nullptr, 0, 0, PM_NOREMOVE)) << c.what << ": the drag took its input";
  }

  // The press's test: what ends it without a drag stays queued.
  struct Press {
    const char* what;
    std::vector<Posted> posts;
    bool drags;
    UINT left;  // the message still queued, 0 for none
  };
  const std::vector<Press> presses = {
      {"let go within the distance", {{inner, WM_MOUSEMOVE, held, {8, 9}}, {inner, WM_LBUTTONUP, 0, {8, 9}}}, false,
       WM_LBUTTONUP},
      {"moved beyond it", {{inner, WM_MOUSEMOVE, held, {8, 8}}, {inner, WM_MOUSEMOVE, held, {10, 5}}}, true, 0},
      {"a key first", {{inner, WM_KEYDOWN, VK_SHIFT, {}}, {inner, WM_MOUSEMOVE, held, {30, 5}}}, false, WM_KEYDOWN},
  };
  for (const Press& p : presses) {
    SetCursorPos(15, 5);
    PostAll(p.posts);
    EXPECT_EQ(TXDragDrop::DetectDrag(), p.drags) << p.what;
    MSG left{};
    EXPECT_EQ(PeekMessage(&left, nullptr, 0, 0, PM_NOREMOVE) ? left.message : 0u, p.left) << p.what;
    Drain();
  }
}

}  // namespace
