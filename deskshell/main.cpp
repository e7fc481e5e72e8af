// deskshell: the program. For now it starts the module loader with the
// shipped configuration, says which engines are served, and stops.

#include <cstdio>

#include "modloader/module_loader.h"

int main() {
  TXModuleLoader loader;
  TXString config = TXModuleLoader::DefaultConfigurationPath();
  if (loader.LoadConfiguration(config).Failed()) {
    for (const TXString& e : loader.GetErrors()) std::fprintf(stderr, "deskshell: %s\n", e.c_str());
    return 1;
  }
  TXSuccess started = loader.Start();
  for (const TXString& e : loader.GetErrors()) std::fprintf(stderr, "deskshell: %s\n", e.c_str());
  std::printf("deskshell: modules from %s\n", config.c_str());
  for (const auto& line : loader.GetConfiguration())
    std::printf("  %-14s %-12s %s\n", line.engine.c_str(), line.module.c_str(),
                loader.IsServed(line.engine.str()) ? "served" : "not served");
  if (loader.GetConfiguration().empty()) std::printf("  (no modules configured)\n");
  loader.Stop();
  return started.Succeeded() ? 0 : 2;
}
