/*
 * Keeps the bus's tables in one process-wide state behind a mutex: names lead to ids, and ids to
 * receivers. Direct sends and the posted queue share Deliver, which copies the receiver under the
 * lock, runs it unlocked and locks again to log the answer. Functions ending in Locked expect the
 * caller to hold the mutex, which is not recursive. Registrations and endpoints are borrowed
 * pointers that must outlive their binding, while queued messages belong to the bus.
 */
#include "eventwire/bus.h"

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "eventwire/agent_registration.h"
#include "eventwire/bus_endpoint.h"
#include "tx/msg.h"

namespace {

// What answers the messages of one engine id.
struct Receiver {
  TXDynamicAgentRegistration* reg = nullptr;
  TXBusEndpoint* endpoint = nullptr;
  std::shared_ptr<TXBus::Handler> handler;  // shared: a send keeps it alive
  // Each registering function tests this first, so at most one of the three is set.
  bool Empty() const { return !reg && !endpoint && !handler; }
};

struct Engine {
  TXString name;
  // A removed engine keeps its slot: ids are positions, and erasing the slot would shift the later
  // ones.
  bool removed = false;
  Receiver receiver;
};

struct BusState {
  std::mutex mu;
  std::vector<Engine> engines;  // id = index + 1
  std::unordered_map<std::string, uint32_t> ids;
  std::deque<std::unique_ptr<TXMsg>> posted;
  std::vector<TXBus::LogEntry> log;
};

BusState& State() {
  static BusState* s = new BusState();  // never destroyed: modules may send during exit
  return *s;
}

Engine* FindLocked(BusState& s, uint32_t id) {
  // Id 1 is engines[0]; with two engines, id 3 is out of range.
  if (id == 0 || id > s.engines.size()) return nullptr;
  Engine& e = s.engines[id - 1];
  // The pointer goes into the vector, so it holds only under the lock and until the next engine is
  // added.
  return e.removed ? nullptr : &e;
}

uint32_t DeclareLocked(BusState& s, std::string_view name) {
  auto it = s.ids.find(std::string(name));
  // RemoveEngine erases the name from ids, so declaring it again makes a new slot with a new id;
  // the old id stays dead.
  if (it != s.ids.end()) return it->second;
  s.engines.push_back(Engine{TXString(name), false, {}});
  uint32_t id = static_cast<uint32_t>(s.engines.size());
  s.ids.emplace(std::string(name), id);
  return id;
}

TXSuccess Deliver(TXMsg& msg, bool posted) {
  BusState& s = State();
  // A copy lets the receiver run without the lock, even if its engine is removed meanwhile. The
  // handler is shared and stays alive; for reg and endpoint only the pointer is copied.
  Receiver r;
  TXString name;
  {
    std::lock_guard lock(s.mu);
    if (Engine* e = FindLocked(s, msg.m_nTarget)) {
      r = e->receiver;
      name = e->name;
    }
  }
  // Without a receiver this default answer stands, and senders see it as a failure.
  TXSuccess answer;
  if (r.reg && r.reg->m_pfnProcedure) {
    answer = r.reg->m_pfnProcedure(msg, r.reg);
  } else if (r.endpoint) {
    answer = r.endpoint->OnMessage(msg);
  } else if (r.handler) {
    answer = (*r.handler)(msg);
  }
  std::lock_guard lock(s.mu);
  // Logged after the receiver returns, so a send made inside a receiver appears before the send
  // that caused it.
  s.log.push_back({msg.m_nTarget, name, msg.m_nCommand, answer.GetCode(), posted});
  return answer;
}

}  // namespace

uint32_t TXBus::GetEngineId(std::string_view name) {
  BusState& s = State();
  std::lock_guard lock(s.mu);
  auto it = s.ids.find(std::string(name));
  return it == s.ids.end() ? 0 : it->second;
}

TXString TXBus::GetEngineName(uint32_t id) {
  BusState& s = State();
  std::lock_guard lock(s.mu);
  Engine* e = FindLocked(s, id);
  return e ? e->name : TXString();
}

uint32_t TXBus::DeclareEngine(std::string_view name) {
  if (name.empty()) return 0;
  BusState& s = State();
  std::lock_guard lock(s.mu);
  return DeclareLocked(s, name);
}

void TXBus::RemoveEngine(std::string_view name) {
  BusState& s = State();
  std::lock_guard lock(s.mu);
  auto it = s.ids.find(std::string(name));
  if (it == s.ids.end()) return;
  s.engines[it->second - 1].removed = true;
  s.engines[it->second - 1].receiver = Receiver{};
  s.ids.erase(it);
}

