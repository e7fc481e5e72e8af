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

#include "tx/msg.h"

class TXVariableDictionnary;
class TXReportInterface;

// The object of the outside drill module while a report is in drill mode.
class TXDrillObject {
 public:
  virtual ~TXDrillObject() = default;
  // Starts drilling (the report passes its argument through).
  virtual void Activate(int argument) = 0;
  // The report's data changed.
  virtual void Refresh() = 0;
};

// The outside analysis module's link.
class TXAnalysisLink {
 public:
  virtual ~TXAnalysisLink() = default;
  // Hands the module a report's data (on the interface thread).
  virtual void SetReportData(TXVariableDictionnary* dictionary, TXReportInterface* report) = 0;
};

// "DRILLDOWN" request: the dictionary and the report follow the result slot.
class TXDrillDownMsg : public TXMsg {
 public:
  static constexpr const char* kEngineName = "DRILLDOWN";
  explicit TXDrillDownMsg(const TXBusClient* sender) : TXMsg(sender, kEngineName) {}
  ~TXDrillDownMsg() override {}
  TXDrillObject* GetDrillObject() const { return static_cast<TXDrillObject*>(m_pResult); }

  TXVariableDictionnary* m_pDictionary = nullptr;
  TXReportInterface* m_pReport = nullptr;
};

inline constexpr const char* kTXAnalysisEngineName = "CUBEROAMER";
