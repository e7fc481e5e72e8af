#include "deskshell/user_app.h"

#include <dlfcn.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include "deskshell/launch.h"
#include "deskshell/preference_sheet.h"
#include "deskshell/preferences_holder.h"
#include "deskshell/user_app_engine.h"
#include "eventwire/bus.h"
#include "settingsreg/report_user_preferences.h"
#include "utilkit/app_mode.h"
#include "widgetkit/resource_texts.h"
#include "widgetkit/user_rights.h"


namespace {
void Log(const TXString& line) { std::fprintf(stderr, "deskshell: %s\n", line.c_str()); }
}  // namespace

CGUIUserApp::CGUIUserApp() : TXApplication("deskapp") {}

TXUserAppEngine* CGUIUserApp::GetUserEngine() const { return static_cast<TXUserAppEngine*>(GetAppEngine()); }

BOOL CGUIUserApp::InitInstance() {
  if (!TXApplication::InitInstance()) return FALSE;
  TXLoadUserDirectories();
  TXLaunchRequest* request = GetUserEngine()->GetBusClient()->GetLaunchRequest();
  if (request && request->m_bRun) {
    try {
      (void)RunLaunchRequest(request);  // its code went to the status report
    } catch (...) {
      TXStatusReport::SetLaunchCode(kLaunchCodeScriptFailed);
    }
  }
  std::error_code ec;
  const auto program = std::filesystem::canonical("/proc/self/exe", ec);
  if (!ec) (void)TXLoadPortalBridge(TXPortalBridgePath(program.string()));  // a missing bridge is no fault
  return TRUE;
}

BOOL CGUIUserApp::ProbeAnalysisModule() {
  BOOL answer = TXApplication::ProbeAnalysisModule();
  if (answer) TXProbeAnalysisLink(GetUserEngine()->GetBusClient());
  return answer;
}

BOOL CGUIUserApp::CreateAppEngine(TXAppEngine** out) {
  if (!out) return FALSE;
  *out = new (std::nothrow) TXUserAppEngine();
  return *out ? TRUE : FALSE;
}

BOOL CGUIUserApp::CreatePreferences() {
  TXUserAppEngine* engine = GetUserEngine();
  auto* holder = new (std::nothrow) TXPreferencesHolder();
  engine->SetPreferences(std::unique_ptr<TXFirst>(holder));
  TXLaunchRequest* request = engine->GetBusClient()->GetLaunchRequest();
  engine->SetMRUListLength(request && request->m_bBatch ? 0 : (holder ? holder->GetMRUListNumber() : 0));
  return TRUE;
}

BOOL CGUIUserApp::CreateMainWindow(CFrameWnd** out) {
  if (!out) return FALSE;
  auto* frame = new (std::nothrow) CGUIUserMainFrame();
  *out = frame;
  if (!frame) return FALSE;
  if (!frame->LoadFrame(CGUIUserMainFrame::kResourceId, CGUIUserMainFrame::kStyle, nullptr, nullptr)) {
    *out = nullptr;  // the frame deleted itself
    return FALSE;
  }
  frame->DragAcceptFiles();
  SetMainWindowObject(std::make_unique<TXUserMainWindow>(GetUserEngine(), frame));
  return TRUE;
}

BOOL CGUIUserApp::InitTitle() {
  GetUserEngine()->SetTitle(TXResourceTexts::Get(8500));
  GetUserEngine()->CreateScriptToolTips();
  return TRUE;
}

int CGUIUserApp::GetStartFlag() {
  const CCommandLineInfo* info = m_pCmdInfo;
  if (!info) return 1;
  const bool plain = (info->m_nShellCommand == CCommandLineInfo::FileNew ||
                      info->m_nShellCommand == CCommandLineInfo::FileNothing) &&
                     !info->m_bRunEmbedded && !info->m_bRunAutomated;
  return plain ? 0 : 1;
}

BOOL CGUIUserApp::InitDocumentTemplates(TXLaunchRequest* request) {
  TXMsg templates(nullptr, "USERDOCENG");
  templates.m_nCommand = TXMsg::kCmdSpecific;
  if (TXBus::SendMessage(templates).Failed()) {
    Log("the document engine made no document template");
    return FALSE;
  }
  for (const char* component : {"unvman", "lov"}) {
    if (TXLoadSuiteComponent(component).Failed()) {
      Log(TXString::Formatted("the suite component %s is not configured", component));
      return FALSE;
    }
  }
  if (request && request->m_bBatch) {
    if (request->m_bRun) {
      try {
        (void)RunLaunchRequest(request);
      } catch (...) {
        TXStatusReport::SetLaunchCode(kLaunchCodeScriptFailed);
      }
    }
    return FALSE;  // a batch start ends after its script
  }
  TXRunStartActions(GetUserEngine(), GetStartFlag());
  return TRUE;
}

