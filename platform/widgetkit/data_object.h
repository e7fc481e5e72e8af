#pragma once
// The data object: bytes under four-character tags ('WRTF', 'WSTR', 'RPCB',
// 'RPTS', ...), which it can hand to the clipboard. On the clipboard each
// tag lives under the format registered with the tag as its name, so
// another process (or a later read) finds it by tag.
//
//   TXDataObject d;
//   d.SetData("WRTF", rtfBytes);
//   d.SetClipboard(nullptr);
//   std::vector<uint8_t> back;
//   TXDataObject::GetFromClipboard("WRTF", &back);

#include <cstdint>
#include <utility>
#include <vector>

#include "fndkit/tx_string.h"
#include "win32/win_types.h"

class TXDataObject {
 public:
  using Bytes = std::vector<uint8_t>;

  // A tag is exactly four characters; others are refused (false).
  static bool IsValidTag(const TXString& tag);

  // Setting a tag again replaces its bytes.
  bool SetData(const TXString& tag, Bytes bytes);
  bool SetText(const TXString& tag, const TXString& text);
  // Bytes under the name of a registered clipboard format that is no tag
  // (an embedded object's "Object Descriptor", a dropped file's
  // "FileName"); read back by that name with HasData and GetData, and put
  // on the clipboard under that format. False for an empty name.
  bool SetFormatData(const TXString& format, Bytes bytes);
  bool HasData(const TXString& tag) const;
  // False when the tag is absent.
  bool GetData(const TXString& tag, Bytes* out) const;
  std::vector<TXString> GetTags() const;
  bool IsEmpty() const { return m_items.empty(); }

  // Empties the clipboard and puts every tag on it; false when the
  // clipboard could not be opened or a block not made.
  bool SetClipboard(HWND owner) const;
  // A tag's bytes from the clipboard; false when absent or unreadable.
  static bool GetFromClipboard(const TXString& tag, Bytes* out);
  static bool IsOnClipboard(const TXString& tag);

 private:
  std::vector<std::pair<TXString, Bytes>> m_items;  // in the order set
};
