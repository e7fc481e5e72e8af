#pragma once
// The bus components of layoutcore: their initialisations, message
// procedures and releases, which the module entry calls by component type.
//
//   type  engine          object created by command 1
//   1     "REPORT"        _TXReport
//   2     "TEMPLATEMGR"   _TXTemplateManager
//   3     "ALERTERMGR"    _TXAlerterManager
//   4     "NUMBERFMTMGR"  _TXNumberFmtManager
//
// Every procedure answers command 1 with a new object owned by the sender
// (in the result slot) and command 2 by deleting the object in the result
// slot and nulling it; other commands fail and leave the message as it was.
//
// The managers' components (managers.cpp) register their agents; only
// "NUMBERFMTMGR" names its agent ("report"). They have nothing to release.

#include <new>

#include "fndkit/success.h"
#include "tx/msg.h"

struct TXDynamicAgentRegistration;

// Component 1, "REPORT".
// Creates the charts' shared graphic contexts, registers the agent on the
// bus and names it "report".
TXSuccess TXReportDownDynamicInit(TXDynamicAgentRegistration* reg);
TXSuccess TXReportDynamicProcessMessage(TXMsg& msg, TXDynamicAgentRegistration* reg);
// Releases the shared graphic contexts and the process's number-format
// context (when one is registered), then unregisters the agent and answers
// the unregistration's result.
TXSuccess TXReportDynamicRelease(TXDynamicAgentRegistration* reg);

// Components 2 to 4.
TXSuccess TXTemplateMgrDownDynamicInit(TXDynamicAgentRegistration* reg);
TXSuccess TXAlerterMgrDownDynamicInit(TXDynamicAgentRegistration* reg);
TXSuccess TXNumberFmtMgrDownDynamicInit(TXDynamicAgentRegistration* reg);
TXSuccess TXTemplateMgrDynamicProcessMessage(TXMsg& msg, TXDynamicAgentRegistration* reg);
TXSuccess TXAlerterMgrDynamicProcessMessage(TXMsg& msg, TXDynamicAgentRegistration* reg);
TXSuccess TXNumberFmtMgrDynamicProcessMessage(TXMsg& msg, TXDynamicAgentRegistration* reg);

// Commands 1 and 2 of a component whose objects are made for the sender:
// command 1 puts a new Object (owned by the sender) into the result slot,
// written as the Interface pointer that the engine's typed message reads
// back (any TXMsg may arrive); command 2 deletes the object in the slot, if
// any, and nulls it; other commands fail and leave the slot.
template <class Object, class Interface>
TXSuccess TXServeCommands12(TXMsg& msg) {
  switch (msg.m_nCommand) {
    case TXMsg::kCmdNew: {
      auto* made = new (std::nothrow) Object(msg.m_pSender);
      if (!made) return TXSuccess::Failure();
      msg.SetResult(static_cast<Interface*>(made));
      return TXSuccess::Success();
    }
    case TXMsg::kCmdRelease:
      delete static_cast<Interface*>(msg.GetResult());
      msg.SetResult(nullptr);
      return TXSuccess::Success();
    default:
      return TXSuccess::Failure();
  }
}
