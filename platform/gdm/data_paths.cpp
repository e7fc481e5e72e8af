#include "gdm/data_paths.h"

#include "fndkit/file_descriptor.h"
#include "settingsreg/registery_section.h"

TXSuccess TXResolveDataPath(const TXString& relative, TXString& absolute, TXString& error) {
  const std::string& p = relative.str();
  if (p.empty()) {
    error = "no file is named";
    return TXSuccess();
  }
  if (p[0] == '/' || p[0] == '\\' || p.find('\0') != std::string::npos || p.find('\\') != std::string::npos) {
    error = TXString::Formatted("\"%b\" is not a path inside the data folder", relative);
    return TXSuccess();
  }
  size_t start = 0;
  while (start <= p.size()) {
    size_t slash = p.find('/', start);
    std::string part = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") {
      error = TXString::Formatted("\"%b\" is not a path inside the data folder", relative);
      return TXSuccess();
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  TXString root = TXGetDataRoot();
  absolute = root + (root.str().back() == '/' ? "" : "/") + relative;
  return TXSuccess::Success();
}

TXSuccess TXResolveConnection(const TXString& connection, TXString& absolute, TXString& error) {
  TXRegisterySection section = TXCfg_GetRootSection().GetSubSection("Connections");
  TXString relative;
  if (connection.IsEmpty() || section.IsNull() || section.GetStringValue(connection, relative).Failed()) {
    error = TXString::Formatted("unknown connection \"%b\"", connection);
    return TXSuccess();
  }
  return TXResolveDataPath(relative, absolute, error);
}
