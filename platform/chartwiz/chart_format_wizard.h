#pragma once
// TXChartFormatWizardStandIn: the chart auto-format wizard behind
// "DOCWIZ_CHARTAUTOFORMAT".
//
// Command 1 (a TXChartAutoFormatMsg with the slot of the caller's record)
// makes the wizard; Run asks the user agent (an outside dialog of class
// "TXChartAutoFormatWizard", default answer 2, cancel). An answer of 1
// carries the chosen options as text, one a line, each filling its field
// of the record and setting its option bit:
//
//   type=3          graph type          group=4      group type
//   subtype=0       group subtype       labels=3     data-label type
//   gap=50          gap width           overlap=0    overlap
//   elevation=25    rotation=25         markers=1    automatic markers (0 none)
//   droplines=1     hilolines=0         updownbars=0
//   nolines=1       the points lose their line formats
//   scale2=0 scale0=1 scale1=0          linear or logarithmic axes 2, 0, 1
//   grid2=1 grid0=1 grid1=0             major gridlines of axes 2, 0, 1
//
// A line it cannot read is told to the user and Run answers cancel. The
// wizard never replaces the record in the slot. Command 2 deletes the
// wizard given in the result; 3 and 4 succeed.

#include "tx/chart_auto_format.h"
#include "fndkit/tx_string.h"

class TXChartFormatWizardStandIn final : public TXChartAutoFormatWizard {
 public:
  explicit TXChartFormatWizardStandIn(TXGraphFormatRecord** slot) : m_ppRecord(slot) {}
  uint16_t Run() override;

  static constexpr const char* kDialogClass = "TXChartAutoFormatWizard";
  static constexpr uint16_t kFinished = 1;
  static constexpr uint16_t kCancelled = 2;
  // Empty when every line was read into the record; else why not.
  static TXString Fill(const TXString& choice, TXGraphFormatRecord& record);

 private:
  TXGraphFormatRecord** m_ppRecord;
};

TXSuccess TXChartFormatWizardProcessMessage(TXMsg& msg);
