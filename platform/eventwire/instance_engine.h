#pragma once
// The message procedure of a single-component agent whose engine hands out
// instances: command 1 answers a new instance (made by `make` from the
// message; null refuses), 2 deletes the instance in the result, 3 and 4
// succeed, others fail.
//
//   TXSuccess Process(TXMsg& msg) {
//     return TXServeInstances<TXDocExchange>(msg, [](TXMsg&) { return new (std::nothrow) Exchange(); });
//   }
//   TX_SINGLE_AGENT_MODULE("docexchange", Process)

#include <new>

#include "eventwire/agent_module.h"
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
