#pragma once
// Byte streams under the archives.
//
// TXVirtualInputStream knows how many bytes remain, so readers can check a
// stored count or length before they trust it. Memory streams serve tests,
// clipboard data and preference bytes; storage streams (storecon) and files
// implement the same interfaces.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fndkit/tx_string.h"

class TXVirtualInputStream {
 public:
  virtual ~TXVirtualInputStream();
  // Reads up to n bytes; answers how many were read (0 at the end).
  virtual size_t Read(void* data, size_t n) = 0;
  // Bytes left to read.
  virtual uint64_t GetRemaining() const = 0;
};

class TXVirtualOutputStream {
 public:
  virtual ~TXVirtualOutputStream();
  // Writes all n bytes or answers false.
  virtual bool Write(const void* data, size_t n) = 0;
};

// Reads from bytes it owns.
class TXMemoryInputStream final : public TXVirtualInputStream {
 public:
  TXMemoryInputStream() = default;
  explicit TXMemoryInputStream(std::vector<uint8_t> data) : m_data(std::move(data)) {}
  explicit TXMemoryInputStream(std::span<const uint8_t> data) : m_data(data.begin(), data.end()) {}
  size_t Read(void* data, size_t n) override;
  uint64_t GetRemaining() const override { return m_data.size() - m_pos; }
  size_t GetPosition() const { return m_pos; }

 private:
  std::vector<uint8_t> m_data;
  size_t m_pos = 0;
};

// Collects written bytes in memory.
class TXMemoryOutputStream final : public TXVirtualOutputStream {
 public:
  bool Write(const void* data, size_t n) override;
  const std::vector<uint8_t>& GetData() const { return m_data; }
  std::vector<uint8_t> TakeData() { return std::move(m_data); }

 private:
  std::vector<uint8_t> m_data;
};

// A file read or written through a stdio handle. Only a regular file opens
// for reading (IsOpen is false for a folder, a FIFO or a device).
class TXFileInputStream final : public TXVirtualInputStream {
 public:
  explicit TXFileInputStream(const TXString& path);
  ~TXFileInputStream() override;
  bool IsOpen() const { return m_file != nullptr; }
  size_t Read(void* data, size_t n) override;
  uint64_t GetRemaining() const override { return m_size - m_pos; }

 private:
  void* m_file = nullptr;
  uint64_t m_size = 0;
  uint64_t m_pos = 0;
};

class TXFileOutputStream final : public TXVirtualOutputStream {
 public:
  explicit TXFileOutputStream(const TXString& path);
  ~TXFileOutputStream() override;
  bool IsOpen() const { return m_file != nullptr; }
  bool Write(const void* data, size_t n) override;
  // Flushes and closes; answers false when anything failed to reach the file.
  bool Close();

 private:
  void* m_file = nullptr;
  bool m_ok = true;
};
