/*
 * Serves a document exchange that does no work: TXServeInstances handles the messages and calls
 * the factory below for an instance.
 */
#include "docexchange/doc_exchange.h"

#include <new>

#include "eventwire/instance_engine.h"

bool TXDocExchangeStandIn::OnCommand(uint16_t commandId) {
  (void)commandId;
  return false;
}

void TXDocExchangeStandIn::CheckReceivedDocuments(TXSuccess& result, const TXString& driver) {
  (void)driver;
  ++m_nChecks;
  result = TXSuccess::Success();  // the check ran; it found nothing
}

TXSuccess TXDocExchangeProcessMessage(TXMsg& msg) {
  return TXServeInstances<TXDocExchange>(msg, [](TXMsg&) -> TXDocExchange* {
    // A failed allocation gives null here instead of throwing std::bad_alloc.
    return new (std::nothrow) TXDocExchangeStandIn();
  });
}

TX_SINGLE_AGENT_MODULE("docexchange", TXDocExchangeProcessMessage)
