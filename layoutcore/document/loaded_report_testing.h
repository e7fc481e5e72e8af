#pragma once
// Test helper: a report as the program gets one, made by the REPORT engine
// of the layoutcore module that the module loader started, and released
// through the bus at the end of the scope.
//
//   TXLoadedReport loaded;
//   ASSERT_NE(loaded.Get(), nullptr);
//   ASSERT_TRUE(loaded.Get()->InitNew(data.DataManager(), &sheet).Succeeded());

#include <gtest/gtest.h>

#include "eventwire/bus.h"
#include "eventwire/bus_client.h"
#include "modloader/module_loader.h"
#include "tx/report_interface.h"
#include "tx/report_msg.h"

class TXLoadedReport {
 public:
  TXLoadedReport() {
    if (m_loader.ParseConfiguration("REPORT layoutcore agent 1\n").Failed() || m_loader.Start().Failed()) return;
    TXReportMsg create(&m_owner);
    create.m_nCommand = TXMsg::kCmdNew;
    if (TXBus::SendMessage(create).Succeeded()) m_report = create.GetReport();
  }
  ~TXLoadedReport() {
    if (!m_report) return;
    TXReportMsg release(&m_owner);
    release.m_nCommand = TXMsg::kCmdRelease;
    release.SetReport(m_report);
    EXPECT_TRUE(TXBus::SendMessage(release).Succeeded());
  }
  TXLoadedReport(const TXLoadedReport&) = delete;
  TXLoadedReport& operator=(const TXLoadedReport&) = delete;

  // Null when the engine could not be started or made no report.
  TXReportInterface* Get() const { return m_report; }

 private:
  TXBusClient m_owner;
  TXModuleLoader m_loader;
  TXReportInterface* m_report = nullptr;
};
