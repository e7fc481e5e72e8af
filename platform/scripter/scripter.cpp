/*
 * Answers the scripter engine's bus commands and does the work of the scripting objects they hand
 * out. Command gives out either the counted shared instance or a private one, bound to the
 * sender's application, and takes it back on release. File and text runs pass a size and UTF-8
 * check before they meet in Run, which executes the script over that application. One process-wide
 * State holds the shared instance, the call log and the run lock, each under its own mutex, so a
 * run on one object also blocks runs on the others.
 */
#include "scripter/scripter.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "appframe/app_engine.h"
#include "appframe/doc_engine.h"
#include "fndkit/file_descriptor.h"
#include "scripter/script_host.h"
#include "scripter/script_language.h"
#include "storecon/scoped_stream.h"
#include "storecon/storage.h"

namespace {

// The locks cover separate things and are kept apart: mu and logMu are not held together here,
// because callers record before taking mu. Run does record while holding runMu, so code holding
// logMu must not wait for runMu.
struct State {
  std::mutex mu;  // the engine's shared instance and references
  std::unique_ptr<TXScriptingObject> shared;
  // Counts the command 5 answers not yet released. SetStateForTests can make the instance while
  // this is still 0.
  int references = 0;
  bool failWrites = false;

  std::mutex logMu;
  std::vector<TXString> log;

  std::mutex runMu;  // held while a run lasts
};

// A function-local static is built on first use, and C++ makes that initialisation happen once
// even when threads race for it.
State& ScripterState() {
  static State s;
  return s;
}

// Takes logMu itself, and std::mutex is not recursive, so it must not be called by code that
// already holds that lock.
void Record(const TXString& line) {
  State& s = ScripterState();
  std::lock_guard<std::mutex> lock(s.logMu);
  s.log.push_back(line);
}

}  // namespace

// dynamic_cast of a null pointer gives null, so a message without a sender falls through both
// tests and has no application.
TXAppEngine* TXApplicationOfSender(const TXBusClient* sender) {
  if (auto* client = dynamic_cast<const TXAppBusClient*>(sender)) return client->GetAppEngine();
  if (auto* doc = dynamic_cast<const TXDocEngine*>(sender)) return doc->GetAppEngine();
  return nullptr;
}

TXScriptingObject::~TXScriptingObject() = default;

void TXScriptingObject::LoadFile(TXSuccess& result, TXString& script, const TXString& path) {
  Record("load file " + path);
  // Failure and an empty script are set up front, so the early returns below only need to add
  // their reason.
  result = TXSuccess::Failure();
  script.Empty();
  TXFileDescriptor file(path);
  std::vector<uint8_t> bytes;
  // The limit goes into the read itself, and the size is asked for only afterwards, to choose
  // between the two messages.
  if (file.ReadAll(bytes, static_cast<uint64_t>(kMaxScriptBytes)).Failed()) {
    m_strLastMessage = file.GetSize() > kMaxScriptBytes ? "the script " + path + " is larger than 1 MiB"
                                                         : "the script " + path + " cannot be read";
    Record("load: " + m_strLastMessage);
    return;
  }
  TXString text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!TXIsUtf8(text)) {
    m_strLastMessage = "the script " + path + " is not UTF-8 text";
    Record("load: " + m_strLastMessage);
    return;
  }
  script = text;
  m_strLastMessage.Empty();
  // Only an idle object moves to loaded. Loading while a script runs leaves state 3 alone, so
  // events keep being delivered.
  if (m_nState == kStateIdle) m_nState = kStateLoaded;
  result = TXSuccess::Success();
}

int TXScriptingObject::RunFile(const TXFileDescriptor* file) {
  Record("run file " + (file ? file->GetFullPath() : TXString()));
  if (!file) {
    m_strLastMessage = "no script file was named";
    return kRunUnreadable;
  }
  TXSuccess loaded;
  TXString text;
  LoadFile(loaded, text, file->GetFullPath());
  // The reason LoadFile stored stays in m_strLastMessage for the caller to fetch.
  if (loaded.Failed()) return kRunUnreadable;
  return Run(text);
}

