#pragma once
// What the script language's CALL reaches.
//
//   CALL("name", a, b)   a user function declared to cubestore's host
//   CALL(17, a, b)       the function variable with reference 17
//
// The engine knows user functions itself; function variables belong to the
// variable dictionary, which installs the handler below when it loads.

#include <cstdint>
#include <vector>

#include "cubestore/typed_value.h"

// Evaluates function variable `variable` with `args`; *ok says whether it
// succeeded (the value is shown even on failure).
using TXScriptFunctionCall = TXTypedValue (*)(uint32_t variable, const std::vector<TXTypedValue>& args, bool* ok);

// Installs the handler (null: none); answers the previous one.
TXScriptFunctionCall TXSetScriptFunctionCall(TXScriptFunctionCall handler);
