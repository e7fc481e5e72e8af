#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "mfc/mfc.h"
#include "textpool/text_pool.h"
#include "win32/gdi/surface.h"
#include "win32/gdi/window_store.h"
#include "win32/input_driver.h"
#include "win32/input_state.h"
#include "win32/system.h"
#include "win32/win32.h"

namespace {

std::vector<std::string> g_log;
int g_liveDocs = 0;
int g_liveFrames = 0;

class CReportDoc : public CDocument {
  DECLARE_DYNCREATE(CReportDoc)
 public:
  CReportDoc() { ++g_liveDocs; }
  ~CReportDoc() override { --g_liveDocs; }
  BOOL OnCommand(UINT id) override {
    g_log.push_back("doc " + std::to_string(id));
    return id == 2;
  }
  BOOL OnUpdateCommand(CCmdUI* ui) override {
    if (ui->m_nID != 2) return FALSE;
    ui->SetCheck(1);
    return TRUE;
  }
  void Serialize(CArchive& ar) override {
    DWORD v = 0;
    ar >> v;
    m_value = v;
  }
  DWORD m_value = 0;
};
IMPLEMENT_DYNCREATE(CReportDoc, CDocument)

class CReportView : public CView {
  DECLARE_DYNCREATE(CReportView)
 public:
  void OnDraw(CDC*) override {}
  void OnInitialUpdate() override {
    g_log.push_back("initial update");
    CView::OnInitialUpdate();
  }
  void OnUpdate(CView* sender, LPARAM hint, CObject*) override {
    g_log.push_back("update " + std::to_string(hint) + (sender ? " from a view" : ""));
  }
  BOOL OnCommand(UINT id) override {
    g_log.push_back("view " + std::to_string(id));
    return id == 1;
  }
  // Presses note whether the view's document window was active by then.
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if ((msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDOWN) && g_pressesOf)
      g_log.push_back(g_pressesOf->MDIGetActive() == GetParentFrame() ? "press in the active window"
                                                                      : "press in another window");
    return CView::WindowProc(msg, wParam, lParam);
  }
  static inline CMDIFrameWnd* g_pressesOf = nullptr;
};
IMPLEMENT_DYNCREATE(CReportView, CView)

// The system commands and move brackets a document window was sent.
std::vector<std::string> g_system;

class CReportChild : public CMDIChildWnd {
  DECLARE_DYNCREATE(CReportChild)
 public:
  CReportChild() { ++g_liveFrames; }
  ~CReportChild() override { --g_liveFrames; }
  BOOL OnCommand(UINT id) override {
    g_log.push_back("child " + std::to_string(id));
    return id == 3;
  }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    static const std::map<WPARAM, const char*> kNames{{SC_MOVE, "move"},         {SC_MINIMIZE, "minimize"},
                                                      {SC_MAXIMIZE, "maximize"}, {SC_RESTORE, "restore"},
                                                      {SC_CLOSE, "close"},         {SC_SIZE, "size"}};
    if (msg == WM_SYSCOMMAND) g_system.push_back(kNames.count(wParam & 0xFFF0) ? kNames.at(wParam & 0xFFF0) : "?");
    if (msg == WM_ENTERSIZEMOVE) g_system.push_back("enter");
    if (msg == WM_EXITSIZEMOVE) g_system.push_back("exit");
    return CMDIChildWnd::WindowProc(msg, wParam, lParam);
  }
};
IMPLEMENT_DYNCREATE(CReportChild, CMDIChildWnd)

class CMainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CMainFrame() { ++g_liveFrames; }
  ~CMainFrame() override { --g_liveFrames; }
  BOOL PreCreateWindow(CREATESTRUCT& cs) override {
    // A class of its own with the default procedure, as the program's main
    // window registers: the frame must still see its creation.
    WNDCLASS wc;
    if (!GetClassInfo(nullptr, "Main Window", &wc)) {
      wc = WNDCLASS{};
      wc.lpfnWndProc = DefWindowProc;
      wc.lpszClassName = "Main Window";
      RegisterClass(&wc);
    }
    cs.lpszClass = "Main Window";
    return CMDIFrameWnd::PreCreateWindow(cs);
  }
  int OnCreate(CREATESTRUCT* cs) override {
    g_log.push_back("main created");
    return m_failCreate ? -1 : CMDIFrameWnd::OnCreate(cs);
  }
  BOOL OnCommand(UINT id) override {
    g_log.push_back("main " + std::to_string(id));
    return id == 4;
  }
  bool m_failCreate = false;
};
IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

