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

class TXUserBusClient : public TXAppBusClient {
  TX_DECLARE_DYNAMIC(TXUserBusClient)
 public:
  explicit TXUserBusClient(TXAppEngine* engine) : TXAppBusClient(engine) {}

  // A message of "USERDOCENG" from this client, command 0.
  std::unique_ptr<TXMsg> CreateEngineMessage() const;

  TXDocExchange* m_pDocExchange = nullptr;
  _TXBatchClient* m_pBatchClient = nullptr;
  // The shared scripting object ("SCRIPTER" command 5); none until the
  // scripting commands are built.
  TXFirst* m_pScriptingObject = nullptr;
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
  // The script tool tips come with the scripting commands.
  void CreateScriptToolTips() {}
  void DeleteScriptToolTips() {}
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

  // The scripting and window commands come with their own parts of the
  // program: until then they handle nothing.
  bool OnScriptCommand(const TXCommand&) { return false; }
  bool OnUpdateScriptCommand(TXCommandStatus&) { return false; }
  bool OnWindowCommand(const TXCommand&) { return false; }
  bool OnUpdateWindowCommand(TXCommandStatus&) { return false; }

  const TXString& GetLastFolder() const { return m_strLastFolder; }
  // The bus client's scripting object (none until the scripting commands
  // are built).
  TXFirst* GetScriptingObject() { return GetUserBusClient()->m_pScriptingObject; }

 protected:
  std::unique_ptr<TXAppBusClient> CreateBusClient() override;

 private:
  TXSuccess ReleaseInstance(const char* engine, void*& instance);
  // Events of a running script: the program ends (22), a file was opened (0).
  static constexpr int kScriptEventExit = 22;
  static constexpr int kScriptEventOpened = 0;
  void TellRunningScript(int event, const TXString& argument);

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
