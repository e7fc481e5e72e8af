// Runs the fuzz entry without libFuzzer: over the files named on the command
// line, or (without arguments) over random damage of a generated container
// for the number of rounds given by STORECON_FUZZ_ROUNDS (default 20000).

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "storecon/storage_container.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<uint8_t> Seed() {
  TXMemoryStorageFile mem;
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&mem, 2, 0, 1));
  auto put = [](TXStorage* s, const char* name, size_t n) {
    TXStorageStream* st = s->CreateStream(name);
    std::vector<uint8_t> b(n, static_cast<uint8_t>(n));
    st->GetOutputStream()->Write(b.data(), n);
    (void)s->CloseStream(st);
  };
  put(c.get(), "big", 9000);
  put(c.get(), "small", 100);
  TXStorage* s = c->CreateSubStorage("S");
  put(s, "inner", 300);
  (void)c->CloseSubStorage(s);
  (void)c->Commit();
  return mem.GetBytes();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    for (int i = 1; i < argc; ++i) {
      std::ifstream f(argv[i], std::ios::binary);
      std::vector<uint8_t> b{std::istreambuf_iterator<char>(f), {}};
      LLVMFuzzerTestOneInput(b.data(), b.size());
    }
    return 0;
  }
  const char* r = std::getenv("STORECON_FUZZ_ROUNDS");
  long rounds = r ? std::atol(r) : 20000;
  const std::vector<uint8_t> seed = Seed();
  std::mt19937 rng(1);
  for (long i = 0; i < rounds; ++i) {
    std::vector<uint8_t> b = seed;
    for (int k = 1 + static_cast<int>(rng() % 16); k > 0; --k) b[rng() % b.size()] = static_cast<uint8_t>(rng());
    if (rng() % 8 == 0) b.resize(rng() % b.size());
    LLVMFuzzerTestOneInput(b.data(), b.size());
  }
  std::printf("storecon_fuzz: %ld rounds\n", rounds);
  return 0;
}
