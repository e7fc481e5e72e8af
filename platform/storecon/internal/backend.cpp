#include "storecon/internal/backend.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>
#include <vector>

#include "fndkit/file_descriptor.h"
#include "storecon/internal/cfb_format.h"
#include "storecon/internal/cfb_writer.h"
#include "storecon/memory_storage_file.h"
#include "storecon/storecon.h"

namespace txstorecon {
namespace {

// Files larger than this are refused rather than read into memory.
constexpr uint64_t kMaxImageBytes = uint64_t{64} << 30;

// Writes everything; false with errno set (a test may make the system
// refuse every write).
bool WriteFully(int fd, const uint8_t* p, size_t n) {
  if (int e = TXStorecon::FileWriteFailureForTests()) {
    errno = e;
    return false;
  }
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

// What a failed save tells the user beyond its code.
TXString SystemText(int error) {
  if (error == ENOSPC || error == EDQUOT) return "no space left on the device";
  if (error == EROFS) return "the file system is read-only";
  return error ? TXString(std::strerror(error)) : TXString();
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
    if (n >= kBuffer) return Done(WriteFully(m_fd, p, n));
    m_buffer.insert(m_buffer.end(), p, p + n);
    return true;
  }
  bool Flush() {
    if (m_ok && !m_buffer.empty()) Done(WriteFully(m_fd, m_buffer.data(), m_buffer.size()));
    m_buffer.clear();
    return m_ok;
  }
  // The errno of the failed write, 0 while none failed.
  int Error() const { return m_error; }

 private:
  bool Done(bool ok) {
    if (!ok) m_error = errno;
    return m_ok = ok;
  }

  static constexpr size_t kBuffer = 1 << 20;
  int m_fd;
  bool m_ok = true;
  int m_error = 0;
  std::vector<uint8_t> m_buffer;
};

TXString DirectoryOf(const TXString& path) {
  TXString dir = TXFileDescriptor(path).GetDirectory();
  return dir.IsEmpty() ? TXString(".") : dir;
}

// The file a path names at last: a symbolic link is followed (link by link,
// so that a link to a file not made yet names that file).
TXString FollowLinks(const TXString& path) {
  namespace fs = std::filesystem;
  fs::path p = path.str();
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(p, ec))) break;
    fs::path next = fs::read_symlink(p, ec);
    if (ec) break;
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return TXString(p.string());
}

// A save killed half-way leaves its temporary file ("<name>.tmp<pid>.<n>",
// see TXFileDescriptor::MakeTemporaryBeside). Those of processes that are
// gone are removed, but only when they hold nothing or a container, so that
// no other program's file is touched.
void RemoveLeftovers(const TXString& directory) {
  namespace fs = std::filesystem;
  static const std::regex kName(R"(.+\.tmp([0-9]{1,9})\.[0-9]{1,10})");
  std::error_code ec;
  for (fs::directory_iterator it(directory.str(), ec), end; !ec && it != end; it.increment(ec)) {
    std::smatch m;
    const std::string name = it->path().filename().string();
    if (!std::regex_match(name, m, kName)) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(m[1].str()));
    if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st {};
    uint8_t head[8] = {};
    bool ours = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                (st.st_size == 0 || (::read(fd, head, sizeof head) == static_cast<ssize_t>(sizeof head) &&
                                     std::memcmp(head, kSignature, sizeof head) == 0));
    ::close(fd);
    if (ours) ::unlink(it->path().c_str());
  }
}

class FileBackend final : public Backend {
 public:
  explicit FileBackend(const TXString& path) : m_path(path) {}

  int32_t Load(std::shared_ptr<const Image>& image, bool& exists, bool forWrite) override {
    exists = false;
    int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      if (errno != ENOENT) return errno == EACCES || errno == EPERM ? kTXStgAccessDenied : kTXStgNotFound;
      if (!forWrite || ::access(DirectoryOf(FollowLinks(m_path)).c_str(), W_OK) == 0) return kTXStgNoError;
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

  int32_t Save(const Node& root, TXString& detail) override {
    // Through a link the file it names is replaced (the temporary file goes
    // beside that file, so the rename stays on its file system) and the
    // link stays a link.
    const TXString target = FollowLinks(m_path);
    RemoveLeftovers(DirectoryOf(target));
    TXString tmp = TXFileDescriptor(target).MakeTemporaryBeside();
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      detail = SystemText(errno);
      return errno == EACCES || errno == EPERM ? kTXStgAccessDenied : kTXStgWriteFailed;
    }
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
      ::fchmod(fd, st.st_mode & 07777);  // keep the target's permissions
      if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Only the owner's groups or a privileged user may keep another
        // owner: the file then becomes the saver's.
      }
    }
    FileSink sink(fd);
    int32_t e = WriteImage(root, sink);
    int error = sink.Error();
    if (e == kTXStgNoError && !sink.Flush()) e = kTXStgWriteFailed, error = sink.Error();
    if (e == kTXStgNoError && ::fsync(fd) != 0) e = kTXStgWriteFailed, error = errno;
    if (::close(fd) != 0 && e == kTXStgNoError) e = kTXStgWriteFailed, error = errno;
    if (e == kTXStgNoError && ::rename(tmp.c_str(), target.c_str()) != 0) e = kTXStgWriteFailed, error = errno;
    if (e != kTXStgNoError) {
      ::unlink(tmp.c_str());
      detail = SystemText(error);
      return e;
    }
    SyncDirectory(DirectoryOf(target));
    return kTXStgNoError;
  }

  TXString Describe() const override { return m_path; }

 private:
  // Makes the rename itself durable.
  static void SyncDirectory(const TXString& directory) {
    int d = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

  int32_t Save(const Node& root, TXString&) override {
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
