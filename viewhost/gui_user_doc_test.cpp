// The document template made by "USERDOCENG" command 5 and what documents
// opened under it get: the MFC document, its MDI child and view, the
// accelerators that reach the document GUI, the record of OLE item data in
// "OLEObjectCount", the in-place rescale and zoom, and the registration.
#include "appframe/command.h"
#include "fndkit/archive.h"
#include "mfc/doc_template.h"
#include "mfc/mdi_frame_wnd.h"
#include "mfc/win_app.h"
#include "storecon/scoped_stream.h"
#include "viewhost/fakes_testing.h"
#include "viewhost/gui_user_doc.h"
#include "viewhost/gui_user_view.h"
#include "viewhost/report_canvas.h"
#include "viewhost/user_doc_gui.h"
#include "viewhost/user_doc_msgs.h"
#include "viewhost/user_doc_template.h"
#include "viewhost/worker_testing.h"
#include "widgetkit/menu_preparation.h"
#include "widgetkit/user_agent.h"
#include "win32/input_state.h"
#include "win32/menu.h"
#include "win32/scroll_info.h"

namespace {

using namespace vhtest;

class TemplateFixture : public DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    TXSetDataRoot(m_home.dir.string());
    TXUserAgent::ResetForTests();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
    m_main = new CMDIFrameWnd;
    ASSERT_TRUE(m_main->LoadFrame(8500, WS_OVERLAPPEDWINDOW));
    m_app.m_pMainWnd = m_main;
    TXUserDocEngMsg templates(nullptr);
    templates.m_nCommand = TXMsg::kCmdSpecific;
    ASSERT_TRUE(TXBus::SendMessage(templates).Succeeded());
  }
  void TearDown() override {
    DocumentFixture::TearDown();
    m_main->DestroyWindow();
    m_app.m_pMainWnd = nullptr;
    TXUserAgent::ResetForTests();
    Pump();
  }
  static void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  static CGUIUserDoc* UserDocOf(TXDocEngine* doc) {
    auto* gui = dynamic_cast<_TXUserDocGUI*>(doc->GetDocGUI());
    return gui ? gui->GetUserDoc() : nullptr;
  }
  // Writes `bytes` as the document's "OLEObjectCount" and commits.
  static void PutRecord(TXMemoryStorageFile& file, const std::function<void(TXArchiveOut&)>& write,
                        const TXArchiveHeader& header, size_t cut = SIZE_MAX) {
    TXMemoryStorageFile scratch;
    {
      std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&scratch, 2, 0, 1));
      TXScopedStreamWriter w(c.get(), "x");
      {
        TXArchiveOut ar(w.Out(), header);
        write(ar);
      }
      ASSERT_TRUE(w.Close().Succeeded());
      ASSERT_TRUE(c->Commit().Succeeded());
    }
    std::vector<uint8_t> bytes;
    {
      std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&scratch, 2, 2, 1));
      TXScopedStreamReader r(c.get(), "x");
      ASSERT_TRUE(r.ReadAll(bytes));
    }
    if (cut < bytes.size()) bytes.resize(cut);
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&file, 2, 0, 1));
    TXStorage* items = c->OpenOrCreateSubStorage("OLEItems");
    ASSERT_NE(items, nullptr);
    {
      TXScopedStreamWriter w(items, CGUIUserDoc::kStreamName);
      ASSERT_TRUE(w.Out().Write(bytes.data(), bytes.size()));
      ASSERT_TRUE(w.Close().Succeeded());
    }
    ASSERT_TRUE(c->CloseSubStorage(items).Succeeded());
    ASSERT_TRUE(c->Commit().Succeeded());
  }
  static bool HasRecord(TXMemoryStorageFile& file) {
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&file, 2, 2, 1));
    if (!c || c->HasSubStorage("OLEItems") != TXTrue) return false;
    TXStorage* items = c->OpenSubStorage("OLEItems");
    const bool has = items->HasStream(CGUIUserDoc::kStreamName) == TXTrue;
    (void)c->CloseSubStorage(items);
    return has;
  }

  TempHome m_home;
  CWinApp m_app;
  CMDIFrameWnd* m_main = nullptr;
};

