/*
 * Reads a tab-separated text file into typed rows. The header line fixes the column count and,
 * unless names are declared, the column names. DoFetch loads the file into one buffer, cuts it
 * into views over that buffer, settles names and types, and only then parses cells into values.
 * Sizes are weighed against the limits before the matching lists are built, so the order of the
 * steps matters.
 */
#include <algorithm>
#include <string>
#include <unordered_set>

#include "fndkit/file_descriptor.h"
#include "gdm/data_paths.h"
#include "gdm/data_provider.h"

namespace {
// Splits at tabs, stopping after `most` fields (a line with more is wrong
// anyway, and must not grow a list without bound).
void SplitTabs(std::string_view line, std::vector<std::string_view>& out, size_t most) {
  out.clear();
  size_t start = 0;
  // An empty line gives one empty field, and a tab at the end gives an empty last field: "a\t"
  // becomes "a" and "". Fields past `most` are dropped, so a caller that must notice extra fields
  // asks for one more than it expects.
  while (out.size() < most) {
    size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
}
}  // namespace

TXSuccess TXTextFileProvider::DoFetch(TXProviderResult& out, TXString& error, const TXFetchLimits& limits) const {
  out = TXProviderResult();
  TXString path;
  if (!TXResolveDataPath(GetPath(), path, error).Succeeded()) return TXSuccess::Failure();
  std::vector<uint8_t> data;
  TXString why;
  if (TXFileDescriptor(path).ReadAll(data, limits.m_fileBytes, &why).Failed()) {
    error = TXString::Formatted("\"%b\" %b", GetPath(), why);
    return TXSuccess::Failure();
  }
  // The lines and cells below are views into `data`, which must stay alive and unchanged until the
  // last cell is parsed.
  std::string_view rest(reinterpret_cast<const char*>(data.data()), data.size());
  // A UTF-8 byte order mark would otherwise become part of the first column's name.
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);

