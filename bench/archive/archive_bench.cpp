// Writes and reads an archive of one million small objects and prints the
// throughput each way.
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "fndkit/archive.h"

namespace {

// The object the benchmark sends through the archive. SerializeOut and SerializeIn must handle the
// same fields in the same order with matching types, or each later field is read from the wrong
// place.
class TXBenchItem : public TXFirst {
  TX_DECLARE_DYNCREATE(TXBenchItem)
 public:
  TXSuccess SerializeOut(TXArchiveOut& ar) override {
    ar << m_id << m_left << m_top;
    // m_kind is an int32_t in memory but travels as a short, so its values must fit one; main only
    // uses 0 to 2. ReadShort has to stay paired with this call.
    ar.WriteShort(m_kind);
    ar << m_name;
    return TXSuccess::Success();
  }
  TXSuccess SerializeIn(TXArchiveIn& ar) override {
    ar >> m_id >> m_left >> m_top;
    m_kind = ar.ReadShort();
    ar >> m_name;
    return TXSuccess::From(ar.IsValid());
  }
  uint32_t m_id = 0;
  int32_t m_left = 0, m_top = 0, m_kind = 0;
  TXString m_name;
};
TX_IMPLEMENT_DYNCREATE(TXBenchItem, TXFirst)

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

}  // namespace

int main() {
  constexpr int kCount = 1'000'000;
  const TXArchiveHeader header("V1.01", "Bench Format", 1.014);
  std::vector<std::unique_ptr<TXBenchItem>> items;
  items.reserve(kCount);
  // Item 5, for example, gets id 5, left 15, top -5 and kind 2.
  for (int i = 0; i < kCount; ++i) {
    auto it = std::make_unique<TXBenchItem>();
    it->m_id = static_cast<uint32_t>(i);
    it->m_left = i * 3;
    it->m_top = -i;
    it->m_kind = i % 3;
    it->m_name = "cell";
    items.push_back(std::move(it));
  }

  TXMemoryOutputStream out;
  auto t0 = std::chrono::steady_clock::now();
  {
    // The inner scope destroys the archive before t1 is taken and before TakeData empties the
    // stream, so its teardown counts as writing time.
    TXArchiveOut ar(out, header);
    // The count goes first because the reader takes it with ReadCount before it asks for any
    // object.
    ar << static_cast<uint32_t>(kCount);
    for (auto& it : items) ar.WriteObject(it.get());
  }
  auto t1 = std::chrono::steady_clock::now();
  std::vector<uint8_t> bytes = out.TakeData();

  TXMemoryInputStream in(bytes);
  std::vector<std::unique_ptr<TXFirst>> back;
  back.reserve(kCount);
  auto t2 = std::chrono::steady_clock::now();
  {
    TXArchiveIn ar(in, header);
    uint32_t n = ar.ReadCount(1);
    // Stops at the first error, so the size check below also catches a short read.
    for (uint32_t i = 0; i < n && ar.IsValid(); ++i) back.emplace_back(ar.ReadObject(TX_RUNTIME_CLASS(TXBenchItem)));
    if (!ar.IsValid() || back.size() != kCount) {
      std::printf("read failed: %s\n", ar.GetError().c_str());
      return 1;
    }
  }
  auto t3 = std::chrono::steady_clock::now();

  double mb = static_cast<double>(bytes.size()) / 1e6;
  std::printf("objects        %d\n", kCount);
  std::printf("archive size   %.1f MB\n", mb);
  std::printf("write          %.3f s  %.0f MB/s  %.2f M objects/s\n", Seconds(t0, t1), mb / Seconds(t0, t1),
              kCount / Seconds(t0, t1) / 1e6);
  std::printf("read           %.3f s  %.0f MB/s  %.2f M objects/s\n", Seconds(t2, t3), mb / Seconds(t2, t3),
              kCount / Seconds(t2, t3) / 1e6);
  return 0;
}