class CTestApp : public CWinApp {
 public:
  BOOL OnCommand(UINT id) override {
    g_log.push_back("app " + std::to_string(id));
    return id == 5;
  }
};

class DocViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXWin32::ResetForTests();
    CWnd::ResetForTests();
    TXWinClock::UseTestClock(true);
    g_log.clear();
    TXTextPool::Set(8500, "Reports\nignored");
    TXTextPool::Set(8503, "\nReport\nReport\nReports (*.rep)\n.rep\nReports.Document\nReport document");
    app = std::make_unique<CTestApp>();
    main = new CMainFrame;
    ASSERT_TRUE(main->LoadFrame(8500));
    main->ShowWindow(SW_SHOW);
    app->m_pMainWnd = main;
    docTemplate = new CMultiDocTemplate(8503, RUNTIME_CLASS(CReportDoc), RUNTIME_CLASS(CReportChild),
                                        RUNTIME_CLASS(CReportView));
    app->AddDocTemplate(docTemplate);
  }
  void TearDown() override {
    app.reset();  // closes the documents with their frames
    if (main && CWnd::FromHandle(mainHwnd()) == main) main->DestroyWindow();
    EXPECT_EQ(g_liveDocs, 0);
    EXPECT_EQ(g_liveFrames, 0);
    CWnd::ResetForTests();
    TXWin32::ResetForTests();
    TXTextPool::ResetForTests();
  }
  HWND mainHwnd() const { return main ? main->m_hWnd : nullptr; }
  // A new document's window (null when it cannot be opened).
  CFrameWnd* OpenDocumentWindow() {
    CDocument* doc = docTemplate->OpenDocumentFile(nullptr);
    return doc && doc->GetViewCount() > 0 ? doc->GetView(0)->GetParentFrame() : nullptr;
  }
  TXString Title(CWnd* w) const { return w->GetWindowText(); }

  std::unique_ptr<CTestApp> app;
  CMainFrame* main = nullptr;
  CMultiDocTemplate* docTemplate = nullptr;
};

TEST_F(DocViewTest, TemplateOpensDocumentsInChildFramesWithViews) {
  EXPECT_EQ(g_log, (std::vector<std::string>{"main created"}));
  EXPECT_EQ(Title(main), "Reports");  // first line of the resource text
  EXPECT_TRUE(main->GetMDIClient());
  TXString progId, none = "x";
  EXPECT_TRUE(docTemplate->GetDocString(progId, CDocTemplate::regFileTypeId));
  EXPECT_EQ(progId, "Reports.Document");
  CMultiDocTemplate unnamed(3999999, RUNTIME_CLASS(CReportDoc), RUNTIME_CLASS(CReportChild),
                            RUNTIME_CLASS(CReportView));
  EXPECT_FALSE(unnamed.GetDocString(none, CDocTemplate::docName));
  EXPECT_EQ(none, "");
  g_log.clear();

  auto* doc = static_cast<CReportDoc*>(docTemplate->OpenDocumentFile(nullptr));
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->GetTitle(), "Report1");
  EXPECT_EQ(docTemplate->GetDocumentCount(), 1);
  EXPECT_EQ(doc->GetDocTemplate(), docTemplate);
  ASSERT_EQ(doc->GetViewCount(), 1);
  CView* view = doc->GetView(0);
  EXPECT_EQ(view->GetDocument(), doc);
  EXPECT_EQ(view->GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST));
  CFrameWnd* child = view->GetParentFrame();
  ASSERT_TRUE(child && child->IsKindOf(RUNTIME_CLASS(CReportChild)));
  EXPECT_EQ(child->GetActiveView(), view);
  EXPECT_EQ(main->MDIGetActive(), child);
  EXPECT_EQ(main->GetActiveDocument(), doc);
  EXPECT_EQ(main->GetActiveFrame(), child);
  EXPECT_TRUE(child->IsWindowVisible());
  EXPECT_EQ(Title(child), "Report1");
  EXPECT_EQ(Title(main), "Reports - Report1");
  EXPECT_EQ(g_log, (std::vector<std::string>{"initial update", "update 0"}));

  // A second window follows a maximised first one.
  static_cast<CMDIChildWnd*>(child)->MDIMaximize();
  auto* second = docTemplate->OpenDocumentFile(nullptr);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->GetTitle(), "Report2");
  CFrameWnd* child2 = second->GetView(0)->GetParentFrame();
  BOOL maximized = FALSE;
  EXPECT_EQ(main->MDIGetActive(&maximized), child2);
  EXPECT_TRUE(maximized);
  EXPECT_EQ(main->GetChildren().size(), 2u);

  // Closing a document's only frame closes the document; the other child
  // becomes active.
  ::SendMessage(child2->m_hWnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(docTemplate->GetDocumentCount(), 1);
  EXPECT_EQ(g_liveDocs, 1);
  EXPECT_EQ(main->MDIGetActive(), child);
  EXPECT_EQ(Title(main), "Reports - Report1");
}

