/*
 * Turns the bytes of a compound file into a tree of nodes, refusing an image whose structures
 * contradict each other or its size. ParseImage runs one Reader, which loads the header, FAT,
 * directory chain and mini FAT in that order, because each step uses tables filled by earlier
 * ones, and then builds the tree. Sectors are claimed as they are reached, so a loop or a sector
 * shared by two structures ends the parse. Stream contents are not copied: a node gets offsets
 * into the image and a shared pointer to it.
 */
#include "storecon/internal/cfb_reader.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "storecon/storecon.h"

namespace txstorecon {
namespace {

class Reader {
 public:
  // m_bytes refers to the object m_image owns, so holding m_image keeps that reference valid for
  // the reader's life.
  explicit Reader(const std::shared_ptr<const Image>& image) : m_image(image), m_bytes(*image) {}

  // The first error skips the remaining steps. `root` is assigned only at the end of BuildTree, so
  // a failed run leaves the caller's pointer as it was; `detail` is empty on success.
  int32_t Run(std::unique_ptr<Node>& root, TXString& detail) {
    int32_t e = ReadHeader();
    if (e == kTXStgNoError) e = ReadFat();
    if (e == kTXStgNoError) e = ReadDirectoryChain();
    if (e == kTXStgNoError) e = ReadMiniFat();
    if (e == kTXStgNoError) e = BuildTree(root);
    detail = m_detail;
    return e;
  }

 private:
  int32_t Fail(int32_t code, const char* why) {
    m_detail = why;
    return code;
  }

  // Sector 0 follows the 512-byte header, so sector 3 starts at 2048. The 64-bit arithmetic
  // matters because a 32-bit index times 512 can exceed 32 bits.
  uint64_t SectorOffset(uint32_t s) const { return kSectorSize + static_cast<uint64_t>(s) * kSectorSize; }
  // False also for a last sector that is only partly present, although m_sectorCount includes it.
  bool SectorInside(uint32_t s) const { return s < m_sectorCount && SectorOffset(s) + kSectorSize <= m_bytes.size(); }
  // Does no check of its own: callers test SectorInside first, as they read anywhere in the 512
  // bytes.
  const uint8_t* Sector(uint32_t s) const { return m_bytes.data() + SectorOffset(s); }

  int32_t ReadHeader() {
    // The signature is tested before the header length, so a short file of another kind is
    // reported as refused and not as truncated.
    if (m_bytes.size() < sizeof(kSignature) || std::memcmp(m_bytes.data(), kSignature, sizeof(kSignature)) != 0)
      return Fail(kTXStgRefused, "no compound-file signature");
    if (m_bytes.size() < kSectorSize) return Fail(kTXStgTruncated, "header cut short");
    const uint8_t* h = m_bytes.data();
    if (Get16(h + 0x1C) != 0xFFFE) return Fail(kTXStgRefused, "bad byte-order mark");
    if (Get16(h + 0x1A) != 3) return Fail(kTXStgRefused, "not a version 3 compound file");
    if (Get16(h + 0x1E) != 9 || Get16(h + 0x20) != 6) return Fail(kTXStgRefused, "unsupported sector size");
    if (Get32(h + 0x38) != kMiniStreamCutoff) return Fail(kTXStgRefused, "unsupported mini-stream cut-off");
    // Rounds up so that a partial last sector counts: 1300 bytes give 2 sectors, the second
    // holding 276 bytes. The cap keeps valid indexes below the special marks such as kEndOfChain.
    m_sectorCount = static_cast<uint32_t>(
        std::min<uint64_t>((m_bytes.size() - kSectorSize + kSectorSize - 1) / kSectorSize, kMaxRegSect));
    m_fatCount = Get32(h + 0x2C);
    m_firstDir = Get32(h + 0x30);
    m_firstMiniFat = Get32(h + 0x3C);
    m_miniFatCount = Get32(h + 0x40);
    m_firstDifat = Get32(h + 0x44);
    m_used.assign(m_sectorCount, 0);
    return kTXStgNoError;
  }

