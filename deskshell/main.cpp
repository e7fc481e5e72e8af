// deskshell: the program. It starts the module loader on the shipped
// configuration, logs the engines it serves to standard error and runs the
// application (CGUIUserApp): start-up, the start actions, a document named
// on the command line, then the message loop. Without a display front end
// the loop ends as soon as it is idle, and the program closes what is open
// and ends. With a display (DISPLAY set) and neither "-batch" nor "-script",
// the windows show on it (platform/x11) and the loop waits for the user
// until the main window is closed; a display that cannot be opened is told
// and the run goes on headless.
//
//   deskshell [document]
//   deskshell -script <script file>       # runs the script after start-up
//   deskshell -batch "<text>|<document>"  # runs the document's batch script, then ends
//
// Exit codes: 0 a normal end, 1 a failed start-up (or a configuration that
// cannot be read), 2 an unknown option or an option without its value
// (with the usage text; nothing is started) or a malformed answer file. The
// dialogs are answered from the answer file named by TX_ANSWERS, when set
// (widgetkit/answer_file.h). After a launch run: 0 for the
// run codes 0 and 2015, else 1, with "deskshell: <code>: <text>" on
// standard error.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "deskshell/launch.h"
#include "deskshell/user_app.h"
#include "modloader/module_loader.h"
#include "utilkit/launch_record.h"
#include "widgetkit/answer_file.h"
#include "widgetkit/show/shown_front_end.h"
#include "widgetkit/show/shown_windows.h"
#include "widgetkit/user_agent.h"
#include "x11/x11_front_end.h"

namespace {
CGUIUserApp theApp;

// A launch run ("-batch", "-script") is unattended: it never shows windows.
bool WantsDisplay(const std::vector<TXString>& args) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return false;
  for (const TXString& a : args)
    if (TXFindLaunchOption(a)) return false;
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  const std::vector<TXString> args(argv + 1, argv + argc);
  TXString why;
  if (!TXCheckLaunchArguments(args, why)) {
    std::fprintf(stderr, "deskshell: %s\n%s", why.c_str(), kTXUsageText);
    return 2;
  }
  if (TXLoadAnswerFileFromEnvironment(why).Failed()) {
    std::fprintf(stderr, "deskshell: %s\n", why.c_str());
    return 2;
  }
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
  std::unique_ptr<TXX11FrontEnd> display;
  TXShownFrontEnd questions;  // on a display, questions no answer file answers are asked in windows
  if (WantsDisplay(args)) {
    display = TXX11FrontEnd::Open(nullptr, &why);
    if (display) {
      display->Install();
      TXShownWindows::SetOwnDecorations(false);  // the window manager frames the dialogs
      TXUserAgent::Get().SetFrontEnd(&questions);
    } else {
      std::fprintf(stderr, "deskshell: %s: running without a display\n", why.c_str());
    }
  }
  int code = AfxWinMain(argc, argv);
  TXUserAgent::Get().SetFrontEnd(nullptr);
  display.reset();  // the windows are gone: back to headless before the modules go
  TXSetSuiteComponentSource(nullptr);
  loader.Stop();
  if (TXStatusReport::HasLaunchCode()) {
    const int launch = TXStatusReport::GetLaunchCode();
    if (TXLaunchExitStatus(launch) != 0) {
      const TXString detail = TXLastLaunchDetail();
      std::fprintf(stderr, "deskshell: %d: %s%s%s\n", launch, TXLaunchCodeText(launch).c_str(),
                   detail.IsEmpty() ? "" : ": ", detail.c_str());
      return 1;
    }
    // A batch start ends in its template step by design: its run decides.
    if (!theApp.HasStartedUp()) return 0;
  }
  return code;
}
