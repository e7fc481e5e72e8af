#pragma once
// The bus components of layoutcore: their initialisations, message
// procedures and releases, which the module entry calls by component type.
//
//   type  engine          object created by command 1
//   1     "REPORT"        _TXReport
//   2     "TEMPLATEMGR"   template manager
//   3     "ALERTERMGR"    alerter manager
//   4     "NUMBERFMTMGR"  number-format manager
//
// Every procedure answers command 1 with a new object owned by the sender
// (in the result slot) and command 2 by deleting the object in the result
// slot and nulling it; other commands fail and leave the message as it was.
//
// Components 2 to 4 hold their places but are not built yet: their
// initialisations and procedures answer failure.

#include "fndkit/success.h"

class TXMsg;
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

// Components 2 to 4: failure until the managers exist.
TXSuccess TXTemplateMgrDownDynamicInit(TXDynamicAgentRegistration* reg);
TXSuccess TXAlerterMgrDownDynamicInit(TXDynamicAgentRegistration* reg);
TXSuccess TXNumberFmtMgrDownDynamicInit(TXDynamicAgentRegistration* reg);
TXSuccess TXTemplateMgrDynamicProcessMessage(TXMsg& msg, TXDynamicAgentRegistration* reg);
TXSuccess TXAlerterMgrDynamicProcessMessage(TXMsg& msg, TXDynamicAgentRegistration* reg);
TXSuccess TXNumberFmtMgrDynamicProcessMessage(TXMsg& msg, TXDynamicAgentRegistration* reg);
