/*
 * Answers questions about a path, reads and replaces whole files, and finds the data root. The
 * file is looked up afresh by path on each call, so nothing about it is cached between calls. File
 * system errors come back as results: the std::filesystem queries take an error_code instead of
 * throwing. WriteAll depends on MakeTemporaryBeside and TXRenameFile, while the data root is
 * process-wide state behind a mutex.
 */
#include "fndkit/file_descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "fndkit/archive.h"
#include "fndkit/stream.h"

TX_IMPLEMENT_DYNCREATE(TXFileDescriptor, TXFirst)

namespace fs = std::filesystem;

TXString TXFileDescriptor::GetName() const { return TXString(fs::path(m_path.str()).filename().string()); }

TXString TXFileDescriptor::GetNameWithoutExtension() const {
  return TXString(fs::path(m_path.str()).stem().string());
}

TXString TXFileDescriptor::GetExtension() const {
  std::string e = fs::path(m_path.str()).extension().string();
  // extension() keeps the dot, as in ".rep", so the first character is cut; the empty case is
  // split off because substr(1) throws on an empty string.
  return TXString(e.empty() ? e : e.substr(1));
}

TXString TXFileDescriptor::GetDirectory() const {
  return TXString(fs::path(m_path.str()).parent_path().string());
}

TXBool TXFileDescriptor::Exists() const {
  std::error_code ec;
  return TXToBool(!m_path.IsEmpty() && fs::exists(m_path.str(), ec));
}

