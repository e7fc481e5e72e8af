#pragma once
// TXReportMsg: the typed bus message addressed to the "REPORT" engine
// (layoutcore, component type 1).
//
// Command 1 asks the engine for a new report owned by the sender; command 2
// hands a report back for deletion:
//
//   TXReportMsg msg(client);
//   msg.m_nCommand = TXMsg::kCmdNew;
//   if (TXBus::SendMessage(msg).Succeeded()) report = msg.GetReport();
//   ...
//   TXReportMsg bye(client);
//   bye.m_nCommand = TXMsg::kCmdRelease;
//   bye.SetReport(report);
//   TXBus::SendMessage(bye);              // the report is deleted, the slot nulled
//
// The message adds no fields to TXMsg; GetReport/SetReport read and write the
// result slot.

#include "tx/msg.h"
#include "tx/report_interface.h"

TX_DECLARE_BUS_MSG(TXReportMsg, "REPORT", TXReportInterface, GetReport, SetReport)
