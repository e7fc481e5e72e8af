#pragma once
// TXDrillDownStandIn: the drill module behind the bus engine "DRILLDOWN",
// in its least form. Command 1 (with the report's dictionary and the
// report after the result slot) answers a drill object for that report;
// command 2 deletes the object given; 3 and 4 succeed. Command 1 without a
// report (the Options sheet's) answers an object that only makes the
// module's Options page (drill_options_page.h).
//
// The object draws nothing and takes no command or state update (each is
// answered "not handled"); it keeps the surface it is given until that
// surface goes. Its one drill is on a value: the report's break on the
// variable is drilled to the value and the report recomputes. A chart
// part drills on its category's value, from a double click or from the
// drill's menu over the part ("Drill down", after what was prepared).
//
//   drill->DrillOnValue(region, TXTypedValue::FromString("North"));

#include "tx/drill_interfaces.h"

class TXDrillDownStandIn final : public TXDrillObject {
 public:
  TXDrillDownStandIn(TXVariableDictionnary* dictionary, TXReportInterface* report)
      : m_pDictionary(dictionary), m_pReport(report) {}

  void Activate(int) override {}
  void Refresh() override {}
  void SetSurface(CGUIView* surface) override { m_pSurface = surface; }
  void Finish(int keep) override {
    m_bFinished = true;
    m_nKeep = keep;
  }
  void OnSurfaceRemoved(CGUIView* surface) override {
    if (surface == m_pSurface) m_pSurface = nullptr;
  }
  TXSuccess DrillOnValue(uint32_t variable, const TXTypedValue& value) override;
  // 0 for a part without a category value.
  int DrillChartPart(const TXChartDrillValues& values) override;
  // The menu (kTXDrillChartMenu) asked of the user; 1 when shown.
  int OnChartContextMenu(CGUIView* surface, const TXChartDrillValues& values, TXPopupMenu* menu, POINT at) override;
  TXPropertyPage* CreateOptionsPage(TXPropertySheet* sheet) override;
  void ReleaseOptionsPage(TXPropertyPage* page) override;

  CGUIView* GetSurface() const { return m_pSurface; }
  TXReportInterface* GetReport() const { return m_pReport; }
  bool IsFinished() const { return m_bFinished; }

 private:
  TXVariableDictionnary* m_pDictionary;
  TXReportInterface* m_pReport;
  CGUIView* m_pSurface = nullptr;
  bool m_bFinished = false;
  int m_nKeep = 0;
};

// The module's message procedure (also for tests that bind it in-process).
TXSuccess TXDrillDownProcessMessage(TXMsg& msg);
