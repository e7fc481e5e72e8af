#pragma once
// The "SCRIPTER" engine and its scripting object: it loads and runs scripts
// in the language of README.md over the application's documents, takes the
// shell's script commands and events, and keeps named scripts inside
// document containers (streams of the sub-storage "Scripts").
//
//   TXScripterMsg msg(busClient);                        // the application's bus client
//   msg.m_nCommand = TXScripter::kCmdShared;             // 5: the shared instance
//   if (TXBus::SendMessage(msg).Succeeded()) {
//     TXScriptingObject* s = msg.GetScripter();
//     int code = s->RunText("sub main\n Application.Documents.Item(1).Refresh\nend sub\n");
//     // 0 success, 7 an error (s->GetLastMessage(): "line 2: ..."), 2015 Quit,
//     // 2011 a script that cannot be read
//     msg.m_nCommand = TXMsg::kCmdRelease;               // 2: drops one reference
//     (void)TXBus::SendMessage(msg);                     // see the caller's handling
//   }
//
// Command 5 answers the shared instance and adds a reference, 1 a private
// instance, 2 releases the instance in the result slot (a null one is
// answered success), 3 and 4 answer success. The object of a command 5 or
// 1 runs its scripts over the application of the message's sender (an
// application's bus client or one of its document engines).
//
// Runs are serialised: a run asked for while another lasts (on any thread,
// the document worker's auto-run included) answers 7 without running. Everything the object is
// asked to do is recorded (TXScripter::GetCallLog).

#include <atomic>
#include <cstdint>
#include <vector>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"
#include "tx/msg.h"

class TXAppEngine;
class TXBusClient;
class TXFileDescriptor;
class TXStorage;

class TXScriptingObject {
 public:
  // Run codes.
  static constexpr int kRunSucceeded = 0;
  static constexpr int kRunError = 7;
  static constexpr int kRunUnreadable = 2011;
  static constexpr int kRunQuit = 2015;
  // States.
  static constexpr int kStateIdle = 0;
  static constexpr int kStateLoaded = 1;
  static constexpr int kStateRunning = 3;
  // Scripts larger than this are refused.
  static constexpr int64_t kMaxScriptBytes = 1 << 20;
  static constexpr const char* kScriptsStorage = "Scripts";

  TXScriptingObject() = default;
  virtual ~TXScriptingObject();
  TXScriptingObject(const TXScriptingObject&) = delete;
  TXScriptingObject& operator=(const TXScriptingObject&) = delete;

  // Reads the script file at `path` into `script`: failure (and an empty
  // text) when it cannot be read, is larger than kMaxScriptBytes or is not
  // UTF-8. Success leaves the object in state 1.
  virtual void LoadFile(TXSuccess& result, TXString& script, const TXString& path);
  // Loads and runs the file: its run code, 2011 when it cannot be loaded.
  virtual int RunFile(const TXFileDescriptor* file);
  // Runs the script: 0, 7 (syntax or run-time error, GetLastMessage says
  // "line N: ..."), 2015 (Application.Quit) or 2011 (over kMaxScriptBytes or
  // not UTF-8). Nothing runs when the script does not parse.
  virtual int RunText(const TXString& text);
  // The five actions of the shell's script commands (recorded; there is no
  // editor, recorder or debugger to show).
  virtual void RunAction37953(TXSuccess& result, int value);
  virtual void RunAction37950(TXSuccess& result);
  virtual void RunRunningAction38119(TXSuccess& result);
  virtual void RunOtherAction38119(TXSuccess& result);
  virtual void RunAction38120(TXSuccess& result);
  // An event for the running script (`second` is the event's pointer
  // value, kept as given); delivered (and recorded) only in state 3, else
  // failure.
  virtual void Event(TXSuccess& result, int code, const TXString& first, const void* second);
  // 0 idle, 1 loaded, 3 running.
  virtual int GetState();

  // Writes `text` as the script `name` of `storage` (replacing one of that
  // name); the storage's container still has to be committed.
  virtual TXSuccess WriteNamedScript(TXStorage* storage, const TXString& name, const TXString& text);
  // Reads the script `name`; success when it exists (an empty one
  // included). `text` is emptied first.
  virtual TXSuccess ReadNamedScript(TXStorage* storage, const TXString& name, TXString& text);
  // Why the last run or load did not succeed ("" after a success).
  virtual TXString GetLastMessage();

  // The application scripts run over (from the sender of the message that
  // made or shared the object); none: Application is an error.
  void SetApplication(TXAppEngine* app) { m_pApplication = app; }
  TXAppEngine* GetApplication() const { return m_pApplication; }

 private:
  friend class TXScripter;
  int Run(const TXString& text);

  TXAppEngine* m_pApplication = nullptr;
  std::atomic<int> m_nState{kStateIdle};
  TXString m_strLastMessage;
};

TX_DECLARE_BUS_MSG(TXScripterMsg, "SCRIPTER", TXScriptingObject, GetScripter, SetScripter)

class TXScripter {
 public:
  enum : uint32_t { kCmdShared = 5 };
  // The engine's answer to a message (the module's procedure).
  static TXSuccess Command(TXMsg& msg);
  // References the shared instance holds (0: not made).
  static int GetSharedReferences();
  // Every call the objects took, one line each, oldest first ("run text",
  // "action 37953 0", "event 16", "command 5", "run: line 2: ...", ...).
  static std::vector<TXString> GetCallLog();
  static void ClearCallLog();
  // From now on named-script writes fail (a full or refused storage).
  static void FailWritesForTests(bool fail);
  // The shared instance's state as a test needs it (it is made when
  // missing, without a reference).
  static void SetStateForTests(int state);
  static void ResetForTests();
};

// The application a bus client belongs to: an application's bus client's
// engine, a document engine's application; none otherwise.
TXAppEngine* TXApplicationOfSender(const TXBusClient* sender);
