/*
 * Answers the bus commands for drill objects and turns a chart part into a drill on the report.
 * DrillChartPart and the menu's command both end in DrillOnValue, the one function here that calls
 * the report. A drill's outcome is a TXSuccess there and becomes 1 or 0 for a chart part.
 */
#include "drilldown/drill_down.h"

#include <new>

#include "drilldown/drill_options_page.h"
#include "eventwire/instance_engine.h"
#include "tx/report_interface.h"
#include "widgetkit/draw/gui_view.h"
#include "widgetkit/popup_menu.h"

TXSuccess TXDrillDownStandIn::DrillOnValue(uint32_t variable, const TXTypedValue& value) {
  // Once Finish has run, with any keep value, the report is no longer touched.
  if (!m_pReport || m_bFinished) return TXSuccess::Failure();
  return m_pReport->SetDrillValue(variable, value);
}

int TXDrillDownStandIn::DrillChartPart(const TXChartDrillValues& values) {
  if (!values.categoryValue) return 0;
  return DrillOnValue(values.categoryVariable, *values.categoryValue).Succeeded() ? 1 : 0;
}

int TXDrillDownStandIn::OnChartContextMenu(CGUIView* surface, const TXChartDrillValues& values, TXPopupMenu* menu,
                                           POINT at) {
  // The caller's menu is copied, so the drill's own entry does not stay in it. Two caller items
  // give four entries: both items, a separator and "Drill down". A null menu gives "Drill down"
  // alone.
  TXPopupMenu shown(kTXDrillChartMenu);
  for (int i = 0; menu && i < menu->GetItemCount(); ++i) {
    // Id 0 marks a separator.
    if (menu->GetItemId(i) == 0) shown.AppendSeparator();
    else shown.AppendItem(menu->GetItemId(i), menu->GetItemText(i), menu->GetItemFlags(i));
  }
  if (shown.GetItemCount() > 0) shown.AppendSeparator();
  // Greyed out in the same case in which DrillChartPart would answer 0.
  shown.AppendItem(kTXDrillDownCommand, "Drill down", values.categoryValue ? 0 : TXPopupMenu::kDisabled);
  const int chosen = shown.Track(surface ? surface->GetWindow() : nullptr, at);
  // The drill may lay the report out anew: nothing of the chart is used after it.
  if (chosen == static_cast<int>(kTXDrillDownCommand)) (void)DrillChartPart(values);
  return 1;
}

TXPropertyPage* TXDrillDownStandIn::CreateOptionsPage(TXPropertySheet*) {
  TXRegisterDrillOptionsTemplate();
  return new (std::nothrow) TXDrillOptionsPage();
}

void TXDrillDownStandIn::ReleaseOptionsPage(TXPropertyPage* page) { delete page; }

TXSuccess TXDrillDownProcessMessage(TXMsg& msg) {
  return TXServeInstances<TXDrillObject>(msg, [](TXMsg& m) -> TXDrillObject* {
    // Without a report the object serves the Options sheet only: it drills
    // nothing (DrillOnValue fails).
    auto* request = dynamic_cast<TXDrillDownMsg*>(&m);
    if (!request) return nullptr;
    return new (std::nothrow) TXDrillDownStandIn(request->m_pDictionary, request->m_pReport);
  });
}

TX_SINGLE_AGENT_MODULE("drilldown", TXDrillDownProcessMessage)
