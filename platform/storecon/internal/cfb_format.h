#pragma once
// Constants and name rules of the Compound File Binary format (version 3:
// 512-byte sectors, 64-byte mini sectors, streams below 4096 bytes in the
// mini stream). Internal to storecon.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace txstorecon {

inline constexpr uint32_t kSectorSize = 512;
inline constexpr uint32_t kMiniSectorSize = 64;
inline constexpr uint32_t kMiniStreamCutoff = 4096;
inline constexpr uint32_t kDirEntrySize = 128;
inline constexpr uint32_t kEntriesPerSector = kSectorSize / 4;       // FAT entries per sector
inline constexpr uint32_t kDirEntriesPerSector = kSectorSize / kDirEntrySize;
inline constexpr uint32_t kHeaderDifatCount = 109;
inline constexpr uint32_t kDifatPerSector = kEntriesPerSector - 1;   // the last slot chains

inline constexpr uint32_t kMaxRegSect = 0xFFFFFFFA;
inline constexpr uint32_t kDifSect = 0xFFFFFFFC;
inline constexpr uint32_t kFatSect = 0xFFFFFFFD;
inline constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr uint32_t kFreeSect = 0xFFFFFFFF;
inline constexpr uint32_t kNoStream = 0xFFFFFFFF;

inline constexpr uint8_t kTypeUnused = 0;
inline constexpr uint8_t kTypeStorage = 1;
inline constexpr uint8_t kTypeStream = 2;
inline constexpr uint8_t kTypeRoot = 5;

inline constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Version 3 keeps only the low 32 bits of a stream size, and readers of that
// version accept at most 2 GB.
inline constexpr uint64_t kMaxStreamSize = 0x80000000ull;
inline constexpr size_t kMaxNameUnits = 31;  // plus the terminating zero: 64 bytes

inline uint32_t Get32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline uint16_t Get16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline uint64_t Get64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
inline void Put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
inline void Put16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
inline void Put64(uint8_t* p, uint64_t v) { std::memcpy(p, &v, 8); }

// The format's simple upper-casing of one UTF-16 unit (ASCII, Latin-1,
// Latin Extended-A, Greek and Cyrillic letters; others unchanged).
char16_t FoldChar(char16_t c);
std::u16string FoldName(const std::u16string& name);

// The format's order of sibling names: the shorter name first, then unit by
// unit after upper-casing. Both arguments are already folded.
struct FoldedNameLess {
  bool operator()(const std::u16string& a, const std::u16string& b) const {
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
  }
};

// UTF-8 to UTF-16; false on malformed UTF-8.
bool Utf8ToUtf16(std::string_view in, std::u16string& out);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const std::u16string& in);

// A name a new storage or stream may take: 1 to 31 units, none of them
// zero, '/', '\\', ':' or '!'.
bool IsValidEntryName(const std::u16string& name);
// A name an existing entry may have (files made elsewhere may use the
// characters a new name may not): 1 to 31 units, none of them zero.
bool IsLookupName(const std::u16string& name);

}  // namespace txstorecon
