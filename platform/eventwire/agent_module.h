#pragma once
// The module entries of a single-component agent the module loader opens:
// init registers the agent under `shortName`, the procedure entry answers a
// message procedure that hands every message to `process` (a function
// TXSuccess(TXMsg&)), release has nothing to undo.
//
//   TXSuccess Process(TXMsg& msg) { return TXScripter::Command(msg); }
//   TX_SINGLE_AGENT_MODULE("scripter", Process)

#include "eventwire/agent_registration.h"
#include "eventwire/bus.h"
#include "tx/module_entry.h"

#define TX_SINGLE_AGENT_MODULE(shortName, process)                                                   \
  namespace {                                                                                           \
  TXSuccess TXSingleAgentProcess(TXMsg& msg, TXDynamicAgentRegistration*) { return process(msg); }  \
  int InitDynamicAgent(TXDynamicAgentRegistration* reg) {                                               \
    if (!reg || TXBus::RegisterAgent(reg, 0).Failed()) return 0;                                        \
    return reg->m_pAgent && reg->m_pAgent->SetAgentName(shortName).Succeeded() ? 1 : 0;                 \
  }                                                                                                     \
  TXDynamicProcessMessage GetDynamicProcessMessage(uint32_t) { return &TXSingleAgentProcess; }       \
  int ReleaseDynamicAgent() { return 1; }                                                               \
  }                                                                                                     \
  TX_MODULE_ENTRIES(TX_MODULE_ENTRY(kTXOrdinalInit, InitDynamicAgent),                                  \
                    TX_MODULE_ENTRY(kTXOrdinalGetProcedure, GetDynamicProcessMessage),                  \
                    TX_MODULE_ENTRY(kTXOrdinalRelease, ReleaseDynamicAgent))
