#pragma once
// The "SCRIPTER" engine's scripting object, as far as it keeps scripts
// inside document containers: named scripts are streams of the sub-storage
// "Scripts" of a container's storage.
//
//   TXScripterMsg msg(client);
//   msg.m_nCommand = TXScripterMsg::kCmdShared;          // 5: the shared instance
//   if (TXBus::SendMessage(msg).Succeeded()) {
//     TXScriptingObject* s = msg.GetScripter();
//     if (s->WriteNamedScript(storage, "BATCH_SCRIPT", text).Failed()) ...
//     msg.m_nCommand = TXMsg::kCmdRelease;               // 2: drops one reference
//     (void)TXBus::SendMessage(msg);                     // see the caller's handling
//   }
//
// Command 5 answers the shared instance and adds a reference, 1 a private
// instance, 2 releases the instance in the result slot (a null one is
// answered success), 3 and 4 answer success.

#include <cstdint>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"
#include "tx/msg.h"

class TXStorage;

class TXScriptingObject {
 public:
  static constexpr const char* kScriptsStorage = "Scripts";

  virtual ~TXScriptingObject();
  // Writes `text` as the script `name` of `storage` (replacing one of that
  // name); the storage's container still has to be committed.
  virtual TXSuccess WriteNamedScript(TXStorage* storage, const TXString& name, const TXString& text);
  // Reads the script `name`; success when it exists (an empty one
  // included). `text` is emptied first.
  virtual TXSuccess ReadNamedScript(TXStorage* storage, const TXString& name, TXString& text);
};

TX_DECLARE_BUS_MSG(TXScripterMsg, "SCRIPTER", TXScriptingObject, GetScripter, SetScripter)

class TXScripter {
 public:
  enum : uint32_t { kCmdShared = 5 };
  // The engine's answer to a message (the module's procedure).
  static TXSuccess Command(TXMsg& msg);
  // References the shared instance holds (0: not made).
  static int GetSharedReferences();
  // From now on named-script writes fail (a full or refused storage).
  static void FailWritesForTests(bool fail);
  static void ResetForTests();
};
