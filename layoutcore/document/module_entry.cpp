/*
 * Maps a component type to one of four components and passes the loader's three calls on to it:
 * initialise, fetch the message procedure, release. No state is kept between the calls, so the
 * loader has to give the same type to all three to stay with one component. The macro at the end
 * puts the functions into the ordinal table.
 */
#include "layoutcore/document/module_entry.h"

#include "layoutcore/document/report_component.h"

namespace txlayoutcore {

int InitDynamicAgent(TXDynamicAgentRegistration* reg, uint32_t componentType) {
  TXSuccess r;
  // The mask drops the upper half: 0x20003 gives 3, and 0x10000 gives 0, which is refused.
  switch (componentType & 0xFFFF) {
    case 1: r = TXReportDownDynamicInit(reg); break;
    case 2: r = TXTemplateMgrDownDynamicInit(reg); break;
    case 3: r = TXAlerterMgrDownDynamicInit(reg); break;
    case 4: r = TXNumberFmtMgrDownDynamicInit(reg); break;
    default: return 0;
  }
  return r.Succeeded() ? 1 : 0;
}

TXDynamicProcessMessage GetDynamicProcessMessage(uint32_t componentType) {
  switch (componentType & 0xFFFF) {
    case 1: return &TXReportDynamicProcessMessage;
    case 2: return &TXTemplateMgrDynamicProcessMessage;
    case 3: return &TXAlerterMgrDynamicProcessMessage;
    case 4: return &TXNumberFmtMgrDynamicProcessMessage;
    default: return nullptr;
  }
}

int ReleaseDynamicAgent(TXDynamicAgentRegistration* reg, uint32_t componentType) {
  switch (componentType & 0xFFFF) {
    case 1: return TXReportDynamicRelease(reg).Succeeded() ? 1 : 0;
    // reg is not read for these types, so one that was never initialised is accepted too.
    case 2:
    case 3:
    case 4: return 1;
    default: return 0;
  }
}

}  // namespace txlayoutcore

TX_MODULE_ENTRIES(TX_MODULE_ENTRY(kTXOrdinalInit, txlayoutcore::InitDynamicAgent),
                  TX_MODULE_ENTRY(kTXOrdinalGetProcedure, txlayoutcore::GetDynamicProcessMessage),
                  TX_MODULE_ENTRY(kTXOrdinalRelease, txlayoutcore::ReleaseDynamicAgent))
