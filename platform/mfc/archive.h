#pragma once
// The class library's archive over a file: values in little-endian order,
// texts as a 32-bit byte count and their bytes, and objects with their class
// so they can be read back by class name. An object written twice through
// one archive is written once and read back as the same object; null has
// its own tag.
//
//   CMemFile f(1024);
//   CArchive out(&f, CArchive::store, 4096);
//   out.WriteObject(item);
//   out.Close();
//   f.SeekToBegin();
//   CArchive in(&f, CArchive::load, 4096);
//   in.m_pDocument = doc;
//   auto* back = static_cast<CTXOleClientItem*>(in.ReadObject(RUNTIME_CLASS(CTXOleClientItem)));
//
// Reading is checked: running out of data, an unknown class, a class that is
// not the one asked for or a reference to an object never read throws
// CArchiveException, and the object being read is deleted (with what it
// owns). Objects that ReadObject returns belong to the caller.

#include <cstdint>
#include <vector>

#include "fndkit/tx_string.h"
#include "mfc/mem_file.h"
#include "mfc/object.h"

class CDocument;

class CArchive {
 public:
  enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

  // The buffer size is accepted as the callers give it; writes go to the
  // file at once.
  CArchive(CFile* file, UINT mode, int bufferSize = 4096);
  ~CArchive() = default;

  bool IsStoring() const { return (m_mode & load) == 0; }
  bool IsLoading() const { return !IsStoring(); }
  CFile* GetFile() const { return m_file; }
  void Flush() {}
  void Close() { m_closed = true; }

  void Write(const void* buffer, UINT count);
  // Throws CArchiveException(endOfFile) when fewer bytes remain.
  void Read(void* buffer, UINT count);
  // Bytes left to read.
  uint64_t Remaining() const;

  CArchive& operator<<(BYTE v);
  CArchive& operator<<(WORD v);
  CArchive& operator<<(LONG v);
  CArchive& operator<<(DWORD v);
  CArchive& operator<<(double v);
  CArchive& operator<<(const TXString& v);
  CArchive& operator>>(BYTE& v);
  CArchive& operator>>(WORD& v);
  CArchive& operator>>(LONG& v);
  CArchive& operator>>(DWORD& v);
  CArchive& operator>>(double& v);
  CArchive& operator>>(TXString& v);

  void WriteObject(const CObject* object);
  // `expected` (may be null) must be a base of the stored class.
  CObject* ReadObject(const CRuntimeClass* expected);

  // The document objects read through this archive belong to.
  CDocument* m_pDocument = nullptr;
  // Kept as given; objects are always stored by class name.
  bool m_bForceFlat = false;

 private:
  CFile* m_file;
  UINT m_mode;
  bool m_closed = false;
  std::vector<const CObject*> m_stored;
  std::vector<const CRuntimeClass*> m_storedClasses;
  std::vector<CObject*> m_loaded;
  std::vector<const CRuntimeClass*> m_loadedClasses;
};
