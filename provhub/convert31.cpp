// convert31: converts a version 3.1 document through the "READ31" engine,
// as the program does when it opens one, and saves the new document:
//
//   convert31 samples/v31/SALES.REQ out/v31/sales31.rep
//
// It runs headless: questions take their default answers, and a failure's
// messages are written to standard error. Exit codes: 0 saved, 1 bad
// arguments, 2 a module failed to load, 3 not converted, 4 not saved.
#include <cstdio>

#include "appframe/app_engine.h"
#include "appframe/doc_engine.h"
#include "eventwire/bus.h"
#include "fndkit/file_descriptor.h"
#include "modloader/module_loader.h"
#include "tx/shell_services.h"
#include "tx/user_doc_engine_interface.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: convert31 <document.REQ> <target.rep>\n");
    return 1;
  }
  TXModuleLoader loader;
  if (loader.LoadConfiguration(TXModuleLoader::DefaultConfigurationPath()).Failed() || loader.Start().Failed()) {
    for (const TXString& e : loader.GetErrors()) std::fprintf(stderr, "convert31: %s\n", e.c_str());
    return 2;
  }
  int result = 3;
  {
    TXAppEngine app("deskapp");
    TXMsg get(app.GetBusClient(), "READ31");
    get.m_nCommand = TXMsg::kCmdNew;
    auto* agent = TXBus::SendMessage(get).Succeeded() ? static_cast<TX31MigrationInterface*>(get.GetResult()) : nullptr;
    TXFileDescriptor file(argv[1]);
    TXDocEngine* doc = agent ? agent->Open31Document(&file) : nullptr;
    if (agent) {
      TXMsg release(app.GetBusClient(), "READ31");
      release.m_nCommand = TXMsg::kCmdRelease;
      release.SetResult(agent);
      (void)TXBus::SendMessage(release);  // the agent holds nothing the document needs
    }
    if (!doc) {
      std::fprintf(stderr, "convert31: %s was not converted\n", argv[1]);
    } else if (doc->SaveAs(argv[2]).Failed()) {
      std::fprintf(stderr, "convert31: %s could not be saved: %s\n", argv[2], doc->GetLastError().c_str());
      result = 4;
    } else {
      auto* user = dynamic_cast<TXUserDocEngine*>(doc);
      std::printf("convert31: %s -> %s (%d sheets)\n", argv[1], argv[2], user ? user->GetSheetCount() : 0);
      result = 0;
    }
  }
  loader.Stop();
  return result;
}
