/*
 * Turns a node tree into a compound file by fixing every sector position first and then sending
 * the bytes to a Sink front to back, because a Sink can only append. Flatten numbers the nodes,
 * Layout sizes the regions and sets their start sectors, and the Write steps emit those regions in
 * the order Layout assumed. They share m_entries, whose order decides the directory ids, the
 * placement of stream data and the order of the chains. A step that fails ends the run, and bytes
 * already sent stay in the sink.
 */
#include "storecon/internal/cfb_writer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "storecon/storecon.h"

namespace txstorecon {
namespace {

// A directory entry in the making; its index in m_entries is its id, and left, right and child are
// such indices. The start counts mini sectors when mini is set and full sectors otherwise.
// Storages and empty streams keep count 0 and an end-of-chain start.
struct Entry {
  const Node* node = nullptr;
  uint32_t left = kNoStream;
  uint32_t right = kNoStream;
  uint32_t child = kNoStream;
  bool red = false;
  uint32_t start = kEndOfChain;
  bool mini = false;
  uint64_t count = 0;  // sectors or mini sectors
};

// Rounds up, so 513 bytes in 512-byte sectors give 2, while 0 gives 0. The divisor must not be 0.
uint64_t CeilDiv(uint64_t a, uint64_t b) { return (a + b - 1) / b; }

// Builds a size-balanced tree over ids[lo, hi): every null link lies on the
// last two levels, so colouring the deepest level red (below the root) and
// the rest black gives a valid red-black tree.
uint32_t BuildTree(std::vector<Entry>& entries, const std::vector<uint32_t>& ids, size_t lo, size_t hi, int depth,
                   int deepest) {
  if (lo >= hi) return kNoStream;
  // Takes the lower middle: four ids give root ids[1], left child ids[0] and right child ids[2],
  // whose own right child ids[3] is alone on the deepest level. The test above keeps hi - lo - 1
  // from wrapping.
  size_t mid = lo + (hi - lo - 1) / 2;
  uint32_t id = ids[mid];
  entries[id].left = BuildTree(entries, ids, lo, mid, depth + 1, deepest);
  entries[id].right = BuildTree(entries, ids, mid + 1, hi, depth + 1, deepest);
  // The depth test keeps the root black when a storage has a single child, where the deepest level
  // is the root itself.
  entries[id].red = depth == deepest && depth > 0;
  return id;
}

// The last level BuildTree reaches for n ids: 3 ids give 1, 4 ids give 2.
int Deepest(size_t n) {
  int d = 0;
  while ((size_t{2} << d) <= n) ++d;  // floor(log2(n))
  return d;
}

// Good for one Run, since Flatten appends to m_entries without clearing it. The root and the sink
// are held by reference and must outlive the writer.
class Writer {
 public:
  Writer(const Node& root, Sink& out) : m_root(root), m_out(out) {}

  int32_t Run() {
    Flatten();
    // Layout comes before the first write, so a tree that is too large is refused with the sink
    // untouched. These tests rely on kTXStgNoError being zero.
    if (int32_t e = Layout()) return e;
    if (int32_t e = WriteHeader()) return e;
    if (int32_t e = WriteLargeStreams()) return e;
    if (int32_t e = WriteMiniStream()) return e;
    if (int32_t e = WriteDirectory()) return e;
    if (int32_t e = WriteMiniFat()) return e;
    if (int32_t e = WriteFat()) return e;
    return WriteDifat();
  }

 private:
  bool Put(const void* p, size_t n) { return n == 0 || m_out.Write(p, n); }
  bool Pad(uint64_t n) {
    static const uint8_t kZeros[kSectorSize] = {};
    while (n > 0) {
      size_t k = static_cast<size_t>(std::min<uint64_t>(n, sizeof(kZeros)));
      if (!Put(kZeros, k)) return false;
      n -= k;
    }
    return true;
  }
  // Asked before a part's first byte, so an injected failure falls between parts. Parts with
  // nothing to write return before asking.
  int32_t Part() { return TXStorecon::ShouldFailWrite() ? kTXStgWriteFailed : kTXStgNoError; }

