// A module offering two ready-made endpoints, "EPONE" then "EPTWO".
#include "eventwire/bus_endpoint.h"
#include "modloader/testmodules/probe.h"
#include "tx/module_entry.h"

namespace {

// Looks up its own engine id while it is constructed. OnMessage therefore succeeds only if the
// name was known to the bus before the module made its endpoints.
class Endpoint : public TXBusEndpoint {
 public:
  Endpoint(TXBusContext* ctx, const char* name, uint32_t tag)
      : TXBusEndpoint(ctx, name), m_nOwnId(TXBus::GetEngineId(name)), m_nTag(tag) {}
  TXSuccess OnMessage(TXMsg& msg) override {
    msg.m_nArgument = m_nTag;
    return TXSuccess::From(m_nOwnId != 0);
  }
  void OnLoad() override { Report(kEvEndpointLoad + m_nTag); }
  void OnUnload() override { Report(kEvEndpointUnload + m_nTag); }

 private:
  uint32_t m_nOwnId;
  uint32_t m_nTag;
};

// The order of the Append calls decides the load order that the test expects: 301, then 302.
void CreateUserDocEndpoints(TXBusContext* ctx, TXBusEndpointList* list) {
  list->Append(new Endpoint(ctx, "EPONE", 1));
  list->Append(new Endpoint(ctx, "EPTWO", 2));
}

}  // namespace

TX_MODULE_ENTRIES(TX_MODULE_ENTRY(2, CreateUserDocEndpoints))
