/*
 * Converts between 32-bit words and the tagged byte payloads of a drag, copying bytes in memory
 * order.
 */
#include "widgetkit/control_drag.h"

#include <cstring>

TXString TXDragFormatTag(uint32_t code) {
  // The fifth byte stays zero and ends the string.
  char tag[5] = {};
  std::memcpy(tag, &code, 4);
  return TXString(tag);
}

bool TXSetDragWord(TXDataObject& data, uint32_t format, uint32_t value) {
  TXDataObject::Bytes bytes(4);
  std::memcpy(bytes.data(), &value, 4);
  return data.SetData(TXDragFormatTag(format), std::move(bytes));
}

bool TXGetDragWord(const TXDataObject& data, uint32_t format, uint32_t& value) {
  TXDataObject::Bytes bytes;
  // On failure value is left untouched.
  if (!data.GetData(TXDragFormatTag(format), &bytes) || bytes.size() != 4) return false;
  std::memcpy(&value, bytes.data(), 4);
  return true;
}
