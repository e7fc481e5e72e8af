// The SummaryInformation property set against hand-built bytes, and read
// back by a small parser of the standard format written here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>

#include "utilkit/date_time.h"
#include "utilkit/time_span.h"
#include "viewhost/property_set.h"
#include "viewhost/root_summary_info.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds the expected bytes without using the writer under test. Integers are copied as they lie
// in memory, so the expectations hold on a little-endian machine.
struct Builder {
  Bytes b;
  Builder& u16(uint16_t v) { return raw(&v, 2); }
  Builder& u32(uint32_t v) { return raw(&v, 4); }
  Builder& u64(uint64_t v) { return raw(&v, 8); }
  Builder& raw(const void* p, size_t n) {
    const auto* c = static_cast<const uint8_t*>(p);
    b.insert(b.end(), c, c + n);
    return *this;
  }
  // Pads from the start of this buffer. That matches the writer because the values begin at offset
  // 160 of the section, a multiple of 4.
  Builder& pad() {
    while (b.size() % 4) b.push_back(0);
    return *this;
  }
  // For "T" this gives the type, a count of 2, two bytes and two bytes of padding: 12 in all.
  Builder& lpstr(const std::string& s) {
    u32(30).u32(static_cast<uint32_t>(s.size() + 1)).raw(s.c_str(), s.size() + 1);
    return pad();
  }
};

// Sets the time zone for one test.
class ZoneTest : public ::testing::Test {
 protected:
  void Zone(const char* tz) {
    setenv("TZ", tz, 1);
    // The C library picks up a changed TZ variable here, before any conversion is made.
    tzset();
  }
  // The zone and the date-time class's test state are process-wide, so they are cleared to keep
  // them out of later tests.
  void TearDown() override {
    unsetenv("TZ");
    tzset();
    TXDateTime::ResetForTests();
  }
};

uint64_t Filetime(int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // timegm reads the fields as UTC whatever zone the test has set, which makes it an independent
  // check on the conversion through local time.
  return (static_cast<uint64_t>(timegm(&tm)) + 11644473600ull) * 10'000'000ull;
}

TEST_F(ZoneTest, TheSetMatchesHandBuiltBytes) {
  Zone("UTC");
  TXDateTime::SetNowForTests(TXDateTime::FromFields(2026, 12, 21, 10, 30, 0));
  _TXRootSummaryInfo summary(nullptr, "ada", "deskapp");
  summary.SetTitle("T");
  summary.SetEditTime(TXTimeSpan::FromHMS(1, 2, 3));
  TXSummaryPropertySet set;
  summary.FillPropertySet(set);
  Bytes bytes;
  ASSERT_TRUE(set.WriteToBytes(bytes));

  const uint8_t fmtid[16] = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                             0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
  Builder values;  // the values, in the order written
  std::vector<std::pair<uint32_t, uint32_t>> table;
  // The section's size and count take 8 bytes and the 19 table entries 8 each, so the first value
  // is at 160.
  const uint32_t tableEnd = 8 + 19 * 8;
  // Records where the next value will start, so it has to run before that value is appended. The
  // comma operator in the lines below guarantees this order.
  auto at = [&](uint32_t id) { table.push_back({id, tableEnd + static_cast<uint32_t>(values.b.size())}); };
  // Type, two data bytes and two of padding make 8 bytes, which puts property 2 at offset 168.
  at(1), values.u32(2).u16(0xFDE9).pad();
  at(2), values.lpstr("T");
  for (uint32_t id : {3u, 4u, 5u, 6u, 7u, 8u}) {
    // Both 4 and 8 are expected to hold the user name given to the constructor.
    at(id), values.lpstr(id == 4 || id == 8 ? "ada" : "");
  }
  at(9), values.lpstr("0");
  // This is a duration and not a date: 1:02:03 is 3723 seconds, times 10,000,000 units of 100 ns.
  at(10), values.u32(64).u64(37'230'000'000ull);
  at(11), values.u32(64).u64(0);
  at(13), values.u32(64).u64(0);
  at(12), values.u32(64).u64(Filetime(2026, 12, 21, 10, 30, 0));
  for (uint32_t id : {14u, 15u, 16u}) {
    at(id), values.u32(3).u32(0);
  }
  at(18), values.lpstr("deskapp");
  at(19), values.u32(3).u32(0);
  at(0), values.u32(1).u32(0).u32(1).raw("", 1);  // the one-entry dictionary, unpadded
  Builder golden;
  // The section starts at 48, after the 28-byte header and one 20-byte table entry.
  golden.u16(0xFFFE).u16(0).u32(0x0002000A).raw(fmtid, 16).u32(1).raw(fmtid, 16).u32(48);
  golden.u32(tableEnd + static_cast<uint32_t>(values.b.size())).u32(19);
  for (auto [id, offset] : table) golden.u32(id).u32(offset);
  golden.raw(values.b.data(), values.b.size());
  EXPECT_EQ(bytes, golden.b);
}

// What a reader of the standard format finds: property id -> (type, data).
std::map<uint32_t, std::pair<uint32_t, Bytes>> Parse(const Bytes& b) {
  // A read past the end gives 0 and does not touch memory outside the buffer.
  auto u32 = [&](size_t at) {
    uint32_t v = 0;
    if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
    return v;
  };
  std::map<uint32_t, std::pair<uint32_t, Bytes>> out;
  // Only a set with exactly one section is read; anything else gives an empty map, which the
  // caller's size check catches.
  if (b.size() < 48 || u32(24) != 1) return out;
  size_t section = u32(44);
  uint32_t count = u32(section + 4);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t id = u32(section + 8 + 8 * i);
    size_t at = section + u32(section + 12 + 8 * i);
    // The dictionary has no type word, so it cannot be read like the other values.
    if (id == 0) continue;
    uint32_t type = u32(at);
    // Only the types in the summary set are known: a string's count includes its zero, and
    // whatever is not listed is taken as a 16-bit integer.
    size_t n = type == 30 ? u32(at + 4) : type == 64 ? 8 : type == 3 ? 4 : 2;
    size_t start = type == 30 ? at + 8 : at + 4;
    if (start + n > b.size()) return {};
    out[id] = {type, Bytes(b.begin() + static_cast<long>(start), b.begin() + static_cast<long>(start + n))};
  }
  return out;
}

