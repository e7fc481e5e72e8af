#include "fndkit/file_descriptor.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
  return TXString(e.empty() ? e : e.substr(1));
}

TXString TXFileDescriptor::GetDirectory() const {
  return TXString(fs::path(m_path.str()).parent_path().string());
}

TXBool TXFileDescriptor::Exists() const {
  std::error_code ec;
  return TXToBool(!m_path.IsEmpty() && fs::exists(m_path.str(), ec));
}

int64_t TXFileDescriptor::GetSize() const {
  std::error_code ec;
  auto n = fs::file_size(m_path.str(), ec);
  return ec ? -1 : static_cast<int64_t>(n);
}

TXSuccess TXFileDescriptor::ReadAll(std::vector<uint8_t>& out) const {
  out.clear();
  TXFileInputStream in(m_path);
  if (!in.IsOpen()) return TXSuccess();
  out.resize(in.GetRemaining());
  if (in.Read(out.data(), out.size()) != out.size()) {
    out.clear();
    return TXSuccess();
  }
  return TXSuccess::Success();
}

TXSuccess TXFileDescriptor::WriteAll(std::span<const uint8_t> data) const {
  TXString tmp = MakeTemporaryBeside();
  {
    TXFileOutputStream out(tmp);
    if (!out.IsOpen()) return TXSuccess();
    if (!out.Write(data.data(), data.size()) || !out.Close()) {
      std::remove(tmp.c_str());
      return TXSuccess();
    }
  }
  if (TXRenameFile(tmp, m_path).Failed()) {
    std::remove(tmp.c_str());
    return TXSuccess();
  }
  return TXSuccess::Success();
}

TXSuccess TXFileDescriptor::Remove() const {
  std::error_code ec;
  return TXSuccess::From(fs::remove(m_path.str(), ec) && !ec);
}

TXString TXFileDescriptor::MakeTemporaryBeside() const {
  static std::atomic<unsigned> counter{0};
  for (;;) {
    TXString t = TXString::Formatted("%s.tmp%u.%u", m_path, static_cast<unsigned>(getpid()), counter++);
    std::error_code ec;
    if (!fs::exists(t.str(), ec)) return t;
  }
}

TXSuccess TXFileDescriptor::SerializeIn(TXArchiveIn& ar) {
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
  return TXSuccess::From(!ec && fs::is_directory(path.str(), ec));
}

TXString TXGetDataRoot() {
  if (const char* d = std::getenv("TX_DATA_HOME"); d && *d) return TXString(d);
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return TXString(x) + "/deskapp";
  const char* home = std::getenv("HOME");
  return TXString(home && *home ? home : "/tmp") + "/.local/share/deskapp";
}
