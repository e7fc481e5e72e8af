#pragma once
// The graphic contexts that every chart of the process draws with.
//
// The REPORT component creates them first thing when it initialises and
// deletes them first thing when it is released:
//
//   InitSharedGraphicContexts();
//   ...
//   TermSharedGraphicContexts();
//
// This first form creates the two contexts and the zeroed 16-byte record as
// opaque objects; the drawing attributes come with the chart work.

#include <cstdint>

// Creates the two shared contexts and the record (again after a Term).
void InitSharedGraphicContexts();
// Deletes both contexts and frees the record; nothing when none exist.
void TermSharedGraphicContexts();
// The number of shared contexts alive (0 or 2).
int GetSharedGraphicContextCount();
