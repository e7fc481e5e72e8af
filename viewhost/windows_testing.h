#pragma once
// Test support for the document's windows: an MDI main window and the
// document template, as the program has them when it opens a document.

#include <gtest/gtest.h>

#include "eventwire/bus.h"
#include "mfc/mdi_frame_wnd.h"
#include "mfc/win_app.h"
#include "viewhost/user_doc_msgs.h"
#include "widgetkit/user_agent.h"
#include "win32/message_queue.h"

namespace vhtest {

inline void PumpWindows() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

// Made in a fixture's SetUp (after the modules started), gone in TearDown.
struct MainWindow {
  CWinApp app;
  CMDIFrameWnd* frame = nullptr;

  void Open() {
    TXUserAgent::ResetForTests();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
    frame = new CMDIFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(8500, WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = frame;
    TXUserDocEngMsg templates(nullptr);
    templates.m_nCommand = TXMsg::kCmdSpecific;
    ASSERT_TRUE(TXBus::SendMessage(templates).Succeeded());
  }
  void Close() {
    if (frame) frame->DestroyWindow();
    frame = nullptr;
    app.m_pMainWnd = nullptr;
    TXUserAgent::ResetForTests();
    PumpWindows();
  }
};

}  // namespace vhtest
