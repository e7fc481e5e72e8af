#pragma once
// The calculator's diagnostic trace: the lines it composes at its failure
// points and milestones ("---- Start computing a report ----", ...). As
// built they go nowhere; a program (or a test) that wants them installs a
// sink.
//
//   TXSetCalcTraceSink([&](const TXString& line) { log.push_back(line); });
//   TXCalcTrace(TXString::Formatted("Block %l", 3));
//   TXSetCalcTraceSink(nullptr);

#include <functional>

#include "fndkit/tx_string.h"

// Hands the line to the sink, when one is installed.
void TXCalcTrace(const TXString& line);
// Replaces the process's sink; null removes it.
void TXSetCalcTraceSink(std::function<void(const TXString&)> sink);
