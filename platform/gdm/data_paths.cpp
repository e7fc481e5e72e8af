/*
 * Turns a file path or a connection name into the real path of a regular file under the data root.
 * A connection name is first looked up in the configuration, and the path found there goes through
 * the same two stages as a path given directly: a check of the text, component by component, which
 * touches no file, and then a check of the file system with links resolved. The output path is
 * written only when both stages succeed; a failure sets the message instead.
 */
#include "gdm/data_paths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "fndkit/file_descriptor.h"
#include "settingsreg/registery_section.h"

namespace fs = std::filesystem;

namespace {

// `path`'s real path, when it is a regular file under `root`'s real path;
// messages name the file as `shown`.
TXSuccess RealPathUnderRoot(const TXString& root, const TXString& path, const TXString& shown, TXString& real,
                            TXString& error) {
  // The text of a path proves nothing once symbolic links are followed: the
  // file itself, with every link resolved, must lie under the data root.
  std::error_code ec;
  const fs::path realRoot = fs::canonical(root.str(), ec);
  if (ec) {
    error = TXString::Formatted("the data folder \"%b\" cannot be found", root);
    return TXSuccess::Failure();
  }
  const fs::path file = fs::canonical(path.str(), ec);
  if (ec) {
    error = TXString::Formatted("cannot open \"%b\"", shown);
    return TXSuccess::Failure();
  }
  // The comparison goes by path component, not by character: with the root /srv/data, the file
  // /srv/database/a stops at "data" against "database" and is refused. A file path that ends where
  // the root ends is the root itself.
  auto [r, f] = std::mismatch(realRoot.begin(), realRoot.end(), file.begin(), file.end());
  if (r != realRoot.end() || f == file.end()) {
    error = TXString::Formatted("\"%b\" is not a path inside the data folder", shown);
    return TXSuccess::Failure();
  }
  if (!fs::is_regular_file(file, ec)) {
    error = TXString::Formatted("\"%b\" is not a regular file", shown);
    return TXSuccess::Failure();
  }
  real = TXString(file.string());
  return TXSuccess::Success();
}

}  // namespace

TXSuccess TXResolveDataPath(const TXString& relative, TXString& absolute, TXString& error) {
  const std::string& p = relative.str();
  if (p.empty()) {
    error = "no file is named";
    return TXSuccess::Failure();
  }
  if (p[0] == '/' || p[0] == '\\' || p.find('\0') != std::string::npos || p.find('\\') != std::string::npos) {
    error = TXString::Formatted("\"%b\" is not a path inside the data folder", relative);
    return TXSuccess::Failure();
  }
  size_t start = 0;
  // The bound is <= so that a trailing slash still yields a last, empty part: "sales/" has size 6,
  // start becomes 6, and the empty part is refused.
  while (start <= p.size()) {
    size_t slash = p.find('/', start);
    std::string part = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") {
      error = TXString::Formatted("\"%b\" is not a path inside the data folder", relative);
      return TXSuccess::Failure();
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  TXString root = TXGetDataRoot();
  return RealPathUnderRoot(root, root + (root.str().back() == '/' ? "" : "/") + relative, relative, absolute, error);
}

TXSuccess TXResolveConnection(const TXString& connection, TXString& absolute, TXString& error) {
  TXRegisterySection section = TXCfg_GetRootSection().GetSubSection("Connections");
  TXString relative;
  if (connection.IsEmpty() || section.IsNull() || section.GetStringValue(connection, relative).Failed()) {
    error = TXString::Formatted("unknown connection \"%b\"", connection);
    return TXSuccess::Failure();
  }
  return TXResolveDataPath(relative, absolute, error);
}
