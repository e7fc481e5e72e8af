#pragma once
// The graphic contexts that every chart of the process draws with: the
// default context (a line and a fill, no font) of elements whose tree
// gives them none, and the tracking context selection marks, handles and
// drag outlines are drawn with (a black dash-dot line of width 1, a black
// fill, drawing code 1, so that drawing twice erases).
//
// The REPORT component creates them first thing when it initialises and
// releases its references first thing when it is released:
//
//   InitSharedGraphicContexts();
//   TXContextGraphic* plain = GetDefaultGraphicContext();
//   TXContextGraphic* marks = GetTrackingGraphicContext();
//   TermSharedGraphicContexts();
//
// A context lives on while an element still holds a reference to it.
// Beside them lives the shared empty rectangle (the bounds of an invisible
// group).

#include <cstdint>

#include "win32/win_types.h"

class TXContextGraphic;

// Creates both contexts (again after a Term); the current scene is cleared.
void InitSharedGraphicContexts();
// Releases the module's reference on each; nothing when none exist.
void TermSharedGraphicContexts();
// The number of shared contexts the module holds (0 or 2).
int GetSharedGraphicContextCount();
// 0 the default context, 1 the tracking context; null for another index
// or while none exist.
TXContextGraphic* GetSharedGraphicContext(int index);
inline TXContextGraphic* GetDefaultGraphicContext() { return GetSharedGraphicContext(0); }
inline TXContextGraphic* GetTrackingGraphicContext() { return GetSharedGraphicContext(1); }
// The zero rectangle.
const RECT& GetSharedEmptyRect();
