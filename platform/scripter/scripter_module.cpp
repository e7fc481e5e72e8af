// The "SCRIPTER" engine as a single-component agent the module loader opens.
#include "eventwire/agent_module.h"
#include "scripter/scripter.h"

namespace {

TXSuccess TXScripterDynamicProcessMessage(TXMsg& msg) {
  return TXScripter::Command(msg);
}

}  // namespace

TX_SINGLE_AGENT_MODULE("scripter", TXScripterDynamicProcessMessage)
