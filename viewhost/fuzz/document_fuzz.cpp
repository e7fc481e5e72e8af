// Fuzz target for whole documents: the input is a document file, opened in
// memory through the document engine as the program opens one (the module
// loader on the shipped configuration, the sample data as the data root).
// A document that opens has every report read and is saved; a saved
// document must open again and go through the same. Nothing may crash,
// leak or hang; refusals are expected.
//
// Seeded with the sample document that scripts/demo makes (scripts/fuzz).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "appframe/app_engine.h"
#include "gdm/data_paths.h"
#include "modloader/module_loader.h"
#include "sample_document.h"
#include "storecon/memory_storage_file.h"

namespace {

struct Program {
  TXModuleLoader loader;
  std::unique_ptr<TXAppEngine> app;
};

Program* g_program = nullptr;

TXDocEngine* Open(TXMemoryStorageFile& file, TXString& why) {
  return g_program->app->OpenDocumentInMemory(&file, why);
}

void Close(TXDocEngine* doc) {
  TXString why;
  if (g_program->app->CloseDocument(doc, why).Failed()) std::abort();  // nothing is busy here
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The tree is <top>/<build>/bin: the sample data is <top>/samples.
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
  const char* samples = std::getenv("TX_SAMPLES");
  const std::filesystem::path top = exe.parent_path().parent_path().parent_path();
  TXSetDataRoot(samples ? TXString(samples) : TXString((top / "samples").string()));
  g_program = new Program;  // kept to the end: modules stay loaded
  if (g_program->loader.LoadConfiguration(TXModuleLoader::DefaultConfigurationPath()).Failed() ||
      g_program->loader.Start().Failed())
    std::abort();
  g_program->app = std::make_unique<TXAppEngine>("deskapp");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TXMemoryStorageFile file;
  file.SetBytes(std::vector<uint8_t>(data, data + size));
  TXString why;
  TXDocEngine* doc = Open(file, why);
  if (!doc) return 0;
  const bool saved = txsample::ExerciseDocument(doc).saved;
  Close(doc);
  if (!saved) return 0;
  // What this program wrote, it reads back.
  doc = Open(file, why);
  if (!doc) {
    std::fprintf(stderr, "a saved document does not open again: %s\n", why.c_str());
    std::abort();
  }
  txsample::ExerciseDocument(doc);
  Close(doc);
  return 0;
}
