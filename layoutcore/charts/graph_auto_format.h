#pragma once
// Chart auto-format: a record of display options (TXGraphFormatRecord,
// include/tx/chart_auto_format.h) applied to a chart block. The block's
// AutoFormat picks the graph type from the data and applies its defaults;
// RunAutoFormatWizard lets the outside wizard "DOCWIZ_CHARTAUTOFORMAT"
// fill a record and applies it when the user confirms.
//
//   TXGraphFormatRecord record;
//   record.m_nGraphType = 3;
//   record.m_nOptions = TXGraphFormatRecord::kGraphType;
//   TXGraphAutoFormat apply(&record, chart);   // the default format, then a pie

#include "tx/chart_auto_format.h"

class TXGraphBlockFmt;

class TXGraphAutoFormat {
 public:
  // The block's default format, then each option whose bit is set and
  // whose value is in range; a null record or block applies nothing.
  TXGraphAutoFormat(const TXGraphFormatRecord* record, TXGraphBlockFmt* block);

 private:
  TXGraphBlockFmt* m_pBlock;
};

// The record AutoFormat applies for a graph type (0-3).
TXGraphFormatRecord TXAutoFormatRecord(int graphType);
