#include "deskshell/launch.h"

#include <memory>

#include "appframe/application.h"
#include "appframe/doc_engine.h"
#include "deskshell/user_app_engine.h"
#include "fndkit/file_descriptor.h"
#include "mfc/win_app.h"
#include "scripter/scripter.h"
#include "storecon/storage_container.h"
#include "storecon/storecon.h"
#include "tx/user_doc_engine_interface.h"
#include "utilkit/launch_record.h"

namespace {

const TXLaunchOption kLaunchOptions[] = {
    {"-batch", 1, TXOnBatchOption},
    {"-script", 1, TXOnScriptOption},
};
constexpr int kLaunchOptionCount = 2;

// Before main, so that the framework knows the options it must leave alone.
const bool kRegistered = TXRegisterLaunchOptions(kLaunchOptions, kLaunchOptionCount);

// The class library's own flags (CCommandLineInfo), without their mark.
bool IsFrameworkFlag(const TXString& flag) {
  static const char* const kFlags[] = {"embedding", "automation", "p", "pt", "dde", "unregister", "unregserver"};
  TXString lower = flag;
  lower.MakeLower();
  for (const char* f : kFlags)
    if (lower == f) return true;
  return false;
}

TXString& Detail() {
  static TXString detail;
  return detail;
}

bool IsDocumentOpen(TXAppEngine* app, TXDocEngine* doc) {
  for (int i = 0; app && i < app->GetDocumentCount(); ++i)
    if (app->GetDocument(i) == doc) return true;
  return false;
}

int RunBatchScript(TXUserBusClient* client, TXScriptingObject* script, const TXLaunchRequest* request) {
  const TXFileDescriptor* file = request->m_pFile;
  if (!file) return kTXLaunchNoFile;
  Detail() = file->GetFullPath();
  if (!file->Exists()) return kTXLaunchNoDocument;
  auto* engine = static_cast<TXUserAppEngine*>(client->GetAppEngine());
  TXStorecon::ClearLastError();
  std::unique_ptr<TXStorageContainer> container(TXStorageContainer::Open(file, 0, 2, 1));
  if (!container) {
    const int error = TXStorecon::GetLastError();
    Detail() = TXStorecon::GetLastErrorText().IsEmpty() ? file->GetFullPath()
                                                          : file->GetFullPath() + ": " + TXStorecon::GetLastErrorText();
    TXStorecon::ClearLastError();
    return TXLaunchCodeOfContainerError(error);
  }
  if (engine->GetBatchClientObject().Failed() || !client->m_pBatchClient) return kTXLaunchNoBatchClient;
  // From here on the batch client is released on every path.
  struct BatchClientRelease {
    TXUserAppEngine* engine;
    ~BatchClientRelease() { (void)engine->ReleaseBatchClientObject(); }  // a refused release keeps it for the close step
  } release{engine};
  TXSuccess read;
  TXString text;
  client->m_pBatchClient->ReadBatchScript(read, container.get(), text);
  if (read.Failed()) {
    Detail() = file->GetFullPath() + " holds no batch script";
    return kTXLaunchScriptUnreadable;
  }
  container.reset();
  TXDocEngine* doc = client->OpenDocument(file, 0, 0, 0);
  if (!doc) {
    if (!engine->GetLastOpenError().IsEmpty()) Detail() = file->GetFullPath() + ": " + engine->GetLastOpenError();
    return kTXLaunchOpenFailed;
  }
  int code = script->RunText(text);
  Detail() = script->GetLastMessage();
  if (IsDocumentOpen(engine, doc))
    if (auto* user = dynamic_cast<TXUserDocEngine*>(doc)) user->WaitForWorker();
  TXSuccess closed;
  if (IsDocumentOpen(engine, doc)) client->CloseDocument(closed, doc, 3);
  else closed = TXSuccess::Failure();  // the script closed it: there is nothing left to close
  if (closed.Failed() && code == kTXLaunchSucceeded) code = kTXLaunchCloseFailed;
  return code;
}

int RunScriptFile(TXScriptingObject* script, const TXLaunchRequest* request) {
  if (!request->m_pFile) return kTXLaunchNoFile;
  TXSuccess loaded;
  TXString text;
  script->LoadFile(loaded, text, request->m_pFile->GetFullPath());
  if (loaded.Failed()) {
    Detail() = script->GetLastMessage();
    return kTXLaunchScriptUnreadable;
  }
  const int code = script->RunText(text);
  Detail() = script->GetLastMessage();
  return code;
}

}  // namespace