  // Marks a sector as belonging to a structure; a sector reached twice means
  // a loop or two structures sharing it.
  int32_t Claim(uint32_t s) {
    // The error depends on what the FAT could describe. With one FAT sector it covers indexes 0 to
    // 127, so in a file of 100 sectors index 110 means truncation, while 200 means a bad chain.
    if (s >= m_sectorCount) {
      // An index the FAT could describe points past a file that was cut short.
      if (s < static_cast<uint64_t>(m_fatCount) * kEntriesPerSector)
        return Fail(kTXStgTruncated, "sector past the end of the file");
      return Fail(kTXStgBadSectorChain, "sector index outside the file");
    }
    if (m_used[s]) return Fail(kTXStgBadSectorChain, "sector chain loops or is shared");
    m_used[s] = 1;
    return kTXStgNoError;
  }

  int32_t ReadFat() {
    // Each FAT sector takes up a sector of the file, so this bounds the allocations below by the
    // size of the image.
    if (m_fatCount > m_sectorCount) return Fail(kTXStgTruncated, "more FAT sectors than the file holds");
    std::vector<uint32_t> fatSectors;
    fatSectors.reserve(m_fatCount);
    const uint8_t* h = m_bytes.data();
    // The header lists the first 109 FAT sectors and each DIFAT sector up to 127 more. For 300 FAT
    // sectors that is 109 from the header, 127 from the first DIFAT sector and 64 from the second.
    for (uint32_t i = 0; i < kHeaderDifatCount && fatSectors.size() < m_fatCount; ++i)
      fatSectors.push_back(Get32(h + 0x4C + 4 * i));
    uint32_t difat = m_firstDifat;
    while (fatSectors.size() < m_fatCount) {
      if (difat >= kMaxRegSect) return Fail(kTXStgBadSectorChain, "DIFAT chain ends early");
      // Claiming the sector also ends a DIFAT chain that loops back on itself.
      if (int32_t e = Claim(difat)) return e;
      if (!SectorInside(difat)) return Fail(kTXStgTruncated, "DIFAT sector past the end");
      const uint8_t* p = Sector(difat);
      for (uint32_t i = 0; i < kDifatPerSector && fatSectors.size() < m_fatCount; ++i)
        fatSectors.push_back(Get32(p + 4 * i));
      difat = Get32(p + 4 * kDifatPerSector);
    }
    m_fat.resize(static_cast<size_t>(m_fatCount) * kEntriesPerSector);
    for (uint32_t i = 0; i < m_fatCount; ++i) {
      uint32_t s = fatSectors[i];
      if (int32_t e = Claim(s)) return e;
      // Claim accepts a partial last sector, but the copy below needs all 512 bytes.
      if (!SectorInside(s)) return Fail(kTXStgTruncated, "FAT sector past the end");
      std::memcpy(m_fat.data() + static_cast<size_t>(i) * kEntriesPerSector, Sector(s), kSectorSize);
    }
    return kTXStgNoError;
  }

  // Follows a FAT chain. With `count`, exactly that many sectors are taken;
  // without, the chain runs to its end mark.
  int32_t FollowChain(uint32_t start, std::optional<uint64_t> count, std::vector<uint32_t>& out) {
    out.clear();
    if (count && *count > m_sectorCount) return Fail(kTXStgTruncated, "chain longer than the file");
    uint32_t s = start;
    // With a count the loop stops after that many sectors and does not look for an end mark.
    // Without one, Claim guarantees an end, since no sector can be taken twice. Whether the
    // sectors are complete is left to the caller.
    while (count ? out.size() < *count : s != kEndOfChain) {
      // An early end mark or a free mark is refused here or by Claim, because neither can be a
      // sector index of the file.
      if (s >= m_fat.size()) return Fail(kTXStgBadSectorChain, "sector chain leaves the FAT");
      if (int32_t e = Claim(s)) return e;
      out.push_back(s);
      s = m_fat[s];
    }
    return kTXStgNoError;
  }

