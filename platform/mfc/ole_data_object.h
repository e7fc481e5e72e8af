#pragma once
// COleDataObject: the class library's reading side of a data object, a
// drop's (Attach) or the clipboard's (AttachClipboard), by clipboard
// format. Registered formats are found under their names in the dropped
// data object; predefined ones (CF_DIB, CF_METAFILEPICT) under "#<id>".
//
//   COleDataObject data;
//   data.Attach(&dropped);
//   if (data.IsDataAvailable(RegisterClipboardFormat(kTXFileNameFormat))) ...
//
// The formats of an embedded object: its native bytes under "Embedded
// Object", its descriptor (size in HIMETRIC, user type) under "Object
// Descriptor", a dropped file's path under "FileName", a picture under
// CF_DIB. Everything read is outside input: a descriptor that does not
// read whole is not one.

#include <cstdint>
#include <vector>

#include "fndkit/tx_string.h"
#include "win32/win_types.h"

class TXDataObject;

inline constexpr const char* kTXEmbeddedObjectFormat = "Embedded Object";
inline constexpr const char* kTXObjectDescriptorFormat = "Object Descriptor";
inline constexpr const char* kTXFileNameFormat = "FileName";

class COleDataObject {
 public:
  // The data object is borrowed; null reads nothing.
  void Attach(const TXDataObject* data) {
    m_pData = data;
    m_bClipboard = false;
  }
  void AttachClipboard() {
    m_pData = nullptr;
    m_bClipboard = true;
  }
  BOOL IsDataAvailable(UINT format) const;
  // The bytes of the format; false when absent.
  bool GetFormatData(UINT format, std::vector<uint8_t>* out) const;
  // The name a format is carried under in a data object.
  static TXString FormatName(UINT format);

 private:
  const TXDataObject* m_pData = nullptr;
  bool m_bClipboard = false;
};

// What "Object Descriptor" says of an object: its size in HIMETRIC
// (hundredths of a millimetre) and its user type. Stored as two 32-bit
// little-endian numbers, then the user type's characters.
struct TXObjectDescriptor {
  SIZE size{0, 0};
  TXString userType;
};
std::vector<uint8_t> TXWriteObjectDescriptor(const TXObjectDescriptor& descriptor);
// False for bytes shorter than the two sizes or with a negative size.
bool TXReadObjectDescriptor(const std::vector<uint8_t>& bytes, TXObjectDescriptor* out);