TEST_F(TemplateFixture, AnOpenedDocumentHasItsMDIChildAndViewAndItsAcceleratorsReachTheGUI) {
  CDocTemplate* t = TXGetUserDocTemplate();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(m_app.GetDocTemplate(0), t);
  EXPECT_EQ(TXGetMenuPreparation(t->m_hMenuShared), kTXMenuPrepareCommands);
  EXPECT_EQ(CopyAcceleratorTable(t->m_hAccelTable, nullptr, 0), 2);  // Ctrl+R and Esc

  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  CGUIUserDoc* mfcDoc = UserDocOf(doc);
  ASSERT_NE(mfcDoc, nullptr);
  ASSERT_EQ(mfcDoc->GetViewCount(), 1);
  CView* view = mfcDoc->GetView(0);
  ASSERT_TRUE(view->IsKindOf(RUNTIME_CLASS(CGUIUserView)));
  EXPECT_TRUE(IsWindow(static_cast<CGUIUserView*>(view)->GetCanvas()));
  CFrameWnd* child = view->GetParentFrame();
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(child->IsKindOf(RUNTIME_CLASS(CUserMDIChildWnd)));
  EXPECT_EQ(m_main->MDIGetActive(), child);

  // Ctrl+R in the loop: the refresh reaches the document's GUI.
  auto gate = std::make_shared<Gate>();
  gate->value = 4;
  gate->Release();
  ASSERT_NE(doc->GetDataManager()->AddProvider(std::make_unique<HeldProvider>(gate)), nullptr);
  TXInputState::SetKeyDown(VK_CONTROL, true);
  MSG key{m_main->m_hWnd, WM_KEYDOWN, 'R', 0};
  EXPECT_TRUE(AfxTranslateFrameAccelerators(&key));
  TXInputState::SetKeyDown(VK_CONTROL, false);
  doc->WaitForWorker();
  EXPECT_EQ(FirstValue(doc->GetDataManager()), 4);

  Close(doc);
  EXPECT_TRUE(m_main->GetChildren().empty());
}

// The view's scroll bars, in scroll lines: the extent, the part shown and
// the position; a thumb position the strip sends comes back as the same
// place, and scrolling moves the thumb.
TEST_F(TemplateFixture, TheViewsScrollInfoFollowsItsExtentAndPosition) {
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  CGUIUserDoc* mfcDoc = UserDocOf(doc);
  ASSERT_NE(mfcDoc, nullptr);
  auto* view = static_cast<CGUIUserView*>(mfcDoc->GetView(0));
  CGUIView& canvas = view->GetReportCanvas()->GetView();
  const SIZE steps = canvas.GetScrollSteps();
  const int line = std::max<int>(steps.cy, 1);
  canvas.SetScrollSize(SIZE{20000, 100000});  // far more than the window shows
  view->UpdateScrollBars();
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(view->m_hWnd, SB_VERT, &si));
  EXPECT_EQ(si.nMin, 0);
  EXPECT_EQ(si.nMax, 100000 / line - 1);
  EXPECT_GT(si.nPage, 0u);
  EXPECT_EQ(si.nPos, 0);
  view->SendMessage(WM_VSCROLL, MAKELONG(SB_THUMBTRACK, 120), 0);
  EXPECT_EQ(view->GetScrollPosition().y, 120 * line);
  EXPECT_EQ(GetScrollPos(view->m_hWnd, SB_VERT), 120);
  view->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(GetScrollPos(view->m_hWnd, SB_VERT), 121);
  Close(doc);
}

