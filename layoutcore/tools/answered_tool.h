// What the tools that work a document's dialogs from an answer file share:
// loading the answers of TX_ANSWERS and finding the table they work on.
#pragma once

#include <cstdio>
#include <vector>

#include "layoutcore/document/report.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/wob_table_block_fmt.h"
#include "widgetkit/answer_file.h"

// Queues the answers of TX_ANSWERS (none when it is not set); a malformed
// or unreadable file is printed under the tool's name and answers false.
inline bool TXLoadToolAnswers(const char* tool) {
  TXString why;
  if (TXLoadAnswerFileFromEnvironment(why).Succeeded()) return true;
  std::fprintf(stderr, "%s: %s\n", tool, why.c_str());
  return false;
}

// The report's first table, nested ones included; null when it has none.
inline TXWOBTableBlockFmt* TXFirstTable(_TXReport* report) {
  if (!report || !report->GetFormatRoot()) return nullptr;
  std::vector<TXBlockFmt*> blocks;
  report->GetFormatRoot()->CollectBlocks(blocks, true);
  for (TXBlockFmt* b : blocks)
    if (auto* table = dynamic_cast<TXWOBTableBlockFmt*>(b)) return table;
  return nullptr;
}