int TXScriptingObject::RunText(const TXString& text) {
  Record("run text");
  // The length is tested first, so an oversized text is not scanned for UTF-8. Exactly 1,048,576
  // bytes still passes; one more is refused.
  if (static_cast<int64_t>(text.GetLength()) > kMaxScriptBytes || !TXIsUtf8(text)) {
    m_strLastMessage = text.GetLength() > kMaxScriptBytes ? "the script is larger than 1 MiB"
                                                           : "the script is not UTF-8 text";
    Record("run: " + m_strLastMessage);
    return kRunUnreadable;
  }
  return Run(text);
}

int TXScriptingObject::Run(const TXString& text) {
  State& s = ScripterState();
  // One run at a time. A run asked for while another lasts is refused, not
  // queued: the running script may be waiting for the very thread that asks
  // (a refresh waits for the document's worker, whose auto-run asks here).
  std::unique_lock<std::mutex> lock(s.runMu, std::try_to_lock);
  if (!lock.owns_lock()) {
    m_strLastMessage = "line 1: a script is already running";
    Record("run: " + m_strLastMessage);
    return kRunError;
  }
  // Saved so the run leaves the state as it found it: RunFile on an idle object goes 0, 1, 3 and
  // back to 1, while RunText goes 0, 3, 0.
  const int before = m_nState;
  m_nState = kStateRunning;
  TXAppScriptHost host(m_pApplication);
  TXString message;
  const int code = TXRunScript(text, host, message);
  m_nState = before;
  // Assigned even when empty, which clears the reason left by an earlier failure.
  m_strLastMessage = message;
  Record(TXString::Formatted("run code %d", code));
  if (!message.IsEmpty()) Record("run: " + message);
  return code;
}

void TXScriptingObject::RunAction37953(TXSuccess& result, int value) {
  Record(TXString::Formatted("action 37953 %d", value));
  result = TXSuccess::Success();
}

void TXScriptingObject::RunAction37950(TXSuccess& result) {
  Record("action 37950");
  result = TXSuccess::Success();
}

void TXScriptingObject::RunRunningAction38119(TXSuccess& result) {
  Record("running action 38119");
  result = TXSuccess::Success();
}

void TXScriptingObject::RunOtherAction38119(TXSuccess& result) {
  Record("other action 38119");
  result = TXSuccess::Success();
}

void TXScriptingObject::RunAction38120(TXSuccess& result) {
  Record("action 38120");
  result = TXSuccess::Success();
}

// The state decides delivery: outside state 3 the event is still logged, as not delivered, and the
// result is failure.
void TXScriptingObject::Event(TXSuccess& result, int code, const TXString& first, const void* second) {
  (void)second;  // its shape depends on the sender; no script reads it yet
  if (m_nState != kStateRunning) {
    Record(TXString::Formatted("event %d not delivered (state %d)", code, static_cast<int>(m_nState)));
    result = TXSuccess::Failure();
    return;
  }
  Record(first.IsEmpty() ? TXString::Formatted("event %d", code) : TXString::Formatted("event %d %s", code, first));
  result = TXSuccess::Success();
}

int TXScriptingObject::GetState() { return m_nState; }

TXString TXScriptingObject::GetLastMessage() { return m_strLastMessage; }

