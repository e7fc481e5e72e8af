/*
 * Turns a property set into its stream bytes by appending to one vector, writing zeros where an
 * offset or size is not yet known and patching them later. The set writes the header and section
 * table, each section its property table and values, and each property its own type and data.
 * Offsets of sections count from the start of the stream, those of properties from the start of
 * their section. The summary set fills its single section on construction, and the order in which
 * it does so is the order in the stream. After a failed write the vector holds a partial result.
 */
#include "viewhost/property_set.h"

#include <cstring>
#include <ctime>

#include "storecon/ole_storage.h"
#include "utilkit/date_time.h"

const TXFmtId kTXFmtIdSummaryInformation = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                            0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};

namespace {

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Overwrites four bytes that must already have been appended; it never grows the vector.
void PatchU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// Padding is measured from the given start and not from the start of the vector: a start of 48 and
// a size of 51 add one zero.
void Pad4(std::vector<uint8_t>& out, size_t start) {
  while ((out.size() - start) % 4) out.push_back(0);
}

// Bytes of the fixed-size types; 0 for the others.
size_t FixedSize(uint32_t type) {
  switch (type) {
    case kTXVtI2:
    case kTXVtBool:
      return 2;
    case kTXVtI4:
    case kTXVtR4:
      return 4;
    case kTXVtR8:
    case kTXVtCy:
    case kTXVtDate:
    case kTXVtI8:
    case kTXVtFiletime:
      return 8;
    case kTXVtClsid:
      return 16;
    default:
      return 0;
  }
}

// These types store a 32-bit byte count before their data. VT_LPWSTR is handled apart because its
// count is in UTF-16 units.
bool IsCounted(uint32_t type) {
  switch (type) {
    case kTXVtBstr:
    case kTXVtLpstr:
    case kTXVtBlob:
    case kTXVtStream:
    case kTXVtStorage:
    case kTXVtStreamedObject:
    case kTXVtStoredObject:
    case kTXVtBlobObject:
    case kTXVtCf:
      return true;
    default:
      return false;
  }
}

bool IsString(uint32_t type) { return type == kTXVtBstr || type == kTXVtLpstr; }

}  // namespace

bool TXProperty::Set(uint32_t type, const void* data, size_t n) {
  size_t fixed = FixedSize(type);
  bool known = fixed || IsCounted(type) || type == kTXVtLpwstr || type == kTXVtEmpty || type == kTXVtVariant;
  // The upper limit on n leaves room for the terminating zero that WriteTo adds to a string's
  // count, so the count still fits in 32 bits. An odd byte count cannot be whole UTF-16 units.
  if (!known || (fixed && n != fixed) || (type == kTXVtLpwstr && n % 2) || n > 0xFFFFFF00u) return false;
  const auto* p = static_cast<const uint8_t*>(data);
  m_nType = type;
  // Null data stores an empty value whatever n says.
  m_value.assign(p, p + (data ? n : 0));
  return true;
}

bool TXProperty::WriteTo(std::vector<uint8_t>& out) const {
  size_t fixed = FixedSize(m_nType);
  size_t start = out.size();
  PutU32(out, m_nType);
  if (fixed) {
    // A fixed-size property that was created but never given a value has no bytes and fails here,
    // after its type has already been appended.
    if (m_value.size() != fixed) return false;
    out.insert(out.end(), m_value.begin(), m_value.end());
  } else if (IsCounted(m_nType)) {
    // Strings count their terminating zero.
    bool str = IsString(m_nType);
    // The text "ab" is written with a count of 3, then its two bytes, a zero and one byte of
    // padding, 12 bytes with the type.
    PutU32(out, static_cast<uint32_t>(m_value.size() + (str ? 1 : 0)));
    out.insert(out.end(), m_value.begin(), m_value.end());
    if (str) out.push_back(0);
  } else if (m_nType == kTXVtLpwstr) {
    // The count is half the stored bytes, and no terminating zero is added or counted.
    PutU32(out, static_cast<uint32_t>(m_value.size() / 2));
    out.insert(out.end(), m_value.begin(), m_value.end());
  } else if (m_nType != kTXVtEmpty && m_nType != kTXVtVariant) {
    return false;
  }
  // Only the data after the type word is measured, so a 16-bit integer takes 4 + 2 + 2 = 8 bytes.
  Pad4(out, start + 4);
  return true;
}

TXProperty* TXPropertySection::Find(uint32_t id) {
  for (TXProperty& p : m_properties)
    if (p.GetId() == id) return &p;
  return nullptr;
}

// An existing property keeps its type, and the argument is ignored. The reference points into the
// vector, so a later call that appends can invalidate it.
TXProperty& TXPropertySection::Get(uint32_t id, uint32_t type) {
  if (TXProperty* p = Find(id)) return *p;
  m_properties.emplace_back(id, type);
  return m_properties.back();
}

void TXPropertySection::WriteDictionary(std::vector<uint8_t>& out) const {
  PutU32(out, static_cast<uint32_t>(m_dictionary.size() + 1));
  auto entry = [&](uint32_t id, const TXString& name) {
    // With the terminating zero, a name's count is at most 255.
    std::string s = name.str().substr(0, 254);
    PutU32(out, id);
    PutU32(out, static_cast<uint32_t>(s.size() + 1));
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
  };
  // The section's own name is stored under id 0, which is why the count above is one more than the
  // dictionary's size.
  entry(0, m_strName);
  for (const auto& [id, name] : m_dictionary) entry(id, name);
}

