/*
 * Finds a clipboard format either in an attached data object, by name, or on the system clipboard,
 * by id, and turns object descriptors into bytes and back. IsDataAvailable is GetFormatData
 * without an output, so the two cannot disagree. The writer and the reader must keep the same byte
 * layout.
 */
#include "mfc/ole_data_object.h"

#include <string>

#include "widgetkit/data_object.h"
#include "win32/clipboard.h"

TXString COleDataObject::FormatName(UINT format) {
  char name[256] = {0};
  // Zero means the id has no registered name, as for the predefined formats: CF_DIB, which is 8,
  // becomes "#8".
  if (GetClipboardFormatName(format, name, static_cast<int>(sizeof name)) > 0) return TXString(name);
  return TXString("#" + std::to_string(format));
}

bool COleDataObject::GetFormatData(UINT format, std::vector<uint8_t>* out) const {
  if (!format) return false;
  if (m_pData) return m_pData->GetData(FormatName(format), out);
  if (!m_bClipboard || !OpenClipboard(nullptr)) return false;
  bool found = false;
  if (auto* block = static_cast<HGLOBAL>(GetClipboardData(format))) {
    // The block belongs to the clipboard, so its bytes are copied while it is locked and before
    // CloseClipboard.
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
    if (bytes) {
      if (out) out->assign(bytes, bytes + GlobalSize(block));
      GlobalUnlock(block);
      found = true;
    }
  }
  CloseClipboard();
  return found;
}

BOOL COleDataObject::IsDataAvailable(UINT format) const { return GetFormatData(format, nullptr) ? TRUE : FALSE; }

std::vector<uint8_t> TXWriteObjectDescriptor(const TXObjectDescriptor& descriptor) {
  std::vector<uint8_t> out;
  for (LONG v : {descriptor.size.cx, descriptor.size.cy}) {
    const auto u = static_cast<uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(u >> shift));
  }
  const std::string& type = descriptor.userType.str();
  out.insert(out.end(), type.begin(), type.end());
  return out;
}

bool TXReadObjectDescriptor(const std::vector<uint8_t>& bytes, TXObjectDescriptor* out) {
  if (bytes.size() < 8) return false;
  const auto number = [&](size_t at) {
    uint32_t u = 0;
    // Goes from the highest byte down: EC 09 00 00 gives 0x09EC, 2540.
    for (int i = 3; i >= 0; --i) u = (u << 8) | bytes[at + static_cast<size_t>(i)];
    return static_cast<int32_t>(u);
  };
  TXObjectDescriptor read;
  read.size = SIZE{number(0), number(4)};
  // Refused before `out` is written, so a failed read leaves the caller's descriptor as it was.
  if (read.size.cx < 0 || read.size.cy < 0) return false;
  read.userType = TXString(std::string(bytes.begin() + 8, bytes.end()));
  if (out) *out = read;
  return true;
}
