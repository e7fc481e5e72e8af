/*
 * Turns fields and object graphs into bytes and back. Written values gather in a buffer that goes
 * to the stream in chunks, while a pointer table numbers each object at its first mention so that
 * a later mention becomes an index. The reader gives new objects slots in that same order, before
 * their bodies are read, so the two sides agree on indexes without storing them. The first failure
 * stays in the archive and stops later reads. Open readers also form a per-thread list, through
 * which a dying object is cleared from their slots.
 */
#include "fndkit/archive.h"

#include <bit>
#include <cmath>

static_assert(std::endian::native == std::endian::little, "archives are written little-endian");

namespace {
// Object tags.
constexpr uint8_t kTagNull = 0;
constexpr uint8_t kTagNewClass = 1;  // class name, then the body
constexpr uint8_t kTagKnownClass = 2;  // class index, then the body
constexpr uint8_t kTagBackRef = 3;  // index of an object read before
constexpr size_t kChunk = TXArchive::kChunkBytes;
}  // namespace

int64_t TXVersionThousandths(double version) {
  // NaN and both infinities become the lowest value, so the header check, which wants at least
  // 1000, refuses them.
  if (!std::isfinite(version)) return INT64_MIN;
  // The clamps keep the product within 64 bits before llround sees it. The lower one stops one
  // above INT64_MIN, which stands for non-finite input.
  if (version > 1e12) return INT64_MAX;
  if (version < -1e12) return INT64_MIN + 1;
  // Rounding, not truncation: 1.014 * 1000 may land a hair below 1014 and must still give 1014.
  return static_cast<int64_t>(std::llround(version * 1000.0));
}

void TXArchive::SetFailed(const char* why) {
  // The first reason is kept because later ones are often its echo: each enclosing ReadObject also
  // reports a failure while a nested one unwinds.
  if (!m_failed) m_error = why;
  m_failed = true;
}

// ---------------------------------------------------------------- output

TXArchiveOut::TXArchiveOut(TXVirtualOutputStream& stream, const TXArchiveHeader& header) : m_stream(stream) {
  m_header = header;
  *this << header.GetVersionText() << header.GetFormatName() << header.GetVersionNumber();
}

TXArchiveOut::TXArchiveOut(TXVirtualOutputStream& stream, double version) : m_stream(stream) {
  m_header = TXArchiveHeader(TXString(), TXString(), version);
}

// The result of this last flush is lost, so a caller that must know calls Flush itself first. The
// stream has to outlive the archive.
TXArchiveOut::~TXArchiveOut() { Flush(); }

bool TXArchiveOut::Flush() {
  if (!m_buffer.empty()) {
    if (!m_failed && !m_stream.Write(m_buffer.data(), m_buffer.size())) SetFailed("write to the stream failed");
    // Cleared after a failure too: the bytes are dropped and the buffer does not keep growing.
    m_buffer.clear();
  }
  return !m_failed;
}

void TXArchiveOut::WriteRaw(const void* data, size_t n) {
  // The 64 spare bytes let a small value cross the chunk limit without reallocation: 65530 bytes
  // plus a double make 65538, which are then flushed together.
  if (m_buffer.capacity() == 0) m_buffer.reserve(kChunk + 64);
  const auto* p = static_cast<const uint8_t*>(data);
  if (n <= 16 && m_buffer.size() + n <= m_buffer.capacity()) {
    size_t old = m_buffer.size();
    m_buffer.resize(old + n);
    std::memcpy(m_buffer.data() + old, p, n);
  } else {
    m_buffer.insert(m_buffer.end(), p, p + n);
  }
  if (m_buffer.size() >= kChunk) Flush();
}

void TXArchiveOut::WriteBytes(const void* data, uint32_t n) {
  *this << n;
  WriteRaw(data, n);
}

TXArchiveOut& TXArchiveOut::operator<<(const TXString& s) {
  // The stored length has 32 bits, so a longer string is refused whole before its count is
  // written.
  if (s.str().size() > UINT32_MAX) {
    SetFailed("string too long");
    return *this;
  }
  WriteBytes(s.c_str(), static_cast<uint32_t>(s.str().size()));
  return *this;
}

