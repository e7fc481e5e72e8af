#pragma once
// Test helper: starts, on a loader of the test's own, the modules that the
// shipped configuration names for some engines (their lines only), so that
// a test runs them as the program does.
//
//   TXModuleLoader loader;
//   ASSERT_TRUE(TXStartShippedEngines(loader, {"DOCWIZ_CHARTAUTOFORMAT"}));
//   ...
//   loader.Stop();

#include <fstream>
#include <initializer_list>
#include <string>

#include "modloader/module_loader.h"

// False when the shipped configuration lacks a line for an engine or the
// loader cannot start them.
inline bool TXStartShippedEngines(TXModuleLoader& loader, std::initializer_list<const char*> engines) {
  std::ifstream shipped(TXModuleLoader::DefaultConfigurationPath().str());
  std::string line, lines;
  int found = 0;
  while (std::getline(shipped, line))
    for (const char* engine : engines)
      if (line.rfind(std::string(engine) + " ", 0) == 0) {
        lines += line + "\n";
        ++found;
      }
  if (found != static_cast<int>(engines.size())) return false;
  return loader.ParseConfiguration(lines).Succeeded() && loader.Start().Succeeded();
}
