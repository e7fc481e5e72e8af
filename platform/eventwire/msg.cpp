#include "tx/msg.h"

#include "eventwire/bus.h"

// TXMsg's class data is anchored with the other interfaces of include/tx;
// the constructors live here because resolving an engine name is the bus's.

TXMsg::TXMsg(const TXBusClient* sender, std::string_view engineName)
    : m_pSender(sender), m_nTarget(TXBus::GetEngineId(engineName)) {}

TXMsg::TXMsg(const TXBusClient* sender, uint32_t targetId) : m_pSender(sender), m_nTarget(targetId) {}
