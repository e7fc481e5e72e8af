/*
 * Keeps an ordered list of named byte blocks and moves them to and from the Win32 clipboard. The
 * setters end in SetFormatData, which keeps names unique, so lookups can stop at the first match.
 * SetClipboard writes the whole list within one open and close; the static readers work from the
 * clipboard alone and touch no object.
 */
#include "widgetkit/data_object.h"

#include <cstring>

#include "win32/clipboard.h"

bool TXDataObject::IsValidTag(const TXString& tag) { return tag.GetLength() == 4; }

bool TXDataObject::SetData(const TXString& tag, Bytes bytes) {
  if (!IsValidTag(tag)) return false;
  return SetFormatData(tag, std::move(bytes));
}

// Skips the four-character check that SetData makes, so longer format names get in here.
bool TXDataObject::SetFormatData(const TXString& tag, Bytes bytes) {
  if (tag.IsEmpty()) return false;
  for (auto& [t, b] : m_items) {
    if (t == tag) {
      b = std::move(bytes);
      return true;
    }
  }
  m_items.emplace_back(tag, std::move(bytes));
  return true;
}

bool TXDataObject::SetText(const TXString& tag, const TXString& text) {
  // The bytes are the characters alone, with no terminating null: "Sales" is stored as 5 bytes.
  return SetData(tag, Bytes(text.str().begin(), text.str().end()));
}

bool TXDataObject::HasData(const TXString& tag) const {
  for (auto& [t, b] : m_items)
    if (t == tag) return true;
  return false;
}

bool TXDataObject::GetData(const TXString& tag, Bytes* out) const {
  for (auto& [t, b] : m_items) {
    if (t == tag) {
      if (out) *out = b;
      return true;
    }
  }
  return false;
}

std::vector<TXString> TXDataObject::GetTags() const {
  std::vector<TXString> tags;
  for (auto& [t, b] : m_items) tags.push_back(t);
  return tags;
}

bool TXDataObject::SetClipboard(HWND owner) const {
  if (!OpenClipboard(owner)) return false;
  bool ok = EmptyClipboard() != FALSE;
  for (auto& [tag, bytes] : m_items) {
    if (!ok) break;
    UINT format = RegisterClipboardFormat(tag.c_str());
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    void* p = h ? GlobalLock(h) : nullptr;
    if (!p) {
      if (h) GlobalFree(h);
      ok = false;
      break;
    }
    if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(h);
    // On success the system owns the block, so it is freed here only when the call fails. Blocks
    // placed before a failure stay on the clipboard.
    if (!SetClipboardData(format, h)) {
      GlobalFree(h);
      ok = false;
    }
  }
  CloseClipboard();
  return ok;
}

bool TXDataObject::GetFromClipboard(const TXString& tag, Bytes* out) {
  if (!IsValidTag(tag) || !OpenClipboard(nullptr)) return false;
  UINT format = RegisterClipboardFormat(tag.c_str());
  bool ok = false;
  if (HGLOBAL h = static_cast<HGLOBAL>(GetClipboardData(format))) {
    size_t n = GlobalSize(h);
    const auto* p = static_cast<const uint8_t*>(GlobalLock(h));
    if (p) {
      // The block still belongs to the clipboard, so its bytes are copied out before the close and
      // the handle is not freed.
      if (out) out->assign(p, p + n);
      GlobalUnlock(h);
      ok = true;
    }
  }
  CloseClipboard();
  return ok;
}

bool TXDataObject::IsOnClipboard(const TXString& tag) {
  return IsValidTag(tag) && IsClipboardFormatAvailable(RegisterClipboardFormat(tag.c_str()));
}