TEST_F(DocViewTest, CommandsRouteViewDocumentChildMainAppAndUnknownOnesAreDisabled) {
  CDocument* doc = docTemplate->OpenDocumentFile(nullptr);
  ASSERT_TRUE(doc);
  struct Case {
    UINT id;
    std::vector<std::string> asked;
    bool handled;
  };
  const Case cases[] = {
      {1, {"view 1"}, true},
      {2, {"view 2", "doc 2"}, true},
      {3, {"view 3", "doc 3", "child 3"}, true},
      {4, {"view 4", "doc 4", "child 4", "main 4"}, true},
      {5, {"view 5", "doc 5", "child 5", "main 5", "app 5"}, true},
      {6, {"view 6", "doc 6", "child 6", "main 6", "app 6"}, false},
  };
  for (const Case& c : cases) {
    g_log.clear();
    EXPECT_EQ(main->OnCmdMsg(c.id, nullptr) != FALSE, c.handled) << c.id;
    EXPECT_EQ(g_log, c.asked) << c.id;
  }
  // WM_COMMAND to the main window takes the same road.
  g_log.clear();
  ::SendMessage(main->m_hWnd, WM_COMMAND, 3, 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"view 3", "doc 3", "child 3"}));

  CCmdUI known(2), unknown(7);
  EXPECT_TRUE(main->UpdateCmdUI(&known));
  EXPECT_EQ(known.m_nCheck, 1);
  EXPECT_TRUE(known.m_bEnabled);
  EXPECT_FALSE(main->UpdateCmdUI(&unknown));
  EXPECT_FALSE(unknown.m_bEnabled);
  main->m_bAutoMenuEnable = FALSE;
  CCmdUI kept(7);
  EXPECT_FALSE(main->UpdateCmdUI(&kept));
  EXPECT_TRUE(kept.m_bEnabled);
}

TEST_F(DocViewTest, UpdateAllViewsSkipsTheSender) {
  CDocument* doc = docTemplate->OpenDocumentFile(nullptr);
  ASSERT_TRUE(doc);
  CCreateContext context;
  context.m_pCurrentDoc = doc;
  context.m_pNewViewClass = RUNTIME_CLASS(CReportView);
  CFrameWnd* child = doc->GetView(0)->GetParentFrame();
  ASSERT_TRUE(child->CreateView(&context, AFX_IDW_PANE_FIRST + 1));
  ASSERT_EQ(doc->GetViewCount(), 2);
  g_log.clear();
  doc->UpdateAllViews(doc->GetView(0), 9);
  EXPECT_EQ(g_log, (std::vector<std::string>{"update 9 from a view"}));
  g_log.clear();
  doc->UpdateAllViews(nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"update 0", "update 0"}));
}

TEST_F(DocViewTest, OpeningAFileReadsItAndAFailedOpenLeavesNothing) {
  std::string dir = ::testing::TempDir();
  std::string good = dir + "/good.rep", shortFile = dir + "/short.rep";
  {
    std::ofstream(good, std::ios::binary).write("\x2a\x00\x00\x00", 4);
    std::ofstream(shortFile, std::ios::binary).write("\x2a\x00", 2);
  }
  int windows = TXWindowCount();
  for (const std::string& bad : {shortFile, dir + "/missing.rep"}) {
    EXPECT_EQ(docTemplate->OpenDocumentFile(bad.c_str()), nullptr) << bad;
    EXPECT_EQ(docTemplate->GetDocumentCount(), 0);
    EXPECT_EQ(g_liveDocs, 0);
    EXPECT_EQ(TXWindowCount(), windows);
  }
  auto* doc = static_cast<CReportDoc*>(app->OpenDocumentFile(good.c_str()));
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->m_value, 42u);
  EXPECT_EQ(doc->GetPathName(), good.c_str());
  EXPECT_EQ(doc->GetTitle(), "good.rep");
  std::remove(good.c_str());
  std::remove(shortFile.c_str());
}

