#include "widgetkit/data_object.h"

#include <gtest/gtest.h>

#include "widgetkit/widgetkit.h"
#include "win32/win32.h"

namespace {

class DataTransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXWin32::ResetForTests();
    TXWidgetKit::ResetForTests();
  }
  void TearDown() override {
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
  DWORD OnDragEnter(HWND, const TXDataObject&, DWORD, POINT p) override {
    calls.push_back("enter " + std::to_string(p.x));
    return answer;
  }
  DWORD OnDragOver(HWND, const TXDataObject&, DWORD, POINT p) override {
    calls.push_back("over " + std::to_string(p.x));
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

}  // namespace