  void Flatten() {
    // The root must be entry 0, where the format expects it.
    m_entries.push_back({&m_root});
    std::vector<uint32_t> todo{0};
    std::vector<uint32_t> ids;
    while (!todo.empty()) {
      // Kept as an index, not a reference to the entry, because the push_back below may move
      // m_entries.
      uint32_t sid = todo.back();
      todo.pop_back();
      const Node* storage = m_entries[sid].node;
      ids.clear();
      for (const auto& [key, child] : storage->children) {  // already in the format's order
        ids.push_back(static_cast<uint32_t>(m_entries.size()));
        m_entries.push_back({child.get()});
      }
      // Runs after the loop because BuildTree writes links into the children's entries, which must
      // exist by then.
      m_entries[sid].child = BuildTree(m_entries, ids, 0, ids.size(), 0, ids.empty() ? 0 : Deepest(ids.size()));
      for (uint32_t id : ids)
        if (m_entries[id].node->IsStorage()) todo.push_back(id);
    }
  }

  int32_t Layout() {
    uint64_t sector = 0, mini = 0;
    for (auto& e : m_entries) {
      const Node& n = *e.node;
      if (n.kind != Node::Kind::kStream || n.size == 0) continue;
      // Checked before the size is turned into sector counts.
      if (n.size > kMaxStreamSize) return kTXStgTooLarge;
      e.mini = n.size < kMiniStreamCutoff;
      if (e.mini) {
        e.count = CeilDiv(n.size, kMiniSectorSize);
        // Mini sectors are numbered on their own, from the start of the mini stream: with 64-byte
        // mini sectors, streams of 100 and 10 bytes start at 0 and 2.
        e.start = static_cast<uint32_t>(mini);
        mini += e.count;
      } else {
        e.count = CeilDiv(n.size, kSectorSize);
        // Tested before the cast below, so the start fits in 32 bits.
        if (sector + e.count >= kMaxRegSect) return kTXStgTooLarge;
        e.start = static_cast<uint32_t>(sector);
        sector += e.count;
      }
    }
    m_largeSectors = sector;
    m_miniSectors = mini;
    m_miniStreamSectors = CeilDiv(mini * kMiniSectorSize, kSectorSize);
    m_dirSectors = CeilDiv(m_entries.size(), kDirEntriesPerSector);
    m_miniFatSectors = CeilDiv(mini, kEntriesPerSector);
    uint64_t data = m_largeSectors + m_miniStreamSectors + m_dirSectors + m_miniFatSectors;
    uint64_t fat = 0, difat = 0;
    // The FAT also has to describe its own sectors and those of the DIFAT, so the counts are
    // raised until they hold still. With 128 entries per sector, 128 data sectors first ask for 1
    // FAT sector, then 2 (129 entries), and 2 again (130), which ends the loop.
    for (;;) {
      uint64_t f = CeilDiv(data + fat + difat, kEntriesPerSector);
      // The test keeps the unsigned subtraction from wrapping while the header alone can list the
      // FAT sectors.
      uint64_t d = f > kHeaderDifatCount ? CeilDiv(f - kHeaderDifatCount, kDifatPerSector) : 0;
      if (f == fat && d == difat) break;
      fat = f;
      difat = d;
    }
    m_fatSectors = fat;
    m_difatSectors = difat;
    m_total = data + fat + difat;
    // The Write steps narrow start sectors and counts to 32 bits and depend on this limit.
    if (m_total >= kMaxRegSect || m_entries.size() >= kMaxRegSect) return kTXStgTooLarge;
    // Sector 0 is the one right after the header. The starts are running sums in file order, so a
    // region that moves here must also move in Run and WriteFat.
    m_miniStreamStart = m_largeSectors;
    m_dirStart = m_miniStreamStart + m_miniStreamSectors;
    m_miniFatStart = m_dirStart + m_dirSectors;
    m_fatStart = m_miniFatStart + m_miniFatSectors;
    m_difatStart = m_fatStart + m_fatSectors;
    return kTXStgNoError;
  }

