#pragma once
// Test modules report what the loader made them do to the "TESTLOG" engine
// that the test registers: the argument word carries the event.

#include "eventwire/bus.h"
#include "tx/msg.h"

enum TestEvent : uint32_t {
  kEvInit = 100,     // + component type
  kEvRelease = 200,  // + component type
  kEvEndpointLoad = 300,
  kEvEndpointUnload = 400,
};

inline void Report(uint32_t event) {
  TXMsg msg(nullptr, "TESTLOG");
  msg.m_nArgument = event;
  (void)TXBus::SendMessage(msg);
}
