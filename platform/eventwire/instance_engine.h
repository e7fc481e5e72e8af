#pragma once
// The message procedure and module entries of a single-component agent
// whose engine hands out instances: command 1 answers a new instance (made
// by `make` from the message; null refuses), 2 deletes the instance in the
// result, 3 and 4 succeed, others fail.
//
//   TXSuccess Process(TXMsg& msg) {
//     return TXServeInstances<TXDocExchange>(msg, [](TXMsg&) { return new (std::nothrow) Exchange(); });
//   }
//   TX_INSTANCE_ENGINE_MODULE("docexchange", Process)

#include <new>

#include "eventwire/agent_registration.h"
#include "eventwire/bus.h"
#include "tx/module_entry.h"
#include "tx/msg.h"

template <class Interface, class Make>
TXSuccess TXServeInstances(TXMsg& msg, Make make) {
  switch (msg.m_nCommand) {
    case TXMsg::kCmdNew: {
      Interface* instance = make(msg);
      if (!instance) return TXSuccess::Failure();
      msg.SetResult(instance);
      return TXSuccess::Success();
    }
    case TXMsg::kCmdRelease:
      delete static_cast<Interface*>(msg.GetResult());
      msg.SetResult(nullptr);
      return TXSuccess::Success();
    case TXMsg::kCmdReleaseEngine:
    case TXMsg::kCmdProbe:
      return TXSuccess::Success();
    default:
      return TXSuccess::Failure();
  }
}

#define TX_INSTANCE_ENGINE_MODULE(shortName, process)                                                   \
  namespace {                                                                                           \
  TXSuccess TXInstanceEngineProcess(TXMsg& msg, TXDynamicAgentRegistration*) { return process(msg); }  \
  int InitDynamicAgent(TXDynamicAgentRegistration* reg) {                                               \
    if (!reg || TXBus::RegisterAgent(reg, 0).Failed()) return 0;                                        \
    return reg->m_pAgent && reg->m_pAgent->SetAgentName(shortName).Succeeded() ? 1 : 0;                 \
  }                                                                                                     \
  TXDynamicProcessMessage GetDynamicProcessMessage(uint32_t) { return &TXInstanceEngineProcess; }       \
  int ReleaseDynamicAgent() { return 1; }                                                               \
  }                                                                                                     \
  TX_MODULE_ENTRIES(TX_MODULE_ENTRY(kTXOrdinalInit, InitDynamicAgent),                                  \
                    TX_MODULE_ENTRY(kTXOrdinalGetProcedure, GetDynamicProcessMessage),                  \
                    TX_MODULE_ENTRY(kTXOrdinalRelease, ReleaseDynamicAgent))