TXSuccess TXBus::SendMessage(TXMsg& msg) { return Deliver(msg, false); }

TXSuccess TXBus::PostMessage(TXMsg* msg) {
  if (!msg) return TXSuccess::Failure();
  BusState& s = State();
  std::lock_guard lock(s.mu);
  // The queue owns the message from here, so it must come from new. Its target is not checked: a
  // post to an unknown engine succeeds and fails only at delivery.
  s.posted.emplace_back(msg);
  return TXSuccess::Success();
}

int TXBus::DeliverPosted() {
  BusState& s = State();
  int delivered = 0;
  // Takes one message per turn and frees the lock before delivering it, so messages that receivers
  // post meanwhile are delivered in this same call and counted.
  for (;;) {
    std::unique_ptr<TXMsg> msg;
    {
      std::lock_guard lock(s.mu);
      if (s.posted.empty()) break;
      msg = std::move(s.posted.front());
      s.posted.pop_front();
    }
    (void)Deliver(*msg, true);
    ++delivered;
  }
  return delivered;
}

size_t TXBus::GetPostedCount() {
  BusState& s = State();
  std::lock_guard lock(s.mu);
  return s.posted.size();
}

TXSuccess TXBus::RegisterAgent(TXDynamicAgentRegistration* reg, uint32_t /*flags*/) {
  if (!reg || !reg->m_pfnProcedure || reg->m_strEngineName.IsEmpty()) return TXSuccess::Failure();
  BusState& s = State();
  std::lock_guard lock(s.mu);
  uint32_t id = DeclareLocked(s, reg->m_strEngineName.str());
  Engine& e = s.engines[id - 1];
  if (!e.receiver.Empty()) return TXSuccess::Failure();
  e.receiver.reg = reg;
  reg->m_nEngineId = id;
  return TXSuccess::Success();
}

TXSuccess TXBus::UnregisterAgent(TXDynamicAgentRegistration* reg) {
  if (!reg) return TXSuccess::Failure();
  BusState& s = State();
  std::lock_guard lock(s.mu);
  Engine* e = FindLocked(s, reg->m_nEngineId);
  // The engine may be gone or bound to another registration; then neither binding nor record
  // changes.
  if (!e || e->receiver.reg != reg) return TXSuccess::Failure();
  e->receiver.reg = nullptr;
  reg->m_nEngineId = 0;
  return TXSuccess::Success();
}

TXSuccess TXBus::BindEndpoint(TXBusEndpoint* endpoint) {
  if (!endpoint) return TXSuccess::Failure();
  BusState& s = State();
  std::lock_guard lock(s.mu);
  // Unlike RegisterAgent this declares nothing: the engine must be known before the endpoint is
  // constructed.
  Engine* e = FindLocked(s, endpoint->GetEndpointId());
  if (!e || !e->receiver.Empty()) return TXSuccess::Failure();
  e->receiver.endpoint = endpoint;
  return TXSuccess::Success();
}

TXSuccess TXBus::UnbindEndpoint(TXBusEndpoint* endpoint) {
  if (!endpoint) return TXSuccess::Failure();
  BusState& s = State();
  std::lock_guard lock(s.mu);
  Engine* e = FindLocked(s, endpoint->GetEndpointId());
  if (!e || e->receiver.endpoint != endpoint) return TXSuccess::Failure();
  e->receiver.endpoint = nullptr;
  return TXSuccess::Success();
}

uint32_t TXBus::RegisterHandler(std::string_view name, Handler handler) {
  if (name.empty() || !handler) return 0;
  BusState& s = State();
  std::lock_guard lock(s.mu);
  uint32_t id = DeclareLocked(s, name);
  Engine& e = s.engines[id - 1];
  if (!e.receiver.Empty()) return 0;
  e.receiver.handler = std::make_shared<Handler>(std::move(handler));
  return id;
}

std::vector<TXBus::LogEntry> TXBus::GetLog() {
  BusState& s = State();
  std::lock_guard lock(s.mu);
  return s.log;
}

void TXBus::ClearLog() {
  BusState& s = State();
  std::lock_guard lock(s.mu);
  s.log.clear();
}

void TXBus::ResetForTests() {
  BusState& s = State();
  std::deque<std::unique_ptr<TXMsg>> posted;
  {
    std::lock_guard lock(s.mu);
    // Ids start at 1 again, so messages and endpoints made before the reset hold outdated ids.
    s.engines.clear();
    s.ids.clear();
    s.log.clear();
    posted.swap(s.posted);
  }
  // Deleted outside the lock: a message's destructor may reach the bus.
}
