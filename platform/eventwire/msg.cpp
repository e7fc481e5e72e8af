#include "tx/msg.h"

#include "eventwire/bus.h"

TX_IMPLEMENT_DYNAMIC(TXMsg, TXFirst)

TXMsg::TXMsg(const TXBusClient* sender, std::string_view engineName)
    : m_pSender(sender), m_nTarget(TXBus::GetEngineId(engineName)) {}

TXMsg::TXMsg(const TXBusClient* sender, uint32_t targetId) : m_pSender(sender), m_nTarget(targetId) {}

TXMsg::~TXMsg() = default;