  int32_t ReadDirectoryChain() {
    if (int32_t e = FollowChain(m_firstDir, std::nullopt, m_dirSectors)) return e;
    if (m_dirSectors.empty()) return Fail(kTXStgBadDirectory, "no directory");
    // Entry reads from these sectors without checking, so each must be complete before any entry
    // is used.
    for (uint32_t s : m_dirSectors)
      if (!SectorInside(s)) return Fail(kTXStgTruncated, "directory sector past the end");
    m_entryCount = m_dirSectors.size() * kDirEntriesPerSector;
    return kTXStgNoError;
  }

  int32_t ReadMiniFat() {
    // The table then stays empty, which makes LoadStream refuse any non-empty stream below the
    // cut-off.
    if (m_miniFatCount == 0) return kTXStgNoError;
    std::vector<uint32_t> sectors;
    if (int32_t e = FollowChain(m_firstMiniFat, m_miniFatCount, sectors)) return e;
    m_miniFat.resize(sectors.size() * kEntriesPerSector);
    for (size_t i = 0; i < sectors.size(); ++i) {
      if (!SectorInside(sectors[i])) return Fail(kTXStgTruncated, "mini FAT sector past the end");
      std::memcpy(m_miniFat.data() + i * kEntriesPerSector, Sector(sectors[i]), kSectorSize);
    }
    return kTXStgNoError;
  }

  // Needs id < m_entryCount. Entry 6, for example, is in the second directory sector, 256 bytes
  // in.
  const uint8_t* Entry(uint32_t id) const {
    return Sector(m_dirSectors[id / kDirEntriesPerSector]) + (id % kDirEntriesPerSector) * kDirEntrySize;
  }

  int32_t ReadName(const uint8_t* e, std::u16string& name) {
    // The length is in bytes and includes the terminating zero: 10 means 4 units with the zero at
    // offset 8. The limit of 64 keeps the reads inside the name field. A length of 2 gives an
    // empty name, which BuildTree accepts for the root only.
    uint16_t bytes = Get16(e + 64);
    if (bytes < 2 || bytes > 64 || (bytes & 1)) return Fail(kTXStgBadDirectory, "bad name length");
    size_t units = bytes / 2 - 1;
    if (Get16(e + 2 * units) != 0) return Fail(kTXStgBadDirectory, "name not terminated");
    name.clear();
    for (size_t i = 0; i < units; ++i) {
      char16_t c = static_cast<char16_t>(Get16(e + 2 * i));
      if (c == 0) return Fail(kTXStgBadDirectory, "zero inside a name");
      name.push_back(c);
    }
    return kTXStgNoError;
  }

  void FillCommon(const uint8_t* e, Node& n, std::u16string name16) {
    n.name16 = std::move(name16);
    // name16 stays the exact name; the UTF-8 form can lose an unpaired surrogate, so lookups are
    // keyed from name16.
    n.name = TXString(Utf16ToUtf8(n.name16));
    std::memcpy(n.clsid, e + 80, 16);
    n.stateBits = Get32(e + 96);
    n.created = Get64(e + 100);
    n.modified = Get64(e + 108);
  }

  // The root entry's start sector and size describe the mini stream, which holds the data of the
  // small streams. It must be read before any of them is loaded.
  int32_t ReadMiniStream(const uint8_t* rootEntry) {
    m_miniStreamSize = Get32(rootEntry + 120);  // version 3: the high half is not part of the size
    if (m_miniStreamSize == 0) return kTXStgNoError;
    uint64_t sectors = (m_miniStreamSize + kSectorSize - 1) / kSectorSize;
    if (int32_t e = FollowChain(Get32(rootEntry + 116), sectors, m_miniStreamSectors)) return e;
    // Taking the smaller of the two counts means that an index below m_miniUsed.size() is valid
    // both in m_miniFat and in m_miniStreamSectors.
    m_miniUsed.assign(std::min<uint64_t>(m_miniFat.size(), m_miniStreamSize / kMiniSectorSize), 0);
    return kTXStgNoError;
  }

