#pragma once
// The typed bus messages of the three manager engines of layoutcore
// (component types 2, 3 and 4). Command 1 asks for a new manager owned by
// the sender, command 2 hands one back for deletion; the accessors read and
// write the result slot as the manager's interface pointer:
//
//   TXAlerterMgrMsg msg(engine);
//   msg.m_nCommand = TXMsg::kCmdNew;
//   if (TXBus::SendMessage(msg).Succeeded()) alerters = msg.GetAlerterManager();
//
// The messages add no fields to TXMsg.

#include "tx/manager_interfaces.h"
#include "tx/msg.h"

TX_DECLARE_BUS_MSG(TXTemplateMgrMsg, "TEMPLATEMGR", TXTemplateManagerInterface, GetTemplateManager,
                   SetTemplateManager)
TX_DECLARE_BUS_MSG(TXAlerterMgrMsg, "ALERTERMGR", TXAlerterManagerInterface, GetAlerterManager,
                   SetAlerterManager)
TX_DECLARE_BUS_MSG(TXNumberFmtMgrMsg, "NUMBERFMTMGR", TXNumberFmtManagerInterface, GetNumberFmtManager,
                   SetNumberFmtManager)
