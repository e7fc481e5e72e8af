#pragma once
// Archives: the stored form of every persistent object.
//
// An output archive writes a header (version text, format name, version
// number) and then the fields its objects write, each with the width the
// class states; an input archive reads them back. Encoding: little-endian
// integers, IEEE-754 binary64 doubles, strings and byte blocks as a 32-bit
// byte count and the bytes.
//
// Objects go through WriteObject/ReadObject: a null tag, or the class (its
// name the first time, then a class index) and the body; a pointer written a
// second time is written as a back-reference and read back as the same
// object.
//
// Readers never trust stored counts: every failed read (past the end, a
// count larger than what remains or than kMaxCount, an unknown class, a class
// of the wrong kind, nesting deeper than kMaxDepth) puts the archive into a
// failed state; later reads answer zeros and null, and IsValid() is false.
// A class's SerializeIn can read all its fields and test the archive once.
//
//   TXMemoryOutputStream out;
//   { TXArchiveOut ar(out, header); ar.WriteObject(root); }
//   TXMemoryInputStream in(out.TakeData());
//   TXArchiveIn ar(in, header);
//   TXThing* t = nullptr;
//   if (ar.IsValid()) ar >> t;           // typed read: fails unless a TXThing
//
// Version gates compare in thousandths: ar.VersionAbove(1.004).

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "fndkit/first.h"
#include "fndkit/stream.h"
#include "fndkit/tx_string.h"

// The version of header-less archives (manager streams, clipboard records).
inline constexpr double kTXHeaderlessVersion = 1.014;

// A version number in thousandths (1.014 -> 1014), the unit gates compare in.
int64_t TXVersionThousandths(double version);

class TXArchiveHeader {
 public:
  TXArchiveHeader() = default;
  TXArchiveHeader(const TXString& versionText, const TXString& formatName, double versionNumber)
      : m_versionText(versionText), m_formatName(formatName), m_versionNumber(versionNumber) {}

  const TXString& GetVersionText() const { return m_versionText; }
  const TXString& GetFormatName() const { return m_formatName; }
  double GetVersionNumber() const { return m_versionNumber; }

 private:
  TXString m_versionText;
  TXString m_formatName;
  double m_versionNumber = kTXHeaderlessVersion;
};

class TXArchive {
 public:
  static constexpr size_t kChunkBytes = 64 * 1024;  // buffered between stream calls
  static constexpr uint32_t kMaxCount = 1'000'000;
  static constexpr int kMaxDepth = 256;

  TXArchive(const TXArchive&) = delete;
  TXArchive& operator=(const TXArchive&) = delete;

  const TXArchiveHeader& GetHeader() const { return m_header; }
  double GetVersion() const { return m_header.GetVersionNumber(); }
  bool VersionAbove(double v) const { return TXVersionThousandths(GetVersion()) > TXVersionThousandths(v); }
  bool VersionAtLeast(double v) const { return TXVersionThousandths(GetVersion()) >= TXVersionThousandths(v); }

  // Why the archive failed (empty while it has not).
  const TXString& GetError() const { return m_error; }
  void SetFailed(const char* why);

 protected:
  TXArchive() = default;
  ~TXArchive() = default;

  TXArchiveHeader m_header;
  bool m_failed = false;
  TXString m_error;
};

namespace txfndkit {
// Open-addressing table from object pointers to indexes: one entry per
// object, no allocation per insert.
class PointerIndex {
 public:
  // The index of p, or inserts p with `next` and answers UINT32_MAX.
  uint32_t FindOrInsert(const void* p, uint32_t next);
  // The index of p, or UINT32_MAX.
  uint32_t Find(const void* p) const;
  // Sets p's index, inserting p when needed.
  void Assign(const void* p, uint32_t index);
  uint32_t Size() const { return m_size; }

 private:
  size_t SlotOf(const void* p) const;
  void Grow();
  std::vector<std::pair<const void*, uint32_t>> m_slots;
  uint32_t m_size = 0;
  int m_bits = 0;
};
}  // namespace txfndkit

