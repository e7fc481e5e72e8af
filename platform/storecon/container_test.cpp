/*
 * Tests the storage container by writing trees of named streams, committing them and reading them
 * back with a new container on the same file or memory. The helpers open a path storage by storage
 * and close it in reverse, because a storage can be closed only through the one that opened it.
 * Changes stay inside the container until Commit replaces the previous file as a whole, so tests
 * compare the bytes on disk around saves, forced failures and refused opens. Two tests look into
 * the written header and directory to check the compound-file layout.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>

#include "fndkit/archive.h"
#include "storecon/internal/cfb_format.h"
#include "storecon/ole_storage.h"
#include "storecon/scoped_stream.h"
#include "storecon/storage_container.h"
#include "storecon/storecon.h"

namespace fs = std::filesystem;

namespace {

// The standard fixes the output of mt19937 for a given seed, so the same size and seed give the
// same bytes on each run and a test can recompute the expected content instead of storing it.
std::vector<uint8_t> Pattern(size_t n, uint32_t seed) {
  std::vector<uint8_t> v(n);
  std::mt19937 rng(seed);
  for (auto& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

// Replaces the whole content of the stream, as asking for the output stream empties it. The output
// stream is released before its stream is closed. A failed ASSERT returns from this helper only;
// the calling test goes on.
void WriteStream(TXStorage* s, const TXString& name, const std::vector<uint8_t>& bytes) {
  TXStorageStream* st = s->OpenOrCreateStream(name);
  ASSERT_NE(st, nullptr) << name.str();
  TXVirtualOutputStream* out = st->GetOutputStream();
  ASSERT_NE(out, nullptr);
  ASSERT_TRUE(out->Write(bytes.data(), bytes.size()));
  st->ReleaseOutputStream(out);
  ASSERT_TRUE(s->CloseStream(st).Succeeded());
}

// Answers a two-byte marker when the stream cannot be opened, so that a missing stream differs
// from an empty one in a comparison. EXPECT is used because ASSERT needs a function that returns
// void.
std::vector<uint8_t> ReadStream(TXStorage* s, const TXString& name) {
  std::vector<uint8_t> v;
  TXStorageStream* st = s->OpenStream(name);
  if (!st) return {0xDE, 0xAD};  // distinguishable from any stored content in these tests
  TXVirtualInputStream* in = st->GetInputStream();
  v.resize(in->GetRemaining());
  EXPECT_EQ(in->Read(v.data(), v.size()), v.size());
  EXPECT_EQ(in->GetRemaining(), 0u);
  EXPECT_TRUE(s->CloseStream(st).Succeeded());
  return v;
}

// A missing file gives an empty vector, the same as an empty file; where the difference matters, a
// test has to ask fs::exists too.
std::vector<uint8_t> FileBytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

class ContainerTest : public ::testing::Test {
 protected:
  // Error code, call log and an armed write failure belong to the process, not to a container, so
  // each test starts from a reset; the call-log test counts its entries from zero.
  void SetUp() override {
    TXStorecon::ResetForTests();
    char tmpl[] = "/tmp/storecon_testXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_dir = tmpl;
  }
  void TearDown() override {
    TXStorecon::ResetForTests();
    fs::remove_all(m_dir);
  }
  TXFileDescriptor File(const char* name) const { return TXFileDescriptor(TXString((m_dir / name).string())); }
  // Counts entries of any kind, which is how tests notice a temporary file left behind by a save.
  size_t FilesInDir() const { return static_cast<size_t>(std::distance(fs::directory_iterator(m_dir), {})); }

  fs::path m_dir;
};

// A tree described as data: path ("a/b/name") -> stream bytes.
using Tree = std::map<std::string, std::vector<uint8_t>>;

// For "S/d" this opens or creates S, writes d in it and closes S again. Each path is walked from
// the container anew, so later paths find the storages that earlier ones made.
void WriteTree(TXStorageContainer* c, const Tree& tree) {
  for (const auto& [path, bytes] : tree) {
    std::vector<TXStorage*> opened;
    TXStorage* s = c;
    size_t start = 0, slash;
    while ((slash = path.find('/', start)) != std::string::npos) {
      TXStorage* sub = s->OpenOrCreateSubStorage(TXString(path.substr(start, slash - start)));
      ASSERT_NE(sub, nullptr);
      opened.push_back(sub);
      s = sub;
      start = slash + 1;
    }
    WriteStream(s, TXString(path.substr(start)), bytes);
    // The test `i-- > 0` lets the body see the last index first and 0 last, without an unsigned
    // index running below zero. Index 0 was opened from the container itself, so it is closed
    // through `c`; the cast gives both arms of the conditional one type.
    for (size_t i = opened.size(); i-- > 0;)
      EXPECT_TRUE((i ? opened[i - 1] : static_cast<TXStorage*>(c))->CloseSubStorage(opened[i]).Succeeded());
  }
}

// The reading twin of WriteTree. It opens without creating, so a lost storage fails the test, and
// it keeps each storage with its parent for closing. It looks for the listed paths alone; further
// entries go unnoticed.
void ExpectTree(TXStorageContainer* c, const Tree& tree) {
  for (const auto& [path, bytes] : tree) {
    TXStorage* s = c;
    std::vector<std::pair<TXStorage*, TXStorage*>> opened;
    size_t start = 0, slash;
    while ((slash = path.find('/', start)) != std::string::npos) {
      TXStorage* sub = s->OpenSubStorage(TXString(path.substr(start, slash - start)));
      ASSERT_NE(sub, nullptr) << path;
      opened.emplace_back(s, sub);
      s = sub;
      start = slash + 1;
    }
    EXPECT_EQ(ReadStream(s, TXString(path.substr(start))), bytes) << path;
    for (auto it = opened.rbegin(); it != opened.rend(); ++it) EXPECT_TRUE(it->first->CloseSubStorage(it->second).Succeeded());
  }
}

TEST_F(ContainerTest, RoundTripOfNestedStoragesAndStreamsOnBothSidesOfTheMiniStreamCutOff) {
  Tree tree;
  // The sizes lie on both sides of the format's boundaries: 64 bytes for a mini sector, 512 for a
  // sector, and 4096, from which a stream leaves the mini stream for sectors of its own. So 4095
  // bytes take the one way and 4096 the other.
  const size_t sizes[] = {0, 1, 63, 64, 65, 511, 512, 4095, 4096, 4097, 10000, 70000};
  // A new seed for each stream makes two streams with swapped contents show up, even when their
  // sizes are equal.
  uint32_t seed = 1;
  for (size_t n : sizes) {
    tree["top" + std::to_string(n)] = Pattern(n, seed++);
    tree["A/B/C/deep" + std::to_string(n)] = Pattern(n, seed++);
  }
  tree["\x05SummaryInformation"] = Pattern(300, seed++);
  tree["ReportSheets/ReportSheet0/Data ReportFmt"] = Pattern(5000, seed++);
  TXFileDescriptor file = File("doc.rep");
  {
    // The numbers are create, access and transacted. 2, 0, 1 opens for writing and accepts a
    // missing file; 0, 2, 1 further down opens an existing file for reading.
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 2, 0, 1));
    ASSERT_NE(c, nullptr);
    WriteTree(c.get(), tree);
    ASSERT_TRUE(c->Commit().Succeeded());
    EXPECT_TRUE(c->Complete(0, 0).Succeeded());
  }
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 0, 2, 1));
  ASSERT_NE(c, nullptr) << TXStorecon::GetLastError();
  ExpectTree(c.get(), tree);
  EXPECT_TRUE(c->HasStream("\x05summaryinformation"));  // names match case-insensitively
  EXPECT_TRUE(c->HasSubStorage("reportsheets"));
  EXPECT_FALSE(c->HasStream("ReportSheets"));  // a storage is not a stream
}

TEST_F(ContainerTest, ManyEntriesRoundTrip) {
  Tree tree;
  for (int i = 0; i < 1200; ++i)
    tree["s" + std::to_string(i % 37) + "/stream" + std::to_string(i)] = Pattern(i % 300, i);
  // Sizes from 4096 to 4395 put each of these in ordinary sectors, while the streams above stay
  // below 300 bytes and share the mini stream; some of those are empty.
  for (int i = 0; i < 300; ++i) tree["big" + std::to_string(i)] = Pattern(4096 + i, i + 5000);
  TXMemoryStorageFile mem;
  {
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&mem, 2, 0, 1));
    WriteTree(c.get(), tree);
    ASSERT_TRUE(c->Commit().Succeeded());
  }
  // The bound is 71434 bytes. One FAT sector lists 128 sectors, or 65536 bytes, so a file above
  // the bound needs more than one.
  EXPECT_GT(mem.GetBytes().size(), 109u * 128 * 512 / 100);  // large enough for a real FAT
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&mem, 0, 2, 1));
  ASSERT_NE(c, nullptr) << TXStorecon::GetLastError();
  ExpectTree(c.get(), tree);
  // i % 37 takes the values 0 to 36, and the big streams lie at the top without a storage.
  EXPECT_EQ(c->GetSubStorageNames().size(), 37u);
}

TEST_F(ContainerTest, EnoughFatSectorsForADifatRoundTrip) {
  // Over 109 FAT sectors (about 7 MB) the FAT is listed in DIFAT sectors.
  Tree tree;
  // Eight streams of 1 MiB fill 16384 sectors. At 128 entries each, that takes at least 128 FAT
  // sectors, more than the 109 the header can list.
  for (int i = 0; i < 8; ++i) tree["chunk" + std::to_string(i)] = Pattern(1 << 20, i);
  TXMemoryStorageFile mem;
  {
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&mem, 2, 0, 1));
    WriteTree(c.get(), tree);
    ASSERT_TRUE(c->Commit().Succeeded());
  }
  // Offset 0x48 of the header holds the number of DIFAT sectors. Without this check the round trip
  // could pass without the test reaching the case it is for.
  EXPECT_GT(txstorecon::Get32(mem.GetBytes().data() + 0x48), 0u);  // DIFAT sectors in use
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&mem, 0, 2, 1));
  ASSERT_NE(c, nullptr) << TXStorecon::GetLastError();
  ExpectTree(c.get(), tree);
}

// Follows the written directory: every storage's children must form a
// binary search tree in the format's name order, coloured as a red-black
// tree (no red node with a red child, the same number of black nodes on
// every path).
TEST_F(ContainerTest, DirectoryIsAValidRedBlackTreeInNameOrder) {
  TXMemoryStorageFile mem;
  {
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&mem, 2, 0, 1));
    // Between none and six x's vary the length of the names, because the format orders names by
    // length before it compares characters; plain alphabetical order would fail here.
    for (int i = 0; i < 100; ++i)
      WriteStream(c.get(), TXString("n" + std::string(i % 7, 'x') + std::to_string(i)), {1});
    WriteStream(c.get(), "\x05SummaryInformation", {1});
    WriteStream(c.get(), "alpha", {1});
    WriteStream(c.get(), "BETA", {1});
    ASSERT_TRUE(c->Commit().Succeeded());
  }
  const auto& b = mem.GetBytes();
  using namespace txstorecon;
  // Offset 0x4C holds the number of the first FAT sector. Sector s begins at 512 + s * 512, as the
  // header takes the first 512 bytes.
  uint32_t fat0 = Get32(b.data() + 0x4C);
  // Looks in the first FAT sector alone, which covers sectors 0 to 127. That is enough here: 104
  // directory entries take 26 sectors, and 103 one-byte streams take 64 bytes each in the mini
  // stream, about 13 more.
  auto next = [&](uint32_t s) { return Get32(b.data() + 512 + fat0 * 512 + 4 * s); };
  std::vector<const uint8_t*> entries;
  // Offset 0x30 holds the first directory sector. Following the chain collects the entries, four
  // of 128 bytes to a sector, so that an entry's index in the vector is its id.
  for (uint32_t s = Get32(b.data() + 0x30); s != kEndOfChain; s = next(s))
    for (int k = 0; k < 4; ++k) entries.push_back(b.data() + 512 + s * 512 + k * 128);
  auto name = [&](uint32_t id) {
    std::u16string n;
    // Offset 64 holds the length of the name in bytes with its closing zero: BETA has 10, and 10 /
    // 2 - 1 gives its 4 units.
    for (int k = 0; k < Get16(entries[id] + 64) / 2 - 1; ++k) n.push_back(Get16(entries[id] + 2 * k));
    return FoldName(n);
  };
  int count = 0;
  // Answers the number of black nodes on a path down from `id`, the missing node at its end
  // counted as one. `lo` and `hi` are exclusive bounds inherited from the ancestors, null where
  // there is none; comparing a node with its direct children alone would miss a misplaced
  // grandchild.
  std::function<int(uint32_t, const std::u16string*, const std::u16string*)> check =
      [&](uint32_t id, const std::u16string* lo, const std::u16string* hi) -> int {
    if (id == kNoStream) return 1;
    ++count;
    const uint8_t* e = entries[id];
    std::u16string n = name(id);
    if (lo) {
      EXPECT_TRUE(FoldedNameLess()(*lo, n));
    }
    if (hi) {
      EXPECT_TRUE(FoldedNameLess()(n, *hi));
    }
    // Byte 67 is the colour, 0 for red and 1 for black. Offsets 68 and 72 hold the left and right
    // sibling, and 76, used below, the child of a storage.
    bool red = e[67] == 0;
    uint32_t l = Get32(e + 68), r = Get32(e + 72);
    if (red) {
      EXPECT_TRUE(l == kNoStream || entries[l][67] != 0) << "red node with red child";
      EXPECT_TRUE(r == kNoStream || entries[r][67] != 0) << "red node with red child";
    }
    // `n` narrows the range: it is the upper bound for the left side and the lower bound for the
    // right. It outlives both calls, so passing its address is fine.
    int bl = check(l, lo, &n), br = check(r, &n, hi);
    EXPECT_EQ(bl, br) << "black heights differ";
    return bl + (red ? 0 : 1);
  };
  // Entry 0 is the root storage, and its child is the top node of the tree that holds the streams.
  uint32_t top = Get32(entries[0] + 76);
  EXPECT_NE(entries[top][67], 0) << "tree root must be black";
  check(top, nullptr, nullptr);
  // 100 numbered streams and three named ones; a smaller count means that some entry cannot be
  // reached from the top.
  EXPECT_EQ(count, 103);
}

TEST_F(ContainerTest, UntouchedEntriesAreCarriedThroughASaveUnchanged) {
  TXFileDescriptor file = File("doc.rep");
  Tree tree = {{"GDM/data", Pattern(9000, 1)},
               {"GDM/small", Pattern(100, 2)},
               {"ReportSheets/ReportSheet0/Data ReportFmt", Pattern(5000, 3)},
               {"DocOptions", Pattern(6, 4)},
               {"AlerterManager", Pattern(20000, 5)}};
  {
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 2, 0, 1));
    WriteTree(c.get(), tree);
    ASSERT_TRUE(c->Commit().Succeeded());
  }
  std::vector<uint8_t> first = FileBytes(file.GetFullPath().str());
  {
    // Reopening and saving without a change writes the same bytes.
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 2, 0, 1));
    // A commit with nothing changed must still succeed, and its output may depend on the content
    // alone: a time stamp or a changed order of entries would break the comparison below.
    ASSERT_TRUE(c->Commit().Succeeded());
  }
  EXPECT_EQ(FileBytes(file.GetFullPath().str()), first);
  {
    // Changing one stream leaves every other entry as it was.
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 2, 0, 1));
    WriteStream(c.get(), "DocOptions", Pattern(7, 99));
    ASSERT_TRUE(c->Commit().Succeeded());
  }
  tree["DocOptions"] = Pattern(7, 99);
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 0, 2, 1));
  ExpectTree(c.get(), tree);
}

TEST_F(ContainerTest, FailedSaveAtAnyPartLeavesThePreviousFileIntact) {
  TXFileDescriptor file = File("doc.rep");
  {
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 2, 0, 1));
    WriteTree(c.get(), {{"old", Pattern(5000, 1)}});
    ASSERT_TRUE(c->Commit().Succeeded());
  }
  const std::vector<uint8_t> old = FileBytes(file.GetFullPath().str());
  Tree next = {{"a", Pattern(5000, 2)}, {"b", Pattern(6000, 3)}, {"c", Pattern(10, 4)}, {"S/d", Pattern(9000, 5)}};
  int failures = 0;
  // Each round makes a later write fail, the first, then the second and so on, until n exceeds the
  // number of writes a save needs and the commit succeeds. The container of a failed round is
  // dropped with its changes, so the next round starts again from the old file.
  for (int n = 1;; ++n) {
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 2, 0, 1));
    ASSERT_NE(c, nullptr);
    WriteTree(c.get(), next);
    // Armed after the tree is written and just before the commit, so that the count covers the
    // writes of the save.
    TXStorecon::FailNthWriteForTests(n);
    if (c->Commit().Succeeded()) break;
    ++failures;
    EXPECT_EQ(TXStorecon::GetLastError(), kTXStgWriteFailed);
    // Complete reports the failed commit again instead of hiding it.
    EXPECT_TRUE(c->Complete(0, 0).Failed());
    EXPECT_EQ(FileBytes(file.GetFullPath().str()), old) << "after a failure at write " << n;
    EXPECT_EQ(FilesInDir(), 1u) << "the temporary file is removed";
    // Disarmed before the checks of the next round, whose own setup must not meet the failure.
    TXStorecon::FailNthWriteForTests(0);
  }
  EXPECT_GE(failures, 7);  // header, four large streams, mini stream, directory, mini FAT, FAT
  // `old` was never written in the loop; it came from the opened file and must have been carried
  // into the successful save.
  next["old"] = Pattern(5000, 1);
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 0, 2, 1));
  ExpectTree(c.get(), next);
  EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(ContainerTest, OpenForWritingInAnUnwritableFolderIsDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  fs::path ro = m_dir / "ro";
  fs::create_directory(ro);
  TXFileDescriptor file(TXString((ro / "doc.rep").string()));
  // Read and search permission let the folder be examined, but no file can be made in it. The
  // denial has to come at the open, before a user has work that could not be saved.
  fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(TXStorageContainer::Open(&file, 2, 0, 1), nullptr);
  EXPECT_EQ(TXStorecon::GetLastError(), kTXStgAccessDenied);
  fs::permissions(ro, fs::perms::owner_all);
}

// `create`, `access` and `transacted` are passed on to Open in this order, and `prepare` sets up
// what lies at the path beforehand.
struct OpenCase {
  const char* name;
  std::function<void(const fs::path&)> prepare;
  int32_t create, access, transacted;
  int32_t expectedError;  // 0: opens
};

TEST_F(ContainerTest, OpenModes) {
  auto none = [](const fs::path&) {};
  auto text = [](const fs::path& p) { std::ofstream(p) << "not a container"; };
  // The braces matter: `std::ofstream(p);` would be read as the declaration of a variable p and
  // would make no file.
  auto empty = [](const fs::path& p) { std::ofstream{p}; };
  auto valid = [](const fs::path& p) {
    TXFileDescriptor f(TXString(p.string()));
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&f, 2, 0, 1));
    EXPECT_TRUE(c->Commit().Succeeded());
  };
  // An empty file is taken as a new container for writing but refused for reading. A text file is
  // refused for both, so a file of another kind is not written over.
  const OpenCase cases[] = {
      {"write creates a missing file", none, 2, 0, 1, 0},
      {"read of a missing file", none, 2, 2, 1, kTXStgNotFound},
      {"launch read of a missing file", none, 0, 2, 1, kTXStgNotFound},
      {"read-write that must exist", none, 0, 0, 1, kTXStgNotFound},
      {"write over a text file", text, 2, 0, 1, kTXStgRefused},
      {"read of a text file", text, 0, 2, 1, kTXStgRefused},
      {"write over an empty file", empty, 2, 0, 1, 0},
      {"read of an empty file", empty, 2, 2, 1, kTXStgRefused},
      {"read of a container", valid, 2, 2, 1, 0},
      {"launch read of a container", valid, 0, 2, 1, 0},
      {"write of a container", valid, 2, 0, 1, 0},
      {"unknown access", valid, 2, 1, 1, kTXStgInvalidArgument},
      {"unknown creation", valid, 1, 0, 1, kTXStgInvalidArgument},
      {"not transacted", valid, 2, 0, 0, kTXStgInvalidArgument},
  };
  for (const auto& oc : cases) {
    fs::path p = m_dir / "case.rep";
    fs::remove(p);
    oc.prepare(p);
    // A missing file and an empty one both read as no bytes, so `existed` is kept beside them to
    // tell the two apart.
    std::vector<uint8_t> before = FileBytes(p);
    bool existed = fs::exists(p);
    // A successful open is expected to leave the code at 0, so the code of the case before has to
    // go first.
    TXStorecon::ClearLastError();
    TXFileDescriptor f(TXString(p.string()));
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&f, oc.create, oc.access, oc.transacted));
    EXPECT_EQ(c != nullptr, oc.expectedError == 0) << oc.name;
    EXPECT_EQ(TXStorecon::GetLastError(), oc.expectedError) << oc.name;
    // Destroyed without a commit before the file is compared, so the destructor is held to the
    // same rule as the open.
    c.reset();
    // Opening never changes or creates the file.
    EXPECT_EQ(fs::exists(p), existed) << oc.name;
    EXPECT_EQ(FileBytes(p), before) << oc.name;
  }
  // Creation covers the file but not its folder, so a missing folder is an error even with create
  // mode 2.
  TXFileDescriptor noFolder(TXString((m_dir / "missing" / "a.rep").string()));
  EXPECT_EQ(TXStorageContainer::Open(&noFolder, 2, 0, 1), nullptr);
  EXPECT_EQ(TXStorecon::GetLastError(), kTXStgNotFound);
  TXStorecon::ClearLastError();
  EXPECT_EQ(TXStorageContainer::Open(nullptr, 2, 0, 1), nullptr);
  EXPECT_EQ(TXStorecon::GetLastError(), kTXStgInvalidArgument);
}

TEST_F(ContainerTest, ReadOnlyContainerRefusesChanges) {
  TXFileDescriptor file = File("doc.rep");
  {
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 2, 0, 1));
    WriteTree(c.get(), {{"S/x", {1, 2, 3}}});
    EXPECT_TRUE(c->Commit().Succeeded());
  }
  // Access 2 makes the container read-only even though create mode 2 is given.
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 2, 2, 1));
  ASSERT_TRUE(c->IsReadOnly());
  EXPECT_EQ(c->CreateStream("y"), nullptr);
  EXPECT_EQ(TXStorecon::GetLastError(), kTXStgReadOnly);
  EXPECT_EQ(c->OpenOrCreateSubStorage("T"), nullptr);
  EXPECT_TRUE(c->RemoveSubStorage("S").Failed());
  TXStorage* s = c->OpenSubStorage("S");
  TXStorageStream* x = s->OpenStream("x");
  // A refused output stream must not empty the stream on the way: the size below is still 3.
  EXPECT_EQ(x->GetOutputStream(), nullptr);
  EXPECT_EQ(x->GetSize(), 3u);
  EXPECT_TRUE(c->Commit().Failed());
  EXPECT_EQ(TXStorecon::GetLastError(), kTXStgReadOnly);
}

TEST_F(ContainerTest, ScopedStreamsCloseOnEveryPath) {
  TXFileDescriptor file = File("doc.rep");
  {
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 2, 0, 1));
    {
      // The writer opens the stream by itself, and WriteAll may be called while it is open; the
      // braces end its scope before the next writer starts.
      TXScopedStreamWriter w(c.get(), "x");
      ASSERT_TRUE(w.IsOpen());
      ASSERT_TRUE(w.WriteAll({1, 2, 3}));
      EXPECT_TRUE(w.Close().Succeeded());
      EXPECT_TRUE(w.Close().Succeeded()) << "a second close answers the first";
    }
    {
      // Left without a close: the scope's end closes the stream.
      TXScopedStreamWriter w(c.get(), "y");
      ASSERT_TRUE(w.WriteAll({4}));
    }
    {
      TXScopedStreamReader r(c.get(), "y");
      ASSERT_TRUE(r.IsOpen());
    }
    // Refused while the stream is open: the writer and the reader closed it.
    EXPECT_TRUE(c->RemoveStream("y").Succeeded());
    ASSERT_TRUE(c->Commit().Succeeded());
  }
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 2, 2, 1));
  {
    TXScopedStreamReader r(c.get(), "x");
    EXPECT_FALSE(r.IsMissing());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(r.ReadAll(bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
  }
  TXScopedStreamReader missing(c.get(), "nothing");
  // A stream that is not there is reported as missing, and so is any stream of a null storage
  // below; a caller can ask for an optional stream without checking the storage first.
  EXPECT_TRUE(missing.IsMissing());
  EXPECT_FALSE(missing.IsOpen());
  TXScopedStreamReader none(nullptr, "x");
  EXPECT_TRUE(none.IsMissing());
  // A read-only container: the writer cannot open, and its close says so.
  TXScopedStreamWriter w(c.get(), "x");
  EXPECT_FALSE(w.IsOpen());
  EXPECT_FALSE(w.WriteAll({9}));
  EXPECT_TRUE(w.Close().Failed());
}

TEST_F(ContainerTest, SubContainersOpenCreateExistRemoveAndClose) {
  TXMemoryStorageFile mem;
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&mem, 2, 0, 1));
  EXPECT_EQ(c->OpenSubStorage("PrevCont"), nullptr);
  EXPECT_EQ(TXStorecon::GetLastError(), kTXStgNotFound);
  TXStorage* prev = c->CreateSubStorage("PrevCont");
  ASSERT_NE(prev, nullptr);
  // Names that differ in case alone are the same name, so this counts as a second creation.
  EXPECT_EQ(c->CreateSubStorage("prevcont"), nullptr);
  EXPECT_EQ(TXStorecon::GetLastError(), kTXStgAlreadyExists);
  EXPECT_EQ(c->CreateStream("PrevCont"), nullptr);  // one name, one entry
  WriteStream(prev, "Preview", {1});
  // `prev` is still open, and removing its entry would leave that handle without a storage. After
  // the close below the same call succeeds, although the storage still holds the stream Preview.
  EXPECT_TRUE(c->RemoveSubStorage("PrevCont").Failed());
  EXPECT_EQ(TXStorecon::GetLastError(), kTXStgInUse);
  TXStorage* other = c->CreateSubStorage("Other");
  EXPECT_TRUE(other->CloseSubStorage(prev).Failed());  // only through the storage that opened it
  EXPECT_TRUE(c->CloseSubStorage(prev).Succeeded());
  EXPECT_TRUE(c->RemoveSubStorage("PrevCont").Succeeded());
  EXPECT_FALSE(c->HasSubStorage("PrevCont"));
  EXPECT_TRUE(c->RemoveSubStorage("PrevCont").Failed());
  EXPECT_EQ(TXStorecon::GetLastError(), kTXStgNotFound);
  EXPECT_TRUE(c->CloseSubStorage(other).Succeeded());
  // A second close is answered with failure, so each successful open allows exactly one successful
  // close.
  EXPECT_TRUE(c->CloseSubStorage(other).Failed());  // already closed
}

TEST_F(ContainerTest, NamesFollowTheFormatsRules) {
  TXMemoryStorageFile mem;
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&mem, 2, 0, 1));
  // The bad names are an empty one, the four characters the format forbids, one of 32 units where
  // 31 fit beside the closing zero, and bytes that are not valid UTF-8.
  for (const char* bad : {"", "a/b", "a\\b", "a:b", "a!b", "0123456789012345678901234567890X", "\xFF\xFE"}) {
    TXStorecon::ClearLastError();
    EXPECT_EQ(c->CreateStream(bad), nullptr) << bad;
    EXPECT_EQ(TXStorecon::GetLastError(), kTXStgInvalidArgument) << bad;
  }
  WriteStream(c.get(), "0123456789012345678901234567890", {1});  // 31 units
  WriteStream(c.get(), "Größe", {2});
  // The literal is split because C is a hex digit: in one piece, \x01C would be read as a single
  // escape.
  WriteStream(c.get(),
              "\x01"
              "CompObj",
              {3});
  ASSERT_TRUE(c->Commit().Succeeded());
  c.reset(TXStorageContainer::OpenMemory(&mem, 0, 2, 1));
  EXPECT_EQ(ReadStream(c.get(), "0123456789012345678901234567890"), std::vector<uint8_t>{1});
  // Letters are folded one by one: ö matches Ö, but ß is not turned into SS, so this name has six
  // units where the stored one has five.
  EXPECT_FALSE(c->HasStream("GRÖSSE"));  // another name, not another spelling
  EXPECT_EQ(ReadStream(c.get(), "GRÖßE"), std::vector<uint8_t>{2});
  EXPECT_EQ(ReadStream(c.get(),
                       "\x01"
                       "compobj"),
            std::vector<uint8_t>{3});
}

TEST_F(ContainerTest, StreamsServeTheFoundationArchives) {
  TXMemoryStorageFile mem;
  const TXArchiveHeader header("V1.01", "Tessellographix 4.0.1 Report Format", 1.014);
  {
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&mem, 2, 0, 1));
    TXStorage* sub = c->OpenOrCreateSubStorage("StylesContainer");
    TXStorageStream* s = sub->OpenOrCreateStream("Styles");
    // Opens the stream a second time while `s` is open and leaves 10000 bytes in it, so that the
    // output stream taken next has something to empty.
    WriteStream(sub, "Styles", Pattern(10000, 1));  // replaced below: a write-open empties the stream
    TXVirtualOutputStream* out = s->GetOutputStream();
    {
      // The archive lives in its own block so that it is finished and destroyed before the output
      // stream it writes to is released.
      TXArchiveOut ar(*out, header);
      ar << uint32_t{42} << TXString("text");
    }
    s->ReleaseOutputStream(out);
    EXPECT_TRUE(sub->CloseStream(s).Succeeded());
    EXPECT_TRUE(c->CloseSubStorage(sub).Succeeded());
    ASSERT_TRUE(c->Commit().Succeeded());
  }
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&mem, 2, 2, 1));
  TXStorage* sub = c->OpenSubStorage("StylesContainer");
  TXStorageStream* s = sub->OpenStream("Styles");
  // A header and two small values need far less than 100 bytes; a larger size would mean that part
  // of the earlier 10000 was left behind.
  EXPECT_LT(s->GetSize(), 100u);
  TXVirtualInputStream* in = s->GetInputStream();
  TXArchiveIn ar(*in, header);
  uint32_t v = 0;
  TXString t;
  ar >> v >> t;
  EXPECT_TRUE(ar.IsValid());
  EXPECT_EQ(v, 42u);
  EXPECT_EQ(t, "text");
  s->ReleaseInputStream(in);
}

TEST_F(ContainerTest, RevertDropsChangesAndInvalidatesHandles) {
  TXFileDescriptor file = File("doc.rep");
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 2, 0, 1));
  WriteTree(c.get(), {{"kept", {1}}});
  ASSERT_TRUE(c->Commit().Succeeded());
  // Adds one stream and replaces another without a commit, so that the revert has to undo both
  // kinds of change.
  WriteTree(c.get(), {{"dropped", {2}}, {"kept", {3}}});
  TXStorage* s = c->CreateSubStorage("S");
  TXStorageStream* st = c->OpenStream("kept");
  TXVirtualInputStream* in = st->GetInputStream();
  // Called with a storage, a stream and an input stream still open. The revert goes back to the
  // last commit, and the three handles are checked after it.
  ASSERT_TRUE(c->Revert().Succeeded());
  EXPECT_FALSE(c->HasStream("dropped"));
  EXPECT_FALSE(c->HasSubStorage("S"));
  EXPECT_EQ(ReadStream(c.get(), "kept"), std::vector<uint8_t>{1});
  // The handle object itself still exists after the revert; it answers calls with failure instead
  // of reaching into the dropped tree.
  EXPECT_FALSE(s->IsValid());
  EXPECT_EQ(s->CreateStream("x"), nullptr);
  EXPECT_EQ(TXStorecon::GetLastError(), kTXStgInvalidArgument);
  uint8_t b;
  // The input stream of a dropped state acts as if it had ended and gives no bytes.
  EXPECT_EQ(in->Read(&b, 1), 0u);
  // Closing stale handles still succeeds, so cleanup code can run the same way after a revert.
  EXPECT_TRUE(c->CloseSubStorage(s).Succeeded());
  EXPECT_TRUE(c->CloseStream(st).Succeeded());
}

TEST_F(ContainerTest, OleStorageViewWritesTheSummaryInformationStream) {
  TXFileDescriptor file = File("doc.rep");
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 2, 0, 1));
  const uint32_t mode = TX_STGM_CREATE | TX_STGM_READWRITE | TX_STGM_SHARE_EXCLUSIVE;
  TXOleStorage* root = c->GetOleStorage();
  TXOleStream* s = root->CreateStream("\x05SummaryInformation", mode);
  ASSERT_NE(s, nullptr);
  uint32_t written = 0;
  std::vector<uint8_t> set = Pattern(600, 7);
  EXPECT_TRUE(s->Write(set.data(), 600, &written).Succeeded());
  EXPECT_EQ(written, 600u);
  EXPECT_TRUE(root->Commit(0).Succeeded());
  EXPECT_FALSE(fs::exists(file.GetFullPath().str()));  // only the container's commit writes the file
  s->Release();
  // Without TX_STGM_CREATE in the mode, an existing name is an error.
  EXPECT_EQ(root->CreateStream("\x05SummaryInformation", TX_STGM_READWRITE), nullptr);
  EXPECT_EQ(TXStorecon::GetLastError(), kTXStgAlreadyExists);
  // The same mode works for storages: the stream and its storage are released from the inside out
  // before the container commits.
  TXOleStorage* item = root->CreateStorage("Item 1", mode);
  TXOleStream* native = item->CreateStream("CONTENTS", mode);
  EXPECT_TRUE(native->Write("abc", 3, nullptr).Succeeded());
  native->Release();
  item->Release();
  root->Release();
  // The commit of the view left the file untouched; this one writes it, with everything made
  // through the view.
  ASSERT_TRUE(c->Commit().Succeeded());
  c.reset(TXStorageContainer::Open(&file, 0, 2, 1));
  EXPECT_EQ(ReadStream(c.get(), "\x05SummaryInformation"), set);
  root = c->GetOleStorage();
  EXPECT_EQ(root->CreateStream("x", mode), nullptr);  // read-only container
  TXOleStorage* back = root->OpenStorage("Item 1", TX_STGM_READ | TX_STGM_SHARE_EXCLUSIVE);
  ASSERT_NE(back, nullptr);
  TXOleStream* r = back->OpenStream("CONTENTS", TX_STGM_READ | TX_STGM_SHARE_EXCLUSIVE);
  char buf[8] = {};
  uint32_t got = 0;
  // The read asks for 8 bytes where 3 remain. That is a success, and `got` tells how many bytes of
  // the buffer count.
  EXPECT_TRUE(r->Read(buf, sizeof(buf), &got).Succeeded());
  EXPECT_EQ(std::string(buf, got), "abc");
  EXPECT_TRUE(r->Write("x", 1, nullptr).Failed());
}

// A file laid out unlike this writer's files (FAT and directory first,
// fragmented chains, a degenerate sibling tree, a fragmented mini-stream
// chain), checked with an independent reader when it was made.
TEST_F(ContainerTest, ReadsAForeignLayoutAndRewritesItInItsOwn) {
  // The fixture lies in the source tree, whose place comes from the environment; without the
  // variable the test fails instead of being skipped.
  const char* src = std::getenv("TX_TEST_SOURCE_DIR");
  ASSERT_NE(src, nullptr);
  fs::path fixture = fs::path(src) / "platform/storecon/testdata/foreign_layout.cfb";
  fs::path copy = m_dir / "foreign.cfb";
  // The commit below rewrites the file, so the test works on a copy.
  fs::copy_file(fixture, copy);
  // Rebuilds the bytes the fixture was made with; tag 1 starts 1, 8, 15. The pattern repeats after
  // 251 bytes, which divides neither 64 nor 512, so a sector read out of order changes the
  // content.
  auto content = [](int tag, size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>((i * 7 + tag) % 251);
    return v;
  };
  // Alpha and Beta lie above the 4096-byte limit and use ordinary sectors, the next two use the
  // mini stream, and z has no content at all.
  const Tree expected = {{"Alpha", content(1, 5000)},
                         {"Beta", content(2, 4600)},
                         {"Sub/tiny", content(3, 10)},
                         {"\x05SummaryInformation", content(4, 200)},
                         {"z", {}}};
  TXFileDescriptor file(TXString(copy.string()));
  for (int pass = 0; pass < 2; ++pass) {
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 2, 0, 1));
    ASSERT_NE(c, nullptr) << TXStorecon::GetLastError();
    ExpectTree(c.get(), expected);
    ASSERT_TRUE(c->Commit().Succeeded());  // the second pass reads this writer's layout
  }
  EXPECT_NE(FileBytes(copy), FileBytes(fixture));
}

TEST_F(ContainerTest, CallLogRecordsOpensAndSaves) {
  TXFileDescriptor file = File("doc.rep");
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 2, 0, 1));
  EXPECT_TRUE(c->Commit().Succeeded());
  auto log = TXStorecon::GetCallLog();
  // Exactly one line for the open and one for the save; the writes inside a save are not listed
  // one by one.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "open " + file.GetFullPath() + " rw");
  EXPECT_EQ(log[1], "save " + file.GetFullPath());
}

}  // namespace
