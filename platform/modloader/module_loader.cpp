/*
 * Loads the shared libraries named in a configuration and connects the engines they serve to the
 * bus. The configuration is parsed into m_lines first; Start then groups those lines by module,
 * declares the engine names, opens each library and either binds the endpoints it creates or runs
 * its agent entry operations. Stop undoes this from the last module to the first. Failures gather
 * in m_errors and mark their module as failed, while the remaining modules still get their turn.
 */
#include "modloader/module_loader.h"

#include <dlfcn.h>
#include <link.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "eventwire/agent_registration.h"
#include "eventwire/bus.h"
#include "eventwire/bus_endpoint.h"
#include "fndkit/file_descriptor.h"
#include "tx/module_entry.h"

// One engine a module serves: its registration (agents) and what it answered.
struct TXModuleLoader::Served {
  ConfigLine line;
  // The module is given this registration's address, so a Served must not move once its module has
  // started. Start therefore fills every served list before it starts the first module.
  TXDynamicAgentRegistration reg;
  std::unique_ptr<TXDynamicAgent> agent;
  bool initialised = false;
};

struct TXModuleLoader::Module {
  TXString name;
  Kind kind = Kind::kAgent;
  // Null while the library is not open; Stop passes over such a module.
  void* handle = nullptr;
  void* base = nullptr;  // where the module's file is mapped
  std::vector<Served> served;
  TXBusContext context;
  TXBusEndpointList endpoints;  // owned: deleted by Stop
  bool failed = false;

  // A symbol the module itself defines; dlsym also searches the libraries the
  // module links, whose entries are not the module's.
  void* OwnSymbol(const char* symbol) const {
    void* p = dlsym(handle, symbol);
    Dl_info info{};
    if (!p || !dladdr(p, &info) || info.dli_fbase != base) return nullptr;
    return p;
  }

  // The entry of that ordinal from the module's table, else by name.
  void (*Entry(uint16_t ordinal, const char* name) const)() {
    using TableFn = const TXModuleEntryTable* (*)();
    // A table, once the module offers one, has the last word: an ordinal missing from it gives
    // null and the name is not tried. The name counts only when there is no table function or it
    // returns null.
    auto tableFn = reinterpret_cast<TableFn>(OwnSymbol("TXModuleEntries"));
    if (const TXModuleEntryTable* table = tableFn ? tableFn() : nullptr) {
      for (uint32_t i = 0; i < table->m_nCount; ++i)
        if (table->m_pEntries[i].m_nOrdinal == ordinal) return table->m_pEntries[i].m_pfn;
      return nullptr;
    }
    return reinterpret_cast<void (*)()>(OwnSymbol(name));
  }
};

namespace {

// The name becomes part of the file name "lib<name>.so", so refusing '/' and '.' keeps the path
// inside the library folder. The cast is needed because isalnum is undefined for negative char
// values.
bool IsPlainName(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return true;
}

// Follows symbolic links, so the result is the folder that really holds the file; if that fails,
// the path is only tidied as text.
TXString DirectoryOf(const char* path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
  if (ec) p = std::filesystem::path(path).lexically_normal();
  return TXString(p.parent_path().string());
}

}  // namespace

TXModuleLoader::TXModuleLoader() : m_strLibDir(DefaultLibraryDirectory()) {}

TXModuleLoader::~TXModuleLoader() { Stop(); }

TXString TXModuleLoader::DefaultLibraryDirectory() {
  Dl_info info{};
  // Asks the dynamic linker which file this very function was loaded from, so the default folder
  // follows the installation.
  if (dladdr(reinterpret_cast<void*>(&TXModuleLoader::DefaultLibraryDirectory), &info) && info.dli_fname)
    return DirectoryOf(info.dli_fname);
  return TXString(".");
}

TXString TXModuleLoader::DefaultConfigurationPath() {
  // A variable that is set but empty counts as not set. Without it, a library folder
  // "/opt/app/lib" leads to "/opt/app/etc/modules.conf".
  if (const char* env = std::getenv("TX_MODULES_CONFIG"); env && *env) return TXString(env);
  return TXString((std::filesystem::path(DefaultLibraryDirectory().str()).parent_path() / "etc" /
                   "modules.conf")
                      .string());
}

