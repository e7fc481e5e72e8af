#include "deskshell/user_app_engine.h"

#include <cstdio>
#include <regex>

#include "appframe/doc_engine.h"
#include "deskshell/preferences_holder.h"
#include "eventwire/bus.h"
#include "settingsreg/report_user_preferences.h"
#include "tx/user_doc_engine_interface.h"
#include "utilkit/app_mode.h"
#include "widgetkit/busy_state.h"
#include "widgetkit/file_dialog.h"
#include "widgetkit/resource_texts.h"
#include "widgetkit/user_rights.h"
#include "win32/win_messages.h"

TX_IMPLEMENT_DYNAMIC(TXUserBusClient, TXAppBusClient)

std::unique_ptr<TXMsg> TXUserBusClient::CreateEngineMessage() const {
  return std::make_unique<TXMsg>(this, "USERDOCENG");
}

TXSuccess TXSendCommand(const TXBusClient* sender, const char* engine, uint32_t command, void** result) {
  TXMsg msg(sender, engine);
  msg.m_nCommand = command;
  if (result) msg.SetResult(*result);
  TXSuccess answer = TXBus::SendMessage(msg);
  if (result) *result = msg.GetResult();
  return answer;
}

void TXProbeAnalysisLink(const TXBusClient* sender) {
  if (TXSendCommand(sender, "CUBEROAMER", TXMsg::kCmdProbe).Failed()) return;
  void* link = nullptr;
  if (TXSendCommand(sender, "CUBEROAMER", TXMsg::kCmdSpecific, &link).Failed() || !link) return;
  static_cast<TXAnalysisLink*>(link)->Probe();
}

bool TXIsVersion31File(const TXString& name) {
  // The converter's files are named in upper case as often as not.
  static const std::regex req("[.]req$", std::regex::icase), sql("[.]sql$", std::regex::icase);
  return std::regex_search(name.str(), req) || std::regex_search(name.str(), sql);
}

namespace {

// Widgetkit's busy state around one routed command.
struct Busy {
  Busy() { TXBusyState::Begin(); }
  ~Busy() { TXBusyState::End(); }
};

void Log(const TXString& line) { std::fprintf(stderr, "deskshell: %s\n", line.c_str()); }

}  // namespace

TXUserAppEngine::TXUserAppEngine() : TXAppEngine("deskapp") {}

TXUserAppEngine::~TXUserAppEngine() = default;

std::unique_ptr<TXAppBusClient> TXUserAppEngine::CreateBusClient() {
  return std::make_unique<TXUserBusClient>(this);
}

TXPreferencesHolder* TXUserAppEngine::GetPreferencesHolder() const {
  return dynamic_cast<TXPreferencesHolder*>(GetPreferences());
}

TXSuccess TXUserAppEngine::InitEngine() {
  TXSuccess ok = TXAppEngine::InitEngine();
  if (ok.Succeeded()) SetTitle(TXResourceTexts::Get(8500));
  return ok;
}

uint16_t TXUserAppEngine::GetAutoSaveDelay() {
  TXPreferencesHolder* prefs = GetPreferencesHolder();
  return prefs && prefs->GetAutomaticSave() ? prefs->GetAutomaticSaveDelay() : 0;
}

TXSuccess TXUserAppEngine::ForwardExit(TXSuccess& result) {
  GetBusClient()->ApplicationExit(result);
  return result;
}

TXSuccess TXUserAppEngine::Shutdown() {
  TellRunningScript(kScriptEventExit, TXString());
  TXSuccess released = ReleaseBatchClientObject();
  if (released.Failed()) return released;
  return CloseStep();
}

TXSuccess TXUserAppEngine::GetDocExchange() {
  void* dx = nullptr;
  if (TXSendCommand(GetBusClient(), "DX", TXMsg::kCmdNew, &dx).Failed()) return TXSuccess::Failure();
  GetUserBusClient()->m_pDocExchange = static_cast<TXDocExchange*>(dx);
  return TXSuccess::Success();
}

TXSuccess TXUserAppEngine::GetBatchClientObject() {
  void* client = nullptr;
  if (TXSendCommand(GetBusClient(), "BATCHCLIENT", TXMsg::kCmdNew, &client).Failed()) return TXSuccess::Failure();
  GetUserBusClient()->m_pBatchClient = static_cast<_TXBatchClient*>(client);
  return TXSuccess::Success();
}

TXSuccess TXUserAppEngine::ReleaseInstance(const char* engine, void*& instance) {
  if (!instance) return TXSuccess::Success();
  void* given = instance;
  if (TXSendCommand(GetBusClient(), engine, TXMsg::kCmdRelease, &given).Failed()) return TXSuccess::Failure();
  instance = nullptr;
  return TXSendCommand(GetBusClient(), engine, TXMsg::kCmdReleaseEngine);
}

