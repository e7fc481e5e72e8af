// Fuzz target for the container reader: any input either fails with one of
// storecon's error codes or gives a tree whose every stream reads whole and
// which writes out as an image that reads back.
//
// A libFuzzer program in the fuzz build (scripts/fuzz); otherwise
// fuzz_main.cpp runs the same entry over files or random damage.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "storecon/internal/cfb_reader.h"
#include "storecon/internal/cfb_writer.h"
#include "storecon/storecon.h"

namespace {

class VectorSink final : public txstorecon::Sink {
 public:
  bool Write(const void* data, size_t n) override {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + n);
    return true;
  }
  std::vector<uint8_t> bytes;
};

void ReadAll(const txstorecon::Node& n) {
  std::vector<const txstorecon::Node*> todo{&n};
  std::vector<uint8_t> buf(4096);
  while (!todo.empty()) {
    const txstorecon::Node* x = todo.back();
    todo.pop_back();
    for (uint64_t pos = 0; pos < x->size;) {
      size_t k = x->ReadAt(pos, buf.data(), buf.size());
      if (k == 0) std::abort();
      pos += k;
    }
    for (const auto& [key, child] : x->children) todo.push_back(child.get());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto image = std::make_shared<const txstorecon::Image>(data, data + size);
  std::unique_ptr<txstorecon::Node> root;
  TXString detail;
  int32_t e = txstorecon::ParseImage(image, root, detail);
  if (e != kTXStgNoError) {
    if (e < 1 || e > 12 || root) std::abort();
    return 0;
  }
  ReadAll(*root);
  VectorSink sink;
  if (txstorecon::WriteImage(*root, sink) != kTXStgNoError) return 0;  // e.g. too large
  auto again = std::make_shared<const txstorecon::Image>(std::move(sink.bytes));
  std::unique_ptr<txstorecon::Node> root2;
  if (txstorecon::ParseImage(again, root2, detail) != kTXStgNoError) std::abort();
  return 0;
}