TEST_F(TemplateFixture, TheRecordOfOleItemsIsWrittenWhenThereAreItemsAndReadByItsVersion) {
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  ASSERT_TRUE(doc->Save().Succeeded());
  EXPECT_FALSE(HasRecord(file)) << "no item, no server item: no record";
  UserDocOf(doc)->OnGetEmbeddedItem();
  UserDocOf(doc)->SetItemExtent(SIZE{5000, 7000});
  UserDocOf(doc)->SaveInPlaceScroll(SIZE{30, 40});
  doc->GetOleDocument()->SetNextItemNumber(6);
  ASSERT_TRUE(doc->Save().Succeeded());
  Close(doc);
  EXPECT_TRUE(HasRecord(file));

  doc = OpenDoc(file);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetOleDocument()->PeekNextItemNumber(), 6u);
  EXPECT_EQ(UserDocOf(doc)->PeekItemExtent(), (SIZE{5000, 7000}));
  EXPECT_EQ(UserDocOf(doc)->GetInPlaceScroll(), (SIZE{30, 40}));
  Close(doc);

  // A 1.01 record holds the number only: the extent is the default.
  PutRecord(file, [](TXArchiveOut& ar) { ar << uint32_t{9}; },
            TXArchiveHeader("V1.0.1", "Tessellographix 4.0.2 format", 1.01));
  doc = OpenDoc(file);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetOleDocument()->PeekNextItemNumber(), 9u);
  EXPECT_EQ(UserDocOf(doc)->GetItemExtent(), (SIZE{12000, 15000}));
  Close(doc);
}

TEST_F(TemplateFixture, AForeignOrTruncatedRecordFailsTheOpenCleanly) {
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  ASSERT_TRUE(doc->Save().Succeeded());
  Close(doc);
  struct Case {
    const char* what;
    TXArchiveHeader header;
    size_t cut;
  };
  const Case cases[] = {
      {"foreign", TXArchiveHeader("V1.0.2", "Another format", 1.02), SIZE_MAX},
      {"newer", TXArchiveHeader("V9.0", "Tessellographix 4.0.2 format", 9.0), SIZE_MAX},
      {"truncated", TXArchiveHeader("V1.0.2", "Tessellographix 4.0.2 format", 1.02), 60},
  };
  for (const Case& c : cases) {
    PutRecord(file, [](TXArchiveOut& ar) { ar << uint32_t{3} << int32_t{1} << int32_t{2} << int32_t{3} << int32_t{4}; },
              c.header, c.cut);
    TXString why;
    EXPECT_EQ(app->OpenDocumentInMemory(&file, why), nullptr) << c.what;
    EXPECT_EQ(why, "the document's record of embedded objects is damaged") << c.what;
    EXPECT_EQ(app->GetDocumentCount(), 0) << c.what;
    EXPECT_TRUE(m_main->GetChildren().empty()) << c.what;
  }
}

// The File menu's Save, sent to the main window, reaches the active
// document's window: a document without a file is saved as the file the
// user names, then into that file; Save As is offered too.
TEST_F(TemplateFixture, TheSaveCommandOfTheMainWindowSavesTheActiveDocument) {
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  ASSERT_NE(doc, nullptr);
  for (const UINT id : {kTXCmdFileSave, kTXCmdFileSaveAs}) {
    CCmdUI state(id);
    EXPECT_TRUE(m_main->OnCmdMsg(id, &state)) << id;
    EXPECT_TRUE(state.m_bEnabled) << id;
  }
  const std::filesystem::path target = m_home.dir / "saved.rep";
  TXScriptedAnswer named;
  named.kind = TXQuestionKind::FileDialog;
  named.answer = IDOK;
  named.textAnswer = target.string();
  TXUserAgent::Get().Script(named);
  doc->SetModified(1);
  ::SendMessage(m_main->m_hWnd, WM_COMMAND, kTXCmdFileSave, 0);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->GetPath(), target.string());
  ASSERT_TRUE(std::filesystem::exists(target));

  // Now with a file: no question, the file is written again.
  std::filesystem::remove(target);
  TXUserAgent::Get().ClearLog();
  doc->SetModified(1);
  ::SendMessage(m_main->m_hWnd, WM_COMMAND, kTXCmdFileSave, 0);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_TRUE(TXUserAgent::Get().GetLog().empty());
  Close(doc);
}