// All or nothing: the lines are collected aside and replace m_lines only when the whole text has
// parsed. The first bad line ends the parse with one message and leaves the former configuration
// in place.
TXSuccess TXModuleLoader::ParseConfiguration(std::string_view text, std::string_view origin) {
  std::vector<ConfigLine> lines;
  std::istringstream in{std::string(text)};
  std::string raw;
  int number = 0;
  auto bad = [&](const std::string& why) {
    m_errors.push_back(TXString::Formatted("%s line %d: %s", std::string(origin), number, why));
    return TXSuccess::Failure();
  };
  while (std::getline(in, raw)) {
    ++number;
    // A '#' cuts the rest of the line wherever it stands. Lines left blank are skipped but have
    // been counted, so the numbers in messages match the file.
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.empty()) continue;
    if (w.size() < 3 || w.size() > 4) return bad("expected '<engine> <module> <kind> [<component-type>]'");
    ConfigLine line;
    line.engine = w[0];
    line.module = w[1];
    line.lineNumber = number;
    if (!IsPlainName(w[1])) return bad("module '" + w[1] + "' is not a plain name");
    if (w[2] == "agent") {
      line.kind = Kind::kAgent;
      if (w.size() != 4) return bad("an agent needs a component type");
      bool ok = false;
      long type = TXString(w[3]).ToLong(&ok);
      // The type must lie in 1 to 65535; 0 and 65536 are both refused.
      if (!ok || type <= 0 || type > 0xFFFF) return bad("bad component type '" + w[3] + "'");
      line.componentType = static_cast<uint32_t>(type);
    } else if (w[2] == "agent1" || w[2] == "endpoints" || w[2] == "component") {
      line.kind = w[2] == "agent1" ? Kind::kAgent1 : w[2] == "endpoints" ? Kind::kEndpoints : Kind::kComponent;
      if (w.size() != 3) return bad("kind '" + w[2] + "' takes no component type");
    } else {
      return bad("unknown kind '" + w[2] + "'");
    }
    for (const ConfigLine& l : lines) {
      // An engine may appear once in the whole configuration, while a module may serve several
      // engines. Its lines must agree on the kind, since a module is opened once and holds a
      // single kind.
      if (l.engine == line.engine) return bad("engine '" + w[0] + "' is configured twice");
      if (l.module == line.module && l.kind != line.kind)
        return bad("module '" + w[1] + "' is configured with two kinds");
    }
    lines.push_back(std::move(line));
  }
  m_lines = std::move(lines);
  return TXSuccess::Success();
}

// Answers from the configuration alone and matches the module name, not the engine name; Start
// opens no library for a component line.
bool TXModuleLoader::HasComponent(std::string_view name) const {
  for (const ConfigLine& l : m_lines)
    if (l.kind == Kind::kComponent && l.module == TXString(name)) return true;
  return false;
}

TXSuccess TXModuleLoader::LoadConfiguration(const TXString& path) {
  std::vector<uint8_t> bytes;
  TXString why;
  if (TXFileDescriptor(path).ReadAll(bytes, kTXMaxReadAllBytes, &why).Failed()) {
    m_errors.push_back(TXString::Formatted("the module configuration %s %b", path, why));
    return TXSuccess::Failure();
  }
  return ParseConfiguration(std::string(bytes.begin(), bytes.end()), path.str());
}

// Only records the failure; taking back the declared engine names is left to the caller.
void TXModuleLoader::Fail(Module& m, const TXString& why) {
  m.failed = true;
  m_errors.push_back(TXString::Formatted("module %s: %s", m.name, why));
}

TXSuccess TXModuleLoader::Start() {
  if (m_bStarted) return TXSuccess::Success();
  // Set before anything can fail, so a partly failed Start counts as started and Stop still takes
  // down what did load.
  m_bStarted = true;
  // Every name gets its id before any module runs, so that endpoints and
  // agents can resolve each other's names at construction.
  for (const ConfigLine& l : m_lines) {
    if (l.kind == Kind::kComponent) continue;
    TXBus::DeclareEngine(l.engine.str());
    Module* m = nullptr;
    for (auto& existing : m_modules)
      if (existing->name == l.module) m = existing.get();
    if (!m) {
      m_modules.push_back(std::make_unique<Module>());
      m = m_modules.back().get();
      m->name = l.module;
      m->kind = l.kind;
    }
    Served s;
    s.line = l;
    m->served.push_back(std::move(s));
  }
  bool all = true;
  // Goes on after a failure, so one broken module does not keep the others from starting.
  for (auto& m : m_modules) {
    if (StartModule(*m).Failed()) all = false;
  }
  return TXSuccess::From(all);
}