TEST_F(DocViewTest, AFailedFrameGoesAndTheMainWindowEndsTheLoop) {
  auto* other = new CMainFrame;
  other->m_failCreate = true;
  int frames = g_liveFrames;
  EXPECT_FALSE(other->LoadFrame(8500));  // deleted itself
  EXPECT_EQ(g_liveFrames, frames - 1);

  ASSERT_TRUE(docTemplate->OpenDocumentFile(nullptr));
  ::SendMessage(main->m_hWnd, WM_CLOSE, 0, 0);  // closes the documents, then itself
  EXPECT_EQ(g_liveDocs, 0);
  EXPECT_EQ(g_liveFrames, 0);
  EXPECT_EQ(app->m_pMainWnd, nullptr);
  main = nullptr;
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
}

// A bar that takes a band at the top of what is left.
class CTopBar : public CWnd {
 public:
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg != WM_SIZEPARENT) return CWnd::WindowProc(msg, w, l);
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(l);
    RECT& r = layout->rect;
    if (layout->hDWP)
      layout->hDWP = DeferWindowPos(layout->hDWP, m_hWnd, nullptr, r.left, r.top, r.right - r.left, 20, 0);
    r.top += 20;
    return 0;
  }
};

class CSingleFrame : public CFrameWnd {
 public:
  BOOL OnCreateClient(CREATESTRUCT* cs, CCreateContext* context) override {
    if (!m_bar.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, this, 0xE800)) return FALSE;
    // The view sits in a holder with the pane id, as splitter panes do.
    if (!m_holder.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, this, AFX_IDW_PANE_FIRST))
      return FALSE;
    (void)cs;
    auto* v = static_cast<CView*>(context->m_pNewViewClass->CreateObject());
    return v->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, &m_holder, AFX_IDW_PANE_FIRST,
                       context);
  }
  CTopBar m_bar;
  CWnd m_holder;
};

TEST_F(DocViewTest, BarsTakeTheirPlacesAndThePaneGetsTheRest) {
  auto* doc = static_cast<CReportDoc*>(docTemplate->CreateNewDocument());
  ASSERT_TRUE(doc);
  CCreateContext context;
  context.m_pCurrentDoc = doc;
  context.m_pNewViewClass = RUNTIME_CLASS(CReportView);
  auto* frame = new CSingleFrame;
  ASSERT_TRUE(frame->LoadFrame(8500, WS_OVERLAPPEDWINDOW, nullptr, &context));
  frame->MoveWindow(RECT{0, 0, 300, 200});
  RECT bar{}, pane{};
  frame->m_bar.GetWindowRect(&bar);
  frame->m_holder.GetWindowRect(&pane);
  EXPECT_EQ(bar, (RECT{0, 0, 300, 20}));
  EXPECT_EQ(pane, (RECT{0, 20, 300, 200}));
  RECT left{};
  frame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &left);
  EXPECT_EQ(left, (RECT{0, 20, 300, 200}));

  // The view inside the holder, not the holder, becomes the active view.
  g_log.clear();
  frame->InitialUpdateFrame(doc, TRUE);
  ASSERT_EQ(doc->GetViewCount(), 1);
  EXPECT_EQ(frame->GetActiveView(), doc->GetView(0));
  EXPECT_EQ(frame->GetActiveDocument(), doc);
  EXPECT_EQ(g_log, (std::vector<std::string>{"initial update", "update 0"}));
  doc->OnCloseDocument();  // takes the frame with it
  EXPECT_EQ(g_liveDocs, 0);
}

