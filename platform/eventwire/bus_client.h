#pragma once
// TXBusClient: the party on whose behalf messages are sent. An object that an
// engine creates for command 1 belongs to the message's sender client; the
// application frame extends this class.

#include "fndkit/first.h"

class TXBusClient : public TXFirst {
  TX_DECLARE_DYNAMIC(TXBusClient)
 public:
  TXBusClient() = default;
  ~TXBusClient() override;
};