const char* const kTXUsageText =
    "usage: deskshell [document]\n"
    "       deskshell -script <script file>\n"
    "       deskshell -batch \"<text>|<document>\"\n";

void TXOnBatchOption(TXLaunchRecord* record, const TXString& value) {
  auto* request = static_cast<TXLaunchRequest*>(record);
  request->SetSilent(true);
  request->SetUnattended(true);
  request->m_bBatch = 1;
  request->m_bRun = 1;
  const int bar = value.Find('|');
  if (bar < 0) return;
  request->SetText(value.Left(bar));
  request->SetFile(new TXFileDescriptor(value.Mid(bar + 1)));
}

void TXOnScriptOption(TXLaunchRecord* record, const TXString& value) {
  auto* request = static_cast<TXLaunchRequest*>(record);
  request->m_bRun = 1;
  request->SetFile(new TXFileDescriptor(value));
}

void TXParseLaunchOptions(TXLaunchRequest* request, int& status) {
  (void)kRegistered;
  const CWinApp* app = AfxGetApp();
  TXParseLaunchCommandLine(request, kLaunchOptions, kLaunchOptionCount,
                           app ? app->m_arguments : std::vector<TXString>(), status);
}

TXString TXLastLaunchDetail() { return Detail(); }

void TXRunLaunchScript(TXUserBusClient* client, TXSuccess& result, const TXLaunchRequest* request) {
  Detail().Empty();
  int code = kTXLaunchSucceeded;
  TXScriptingObject* script = TXUserAppEngine::GetScriptingObject(client);
  if (!script) code = kTXLaunchNoScripting;
  else if (request && request->m_bBatch) code = RunBatchScript(client, script, request);
  else if (request && request->m_bRun) code = RunScriptFile(script, request);
  TXStatusReport::SetLaunchCode(code);
  TXSuccess released;
  TXUserAppEngine::ReleaseScriptingObject(client, released);
  (void)released;  // a refused release keeps the object for the next one
  if (code == kTXLaunchQuit) {
    TXSuccess exited;
    client->ApplicationExit(exited);
    (void)exited;  // the exit is posted to the loop
  }
  result = TXSuccess::From(code == kTXLaunchSucceeded);
}

int TXLaunchCodeOfContainerError(int error) {
  return error >= 1 && error <= 12 ? 2019 + error : kTXLaunchContainerFailed;
}

TXString TXLaunchCodeText(int code) {
  switch (code) {
    case kTXLaunchSucceeded: return "the run succeeded";
    case kTXLaunchNoScripting: return "no scripting object: the scripting right is missing or SCRIPTER is not available";
    case kTXLaunchNoBatchClient: return "the batch client was not obtained";
    case kTXLaunchNoDocument: return "the document does not exist";
    case kTXLaunchNoFile: return "no file was named";
    case kTXLaunchContainerFailed: return "the document cannot be opened as a container";
    case kTXLaunchOpenFailed: return "the document cannot be opened";
    case kTXLaunchScriptUnreadable: return "the script cannot be read";
    case kTXLaunchQuit: return "the script ended the application";
    case kTXLaunchException: return "the launch run failed unexpectedly";
    case kTXLaunchCloseFailed: return "the document cannot be closed after the run";
    default: break;
  }
  if (code >= 2020 && code <= 2031)
    return TXString("the document is not a usable container: ") + TXStorecon::GetErrorText(code - 2019);
  return TXString::Formatted("the script failed with code %d", code);
}

int TXLaunchExitStatus(int code) { return code == kTXLaunchSucceeded || code == kTXLaunchQuit ? 0 : 1; }

bool TXCheckLaunchArguments(const std::vector<TXString>& args, TXString& why) {
  for (size_t i = 0; i < args.size(); ++i) {
    const TXString& a = args[i];
    if (const TXLaunchOption* option = TXFindLaunchOption(a)) {
      if (option->takesValue && (i + 1 >= args.size() || TXFindLaunchOption(args[i + 1]))) {
        why = a + " needs a value";
        return false;
      }
      if (option->takesValue) ++i;
      continue;
    }
    if (a.GetLength() > 1 && a.GetAt(0) == '-' && !IsFrameworkFlag(a.Mid(1))) {
      why = "unknown option " + a;
      return false;
    }
  }
  return true;
}