TXSuccess TXUserAppEngine::ReleaseDocExchange() {
  void* dx = GetUserBusClient()->m_pDocExchange;
  TXSuccess r = ReleaseInstance("DX", dx);
  GetUserBusClient()->m_pDocExchange = static_cast<TXDocExchange*>(dx);
  return r;
}

TXSuccess TXUserAppEngine::ReleaseBatchClientObject() {
  void* client = GetUserBusClient()->m_pBatchClient;
  TXSuccess r = ReleaseInstance("BATCHCLIENT", client);
  GetUserBusClient()->m_pBatchClient = static_cast<_TXBatchClient*>(client);
  return r;
}

void TXUserAppEngine::CheckReceivedDocuments() {
  if (GetSession().IsReady() != 1 || TXAppMode::IsSilent()) return;
  if (GetDocExchange().Failed()) return;
  TXSuccess checked;
  GetUserBusClient()->m_pDocExchange->CheckReceivedDocuments(checked, kReceptionDriver);
  (void)checked;  // the exchange tells the user what it found
  (void)ReleaseDocExchange();  // a refused release keeps the instance for the next use to replace
}

TXDocEngine* TXUserAppEngine::ConvertOldDocument(const TXFileDescriptor* file) {
  void* agent = nullptr;
  if (TXSendCommand(GetBusClient(), "READ31", TXMsg::kCmdNew, &agent).Failed() || !agent) return nullptr;
  TXDocEngine* doc = static_cast<TX31MigrationInterface*>(agent)->Open31Document(file);
  if (TXSendCommand(GetBusClient(), "READ31", TXMsg::kCmdRelease, &agent).Failed()) return nullptr;
  return doc;
}

TXDocEngine* TXUserAppEngine::OpenFile(const TXFileDescriptor* file) {
  if (!file) return nullptr;
  TXDocEngine* doc = nullptr;
  if (TXIsVersion31File(file->GetFullPath())) {
    doc = ConvertOldDocument(file);
    if (!doc) TellOpenFailure(*file, "it could not be converted from version 3.1");
  } else {
    doc = TXAppEngine::OpenFile(file);
  }
  if (doc) {
    auto* user = dynamic_cast<TXUserDocEngine*>(doc);
    Log(TXString::Formatted("opened %s (%d sheets)", file->GetFullPath(), user ? user->GetSheetCount() : 0));
  }
  return doc;
}

void TXUserAppEngine::OpenDocumentDialog() {
  TXFileDialog dialog(true, TXResourceTexts::Get(17503));
  dialog.AddEntry("*.rep;*.req", TXResourceTexts::Get(8531));
  dialog.AddEntry("*.req", TXResourceTexts::Get(8532));
  dialog.AddEntry("*.rep", TXResourceTexts::Get(8533));
  dialog.AddEntry("*", TXResourceTexts::Get(8534));
  dialog.AddEntry("*.sql", TXResourceTexts::Get(8535));
  dialog.SetFolder(m_strLastFolder.IsEmpty() ? TXGetDataRoot() : m_strLastFolder);
  if (dialog.DoModal() != IDOK) return;
  TXFileDescriptor chosen(dialog.GetPathName());
  m_strLastFolder = chosen.GetDirectory();
  if (TXIsVersion31File(chosen.GetFullPath())) {
    (void)ConvertOldDocument(&chosen);  // the migration agent shows its own messages
    return;
  }
  (void)OpenFile(&chosen);  // a file that cannot be opened is told to the user
  TellRunningScript(kScriptEventOpened, chosen.GetFullPath());
}

void TXUserAppEngine::TellRunningScript(int event, const TXString& argument) {
  SendScriptEvent(GetUserBusClient(), event, argument, nullptr);
}

