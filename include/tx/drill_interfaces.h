#pragma once
// The outside drill and analysis modules, as reports talk to them.
//
// Drill mode: a report asks the "DRILLDOWN" engine for a drill object with
// command 1, carrying its variable dictionary and itself; it hands the object
// back with command 2 when drill mode ends.
//
//   TXDrillDownMsg msg(nullptr);
//   msg.m_nCommand = TXMsg::kCmdNew;
//   msg.m_pDictionary = dictionary;
//   msg.m_pReport = report;
//   if (TXBus::SendMessage(msg).Succeeded()) drill = msg.GetDrillObject();
//
// Analysis: the "CUBEROAMER" engine answers command 5 with the process's
// analysis link, which the reports of the process share.

#include <cstdint>

#include "fndkit/success.h"
#include "tx/msg.h"
#include "win32/win_types.h"

class CGUIView;
class TXCommandState;
class TXPopupMenu;
class TXReportController;
class TXPropertyPage;
class TXPropertySheet;
class TXTypedValue;
class TXVariableDictionnary;
class TXReportInterface;

// What a chart part names for a drill: the variable behind it, its
// category and dependent (-1 where a position does not apply) and the
// part's own pair with its variable (group and series index, or axis and
// position).
struct TXChartDrillValues {
  uint32_t variable = 0;
  int32_t category = -1;
  int32_t dependent = -1;
  int32_t first = -1;
  int32_t second = -1;
  uint32_t partVariable = 0;
  // The chart's category variable the part's category stands for (the
  // part's own variable when it is one of them, else the innermost) and
  // its value there; 0 and null without a category. The value is the
  // chart's, valid for the call that hands it over.
  uint32_t categoryVariable = 0;
  const TXTypedValue* categoryValue = nullptr;
};

// The drill module's menu over a chart part (its id, as the user agent is
// asked) and the entry of that menu that drills down on the part.
inline constexpr int kTXDrillChartMenu = 19007;
inline constexpr unsigned kTXDrillDownCommand = 19008;

// The object of the outside drill module while a report is in drill mode.
// Operations a module does not take part in keep their default answers:
// commands and updates not handled, notices ignored, no drill made.
class TXDrillObject {
 public:
  virtual ~TXDrillObject() = default;
  // Starts drilling (the report passes its argument through).
  virtual void Activate(int argument) = 0;
  // The report's data changed.
  virtual void Refresh() = 0;
  // A command of a view that neither the selection nor the controller
  // took; 1 when handled.
  virtual int OnCommand(TXReportController*, uint32_t /*command*/, int /*reserved*/) { return 0; }
  // The state of such a command; 1 when answered.
  virtual int OnUpdateCommand(TXReportController*, TXCommandState*, int /*reserved*/) { return 0; }
  // The surface the drill draws its marks on (the controller's current one).
  virtual void SetSurface(CGUIView*) {}
  // Drill mode ends: 1 keeps nothing of the drilled result, 0 keeps it.
  virtual void Finish(int /*keep*/) {}
  // The mouse button was released over a view of the report.
  virtual void OnMouseReleased() {}
  // A surface of the report went away.
  virtual void OnSurfaceRemoved(CGUIView*) {}
  // Drills on one value of a variable of the drilled block (the value a
  // user picked); failure when nothing was drilled.
  virtual TXSuccess DrillOnValue(uint32_t /*variable*/, const TXTypedValue& /*value*/) { return TXSuccess::Failure(); }
  // The module's page of the Options sheet (null: it has none), and its
  // release when the sheet goes (also with a null page).
  virtual TXPropertyPage* CreateOptionsPage(TXPropertySheet* /*sheet*/) { return nullptr; }
  virtual void ReleaseOptionsPage(TXPropertyPage* /*page*/) {}
  // A chart part under the mouse (the point is the chart's), and the mouse
  // leaving the chart's parts.
  virtual void OnChartHover(const TXChartDrillValues& /*values*/, POINT /*point*/) {}
  virtual void OnChartLeave() {}
  // The menu of a pie's drill, made before the context operation.
  virtual void PrepareChartMenu(TXPopupMenu* /*menu*/) {}
  // The drill's context menu over a chart part, on the surface; 1 when
  // shown.
  virtual int OnChartContextMenu(CGUIView* /*surface*/, const TXChartDrillValues& /*values*/, TXPopupMenu* /*menu*/,
                                 POINT /*at*/) {
    return 0;
  }
  // A drill down on a chart part (on its category's value); 1 when
  // drilled.
  virtual int DrillChartPart(const TXChartDrillValues& /*values*/) { return 0; }
};

// The outside analysis module's link ("CUBEROAMER" command 5), which the
// reports and the shell of a process share.
class TXAnalysisLink {
 public:
  virtual ~TXAnalysisLink();
  // Whether the module is there and usable.
  virtual void Probe() {}
  // Hands the module a report's data (on the interface thread).
  virtual void SetReportData(TXVariableDictionnary*, TXReportInterface*) {}
  // Whether its query is active (1), and switching it.
  virtual int IsQueryActive() { return 0; }
  virtual void Activate() {}
  virtual void Deactivate() {}
};

// "DRILLDOWN" request: the dictionary and the report follow the result slot.
class TXDrillDownMsg : public TXMsg {
 public:
  static constexpr const char* kEngineName = "DRILLDOWN";
  explicit TXDrillDownMsg(const TXBusClient* sender) : TXMsg(sender, kEngineName) {}
  ~TXDrillDownMsg() override;
  TXDrillObject* GetDrillObject() const { return static_cast<TXDrillObject*>(m_pResult); }

  TXVariableDictionnary* m_pDictionary = nullptr;
  TXReportInterface* m_pReport = nullptr;
};

inline constexpr const char* kTXAnalysisEngineName = "CUBEROAMER";
