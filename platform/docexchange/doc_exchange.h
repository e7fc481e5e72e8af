#pragma once
// TXDocExchangeStandIn: the document exchange behind the bus engine "DX".
// Nothing is exchanged here: no command of the exchange is handled (the
// program's routing then passes it on), and the received-document check
// finds nothing, whatever the driver.
//
// The module answers "DX" command 1 with a new instance, deletes the one
// given with command 2, and answers 3 and 4 with success.

#include "tx/shell_services.h"

class TXDocExchangeStandIn final : public TXDocExchange {
 public:
  bool OnCommand(uint16_t commandId) override;
  void CheckReceivedDocuments(TXSuccess& result, const TXString& driver) override;
  int GetCheckCount() const { return m_nChecks; }

 private:
  int m_nChecks = 0;
};

// The module's message procedure (also for tests that bind it in-process).
TXSuccess TXDocExchangeProcessMessage(TXMsg& msg);