void TXArchiveOut::WriteObject(const TXFirst* object) {
  if (!object) {
    *this << kTagNull;
    return;
  }
  // Size() is the next free number. Writing A, B, A numbers them 0 and 1, and the third call finds
  // 0 and writes a back-reference.
  uint32_t seen = m_objects.FindOrInsert(object, m_objects.Size());
  if (seen != UINT32_MAX) {
    *this << kTagBackRef << seen;
    return;
  }
  const TXRuntimeClass* rc = object->GetRuntimeClass();
  auto cls = m_classes.find(rc);
  if (cls == m_classes.end()) {
    // Classes are numbered by first appearance, the order in which ReadObject appends them to its
    // own list.
    uint32_t index = static_cast<uint32_t>(m_classes.size());
    m_classes.emplace(rc, index);
    *this << kTagNewClass << TXString(rc->m_lpszClassName);
  } else {
    *this << kTagKnownClass << cls->second;
  }
  // Registered (above) before its body, so that back pointers inside the
  // body refer to it.
  if (const_cast<TXFirst*>(object)->SerializeOut(*this).Failed()) SetFailed("an object failed to write");
}

namespace txfndkit {

// Objects allocated one after the other land in neighbouring slots (the
// table stays cache-friendly); the folded high bits spread strided layouts.
size_t PointerIndex::SlotOf(const void* p) const {
  // The slot count is a power of two, so the mask replaces a modulo. With 64 slots, address 0x1050
  // shifts to 0x105 and starts at slot 5. The probe ends because the table is kept at most half
  // full; null marks an empty slot and so cannot be a key.
  const size_t mask = m_slots.size() - 1;
  uintptr_t a = reinterpret_cast<uintptr_t>(p);
  for (size_t i = ((a >> 4) ^ (a >> 17) ^ (a >> 31)) & mask;; i = (i + 1) & mask)
    if (m_slots[i].first == p || !m_slots[i].first) return i;
}

uint32_t PointerIndex::FindOrInsert(const void* p, uint32_t next) {
  // Growth comes before the slot reference is taken, since it replaces the table. With 64 slots
  // the 33rd insertion triggers it (66 > 64), and an empty table grows at once.
  if ((m_size + 1) * 2 > m_slots.size()) Grow();
  auto& slot = m_slots[SlotOf(p)];
  if (slot.first == p) return slot.second;
  slot = {p, next};
  ++m_size;
  return UINT32_MAX;
}

uint32_t PointerIndex::Find(const void* p) const {
  if (m_slots.empty()) return UINT32_MAX;
  const auto& slot = m_slots[SlotOf(p)];
  return slot.first == p ? slot.second : UINT32_MAX;
}

void PointerIndex::Assign(const void* p, uint32_t index) {
  // A new entry already holds the index; an existing one is overwritten, as when a new object
  // reuses a dead one's address.
  if (FindOrInsert(p, index) != UINT32_MAX) m_slots[SlotOf(p)].second = index;
}

void PointerIndex::Grow() {
  std::vector<std::pair<const void*, uint32_t>> old;
  old.swap(m_slots);
  // Starts at 64 slots and doubles from there. A slot depends on the mask, so entries are inserted
  // anew, and the size restarts at zero because FindOrInsert counts them again.
  m_bits = old.empty() ? 6 : m_bits + 1;
  m_slots.assign(size_t{1} << m_bits, {nullptr, 0});
  m_size = 0;
  for (auto& [p, index] : old)
    if (p) FindOrInsert(p, index);
}

}  // namespace txfndkit

// ---------------------------------------------------------------- input

namespace {
// The readers open on this thread, newest first.
thread_local TXArchiveIn* t_openReaders = nullptr;
}  // namespace

void txfndkit::NotifyFirstDestroyed(const TXFirst* object) {
  for (TXArchiveIn* ar = t_openReaders; ar; ar = ar->m_pPrevOpen) ar->Forget(object);
}

