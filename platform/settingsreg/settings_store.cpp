/*
 * Keeps the settings as a tree of sections in memory and mirrors it in a text file. Load reads the
 * file once and Parse builds the tree, noting bad lines as problems and carrying on; Save writes
 * the whole tree back through Serialise. The escaping functions and Unescape have to stay in step,
 * or names and texts would not survive a save and reload. When the file had problems, its original
 * bytes are kept and put in a separate copy before the first write over it; a file that could not
 * be read at all is never written over.
 */
#include "settingsreg/settings_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "fndkit/file_descriptor.h"

using txsettings::Section;
using txsettings::Value;

namespace txsettings {

namespace {
// Makes lookups ignore case for ASCII letters only, so Sales and SALES share a key while bytes of
// other UTF-8 characters stay as they are.
std::string IndexKey(const TXString& name) {
  std::string k = name.str();
  for (char& c : k)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return k;
}
}  // namespace

Section* Section::FindChild(const TXString& n) const {
  auto it = m_childIndex.find(IndexKey(n));
  return it == m_childIndex.end() ? nullptr : it->second;
}

// The caller checks FindChild first: emplace keeps an existing key, so a second child of that name
// would be saved but never found.
Section* Section::AddChild(const TXString& n) {
  children.push_back(std::make_unique<Section>());
  Section* child = children.back().get();
  child->name = n;
  // The raw pointer stays valid as the list grows, because the vector moves the owning pointers
  // and not the sections.
  m_childIndex.emplace(IndexKey(n), child);
  return child;
}

// The result points into a vector, so it is good only until a value is added or removed.
Value* Section::FindValue(const TXString& n) {
  auto it = m_valueIndex.find(IndexKey(n));
  return it == m_valueIndex.end() ? nullptr : &values[it->second].second;
}

void Section::SetValue(const TXString& n, Value value) {
  // An existing value keeps its position and the spelling it was first given; setting SALES over
  // Sales changes the content only.
  if (Value* old = FindValue(n)) {
    *old = std::move(value);
    return;
  }
  m_valueIndex.emplace(IndexKey(n), values.size());
  values.emplace_back(n, std::move(value));
}

bool Section::RemoveValue(const TXString& n) {
  auto it = m_valueIndex.find(IndexKey(n));
  if (it == m_valueIndex.end()) return false;
  const size_t gone = it->second;
  m_valueIndex.erase(it);
  values.erase(values.begin() + static_cast<std::ptrdiff_t>(gone));
  // Later values have moved down one place. With values at 0, 1 and 2, removing the one at 1 means
  // the index entry 2 must become 1.
  for (auto& [key, index] : m_valueIndex)
    if (index > gone) --index;
  return true;
}

}  // namespace txsettings

