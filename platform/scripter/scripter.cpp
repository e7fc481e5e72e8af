#include "scripter/scripter.h"

#include <memory>
#include <mutex>
#include <vector>

#include "storecon/scoped_stream.h"
#include "storecon/storage.h"

namespace {

struct State {
  std::mutex mu;
  std::unique_ptr<TXScriptingObject> shared;
  int references = 0;
  bool failWrites = false;
};

State& GetState() {
  static State s;
  return s;
}

}  // namespace

TXScriptingObject::~TXScriptingObject() = default;

TXSuccess TXScriptingObject::WriteNamedScript(TXStorage* storage, const TXString& name, const TXString& text) {
  if (!storage || name.IsEmpty()) return TXSuccess::Failure();
  {
    std::lock_guard<std::mutex> lock(GetState().mu);
    if (GetState().failWrites) return TXSuccess::Failure();
  }
  TXStorage* scripts = storage->OpenOrCreateSubStorage(kScriptsStorage);
  if (!scripts) return TXSuccess::Failure();
  bool ok;
  {
    TXScopedStreamWriter w(scripts, name);
    ok = w.IsOpen() && w.Out().Write(text.c_str(), static_cast<size_t>(text.GetLength()));
    ok = w.Close().Succeeded() && ok;
  }
  ok = storage->CloseSubStorage(scripts).Succeeded() && ok;
  return TXSuccess::From(ok);
}

TXSuccess TXScriptingObject::ReadNamedScript(TXStorage* storage, const TXString& name, TXString& text) {
  text.Empty();
  if (!storage || !storage->HasSubStorage(kScriptsStorage)) return TXSuccess::Failure();
  TXStorage* scripts = storage->OpenSubStorage(kScriptsStorage);
  if (!scripts) return TXSuccess::Failure();
  bool ok = false;
  {
    TXScopedStreamReader r(scripts, name);
    std::vector<uint8_t> bytes;
    if (r.IsOpen() && r.ReadAll(bytes)) {
      text = TXString(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      ok = true;
    }
  }
  ok = storage->CloseSubStorage(scripts).Succeeded() && ok;
  if (!ok) text.Empty();
  return TXSuccess::From(ok);
}

TXSuccess TXScripter::Command(TXMsg& msg) {
  State& s = GetState();
  std::lock_guard<std::mutex> lock(s.mu);
  switch (msg.m_nCommand) {
    case kCmdShared:
      if (!s.shared) s.shared = std::make_unique<TXScriptingObject>();
      ++s.references;
      msg.SetResult(s.shared.get());
      return TXSuccess::Success();
    case TXMsg::kCmdNew:
      msg.SetResult(new TXScriptingObject());
      return TXSuccess::Success();
    case TXMsg::kCmdRelease: {
      auto* object = static_cast<TXScriptingObject*>(msg.GetResult());
      if (object && object == s.shared.get()) {
        if (--s.references <= 0) {
          s.shared.reset();
          s.references = 0;
        }
      } else {
        delete object;  // a private instance from command 1
      }
      msg.SetResult(nullptr);
      return TXSuccess::Success();
    }
    case TXMsg::kCmdReleaseEngine:
    case TXMsg::kCmdProbe:
      return TXSuccess::Success();
    default:
      return TXSuccess::Failure();
  }
}

int TXScripter::GetSharedReferences() {
  std::lock_guard<std::mutex> lock(GetState().mu);
  return GetState().references;
}

void TXScripter::FailWritesForTests(bool fail) {
  std::lock_guard<std::mutex> lock(GetState().mu);
  GetState().failWrites = fail;
}

void TXScripter::ResetForTests() {
  State& s = GetState();
  std::lock_guard<std::mutex> lock(s.mu);
  s.shared.reset();
  s.references = 0;
  s.failWrites = false;
}