TXSuccess TXScriptingObject::WriteNamedScript(TXStorage* storage, const TXString& name, const TXString& text) {
  Record("write script " + name);
  if (!storage || name.IsEmpty()) return TXSuccess::Failure();
  {
    // Held only to read the flag; the block ends before any storage work, so slow writes do not
    // hold up bus commands.
    std::lock_guard<std::mutex> lock(ScripterState().mu);
    if (ScripterState().failWrites) return TXSuccess::Failure();
  }
  TXStorage* scripts = storage->OpenOrCreateSubStorage(kScriptsStorage);
  if (!scripts) return TXSuccess::Failure();
  bool ok;
  {
    TXScopedStreamWriter w(scripts, name);
    ok = w.IsOpen() && w.Out().Write(text.c_str(), static_cast<size_t>(text.GetLength()));
    // Close stands left of && so that it runs even after a failed write; the same order makes
    // CloseSubStorage run below.
    ok = w.Close().Succeeded() && ok;
  }
  ok = storage->CloseSubStorage(scripts).Succeeded() && ok;
  return TXSuccess::From(ok);
}

TXSuccess TXScriptingObject::ReadNamedScript(TXStorage* storage, const TXString& name, TXString& text) {
  Record("read script " + name);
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
  // A failed close discards text already read, so failure always comes with an empty text.
  if (!ok) text.Empty();
  return TXSuccess::From(ok);
}

TXSuccess TXScripter::Command(TXMsg& msg) {
  Record(TXString::Formatted("command %u", msg.m_nCommand));
  State& s = ScripterState();
  // Held for the whole switch, so making, counting and destroying the shared instance cannot
  // interleave between threads.
  std::lock_guard<std::mutex> lock(s.mu);
  TXAppEngine* app = TXApplicationOfSender(msg.m_pSender);
  switch (msg.m_nCommand) {
    case kCmdShared:
      if (!s.shared) s.shared = std::make_unique<TXScriptingObject>();
      // A sender with an application replaces the previous one for all holders; a sender without
      // one leaves it as it was.
      if (app) s.shared->SetApplication(app);
      ++s.references;
      msg.SetResult(s.shared.get());
      return TXSuccess::Success();
    case TXMsg::kCmdNew: {
      // Owned by the requester until it comes back in a release command.
      auto* object = new TXScriptingObject();
      object->SetApplication(app);
      msg.SetResult(object);
      return TXSuccess::Success();
    }
    case TXMsg::kCmdRelease: {
      auto* object = static_cast<TXScriptingObject*>(msg.GetResult());
      // After two command 5s the first release leaves one reference and the second destroys the
      // instance. A null result goes to the delete below, which does nothing for null.
      if (object && object == s.shared.get()) {
        // The test for below zero covers an instance made by SetStateForTests, whose count drops
        // from 0 to -1 here.
        if (--s.references <= 0) {
          s.shared.reset();
          s.references = 0;
        }
      } else {
        delete object;  // a private instance from command 1
      }
      // Emptied so that sending the same message again cannot release the object twice.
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
  std::lock_guard<std::mutex> lock(ScripterState().mu);
  return ScripterState().references;
}

// Returns a copy made under the lock, so the caller can walk it while other threads record.
std::vector<TXString> TXScripter::GetCallLog() {
  State& s = ScripterState();
  std::lock_guard<std::mutex> lock(s.logMu);
  return s.log;
}

void TXScripter::ClearCallLog() {
  State& s = ScripterState();
  std::lock_guard<std::mutex> lock(s.logMu);
  s.log.clear();
}

void TXScripter::FailWritesForTests(bool fail) {
  std::lock_guard<std::mutex> lock(ScripterState().mu);
  ScripterState().failWrites = fail;
}

void TXScripter::SetStateForTests(int state) {
  State& s = ScripterState();
  std::lock_guard<std::mutex> lock(s.mu);
  if (!s.shared) s.shared = std::make_unique<TXScriptingObject>();
  s.shared->m_nState = state;
}

// Destroys the shared instance whatever its count, so pointers to it from earlier messages are
// dead afterwards. The log is cleared after mu is released.
void TXScripter::ResetForTests() {
  State& s = ScripterState();
  {
    std::lock_guard<std::mutex> lock(s.mu);
    s.shared.reset();
    s.references = 0;
    s.failWrites = false;
  }
  ClearCallLog();
}
