/*
 * Builds one sound container in memory, damages copies of it and checks how opening reacts. The
 * table test applies one named edit per case and expects a fixed error code and unchanged bytes,
 * with an empty file opened for writing as the exception. Layout finds the offsets to edit by
 * following the file's own tables, so it must run while those are still intact. The random test
 * overwrites bytes blindly and takes whatever still opens through reading, commit and reopening.
 * The tests share the base bytes, built on first use, and the library's last error, which is reset
 * before a damaged file is opened.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>

#include "storecon/internal/cfb_format.h"
#include "storecon/storage_container.h"
#include "storecon/storecon.h"

using namespace txstorecon;

namespace {

using Bytes = std::vector<uint8_t>;

void Put(TXStorage* s, const char* name, size_t n) {
  TXStorageStream* st = s->CreateStream(name);
  TXVirtualOutputStream* out = st->GetOutputStream();
  Bytes b(n);
  // The pattern wraps at 256: for n = 100 it runs 100, 107, 114 and so on, and i = 23 gives 261,
  // stored as 5.
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + n);
  out->Write(b.data(), b.size());
  EXPECT_TRUE(s->CloseStream(st).Succeeded());
}

// A sound file: a large stream at sector 0, two mini streams, and a storage
// holding another large stream.
const Bytes& BaseFile() {
  // Built once and handed out by const reference, so a test has to copy it before damaging it. The
  // 140000 bytes of "big" fill 274 sectors of 512, more than two FAT sectors of 128 entries can
  // describe. Several cases rely on sectors 5 and 109 lying inside that stream.
  static const Bytes bytes = [] {
    TXMemoryStorageFile mem;
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&mem, 2, 0, 1));
    Put(c.get(), "big", 140000);
    Put(c.get(), "small1", 100);
    Put(c.get(), "small2", 3000);
    TXStorage* s = c->CreateSubStorage("S");
    Put(s, "inner", 5000);
    EXPECT_TRUE(c->CloseSubStorage(s).Succeeded());
    EXPECT_TRUE(c->Commit().Succeeded());
    return mem.GetBytes();
  }();
  return bytes;
}

// Offsets inside a file as this writer lays it out.
struct Layout {
  explicit Layout(Bytes& b) : b(b) {}
  uint32_t Fat(uint32_t s) const { return Get32(b.data() + FatOffset(s)); }
  // The header slots at 0x4C tell which sector holds each block of 128 FAT entries. For s = 200
  // that is the second slot, at 0x50, and entry 72, so 288 bytes into that FAT sector. Only the
  // header's 109 slots are consulted, not any DIFAT sectors.
  size_t FatOffset(uint32_t s) const {
    uint32_t fatSector = Get32(b.data() + 0x4C + 4 * (s / 128));
    return 512 + size_t{fatSector} * 512 + (s % 128) * 4;
  }
  // Offset of the directory entry with that name (or of entry 0 for "").
  size_t Entry(const std::u16string& name) const {
    size_t id = 0;
    // Nothing bounds this walk except the end marker, so the directory chain must still be sound
    // when it is called.
    for (uint32_t s = Get32(b.data() + 0x30); s != kEndOfChain; s = Fat(s)) {
      for (int k = 0; k < 4; ++k, ++id) {
        size_t off = 512 + size_t{s} * 512 + k * 128;
        std::u16string n;
        // The length at +64 counts bytes including the terminator: 14 for "small1" gives 14 / 2 -
        // 1 = 6 characters. A length of 0 gives -1, so the loop is skipped and the name stays
        // empty.
        for (int i = 0; i < Get16(b.data() + off + 64) / 2 - 1; ++i) n.push_back(Get16(b.data() + off + 2 * i));
        if (name.empty() ? id == 0 : n == name) return off;
      }
    }
    // This failure does not stop the test; the caller carries on with offset 0, the start of the
    // header.
    ADD_FAILURE() << "no entry";
    return 0;
  }
  Bytes& b;
};

struct DamageCase {
  const char* name;
  std::function<void(Bytes&)> damage;
  int32_t error;
};

void Set32(Bytes& b, size_t off, uint32_t v) { Put32(b.data() + off, v); }

// Within a directory entry, +66 is the type, +68, +72 and +76 are the left, right and child links,
// +116 is the first sector and +120 the size. Pointing FAT entry 5 at 2 makes the chain of "big"
// repeat 2, 3, 4, 5.
const DamageCase kCases[] = {
    {"empty file", [](Bytes& b) { b.clear(); }, kTXStgRefused},
    {"wrong signature", [](Bytes& b) { b[0] ^= 0xFF; }, kTXStgRefused},
    {"header cut short", [](Bytes& b) { b.resize(100); }, kTXStgTruncated},
    {"half of the file", [](Bytes& b) { b.resize(b.size() / 2); }, kTXStgTruncated},
    {"last sector missing", [](Bytes& b) { b.resize(b.size() - 512); }, kTXStgTruncated},
    {"version 4", [](Bytes& b) { Put16(b.data() + 0x1A, 4); }, kTXStgRefused},
    {"byte order", [](Bytes& b) { Put16(b.data() + 0x1C, 0xFEFF); }, kTXStgRefused},
    {"sector size", [](Bytes& b) { Put16(b.data() + 0x1E, 12); }, kTXStgRefused},
    {"FAT count past the file", [](Bytes& b) { Set32(b, 0x2C, 0x00FFFFFF); }, kTXStgTruncated},
    {"FAT sector outside the file", [](Bytes& b) { Set32(b, 0x4C, 0x00FFFFFF); }, kTXStgBadSectorChain},
    {"cyclic chain", [](Bytes& b) { Set32(b, Layout(b).FatOffset(5), 2); }, kTXStgBadSectorChain},
    {"chain leaves the FAT", [](Bytes& b) { Set32(b, Layout(b).FatOffset(5), 0x00FFFFFF); }, kTXStgBadSectorChain},
    {"chain ends early", [](Bytes& b) { Set32(b, Layout(b).FatOffset(5), kEndOfChain); }, kTXStgBadSectorChain},
    {"free sector inside a chain", [](Bytes& b) { Set32(b, Layout(b).FatOffset(5), kFreeSect); }, kTXStgBadSectorChain},
    {"two streams share sectors", [](Bytes& b) { Set32(b, Layout(b).Entry(u"inner") + 116, 0); }, kTXStgBadSectorChain},
    {"directory outside the file", [](Bytes& b) { Set32(b, 0x30, 0x7FFFFFFF); }, kTXStgBadSectorChain},
    {"first entry not the root", [](Bytes& b) { b[Layout(b).Entry(u"") + 66] = kTypeStorage; }, kTXStgBadDirectory},
    {"tree points back at the root", [](Bytes& b) { Set32(b, Layout(b).Entry(u"small1") + 68, 0); },
     kTXStgBadDirectory},
    {"sibling loop",
     [](Bytes& b) {
       Layout l(b);
       // The root's child is the top of the sibling tree, so following this right link from
       // "small1" leads back to where the walk began.
       Set32(b, l.Entry(u"small1") + 72, Get32(b.data() + l.Entry(u"") + 76));
     },
     kTXStgBadDirectory},
    {"link outside the directory", [](Bytes& b) { Set32(b, Layout(b).Entry(u"") + 76, 5000); }, kTXStgBadDirectory},
    {"unused entry in the tree", [](Bytes& b) { b[Layout(b).Entry(u"small1") + 66] = kTypeUnused; },
     kTXStgBadDirectory},
    {"stream with children", [](Bytes& b) { Set32(b, Layout(b).Entry(u"small1") + 76, 1); }, kTXStgBadDirectory},
    {"odd name length", [](Bytes& b) { Put16(b.data() + Layout(b).Entry(u"small1") + 64, 13); }, kTXStgBadDirectory},
    {"name too long", [](Bytes& b) { Put16(b.data() + Layout(b).Entry(u"small1") + 64, 66); }, kTXStgBadDirectory},
    {"name not terminated", [](Bytes& b) { Put16(b.data() + Layout(b).Entry(u"small1") + 12, 'x'); },
     kTXStgBadDirectory},
    {"two entries of one name",
     [](Bytes& b) {
       // Both names have six characters, so the length field stays valid, and they clash only
       // because names are compared without regard to case.
       size_t e = Layout(b).Entry(u"small2");
       const char16_t* n = u"SMALL1";
       for (int i = 0; i < 6; ++i) Put16(b.data() + e + 2 * i, n[i]);
     },
     kTXStgBadDirectory},
    {"stream larger than the file", [](Bytes& b) { Set32(b, Layout(b).Entry(u"big") + 120, 0x7FFFFFF0); },
     kTXStgTruncated},
    {"mini stream too small for a stream", [](Bytes& b) { Set32(b, Layout(b).Entry(u"small2") + 120, 4000); },
     kTXStgBadSectorChain},
    {"mini sector outside the mini stream", [](Bytes& b) { Set32(b, Layout(b).Entry(u"small1") + 116, 5000); },
     kTXStgBadSectorChain},
    {"mini stream chain past the file", [](Bytes& b) { Set32(b, Layout(b).Entry(u"") + 120, 0x7FFFFFC0); },
     kTXStgTruncated},
    {"mini FAT count past the file", [](Bytes& b) { Set32(b, 0x40, 0x00FFFFFF); }, kTXStgTruncated},
    {"DIFAT loop",
     [](Bytes& b) {
       // 240 FAT sectors fit in the file's size but exceed the 109 header slots. One DIFAT sector
       // adds 127, reaching 236, so a second is needed, and the last slot of sector 109 names
       // sector 109 again.
       Set32(b, 0x2C, 240);
       for (uint32_t i = 0; i < 109; ++i) Set32(b, 0x4C + 4 * i, i);
       Set32(b, 0x44, 109);
       Set32(b, 512 + 109 * 512 + 127 * 4, 109);
     },
     kTXStgBadSectorChain},
    {"DIFAT outside the file",
     [](Bytes& b) {
       Set32(b, 0x2C, 240);
       Set32(b, 0x44, 0x00FFFFFF);
     },
     kTXStgBadSectorChain},
};

TEST(DamagedFile, EachDamageFailsWithItsErrorAndLeavesTheFileAsItWas) {
  for (const auto& dc : kCases) {
    Bytes bytes = BaseFile();
    dc.damage(bytes);
    for (int32_t access : {2, 0}) {
      // Clears the previous open's error, so the code checked below comes from this one.
      TXStorecon::ResetForTests();
      TXMemoryStorageFile mem(bytes);
      std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&mem, 2, access, 1));
      // An empty file opened for writing is a new container; nothing else opens.
      bool opens = access == 0 && bytes.empty();
      EXPECT_EQ(c != nullptr, opens) << dc.name;
      EXPECT_EQ(TXStorecon::GetLastError(), opens ? 0 : dc.error) << dc.name << " (access " << access << ")";
      // Compared while the container is still alive, so this covers opening alone, even for the
      // new container made from an empty file.
      EXPECT_EQ(mem.GetBytes(), bytes) << dc.name;
    }
  }
}

TEST(DamagedFile, TheSoundBaseFileOpens) {
  TXMemoryStorageFile mem(BaseFile());
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&mem, 0, 2, 1));
  ASSERT_NE(c, nullptr) << TXStorecon::GetLastError();
  EXPECT_TRUE(c->HasStream("big"));
  EXPECT_TRUE(c->HasSubStorage("S"));
}

// Random damage: whatever the reader accepts can be read whole, saved and
// read again; whatever it refuses fails with one of the defined codes.
TEST(DamagedFile, RandomDamageNeverCrashes) {
  // The fixed seed repeats the same damage on every run, so a failing round can be reproduced.
  std::mt19937 rng(12345);
  int opened = 0;
  for (int round = 0; round < 1500; ++round) {
    Bytes bytes = BaseFile();
    int flips = 1 + static_cast<int>(rng() % 8);
    for (int i = 0; i < flips; ++i) {
      // Mostly the header and the structures at the end, where damage matters.
      size_t at = (rng() % 2) ? rng() % 512 : bytes.size() - 1 - rng() % 4096;
      bytes[at] = static_cast<uint8_t>(rng());
    }
    if (rng() % 10 == 0) bytes.resize(rng() % bytes.size());
    TXStorecon::ResetForTests();
    TXMemoryStorageFile mem(bytes);
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&mem, 0, 0, 1));
    if (!c) {
      int32_t e = TXStorecon::GetLastError();
      EXPECT_TRUE(e >= 1 && e <= 12) << e;
      continue;
    }
    ++opened;
    for (const char* name : {"big", "small1", "small2"}) {
      // Damage may have renamed or unlinked a stream, so a missing one is skipped.
      if (TXStorageStream* s = c->OpenStream(name)) {
        TXVirtualInputStream* in = s->GetInputStream();
        Bytes all(in->GetRemaining());
        EXPECT_EQ(in->Read(all.data(), all.size()), all.size());
        EXPECT_TRUE(c->CloseStream(s).Succeeded());
      }
    }
    ASSERT_TRUE(c->Commit().Succeeded());
    // The argument is evaluated first, so the file is reopened before the old container is
    // destroyed.
    c.reset(TXStorageContainer::OpenMemory(&mem, 0, 2, 1));
    EXPECT_NE(c, nullptr) << "a saved container reopens";
  }
  // Without this, the test would also pass if every round were refused and the read and save path
  // never ran.
  EXPECT_GT(opened, 0);
}

}  // namespace
