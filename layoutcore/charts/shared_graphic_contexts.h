#pragma once
// The graphic contexts that every chart of the process draws with.
//
// The REPORT component creates them first thing when it initialises and
// deletes them first thing when it is released:
//
//   InitSharedGraphicContexts();
//   TXContextGraphic* plain = GetSharedGraphicContext(0);   // font only
//   TXContextGraphic* framed = GetSharedGraphicContext(1);  // line, fill and font
//   TermSharedGraphicContexts();
//
// Beside them lives a zeroed 16-byte record.

#include <cstdint>

class TXContextGraphic;

// Creates the two shared contexts and the record (again after a Term).
void InitSharedGraphicContexts();
// Deletes both contexts and frees the record; nothing when none exist.
void TermSharedGraphicContexts();
// The number of shared contexts alive (0 or 2).
int GetSharedGraphicContextCount();
// Context 0 or 1; null for another index or while none exist.
TXContextGraphic* GetSharedGraphicContext(int index);
