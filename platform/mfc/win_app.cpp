/*
 * Keeps the one application object that the Afx functions look up, and carries the program from
 * its arguments through InitInstance and the message loop to its exit code. Run alternates between
 * idle work and messages, offering each message to the frames above its window before it is
 * dispatched. File commands go to the first document template, while saving and closing walk
 * through all of them in the order they were added.
 */
#include "mfc/win_app.h"

#include "mfc/doc_template.h"
#include "mfc/document.h"
#include "mfc/frame_wnd.h"
#include "win32/menu.h"

#include <atomic>

#include "mfc/doc_template.h"
#include "mfc/document.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {
std::atomic<CWinApp*> g_app{nullptr};
}

CWinApp::CWinApp(LPCSTR appName) : m_pszAppName(appName) { g_app = this; }

CWinApp::~CWinApp() {
  // Newest first: a template's documents close with it.
  while (!m_templates.empty()) {
    CDocTemplate* t = m_templates.back();
    // Off the list before the delete, so code that runs while the template is going cannot find it
    // here, and a RemoveDocTemplate call for it answers false.
    m_templates.pop_back();
    delete t;
  }
  CWinApp* self = this;
  // Clears the global only if it still names this object; an application constructed later keeps
  // its place. The exchange may overwrite its first argument, hence the local copy.
  g_app.compare_exchange_strong(self, nullptr);
}

BOOL CWinApp::OnIdle(LONG count) {
  // Only count 0 does any work, so the bars are updated once per idle spell however often an
  // override asks for more.
  if (count == 0 && m_pMainWnd && m_pMainWnd->m_hWnd && ::IsWindowVisible(m_pMainWnd->m_hWnd))
    (void)::SendMessage(m_pMainWnd->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
  return FALSE;
}

int CWinApp::Run() {
  MSG msg;
  LONG idle = 0;
  for (;;) {
    // The peek leaves the message in the queue for GetMessage. If an override answers TRUE for
    // counts 0 and 1 and FALSE for 2, it is called three times and then GetMessage blocks; the
    // next message handled sets the count back to 0.
    while (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idle++)) break;
    }
    BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got == 0) {
      m_nExitCode = static_cast<int>(msg.wParam);
      break;
    }
    if (got < 0) continue;
    if (!PreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    idle = 0;
  }
  return ExitInstance();
}

CWinApp* AfxGetApp() { return g_app.load(); }

BOOL CWinApp::PreTranslateMessage(MSG* msg) {
  if (!msg) return FALSE;
  // A message without a window skips the loop and is dispatched normally.
  for (HWND h = msg->hwnd; h && ::IsWindow(h); h = ::GetParent(h))
    if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandle(h)); frame && frame->PreTranslateMessage(msg))
      return TRUE;
  return FALSE;
}

BOOL AfxTranslateFrameAccelerators(MSG* msg) {
  CWnd* main = AfxGetMainWnd();
  if (!main || !main->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return FALSE;
  auto* mainFrame = static_cast<CFrameWnd*>(main);
  CFrameWnd* frame = mainFrame->GetActiveFrame();
  CDocument* doc = frame ? frame->GetActiveDocument() : nullptr;
  CDocTemplate* t = doc ? doc->GetDocTemplate() : nullptr;
  // The template's table is tried first, so a document type can give a key another meaning than
  // the main frame does. Either way the command goes to the main window, not to the active frame.
  if (t && t->m_hAccelTable && TranslateAccelerator(main->m_hWnd, t->m_hAccelTable, msg)) return TRUE;
  return mainFrame->m_hAccelTable ? TranslateAccelerator(main->m_hWnd, mainFrame->m_hAccelTable, msg) : FALSE;
}

CWnd* AfxGetMainWnd() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_pMainWnd : nullptr;
}

int AfxWinMain() {
  CWinApp* app = AfxGetApp();
  if (!app) return -1;
  if (!app->InitInstance()) return app->ExitInstance();
  return app->Run();
}

int AfxWinMain(int argc, const char* const* argv) {
  CWinApp* app = AfxGetApp();
  if (!app) return -1;
  app->m_arguments.clear();
  // A null entry becomes an empty string, so the later arguments keep their positions.
  for (int i = 1; i < argc && argv; ++i) app->m_arguments.emplace_back(argv[i] ? argv[i] : "");
  return AfxWinMain();
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
  if (!docTemplate) return;
  // The destructor deletes every entry, so a template listed twice would be deleted twice.
  for (CDocTemplate* t : m_templates)
    if (t == docTemplate) return;
  m_templates.push_back(docTemplate);
}

bool CWinApp::RemoveDocTemplate(CDocTemplate* docTemplate) {
  for (auto it = m_templates.begin(); it != m_templates.end(); ++it)
    if (*it == docTemplate) {
      // Erased but not deleted: ownership passes back to the caller.
      m_templates.erase(it);
      return true;
    }
  return false;
}

CDocTemplate* CWinApp::GetDocTemplate(int index) const {
  if (index < 0 || index >= GetDocTemplateCount()) return nullptr;
  return m_templates[static_cast<size_t>(index)];
}

CDocument* CWinApp::OnFileNew() {
  if (m_templates.empty()) return nullptr;
  return m_templates.front()->OpenDocumentFile(nullptr);
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR pathName) {
  // A null path must stop here, because the template takes null as the request for a new document,
  // as OnFileNew does.
  if (m_templates.empty() || !pathName) return nullptr;
  return m_templates.front()->OpenDocumentFile(pathName);
}

BOOL CWinApp::SaveAllModified() {
  for (CDocTemplate* t : m_templates)
    for (int i = 0; i < t->GetDocumentCount(); ++i)
      if (!t->GetDocument(i)->SaveModified()) return FALSE;
  return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL endSession) {
  for (CDocTemplate* t : m_templates) t->CloseAllDocuments(endSession);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) const {
  for (size_t i = 0; i < m_arguments.size(); ++i) {
    const char* a = m_arguments[i].c_str();
    bool flag = a[0] == '-' || a[0] == '/';
    // The arguments "-x" and "a.txt" arrive as ("x", TRUE, FALSE) and ("a.txt", FALSE, TRUE); the
    // last value marks the final argument. An empty argument is no flag.
    info.ParseParam(flag ? a + 1 : a, flag ? TRUE : FALSE, i + 1 == m_arguments.size() ? TRUE : FALSE);
  }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
  // Only the address is kept, so the caller's object must outlive every use of m_pCmdInfo. It is
  // set before the command runs, so code opening the document can already read it.
  m_pCmdInfo = &info;
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNothing:
      return TRUE;
    case CCommandLineInfo::FileNew:
      return OnFileNew() != nullptr;
    case CCommandLineInfo::FileOpen:
      return OpenDocumentFile(info.m_strFileName.c_str()) != nullptr;
    default:
      return FALSE;
  }
}