  // Line ends and blank lines at the end carry nothing.
  while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r')) rest.remove_suffix(1);
  // Past this check there is at least one line, so lines[0] exists and lines.size() - 1 cannot
  // wrap.
  if (rest.empty()) {
    error = TXString::Formatted("\"%b\" has no header line", GetPath());
    return TXSuccess::Failure();
  }
  // Counted before anything is split, as are the header's fields: a file of
  // line ends or tabs alone would otherwise become lists many times its size.
  if (static_cast<size_t>(std::count(rest.begin(), rest.end(), '\n')) > limits.m_rows) {
    // With the trailing line ends gone, the count equals the rows below the header: a header and
    // two rows hold two line ends and pass a limit of 2.
    error = TXString::Formatted("\"%b\" has more rows than a provider keeps", GetPath());
    return TXSuccess::Failure();
  }
  const TXString tooLarge = TXString::Formatted("\"%b\" gives more data than a provider keeps", GetPath());
  std::vector<std::string_view> lines;
  while (!rest.empty()) {
    size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    // Lines ended by "\r\n" keep their '\r' after the cut at '\n'; left in, it would belong to the
    // last field.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
  const size_t nc = static_cast<size_t>(std::count(lines[0].begin(), lines[0].end(), '\t')) + 1;
  // A running estimate of memory use. The header is charged here and each row is added before it
  // is split.
  uint64_t bytes = nc * (sizeof(TXString) + sizeof(std::string_view)) + lines[0].size();
  if (bytes > limits.m_resultBytes) {
    error = tooLarge;
    return TXSuccess::Failure();
  }
  std::vector<std::string_view> fields;
  SplitTabs(lines[0], fields, nc);
  // The cast is needed because DoFetch is const; both lists are only read here.
  const auto& names = const_cast<TXTextFileProvider*>(this)->GetDeclaredNames();
  const auto& types = const_cast<TXTextFileProvider*>(this)->GetDeclaredTypes();
  if (!names.empty() && names.size() != nc) {
    error = TXString::Formatted("\"%b\" has %u columns, the provider declares %u", GetPath(),
                                static_cast<unsigned>(nc), static_cast<unsigned>(names.size()));
    return TXSuccess::Failure();
  }
  if (!types.empty() && types.size() != nc) {
    error = TXString::Formatted("\"%b\" has %u columns, the provider declares %u types", GetPath(),
                                static_cast<unsigned>(nc), static_cast<unsigned>(types.size()));
    return TXSuccess::Failure();
  }
  std::unordered_set<std::string> seen;
  for (size_t c = 0; c < nc; ++c) {
    // Declared names replace the header's texts, but the header line is still consumed and still
    // sets the column count. The checks for empty and repeated names apply to whichever source is
    // used.
    TXString name = names.empty() ? TXString(fields[c]) : names[c];
    if (name.IsEmpty()) {
      error = TXString::Formatted("\"%b\": column %u has no name", GetPath(), static_cast<unsigned>(c + 1));
      return TXSuccess::Failure();
    }
    if (!seen.insert(name.str()).second) {
      error = TXString::Formatted("\"%b\": column \"%b\" is named twice", GetPath(), name);
      return TXSuccess::Failure();
    }
    out.m_columnNames.push_back(name);
  }
  // A file of short fields grows many times over in memory: its result is
  // counted before it is built (each field as a value and its text).
  const uint64_t perRow = sizeof(std::vector<TXTypedValue>) + nc * (sizeof(TXTypedValue) + sizeof(std::string_view));
  // Split every line first: types may be inferred from the whole column.
  std::vector<std::vector<std::string_view>> cells(lines.size() - 1);
  for (size_t r = 1; r < lines.size(); ++r) {
    bytes += perRow + lines[r].size();
    if (bytes > limits.m_resultBytes) {
      error = tooLarge;
      return TXSuccess::Failure();
    }
    // One field more than expected is enough to expose a line that is too long. With 3 columns, a
    // line of 9 fields stops at 4 and fails the comparison; its true count of 9 is then taken from
    // the tabs for the message.
    SplitTabs(lines[r], cells[r - 1], nc + 1);
    if (cells[r - 1].size() != nc) {
      const size_t got = static_cast<size_t>(std::count(lines[r].begin(), lines[r].end(), '\t')) + 1;
      error = TXString::Formatted("\"%b\" line %u has %u fields, expected %u", GetPath(), static_cast<unsigned>(r + 1),
                                  static_cast<unsigned>(got), static_cast<unsigned>(nc));
      return TXSuccess::Failure();
    }
  }
  for (size_t c = 0; c < nc; ++c) {
    int32_t t = types.empty() ? 0 : types[c];
    // Type 0 asks for inference from the column's cells, also when other columns have declared
    // types. In a file with only a header the column passed on is empty.
    if (t == 0) {
      std::vector<std::string_view> column;
      column.reserve(cells.size());
      for (auto& row : cells) column.push_back(row[c]);
      t = TXInferDataType(column);
    }
    // Later code relies on this range: the type indexes kTypeNames when a cell cannot be parsed.
    if (t < 1 || t > 3) {
      error = TXString::Formatted("\"%b\": column \"%b\" has an unknown type %d", GetPath(), out.m_columnNames[c], t);
      return TXSuccess::Failure();
    }
    out.m_columnTypes.push_back(t);
  }
  out.m_rows.reserve(cells.size());
  for (size_t r = 0; r < cells.size(); ++r) {
    // A cancel is seen between batches of rows.
    if (r % kTXRowBatch == 0 && limits.m_cancel && limits.m_cancel->load(std::memory_order_relaxed)) {
      // Row 0 is also a check point, so a cancel set before parsing starts is seen before the
      // first row is built.
      error = "the refresh was cancelled";
      out = TXProviderResult();
      return TXSuccess::Failure();
    }
    std::vector<TXTypedValue> row(nc);
    for (size_t c = 0; c < nc; ++c) {
      if (!TXParseTypedText(cells[r][c], out.m_columnTypes[c], row[c])) {
        static const char* kTypeNames[] = {"", "a text", "a number", "a date"};
        error = TXString::Formatted("\"%b\" line %u: \"%s\" in column \"%b\" is not %s", GetPath(),
                                    static_cast<unsigned>(r + 2), std::string(cells[r][c]), out.m_columnNames[c],
                                    kTypeNames[out.m_columnTypes[c]]);
        // Rows already parsed are discarded, so a bad cell leaves no partial result.
        out = TXProviderResult();
        return TXSuccess::Failure();
      }
    }
    out.m_rows.push_back(std::move(row));
  }
  return TXSuccess::Success();
}