  int32_t WriteHeader() {
    if (int32_t e = Part()) return e;
    uint8_t h[kSectorSize] = {};
    std::memcpy(h, kSignature, sizeof(kSignature));
    Put16(h + 0x18, 0x003E);
    Put16(h + 0x1A, 3);
    Put16(h + 0x1C, 0xFFFE);
    // Shifts for the sector and mini sector sizes, 1 << 9 = 512 and 1 << 6 = 64; they must agree
    // with kSectorSize and kMiniSectorSize.
    Put16(h + 0x1E, 9);
    Put16(h + 0x20, 6);
    Put32(h + 0x2C, static_cast<uint32_t>(m_fatSectors));
    Put32(h + 0x30, static_cast<uint32_t>(m_dirStart));
    Put32(h + 0x38, kMiniStreamCutoff);
    // An empty mini FAT needs the end mark, because its computed start is then the first FAT
    // sector.
    Put32(h + 0x3C, m_miniFatSectors ? static_cast<uint32_t>(m_miniFatStart) : kEndOfChain);
    Put32(h + 0x40, static_cast<uint32_t>(m_miniFatSectors));
    Put32(h + 0x44, m_difatSectors ? static_cast<uint32_t>(m_difatStart) : kEndOfChain);
    Put32(h + 0x48, static_cast<uint32_t>(m_difatSectors));
    // Lists the first FAT sectors: 3 of them from sector 40 give 40, 41, 42 and then free slots.
    // WriteDifat continues where this stops.
    for (uint32_t i = 0; i < kHeaderDifatCount; ++i)
      Put32(h + 0x4C + 4 * i, i < m_fatSectors ? static_cast<uint32_t>(m_fatStart + i) : kFreeSect);
    return Put(h, sizeof(h)) ? kTXStgNoError : kTXStgWriteFailed;
  }

  // Writes a stream's bytes, straight from the image when it was not changed.
  bool PutStream(const Node& n) {
    if (!n.image) return Put(n.data.data(), static_cast<size_t>(n.size));
    uint64_t left = n.size;
    for (uint64_t off : n.chunks) {
      // The last chunk is cut to what is left: 1000 bytes in 512-byte chunks go out as 512 and
      // 488.
      size_t k = static_cast<size_t>(std::min<uint64_t>(left, n.chunkSize));
      if (!Put(n.image->data() + off, k)) return false;
      left -= k;
    }
    return true;
  }

  // Walks m_entries in the order Layout used, so each stream lands on its start sector without
  // seeking.
  int32_t WriteLargeStreams() {
    for (const auto& e : m_entries) {
      if (e.mini || e.count == 0) continue;
      if (int32_t err = Part()) return err;
      // Fills the last sector: 5000 bytes take 10 sectors of 512, so 120 zeros follow.
      if (!PutStream(*e.node) || !Pad(e.count * kSectorSize - e.node->size)) return kTXStgWriteFailed;
    }
    return kTXStgNoError;
  }

  int32_t WriteMiniStream() {
    if (m_miniSectors == 0) return kTXStgNoError;
    if (int32_t err = Part()) return err;
    for (const auto& e : m_entries) {
      if (!e.mini || e.count == 0) continue;
      if (!PutStream(*e.node) || !Pad(e.count * kMiniSectorSize - e.node->size)) return kTXStgWriteFailed;
    }
    // Rounds the whole mini stream up to full sectors: 3 mini sectors are 192 bytes and need 320
    // more.
    return Pad(m_miniStreamSectors * kSectorSize - m_miniSectors * kMiniSectorSize) ? kTXStgNoError
                                                                                    : kTXStgWriteFailed;
  }

  int32_t WriteDirectory() {
    if (int32_t err = Part()) return err;
    std::vector<uint8_t> buf(static_cast<size_t>(m_dirSectors * kSectorSize), 0);
    for (size_t i = 0; i < m_dirSectors * kDirEntriesPerSector; ++i) {
      uint8_t* p = buf.data() + i * kDirEntrySize;
      // Set for unused slots too, since a zero link would point at the root entry.
      Put32(p + 68, kNoStream);
      Put32(p + 72, kNoStream);
      Put32(p + 76, kNoStream);
      if (i >= m_entries.size()) continue;
      const Entry& e = m_entries[i];
      const Node& n = *e.node;
      size_t units = std::min(n.name16.size(), kMaxNameUnits);
      for (size_t k = 0; k < units; ++k) Put16(p + 2 * k, n.name16[k]);
      // The length is in bytes and includes the terminator, which is already zero in the buffer: 5
      // units give 12.
      Put16(p + 64, static_cast<uint16_t>((units + 1) * 2));
      p[66] = n.kind == Node::Kind::kRoot ? kTypeRoot : n.kind == Node::Kind::kStorage ? kTypeStorage : kTypeStream;
      p[67] = e.red ? 0 : 1;
      Put32(p + 68, e.left);
      Put32(p + 72, e.right);
      Put32(p + 76, e.child);
      std::memcpy(p + 80, n.clsid, 16);
      Put32(p + 96, n.stateBits);
      Put64(p + 100, n.created);
      Put64(p + 108, n.modified);
      // The root entry locates the mini stream. Its length covers whole mini sectors but not the
      // padding up to the sector end. Storages leave both fields zero.
      if (n.kind == Node::Kind::kRoot) {
        Put32(p + 116, m_miniSectors ? static_cast<uint32_t>(m_miniStreamStart) : kEndOfChain);
        Put64(p + 120, m_miniSectors * kMiniSectorSize);
      } else if (n.kind == Node::Kind::kStream) {
        Put32(p + 116, e.count ? e.start : kEndOfChain);
        Put64(p + 120, n.size);
      }
    }
    return Put(buf.data(), buf.size()) ? kTXStgNoError : kTXStgWriteFailed;
  }