TEST_F(TemplateFixture, InPlaceResizesOfMoreThanOnePixelRescaleTheExtentAndTheZoomFollowsIt) {
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  CGUIUserDoc* d = UserDocOf(doc);
  SIZE num, den;
  const RECT pos{0, 0, 100, 50};
  d->GetZoomFactor(&num, &den, &pos);
  EXPECT_EQ(num, (SIZE{100, 50}));
  EXPECT_EQ(den, num) << "no extent yet: 1:1";

  CTXUserOleIPFrameWnd frame;
  frame.SetCurrentSize(SIZE{200, 100});
  d->SetInPlaceFrame(&frame);
  d->SetItemExtent(SIZE{4000, 2000});
  doc->SetModified(0);
  d->OnSetItemRects(RECT{0, 0, 201, 100}, RECT{0, 0, 201, 100});
  EXPECT_EQ(d->PeekItemExtent(), (SIZE{4000, 2000}));
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(d->GetItemUpdateCount(), 0);
  d->OnSetItemRects(RECT{0, 0, 203, 100}, RECT{0, 0, 203, 100});
  EXPECT_EQ(d->PeekItemExtent(), (SIZE{4000 * 203 / 201, 2000}));
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(d->GetItemUpdateCount(), 1);
  d->GetZoomFactor(&num, &den, &pos);
  EXPECT_EQ(den, (SIZE{4039 * 96 / 2540, 2000 * 96 / 2540}));

  // Drawn in place: the frame's size, and the extent in twips as the source.
  SIZE drawn;
  ASSERT_TRUE(d->DrawInPlace(nullptr, drawn));
  EXPECT_EQ(d->GetLastTargetRect().right, 203);
  EXPECT_EQ(d->GetLastSourceRect().right, TXHimetricToTwips(4039));
  d->SetInPlaceFrame(nullptr);
  Close(doc);
}

TEST_F(TemplateFixture, ASecondRegistrationKeepsTheFirstListAndRewritesTheSecond) {
  const TXString clsid = kTXUserDocClassId;
  TXString value;
  ASSERT_TRUE(TXReadClassesRegistry("Deskapp.Document", value));
  EXPECT_EQ(value, "Deskapp Document");
  ASSERT_TRUE(TXReadClassesRegistry("CLSID\\" + clsid + "\\Verb\\0", value));
  EXPECT_EQ(value, "&Edit,0,2");
  ASSERT_TRUE(TXReadClassesRegistry("CLSID\\" + clsid + "\\LocalServer32", value));
  EXPECT_EQ(value, TXGetServerModulePath());
  ASSERT_TRUE(TXReadClassesRegistry("CLSID\\" + clsid + "\\MiscStatus", value));
  EXPECT_EQ(value, "32");

  // Someone changed one entry of each list; registering again keeps the
  // first and rewrites the second.
  COleTemplateServer* server = TXGetTemplateServer();
  ASSERT_NE(server, nullptr);
  ASSERT_TRUE(server->UpdateRegistry(OAT_INPLACE_SERVER, {},
                                     {TXMakeRegistryEntry("CLSID\\%1\\MiscStatus|0", ""),
                                      TXMakeRegistryEntry("CLSID\\%1\\Verb\\0|%s,0,0", "Other")}));
  ASSERT_TRUE(server->UpdateRegistry(OAT_INPLACE_SERVER, TXMakeKeptRegistryEntries(),
                                     TXMakeRewrittenRegistryEntries("&Edit", "&Open")));
  ASSERT_TRUE(TXReadClassesRegistry("CLSID\\" + clsid + "\\MiscStatus", value));
  EXPECT_EQ(value, "0");
  ASSERT_TRUE(TXReadClassesRegistry("CLSID\\" + clsid + "\\Verb\\0", value));
  EXPECT_EQ(value, "&Edit,0,2");
  EXPECT_EQ(TXMakeRegistryEntry("k|%s,0,2", "V"), TXString(std::string("k\0V,0,2", 7)));
}

}  // namespace
