// The records of a query on a domain. Every count is bounded and every
// value checked; a record that does not read fails the whole request.
#include "v3reader/request.h"

#include <span>

#include "fndkit/file_descriptor.h"
#include "v3reader/read_string.h"

namespace {

// Applies to each of the four lists separately. The size is tested before an entry is added, so
// entry 100001 fails the request.
constexpr size_t kMaxEntries = 100000;

// Works on the caller's reader by reference and moves the same position as the main loop. Each
// helper therefore has to end just behind the "!" of its record, or the loop would take inner
// fields for outer ones.
struct Reader {
  TXReadString& r;
  TXString codePage;

  bool Text(TXString& out) { return TX31ToUtf8(r.GetData().str(), codePage, out); }

  // The nested records of kind `kind` of the record just opened, each read
  // by `entry` (which reads up to its "!").
  template <typename Entry>
  bool Entries(char kind, Entry entry) {
    char tag = 0;
    while (TXNextField(r, tag)) {
      if (tag == '!') return true;
      // Plain fields directly in the list record are passed over; only nested records can be
      // entries.
      if (tag != ' ') continue;
      const char k = TXRecordKind(r);
      if (!k) return false;
      if (k != kind) {
        if (!SearchNextFinObj(r)) return false;
        continue;
      }
      if (!entry()) return false;
    }
    // The data ended before the record's "!", so the list is incomplete and counts as damaged.
    return false;
  }

  template <typename Field>
  bool Fields(Field field) {
    char tag = 0;
    while (TXNextField(r, tag)) {
      if (tag == '!') return true;
      if (tag == ' ') {
        // Nested records are skipped whole, so their tags never reach `field`, which would take
        // them for tags of this record.
        if (!TXRecordKind(r) || !SearchNextFinObj(r)) return false;
        continue;
      }
      // `field` returns true for a tag it does not use; false means a value that could not be
      // read.
      if (!field(tag)) return false;
    }
    return false;
  }
};

}  // namespace

// Collects into a local request and writes both outputs only at the closing "!", so a failure
// leaves the caller's values untouched.
TXSuccess TXConvert31RequestBytes(std::span<const uint8_t> bytes, TX31Request& request, bool& dropPersonal) {
  TXReadString r(60000);
  r.OpenBytes(bytes);
  if (!IsNewCodage(r)) return TXSuccess::Failure();
  Reader rd{r, TXString()};
  char tag = 0;
  // The code page of the preamble, before the header's end.
  while (TXNextField(r, tag) && tag != '&')
    if (tag == ')') rd.codePage = r.GetData();
  // Without a ")" field the code page is still empty, which counts as 1252. The test comes before
  // any record is read because every text of the request is converted with this page.
  if (!TX31IsKnownCodePage(rd.codePage)) return TXSuccess::Failure();
  TX31Request out;
  bool personal = false;
  while (TXNextField(r, tag)) {
    if (tag == '!') {
      request = std::move(out);
      // Reads the objects from `request`, since `out` has just been moved from.
      dropPersonal = personal && !request.objects.empty();
      return TXSuccess::Success();
    }
    if (tag != ' ') continue;
    const char kind = TXRecordKind(r);
    bool ok = true;
    switch (kind) {
      case 'R':
        ok = rd.Entries('O', [&] {
          TX31Request::Object o;
          const bool read = rd.Fields([&](char t) {
            if (t == '1') return rd.Text(o.name);
            if (t == '2') return TXReadLong(r, o.id);
            return true;
          });
          // The name is required; a missing id stays 0.
          if (!read || o.name.IsEmpty() || out.objects.size() >= kMaxEntries) return false;
          out.objects.push_back(o);
          return true;
        });
        break;
      case 'W':
        ok = rd.Entries('K', [&] {
          TX31Request::Condition c;
          const bool read = rd.Fields([&](char t) {
            if (t == '1') return rd.Text(c.object);
            // An operator outside 1 to 6 fails at once. One that is absent stays 0 and is caught
            // after the fields are read.
            if (t == '2') return TXReadShort(r, c.op) && c.op >= 1 && c.op <= 6;
            if (t == '3') return rd.Text(c.constant);
            if (t == '4') return rd.Text(c.prompt);
            return true;
          });
          if (!read || c.op == 0 || c.object.IsEmpty() || out.conditions.size() >= kMaxEntries) return false;
          out.conditions.push_back(c);
          return true;
        });
        break;
      case 'P':
        ok = rd.Entries('Q', [&] {
          TX31Request::Prompt p;
          const bool read = rd.Fields([&](char t) {
            if (t == '1') return rd.Text(p.name);
            if (t == '2') return TXReadShort(r, p.kind);
            if (t == '3') return TXReadShort(r, p.list);
            return true;
          });
          if (!read || p.name.IsEmpty() || out.prompts.size() >= kMaxEntries) return false;
          out.prompts.push_back(p);
          return true;
        });
        break;
      case 'S':
        ok = rd.Entries('T', [&] {
          TX31Request::Sort s;
          const bool read = rd.Fields([&](char t) {
            if (t == '1') return rd.Text(s.object);
            if (t == '2') return TXReadShort(r, s.descending);
            return true;
          });
          if (!read || out.sorts.size() >= kMaxEntries) return false;
          out.sorts.push_back(s);
          return true;
        });
        break;
      case '3':
        // The record's content is not kept, only the fact that it was there.
        personal = true;
        ok = SearchNextFinObj(r);
        break;
      default:
        // Kinds not handled here are skipped whole; a kind of 0 means the data ended right after
        // the " " tag.
        ok = kind && SearchNextFinObj(r);
        break;
    }
    if (!ok) return TXSuccess::Failure();
  }
  return TXSuccess::Failure();
}

TXSuccess TXConvert31Request(const TXString& queryFile, TX31Request& request, bool& dropPersonal) {
  std::vector<uint8_t> bytes;
  if (TXFileDescriptor(queryFile).ReadAll(bytes, kTX31MaxFileBytes).Failed()) return TXSuccess::Failure();
  return TXConvert31RequestBytes(bytes, request, dropPersonal);
}

// Appends to the four lists without clearing them, so they line up by index only if they come in
// with equal sizes. Ids count from 1: the third prompt gets id 3. A list value other than 1
// becomes 0.
void TXReqGetVariablesInfo(const TX31Request& request, TXArrayTXString& names, TXArrayULong& ids,
                           std::vector<uint16_t>& kinds, std::vector<uint16_t>& lists) {
  for (size_t i = 0; i < request.prompts.size(); ++i) {
    const TX31Request::Prompt& p = request.prompts[i];
    names.Add(p.name);
    ids.Add(static_cast<uint32_t>(i + 1));
    kinds.push_back(p.kind == 0 ? 2 : p.kind == 1 ? 1 : 0);
    lists.push_back(p.list == 1 ? 1 : 0);
  }
}
