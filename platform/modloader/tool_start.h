// The start-up the document tools share: the sample data resolves under the
// data root (the repository's samples folder unless TX_DATA_ROOT says
// otherwise) and the modules load from the default configuration, as the
// program loads them.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "fndkit/file_descriptor.h"
#include "modloader/module_loader.h"

// Loads and starts the modules; on failure prints the loader's errors under
// the tool's name and answers false.
inline bool TXStartDocumentTool(const char* tool, TXModuleLoader& loader) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exe = fs::canonical("/proc/self/exe", ec);
  const fs::path top = ec ? fs::current_path() : exe.parent_path().parent_path().parent_path();
  if (!std::getenv("TX_DATA_ROOT")) TXSetDataRoot((top / "samples").string());
  if (loader.LoadConfiguration(TXModuleLoader::DefaultConfigurationPath()).Failed()) {
    for (const TXString& e : loader.GetErrors()) std::fprintf(stderr, "%s: %s\n", tool, e.c_str());
    return false;
  }
  (void)loader.Start();
  return true;
}
