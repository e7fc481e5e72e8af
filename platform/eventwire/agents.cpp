/*
 * Holds the default behaviour of the parties around the bus: an agent that must be named before
 * its registration completes, and an endpoint that refuses messages until a subclass answers them.
 */
#include "eventwire/agent_registration.h"
#include "eventwire/bus.h"
#include "eventwire/bus_client.h"
#include "eventwire/bus_endpoint.h"

TX_IMPLEMENT_DYNAMIC(TXBusClient, TXFirst)
TXBusClient::~TXBusClient() = default;

TXDynamicAgent::~TXDynamicAgent() = default;

TXSuccess TXDynamicAgent::SetAgentName(const TXString& shortName) {
  if (shortName.IsEmpty()) return TXSuccess::Failure();
  // Repeating the same name succeeds: "report" twice is fine, then "other" fails and "report"
  // stays.
  if (!m_strName.IsEmpty() && m_strName != shortName) return TXSuccess::Failure();
  m_strName = shortName;
  return TXSuccess::Success();
}

TXSuccess TXDynamicAgent::CompleteRegistration(uint32_t /*flags*/) {
  if (m_strName.IsEmpty()) return TXSuccess::Failure();
  m_bComplete = true;
  return TXSuccess::Success();
}

TX_IMPLEMENT_DYNAMIC(TXBusEndpoint, TXFirst)

TXBusEndpoint::TXBusEndpoint(TXBusContext* context, std::string_view engineName)
    : m_pContext(context), m_strEngineName(engineName), m_nEngineId(TXBus::GetEngineId(engineName)) {}

TXBusEndpoint::~TXBusEndpoint() = default;
// The id found at construction is kept for good, so an engine declared later is not picked up by
// an existing endpoint.
uint32_t TXBusEndpoint::GetEndpointId() const { return m_nEngineId; }
TXSuccess TXBusEndpoint::OnMessage(TXMsg&) { return TXSuccess::Failure(); }
void TXBusEndpoint::OnLoad() {}
void TXBusEndpoint::OnUnload() {}
int TXBusEndpoint::IsAvailable() const { return 1; }
