/*
 * Holds what the provider kinds share: creation by type code, the guarded fetch, the stored form
 * and the reading of value texts. Fetch runs the subclass's DoFetch into a result that the caller
 * owns, so the provider's own result changes only through SetResult or SerializeIn. The stored
 * form has no field tags, so each reader must take the values in exactly the order its writer put
 * them; a changed order on one side misreads the rest. TXInferDataType tries types by calling
 * TXParseTypedText, so inference and checking accept the same texts.
 */
#include "gdm/data_provider.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <new>

#include "fndkit/archive.h"

TXDataProvider::~TXDataProvider() = default;

TXSuccess TXDataProvider::Fetch(TXProviderResult& out, TXString& error, const TXFetchLimits& limits) const {
  // A source can be larger than memory whatever the limits say: what it
  // costs is a failed refresh, never an exception out of the data manager.
  try {
    return DoFetch(out, error, limits);
  } catch (const std::bad_alloc&) {
    error = "there is not enough memory to read the source";
  } catch (const std::exception& e) {
    error = TXString::Formatted("the source cannot be read: %s", e.what());
  }
  // DoFetch may have filled part of the result before it threw; the caller gets an empty one.
  out = TXProviderResult();
  return TXSuccess::Failure();
}

// A text's bytes are counted on top of the value's own size, so a 5-byte text counts 5 more than a
// number.
size_t TXResultBytes(const TXTypedValue& value) {
  return sizeof(TXTypedValue) + (value.GetKind() == kTXValueString ? value.GetString().size() : 0);
}

std::unique_ptr<TXDataProvider> TXDataProvider::Create(const TXString& typeCode) {
  if (typeCode == "DPASCC") return std::make_unique<TXTextFileProvider>();
  if (typeCode == "DPSQLC") return std::make_unique<TXSqlProvider>();
  if (typeCode == "DPQTC") return std::make_unique<TXDomainQueryProvider>();
  return nullptr;
}

namespace {
void WriteStrings(TXArchiveOut& ar, const std::vector<TXString>& v) {
  ar << static_cast<uint32_t>(v.size());
  for (const TXString& s : v) ar << s;
}
bool ReadStrings(TXArchiveIn& ar, std::vector<TXString>& v) {
  v.clear();
  uint32_t n = ar.ReadCount(4);
  for (uint32_t i = 0; i < n && ar.IsValid(); ++i) {
    TXString s;
    ar >> s;
    v.push_back(s);
  }
  return ar.IsValid();
}
}  // namespace

void TXProviderResult::SerializeOut(TXArchiveOut& ar) const {
  ar << static_cast<uint32_t>(m_columnNames.size());
  for (size_t i = 0; i < m_columnNames.size(); ++i) ar << m_columnNames[i] << m_columnTypes[i];
  ar << static_cast<uint32_t>(m_rows.size());
  for (const auto& row : m_rows)
    for (const TXTypedValue& v : row) (void)v.SerializeOut(ar);
}

bool TXProviderResult::SerializeIn(TXArchiveIn& ar) {
  *this = TXProviderResult();
  uint32_t nc = ar.ReadCount(8);
  for (uint32_t i = 0; i < nc && ar.IsValid(); ++i) {
    TXString name;
    int32_t type = 0;
    ar >> name >> type;
    m_columnNames.push_back(name);
    m_columnTypes.push_back(type);
  }
  // A row takes at least 2 bytes per column (a value's kind); a result
  // without columns has no rows.
  uint32_t nr = ar.ReadCount(nc ? 2 * nc : 1);
  if (!ar.IsValid()) return false;
  if (nc == 0 && nr != 0) {
    ar.SetFailed("rows without columns");
    return false;
  }
  m_rows.reserve(nr);
  for (uint32_t r = 0; r < nr && ar.IsValid(); ++r) {
    std::vector<TXTypedValue> row(nc);
    for (uint32_t c = 0; c < nc; ++c) {
      if (!row[c].SerializeIn(ar).Succeeded()) {
        // A failure already recorded in the archive is kept; the general message is set only when
        // there is none.
        if (ar.IsValid()) ar.SetFailed("damaged value");
        return false;
      }
    }
    m_rows.push_back(std::move(row));
  }
  return ar.IsValid();
}