void TXArchiveIn::Forget(const TXFirst* object) {
  // Entries stay in the index; a slot counts only while it still holds the
  // object (another object may later live at the same address).
  const uint32_t slot = m_slotOf.Find(object);
  // The bound also rejects the UINT32_MAX that Find answers for an object this reader did not
  // create.
  if (slot < m_objects.size() && m_objects[slot] == object) m_objects[slot] = nullptr;
}

TXArchiveIn::~TXArchiveIn() {
  // Searches the list instead of taking its head, so readers on one thread may close in any order.
  for (TXArchiveIn** p = &t_openReaders; *p; p = &(*p)->m_pPrevOpen) {
    if (*p == this) {
      *p = m_pPrevOpen;
      break;
    }
  }
}

std::vector<TXFirst*> TXArchiveIn::GetObjectsCreatedSince(size_t mark) const {
  std::vector<TXFirst*> out;
  for (size_t i = mark; i < m_objects.size(); ++i)
    if (m_objects[i]) out.push_back(m_objects[i]);
  return out;
}

size_t TXArchiveIn::DeleteObjectsCreatedSince(size_t mark) {
  size_t deleted = 0;
  for (size_t i = mark; i < m_objects.size(); ++i) {
    TXFirst* object = m_objects[i];
    if (!object) continue;
    // The slot is emptied, not removed, so the indexes of other objects stay valid for
    // back-references.
    Forget(object);
    delete object;  // what it owns dies with it and leaves the table
    ++deleted;
  }
  return deleted;
}

TXArchiveIn::TXArchiveIn(TXVirtualInputStream& stream, const TXArchiveHeader& expected) : m_stream(stream) {
  m_pPrevOpen = t_openReaders;
  t_openReaders = this;
  TXString versionText, formatName;
  double number = 0;
  *this >> versionText >> formatName >> number;
  // Stored before the checks, so a refused stream still shows what its header said.
  m_header = TXArchiveHeader(versionText, formatName, number);
  if (m_failed) return;
  if (formatName != expected.GetFormatName()) {
    SetFailed("the stream is of another format");
    return;
  }
  // For a reader expecting 1.014, a stored 1.005 gives 1005 and passes, while 0.9 gives 900 and
  // 1.020 gives 1020, both refused.
  int64_t v = TXVersionThousandths(number);
  if (v < 1000 || v > TXVersionThousandths(expected.GetVersionNumber()))
    SetFailed("the stream's version is not one this reader knows");
}

TXArchiveIn::TXArchiveIn(TXVirtualInputStream& stream, double version) : m_stream(stream) {
  m_pPrevOpen = t_openReaders;
  t_openReaders = this;
  m_header = TXArchiveHeader(TXString(), TXString(), version);
}

bool TXArchiveIn::Fill(size_t need) {
  // Keep the unread tail, then top up from the stream in chunks.
  if (m_pos > 0) {
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<ptrdiff_t>(m_pos));
    m_end -= m_pos;
    m_pos = 0;
  }
  while (m_end < need) {
    // With 3 bytes unread and 8 needed this asks for a full chunk; with 200000 needed it asks for
    // 199997. The stream may deliver less, hence the loop.
    size_t want = std::max(kChunk, need - m_end);
    m_buffer.resize(m_end + want);
    size_t got = m_stream.Read(m_buffer.data() + m_end, want);
    m_end += got;
    m_buffer.resize(m_end);
    if (got == 0) return false;
  }
  return true;
}

bool TXArchiveIn::ReadRaw(void* data, size_t n) {
  if (m_failed) return false;
  if (m_end - m_pos < n) {
    // Checking what remains first keeps a huge length from growing the buffer.
    if (n > GetRemaining() || !Fill(n)) {
      SetFailed("read past the end of the stream");
      return false;
    }
  }
  if (n) std::memcpy(data, m_buffer.data() + m_pos, n);
  m_pos += n;
  return true;
}