namespace {

const char kHex[] = "0123456789abcdef";

void AppendHexByte(std::string& out, uint8_t c) {
  out += "\\x";
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Escapes a name (a value name, or one component of a section path).
std::string EscapeName(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<uint8_t>(s[i]);
    // Parse trims blanks around names, so one at either end has to be written as an escape to
    // survive.
    bool edge = (i == 0 || i + 1 == s.size()) && IsBlank(static_cast<char>(c));
    // These characters have a meaning in the file: = ends a name, / separates path components,
    // brackets mark a section and a leading # or ; starts a comment. A component a/b is written
    // a\x2fb.
    if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c == 0x7F || c == '=' || c == '[' || c == ']' || c == '/' || edge ||
               (i == 0 && (c == '#' || c == ';'))) {
      AppendHexByte(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Escapes less than a name needs, since all that follows the first = belongs to the value; line
// breaks, control characters and blanks at the ends remain.
std::string EscapeText(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<uint8_t>(s[i]);
    bool edge = (i == 0 || i + 1 == s.size()) && IsBlank(static_cast<char>(c));
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7F || edge) {
      AppendHexByte(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Fails on an unknown or cut-off escape and may then leave part of the text in out, so callers
// must drop it.
bool Unescape(std::string_view s, std::string& out) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i >= s.size()) return false;
    switch (s[i]) {
      case '\\':
        out += '\\';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'x': {
        // Here i stands on the x and both digits must follow: \x41 gives 4 * 16 + 1 = 65, the
        // letter A, while \x4 fails.
        if (i + 2 >= s.size()) return false;
        int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

// A trailing carriage return goes too, so files with Windows line ends read the same.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Parses one value ("s:text", "l:123", "b:hex").
const char* ParseValue(std::string_view rhs, Value& v) {
  // Two characters are enough: s: alone is an empty text.
  if (rhs.size() < 2 || rhs[1] != ':') return "value without a type";
  std::string_view body = rhs.substr(2);
  std::string text;
  switch (rhs[0]) {
    case 's':
      if (!Unescape(body, text)) return "bad escape in a text";
      v.type = Value::Type::kString;
      v.text = TXString(text);
      return nullptr;
    case 'l': {
      bool ok = false;
      int64_t n = TXString(std::string(body)).ToLong(&ok);
      if (!ok) return "bad number";
      v.type = Value::Type::kLong;
      v.number = n;
      return nullptr;
    }
    case 'b':
      // Each byte takes two digits, so 0aff gives 10 and 255, and no digits at all give an empty
      // value.
      if (body.size() % 2) return "odd number of hex digits";
      v.type = Value::Type::kBinary;
      v.bytes.clear();
      v.bytes.reserve(body.size() / 2);
      for (size_t i = 0; i < body.size(); i += 2) {
        int hi = HexDigit(body[i]), lo = HexDigit(body[i + 1]);
        if (hi < 0 || lo < 0) return "bad hex digit";
        v.bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
      }
      return nullptr;
    default:
      return "unknown value type";
  }
}

// Writes a section before its children, each under its full path. The root has no heading, and
// values directly in it would not be written; Parse and WriteValue put none there.
void Serialise(const Section& s, const std::string& path, std::string& out) {
  if (!path.empty()) {
    // The heading is written even without values, so a newly created empty section is still there
    // after a reload.
    out += "[" + path + "]\n";
    for (const auto& [name, v] : s.values) {
      out += EscapeName(name.str()) + " = ";
      switch (v.type) {
        case Value::Type::kString:
          out += "s:" + EscapeText(v.text.str());
          break;
        case Value::Type::kLong:
          out += "l:" + std::to_string(v.number);
          break;
        case Value::Type::kBinary:
          out += "b:";
          for (uint8_t b : v.bytes) {
            out += kHex[b >> 4];
            out += kHex[b & 15];
          }
          break;
      }
      out += '\n';
    }
  }
  for (const auto& c : s.children)
    Serialise(*c, path.empty() ? EscapeName(c->name.str()) : path + "/" + EscapeName(c->name.str()), out);
}

}  // namespace

TXSettingsStore& TXSettingsStore::Get() {
  static TXSettingsStore store;
  return store;
}

// The first variable that is set and not empty wins. TX_CONFIG_HOME names the directory itself;
// the other choices add a deskapp directory.
TXString TXSettingsStore::GetFilePath() {
  if (const char* d = std::getenv("TX_CONFIG_HOME"); d && *d) return TXString(d) + "/settings.conf";
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return TXString(x) + "/deskapp/settings.conf";
  const char* home = std::getenv("HOME");
  return TXString(home && *home ? home : "/tmp") + "/.config/deskapp/settings.conf";
}

void TXSettingsStore::Load() {
  if (m_loaded) return;
  // Set before reading, so a failed read is not tried again on each access. Load takes no lock
  // itself; GetProblems holds m_mutex around it.
  m_loaded = true;
  m_path = GetFilePath();
  m_root = Section();
  m_problems.clear();
  m_keepDamaged = false;
  m_unreadable = false;
  m_original.clear();
  TXFileDescriptor file(m_path);
  // No file is the normal first start: the tree is empty and no problem is noted.
  if (!file.Exists()) return;
  std::vector<uint8_t> bytes;
  TXString why;
  if (file.ReadAll(bytes, kTXMaxReadAllBytes, &why).Failed()) {
    // What could not be read cannot be kept aside either: it stays as it is.
    m_problems.push_back("the file " + why);
    m_log.push_back("damaged " + m_path + " " + why);
    m_unreadable = true;
    return;
  }
  m_log.push_back("read " + m_path);
  Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  m_keepDamaged = !m_problems.empty();
  // Lines that did not parse are not in the tree, so the next save would lose them; the bytes are
  // held for KeepDamagedCopy.
  if (m_keepDamaged) m_original = std::move(bytes);
}

void TXSettingsStore::Parse(std::string_view text) {
  // Skips a UTF-8 byte order mark, which would otherwise become part of the first line.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Section* current = nullptr;
  size_t lineNo = 0, pos = 0;
  auto problem = [&](const char* why) {
    TXString p = TXString::Formatted("line %u: %s", static_cast<unsigned>(lineNo), why);
    m_problems.push_back(p);
    m_log.push_back("damaged " + m_path + " " + p);
  };
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    // The last line may lack a line break; pos then becomes size + 1, which ends the loop.
    if (end == std::string::npos) end = text.size();
    std::string_view line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    ++lineNo;
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') {
      // Cleared first, so that values below a bad heading are reported and not added to the
      // section before it.
      current = nullptr;
      if (line.back() != ']' || line.size() < 3) {
        problem("bad section line");
        continue;
      }
      std::string_view inner = line.substr(1, line.size() - 2);
      // Two slashes mean three components, hence >=. An escaped slash is not counted, and the test
      // comes before any section is added.
      if (static_cast<size_t>(std::count(inner.begin(), inner.end(), '/')) >= kTXMaxSectionDepth) {
        problem("section path too deep");
        continue;
      }
      Section* s = &m_root;
      bool ok = true;
      while (ok) {
        size_t slash = inner.find('/');
        std::string name;
        ok = Unescape(Trim(inner.substr(0, slash)), name) && !name.empty();
        if (!ok) break;
        // A heading that appears again continues the existing section.
        Section* child = s->FindChild(TXString(name));
        s = child ? child : s->AddChild(TXString(name));
        if (slash == std::string_view::npos) break;
        inner.remove_prefix(slash + 1);
      }
      if (!ok) {
        problem("bad section name");
        continue;
      }
      current = s;
      continue;
    }
    // Splits at the first =, which is why names escape theirs and texts need not.
    size_t eq = line.find('=');
    std::string name;
    if (eq == std::string_view::npos || !Unescape(Trim(line.substr(0, eq)), name) || name.empty()) {
      problem("bad value line");
      continue;
    }
    if (!current) {
      problem("value outside a section");
      continue;
    }
    Value v;
    if (const char* why = ParseValue(Trim(line.substr(eq + 1)), v)) {
      problem(why);
      continue;
    }
    // When a name is repeated within a section, the later value wins.
    current->SetValue(TXString(name), std::move(v));
  }
}

// Records the reason for GetLastError and the log and returns failure, so callers can return its
// result directly.
TXSuccess TXSettingsStore::Refuse(const TXString& why) {
  m_lastError = why;
  m_log.push_back("write-failed " + m_path + ": " + why);
  return TXSuccess::Failure();
}

bool TXSettingsStore::KeepDamagedCopy() {
  // A fresh name each time, created exclusively: an earlier copy may be the
  // only one of what the user had.
  for (int n = 0; n < 1000; ++n) {
    TXString copy = m_path + ".damaged" + (n ? TXString::Formatted(".%d", n) : TXString());
    // O_EXCL makes the call fail if the name is taken, and 0600 limits the copy to its owner. Only
    // a taken name leads to the next number; other errors give up.
    int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    size_t done = 0;
    while (done < m_original.size()) {
      // A write may take only part of the data or be interrupted by a signal, so it goes on from
      // done.
      ssize_t k = ::write(fd, m_original.data() + done, m_original.size() - done);
      if (k < 0 && errno == EINTR) continue;
      if (k <= 0) break;
      done += static_cast<size_t>(k);
    }
    // Closing can report a late write error, so the copy counts only if that succeeds as well.
    bool ok = ::close(fd) == 0 && done == m_original.size();
    if (!ok) {
      ::unlink(copy.c_str());
      return false;
    }
    m_log.push_back("kept " + copy);
    return true;
  }
  return false;
}

TXSuccess TXSettingsStore::RefuseUnreadable() {
  // The list is not empty here, because Load adds the problem before it sets m_unreadable.
  return Refuse("the settings file could not be read, so it is not written over (" + m_problems.front() + ")");
}

TXSuccess TXSettingsStore::Save() {
  if (m_unreadable) return RefuseUnreadable();
  std::string text = "# deskapp settings\n";
  Serialise(m_root, "", text);
  TXFileDescriptor file(m_path);
  (void)TXMakeDirectories(file.GetDirectory());
  if (m_keepDamaged) {
    // The copy must exist before the file is replaced. If it fails, the flag stays set and the
    // next save tries again; once it succeeds, later saves make no further copy.
    if (!KeepDamagedCopy()) return Refuse("the damaged settings file could not be kept aside, so it is not written over");
    m_keepDamaged = false;
    m_original.clear();
    m_original.shrink_to_fit();
  }
  if (file.WriteAll(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())).Failed())
    return Refuse("the settings file cannot be written");
  // Emptied on success, so an old failure is not reported after a save that worked.
  m_lastError.Empty();
  m_log.push_back("write " + m_path);
  return TXSuccess::Success();
}

std::vector<TXString> TXSettingsStore::GetProblems() {
  std::lock_guard lock(m_mutex);
  Load();
  return m_problems;
}

TXString TXSettingsStore::GetLastError() {
  std::lock_guard lock(m_mutex);
  return m_lastError;
}

std::vector<TXString> TXSettingsStore::GetCallLog() {
  std::lock_guard lock(m_mutex);
  return m_log;
}

void TXSettingsStore::ClearCallLog() {
  std::lock_guard lock(m_mutex);
  m_log.clear();
}

void TXSettingsStore::ResetForTests() {
  TXSettingsStore& s = Get();
  std::lock_guard lock(s.m_mutex);
  // The next access loads again and works out the path afresh, so a test can change the
  // environment first. The file on disk is left alone.
  s.m_loaded = false;
  s.m_keepDamaged = false;
  s.m_unreadable = false;
  s.m_original.clear();
  s.m_lastError.Empty();
  s.m_root = Section();
  s.m_problems.clear();
  s.m_log.clear();
}