TXSuccess TXModuleLoader::StartModule(Module& m) {
  std::filesystem::path file = std::filesystem::path(m_strLibDir.str()) / ("lib" + m.name.str() + ".so");
  // Withdraws the names declared in Start for those engines that did not come up and leaves the
  // initialised ones alone. It returns failure in every case, so the paths that reach the end
  // discard its result and judge by m.failed.
  auto forget = [&] {
    for (Served& s : m.served)
      if (!s.initialised) TXBus::RemoveEngine(s.line.engine.str());
    return TXSuccess::Failure();
  };
  if (!std::filesystem::exists(file)) {
    Fail(m, TXString::Formatted("not found (%s)", file.string()));
    return forget();
  }
  // Modules stay mapped until the process ends, even after Stop: objects
  // they made may outlive their release (statics, registries), and code
  // they registered elsewhere must stay valid.
  m.handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!m.handle) {
    const char* err = dlerror();
    Fail(m, TXString::Formatted("cannot be opened: %s", err ? err : "unknown error"));
    return forget();
  }
  // l_ld points at the module's dynamic section, an address inside its own mapping, so dladdr
  // gives the same base that OwnSymbol later compares with. It must be found before the first
  // Entry call, since that goes through OwnSymbol.
  if (link_map* lm = nullptr; dlinfo(m.handle, RTLD_DI_LINKMAP, &lm) == 0 && lm) {
    Dl_info info{};
    if (lm->l_ld && dladdr(lm->l_ld, &info)) m.base = info.dli_fbase;
  }

  if (m.kind == Kind::kEndpoints) {
    auto create = reinterpret_cast<TXCreateEndpointsFn>(m.Entry(kTXOrdinalCreateEndpoints, "CreateUserDocEndpoints"));
    if (!create) {
      Fail(m, "has no endpoint entry (ordinal 2)");
      return forget();
    }
    create(&m.context, &m.endpoints);
    // Pairs each created endpoint with a configured engine by bus id; an id of 0 matches none. An
    // endpoint that is refused stays in the list, so Stop still deletes it, and OnLoad runs only
    // after the binding succeeded.
    for (TXBusEndpoint* ep : m.endpoints.Items()) {
      Served* s = nullptr;
      for (Served& candidate : m.served)
        if (TXBus::GetEngineId(candidate.line.engine.str()) == ep->GetEndpointId() && ep->GetEndpointId() != 0)
          s = &candidate;
      if (!s || TXBus::BindEndpoint(ep).Failed()) {
        Fail(m, TXString::Formatted("endpoint %s is not configured for this module", ep->GetEngineName()));
        continue;
      }
      s->initialised = true;
      ep->OnLoad();
    }
    // The check the other way round: an engine configured for this module but left without a bound
    // endpoint is a failure too.
    for (Served& s : m.served)
      if (!s.initialised) Fail(m, TXString::Formatted("offers no endpoint %s", s.line.engine));
    (void)forget();
    return TXSuccess::From(!m.failed);
  }

  bool single = m.kind == Kind::kAgent1;
  auto getProc = reinterpret_cast<TXGetDynamicProcessMessageFn>(
      m.Entry(kTXOrdinalGetProcedure, "GetDynamicProcessMessage"));
  void (*init)() = m.Entry(kTXOrdinalInit, "InitDynamicAgent");
  void (*release)() = m.Entry(kTXOrdinalRelease, "ReleaseDynamicAgent");
  // The release entry is used only in Stop, yet it is required here, so a module that could not be
  // released is turned away before any of its initialisation runs.
  if (!getProc || !init || !release) {
    Fail(m, "lacks an entry operation (InitDynamicAgent, GetDynamicProcessMessage, ReleaseDynamicAgent)");
    return forget();
  }
  for (Served& s : m.served) {
    s.agent = std::make_unique<TXDynamicAgent>();
    // The registration is completed before init, because the module receives it by pointer.
    s.reg.m_strEngineName = s.line.engine;
    s.reg.m_nComponentType = s.line.componentType;
    s.reg.m_pAgent = s.agent.get();
    s.reg.m_pfnProcedure = getProc(s.line.componentType);
    if (!s.reg.m_pfnProcedure) {
      Fail(m, TXString::Formatted("has no message procedure for %s (component type %u)", s.line.engine,
                                  s.line.componentType));
      continue;
    }
    // The two kinds have different signatures: an "agent1" module gets only the registration, an
    // "agent" module the component type as well. In both, 1 alone means success.
    int ok = single ? reinterpret_cast<TXInitSingleAgentFn>(init)(&s.reg)
                    : reinterpret_cast<TXInitDynamicAgentFn>(init)(&s.reg, s.line.componentType);
    if (ok != 1) {
      // A module that registered before failing is unregistered, so the
      // engine does not answer through a half-initialised component.
      (void)TXBus::UnregisterAgent(&s.reg);
      Fail(m, TXString::Formatted("did not initialise %s", s.line.engine));
      continue;
    }
    s.initialised = true;
  }
  (void)forget();
  return TXSuccess::From(!m.failed);
}