TEST(CommandLineInfoTest, ArgumentsBecomeTheShellCommand) {
  struct Case {
    std::vector<const char*> args;
    int command;
    const char* file;
    BOOL embedded;
    BOOL automated;
  };
  const Case cases[] = {
      {{}, CCommandLineInfo::FileNew, "", FALSE, FALSE},
      {{"q3.rep"}, CCommandLineInfo::FileOpen, "q3.rep", FALSE, FALSE},
      {{"-Embedding"}, CCommandLineInfo::FileNew, "", TRUE, FALSE},
      {{"/automation", "q3.rep"}, CCommandLineInfo::FileOpen, "q3.rep", FALSE, TRUE},
      {{"/p", "q3.rep"}, CCommandLineInfo::FilePrint, "q3.rep", FALSE, FALSE},
      {{"-pt", "q3.rep", "printer", "driver", "port"}, CCommandLineInfo::FilePrintTo, "q3.rep", FALSE, FALSE},
      {{"-unknown"}, CCommandLineInfo::FileNew, "", FALSE, FALSE},
  };
  for (const Case& c : cases) {
    CTestApp app;
    app.m_arguments.clear();
    for (const char* a : c.args) app.m_arguments.emplace_back(a);
    CCommandLineInfo info;
    app.ParseCommandLine(info);
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    EXPECT_EQ(info.m_nShellCommand, c.command);
    EXPECT_EQ(info.m_strFileName, c.file);
    EXPECT_EQ(info.m_bRunEmbedded, c.embedded);
    EXPECT_EQ(info.m_bRunAutomated, c.automated);
    if (c.command == CCommandLineInfo::FilePrintTo) {
      EXPECT_EQ(info.m_strPortName, "port");
    }
  }
  // AfxWinMain keeps what comes after the program name.
  TXWinClock::UseTestClock(true);
  CTestApp app;
  const char* argv[] = {"deskapp", "-Embedding", "x.rep"};
  ::PostQuitMessage(0);
  EXPECT_EQ(AfxWinMain(3, argv), 0);
  EXPECT_EQ(app.m_arguments, (std::vector<TXString>{"-Embedding", "x.rep"}));
  TXWin32::ResetForTests();
}

// A document window that is not maximised draws its frame and caption
// about its view, the active one in the active caption colour; maximised it
// has none and its view fills the MDI client.
TEST_F(DocViewTest, ARestoredChildFramesItsViewAndShowsWhetherItIsActive) {
  TXWindowStore::Enable(true);  // windows keep their pixels, as on a display
  main->MoveWindow(RECT{0, 0, 500, 400});
  auto* first = docTemplate->OpenDocumentFile(nullptr);
  auto* second = docTemplate->OpenDocumentFile(nullptr);
  ASSERT_TRUE(first && second);
  CFrameWnd* one = first->GetView(0)->GetParentFrame();
  CFrameWnd* two = second->GetView(0)->GetParentFrame();
  one->MoveWindow(RECT{10, 10, 210, 160});
  two->MoveWindow(RECT{220, 30, 480, 230});
  EXPECT_EQ(main->MDIGetActive(), two);

  RECT in{}, client{}, frame{}, view{};
  ASSERT_TRUE(TXGetFrameInsets(one->m_hWnd, &in));
  const int border = GetSystemMetrics(SM_CXFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
  EXPECT_EQ(in, (RECT{border, border + caption, border, border}));
  one->GetClientRect(&client);
  EXPECT_EQ(client, (RECT{0, 0, 200 - 2 * border, 150 - 2 * border - caption}));
  one->GetWindowRect(&frame);
  first->GetView(0)->GetWindowRect(&view);
  EXPECT_EQ(view, (RECT{frame.left + in.left, frame.top + in.top, frame.right - in.right, frame.bottom - in.bottom}))
      << "the view lies inside the frame";

  auto captionColour = [&](CFrameWnd* child) {
    RedrawWindow(main->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT top{}, r{};
    main->GetWindowRect(&top);
    child->GetWindowRect(&r);
    TXRasterSurface picture(top.right - top.left, top.bottom - top.top);
    TXWindowStore::Compose(main->m_hWnd, RECT{0, 0, picture.Width(), picture.Height()}, picture.Pixels());
    // The middle of the caption's top row, clear of the title and buttons.
    return picture.GetPixel((r.left + r.right) / 2 - top.left, r.top - top.top + border + 1);
  };
  const COLORREF active = GetSysColor(COLOR_ACTIVECAPTION), inactive = GetSysColor(COLOR_INACTIVECAPTION);
  ASSERT_NE(active, inactive);
  EXPECT_EQ(captionColour(two), active);
  EXPECT_EQ(captionColour(one), inactive);
  // A press on the first one's caption makes it the active child.
  ::SendMessage(one->m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, 0);
  EXPECT_EQ(main->MDIGetActive(), one);
  EXPECT_EQ(captionColour(one), active);
  EXPECT_EQ(captionColour(two), inactive);

  // The caption's buttons: the one beside the close button maximises, the
  // close button closes the window (and its document with it).
  auto button = [&](CFrameWnd* child, int fromRight) {
    RECT r{};
    child->GetWindowRect(&r);
    const int size = caption - 4;  // the buttons' squares, two pixels from the caption's edges
    const POINT p{r.right - border - 2 - size / 2 - fromRight * (size + 2), r.top + border + caption / 2};
    return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
  };
  ::SendMessage(one->m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, button(one, 1));
  EXPECT_TRUE(::IsZoomed(one->m_hWnd));
  static_cast<CMDIChildWnd*>(one)->MDIRestore();
  ::SendMessage(one->m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, button(one, 0));
  MSG m;
  while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&m);
  EXPECT_EQ(docTemplate->GetDocumentCount(), 1);
  EXPECT_EQ(main->MDIGetActive(), two);

  static_cast<CMDIChildWnd*>(two)->MDIMaximize();
  ASSERT_TRUE(TXGetFrameInsets(two->m_hWnd, &in));
  EXPECT_EQ(in, (RECT{0, 0, 0, 0}));
  RECT mdi{};
  ::GetClientRect(main->GetMDIClient(), &mdi);
  second->GetView(0)->GetClientRect(&view);
  two->GetClientRect(&client);
  EXPECT_EQ(client, mdi);
  TXWindowStore::ResetForTests();
}

// Presses through the input driver, as a display hands them out: the
// document window under the press becomes the active one before its view
// sees the press, whichever button, and a double click too.
TEST_F(DocViewTest, APressInAViewMakesItsDocumentWindowTheActiveOne) {
  auto* first = docTemplate->OpenDocumentFile(nullptr);
  auto* second = docTemplate->OpenDocumentFile(nullptr);
  ASSERT_TRUE(first && second);
  CView* views[] = {first->GetView(0), second->GetView(0)};
  ASSERT_EQ(main->MDIGetActive(), views[1]->GetParentFrame());
  struct Case {
    const char* what;
    int view;
    void (*press)(HWND, POINT);
    size_t presses;
  } cases[] = {
      {"left press", 0,
       [](HWND h, POINT p) {
         TXInputDriver::Press(h, p);
         TXInputDriver::Release(h, p);
       },
       1},
      {"right click", 1, [](HWND h, POINT p) { TXInputDriver::RightClick(h, p); }, 1},
      {"double click", 0, [](HWND h, POINT p) { TXInputDriver::DoubleClick(h, p); }, 2},
  };
  CReportView::g_pressesOf = main;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_log.clear();
    c.press(views[c.view]->m_hWnd, POINT{5, 5});
    MSG m;
    while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&m);
    EXPECT_EQ(main->MDIGetActive(), views[c.view]->GetParentFrame());
    EXPECT_EQ(g_log, std::vector<std::string>(c.presses, "press in the active window"));
  }
  CReportView::g_pressesOf = nullptr;
  TXInputDriver::Reset();
}

