/*
 * Passes the sender and the target's name to the base message, or no sender and target 0 in the
 * default constructors; SetSpecific switches a message to kCmdSpecific and clears its result
 * pointer, so no earlier answer stays in it.
 */
#include "viewhost/user_doc_msgs.h"

TXUserDocEngMsg::TXUserDocEngMsg() : TXMsg(nullptr, 0u) {}
TXUserDocEngMsg::TXUserDocEngMsg(const TXBusClient* sender) : TXMsg(sender, kEngineName) {}
TXUserDocEngMsg::~TXUserDocEngMsg() = default;
void TXUserDocEngMsg::SetSpecific() {
  m_nCommand = kCmdSpecific;
  m_pResult = nullptr;
}

TXEngineMsg::TXEngineMsg() : TXMsg(nullptr, 0u) {}
TXEngineMsg::TXEngineMsg(const TXBusClient* sender, std::string_view engineName) : TXMsg(sender, engineName) {}
TXEngineMsg::~TXEngineMsg() = default;
void TXEngineMsg::SetSpecific() {
  m_nCommand = kCmdSpecific;
  m_pResult = nullptr;
}

TXUserDocResMsg::TXUserDocResMsg(const TXBusClient* sender) : TXResourceMsg(sender, kEngineName, 0) {}
TXUserDocResMsg::~TXUserDocResMsg() = default;