bool TXFileDescriptor::GetTimeStamp(uint16_t out[6]) const {
  struct stat st {};
  if (m_path.IsEmpty() || ::stat(m_path.c_str(), &st) != 0) return false;
  struct tm t {};
  const time_t when = st.st_mtime;
  if (!gmtime_r(&when, &t)) return false;
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1. `out` is filled
  // only after every step that can fail.
  const int v[6] = {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
  for (int i = 0; i < 6; ++i) out[i] = static_cast<uint16_t>(v[i]);
  return true;
}

int64_t TXFileDescriptor::GetSize() const {
  std::error_code ec;
  auto n = fs::file_size(m_path.str(), ec);
  return ec ? -1 : static_cast<int64_t>(n);
}

namespace {

// "1 GiB", "64 MiB", else a count of bytes.
TXString ByteCountText(uint64_t n) {
  static const char* const kUnits[] = {"GiB", "MiB", "KiB"};
  for (int i = 0; i < 3; ++i) {
    // The unit is 2^30, 2^20, then 2^10, and the first that divides n evenly wins: 1536 MiB is not
    // a whole number of GiB and stays "1536 MiB", while 1500 gives "1500 bytes".
    uint64_t unit = uint64_t{1} << (30 - 10 * i);
    if (n >= unit && n % unit == 0) return TXString::Formatted("%u %s", static_cast<unsigned>(n / unit), kUnits[i]);
  }
  return TXString::Formatted("%l bytes", static_cast<int64_t>(n));
}

// The failure exits of ReadAll go through here, which keeps its promise that `out` is empty, even
// after part of the file was read.
TXSuccess ReadFailed(std::vector<uint8_t>& out, TXString* error, const TXString& why) {
  out.clear();
  out.shrink_to_fit();
  if (error) *error = why;
  return TXSuccess::Failure();
}

}  // namespace

TXSuccess TXFileDescriptor::ReadAll(std::vector<uint8_t>& out, uint64_t maxBytes, TXString* error) const {
  out.clear();
  // Non-blocking, so that opening a FIFO does not wait for a writer; the
  // mode is checked on what was opened, not on the name.
  int fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return ReadFailed(out, error, TXString::Formatted("cannot be opened (%s)", std::strerror(errno)));
  // Closes the descriptor on every return below.
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return ReadFailed(out, error, TXString::Formatted("cannot be read (%s)", std::strerror(errno)));
  if (!S_ISREG(st.st_mode)) return ReadFailed(out, error, "is not a regular file");
  const TXString tooLarge = TXString::Formatted("is larger than the %b limit", ByteCountText(maxBytes));
  // Checked before the buffer is sized, so a file over the cap costs no allocation.
  if (static_cast<uint64_t>(st.st_size) > maxBytes) return ReadFailed(out, error, tooLarge);
  // The stated size is a hint: a file may grow while it is read, and some
  // (under /proc) state 0. Read to the end, but never past the cap.
  size_t done = 0;
  // The spare byte lets the end show without growing the buffer: for 100 bytes it holds 101, the
  // first read can fill 100, and the next returns 0.
  out.resize(static_cast<size_t>(st.st_size) + 1);
  for (;;) {
    if (done == out.size()) {
      // A full buffer larger than the cap means at least one byte too many was read. With a cap of
      // 10, the buffer may reach 11 bytes, and filling the eleventh fails the read.
      if (out.size() > maxBytes) return ReadFailed(out, error, tooLarge);
      // Grows by 64 KiB at a time, up to one byte past the cap. A file that states 0 starts with 1
      // byte and goes on to 65537.
      out.resize(static_cast<size_t>(std::min<uint64_t>(maxBytes + 1, out.size() + (uint64_t{1} << 16))));
    }
    ssize_t k = ::read(fd, out.data() + done, out.size() - done);
    // A signal interrupted the call before any data arrived; it is simply repeated.
    if (k < 0 && errno == EINTR) continue;
    if (k < 0) return ReadFailed(out, error, TXString::Formatted("cannot be read (%s)", std::strerror(errno)));
    if (k == 0) break;
    done += static_cast<size_t>(k);
  }
  if (done > maxBytes) return ReadFailed(out, error, tooLarge);
  // Cuts off the unused tail, so the size equals the bytes read.
  out.resize(done);
  return TXSuccess::Success();
}

TXSuccess TXFileDescriptor::WriteAll(std::span<const uint8_t> data) const {
  TXString tmp = MakeTemporaryBeside();
  {
    TXFileOutputStream out(tmp);
    if (!out.IsOpen()) return TXSuccess::Failure();
    // A failed Close counts like a failed Write: either way the target keeps its old content and
    // the temporary file is removed.
    if (!out.Write(data.data(), data.size()) || !out.Close()) {
      std::remove(tmp.c_str());
      return TXSuccess::Failure();
    }
  }
  // Runs after the block above has destroyed the stream. Both paths share a folder, so the rename
  // replaces the target in one step rather than copying.
  if (TXRenameFile(tmp, m_path).Failed()) {
    std::remove(tmp.c_str());
    return TXSuccess::Failure();
  }
  return TXSuccess::Success();
}

TXSuccess TXFileDescriptor::Remove() const {
  std::error_code ec;
  // fs::remove answers false for a missing file, so removing one that is not there is a failure.
  return TXSuccess::From(fs::remove(m_path.str(), ec) && !ec);
}

TXString TXFileDescriptor::MakeTemporaryBeside() const {
  static std::atomic<unsigned> counter{0};
  for (;;) {
    // The process id separates processes and the atomic counter separates calls within one, giving
    // names such as "b.rep.tmp4711.0".
    TXString t = TXString::Formatted("%s.tmp%u.%u", m_path, static_cast<unsigned>(getpid()), counter++);
    std::error_code ec;
    if (!fs::exists(t.str(), ec)) return t;
  }
}

TXSuccess TXFileDescriptor::SerializeIn(TXArchiveIn& ar) {
  // The stored form is the path alone, not the file's content.
  ar >> m_path;
  return TXSuccess::From(ar.IsValid());
}

TXSuccess TXFileDescriptor::SerializeOut(TXArchiveOut& ar) {
  ar << m_path;
  return TXSuccess::Success();
}

TXSuccess TXRenameFile(const TXString& from, const TXString& to) {
  std::error_code ec;
  fs::rename(from.str(), to.str(), ec);
  return TXSuccess::From(!ec);
}

TXSuccess TXMakeDirectories(const TXString& path) {
  std::error_code ec;
  fs::create_directories(path.str(), ec);
  // create_directories also answers false when the folder already exists, so its result is ignored
  // and the folder itself is tested.
  return TXSuccess::From(!ec && fs::is_directory(path.str(), ec));
}

namespace {
std::mutex g_dataRootMutex;
TXString g_dataRoot;  // empty: from the environment
}  // namespace

TXString TXGetDataRoot() {
  {
    std::lock_guard lock(g_dataRootMutex);
    if (!g_dataRoot.IsEmpty()) return g_dataRoot;
  }
  // A variable that is set but empty counts as unset, here and below; without a usable HOME the
  // root lies under /tmp.
  if (const char* d = std::getenv("TX_DATA_ROOT"); d && *d) return TXString(d);
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return TXString(x) + "/deskapp";
  const char* home = std::getenv("HOME");
  return TXString(home && *home ? home : "/tmp") + "/.local/share/deskapp";
}

TXString TXGetInternalFilePath(int32_t id) {
  if (id == kTXInternalFileStyles) return TXGetDataRoot() + "/report-styles.cfb";
  return TXString();
}

void TXSetDataRoot(const TXString& folder) {
  std::lock_guard lock(g_dataRootMutex);
  g_dataRoot = folder;
}