void TXUserAppEngine::RunNewDocumentWizard(bool startup, bool newDocument) {
  TXUserBusClient* client = GetUserBusClient();
  TXDocEngine* engine = client->NewDocument(1, 0);
  if (!engine) return;
  auto* doc = dynamic_cast<TXUserDocEngine*>(engine);
  engine->BeginCommand();
  TXNewFileWizardMsg msg(client);
  msg.m_nCommand = TXMsg::kCmdNew;
  msg.m_pDataManager = doc ? doc->GetDataManager() : nullptr;
  msg.m_nNewDocument = newDocument ? 1 : 0;
  msg.m_nStartup = startup ? 1 : 0;
  bool succeeded = false;
  TXNewFileWizard* wizard = nullptr;
  if (TXBus::SendMessage(msg).Succeeded()) {
    wizard = static_cast<TXNewFileWizard*>(msg.GetResult());
    uint16_t answer = wizard ? wizard->GetAnswer() : 0;
    engine->EndCommand();
    if (answer == 1 && doc) {
      int32_t templ = wizard->GetTemplate();
      int index = templ ? doc->NewSheetFromTemplate(wizard->GetSheetSourceText(), templ, wizard->GetDataItem())
                        : doc->NewSheetFromData(wizard->GetSheetSourceText(), wizard->GetDataItem());
      succeeded = index != -1;
      if (!succeeded)
        Log("the new document's first sheet cannot be made: " +
            (engine->GetLastError().IsEmpty() ? TXString("the report failed") : engine->GetLastError()));
    }
  } else {
    engine->EndCommand();
  }
  if (!succeeded) {
    TXSuccess closed;
    client->CloseDocument(closed, engine, 2);
    (void)closed;  // a new document is never busy once its bracket is closed
  } else {
    Log("new document " + engine->GetDocumentName());
  }
  if (wizard) {
    void* given = wizard;
    (void)TXSendCommand(client, "DOCWIZ_NEWFILE", TXMsg::kCmdRelease, &given);
  }
  (void)TXSendCommand(client, "DOCWIZ_NEWFILE", TXMsg::kCmdReleaseEngine);
}

bool TXUserAppEngine::OnCommand(const TXCommand& command) {
  const uint16_t id = command.id;
  bool handled = false;
  switch (id) {
    case kCmdOptions: {
      Busy busy;
      RunOptionsSheet();
      handled = true;
      break;
    }
    case kCmdWizard: {
      Busy busy;
      RunNewDocumentWizard(false, false);
      handled = true;
      break;
    }
    case kCmdLogin: {
      TXSuccess result;
      GetSession().RunLoginAction(result, GetBusClient());
      (void)result;
      handled = true;
      break;
    }
    case kCmdNewFromWizard:
    case kCmdNewFromWizard2: {
      Busy busy;
      TXReportUserPreferences* prefs = InitReportUserPreferences();
      bool wizard = prefs && prefs->GetUseWizard();
      ReleaseReportUserPreferences(prefs);
      if (wizard) {
        RunNewDocumentWizard(false, true);
      } else if (TXDocEngine* engine = GetBusClient()->NewDocument(1, 0)) {
        if (auto* doc = dynamic_cast<TXUserDocEngine*>(engine)) (void)doc->NewSheet("", "");
      }
      handled = true;
      break;
    }
    case kCmdExchangeDesk: {
      TXSuccess result;
      RunExchangeDeskAction(result);
      (void)result;
      handled = true;
      break;
    }
    case 37879:
    case 38140:
    case 39976:
    case 39978:
    case 40139:
    case 40146:
    case 40148:
    case 40232: {
      Busy busy;
      if (GetDocExchange().Succeeded()) {
        handled = GetUserBusClient()->m_pDocExchange->OnCommand(id);
        (void)ReleaseDocExchange();
      }
      break;
    }
    case kCmdDomains: {
      // There is no domain manager, and no domain dialog to show it.
      Busy busy;
      handled = false;
      break;
    }
    case kCmdBatchDialog:
    case kCmdSendDocument: {
      Busy busy;
      if (GetBatchClientObject().Succeeded() && GetUserBusClient()->m_pBatchClient) {
        handled = GetUserBusClient()->m_pBatchClient->OnCommand(id);
        (void)ReleaseBatchClientObject();
      }
      break;
    }
    default:
      handled = OnScriptCommand(command) || OnWindowCommand(command);
  }
  return handled || TXAppEngine::OnCommand(command);
}

bool TXUserAppEngine::OnUpdateCommandStatus(TXCommandStatus& status) {
  switch (status.id) {
    case kCmdOptions:
    case kCmdWizard:
    case kCmdLogin:
    case kCmdExchangeDesk:
    case 37879:
    case 38140:
    case kCmdDomains:
    case 39976:
    case 39978:
    case 40139:
    case 40146:
    case 40148:
    case 40232:
      status.enabled = true;
      return true;
    case kCmdBatchDialog:
      if (TXCheckUserRight(kRightBatch) != kTXRightHeld) status.enabled = false;
      else if (TXBus::GetEngineId("BATCHCLIENT") != 0) status.enabled = true;
      return true;
    case kCmdSendDocument:
      if (TXBus::GetEngineId("BATCHCLIENT") == 0) return true;
      if (!GetActiveDocument()) return false;
      status.enabled = true;
      return true;
    default:
      if (OnUpdateScriptCommand(status) || OnUpdateWindowCommand(status)) return true;
      return TXAppEngine::OnUpdateCommandStatus(status);
  }
}
