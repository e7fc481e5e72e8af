#pragma once
// TXModuleLoader: opens the modules that serve bus engines, as a text
// configuration binds them, and closes them at exit.
//
// Configuration lines (blank lines and lines starting with '#' are skipped):
//
//   <engine> <module> <kind> [<component-type>]
//
//   REPORT      layoutcore agent 1      # agent library, component type 1
//   BATCHCLI    relaypost  agent1       # single-component agent
//   USERDOCENG  viewhost   endpoints    # module that offers ready-made endpoints
//   UNVMAN      unvman     component    # a suite component: named, loads nothing
//
// A module name is a plain name: the file is lib<module>.so in the loader's
// library directory (the program's lib/), never a path. Start() first makes
// every configured engine name known to the bus (configuration order), then
// opens each module once, finds its entry operations through its exported
// table `TXModuleEntries` (or, for single-component agents, by name), and
// initialises it. A module that fails is reported in GetErrors(), its engine
// names are forgotten, and the others are still loaded. Stop() undoes it all
// in reverse order.
//
//   TXModuleLoader loader;
//   if (loader.LoadConfiguration(TXModuleLoader::DefaultConfigurationPath()).Failed()) ...
//   loader.Start();
//   ...
//   loader.Stop();

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class TXModuleLoader {
 public:
  enum class Kind { kAgent, kAgent1, kEndpoints, kComponent };

  struct ConfigLine {
    TXString engine;
    TXString module;
    Kind kind = Kind::kAgent;
    uint32_t componentType = 0;
    int lineNumber = 0;
  };

  TXModuleLoader();
  ~TXModuleLoader();  // stops
  TXModuleLoader(const TXModuleLoader&) = delete;
  TXModuleLoader& operator=(const TXModuleLoader&) = delete;

  // $TX_MODULES_CONFIG when set, else etc/modules.conf beside lib/.
  static TXString DefaultConfigurationPath();
  // The directory the loader's own library lies in.
  static TXString DefaultLibraryDirectory();

  // Replaces the configuration. A bad line fails the whole text and names the
  // line in GetErrors(); nothing is kept from it.
  TXSuccess ParseConfiguration(std::string_view text, std::string_view origin = "configuration");
  TXSuccess LoadConfiguration(const TXString& path);
  const std::vector<ConfigLine>& GetConfiguration() const { return m_lines; }

  void SetLibraryDirectory(const TXString& dir) { m_strLibDir = dir; }

  // Loads and initialises every configured module; success when all were.
  TXSuccess Start();
  // Releases everything Start loaded, in reverse order.
  void Stop();

  bool IsStarted() const { return m_bStarted; }
  // True when the engine's module was loaded and initialised.
  bool IsServed(std::string_view engine) const;
  // The short name an agent gave itself ("" when none).
  TXString GetAgentName(std::string_view engine) const;
  const std::vector<TXString>& GetErrors() const { return m_errors; }
  // True when the configuration names the suite component (its module
  // column); components load no library and serve no engine.
  bool HasComponent(std::string_view name) const;

 private:
  struct Module;
  struct Served;
  TXSuccess StartModule(Module& m);
  void Fail(Module& m, const TXString& why);

  std::vector<ConfigLine> m_lines;
  TXString m_strLibDir;
  std::vector<std::unique_ptr<Module>> m_modules;  // in load order
  std::vector<TXString> m_errors;
  bool m_bStarted = false;
};