TEST_F(ZoneTest, DatesAreWrittenInUtcAndTextsAsUtf8) {
  // In this notation the sign is reversed: minus two means east of UTC, so local 10:30 is 08:30
  // UTC.
  Zone("XST-2");  // two hours ahead of UTC, no daylight saving
  TXDateTime::SetNowForTests(TXDateTime::FromFields(2026, 12, 21, 10, 30, 0));
  _TXRootSummaryInfo summary(nullptr, "Zoë", "deskapp");
  summary.SetTemplate("Monthly");
  summary.SetPageCount(3);
  // One o'clock local time falls on the previous day in UTC, so the date has to change along with
  // the hour.
  summary.SetLastPrinted(TXDateTime::FromFields(2026, 12, 22, 1, 0, 0));
  TXSummaryPropertySet set;
  summary.FillPropertySet(set);
  Bytes bytes;
  ASSERT_TRUE(set.WriteToBytes(bytes));
  auto props = Parse(bytes);
  // The writer stores 19 properties, and Parse leaves out the dictionary.
  ASSERT_EQ(props.size(), 18u);
  uint16_t codePage = 0;
  std::memcpy(&codePage, props[1].second.data(), 2);
  EXPECT_EQ(codePage, 65001);
  // The last byte is the counted terminating zero and is dropped before comparing.
  EXPECT_EQ(std::string(props[4].second.begin(), props[4].second.end() - 1), "Zoë");
  EXPECT_EQ(std::string(props[7].second.begin(), props[7].second.end() - 1), "Monthly");
  uint64_t created = 0, printed = 0;
  std::memcpy(&created, props[12].second.data(), 8);
  std::memcpy(&printed, props[11].second.data(), 8);
  EXPECT_EQ(created, Filetime(2026, 12, 21, 8, 30, 0));
  EXPECT_EQ(printed, Filetime(2026, 12, 21, 23, 0, 0));
  int32_t pages = 0;
  std::memcpy(&pages, props[14].second.data(), 4);
  EXPECT_EQ(pages, 3);
}

TEST(PropertyTest, TypesOutsideTheFormatAreRefused) {
  TXProperty p(2, kTXVtLpstr);
  EXPECT_TRUE(p.SetString("x"));
  EXPECT_FALSE(p.Set(99, "ab", 2));
  EXPECT_FALSE(p.Set(kTXVtI4, "ab", 2));  // wrong size for the type
  // Neither refused call may have changed the type set before.
  EXPECT_EQ(p.GetType(), static_cast<uint32_t>(kTXVtLpstr));
  TXProperty w(3, kTXVtEmpty);
  // Four bytes are two UTF-16 units, so the count expected below is 2, with no terminating zero.
  EXPECT_TRUE(w.Set(kTXVtLpwstr, u"hi", 4));
  Bytes out;
  ASSERT_TRUE(w.WriteTo(out));
  EXPECT_EQ(out, (Bytes{31, 0, 0, 0, 2, 0, 0, 0, 'h', 0, 'i', 0}));
}

}  // namespace
