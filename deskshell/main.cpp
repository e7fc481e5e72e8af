// deskshell: the program. It starts the module loader on the shipped
// configuration, logs the engines it serves to standard error and runs the
// application (CGUIUserApp): start-up, the start actions, a document named
// on the command line, then the message loop. Without a display front end
// the loop ends as soon as it is idle, and the program closes what is open
// and ends.
//
//   deskshell [document]
//
// Exit codes: 0 a normal end, 1 a failed start-up (or a configuration that
// cannot be read).

#include <cstdio>

#include "deskshell/user_app.h"
#include "modloader/module_loader.h"

namespace {
CGUIUserApp theApp;
}  // namespace

int main(int argc, char** argv) {
  TXModuleLoader loader;
  const TXString config = TXModuleLoader::DefaultConfigurationPath();
  if (loader.LoadConfiguration(config).Failed()) {
    for (const TXString& e : loader.GetErrors()) std::fprintf(stderr, "deskshell: %s\n", e.c_str());
    return TXApplication::kExitStartFailed;
  }
  (void)loader.Start();  // a module that fails leaves its engines absent; the errors say which
  for (const TXString& e : loader.GetErrors()) std::fprintf(stderr, "deskshell: %s\n", e.c_str());
  std::fprintf(stderr, "deskshell: modules from %s\n", config.c_str());
  for (const auto& line : loader.GetConfiguration()) {
    if (line.kind == TXModuleLoader::Kind::kComponent) continue;
    std::fprintf(stderr, "deskshell:   %-14s %-12s %s\n", line.engine.c_str(), line.module.c_str(),
                 loader.IsServed(line.engine.str()) ? "served" : "not served");
  }
  TXSetSuiteComponentSource([&loader](const TXString& name) { return loader.HasComponent(name.str()); });
  const int code = AfxWinMain(argc, argv);
  TXSetSuiteComponentSource(nullptr);
  loader.Stop();
  return code;
}
