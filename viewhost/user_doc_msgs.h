#pragma once
// The messages callers use to reach viewhost's endpoints.
//
// TXUserDocEngMsg is addressed to "USERDOCENG", TXEngineMsg to any engine
// named by the caller; both resolve the target id at construction and start
// with command, argument and result 0:
//
//   TXUserDocEngMsg msg(client);
//   msg.m_nCommand = TXMsg::kCmdNew;
//   if (TXBus::SendMessage(msg).Succeeded()) engine = msg.GetResult();
//
// TXUserDocResMsg is the resource message of a document: the framework
// fills its parent description and container and sends it to "USERDOCRES",
// which hands back the document's storage directory (TXUserDocStorage) as
// its resource. The document engine makes it (CreateResourceMsg) with
// itself as the sender, since the directory treats the sender as its owner.

#include <string_view>

#include "appframe/resource_desc.h"
#include "tx/msg.h"

class TXUserDocEngMsg : public TXMsg {
 public:
  static constexpr const char* kEngineName = "USERDOCENG";
  // No sender, target 0.
  TXUserDocEngMsg();
  explicit TXUserDocEngMsg(const TXBusClient* sender);
  ~TXUserDocEngMsg() override;
  // Command 5 with an empty result.
  void SetSpecific();
};

class TXEngineMsg : public TXMsg {
 public:
  TXEngineMsg();
  TXEngineMsg(const TXBusClient* sender, std::string_view engineName);
  ~TXEngineMsg() override;
  void SetSpecific();
};

class TXUserDocResMsg : public TXResourceMsg {
 public:
  static constexpr const char* kEngineName = "USERDOCRES";
  explicit TXUserDocResMsg(const TXBusClient* sender);
  ~TXUserDocResMsg() override;
};