// A document window worked by its caption: dragged it moves (never so far
// that its caption leaves the MDI client), a double click maximises it, its
// minimise button leaves its caption along the client's bottom, and a
// double click there brings it back; the MDI client's new size keeps each
// reachable. Every step is the system command a window's own handler sees.
TEST_F(DocViewTest, ItsCaptionMovesMaximisesMinimisesAndRestoresADocumentWindow) {
  main->MoveWindow(RECT{0, 0, 500, 400});
  CFrameWnd* child = OpenDocumentWindow();
  ASSERT_TRUE(child);
  const HWND c = child->m_hWnd;
  child->MoveWindow(RECT{10, 10, 210, 160});
  g_system.clear();
  RECT in{}, area{};
  ASSERT_TRUE(TXGetFrameInsets(c, &in));
  ::GetClientRect(main->GetMDIClient(), &area);
  // Where the child lies in the MDI client, and a screen point on its
  // caption clear of its buttons.
  auto place = [&] {
    RECT r{}, client{};
    ::GetWindowRect(c, &r);
    ::GetWindowRect(main->GetMDIClient(), &client);
    return RECT{r.left - client.left, r.top - client.top, r.right - client.left, r.bottom - client.top};
  };
  auto onCaption = [&](int fromLeft = 30) {
    RECT r{};
    ::GetWindowRect(c, &r);
    return POINT{r.left + fromLeft, r.top + in.top / 2};
  };
  auto lp = [](POINT p) { return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y))); };
  auto release = [&](POINT p) {
    SetCursorPos(p.x, p.y);
    ::SendMessage(::GetCapture() ? ::GetCapture() : c, WM_LBUTTONUP, 0, 0);
  };
  auto doubleClick = [&](POINT p) {
    SetCursorPos(p.x, p.y);
    ::SendMessage(c, WM_NCLBUTTONDOWN, HTCAPTION, lp(p));
    release(p);
    ::SendMessage(c, WM_NCLBUTTONDBLCLK, HTCAPTION, lp(p));
    release(p);
  };

  // Dragged by 100, 50 it follows the pointer; let go far beyond the
  // client's corner, it stops where its caption is still inside.
  const POINT from = onCaption();
  SetCursorPos(from.x, from.y);
  ::SendMessage(c, WM_NCLBUTTONDOWN, HTCAPTION, lp(from));
  EXPECT_EQ(::GetCapture(), c);
  SetCursorPos(from.x + 100, from.y + 50);
  ::SendMessage(c, WM_MOUSEMOVE, MK_LBUTTON, 0);
  EXPECT_EQ(place(), (RECT{110, 60, 310, 210}));
  release(POINT{from.x + 2000, from.y + 2000});
  EXPECT_EQ(place(), (RECT{area.right - 40, area.bottom - in.top, area.right - 40 + 200, area.bottom - in.top + 150}));
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(g_system, (std::vector<std::string>{"move", "enter", "exit"}));
  child->MoveWindow(RECT{10, 10, 210, 160});

  // A double click maximises it.
  g_system.clear();
  doubleClick(onCaption());
  EXPECT_TRUE(::IsZoomed(c));
  EXPECT_EQ(g_system, (std::vector<std::string>{"move", "enter", "exit", "maximize"}));
  ::SendMessage(c, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_EQ(place(), (RECT{10, 10, 210, 160}));

  // Its minimise button (the third from the right) leaves its caption,
  // 160 wide, at the client's bottom-left; its client area is empty.
  const int button = in.top - in.right - 4;
  const RECT r = place();
  ::SendMessage(c, WM_NCLBUTTONDOWN, HTCAPTION, lp(onCaption(r.right - r.left - in.right - 2 - button / 2 - 2 * (button + 2))));
  ASSERT_TRUE(::IsIconic(c));
  const int strip = in.top + in.bottom;
  EXPECT_EQ(place(), (RECT{0, area.bottom - strip, 160, area.bottom}));
  RECT client{};
  child->GetClientRect(&client);
  EXPECT_EQ(client.bottom, 0);
  // The main window shrinks: the caption stays along the bottom.
  main->MoveWindow(RECT{0, 0, 400, 300});
  ::GetClientRect(main->GetMDIClient(), &area);
  EXPECT_EQ(place(), (RECT{0, area.bottom - strip, 160, area.bottom}));
  // A double click on it brings it back where it was.
  doubleClick(onCaption());
  EXPECT_FALSE(::IsIconic(c));
  EXPECT_EQ(place(), (RECT{10, 10, 210, 160}));

  // Out of a smaller main window's reach, it is moved back in.
  child->MoveWindow(RECT{300, 200, 500, 350});
  main->MoveWindow(RECT{0, 0, 250, 200});
  ::GetClientRect(main->GetMDIClient(), &area);
  EXPECT_EQ(place(), (RECT{area.right - 40, area.bottom - in.top, area.right - 40 + 200, area.bottom - in.top + 150}));

  // Minimised, the active window hands the activation to the latest other
  // one that is not minimised; the last one left keeps it.
  CFrameWnd* second = OpenDocumentWindow();
  ASSERT_TRUE(second);
  static_cast<CMDIChildWnd*>(second)->MDIRestore();
  ASSERT_EQ(main->MDIGetActive(), second);
  ::SendMessage(second->m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_EQ(main->MDIGetActive(), child);
  ::SendMessage(c, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_EQ(main->MDIGetActive(), child);
}

// Its border sizes it: the side or corner under the press follows the
// pointer (shown by the sizing cursor), never below a caption's size nor
// above the MDI client's top.
TEST_F(DocViewTest, ItsBorderSizesADocumentWindowBySideOrCorner) {
  main->MoveWindow(RECT{0, 0, 600, 500});
  CFrameWnd* child = OpenDocumentWindow();
  ASSERT_TRUE(child);
  const HWND c = child->m_hWnd;
  RECT in{};
  struct Case {
    const char* what;
    int x, y;  // the press, from the window's corner (negative: from the right or bottom edge)
    int dx, dy;
    RECT after;  // in the MDI client
    UINT_PTR cursor;
  };
  const Case cases[] = {
      {"right side", -2, 60, 50, 30, {50, 40, 300, 190}, IDC_SIZEWE},
      {"bottom side", 100, -2, 30, 40, {50, 40, 250, 230}, IDC_SIZENS},
      {"bottom-right corner", -2, -2, 30, 20, {50, 40, 280, 210}, IDC_SIZENWSE},
      {"left side, past the least width", 1, 60, 500, 0, {90, 40, 250, 190}, IDC_SIZEWE},
      {"top-left corner, above the client", 1, 1, -10, -100, {40, 0, 250, 190}, IDC_SIZENWSE},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    child->MoveWindow(RECT{50, 40, 250, 190});
    ASSERT_TRUE(TXGetFrameInsets(c, &in));
    RECT r{}, client{};
    ::GetWindowRect(c, &r);
    ::GetWindowRect(main->GetMDIClient(), &client);
    const POINT at{k.x < 0 ? r.right + k.x : r.left + k.x, k.y < 0 ? r.bottom + k.y : r.top + k.y};
    SetCursorPos(at.x, at.y);
    ::SendMessage(c, WM_SETCURSOR, reinterpret_cast<WPARAM>(c), MAKELONG(HTBORDER, WM_MOUSEMOVE));
    bool system = true;
    EXPECT_EQ(TXInputState::CursorId(GetCursor(), &system), k.cursor);
    g_system.clear();
    ::SendMessage(c, WM_NCLBUTTONDOWN, HTBORDER, MAKELONG(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
    SetCursorPos(at.x + k.dx, at.y + k.dy);
    ::SendMessage(c, WM_LBUTTONUP, 0, 0);
    ::GetWindowRect(c, &r);
    EXPECT_EQ((RECT{r.left - client.left, r.top - client.top, r.right - client.left, r.bottom - client.top}), k.after);
    EXPECT_EQ(g_system, (std::vector<std::string>{"size", "enter", "exit"}));
    EXPECT_EQ(::GetCapture(), nullptr);
  }
}

// Escape while its caption or border is dragged puts the document window
// back where it was and ends the drag, whether the key goes to its view
// (through the pump's pre-translation, as the program's loop runs it) or to
// the window itself; the pointer moving on then leaves it there.
TEST_F(DocViewTest, EscapeCancelsADragOfADocumentWindow) {
  main->MoveWindow(RECT{0, 0, 600, 500});
  CFrameWnd* child = OpenDocumentWindow();
  ASSERT_TRUE(child);
  const HWND c = child->m_hWnd;
  const HWND view = child->GetActiveView()->m_hWnd;
  RECT in{};
  ASSERT_TRUE(TXGetFrameInsets(c, &in));
  struct Case {
    const char* what;
    UINT hit;
    int x, y;  // the press, from the window's corner (negative: from the right edge)
    bool keyToChild;
    const char* command;
  };
  const Case cases[] = {
      {"caption, key to the view", HTCAPTION, 30, in.top / 2, false, "move"},
      {"caption, key to the window", HTCAPTION, 30, in.top / 2, true, "move"},
      {"right border", HTBORDER, -2, 60, false, "size"},
  };
  const RECT start{50, 40, 250, 190};
  auto place = [&] {
    RECT r{}, client{};
    ::GetWindowRect(c, &r);
    ::GetWindowRect(main->GetMDIClient(), &client);
    return RECT{r.left - client.left, r.top - client.top, r.right - client.left, r.bottom - client.top};
  };
  auto pump = [&] {
    MSG m;
    while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
      if (!app->PreTranslateMessage(&m)) {
        ::TranslateMessage(&m);
        ::DispatchMessage(&m);
      }
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    child->MoveWindow(start);
    ::SetFocus(k.keyToChild ? c : view);
    RECT r{};
    ::GetWindowRect(c, &r);
    const POINT at{k.x < 0 ? r.right + k.x : r.left + k.x, r.top + k.y};
    SetCursorPos(at.x, at.y);
    g_system.clear();
    ::SendMessage(c, WM_NCLBUTTONDOWN, k.hit, MAKELONG(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
    SetCursorPos(at.x + 40, at.y + 30);
    ::SendMessage(c, WM_MOUSEMOVE, MK_LBUTTON, 0);
    ASSERT_NE(place(), start) << "the drag follows the pointer";
    TXInputDriver::Key(::GetFocus(), VK_ESCAPE);
    pump();
    EXPECT_EQ(place(), start);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(g_system, (std::vector<std::string>{k.command, "enter", "exit"}));
    EXPECT_EQ(::GetFocus(), k.keyToChild ? c : view);
    SetCursorPos(at.x + 80, at.y + 60);
    ::SendMessage(c, WM_MOUSEMOVE, MK_LBUTTON, 0);
    ::SendMessage(c, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(place(), start);
  }
  TXInputDriver::Reset();
}

}  // namespace
