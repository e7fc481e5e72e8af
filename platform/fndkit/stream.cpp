/*
 * Implements the byte streams over memory and over stdio files. Each input stream keeps a position
 * that never passes the size it knows, so the count of remaining bytes cannot wrap below zero. The
 * file output stream remembers a failure until it is closed.
 */
#include "fndkit/stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

TXVirtualInputStream::~TXVirtualInputStream() = default;
TXVirtualOutputStream::~TXVirtualOutputStream() = default;

size_t TXMemoryInputStream::Read(void* data, size_t n) {
  size_t k = std::min(n, m_data.size() - m_pos);
  // Skipped for zero bytes, as an empty vector may give memcpy a null pointer.
  if (k) std::memcpy(data, m_data.data() + m_pos, k);
  m_pos += k;
  return k;
}

bool TXMemoryOutputStream::Write(const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  m_data.insert(m_data.end(), p, p + n);
  return true;
}

TXFileInputStream::TXFileInputStream(const TXString& path) {
  // Regular files only: a folder states a length of 2^63-1, a FIFO blocks
  // the open and a device never ends.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return;
  struct stat st {};
  // The open descriptor is checked, not the path, so the file tested is the file read. After
  // fdopen succeeds, fclose closes the descriptor too.
  FILE* f = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::fdopen(fd, "rb") : nullptr;
  if (!f) {
    ::close(fd);
    return;
  }
  // The size is fixed here; bytes appended later are not read.
  m_size = static_cast<uint64_t>(st.st_size);
  m_file = f;
}

TXFileInputStream::~TXFileInputStream() {
  if (m_file) std::fclose(static_cast<FILE*>(m_file));
}

size_t TXFileInputStream::Read(void* data, size_t n) {
  if (!m_file) return 0;
  size_t k = std::fread(data, 1, std::min<uint64_t>(n, m_size - m_pos), static_cast<FILE*>(m_file));
  m_pos += k;
  return k;
}

TXFileOutputStream::TXFileOutputStream(const TXString& path) { m_file = std::fopen(path.c_str(), "wb"); }

TXFileOutputStream::~TXFileOutputStream() { Close(); }

bool TXFileOutputStream::Write(const void* data, size_t n) {
  if (!m_file) return false;
  // One short write makes all later answers false, that of Close included.
  if (std::fwrite(data, 1, n, static_cast<FILE*>(m_file)) != n) m_ok = false;
  return m_ok;
}

bool TXFileOutputStream::Close() {
  if (!m_file) return false;
  // Buffered bytes may be written only now, so a full disk can first show here.
  if (std::fclose(static_cast<FILE*>(m_file)) != 0) m_ok = false;
  m_file = nullptr;
  return m_ok;
}