uint32_t TXArchiveIn::ReadCount(uint32_t minElementBytes) {
  uint32_t n = 0;
  *this >> n;
  if (m_failed) return 0;
  // The product is taken in 64 bits so it cannot wrap: 1000 elements of 8 bytes need 8000 bytes
  // left. A minimum of 0 counts as 1.
  if (n > kMaxCount || static_cast<uint64_t>(n) * std::max<uint32_t>(minElementBytes, 1) > GetRemaining()) {
    SetFailed("a stored count is larger than the stream");
    return 0;
  }
  return n;
}

bool TXArchiveIn::ReadBytes(std::vector<uint8_t>& out) {
  out.clear();
  uint32_t n = 0;
  *this >> n;
  if (m_failed) return false;
  if (n > GetRemaining()) {
    SetFailed("a stored length is larger than the stream");
    return false;
  }
  out.resize(n);
  return ReadRaw(out.data(), n);
}

TXArchiveIn& TXArchiveIn::operator>>(TXString& s) {
  s.Empty();
  uint32_t n = 0;
  *this >> n;
  if (m_failed) return *this;
  if (n > GetRemaining()) {
    SetFailed("a stored length is larger than the stream");
    return *this;
  }
  std::string& t = s.str();
  t.resize(n);
  if (!ReadRaw(t.data(), n)) t.clear();
  return *this;
}

TXFirst* TXArchiveIn::ReadObject(const TXRuntimeClass* expected, bool owned) {
  m_lastNull = false;
  uint8_t tag = 0;
  *this >> tag;
  if (m_failed) return nullptr;
  if (tag == kTagNull) {
    m_lastNull = true;
    return nullptr;
  }
  if (tag == kTagBackRef) {
    uint32_t index = 0;
    *this >> index;
    if (m_failed) return nullptr;
    // Accepting it would give the object a second owner and so a second delete.
    if (owned) {
      SetFailed("an owned link refers to an object read before");
      return nullptr;
    }
    // An empty slot means the object has died since it was read.
    if (index >= m_objects.size() || !m_objects[index]) {
      SetFailed("a back-reference to an unknown object");
      return nullptr;
    }
    TXFirst* object = m_objects[index];
    if (expected && !object->IsKindOf(expected)) {
      SetFailed("an object of the wrong class");
      return nullptr;
    }
    return object;
  }

  const TXRuntimeClass* rc = nullptr;
  if (tag == kTagNewClass) {
    TXString name;
    *this >> name;
    if (m_failed) return nullptr;
    rc = TXRuntimeClass::FromName(name);
    if (!rc) {
      SetFailed("an unknown class");
      return nullptr;
    }
    m_classes.push_back(rc);
  } else if (tag == kTagKnownClass) {
    uint32_t index = 0;
    *this >> index;
    if (m_failed) return nullptr;
    if (index >= m_classes.size()) {
      SetFailed("an unknown class index");
      return nullptr;
    }
    rc = m_classes[index];
  } else {
    SetFailed("a damaged object tag");
    return nullptr;
  }
  if (expected && !rc->IsDerivedFrom(expected)) {
    SetFailed("an object of the wrong class");
    return nullptr;
  }
  // SerializeIn calls back into ReadObject, so this bounds the recursion: 256 bodies may be open
  // at once and the next nested object is refused.
  if (m_depth >= kMaxDepth) {
    SetFailed("objects nested too deeply");
    return nullptr;
  }
  TXFirst* object = rc->CreateObject();
  if (!object) {
    SetFailed("a class that cannot be created");
    return nullptr;
  }
  size_t slot = m_objects.size();
  // Takes its slot before the body is read, so a back pointer inside the body finds it, though its
  // fields may not be filled yet.
  m_objects.push_back(object);
  m_slotOf.Assign(object, static_cast<uint32_t>(slot));
  ++m_depth;
  TXSuccess r = object->SerializeIn(*this);
  --m_depth;
  // A class may report success without testing the archive, so both are checked.
  if (r.Failed() || m_failed) {
    SetFailed("an object failed to read");
    Forget(object);
    delete object;
    return nullptr;
  }
  return object;
}
