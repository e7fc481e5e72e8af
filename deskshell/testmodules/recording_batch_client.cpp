// A "BATCHCLIENT" for the program's launch tests: it appends what reaches
// it ("BATCHCLIENT 1", "read", "BATCHCLIENT 2", ...) to the file named by
// TX_BATCHCLIENT_LOG, and reads the batch script as the real client does
// (the scripting object's named script "BATCH_SCRIPT").
#include <cstdio>
#include <cstdlib>

#include "eventwire/agent_module.h"
#include "scripter/scripter.h"
#include "tx/shell_services.h"

namespace {

void Record(const char* line) {
  const char* path = std::getenv("TX_BATCHCLIENT_LOG");
  if (!path) return;
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\n", line);
    std::fclose(f);
  }
}

class RecordingBatchClient : public _TXBatchClient {
 public:
  bool OnCommand(uint16_t) override { return false; }
  void ReadBatchScript(TXSuccess& result, TXStorage* storage, TXString& script) override {
    Record("read");
    TXScriptingObject reader;
    result = reader.ReadNamedScript(storage, "BATCH_SCRIPT", script);
  }
};

TXSuccess Process(TXMsg& msg) {
  char line[32];
  std::snprintf(line, sizeof line, "BATCHCLIENT %u", msg.m_nCommand);
  Record(line);
  switch (msg.m_nCommand) {
    case TXMsg::kCmdNew:
      msg.SetResult(static_cast<_TXBatchClient*>(new RecordingBatchClient()));
      return TXSuccess::Success();
    case TXMsg::kCmdRelease:
      delete static_cast<_TXBatchClient*>(msg.GetResult());
      msg.SetResult(nullptr);
      return TXSuccess::Success();
    case TXMsg::kCmdReleaseEngine:
      return TXSuccess::Success();
    default:
      return TXSuccess::Failure();
  }
}

}  // namespace

TX_SINGLE_AGENT_MODULE("batcli", Process)