// Neither the type code nor the last error is written here, so whoever loads a provider must
// already have created the right subclass.
void TXDataProvider::SerializeOut(TXArchiveOut& ar) const {
  ar << m_name << m_frameName << m_connection << m_sql << m_domainId << m_path;
  WriteStrings(ar, m_declaredNames);
  ar << static_cast<uint32_t>(m_declaredTypes.size());
  for (int32_t t : m_declaredTypes) ar << t;
  WriteStrings(ar, m_prompts);
  WriteStrings(ar, m_answers);
  ar << m_lastDate << m_lastTime;
  m_result.SerializeOut(ar);
}

bool TXDataProvider::SerializeIn(TXArchiveIn& ar) {
  ar >> m_name >> m_frameName >> m_connection >> m_sql >> m_domainId >> m_path;
  if (!ReadStrings(ar, m_declaredNames)) return false;
  uint32_t nt = ar.ReadCount(4);
  m_declaredTypes.clear();
  for (uint32_t i = 0; i < nt && ar.IsValid(); ++i) {
    int32_t t = 0;
    ar >> t;
    m_declaredTypes.push_back(t);
  }
  if (!ReadStrings(ar, m_prompts) || !ReadStrings(ar, m_answers)) return false;
  ar >> m_lastDate >> m_lastTime;
  return ar.IsValid() && m_result.SerializeIn(ar);
}

bool TXParseTypedText(std::string_view text, int32_t dataType, TXTypedValue& out) {
  if (text.empty()) {
    out = TXTypedValue();
    return true;
  }
  if (dataType == 2) {
    // Decimal numbers only: strtod alone would also take "inf", "nan" and
    // hexadecimal texts.
    if (text.find_first_not_of("0123456789+-.eE") != std::string_view::npos) return false;
    // strtod needs a terminated text, which a string_view does not promise.
    std::string s(text);
    char* end = nullptr;
    errno = 0;
    double d = std::strtod(s.c_str(), &end);
    // The end test refuses texts that pass the character filter but are not one number: "1-2"
    // stops after "1".
    if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(d) || std::isspace(static_cast<unsigned char>(s[0])))
      return false;
    out = TXTypedValue::FromDouble(d);
    return true;
  }
  if (dataType == 3) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    int y = 0, m = 0, d = 0;
    // atoi would accept a sign or a leading blank, so the digits are checked first.
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
      if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    y = std::atoi(std::string(text.substr(0, 4)).c_str());
    m = std::atoi(std::string(text.substr(5, 2)).c_str());
    d = std::atoi(std::string(text.substr(8, 2)).c_str());
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February is listed with 29 days and corrected here: 2000-02-29 passes because 2000 divides
    // by 400, 2100-02-29 does not.
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1] || (m == 2 && d == 29 && !leap)) return false;
    out = TXTypedValue::FromDate(TXMakeDateNumber(y, m, d));
    return true;
  }
  out = TXTypedValue::FromString(text);
  return true;
}

int32_t TXInferDataType(const std::vector<std::string_view>& texts) {
  for (int32_t type : {2, 3}) {
    bool all = true;
    bool any = false;
    TXTypedValue v;
    for (std::string_view t : texts) {
      if (t.empty()) continue;
      any = true;
      if (!TXParseTypedText(t, type, v)) {
        all = false;
        break;
      }
    }
    // "2026-01-02" has only characters that the number filter allows, but strtod stops after
    // "2026", so the text goes on to the date test. Without `any`, a column of empty texts would
    // count as numbers.
    if (all && any) return type;
  }
  return 1;
}