bool TXPropertySection::WriteTo(std::vector<uint8_t>& out) {
  // The dictionary is not padded, so being appended last keeps the values before it on multiples
  // of 4 within the section. A second write finds the property and adds nothing.
  if (!Find(0)) m_properties.emplace_back(0, kTXVtEmpty);
  size_t start = out.size();
  PutU32(out, 0);  // size, patched below
  PutU32(out, static_cast<uint32_t>(m_properties.size()));
  size_t table = out.size();
  for (size_t i = 0; i < m_properties.size(); ++i) {
    PutU32(out, m_properties[i].GetId());
    PutU32(out, 0);
  }
  for (size_t i = 0; i < m_properties.size(); ++i) {
    // Table entries are 8 bytes with the offset in the second half. With 19 properties the first
    // value lies at 8 + 19 * 8 = 160.
    PatchU32(out, table + 8 * i + 4, static_cast<uint32_t>(out.size() - start));
    // For id 0 the property's stored type and value are not used; the dictionary takes their
    // place.
    if (m_properties[i].GetId() == 0) {
      WriteDictionary(out);
    } else if (!m_properties[i].WriteTo(out)) {
      return false;
    }
  }
  PatchU32(out, start, static_cast<uint32_t>(out.size() - start));
  return true;
}

TXPropertySet::TXPropertySet() = default;

bool TXPropertySet::WriteToBytes(std::vector<uint8_t>& out) {
  out.clear();
  PutU16(out, m_nByteOrder);
  PutU16(out, m_nFormat);
  PutU32(out, m_nSystemVersion);
  out.insert(out.end(), m_classId.begin(), m_classId.end());
  PutU32(out, static_cast<uint32_t>(m_sections.size()));
  size_t offsets = out.size();
  for (const TXPropertySection& s : m_sections) {
    out.insert(out.end(), s.GetFormatId().begin(), s.GetFormatId().end());
    PutU32(out, 0);
  }
  for (size_t i = 0; i < m_sections.size(); ++i) {
    // An entry is a 16-byte format id and a 4-byte offset. With one section the offset is 28 + 20
    // = 48.
    PatchU32(out, offsets + 20 * i + 16, static_cast<uint32_t>(out.size()));
    if (!m_sections[i].WriteTo(out)) return false;
  }
  return true;
}

// System kind 2 in the high half; the low half is the platform's version
// word (major 10, minor 0).
static constexpr uint32_t kSystemVersion = 0x20000u + 0x000Au;

TXSummaryPropertySet::TXSummaryPropertySet() {
  m_nByteOrder = 0xFFFE;
  m_nFormat = 0;
  m_nSystemVersion = kSystemVersion;
  m_classId = kTXFmtIdSummaryInformation;
  m_sections.emplace_back(kTXFmtIdSummaryInformation);
  TXPropertySection& s = m_sections.front();
  s.Get(1, kTXVtI2).SetI2(kCodePageUtf8);
  for (uint32_t id = 2; id <= 8; ++id) s.Get(id, kTXVtLpstr).SetString("");
  s.Get(9, kTXVtLpstr).SetString("0");
  // The test compares the stream byte for byte, so 13 has to stay before 12.
  for (uint32_t id : {10u, 11u, 13u, 12u}) s.Get(id, kTXVtFiletime).SetFiletime(0);
  for (uint32_t id : {14u, 15u, 16u}) s.Get(id, kTXVtI4).SetI4(0);
  s.Get(18, kTXVtLpstr).SetString("");
  s.Get(19, kTXVtI4).SetI4(0);
}

uint64_t TXLocalDateTimeToFiletime(const TXDateTime& when) {
  if (!when.IsValid()) return 0;
  std::tm tm{};
  tm.tm_year = when.GetDate().GetYear() - 1900;
  tm.tm_mon = when.GetDate().GetMonth() - 1;
  tm.tm_mday = when.GetDate().GetDay();
  tm.tm_hour = when.GetTime().GetHour();
  tm.tm_min = when.GetTime().GetMinute();
  tm.tm_sec = when.GetTime().GetSecond();
  // A negative value lets mktime decide whether daylight saving applies to this local time.
  tm.tm_isdst = -1;
  std::time_t utc = std::mktime(&tm);
  if (utc == static_cast<std::time_t>(-1)) return 0;
  constexpr int64_t kEpochDifference = 11644473600;  // seconds from 1601 to 1970
  int64_t seconds = static_cast<int64_t>(utc) + kEpochDifference;
  // Times before 1601 become 0. The start of 1970 in UTC gives 11644473600 * 10,000,000 =
  // 116444736000000000.
  return seconds < 0 ? 0 : static_cast<uint64_t>(seconds) * 10'000'000u;
}

int TXSummaryPropertySet::WriteToStorage(TXOleStorage* storage) {
  if (!storage) return 0;
  std::vector<uint8_t> bytes;
  // The bytes are complete before the storage is touched, so a property that cannot be written
  // creates no stream.
  if (!WriteToBytes(bytes)) return 0;
  TXOleStream* stream =
      storage->CreateStream(kStreamName, TX_STGM_CREATE | TX_STGM_READWRITE | TX_STGM_SHARE_EXCLUSIVE);
  if (!stream) return 0;
  uint32_t written = 0;
  bool ok = stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &written).Succeeded() &&
            written == bytes.size();
  // Commit stands first in the expression, so it runs even when the write failed or was short; the
  // result is still 0 then.
  ok = storage->Commit(0).Succeeded() && ok;
  stream->Release();
  return ok ? 1 : 0;
}
