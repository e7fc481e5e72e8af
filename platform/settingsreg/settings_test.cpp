/*
 * Exercises the settings store, and the section handles and report preferences built on it,
 * through a real settings file in a temporary folder. The usual path is to write through a handle,
 * call Reread to drop the tree held in memory, and read again, so that the answer has to come from
 * the file. Other tests plant raw bytes at File() before the store's first use and check what is
 * reported and what is left on disk. The store belongs to the whole process, so the fixture resets
 * it before and after each test.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <variant>

#include "settingsreg/registery_section.h"
#include "settingsreg/report_user_preferences.h"
#include "settingsreg/settings_store.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes exact. A missing file gives an empty string, since the iterator of a
// stream that failed to open equals the end iterator.
std::string ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

class SettingsTest : public ::testing::Test {
 protected:
  // mkdtemp writes the chosen name over the X characters, so the template has to be a writable
  // array. The cfg folder is named but not made here: the first write has to create it, and tests
  // that plant a file create it themselves.
  void SetUp() override {
    char tmpl[] = "/tmp/settingsreg_testXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_dir = tmpl;
    setenv("TX_CONFIG_HOME", (m_dir / "cfg").c_str(), 1);
    // The reset follows setenv so that the next use looks the folder up under the new value.
    TXSettingsStore::ResetForTests();
  }
  // The variable goes before the reset, so that neither the path nor anything read from this
  // folder stays in the store once the folder is deleted.
  void TearDown() override {
    unsetenv("TX_CONFIG_HOME");
    TXSettingsStore::ResetForTests();
    fs::remove_all(m_dir);
  }
  fs::path File() const { return m_dir / "cfg" / "settings.conf"; }
  // Forgets what was read, so the next call reads the file again.
  static void Reread() { TXSettingsStore::ResetForTests(); }

  fs::path m_dir;
};

using Stored = std::variant<TXString, int32_t, std::vector<uint8_t>>;

// One value to write and find again; the alternative held by `value` picks the setter and the
// getter.
struct ValueCase {
  const char* section;  // below the preference root, '|' between components
  const char* name;
  Stored value;
};

// Walks down from the preference root one component at a time: "A|B|C" visits A, then B below it,
// then C. Empty parts are skipped, so "" answers the root itself and a trailing '|' changes
// nothing. With `create` false, a missing component ends the walk with a null section.
TXRegisterySection SectionAt(const std::string& path, bool create) {
  TXRegisterySection s = TXPrf_GetRootSection();
  size_t start = 0;
  // `start` may equal the size: for "b|" it becomes 2 after the bar, where substr still legally
  // gives an empty part.
  while (start <= path.size() && !s.IsNull()) {
    size_t bar = path.find('|', start);
    std::string part = path.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (!part.empty()) s = s.GetSubSection(TXString(part), TXToBool(create));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return s;
}

TEST_F(SettingsTest, EveryKindOfValueSurvivesTheFile) {
  // The cases aim at characters the file format uses itself: line breaks, backslashes, " = ",
  // brackets, '#' and '/' must come back as data. The control text gives its length, 4, because it
  // holds a zero byte, and the smallest int32_t is built by subtraction because 2147483648 does
  // not fit an int.
  const ValueCase cases[] = {
      {"", "plain", TXString("text")},
      {"", "empty", TXString("")},
      {"", "spaces", TXString("  padded text  ")},
      {"", "escapes", TXString("line1\nline2\r\ttab \\ back = eq [x] #h")},
      {"", "utf8", TXString("Größe €")},
      {"", "controls", TXString(std::string("\x01\x7f\0z", 4))},
      {"User Format", "Format 1", std::vector<uint8_t>{0, 1, 2, 255}},
      {"User Format", "Format 2", std::vector<uint8_t>{}},
      {"User Format", "Format 3", std::vector<uint8_t>(3000, 0xAB)},
      {"Setup", "Name", TXString("Ann")},
      {"A|B|C", "deep", int32_t{-5}},
      {"A|B", "max", int32_t{2147483647}},
      {"A|B", "min", int32_t{-2147483647 - 1}},
      {"odd [name]/x=y", " odd = value name ", TXString("v")},
      {"#start", "#hash", int32_t{7}},
  };
  for (const auto& vc : cases) {
    TXRegisterySection s = SectionAt(vc.section, true);
    ASSERT_FALSE(s.IsNull()) << vc.section;
    TXSuccess r;
    // get_if answers null for an alternative that is not held, so exactly one of the three setters
    // runs.
    if (auto* t = std::get_if<TXString>(&vc.value)) r = s.SetStringValue(vc.name, *t);
    if (auto* n = std::get_if<int32_t>(&vc.value)) r = s.SetLongValue(vc.name, *n);
    if (auto* b = std::get_if<std::vector<uint8_t>>(&vc.value))
      r = s.SetBinaryValue(vc.name, b->data(), static_cast<uint32_t>(b->size()));
    EXPECT_TRUE(r.Succeeded()) << vc.name;
  }
  // Without this the second loop would be answered from memory and would prove nothing about the
  // file.
  Reread();
  for (const auto& vc : cases) {
    // With `create` false, a section lost from the file shows as null instead of being made again.
    TXRegisterySection s = SectionAt(vc.section, false);
    ASSERT_FALSE(s.IsNull()) << vc.section;
    if (auto* t = std::get_if<TXString>(&vc.value)) {
      TXString got;
      EXPECT_TRUE(s.GetStringValue(vc.name, got).Succeeded()) << vc.name;
      EXPECT_EQ(got, *t) << vc.name;
    }
    if (auto* n = std::get_if<int32_t>(&vc.value)) {
      int32_t got = 0;
      EXPECT_TRUE(s.GetLongValue(vc.name, got).Succeeded()) << vc.name;
      EXPECT_EQ(got, *n) << vc.name;
    }
    if (auto* b = std::get_if<std::vector<uint8_t>>(&vc.value)) {
      uint32_t size = 0;
      // A null buffer asks for the size alone, which then sizes the vector. For the empty value
      // the vector's data() may itself be null, so the second call must succeed with that and a
      // size of 0.
      ASSERT_TRUE(s.GetBinaryValue(vc.name, nullptr, size).Succeeded()) << vc.name;
      std::vector<uint8_t> got(size);
      EXPECT_TRUE(s.GetBinaryValue(vc.name, got.data(), size).Succeeded());
      EXPECT_EQ(got, *b) << vc.name;
    }
  }
  EXPECT_TRUE(TXSettingsStore::Get().GetProblems().empty());
}

// Each call made on a null section answers failure or an empty result, even a creation below it;
// the output argument keeps its value and no file appears.
TEST_F(SettingsTest, MissingSectionsAndValues) {
  TXRegisterySection root = TXCfg_GetRootSection();
  EXPECT_FALSE(root.IsNull());
  TXRegisterySection setup = root.GetSubSection("Setup");
  EXPECT_TRUE(setup.IsNull());  // not created by a lookup
  TXString name = "unchanged";
  EXPECT_TRUE(setup.GetStringValue("Name", name).Failed());
  EXPECT_EQ(name, "unchanged");
  EXPECT_TRUE(setup.SetStringValue("Name", "x").Failed());
  EXPECT_TRUE(setup.GetSubSection("Deeper", TXTrue).IsNull());
  EXPECT_TRUE(setup.GetValueNames().empty());
  EXPECT_FALSE(fs::exists(File()));  // nothing was written

  setup = root.GetSubSection("Setup", TXTrue);
  ASSERT_FALSE(setup.IsNull());
  EXPECT_TRUE(setup.GetStringValue("Name", name).Failed());
  EXPECT_TRUE(setup.SetLongValue("Count", 3).Succeeded());
  // Count is stored as a long and getters do not convert: asked for as text or as bytes, it fails
  // as an absent value would.
  EXPECT_TRUE(setup.GetStringValue("Count", name).Failed());  // another type
  uint32_t size = 0;
  EXPECT_TRUE(setup.GetBinaryValue("Count", nullptr, size).Failed());
  Reread();
  EXPECT_FALSE(TXCfg_GetRootSection().GetSubSection("setup").IsNull());  // kept, found in any case
  EXPECT_TRUE(TXPrf_GetRootSection().GetSubSection("Setup").IsNull());   // the roots are apart
  EXPECT_TRUE(GetApplicationSection().GetSubSection("Setup").IsNull());
}

TEST_F(SettingsTest, BinaryValuesAnswerTheirSizeAndRefuseSmallBuffers) {
  TXRegisterySection s = GetApplicationSection();
  const uint8_t state[5] = {1, 2, 3, 4, 5};
  ASSERT_TRUE(s.SetBinaryValue(kTXRegToolBarState, state, 5).Succeeded());
  uint32_t size = 0;
  ASSERT_TRUE(s.GetBinaryValue(kTXRegToolBarState, nullptr, size).Succeeded());
  EXPECT_EQ(size, 5u);
  uint8_t small[3];
  size = sizeof(small);
  // A buffer of 3 for 5 bytes is refused, yet `size` comes back as 5, so a caller can allocate
  // that much and ask again.
  EXPECT_TRUE(s.GetBinaryValue(kTXRegToolBarState, small, size).Failed());
  EXPECT_EQ(size, 5u);
  uint8_t big[8] = {};
  // `size` is the buffer's capacity going in and the value's length coming out, here 8 and then 5.
  size = sizeof(big);
  EXPECT_TRUE(s.GetBinaryValue(kTXRegToolBarState, big, size).Succeeded());
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(big[4], 5);
  EXPECT_TRUE(s.GetBinaryValue(kTXRegWindowPos, nullptr, size).Failed());
}

TEST_F(SettingsTest, ValueNamesKeepTheirOrderAndCanBeRemoved) {
  TXRegisterySection f = TXPrf_GetRootSection().GetSubSection(kTXRegUserFormat, TXTrue);
  // The order 3, 1, 2 is not sorted, so a store that sorted its names would fail the check below.
  for (unsigned n : {3u, 1u, 2u}) {
    uint8_t b = static_cast<uint8_t>(n);
    EXPECT_TRUE(f.SetBinaryValue(TXString::Formatted(kTXRegFormatPattern, n), &b, 1).Succeeded());
  }
  uint8_t b = 9;
  EXPECT_TRUE(f.SetBinaryValue("FORMAT 3", &b, 1).Succeeded());  // the same value: it keeps its place
  Reread();
  // `f` was made before the reread and is used after it, so a handle has to find its section anew
  // and cannot rely on a pointer into the old tree. The first name also keeps the spelling it was
  // created with, not FORMAT 3.
  std::vector<TXString> expected = {"Format 3", "Format 1", "Format 2"};
  EXPECT_EQ(f.GetValueNames(), expected);
  EXPECT_TRUE(f.RemoveValue("format 1").Succeeded());
  EXPECT_TRUE(f.RemoveValue("Format 1").Failed());
  uint32_t one = 1;
  uint8_t got = 0;
  // Removing Format 1 moved Format 2 from index 2 to index 1 of the section's values, so the index
  // by name has to be corrected as well; a stale entry would point past the end.
  EXPECT_TRUE(f.GetBinaryValue("Format 2", &got, one).Succeeded());  // found in place before a reread too
  EXPECT_EQ(got, 2);
  Reread();
  expected = {"Format 3", "Format 2"};
  EXPECT_EQ(f.GetValueNames(), expected);
  uint32_t size = 1;
  EXPECT_TRUE(f.GetBinaryValue("Format 3", &b, size).Succeeded());
  EXPECT_EQ(b, 9);
}

TEST_F(SettingsTest, ApplicationRegistryValues) {
  TXRegisterySection app = GetApplicationSection();
  TXString text = "x";
  // Success alone tells presence: the absent value fails here, while the same value stored as an
  // empty text succeeds after the reread.
  EXPECT_TRUE(app.GetStringValue(kTXRegNoThreads, text).Failed());
  EXPECT_TRUE(app.SetStringValue(kTXRegNoThreads, "").Succeeded());
  EXPECT_TRUE(app.SetLongValue(kTXRegKeepScriptingLoaded, 1).Succeeded());
  Reread();
  EXPECT_TRUE(app.GetStringValue(kTXRegNoThreads, text).Succeeded());  // present, even empty
  EXPECT_EQ(text, "");
  int32_t keep = 0;
  EXPECT_TRUE(app.GetLongValue(kTXRegKeepScriptingLoaded, keep).Succeeded());
  EXPECT_EQ(keep, 1);
}

TEST_F(SettingsTest, TheFileIsReplacedWhole) {
  EXPECT_TRUE(GetApplicationSection().SetLongValue("a", 1).Succeeded());
  EXPECT_TRUE(GetApplicationSection().SetLongValue("b", 2).Succeeded());
  // The second write puts out the complete tree again, in the order the values were set. The text
  // is compared in full, so a change to the format or to the heading line has to be made here too.
  EXPECT_EQ(ReadFile(File()), "# deskapp settings\n[Application]\na = l:1\nb = l:2\n");
  size_t files = static_cast<size_t>(std::distance(fs::directory_iterator(File().parent_path()), {}));
  EXPECT_EQ(files, 1u);  // no temporary file left
  auto log = TXSettingsStore::Get().GetCallLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "write " + TXString(File().string()));
}

TEST_F(SettingsTest, DamagedFileIsReadAsFarAsItIsSoundAndKeptBeforeItIsRewritten) {
  fs::create_directories(File().parent_path());
  const std::string damaged =
      "good0 = s:outside\n"          // 1: no section yet
      "[Application]\n"              // 2
      "NoThreads = s:\n"             // 3
      "broken line\n"                // 4: no '='
      "n = l:12x\n"                  // 5: bad number
      "t = s:bad \\q escape\n"       // 6: bad escape
      "h = b:abc\n"                  // 7: odd hex
      "u = z:1\n"                    // 8: unknown type
      "[Application/Sub\n"           // 9: unterminated section
      "lost = l:1\n"                 // 10: after a bad section line
      "[Preferences//x]\n"           // 11: empty component
      "[Preferences/User Format]\n"  // 12
      "Format 1 = b:00ff\n";         // 13
  // The temporary stream is closed at the end of this statement, so the bytes are in the file
  // before the store first reads it.
  std::ofstream(File(), std::ios::binary) << damaged;
  std::vector<TXString> problems = TXSettingsStore::Get().GetProblems();
  std::vector<TXString> expected = {
      "line 1: value outside a section", "line 4: bad value line",           "line 5: bad number",
      "line 6: bad escape in a text",    "line 7: odd number of hex digits", "line 8: unknown value type",
      "line 9: bad section line",        "line 10: value outside a section", "line 11: bad section name"};
  EXPECT_EQ(problems, expected);
  TXString text = "x";
  EXPECT_TRUE(GetApplicationSection().GetStringValue(kTXRegNoThreads, text).Succeeded());
  uint32_t size = 0;
  EXPECT_TRUE(
      TXPrf_GetRootSection().GetSubSection(kTXRegUserFormat).GetBinaryValue("Format 1", nullptr, size).Succeeded());
  EXPECT_EQ(size, 2u);
  // The first write keeps the damaged original beside the new file.
  ASSERT_TRUE(GetApplicationSection().SetLongValue("x", 1).Succeeded());
  EXPECT_EQ(ReadFile(File().string() + ".damaged"), damaged);
  Reread();
  // The rewrite holds just what was understood, so the bad lines are gone and the new file reads
  // without a problem.
  EXPECT_TRUE(TXSettingsStore::Get().GetProblems().empty());
  EXPECT_TRUE(GetApplicationSection().GetStringValue(kTXRegNoThreads, text).Succeeded());
}

TEST_F(SettingsTest, BinaryGarbageIsSurvived) {
  fs::create_directories(File().parent_path());
  std::string junk;
  // 7919 is 239 modulo 256 and odd, so the bytes run through all 256 values before they repeat: 0,
  // 239, 222 and so on. The first line break (10) falls at i = 150, so the junk spans several
  // lines.
  for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 7919) % 256);
  std::ofstream(File(), std::ios::binary) << junk;
  EXPECT_FALSE(TXSettingsStore::Get().GetProblems().empty());
  // Damage, unlike a file that cannot be read at all, does not block writing.
  EXPECT_TRUE(GetApplicationSection().SetLongValue("after", 1).Succeeded());
  Reread();
  int32_t v = 0;
  EXPECT_TRUE(GetApplicationSection().GetLongValue("after", v).Succeeded());
}

// A damaged copy is made once per damaged reading, under a name no earlier
// copy has, and holds the bytes that were read.
TEST_F(SettingsTest, DamagedCopiesNeverReplaceEarlierOnes) {
  fs::create_directories(File().parent_path());
  // With .damaged and .damaged.1 taken, the next free name is .damaged.2.
  std::ofstream(File().string() + ".damaged", std::ios::binary) << "first";
  std::ofstream(File().string() + ".damaged.1", std::ios::binary) << "second";
  const std::string damaged = "[Application]\nbroken\n";
  std::ofstream(File(), std::ios::binary) << damaged;
  ASSERT_TRUE(GetApplicationSection().SetLongValue("x", 1).Succeeded());
  // The second write must not keep another copy: the damaged bytes are already set aside, and the
  // file on disk is by now the store's own.
  ASSERT_TRUE(GetApplicationSection().SetLongValue("y", 2).Succeeded());
  EXPECT_EQ(ReadFile(File().string() + ".damaged"), "first");
  EXPECT_EQ(ReadFile(File().string() + ".damaged.1"), "second");
  EXPECT_EQ(ReadFile(File().string() + ".damaged.2"), damaged);
  EXPECT_FALSE(fs::exists(File().string() + ".damaged.3"));
}

// Files that cannot be read at all are left exactly as they are: reading
// answers nothing, and every write fails and says why.
TEST_F(SettingsTest, UnreadableFilesAreNeverWrittenOver) {
  // `make` puts something at the settings path that the store must refuse to read. `problem` is
  // the exact reason, expected both as the one reported problem and inside the last error.
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* problem;
  } cases[] = {
      {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }, "the file is not a regular file"},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "the file is not a regular file"},
      {"too large",
       [](const fs::path& p) {
         std::ofstream(p, std::ios::binary) << "[Application]\nx = l:1\n";
         fs::resize_file(p, uint64_t{3} << 29);  // sparse 1.5 GiB
       },
       "the file is larger than the 1 GiB limit"},
      {"without permission",
       [](const fs::path& p) {
         std::ofstream(p, std::ios::binary) << "[Application]\nx = l:1\n";
         fs::permissions(p, fs::perms::none);
       },
       "the file cannot be opened (Permission denied)"},
  };
  for (const Case& c : cases) {
    if (std::string(c.what) == "without permission" && geteuid() == 0) continue;  // root reads it all the same
    // The case before may have left a folder, a FIFO or a huge file at this path, so everything is
    // made anew.
    fs::remove_all(m_dir / "cfg");
    fs::create_directories(File().parent_path());
    c.make(File());
    const auto type = fs::symlink_status(File()).type();
    Reread();
    // For the FIFO this call would hang if the store opened it with an ordinary blocking read
    // before looking at its type, since no writer ever comes.
    EXPECT_EQ(TXSettingsStore::Get().GetProblems(), std::vector<TXString>{c.problem}) << c.what;
    int32_t v = 0;
    EXPECT_TRUE(GetApplicationSection().GetLongValue("x", v).Failed()) << c.what;
    EXPECT_TRUE(GetApplicationSection().SetLongValue("x", 2).Failed()) << c.what;
    EXPECT_TRUE(GetApplicationSection().GetLongValue("x", v).Failed()) << c.what;  // not even in memory
    // Making a section is a change too, so it is refused like a value.
    EXPECT_TRUE(TXPrf_GetRootSection().GetSubSection("New", TXTrue).IsNull()) << c.what;
    EXPECT_EQ(TXSettingsStore::Get().GetLastError(),
              TXString("the settings file could not be read, so it is not written over (") + c.problem + ")")
        << c.what;
    EXPECT_EQ(fs::symlink_status(File()).type(), type) << c.what;
    if (type == fs::file_type::regular) {
      // The file without permission holds 22 bytes: 14 for the section line and 8 for the value,
      // line breaks included. Asking for the size needs no read permission on the file.
      EXPECT_EQ(fs::file_size(File()), std::string(c.what) == "too large" ? uint64_t{3} << 29 : 22u) << c.what;
    }
    EXPECT_FALSE(fs::exists(File().string() + ".damaged")) << c.what;
  }
}

// Hostile section paths and counts: bounded depth, sections found by hash.
TEST_F(SettingsTest, DeepAndManySectionsStayBounded) {
  fs::create_directories(File().parent_path());
  std::string deep = "[Preferences";
  for (int i = 0; i < 200000; ++i) deep += "/a";
  deep += "]\nlost = l:1\n";
  std::string at64 = "[Preferences";
  // Starting at 1 counts the root: Preferences and 63 times /b make 64 components, the deepest
  // path still accepted.
  for (size_t i = 1; i < kTXMaxSectionDepth; ++i) at64 += "/b";
  at64 += "]\nkept = l:64\n";
  std::string many;
  // A linear search among 100000 siblings would cost about five billion name comparisons, and as
  // many again for the values below; the index by name avoids both.
  for (int i = 0; i < 100000; ++i) many += "[Preferences/S" + std::to_string(i) + "]\nv = l:" + std::to_string(i) + "\n";
  many += "[Preferences/Values]\n";
  for (int i = 0; i < 100000; ++i) many += "v" + std::to_string(i) + " = l:" + std::to_string(i) + "\n";
  std::ofstream(File(), std::ios::binary) << "\xEF\xBB\xBF" << deep << at64 << many;
  EXPECT_EQ(TXSettingsStore::Get().GetProblems(),
            (std::vector<TXString>{"line 1: section path too deep", "line 2: value outside a section"}));
  int32_t v = 0;
  ASSERT_TRUE(TXPrf_GetRootSection().GetSubSection("S99999").GetLongValue("v", v).Succeeded());
  EXPECT_EQ(v, 99999);
  ASSERT_TRUE(TXPrf_GetRootSection().GetSubSection("Values").GetLongValue("V77777", v).Succeeded());
  EXPECT_EQ(v, 77777);
  std::string path;
  for (size_t i = 1; i < kTXMaxSectionDepth; ++i) path += "b|";
  ASSERT_TRUE(SectionAt(path, false).GetLongValue("kept", v).Succeeded());
  EXPECT_EQ(v, 64);

  // Made one level at a time, a path stops at the bound; the file is still
  // written (no recursion past the bound) and reads back.
  fs::remove(File());
  Reread();
  TXRegisterySection s = TXPrf_GetRootSection();
  int made = 0;
  // `made` also counts the refused attempt: 63 sections fit below the root, and the 64th call
  // answers null and ends the loop.
  for (int i = 0; i < 200000 && !s.IsNull(); ++i, ++made) s = s.GetSubSection("c", TXTrue);
  EXPECT_EQ(made, static_cast<int>(kTXMaxSectionDepth));
  std::string cs = "c";
  for (size_t i = 2; i < kTXMaxSectionDepth; ++i) cs += "|c";
  EXPECT_TRUE(SectionAt(cs, false).SetLongValue("end", 1).Succeeded());
  Reread();
  EXPECT_TRUE(TXSettingsStore::Get().GetProblems().empty());
  EXPECT_TRUE(SectionAt(cs, false).GetLongValue("end", v).Succeeded());
}

TEST_F(SettingsTest, ReportUserPreferencesDefaultsAndRoundTrip) {
  TXReportUserPreferences* p = InitReportUserPreferences();
  EXPECT_EQ(p->GetPromptDocProperties(), TXFalse);
  EXPECT_EQ(p->GetWindowHorScrollBar(), TXTrue);
  EXPECT_EQ(p->GetWindowVerScrollBar(), TXTrue);
  EXPECT_EQ(p->GetWindowReportTabs(), TXTrue);
  EXPECT_EQ(p->GetDrillMode(), TXReportUserPreferences::kDrillAsk);
  EXPECT_EQ(p->GetMeasurementUnits(), 1);  // millimetres
  EXPECT_TRUE(p->SetMeasurementUnits(0).Succeeded());
  EXPECT_TRUE(p->SetPromptDocProperties(TXTrue).Succeeded());
  EXPECT_TRUE(p->SetWindowReportTabs(TXFalse).Succeeded());
  EXPECT_TRUE(p->SetWindowVerScrollBar(TXFalse).Succeeded());
  EXPECT_TRUE(p->SetDrillMode(TXReportUserPreferences::kDrillInPlace).Succeeded());
  // A mode out of range is refused and must leave the stored one alone, as the check after the
  // reread confirms.
  EXPECT_TRUE(p->SetDrillMode(3).Failed());
  EXPECT_EQ(p->GetLanguage(), "English");
  EXPECT_TRUE(p->SetLanguageAs("English").Succeeded());
  EXPECT_TRUE(p->SetLanguageAs("Klingon").Failed()) << "only a language the program has";
  EXPECT_EQ(p->GetLanguage(), "English");
  ReleaseReportUserPreferences(p);
  Reread();
  p = InitReportUserPreferences();
  EXPECT_EQ(p->GetPromptDocProperties(), TXTrue);
  EXPECT_EQ(p->GetWindowReportTabs(), TXFalse);
  EXPECT_EQ(p->GetWindowVerScrollBar(), TXFalse);
  EXPECT_EQ(p->GetWindowHorScrollBar(), TXTrue);
  EXPECT_EQ(p->GetDrillMode(), TXReportUserPreferences::kDrillInPlace);
  EXPECT_EQ(p->GetMeasurementUnits(), 0);  // sixteenths of an inch
  // Writing to the section directly bypasses the setter's check. The same object sees the change
  // at once, so its getter reads the store and checks the range itself.
  EXPECT_TRUE(TXReportUserPreferences::GetSection().SetLongValue("DrillMode", 9).Succeeded());  // out of range reads as the default
  EXPECT_EQ(p->GetDrillMode(), TXReportUserPreferences::kDrillAsk);
  EXPECT_EQ(p->GetLanguage(), "English");
  EXPECT_TRUE(TXReportUserPreferences::GetSection().SetStringValue("Language", "Klingon").Succeeded());
  EXPECT_EQ(p->GetLanguage(), "English") << "a language the program lacks reads as the first";
  ReleaseReportUserPreferences(p);
}

TEST_F(SettingsTest, TheFolderComesFromTheEnvironment) {
  EXPECT_EQ(TXSettingsStore::GetFilePath(), TXString(File().string()));
  const char* old = getenv("XDG_CONFIG_HOME");
  // Copied because later setenv and unsetenv calls may invalidate the pointer that getenv
  // returned.
  std::string saved = old ? old : "";
  unsetenv("TX_CONFIG_HOME");
  setenv("XDG_CONFIG_HOME", "/xdg", 1);
  // XDG_CONFIG_HOME is shared by programs, so deskapp is added below it; TX_CONFIG_HOME names the
  // folder itself.
  EXPECT_EQ(TXSettingsStore::GetFilePath(), "/xdg/deskapp/settings.conf");
  // A variable that was unset is unset again, not left empty. TX_CONFIG_HOME needs no restoring,
  // as TearDown unsets it anyway.
  if (old) {
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace
