#pragma once
// The module entry of layoutcore: the three operations the module loader
// calls, reached through the ordinal table `TXModuleEntries` (ordinals 2, 3
// and 4). Only the low 16 bits of a component type count; types 1 to 4 are
// the components of document/report_component.h.
//
// They live in a namespace so that libraries linking layoutcore do not see
// them among their own entry names.

#include <cstdint>

#include "tx/module_entry.h"

namespace txlayoutcore {

// 1 when the component was initialised; 0 for a type other than 1 to 4 or
// when its initialisation failed.
int InitDynamicAgent(TXDynamicAgentRegistration* reg, uint32_t componentType);
// The component's message procedure; null for a type other than 1 to 4.
TXDynamicProcessMessage GetDynamicProcessMessage(uint32_t componentType);
// 1 when released: type 1 when its release succeeded; types 2 to 4 always
// (they have nothing to release); 0 for any other type.
int ReleaseDynamicAgent(TXDynamicAgentRegistration* reg, uint32_t componentType);

}  // namespace txlayoutcore