  int32_t LoadStream(const uint8_t* e, Node& n) {
    n.size = Get32(e + 120);  // version 3: the high half is not part of the size
    // An empty stream returns before its start sector is looked at and keeps no reference to the
    // image.
    if (n.size == 0) return kTXStgNoError;
    uint32_t start = Get32(e + 116);
    n.image = m_image;
    // A stream of exactly 4096 bytes uses ordinary sectors; one of 4095 lies in the mini stream.
    if (n.size >= kMiniStreamCutoff) {
      uint64_t count = (n.size + kSectorSize - 1) / kSectorSize;
      std::vector<uint32_t> sectors;
      if (int32_t err = FollowChain(start, count, sectors)) return err;
      n.chunkSize = kSectorSize;
      n.chunks.reserve(sectors.size());
      for (size_t i = 0; i < sectors.size(); ++i) {
        uint64_t off = SectorOffset(sectors[i]);
        // The last chunk needs only the bytes the stream uses, so a file may end inside its final
        // sector: 5000 bytes take 10 sectors, with 392 bytes in the last.
        uint64_t len = (i + 1 == sectors.size()) ? n.size - i * kSectorSize : kSectorSize;
        if (off + len > m_bytes.size()) return Fail(kTXStgTruncated, "stream data past the end");
        n.chunks.push_back(off);
      }
      return kTXStgNoError;
    }
    uint64_t count = (n.size + kMiniSectorSize - 1) / kMiniSectorSize;
    // Checked before reserve, so a false size cannot ask for more chunks than the mini stream has.
    if (count > m_miniUsed.size()) return Fail(kTXStgBadSectorChain, "mini stream too small for its streams");
    n.chunkSize = kMiniSectorSize;
    n.chunks.reserve(static_cast<size_t>(count));
    uint32_t m = start;
    for (uint64_t i = 0; i < count; ++i) {
      if (m >= m_miniUsed.size()) return Fail(kTXStgBadSectorChain, "mini sector outside the mini stream");
      if (m_miniUsed[m]) return Fail(kTXStgBadSectorChain, "mini sector chain loops or is shared");
      m_miniUsed[m] = 1;
      // Eight mini sectors fit in a sector: mini sector 13 is in the second sector of the mini
      // stream, 320 bytes in.
      uint64_t off = SectorOffset(m_miniStreamSectors[m / 8]) + (m % 8) * kMiniSectorSize;
      uint64_t len = (i + 1 == count) ? n.size - i * kMiniSectorSize : kMiniSectorSize;
      // ReadMiniStream did not check that its sectors are complete, so the range is tested here
      // for each chunk.
      if (off + len > m_bytes.size()) return Fail(kTXStgTruncated, "mini stream data past the end");
      n.chunks.push_back(off);
      m = m_miniFat[m];
    }
    return kTXStgNoError;
  }

