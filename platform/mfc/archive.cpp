/*
 * Writes values, texts and whole object graphs to a file and rebuilds them. Every field goes
 * through Write or Read, which check the direction and throw on misuse or missing data. Objects
 * and classes are numbered in order of first appearance, separately on the storing and the loading
 * side. Both sides must add to their lists at the same points, or the stored indices would refer
 * to the wrong entries.
 */
#include "mfc/archive.h"

#include <cstring>
#include <memory>

namespace {

// Object tags.
constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 1;    // class name follows, then the object
constexpr WORD kKnownClassTag = 2;  // class index follows, then the object
constexpr WORD kObjectRefTag = 3;   // object index follows
// Bounds the name buffer before a length taken from the file is used to allocate it.
constexpr uint32_t kMaxClassName = 256;

// Shifts bytes out lowest first, so the file doesn't depend on the machine's byte order: the WORD
// 0x1234 is stored as 34 12.
template <class T>
void PutLE(CArchive& ar, T v) {
  uint8_t b[sizeof(T)];
  for (size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
  ar.Write(b, sizeof b);
}

template <class T>
T GetLE(CArchive& ar) {
  uint8_t b[sizeof(T)];
  ar.Read(b, sizeof b);
  uint64_t v = 0;
  for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<uint64_t>(b[i]) << (8 * i);
  return static_cast<T>(v);
}

}  // namespace

CArchive::CArchive(CFile* file, UINT mode, int) : m_file(file), m_mode(mode) {}

void CArchive::Write(const void* buffer, UINT count) {
  if (!IsStoring() || !m_file) throw CArchiveException(CArchiveException::readOnly);
  m_file->Write(buffer, count);
}

void CArchive::Read(void* buffer, UINT count) {
  if (!IsLoading() || !m_file) throw CArchiveException(CArchiveException::writeOnly);
  // Checked before the file is touched, so a request that is too long consumes nothing.
  if (Remaining() < count) throw CArchiveException(CArchiveException::endOfFile);
  if (m_file->Read(buffer, count) != count) throw CArchiveException(CArchiveException::endOfFile);
}

uint64_t CArchive::Remaining() const {
  if (!m_file) return 0;
  uint64_t len = m_file->GetLength(), pos = m_file->GetPosition();
  // A position beyond the end counts as nothing left; the plain subtraction would wrap to a huge
  // unsigned number.
  return pos < len ? len - pos : 0;
}

CArchive& CArchive::operator<<(BYTE v) { return PutLE(*this, v), *this; }
CArchive& CArchive::operator<<(WORD v) { return PutLE(*this, v), *this; }
CArchive& CArchive::operator<<(LONG v) { return PutLE(*this, static_cast<uint32_t>(v)), *this; }
CArchive& CArchive::operator<<(DWORD v) { return PutLE(*this, v), *this; }
CArchive& CArchive::operator<<(double v) {
  uint64_t bits;
  // Copies the bit pattern, so a double comes back exactly, with no rounding through text.
  std::memcpy(&bits, &v, sizeof bits);
  return PutLE(*this, bits), *this;
}
CArchive& CArchive::operator<<(const TXString& v) {
  PutLE(*this, static_cast<uint32_t>(v.GetLength()));
  Write(v.c_str(), static_cast<UINT>(v.GetLength()));
  return *this;
}

CArchive& CArchive::operator>>(BYTE& v) { return v = GetLE<BYTE>(*this), *this; }
CArchive& CArchive::operator>>(WORD& v) { return v = GetLE<WORD>(*this), *this; }
CArchive& CArchive::operator>>(LONG& v) { return v = static_cast<LONG>(GetLE<uint32_t>(*this)), *this; }
CArchive& CArchive::operator>>(DWORD& v) { return v = GetLE<DWORD>(*this), *this; }
CArchive& CArchive::operator>>(double& v) {
  uint64_t bits = GetLE<uint64_t>(*this);
  std::memcpy(&v, &bits, sizeof v);
  return *this;
}
CArchive& CArchive::operator>>(TXString& v) {
  uint32_t n = GetLE<uint32_t>(*this);
  // The length comes from the file, so it is compared with what remains before a string of that
  // size is allocated.
  if (n > Remaining()) throw CArchiveException(CArchiveException::endOfFile);
  std::string s(n, '\0');
  if (n) Read(s.data(), n);
  v = TXString(std::move(s));
  return *this;
}

void CArchive::WriteObject(const CObject* object) {
  if (!object) {
    PutLE(*this, kNullTag);
    return;
  }
  // Identity is the object's address, so a stored object must stay alive until writing ends.
  // Another object at a reused address would be written as a reference to the first.
  for (size_t i = 0; i < m_stored.size(); ++i) {
    if (m_stored[i] == object) {
      PutLE(*this, kObjectRefTag);
      PutLE(*this, static_cast<uint32_t>(i));
      return;
    }
  }
  const CRuntimeClass* rc = object->GetRuntimeClass();
  // Schema 0xFFFF marks a class that can't be serialised. The throw comes before any tag is
  // written.
  if (rc->m_wSchema == 0xFFFF) throw CArchiveException(CArchiveException::badClass);
  size_t classIndex = m_storedClasses.size();
  for (size_t i = 0; i < m_storedClasses.size(); ++i)
    if (m_storedClasses[i] == rc) classIndex = i;
  if (classIndex == m_storedClasses.size()) {
    PutLE(*this, kNewClassTag);
    PutLE(*this, static_cast<WORD>(rc->m_wSchema));
    *this << TXString(rc->m_lpszClassName);
    m_storedClasses.push_back(rc);
  } else {
    PutLE(*this, kKnownClassTag);
    PutLE(*this, static_cast<uint32_t>(classIndex));
  }
  // Registered before Serialize so that cycles end. If A (index 0) holds B (index 1) and B points
  // back to A, B's pointer is written as a reference to 0.
  m_stored.push_back(object);
  const_cast<CObject*>(object)->Serialize(*this);
}

CObject* CArchive::ReadObject(const CRuntimeClass* expected) {
  WORD tag = GetLE<WORD>(*this);
  if (tag == kNullTag) return nullptr;
  if (tag == kObjectRefTag) {
    uint32_t index = GetLE<uint32_t>(*this);
    // An empty slot belongs to an object whose read failed and which was deleted.
    if (index >= m_loaded.size() || !m_loaded[index]) throw CArchiveException(CArchiveException::badIndex);
    if (expected && !m_loaded[index]->IsKindOf(expected)) throw CArchiveException(CArchiveException::badClass);
    // A repeated object comes back as the same pointer, so the caller must not delete it once per
    // reference.
    return m_loaded[index];
  }
  const CRuntimeClass* rc = nullptr;
  if (tag == kNewClassTag) {
    WORD schema = GetLE<WORD>(*this);
    uint32_t n = GetLE<uint32_t>(*this);
    if (n == 0 || n > kMaxClassName) throw CArchiveException(CArchiveException::badClass);
    std::string name(n, '\0');
    Read(name.data(), n);
    rc = CRuntimeClass::FromName(name.c_str());
    if (!rc) throw CArchiveException(CArchiveException::badClass);
    // The schema must match exactly; other versions of a class are refused, not converted.
    if (schema != rc->m_wSchema) throw CArchiveException(CArchiveException::badSchema);
    m_loadedClasses.push_back(rc);
  } else if (tag == kKnownClassTag) {
    uint32_t index = GetLE<uint32_t>(*this);
    if (index >= m_loadedClasses.size()) throw CArchiveException(CArchiveException::badIndex);
    rc = m_loadedClasses[index];
  } else {
    throw CArchiveException(CArchiveException::badIndex);
  }
  // The type is checked before creation, so no object of an unwanted class is built.
  if (expected && !rc->IsDerivedFrom(expected)) throw CArchiveException(CArchiveException::badClass);
  std::unique_ptr<CObject> object(rc->CreateObject());
  if (!object) throw CArchiveException(CArchiveException::badClass);
  size_t slot = m_loaded.size();
  // Takes its slot before its contents are read, matching the writer's order. Nested objects then
  // get later indices, and a reference back to this one resolves while it is still loading.
  m_loaded.push_back(object.get());
  try {
    object->Serialize(*this);
  } catch (...) {
    m_loaded[slot] = nullptr;  // gone with the failed read; never handed out
    throw;
  }
  // Until here the unique_ptr owns the object and deletes it if Serialize throws; now ownership
  // passes to the caller.
  return object.release();
}