class TXArchiveOut : public TXArchive {
 public:
  // Writes the header before anything else.
  TXArchiveOut(TXVirtualOutputStream& stream, const TXArchiveHeader& header);
  // A header-less archive reporting `version`.
  explicit TXArchiveOut(TXVirtualOutputStream& stream, double version = kTXHeaderlessVersion);
  ~TXArchiveOut();  // flushes

  // Hands buffered bytes to the stream; false when any write has failed.
  bool Flush();
  bool IsOk() const { return !m_failed; }

  TXArchiveOut& operator<<(uint8_t v) { return Put(v); }
  TXArchiveOut& operator<<(int8_t v) { return Put(v); }
  TXArchiveOut& operator<<(uint16_t v) { return Put(v); }
  TXArchiveOut& operator<<(int16_t v) { return Put(v); }
  TXArchiveOut& operator<<(uint32_t v) { return Put(v); }
  TXArchiveOut& operator<<(int32_t v) { return Put(v); }
  TXArchiveOut& operator<<(uint64_t v) { return Put(v); }
  TXArchiveOut& operator<<(int64_t v) { return Put(v); }
  TXArchiveOut& operator<<(float v) { return Put(v); }
  TXArchiveOut& operator<<(double v) { return Put(v); }
  TXArchiveOut& operator<<(const TXString& s);
  TXArchiveOut& operator<<(const TXFirst* object) {
    WriteObject(object);
    return *this;
  }

  // A 32-bit field stored as 16 bits (the value is truncated as the stored
  // form says).
  void WriteShort(int32_t v) { Put(static_cast<int16_t>(v)); }
  // A byte block: count, then the bytes.
  void WriteBytes(const void* data, uint32_t n);
  // Bytes with no count.
  void WriteRaw(const void* data, size_t n);
  // Null, a new object (class and SerializeOut), or a back-reference.
  void WriteObject(const TXFirst* object);
  // True when the object was written to this archive before (or is being
  // written: an object counts from the moment its body starts).
  bool HasWritten(const TXFirst* object) const { return object && m_objects.Find(object) != UINT32_MAX; }

 private:
  template <class T>
  TXArchiveOut& Put(T v) {
    static_assert(std::is_arithmetic_v<T>);
    // Little-endian host (checked in archive.cpp): the bytes are the value's.
    size_t old = m_buffer.size();
    if (old + sizeof(T) <= m_buffer.capacity() && old + sizeof(T) < kChunkBytes) {
      m_buffer.resize(old + sizeof(T));
      std::memcpy(m_buffer.data() + old, &v, sizeof(T));
    } else {
      WriteRaw(&v, sizeof(T));
    }
    return *this;
  }

  TXVirtualOutputStream& m_stream;
  std::vector<uint8_t> m_buffer;
  txfndkit::PointerIndex m_objects;  // objects written so far -> index
  std::unordered_map<const TXRuntimeClass*, uint32_t> m_classes;
};

class TXArchiveIn : public TXArchive {
 public:
  // Reads the header and accepts the stream when it names the expected
  // format with a version from 1.0 up to the expected one.
  TXArchiveIn(TXVirtualInputStream& stream, const TXArchiveHeader& expected);
  // A header-less archive reporting `version`.
  explicit TXArchiveIn(TXVirtualInputStream& stream, double version = kTXHeaderlessVersion);
  ~TXArchiveIn();
  TXArchiveIn(const TXArchiveIn&) = delete;
  TXArchiveIn& operator=(const TXArchiveIn&) = delete;

  // True while the header was accepted and no read has failed.
  bool IsValid() const { return !m_failed; }
  // Bytes left to read.
  uint64_t GetRemaining() const { return (m_end - m_pos) + m_stream.GetRemaining(); }

