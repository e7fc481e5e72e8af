#include "appframe/application.h"

#include <atomic>

#include "appframe/app_engine.h"
#include "eventwire/bus.h"
#include "fndkit/file_descriptor.h"
#include "win32/front_end.h"
#include "win32/message_queue.h"

namespace {
std::atomic<int> g_launchCode{0};
std::atomic<bool> g_launchReported{false};
std::function<bool(const TXString&)>& ComponentSource() {
  static std::function<bool(const TXString&)> source;
  return source;
}
}  // namespace

void TXStatusReport::SetLaunchCode(int code) {
  g_launchCode = code;
  g_launchReported = true;
}
int TXStatusReport::GetLaunchCode() { return g_launchCode; }
bool TXStatusReport::HasLaunchCode() { return g_launchReported; }
void TXStatusReport::ResetForTests() {
  g_launchCode = 0;
  g_launchReported = false;
}

TXLaunchRequest::~TXLaunchRequest() { delete m_pFile; }

void TXLaunchRequest::SetFile(TXFileDescriptor* file) {
  if (file == m_pFile) return;
  delete m_pFile;
  m_pFile = file;
}

void TXSetSuiteComponentSource(std::function<bool(const TXString&)> source) { ComponentSource() = std::move(source); }

TXSuccess TXLoadSuiteComponent(const TXString& name) {
  const auto& source = ComponentSource();
  return TXSuccess::From(source && source(name));
}

TXApplication::TXApplication(const char* name) : CWinApp(name) {}

TXApplication::~TXApplication() {
  // Normally gone in ExitInstance; a program that never ran still lets go.
  m_mainWindow.reset();
  m_engine.reset();
}

BOOL TXApplication::CreateLaunchRequest(TXLaunchRequest** out, int32_t value) {
  if (!out) return FALSE;
  auto* request = new (std::nothrow) TXLaunchRequest();
  if (request) request->m_nFrameworkValue = value;
  *out = request;
  return request ? TRUE : FALSE;
}

BOOL TXApplication::CreateAppEngine(TXAppEngine** out) {
  if (!out) return FALSE;
  *out = new (std::nothrow) TXAppEngine(m_strAppId.IsEmpty() ? TXString("deskapp") : m_strAppId);
  return *out ? TRUE : FALSE;
}

BOOL TXApplication::GetApplicationId(TXString& id) {
  id = m_pszAppName;
  return TRUE;
}

BOOL TXApplication::CreateMainWindow(CFrameWnd** out) {
  if (!out) return FALSE;
  *out = nullptr;
  return FALSE;
}

BOOL TXApplication::InitDocumentTemplates(TXLaunchRequest* request) {
  (void)request;
  return TRUE;
}

BOOL TXApplication::CreateAppGUI(TXAppGUI** out) {
  if (!out) return FALSE;
  *out = new (std::nothrow) TXAppGUI(1, 132, 272);
  return *out ? TRUE : FALSE;
}

BOOL TXApplication::RunLaunchRequest(TXLaunchRequest* request) {
  (void)request;
  return TRUE;
}

BOOL TXApplication::InitInstance() {
  // Only '-' marks a flag here: a path such as /tmp/a.rep is a file name.
  // The program's launch options are its launch request's, not the
  // command-line record's.
  const std::vector<TXString> rest = TXWithoutLaunchOptions(m_arguments);
  for (size_t i = 0; i < rest.size(); ++i) {
    const char* a = rest[i].c_str();
    const bool flag = a[0] == '-';
    m_cmdInfo.ParseParam(flag ? a + 1 : a, flag ? TRUE : FALSE, i + 1 == rest.size() ? TRUE : FALSE);
  }
  m_pCmdInfo = &m_cmdInfo;
  m_bStarted = StartUp() != FALSE;
  return m_bStarted ? TRUE : FALSE;
}

BOOL TXApplication::StartUp() {
  TXLaunchRequest* made = nullptr;
  if (!CreateLaunchRequest(&made, 0)) return FALSE;
  std::unique_ptr<TXLaunchRequest> request(made);

  TXAppEngine* engine = nullptr;
  if (!CreateAppEngine(&engine) || !engine) return FALSE;
  m_engine.reset(engine);
  if (m_engine->InitEngine().Failed()) return FALSE;
  TXAppBusClient* client = m_engine->GetBusClient();
  client->SetLaunchRequest(std::move(request));

  if (!GetApplicationId(m_strAppId)) return FALSE;
  if (!CreatePreferences()) return FALSE;
  CFrameWnd* frame = nullptr;
  if (!CreateMainWindow(&frame) || !frame) return FALSE;
  m_pMainWnd = frame;
  client->GetSession().SetReady(true);
  if (!InitTitle()) return FALSE;
  if (!InitDocumentTemplates(client->GetLaunchRequest())) return FALSE;
  TXAppGUI* gui = nullptr;
  if (!CreateAppGUI(&gui) || !gui) return FALSE;
  m_gui.reset(gui);
  (void)ProbeAnalysisModule();  // its answer only tells whether the module was asked
  // On a display the main window shows, filling the screen, before the
  // file opens in it; headless it stays an object nobody sees.
  if (TXGetDisplayFrontEnd() && m_pMainWnd) m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
  OpenCommandLineFile();
  m_engine->StartAutomaticSave();
  return TRUE;
}

void TXApplication::OpenCommandLineFile() {
  if (m_cmdInfo.m_nShellCommand != CCommandLineInfo::FileOpen) return;
  TXFileDescriptor file(m_cmdInfo.m_strFileName);
  (void)m_engine->OpenFile(&file);  // a file that cannot be opened is told to the user, and start-up goes on
}

int TXApplication::Run() {
  MSG msg;
  bool idled = false;
  for (;;) {
    if (TXBus::DeliverPosted() > 0) continue;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!TXGetDisplayFrontEnd()) break;  // idle: nothing will come
      // On a display the user is still to come. Idle work once per idle
      // spell; bus posts do not wake the queue, so look again soon.
      if (!idled)
        for (LONG count = 0; OnIdle(count); ++count) {
        }
      idled = true;
      (void)TXWaitMessage(100);
      continue;
    }
    // A paint does not begin another idle spell (the idle work's own
    // repaints would otherwise bring it back at once).
    if (msg.message != WM_PAINT) idled = false;
    if (msg.message == WM_QUIT) {
      m_nExitCode = static_cast<int>(msg.wParam);
      break;
    }
    if (!PreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  return ExitInstance();
}

int TXApplication::ExitInstance() {
  if (!m_bExited) {
    m_bExited = true;
    if (m_engine) m_engine->StopAutomaticSave();
    if (m_engine && m_engine->Shutdown().Failed() && m_bStarted && m_nExitCode == 0) m_nExitCode = 1;
    if (CWnd* main = m_pMainWnd) {
      m_pMainWnd = nullptr;
      main->DestroyWindow();
    }
    m_mainWindow.reset();
    m_gui.reset();
    m_engine.reset();
  }
  return m_bStarted ? m_nExitCode : kExitStartFailed;
}
