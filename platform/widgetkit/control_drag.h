#pragma once
// Drag and drop between the list views and trees of a dialog, through the
// dialog services' own drag loop: a control with a drag handler is a drag
// source and a drop target. The loop asks the source's handler to begin
// (code 0: it fills the data object, or refuses the drag), the target's
// handler whether it takes the data over an item (code 1), and, when it
// does, to drop (code 2). Headless runs drive it with TXDialogDriver::Drag.
//
// Payloads are 32-bit words under a format whose 32-bit code reads, in
// memory order, as its four-letter tag: 1635148903 is "gdva".

#include <cstdint>

#include "fndkit/tx_string.h"
#include "widgetkit/data_object.h"
#include "widgetkit/drag_drop.h"
#include "win32/win_types.h"

class TXControl;

class TXControlDragHandler {
 public:
  virtual ~TXControlDragHandler() = default;
  // Code 0: the user starts dragging the source's chosen items. False: no drag.
  virtual bool OnBeginDrag(TXControl& source, TXDataObject& data) = 0;
  // Code 1: over `item` of the target (a tree's item handle, a list view's
  // index; -1 over no item): the effect it would take, DROPEFFECT_NONE for none.
  virtual DWORD OnDragOver(TXControl& target, const TXDataObject& data, int item) = 0;
  // Code 2: the drop; the effect taken.
  virtual DWORD OnDrop(TXControl& target, const TXDataObject& data, int item) = 0;
};

// The tag of a format code (its four bytes in memory order).
TXString TXDragFormatTag(uint32_t code);
// A 4-byte word under the format.
bool TXSetDragWord(TXDataObject& data, uint32_t format, uint32_t value);
// False when the format is absent or holds other than 4 bytes.
bool TXGetDragWord(const TXDataObject& data, uint32_t format, uint32_t& value);
