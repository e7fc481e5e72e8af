#pragma once
// The entry interface of a module that the module loader opens.
//
// ELF has no export ordinals, so each module exports one operation,
// `TXModuleEntries`, answering the table that maps the ordinals of its entry operations to the
// operations. A module declares it once, in one .cpp:
//
//   TX_MODULE_ENTRIES(
//       TX_MODULE_ENTRY(2, InitDynamicAgent),
//       TX_MODULE_ENTRY(3, GetDynamicProcessMessage),
//       TX_MODULE_ENTRY(4, ReleaseDynamicAgent))
//
// Entry operations, by kind of module:
//  - agent with component types (ordinals 2, 3, 4):
//      int InitDynamicAgent(TXDynamicAgentRegistration*, uint32_t type);
//      TXDynamicProcessMessage GetDynamicProcessMessage(uint32_t type);
//      int ReleaseDynamicAgent(TXDynamicAgentRegistration*, uint32_t type);
//    only the low 16 bits of the type count.
//  - single-component agent: the same ordinals (or the same names, exported
//    with C linkage), without the type: InitDynamicAgent(registration),
//    GetDynamicProcessMessage(ignored), ReleaseDynamicAgent().
//  - endpoints module (ordinal 2):
//      void CreateUserDocEndpoints(TXBusContext*, TXBusEndpointList*);

#include <cstdint>

#include "fndkit/success.h"

class TXMsg;
struct TXDynamicAgentRegistration;
struct TXBusContext;
class TXBusEndpointList;

// A message procedure: runs while the sender is inside TXBus::SendMessage.
using TXDynamicProcessMessage = TXSuccess (*)(TXMsg&, TXDynamicAgentRegistration*);

using TXInitDynamicAgentFn = int (*)(TXDynamicAgentRegistration*, uint32_t);
using TXGetDynamicProcessMessageFn = TXDynamicProcessMessage (*)(uint32_t);
using TXReleaseDynamicAgentFn = int (*)(TXDynamicAgentRegistration*, uint32_t);
using TXInitSingleAgentFn = int (*)(TXDynamicAgentRegistration*);
using TXReleaseSingleAgentFn = int (*)();
using TXCreateEndpointsFn = void (*)(TXBusContext*, TXBusEndpointList*);

enum : uint16_t {
  kTXOrdinalInit = 2,
  kTXOrdinalGetProcedure = 3,
  kTXOrdinalRelease = 4,
  kTXOrdinalCreateEndpoints = 2,
};

struct TXModuleEntry {
  uint16_t m_nOrdinal;
  void (*m_pfn)();
};

struct TXModuleEntryTable {
  uint32_t m_nCount;
  const TXModuleEntry* m_pEntries;
};

#define TX_MODULE_ENTRY(ordinal, fn) \
  TXModuleEntry { static_cast<uint16_t>(ordinal), reinterpret_cast<void (*)()>(&fn) }

// The table is reached through a function rather than a data symbol: every
// module defines the same name, and functions of one name in several loaded
// modules are resolved per module by the loader's lookup.
#define TX_MODULE_ENTRIES(...)                                                      \
  extern "C" __attribute__((visibility("default"))) const TXModuleEntryTable*       \
  TXModuleEntries() {                                                               \
    static const TXModuleEntry entries[] = {__VA_ARGS__};                           \
    static const TXModuleEntryTable table = {sizeof(entries) / sizeof(TXModuleEntry), \
                                             entries};                              \
    return &table;                                                                  \
  }
