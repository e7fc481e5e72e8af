#pragma once
// TXBus: the application bus. Engines are known by name and by id (ids start
// at 1; 0 means "no such engine"). A message sent to an engine runs the
// engine's receiver synchronously on the sender's thread:
//
//   TXMsg msg(client, "REPORT");
//   msg.m_nCommand = TXMsg::kCmdNew;
//   TXSuccess r = TXBus::SendMessage(msg);   // code 1 when the receiver succeeded
//
// A receiver is one of: an agent's message procedure (RegisterAgent), an
// endpoint (BindEndpoint, by the loader) or an in-process handler
// (RegisterHandler, for tests and in-process engines). The bus locks only its
// own tables, never while a receiver runs, so receivers may send in turn.
//
// Posted messages (PostMessage) are queued and delivered, in order, by
// DeliverPosted on the thread that pumps the GUI queue; their answers are
// dropped but logged.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class TXMsg;
class TXBusEndpoint;
struct TXDynamicAgentRegistration;

class TXBus {
 public:
  using Handler = std::function<TXSuccess(TXMsg&)>;

  // One line of the call log: every send and every posted delivery.
  struct LogEntry {
    uint32_t target;
    TXString engine;  // empty for an unknown id
    uint32_t command;
    uint32_t answer;  // the code of the answer
    bool posted;
  };

  // The id of the engine of that name, or 0 when none is known.
  static uint32_t GetEngineId(std::string_view name);
  // The name of an engine id ("" when unknown).
  static TXString GetEngineName(uint32_t id);

  // Makes a name known and answers its id (the same id when already known).
  // A known name without a receiver answers every send with failure.
  static uint32_t DeclareEngine(std::string_view name);
  // Forgets a name and its receiver; later lookups answer 0.
  static void RemoveEngine(std::string_view name);

  // Delivers `msg` to its target and answers the receiver's answer; failure
  // when the target is 0, unknown or has no receiver.
  static TXSuccess SendMessage(TXMsg& msg);
  // Queues `msg` (the bus takes ownership and deletes it after delivery).
  static TXSuccess PostMessage(TXMsg* msg);
  // Delivers every queued message, in order; answers how many were delivered.
  static int DeliverPosted();
  static size_t GetPostedCount();

  // Binds the registration's engine name to its procedure; declares the name
  // when needed. Fails without a procedure, or when the engine already has a
  // receiver. `flags` is reserved (0).
  static TXSuccess RegisterAgent(TXDynamicAgentRegistration* reg, uint32_t flags = 0);
  // Removes the binding made by RegisterAgent for this registration.
  static TXSuccess UnregisterAgent(TXDynamicAgentRegistration* reg);

  // Binds an endpoint to the id it serves; fails for id 0 or a taken engine.
  static TXSuccess BindEndpoint(TXBusEndpoint* endpoint);
  static TXSuccess UnbindEndpoint(TXBusEndpoint* endpoint);

  // An in-process receiver under a name; answers its id (0 when taken).
  static uint32_t RegisterHandler(std::string_view name, Handler handler);

  static std::vector<LogEntry> GetLog();
  static void ClearLog();
  // Forgets every engine, receiver, queued message and log line.
  static void ResetForTests();
};
