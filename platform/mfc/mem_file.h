#pragma once
// Files of the class library reduced to what archives stand on: CFile, the
// interface, and CMemFile, a growable block of bytes in memory.
//
//   CMemFile f(1024);              // grows in steps of 1024 bytes
//   f.Write(bytes, n);
//   f.SeekToBegin();
//   f.Read(buffer, n);             // answers the bytes actually read

#include <cstdint>
#include <vector>

#include "mfc/object.h"

class CFile : public CObject {
 public:
  enum SeekPosition { begin = 0, current = 1, end = 2 };
  // Answers the bytes read: fewer than asked at the end of the data.
  virtual UINT Read(void* buffer, UINT count) = 0;
  virtual void Write(const void* buffer, UINT count) = 0;
  // Answers the new position; a position before the start is refused with
  // CArchiveException(badIndex) from the memory file.
  virtual uint64_t Seek(int64_t offset, UINT from) = 0;
  virtual uint64_t GetLength() const = 0;
  virtual uint64_t GetPosition() const = 0;
  void SeekToBegin() { Seek(0, begin); }
  uint64_t SeekToEnd() { return Seek(0, end); }
  virtual void Close() {}
};

class CMemFile : public CFile {
 public:
  explicit CMemFile(UINT growBytes = 1024);
  // A file over a copy of the bytes, positioned at the start.
  CMemFile(const uint8_t* bytes, size_t size, UINT growBytes = 1024);

  UINT Read(void* buffer, UINT count) override;
  void Write(const void* buffer, UINT count) override;
  uint64_t Seek(int64_t offset, UINT from) override;
  uint64_t GetLength() const override { return m_bytes.size(); }
  uint64_t GetPosition() const override { return m_pos; }
  // Shortens or zero-extends the file.
  void SetLength(uint64_t length);

  // The whole content.
  const std::vector<uint8_t>& GetBytes() const { return m_bytes; }
  UINT GetGrowBytes() const { return m_grow; }

 private:
  std::vector<uint8_t> m_bytes;
  uint64_t m_pos = 0;
  UINT m_grow;
};
