// Headers, the preamble and the column list of a personal-data query.
#include "provhub/file_header.h"

#include <cmath>

#include "fndkit/file_descriptor.h"
#include "provhub/migration_texts.h"
#include "v3reader/read_string.h"

namespace {

// The data of the first field tagged `tag` before the field "&"; false when
// there is none or it is empty.
bool FindHeaderField(TXReadString& reader, char tag, TXString& out) {
  // The parse is restarted on entry and before each return, so callers may look up tags in any
  // order and then read the records from the beginning.
  reader.InitParse();
  char t = 0;
  while (TXNextField(reader, t)) {
    if (t == '&') break;
    if (t == tag) {
      out = reader.GetData();
      reader.InitParse();
      // The first field with the tag decides: if it is empty the lookup fails, even when a later
      // field with the same tag has data.
      return !out.IsEmpty();
    }
  }
  reader.InitParse();
  return false;
}

// Leaves `out` alone on failure, so a caller's preset 0 survives a missing, malformed or
// non-finite number.
bool FindHeaderDouble(TXReadString& reader, char tag, double& out) {
  TXString text;
  if (!FindHeaderField(reader, tag, text)) return false;
  bool ok = false;
  const double v = text.ToDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace

int32_t TX31Thousandths(double version) {
  // The limit keeps the product inside int32_t: 1e6 gives 1000000000. Larger values and infinities
  // saturate by sign.
  if (!std::isfinite(version) || std::fabs(version) > 1e6) return version < 0 ? -1000000000 : 1000000000;
  // Rounding rather than truncating lets a decimal such as 2.2, which binary cannot hold exactly,
  // compare as 2200.
  return static_cast<int32_t>(std::lround(version * 1000));
}

void TX31FileHeader::Clear() {
  m_dVersion = 0;
  m_dSecond = 0;
  m_strName.Empty();
  m_nFileType = 0;
  m_nMessageId = 0;
}

void TX31FileHeader::Read(const TXFileDescriptor* file) {
  // Clearing comes before the early returns, so a file that cannot be opened leaves an empty name
  // and version 0, which Check refuses.
  Clear();
  if (!file) return;
  TXReadString reader(500);
  if (reader.Open(file->GetFullPath()).Failed()) return;
  ReadFrom(reader, file->GetExtension().CompareNoCase("req") == 0 ? tx31::kFileQuery : 0);
}

void TX31FileHeader::ReadFrom(TXReadString& reader, int32_t fileType) {
  Clear();
  m_nFileType = fileType;
  TXString name;
  if (FindHeaderField(reader, '$', name)) m_strName = name;
  (void)FindHeaderDouble(reader, '"', m_dVersion);  // an absent version stays 0 and fails the check
  // A query file keeps 0 here, because Check does not ask it for the second number.
  if (fileType != tx31::kFileQuery) (void)FindHeaderDouble(reader, '(', m_dSecond);
}

// Writes `name` on success alone; on failure the message id is also kept for GetErrorId.
TXSuccess TX31FileHeader::Check(TXString& name) {
  const bool ok = TX31Thousandths(m_dVersion) >= 2200 && !m_strName.IsEmpty() &&
                  (m_nFileType == tx31::kFileQuery || TX31Thousandths(m_dSecond) == 1000);
  if (!ok) {
    m_nMessageId = tx31::kMsgBadHeader;
    return tx31::Make31Error(m_nMessageId);
  }
  name = m_strName;
  return TXSuccess::Success();
}

uint16_t Map31ColumnType(int32_t type) { return type == 1 ? 2 : type == 3 ? 1 : 0; }

void Read31Preamble(TXReadString& reader, TX31Preamble& out) {
  out = TX31Preamble();
  // An old-coding file keeps the defaults, version 0 and an empty code page.
  if (!IsNewCodage(reader)) return;
  (void)FindHeaderDouble(reader, '"', out.version);  // a missing version reads as 0, the oldest
  TXString page;
  if (FindHeaderField(reader, ')', page)) out.codePage = page;
}

TXSuccess Read31AsciiDefinition(const TXFileDescriptor* queryFile, std::vector<TXString>& names,
                                std::vector<uint16_t>& types) {
  TXReadString reader(60000);
  if (!queryFile || reader.Open(queryFile->GetFullPath()).Failed())
    return tx31::Make31Error(tx31::kMsgBadPersonalQuery);
  return Read31AsciiDefinitionFrom(reader, names, types);
}

namespace {

// The column list (record " 3"): nested column records " C" with "6" the
// name and "7" the type; "!" ends it.
bool ReadColumnList(TXReadString& reader, const TXString& codePage, std::vector<TXString>& names,
                    std::vector<uint16_t>& types) {
  // Appends to both vectors in step, so index i is the same column in each. Running out of fields
  // before "!" is a failure at either nesting level.
  char tag = 0;
  while (TXNextField(reader, tag)) {
    if (tag == '!') return true;
    if (tag != ' ') continue;
    if (!TXRecordKind(reader)) return false;
    TXString name;
    int32_t type = 0;
    bool named = false;
    bool ended = false;
    while (!ended && TXNextField(reader, tag)) {
      if (tag == '!') {
        ended = true;
      } else if (tag == '6') {
        const TXString raw = reader.GetData();
        // Names are stored in the file's code page, so the preamble has to be read before this
        // list.
        if (!TX31ToUtf8(raw.str(), codePage, name)) return false;
        named = true;
      } else if (tag == '7') {
        if (!TXReadLong(reader, type)) return false;
      } else if (tag == ' ') {
        // A record nested in a column is skipped to its own end; otherwise its "!" would be taken
        // for the column's.
        if (!TXRecordKind(reader) || !SearchNextFinObj(reader)) return false;
      }
    }
    if (!ended) return false;
    // A column without a name is dropped together with its type, which keeps the vectors aligned.
    if (!named || name.IsEmpty()) continue;
    if (names.size() >= 1'000'000) return false;
    names.push_back(name);
    types.push_back(Map31ColumnType(type));
  }
  return false;
}

}  // namespace

TXSuccess Read31AsciiDefinitionFrom(TXReadString& reader, std::vector<TXString>& names,
                                    std::vector<uint16_t>& types) {
  const TXSuccess bad = tx31::Make31Error(tx31::kMsgBadPersonalQuery);
  if (!IsNewCodage(reader)) return bad;
  TX31Preamble preamble;
  // The preamble lookups leave the parse restarted, so the loop below sees the records from the
  // first one.
  Read31Preamble(reader, preamble);
  if (!TX31IsKnownCodePage(preamble.codePage)) return bad;
  // Results gather in locals and move out at the end field, so a failure leaves the caller's
  // vectors unchanged.
  std::vector<TXString> outNames;
  std::vector<uint16_t> outTypes;
  char tag = 0;
  while (TXNextField(reader, tag)) {
    if (tag == '!') {
      names = std::move(outNames);
      types = std::move(outTypes);
      return TXSuccess::Success();
    }
    if (tag != ' ') continue;
    const char kind = TXRecordKind(reader);
    if (kind == '3') {
      if (!ReadColumnList(reader, preamble.codePage, outNames, outTypes)) return bad;
    } else if (kind == '0' || kind == '4' || kind == '5') {
      continue;  // markers without fields of their own
    } else if (!kind || !SearchNextFinObj(reader)) {
      // Records of other kinds are skipped whole; a missing kind or a record without an end fails
      // the read.
      return bad;
    }
  }
  return bad;
}