  TXArchiveIn& operator>>(uint8_t& v) { return Get(v); }
  TXArchiveIn& operator>>(int8_t& v) { return Get(v); }
  TXArchiveIn& operator>>(uint16_t& v) { return Get(v); }
  TXArchiveIn& operator>>(int16_t& v) { return Get(v); }
  TXArchiveIn& operator>>(uint32_t& v) { return Get(v); }
  TXArchiveIn& operator>>(int32_t& v) { return Get(v); }
  TXArchiveIn& operator>>(uint64_t& v) { return Get(v); }
  TXArchiveIn& operator>>(int64_t& v) { return Get(v); }
  TXArchiveIn& operator>>(float& v) { return Get(v); }
  TXArchiveIn& operator>>(double& v) { return Get(v); }
  TXArchiveIn& operator>>(TXString& s);

  // A 16-bit stored field widened (sign-extended) to 32 bits.
  int32_t ReadShort() {
    int16_t v = 0;
    Get(v);
    return v;
  }
  // A 32-bit element count, checked: each element takes at least
  // `minElementBytes` of what remains, and there are at most kMaxCount.
  uint32_t ReadCount(uint32_t minElementBytes = 1);
  // A byte block written by WriteBytes.
  bool ReadBytes(std::vector<uint8_t>& out);
  // Exactly n bytes with no count.
  bool ReadRaw(void* data, size_t n);

  // Reads an object. With `expected`, the object must be of that class or a
  // class derived from it. With `owned`, a back-reference is refused (an owned
  // link cannot point at an object read before). Answers null for a stored
  // null and on failure (the archive is then failed). A new object that fails
  // to read is deleted.
  TXFirst* ReadObject(const TXRuntimeClass* expected = nullptr, bool owned = false);
  // True when the last ReadObject read a stored null (not a failure).
  bool LastWasNull() const { return m_lastNull; }

  // A mark for DeleteObjectsCreatedSince: the objects created from now on.
  size_t GetObjectMark() const { return m_objects.size(); }
  // The objects created since `mark` that are still alive, in creation order.
  std::vector<TXFirst*> GetObjectsCreatedSince(size_t mark) const;
  // For a reader whose read failed and that dropped the links it read:
  // deletes every object this archive created since `mark` that is still
  // alive, in creation order, each exactly once (objects that die with one
  // deleted before are skipped: the archive learns of every death of its
  // objects), and forgets them, so no later reference reaches them. Answers
  // how many were deleted directly.
  size_t DeleteObjectsCreatedSince(size_t mark);

  template <class T>
  bool ReadObjectAs(T*& out, bool owned = false) {
    out = static_cast<T*>(ReadObject(T::GetThisClass(), owned));
    return IsValid();
  }
  // An owned object into a unique pointer (what it held is deleted).
  template <class T>
  bool ReadOwnedObject(std::unique_ptr<T>& out) {
    T* p = nullptr;
    const bool ok = ReadObjectAs(p, true);
    out.reset(p);
    return ok;
  }

 private:
  template <class T>
  TXArchiveIn& Get(T& v) {
    static_assert(std::is_arithmetic_v<T>);
    uint8_t b[sizeof(T)];
    if (ReadRaw(b, sizeof(T))) {
      std::memcpy(&v, b, sizeof(T));
    } else {
      v = T{};
    }
    return *this;
  }
  bool Fill(size_t need);

  TXVirtualInputStream& m_stream;
  std::vector<uint8_t> m_buffer;
  size_t m_pos = 0;
  size_t m_end = 0;
  friend void txfndkit::NotifyFirstDestroyed(const TXFirst* object);
  // Clears the slot of a created object that is being destroyed.
  void Forget(const TXFirst* object);

  std::vector<TXFirst*> m_objects;
  txfndkit::PointerIndex m_slotOf;  // created object -> its place in m_objects
  TXArchiveIn* m_pPrevOpen = nullptr;                   // this thread's open readers
  std::vector<const TXRuntimeClass*> m_classes;
  int m_depth = 0;
  bool m_lastNull = false;
};

// Typed object read for every persistent class: fails unless the stored
// object is a T (or derives from it).
template <class T>
  requires std::is_base_of_v<TXFirst, T>
TXArchiveIn& operator>>(TXArchiveIn& ar, T*& p) {
  ar.ReadObjectAs(p);
  return ar;
}