  int32_t BuildTree(std::unique_ptr<Node>& rootOut) {
    const uint8_t* r = Entry(0);
    if (r[66] != kTypeRoot) return Fail(kTXStgBadDirectory, "first entry is not the root");
    auto root = std::make_unique<Node>();
    root->kind = Node::Kind::kRoot;
    std::u16string rootName;
    if (int32_t e = ReadName(r, rootName)) return e;
    FillCommon(r, *root, std::move(rootName));
    // Comes before the walk because LoadStream depends on m_miniStreamSectors and m_miniUsed.
    if (int32_t e = ReadMiniStream(r)) return e;

    std::vector<uint8_t> seen(m_entryCount, 0);
    // The root counts as visited, so a link back to it is refused as a loop.
    seen[0] = 1;
    struct Pending {
      Node* storage;
      uint32_t treeRoot;
      int depth;
    };
    // An explicit stack replaces recursion, so nesting in the file does not use up the call stack.
    // The Node pointers stay valid when ownership moves into `children`, since only the unique_ptr
    // moves.
    std::vector<Pending> storages{{root.get(), Get32(r + 76), 0}};
    std::vector<uint32_t> walk;
    while (!storages.empty()) {
      Pending p = storages.back();
      storages.pop_back();
      // Every entry of the sibling tree, each at most once.
      walk.assign(1, p.treeRoot);
      while (!walk.empty()) {
        uint32_t id = walk.back();
        walk.pop_back();
        // Must precede the range check: kNoStream is the normal mark for an absent link and lies
        // outside the directory.
        if (id == kNoStream) continue;
        if (id >= m_entryCount) return Fail(kTXStgBadDirectory, "entry link outside the directory");
        if (seen[id]) return Fail(kTXStgBadDirectory, "directory tree loops");
        seen[id] = 1;
        const uint8_t* e = Entry(id);
        // Offsets 68 and 72 link the siblings, 76 the children. The order in which siblings are
        // stored is not checked, as the children are keyed again by folded name.
        walk.push_back(Get32(e + 68));
        walk.push_back(Get32(e + 72));
        uint8_t type = e[66];
        if (type != kTypeStorage && type != kTypeStream) return Fail(kTXStgBadDirectory, "bad entry type in the tree");
        std::u16string name16;
        if (int32_t err = ReadName(e, name16)) return err;
        if (name16.empty()) return Fail(kTXStgBadDirectory, "empty entry name");
        auto node = std::make_unique<Node>();
        node->kind = type == kTypeStorage ? Node::Kind::kStorage : Node::Kind::kStream;
        node->parent = p.storage;
        FillCommon(e, *node, std::move(name16));
        uint32_t child = Get32(e + 76);
        if (type == kTypeStream) {
          if (child != kNoStream) return Fail(kTXStgBadDirectory, "stream entry with children");
          if (int32_t err = LoadStream(e, *node)) return err;
        } else {
          // The root has depth 0 and its direct storages depth 1; a storage at exactly kMaxDepth
          // is still accepted.
          if (p.depth + 1 > kMaxDepth) return Fail(kTXStgBadDirectory, "storages nested too deep");
          storages.push_back({node.get(), child, p.depth + 1});
        }
        // Folding makes "Data" and "DATA" the same key, so a storage holding both is refused. The
        // key is built while `node` still owns the entry.
        std::u16string key = FoldName(node->name16);
        if (!p.storage->children.emplace(std::move(key), std::move(node)).second)
          return Fail(kTXStgBadDirectory, "two entries of the same name");
      }
    }
    rootOut = std::move(root);
    return kTXStgNoError;
  }

  std::shared_ptr<const Image> m_image;
  const Image& m_bytes;
  TXString m_detail;
  uint32_t m_sectorCount = 0;
  uint32_t m_fatCount = 0;
  uint32_t m_firstDir = 0;
  uint32_t m_firstMiniFat = 0;
  uint32_t m_miniFatCount = 0;
  uint32_t m_firstDifat = 0;
  // One flag per sector, shared by every structure of the file; Claim sets it.
  std::vector<uint8_t> m_used;
  std::vector<uint32_t> m_fat;
  std::vector<uint32_t> m_miniFat;
  std::vector<uint32_t> m_dirSectors;
  uint64_t m_entryCount = 0;
  uint64_t m_miniStreamSize = 0;
  std::vector<uint32_t> m_miniStreamSectors;
  // The same for mini sectors, which LoadStream marks itself because they are numbered separately.
  std::vector<uint8_t> m_miniUsed;
};

}  // namespace

// The reader and its tables go away on return; the streams' own shared pointers keep the image
// alive.
int32_t ParseImage(const std::shared_ptr<const Image>& image, std::unique_ptr<Node>& root, TXString& detail) {
  Reader reader(image);
  return reader.Run(root, detail);
}

}  // namespace txstorecon
