#include <fstream>
#include <sstream>

#include "gdm/data_paths.h"
#include "gdm/data_provider.h"

namespace {
void SplitTabs(std::string_view line, std::vector<std::string_view>& out) {
  out.clear();
  size_t start = 0;
  while (true) {
    size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
}
}  // namespace

TXSuccess TXTextFileProvider::Fetch(TXProviderResult& out, TXString& error) const {
  out = TXProviderResult();
  TXString path;
  if (!TXResolveDataPath(GetPath(), path, error).Succeeded()) return TXSuccess();
  std::ifstream in(path.str(), std::ios::binary);
  if (!in) {
    error = TXString::Formatted("cannot open \"%b\"", GetPath());
    return TXSuccess();
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string data = buffer.str();
  std::string_view rest(data);
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);

  std::vector<std::string_view> lines;
  while (!rest.empty()) {
    size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.empty()) {
    error = TXString::Formatted("\"%b\" has no header line", GetPath());
    return TXSuccess();
  }
  if (lines.size() - 1 > kTXMaxProviderRows) {
    error = TXString::Formatted("\"%b\" has more rows than a provider keeps", GetPath());
    return TXSuccess();
  }
  std::vector<std::string_view> fields;
  SplitTabs(lines[0], fields);
  const size_t nc = fields.size();
  const auto& names = const_cast<TXTextFileProvider*>(this)->GetDeclaredNames();
  const auto& types = const_cast<TXTextFileProvider*>(this)->GetDeclaredTypes();
  if (!names.empty() && names.size() != nc) {
    error = TXString::Formatted("\"%b\" has %u columns, the provider declares %u", GetPath(),
                                static_cast<unsigned>(nc), static_cast<unsigned>(names.size()));
    return TXSuccess();
  }
  if (!types.empty() && types.size() != nc) {
    error = TXString::Formatted("\"%b\" has %u columns, the provider declares %u types", GetPath(),
                                static_cast<unsigned>(nc), static_cast<unsigned>(types.size()));
    return TXSuccess();
  }
  for (size_t c = 0; c < nc; ++c) {
    TXString name = names.empty() ? TXString(fields[c]) : names[c];
    if (name.IsEmpty()) {
      error = TXString::Formatted("\"%b\": column %u has no name", GetPath(), static_cast<unsigned>(c + 1));
      return TXSuccess();
    }
    for (const TXString& n : out.m_columnNames) {
      if (n == name) {
        error = TXString::Formatted("\"%b\": column \"%b\" is named twice", GetPath(), name);
        return TXSuccess();
      }
    }
    out.m_columnNames.push_back(name);
  }
  // Split every line first: types may be inferred from the whole column.
  std::vector<std::vector<std::string_view>> cells(lines.size() - 1);
  for (size_t r = 1; r < lines.size(); ++r) {
    SplitTabs(lines[r], cells[r - 1]);
    if (cells[r - 1].size() != nc) {
      error = TXString::Formatted("\"%b\" line %u has %u fields, expected %u", GetPath(), static_cast<unsigned>(r + 1),
                                  static_cast<unsigned>(cells[r - 1].size()), static_cast<unsigned>(nc));
      return TXSuccess();
    }
  }
  for (size_t c = 0; c < nc; ++c) {
    int32_t t = types.empty() ? 0 : types[c];
    if (t == 0) {
      std::vector<std::string_view> column;
      column.reserve(cells.size());
      for (auto& row : cells) column.push_back(row[c]);
      t = TXInferDataType(column);
    }
    if (t < 1 || t > 3) {
      error = TXString::Formatted("\"%b\": column \"%b\" has an unknown type %d", GetPath(), out.m_columnNames[c], t);
      return TXSuccess();
    }
    out.m_columnTypes.push_back(t);
  }
  out.m_rows.reserve(cells.size());
  for (size_t r = 0; r < cells.size(); ++r) {
    std::vector<TXTypedValue> row(nc);
    for (size_t c = 0; c < nc; ++c) {
      if (!TXParseTypedText(cells[r][c], out.m_columnTypes[c], row[c])) {
        static const char* kTypeNames[] = {"", "a text", "a number", "a date"};
        error = TXString::Formatted("\"%b\" line %u: \"%s\" in column \"%b\" is not %s", GetPath(),
                                    static_cast<unsigned>(r + 2), std::string(cells[r][c]), out.m_columnNames[c],
                                    kTypeNames[out.m_columnTypes[c]]);
        out = TXProviderResult();
        return TXSuccess();
      }
    }
    out.m_rows.push_back(std::move(row));
  }
  return TXSuccess::Success();
}