BOOL CGUIUserApp::CreateLaunchRequest(TXLaunchRequest** out, int32_t value) {
  if (!TXApplication::CreateLaunchRequest(out, value) || !*out) return FALSE;
  int status = 0;
  TXParseLaunchOptions(*out, status);
  // A batch launch runs without user interface and with no one watching.
  if ((*out)->IsSilent()) TXAppMode::SetSilent(true);
  if ((*out)->IsUnattended()) TXAppMode::SetUnattended(true);
  return status == 1 ? TRUE : FALSE;
}

BOOL CGUIUserApp::GetApplicationId(TXString& id) {
  id = "deskapp";
  return TRUE;
}

BOOL CGUIUserApp::RunLaunchRequest(TXLaunchRequest* request) {
  TXSuccess result;
  TXRunLaunchScript(GetUserEngine()->GetUserBusClient(), result, request);
  return result.Succeeded() ? TRUE : FALSE;
}

BOOL CGUIUserApp::RebuildToolBars() {
  if (!TXApplication::RebuildToolBars()) return FALSE;
  auto* frame = dynamic_cast<CGUIUserMainFrame*>(m_pMainWnd);
  if (!frame) return TRUE;
  CDockState kept;
  frame->GetDockState(kept);
  frame->DestroyToolBars();
  frame->DestroyFormulaBar();
  frame->CreateToolBars();
  frame->CreateFormulaBar();
  frame->SetDockState(kept);
  return TRUE;
}

void TXRunStartActions(TXUserAppEngine* engine, int flag) {
  TXPreferencesHolder* prefs = engine ? engine->GetPreferencesHolder() : nullptr;
  if (!prefs) return;
  if (prefs->GetAutoImportDomains()) {
    Log("start action: import the domains");
    TXImportDomains(engine);
  }
  if (prefs->GetNotifyDocumentReception()) {
    Log("start action: check received documents");
    engine->CheckReceivedDocuments();
  }
  if (flag != 0) return;
  if (prefs->GetShowWelcomeWizard() && TXCheckUserRight(CGUIUserApp::kRightWelcomeWizard) == kTXRightHeld) {
    Log("start action: the welcome wizard");
    engine->RunNewDocumentWizard(true, false);
    return;
  }
  if (prefs->GetReopenLastOpenDoc()) {
    Log("start action: reopen the last documents");
    TXReopenLastDocuments(engine);
  }
}

void TXImportDomains(TXUserAppEngine* engine) {
  TXDomainManager* domains = engine->GetSession().GetDomainManager();
  if (!domains) return;
  // Domains are the files of the domains folder, read here; none is ever
  // offered by a server for import, so there is nothing to fetch.
  TXBusClient* client = engine->GetBusClient();
  domains->Attach(client);
  domains->EnsureRead();
  domains->Detach(client);
}

void TXReopenLastDocuments(TXUserAppEngine* engine) {
  std::vector<TXFileDescriptor> files;
  if (TXPrfUser_GetLastOpenDocFileDescList(files).Failed()) return;
  for (const TXFileDescriptor& f : files) {
    if (!f.Exists()) continue;
    (void)engine->OpenFile(&f);  // one that cannot be opened is told; the others still open
  }
}

TXString TXPortalBridgePath(const TXString& programPath) {
  const std::filesystem::path bin = std::filesystem::path(programPath.str()).parent_path();
  return TXString((bin.parent_path() / "lib" / "libportalbridge.so").string());
}

bool TXLoadPortalBridge(const TXString& libraryPath) {
  // Only an absolute path: a bare name would be searched for along
  // LD_LIBRARY_PATH and elsewhere.
  if (!std::filesystem::path(libraryPath.str()).is_absolute()) return false;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(libraryPath.str(), ec)) return false;
  void* handle = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) return false;
  Log("portal bridge " + libraryPath);
  if (auto init = reinterpret_cast<void (*)()>(dlsym(handle, "PORTALBRIDGE_Initialize"))) init();
  return true;  // stays loaded for the life of the process
}