void TXModuleLoader::Stop() {
  if (!m_bStarted) return;
  // Last started, first stopped, for modules as for the endpoints and engines within them.
  for (auto it = m_modules.rbegin(); it != m_modules.rend(); ++it) {
    Module& m = **it;
    if (m.handle) {
      const auto& eps = m.endpoints.Items();
      for (auto e = eps.rbegin(); e != eps.rend(); ++e) {
        TXBusEndpoint* ep = *e;
        // OnUnload runs only if the unbinding succeeded, but the delete covers every endpoint,
        // including those refused at start.
        if (TXBus::UnbindEndpoint(ep).Succeeded()) ep->OnUnload();
        delete ep;
      }
      m.endpoints.Clear();
      if (m.kind != Kind::kEndpoints) {
        void (*release)() = m.Entry(kTXOrdinalRelease, "ReleaseDynamicAgent");
        bool releasedSingle = false;
        for (auto s = m.served.rbegin(); s != m.served.rend(); ++s) {
          if (!s->initialised || !release) continue;
          if (m.kind == Kind::kAgent1) {
            // The single release takes no arguments and stands for the whole module, so with two
            // engines it is called once while each registration is still taken off the bus.
            if (!releasedSingle) reinterpret_cast<TXReleaseSingleAgentFn>(release)();
            releasedSingle = true;
            (void)TXBus::UnregisterAgent(&s->reg);
          } else if (reinterpret_cast<TXReleaseDynamicAgentFn>(release)(&s->reg, s->line.componentType) != 1) {
            m_errors.push_back(TXString::Formatted("module %s: did not release %s", m.name, s->line.engine));
          }
        }
      }
      for (Served& s : m.served) {
        (void)TXBus::UnregisterAgent(&s.reg);  // in case the module did not
        TXBus::RemoveEngine(s.line.engine.str());
      }
      dlclose(m.handle);
      m.handle = nullptr;
    }
  }
  // Frees the registrations and agents, so the loop above has to take them off the bus first.
  m_modules.clear();
  m_bStarted = false;
}

// An engine that came up counts as served even when another engine of its module failed. Before
// Start and after Stop the module list is empty and the answer is false.
bool TXModuleLoader::IsServed(std::string_view engine) const {
  for (const auto& m : m_modules)
    for (const Served& s : m->served)
      if (s.line.engine.str() == engine) return s.initialised;
  return false;
}

// The agent object is made before init runs, so it is asked for its name even if initialisation
// failed. Engines served by endpoints have no agent and give an empty string.
TXString TXModuleLoader::GetAgentName(std::string_view engine) const {
  for (const auto& m : m_modules)
    for (const Served& s : m->served)
      if (s.line.engine.str() == engine && s.agent) return s.agent->GetAgentName();
  return TXString();
}
