/*
 * Keeps a file's content in a byte vector, with one position that reads, writes and seeks share
 * and move. The position may stand past the end of the data: a read there answers 0, and a write
 * there fills the gap with zeros first.
 */
#include "mfc/mem_file.h"

#include <algorithm>
#include <cstring>

CMemFile::CMemFile(UINT growBytes) : m_grow(growBytes ? growBytes : 1024) {}

CMemFile::CMemFile(const uint8_t* bytes, size_t size, UINT growBytes) : CMemFile(growBytes) {
  if (bytes && size) m_bytes.assign(bytes, bytes + size);
}

UINT CMemFile::Read(void* buffer, UINT count) {
  if (!buffer || m_pos >= m_bytes.size()) return 0;
  uint64_t n = std::min<uint64_t>(count, m_bytes.size() - m_pos);
  std::memcpy(buffer, m_bytes.data() + m_pos, static_cast<size_t>(n));
  m_pos += n;
  return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buffer, UINT count) {
  if (!buffer || count == 0) return;
  uint64_t endPos = m_pos + count;
  if (endPos > m_bytes.size()) {
    // Grow capacity in whole steps, as the class library's memory file does.
    uint64_t cap = m_bytes.capacity();
    // Rounds up to the next whole step above endPos: with steps of 1024, an end of 1500 reserves
    // 2048, and so does an end of exactly 1024.
    if (endPos > cap) m_bytes.reserve(static_cast<size_t>((endPos / m_grow + 1) * m_grow));
    m_bytes.resize(static_cast<size_t>(endPos));
  }
  std::memcpy(m_bytes.data() + m_pos, buffer, count);
  m_pos = endPos;
}

uint64_t CMemFile::Seek(int64_t offset, UINT from) {
  int64_t base = from == begin ? 0 : from == current ? static_cast<int64_t>(m_pos) : static_cast<int64_t>(m_bytes.size());
  int64_t target = base + offset;
  // Thrown before m_pos is set, so a refused seek leaves the position where it was.
  if (target < 0) throw CArchiveException(CArchiveException::badIndex);
  m_pos = static_cast<uint64_t>(target);
  return m_pos;
}

void CMemFile::SetLength(uint64_t length) {
  m_bytes.resize(static_cast<size_t>(length));
  m_pos = std::min(m_pos, length);
}
