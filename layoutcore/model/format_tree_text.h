#pragma once
// TXDescribeFormatTree: a plain-text outline of a block's format tree, one
// item a line, for the demo's listing and for comparing trees in tests:
// the block (kind, name, size), its levels (row sections with their break
// variables and bands), the break and sort counts per axis, each zone with
// its lines and cells (position, size, what they show) and, nested blocks
// indented below their place. A report root adds its page captions.
//
//   TXString text;
//   TXDescribeFormatTree(root, text);
//   std::fputs(text.c_str(), stdout);

#include "fndkit/tx_string.h"

class TXReportBlockFmt;

void TXDescribeFormatTree(const TXReportBlockFmt* block, TXString& out, int indent = 0);