  // Writes a table of 32-bit entries: consecutive chains, then free entries.
  bool PutTable(std::vector<uint32_t>& table, uint64_t sectors) {
    table.resize(static_cast<size_t>(sectors * kEntriesPerSector), kFreeSect);
    return Put(table.data(), table.size() * 4);
  }
  // Each entry holds the number of the next sector, so t.size() must equal start on entry: start 5
  // and count 3 append 6, 7 and the end mark. A count of 0 appends nothing.
  static void Chain(std::vector<uint32_t>& t, uint64_t start, uint64_t count) {
    for (uint64_t i = 0; i < count; ++i)
      t.push_back(i + 1 < count ? static_cast<uint32_t>(start + i + 1) : kEndOfChain);
  }

  int32_t WriteMiniFat() {
    if (m_miniFatSectors == 0) return kTXStgNoError;
    if (int32_t err = Part()) return err;
    std::vector<uint32_t> t;
    t.reserve(static_cast<size_t>(m_miniFatSectors * kEntriesPerSector));
    for (const auto& e : m_entries)
      if (e.mini && e.count) Chain(t, e.start, e.count);
    return PutTable(t, m_miniFatSectors) ? kTXStgNoError : kTXStgWriteFailed;
  }

  int32_t WriteFat() {
    if (int32_t err = Part()) return err;
    std::vector<uint32_t> t;
    t.reserve(static_cast<size_t>(m_fatSectors * kEntriesPerSector));
    for (const auto& e : m_entries)
      if (!e.mini && e.count) Chain(t, e.start, e.count);
    // The chains must follow the region order set in Layout, because a table position is a sector
    // number.
    Chain(t, m_miniStreamStart, m_miniStreamSectors);
    Chain(t, m_dirStart, m_dirSectors);
    Chain(t, m_miniFatStart, m_miniFatSectors);
    // FAT and DIFAT sectors get marks instead of chains; they are found through the header and the
    // DIFAT.
    t.insert(t.end(), static_cast<size_t>(m_fatSectors), kFatSect);
    t.insert(t.end(), static_cast<size_t>(m_difatSectors), kDifSect);
    return PutTable(t, m_fatSectors) ? kTXStgNoError : kTXStgWriteFailed;
  }

  int32_t WriteDifat() {
    if (m_difatSectors == 0) return kTXStgNoError;
    if (int32_t err = Part()) return err;
    std::vector<uint32_t> t(static_cast<size_t>(m_difatSectors * kEntriesPerSector), kFreeSect);
    // The header already lists the FAT sectors before this one.
    uint64_t fat = kHeaderDifatCount;
    for (uint64_t s = 0; s < m_difatSectors; ++s) {
      uint32_t* p = t.data() + s * kEntriesPerSector;
      for (uint32_t i = 0; i < kDifatPerSector && fat < m_fatSectors; ++i, ++fat)
        p[i] = static_cast<uint32_t>(m_fatStart + fat);
      // The last slot of a DIFAT sector links to the next one, which is why it holds one FAT
      // sector fewer than it has entries.
      p[kDifatPerSector] = s + 1 < m_difatSectors ? static_cast<uint32_t>(m_difatStart + s + 1) : kEndOfChain;
    }
    return Put(t.data(), t.size() * 4) ? kTXStgNoError : kTXStgWriteFailed;
  }

  const Node& m_root;
  Sink& m_out;
  std::vector<Entry> m_entries;
  uint64_t m_largeSectors = 0, m_miniSectors = 0, m_miniStreamSectors = 0, m_dirSectors = 0;
  uint64_t m_miniFatSectors = 0, m_fatSectors = 0, m_difatSectors = 0, m_total = 0;
  uint64_t m_miniStreamStart = 0, m_dirStart = 0, m_miniFatStart = 0, m_fatStart = 0, m_difatStart = 0;
};

}  // namespace

int32_t WriteImage(const Node& root, Sink& out) {
  Writer w(root, out);
  return w.Run();
}

}  // namespace txstorecon
