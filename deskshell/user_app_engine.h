#pragma once
// TXUserAppEngine and TXUserBusClient: the program's application engine
// and the bus client it sends under.
//
// The engine routes the global commands: to the Options sheet, to the
// framework, or to an engine on the bus: the document exchange "DX", the
// batch client "BATCHCLIENT", the version 3.1 migration agent "READ31", the
// new-document wizard "DOCWIZ_NEWFILE", the analysis module "CUBEROAMER"
// and the scripting engine "SCRIPTER". An engine that does not answer 1 is
// treated as absent: the command is not answered and reaches the framework.
//
//   TXCommand open{32986};
//   engine.OnCommand(open);              // the new-document wizard
//   TXCommandStatus s{39897};
//   engine.OnUpdateCommandStatus(s);     // off without user right 84
//
// The document exchange and the batch client live only for one command:
// each use gets the instance with command 1 and releases it with 2 and 3;
// an instance stays in the bus client only when its release was refused.

#include <cstdint>
#include <memory>

#include "appframe/app_engine.h"
#include "fndkit/file_descriptor.h"
#include "tx/shell_services.h"

class TXPreferencesHolder;
class TXScriptingObject;

class TXUserBusClient : public TXAppBusClient {
  TX_DECLARE_DYNAMIC(TXUserBusClient)
 public:
  explicit TXUserBusClient(TXAppEngine* engine) : TXAppBusClient(engine) {}

  // A message of "USERDOCENG" from this client, command 0.
  std::unique_ptr<TXMsg> CreateEngineMessage() const;

  TXDocExchange* m_pDocExchange = nullptr;
  _TXBatchClient* m_pBatchClient = nullptr;
  // The shared scripting object ("SCRIPTER" command 5), kept between uses.
  TXScriptingObject* m_pScriptingObject = nullptr;
};

class TXUserAppEngine : public TXAppEngine {
 public:
  // Command ids routed here.
  enum : uint16_t {
    kCmdOptions = 32961,
    kCmdWizard = 32986,
    kCmdLogin = 33205,
    kCmdNewFromWizard = 36767,
    kCmdNewFromWizard2 = 36985,
    kCmdExchangeDesk = 36957,
    kCmdDomains = 38981,
    kCmdBatchDialog = 39897,
    kCmdSendDocument = 39977,
  };
  // The right that the batch client's dialog needs.
  static constexpr uint32_t kRightBatch = 84;
  // The driver whose received documents are checked.
  static constexpr const char* kReceptionDriver = "DX SQLTX Driver";
  static constexpr uint16_t kDocumentFileType = 57;

  TXUserAppEngine();
  ~TXUserAppEngine() override;

  TXUserBusClient* GetUserBusClient() { return static_cast<TXUserBusClient*>(GetBusClient()); }
  TXPreferencesHolder* GetPreferencesHolder() const;

  TXSuccess InitEngine() override;
  TXSuccess Shutdown() override;
  const TXString& GetTitle() const { return m_strTitle; }
  void SetTitle(const TXString& title) { m_strTitle = title; }
  // The tool tips of the five script commands (37870 ... 37866), from the
  // preferences' script tool tips; the helper object is the engine's.
  void CreateScriptToolTips();
  void DeleteScriptToolTips();
  // After the preferences changed: the tool tips again, and received
  // documents when NotifyDocumentReception is on. 0 when the framework's
  // step fails.
  int RefreshScriptSettings();
  uint16_t GetAutoSaveDelay() override;
  void OpenDocumentDialog() override;
  // .req and .sql files (any case) go to the migration agent, the others
  // to the framework's open.
  TXDocEngine* OpenFile(const TXFileDescriptor* file) override;
  uint16_t GetDocumentFileType() const { return kDocumentFileType; }
  TXSuccess ForwardExit(TXSuccess& result) override;

  bool OnCommand(const TXCommand& command) override;
  bool OnUpdateCommandStatus(TXCommandStatus& status) override;

  void RunNewDocumentWizard(bool startup, bool newDocument);
  void CheckReceivedDocuments();
  TXSuccess GetDocExchange();
  TXSuccess ReleaseDocExchange();
  TXSuccess GetBatchClientObject();
  TXSuccess ReleaseBatchClientObject();
  TXDocEngine* ConvertOldDocument(const TXFileDescriptor* file);

  // The script commands: 37866-37870 (script slots 5 ... 1), 37950, 37953,
  // 37955, 38119 and 38120; any other id answers false. Updates are quiet:
  // a user without the scripting right sees the commands disabled, and the
  // refusal box only when choosing one.
  bool OnScriptCommand(const TXCommand& command);
  bool OnUpdateScriptCommand(TXCommandStatus& status);
  // The window commands of the application's main frame: 32877 shows or
  // hides the bar titled 8506, 40839 customises the bars, 40841 shows or
  // hides the formula bar. Other ids answer false.
  bool OnWindowCommand(const TXCommand& command);
  bool OnUpdateWindowCommand(TXCommandStatus& status);
  // The Options sheet: made over the bus client, prepared, run, finished.
  void RunOptionsSheet();

  const TXString& GetLastFolder() const { return m_strLastFolder; }
  // The scripting object the client holds, got from "SCRIPTER" (command 5)
  // when it holds none; null when the user lacks the scripting right 120
  // (then, unless `quiet`, the refusal box is shown) or "SCRIPTER" does not
  // answer.
  static TXScriptingObject* GetScriptingObject(TXUserBusClient* client, bool quiet = false);
  // Lets go of the client's object ("SCRIPTER" command 2) unless the
  // application section's "KeepScriptingLoaded" is non-zero; a refused
  // release keeps the object and fails.
  static void ReleaseScriptingObject(TXUserBusClient* client, TXSuccess& result);
  // The state of the object the client would get, 0 without one (quiet).
  static int GetScriptingState(TXUserBusClient* client);
  // Sends the event to the client's object when it is running a script
  // (state 3); nothing otherwise.
  static void SendScriptEvent(TXUserBusClient* client, int code, const TXString& first, const void* second);

 protected:
  std::unique_ptr<TXAppBusClient> CreateBusClient() override;

 private:
  TXSuccess ReleaseInstance(const char* engine, void*& instance);
  // Events of a running script: the program ends (22), a file was opened (0).
  static constexpr int kScriptEventExit = 22;
  static constexpr int kScriptEventOpened = 0;
  void TellRunningScript(int event, const TXString& argument);
  // Runs a script file of a slot or of the open dialog; 2015 ends the
  // application.
  void RunScriptFile(TXScriptingObject* script, const TXFileDescriptor* file);
  // The helper of the script tool tips (on while it exists).
  bool m_bScriptToolTips = false;

  TXString m_strTitle;
  TXString m_strLastFolder;
};

// "CUBEROAMER" command 4, then 5, then the probe call on the analysis link
// it answered.
void TXProbeAnalysisLink(const TXBusClient* sender);
// Whether the file's name ends in ".req" or ".sql", in any case.
bool TXIsVersion31File(const TXString& name);
// Sends a command with an empty result (or `result`) to the engine; the
// send's answer.
TXSuccess TXSendCommand(const TXBusClient* sender, const char* engine, uint32_t command, void** result = nullptr);
