#include "storecon/internal/backend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "fndkit/file_descriptor.h"
#include "storecon/internal/cfb_writer.h"
#include "storecon/memory_storage_file.h"
#include "storecon/storecon.h"

namespace txstorecon {
namespace {

// Files larger than this are refused rather than read into memory.
constexpr uint64_t kMaxImageBytes = uint64_t{64} << 30;

bool WriteFully(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t k = ::write(fd, p, n);
    if (k < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

// Buffers the writer's many small pieces into large writes.
class FileSink final : public Sink {
 public:
  explicit FileSink(int fd) : m_fd(fd) { m_buffer.reserve(kBuffer); }
  bool Write(const void* data, size_t n) override {
    if (!m_ok) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    if (m_buffer.size() + n <= kBuffer) {
      m_buffer.insert(m_buffer.end(), p, p + n);
      return true;
    }
    if (!Flush()) return false;
    if (n >= kBuffer) return m_ok = WriteFully(m_fd, p, n);
    m_buffer.insert(m_buffer.end(), p, p + n);
    return true;
  }
  bool Flush() {
    if (m_ok && !m_buffer.empty()) m_ok = WriteFully(m_fd, m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    return m_ok;
  }

 private:
  static constexpr size_t kBuffer = 1 << 20;
  int m_fd;
  bool m_ok = true;
  std::vector<uint8_t> m_buffer;
};

class FileBackend final : public Backend {
 public:
  explicit FileBackend(const TXString& path) : m_path(path) {}

  int32_t Load(std::shared_ptr<const Image>& image, bool& exists, bool forWrite) override {
    exists = false;
    int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      if (errno != ENOENT) return errno == EACCES || errno == EPERM ? kTXStgAccessDenied : kTXStgNotFound;
      if (!forWrite || ::access(Directory().c_str(), W_OK) == 0) return kTXStgNoError;
      return errno == ENOENT ? kTXStgNotFound : kTXStgAccessDenied;  // no folder, or one we cannot write
    }
    exists = true;
    struct stat st {};
    int32_t result = kTXStgNoError;
    auto bytes = std::make_shared<Image>();
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      result = kTXStgRefused;
    } else if (static_cast<uint64_t>(st.st_size) > kMaxImageBytes) {
      result = kTXStgTooLarge;
    } else if (forWrite && ::access(m_path.c_str(), W_OK) != 0) {
      result = kTXStgAccessDenied;
    } else {
      bytes->resize(static_cast<size_t>(st.st_size));
      size_t done = 0;
      while (done < bytes->size()) {
        ssize_t k = ::read(fd, bytes->data() + done, bytes->size() - done);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) break;
        done += static_cast<size_t>(k);
      }
      // A file that shrank while being read keeps what was read.
      bytes->resize(done);
    }
    ::close(fd);
    if (result == kTXStgNoError) image = std::move(bytes);
    return result;
  }

  int32_t Save(const Node& root) override {
    TXString tmp = TXFileDescriptor(m_path).MakeTemporaryBeside();
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno == EACCES || errno == EPERM ? kTXStgAccessDenied : kTXStgWriteFailed;
    struct stat st {};
    if (::stat(m_path.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);  // keep the target's permissions
    FileSink sink(fd);
    int32_t e = WriteImage(root, sink);
    if (e == kTXStgNoError && !sink.Flush()) e = kTXStgWriteFailed;
    if (e == kTXStgNoError && ::fsync(fd) != 0) e = kTXStgWriteFailed;
    if (::close(fd) != 0 && e == kTXStgNoError) e = kTXStgWriteFailed;
    if (e == kTXStgNoError && TXRenameFile(tmp, m_path).Failed()) e = kTXStgWriteFailed;
    if (e != kTXStgNoError) {
      ::unlink(tmp.c_str());
      return e;
    }
    SyncDirectory();
    return kTXStgNoError;
  }

  TXString Describe() const override { return m_path; }

 private:
  TXString Directory() const {
    TXString dir = TXFileDescriptor(m_path).GetDirectory();
    return dir.IsEmpty() ? TXString(".") : dir;
  }
  // Makes the rename itself durable.
  void SyncDirectory() const {
    int d = ::open(Directory().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0) {
      ::fsync(d);
      ::close(d);
    }
  }

  TXString m_path;
};

class VectorSink final : public Sink {
 public:
  bool Write(const void* data, size_t n) override {
    const auto* p = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + n);
    return true;
  }
  std::vector<uint8_t> m_bytes;
};

class MemoryBackend final : public Backend {
 public:
  explicit MemoryBackend(TXMemoryStorageFile& file) : m_file(file) {}

  int32_t Load(std::shared_ptr<const Image>& image, bool& exists, bool) override {
    exists = m_file.Exists();
    if (exists) image = std::make_shared<Image>(m_file.GetBytes());
    return kTXStgNoError;
  }

  int32_t Save(const Node& root) override {
    VectorSink sink;
    int32_t e = WriteImage(root, sink);
    if (e == kTXStgNoError) m_file.SetBytes(std::move(sink.m_bytes));
    return e;
  }

  TXString Describe() const override { return m_file.GetName(); }

 private:
  TXMemoryStorageFile& m_file;
};

}  // namespace

std::unique_ptr<Backend> MakeFileBackend(const TXString& path) { return std::make_unique<FileBackend>(path); }
std::unique_ptr<Backend> MakeMemoryBackend(TXMemoryStorageFile& file) { return std::make_unique<MemoryBackend>(file); }

}  // namespace txstorecon
