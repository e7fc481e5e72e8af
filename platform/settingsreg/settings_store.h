#pragma once
// TXSettingsStore: the one text file that holds the preferences and registry
// values of the process, and the tree of sections read from it.
//
// The file is <folder>/settings.conf, where the folder is $TX_CONFIG_HOME when
// set (tests point it at a temporary folder), else $XDG_CONFIG_HOME/deskapp,
// else ~/.config/deskapp. It is read on first use; every change writes it
// again (a temporary file beside it, renamed over it). The format:
//
//   [Preferences/User Format]
//   Format 1 = b:0a1b2c
//   [Application]
//   NoThreads = s:
//   KeepScriptingLoaded = l:1
//
// A section line names the path of the section; values are "name = s:text",
// "l:number" or "b:hex". Backslash escapes (\\, \n, \r, \t, \xHH) keep any
// byte in names and texts. A leading UTF-8 byte-order mark is skipped. A
// damaged file is read as far as it is sound: a line that does not parse, or
// that names a section deeper than kTXMaxSectionDepth, is skipped and
// reported (GetProblems and the call log), and before the file is first
// rewritten its original bytes are kept beside it as settings.conf.damaged
// (or .damaged.1, .damaged.2, ... when earlier copies exist; none is ever
// overwritten). A file that exists but cannot be read at all (a folder, no
// permission, too large) is never written over: every write fails and
// GetLastError says why.
//
// Section and value names are matched ignoring ASCII case and keep the case
// they were created with. Most callers use TXRegisterySection instead.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"

namespace txsettings {

struct Value {
  enum class Type { kString, kLong, kBinary };
  Type type = Type::kString;
  TXString text;
  int64_t number = 0;
  std::vector<uint8_t> bytes;
};

struct Section {
  TXString name;
  std::vector<std::pair<TXString, Value>> values;  // in the order they were first set (read only)
  std::vector<std::unique_ptr<Section>> children;  // in the order they were made

  Section* FindChild(const TXString& name) const;
  // A new child (the caller has checked that none has the name).
  Section* AddChild(const TXString& name);
  Value* FindValue(const TXString& name);
  // Sets a value, replacing one of the same name in its place.
  void SetValue(const TXString& name, Value value);
  // False when there is no value of that name.
  bool RemoveValue(const TXString& name);

 private:
  // Both by ASCII-lowercased name; a value by its index in `values`.
  std::unordered_map<std::string, Section*> m_childIndex;
  std::unordered_map<std::string, size_t> m_valueIndex;
};

}  // namespace txsettings

// The most components a section path has, the root's included; a deeper one
// is refused when made and is damage when read.
inline constexpr size_t kTXMaxSectionDepth = 64;

class TXSettingsStore {
 public:
  // The store of the process (loaded on first use).
  static TXSettingsStore& Get();

  // The settings file's path as the environment says now.
  static TXString GetFilePath();

  // Runs `f` on the root of the tree under the store's lock; with `write`,
  // the file is written afterwards when `f` answers success. A change to a
  // file that could not be read is refused before `f` runs.
  template <class F>
  TXSuccess With(bool write, F&& f) {
    std::lock_guard lock(m_mutex);
    Load();
    if (write && m_unreadable) return RefuseUnreadable();
    TXSuccess r = f(m_root);
    if (write && r.Succeeded()) r = Save();
    return r;
  }

  // What was wrong with the file when it was read ("line 3: ...").
  std::vector<TXString> GetProblems();
  // Why the last write failed ("" when it succeeded).
  TXString GetLastError();
  // Lines such as "read <path>", "write <path>", "damaged <path> line 3: ...".
  std::vector<TXString> GetCallLog();
  void ClearCallLog();

  // Forgets everything read; the next use reads the file again (the folder
  // is looked up again too). Clears the call log.
  static void ResetForTests();

 private:
  TXSettingsStore() = default;
  void Load();
  TXSuccess Save();
  TXSuccess Refuse(const TXString& why);
  TXSuccess RefuseUnreadable();
  bool KeepDamagedCopy();
  void Parse(std::string_view text);

  std::mutex m_mutex;
  bool m_loaded = false;
  bool m_keepDamaged = false;  // the file read was damaged and not yet kept aside
  bool m_unreadable = false;   // the file exists but could not be read
  std::vector<uint8_t> m_original;  // the damaged file's bytes, until kept aside
  TXString m_path;
  TXString m_lastError;
  txsettings::Section m_root;
  std::vector<TXString> m_problems;
  std::vector<TXString> m_log;
};
