#pragma once
// The registration record the module loader hands to an agent's entry
// operations, and the loader's agent object that it carries.
//
// The loader fills the record (engine name, component type, the message
// procedure answered by the module) and calls the module's initialisation,
// which registers the record with TXBus::RegisterAgent and names the agent:
//
//   if (TXBus::RegisterAgent(reg, 0).Failed()) return 0;
//   if (reg->m_pAgent->SetAgentName("report").Failed()) return 0;

#include <cstdint>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"
#include "tx/module_entry.h"

// The loader's side of one agent. Its short name is the agent's own name for
// itself ("report", "r31ms", "batcli"); it is not a bus engine name.
class TXDynamicAgent {
 public:
  virtual ~TXDynamicAgent();
  // Names the agent; an empty name or a second, different name fails.
  virtual TXSuccess SetAgentName(const TXString& shortName);
  // The second registration step of agents that take one; `flags` is 0.
  // Fails when the agent was not named first.
  virtual TXSuccess CompleteRegistration(uint32_t flags);

  const TXString& GetAgentName() const { return m_strName; }
  bool IsRegistrationComplete() const { return m_bComplete; }

 private:
  TXString m_strName;
  bool m_bComplete = false;
};

struct TXDynamicAgentRegistration {
  TXString m_strEngineName;           // the bus engine the agent serves
  uint32_t m_nComponentType = 0;      // passed to every entry operation
  TXDynamicProcessMessage m_pfnProcedure = nullptr;
  TXDynamicAgent* m_pAgent = nullptr;  // owned by the loader
  uint32_t m_nEngineId = 0;            // set by TXBus::RegisterAgent
};
