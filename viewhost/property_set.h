#pragma once
// An in-memory OLE property set and its stream form: TXPropertySet,
// TXPropertySection, TXProperty, and TXSummaryPropertySet, the
// SummaryInformation set of a document summary.
//
//   TXSummaryPropertySet set;           // the 18 standard properties, empty
//   summary->FillPropertySet(set);      // the document summary's values
//   std::vector<uint8_t> bytes;
//   set.WriteToBytes(bytes);             // the "\x05SummaryInformation" stream
//   set.WriteToStorage(container->GetOleStorage());
//
// Stream form (little-endian): a 28-byte header (byte order 0xFFFE, format
// version, system version, class id, section count), 20 bytes per section
// (format id, offset), then each section: size, property count, (id,
// offset) pairs, the values. A value is its type (32 bits) and its data,
// padded with zeros to a multiple of 4. Every section ends with its
// dictionary (property 0). Strings are UTF-8 (code page 65001).

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "fndkit/tx_string.h"

class TXOleStorage;

using TXFmtId = std::array<uint8_t, 16>;

// FMTID_SummaryInformation {F29F85E0-4FF9-1068-AB91-08002B27B3D9}.
extern const TXFmtId kTXFmtIdSummaryInformation;

enum TXVarType : uint32_t {
  kTXVtEmpty = 0,
  kTXVtI2 = 2,
  kTXVtI4 = 3,
  kTXVtR4 = 4,
  kTXVtR8 = 5,
  kTXVtCy = 6,
  kTXVtDate = 7,
  kTXVtBstr = 8,
  kTXVtBool = 11,
  kTXVtVariant = 12,
  kTXVtI8 = 20,
  kTXVtLpstr = 30,
  kTXVtLpwstr = 31,
  kTXVtFiletime = 64,
  kTXVtBlob = 65,
  kTXVtStream = 66,
  kTXVtStorage = 67,
  kTXVtStreamedObject = 68,
  kTXVtStoredObject = 69,
  kTXVtBlobObject = 70,
  kTXVtCf = 71,
  kTXVtClsid = 72,
  kTXVtVector = 0x1000,
};

class TXProperty {
 public:
  TXProperty(uint32_t id, uint32_t type) : m_nId(id), m_nType(type) {}
  uint32_t GetId() const { return m_nId; }
  uint32_t GetType() const { return m_nType; }
  // Stores a copy of the value's bytes: the fixed-size types take exactly
  // their size; strings (VT_LPSTR, VT_BSTR) their bytes without the
  // terminating zero; VT_LPWSTR UTF-16 units. False for a type not listed
  // in the file comment (the value stays as it was).
  bool Set(uint32_t type, const void* data, size_t n);
  bool SetString(const TXString& s) { return Set(kTXVtLpstr, s.c_str(), static_cast<size_t>(s.GetLength())); }
  bool SetI2(int16_t v) { return Set(kTXVtI2, &v, 2); }
  bool SetI4(int32_t v) { return Set(kTXVtI4, &v, 4); }
  bool SetFiletime(uint64_t v) { return Set(kTXVtFiletime, &v, 8); }
  const std::vector<uint8_t>& GetValue() const { return m_value; }
  // Appends the value's stream form; false for a type that cannot be written.
  bool WriteTo(std::vector<uint8_t>& out) const;

 private:
  uint32_t m_nId;
  uint32_t m_nType;
  std::vector<uint8_t> m_value;
};

class TXPropertySection {
 public:
  explicit TXPropertySection(const TXFmtId& fmtId) : m_fmtId(fmtId) {}
  const TXFmtId& GetFormatId() const { return m_fmtId; }
  // The property of that id, or null.
  TXProperty* Find(uint32_t id);
  // The property of that id, appended when absent.
  TXProperty& Get(uint32_t id, uint32_t type);
  const std::vector<TXProperty>& GetProperties() const { return m_properties; }
  void SetName(const TXString& name) { m_strName = name; }
  // Adds the dictionary (property 0) when missing, then appends the
  // section's stream form; false when a value cannot be written.
  bool WriteTo(std::vector<uint8_t>& out);

 private:
  void WriteDictionary(std::vector<uint8_t>& out) const;

  TXFmtId m_fmtId;
  std::vector<TXProperty> m_properties;
  TXString m_strName;
  std::map<uint32_t, TXString> m_dictionary;
};

class TXPropertySet {
 public:
  TXPropertySet();
  uint16_t m_nByteOrder = 0xFFFE;
  uint16_t m_nFormat = 0;
  uint32_t m_nSystemVersion = 0;
  TXFmtId m_classId{};
  std::vector<TXPropertySection> m_sections;

  // The stream form; false when a value cannot be written.
  bool WriteToBytes(std::vector<uint8_t>& out);
};

class TXSummaryPropertySet : public TXPropertySet {
 public:
  static constexpr const char* kStreamName = "\x05SummaryInformation";
  static constexpr int16_t kCodePageUtf8 = static_cast<int16_t>(65001);
  TXSummaryPropertySet();
  // Writes the stream into the storage and commits it: 1, or 0 when the
  // stream cannot be made or written.
  int WriteToStorage(TXOleStorage* storage);

  TXPropertySection& GetSection() { return m_sections.front(); }
};

// A local date-time as a FILETIME (100 ns since 1601-01-01 UTC); 0 when not set.
uint64_t TXLocalDateTimeToFiletime(const class TXDateTime& when);
