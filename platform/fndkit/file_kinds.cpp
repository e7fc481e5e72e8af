/*
 * Maps folder kinds and file types through two fixed tables, and locates files by combining both.
 * A folder set by a caller takes precedence over the table's entry under the data root. The
 * overrides and the short-name flag are shared state guarded by one mutex, while the tables are
 * constant and need no lock.
 */
#include "fndkit/file_kinds.h"

#include <malloc.h>
#include <sys/stat.h>

#include <map>
#include <mutex>

#include "fndkit/file_descriptor.h"

namespace {

std::mutex g_mu;
std::map<int32_t, TXString> g_folders;
int g_shortNames = 0;

struct Kind {
  int32_t kind;
  const char* folder;
};
constexpr Kind kKinds[] = {{kTXDirLogs, "Logs"},           {kTXDirData, "Data"},
                           {kTXDirDocuments, "Documents"}, {kTXDirTemplates, "Templates"},
                           {kTXDirScripts, "Scripts"},     {kTXDirExports, "Exports"}};

struct Type {
  int32_t type;
  const char* extension;
};
// The first type of an extension is the one the extension answers.
constexpr Type kTypes[] = {{kTXFileTypeDocument, "rep"}, {57, "rep"},   {kTXFileTypeTemplate, "ret"},
                           {kTXFileTypeText, "txt"},     {50, "log"},   {kTXFileTypeScript, "sbx"},
                           {175, "sbx"},                 {170, "REQ"},  {171, "ASC"},
                           {122, "rtf"},                 {123, "htm"},  {124, "sql"}};

// stat follows symbolic links, so a link to a regular file passes; an error counts as no.
bool IsRegularFile(const TXString& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

TXString TXGetDirectoryOfKind(int32_t kind) {
  {
    std::lock_guard lock(g_mu);
    auto it = g_folders.find(kind);
    // Copied while the lock is held. It is released before TXGetDataRoot takes its own, so the two
    // are not held together.
    if (it != g_folders.end()) return it->second;
  }
  for (const Kind& k : kKinds)
    if (k.kind == kind) return TXGetDataRoot() + "/" + k.folder;
  return TXString();
}

void TXSetDirectoryOfKind(int32_t kind, const TXString& folder) {
  std::lock_guard lock(g_mu);
  if (folder.IsEmpty())
    g_folders.erase(kind);
  else
    g_folders[kind] = folder;
}

TXString TXGetFileTypeExtension(int32_t type) {
  for (const Type& t : kTypes)
    if (t.type == type) return t.extension;
  return TXString();
}

int32_t TXGetFileTypeFromExtension(const TXString& extension) {
  // Table order decides between types that share an extension: "REP" gives 72, not 57, and "sbx"
  // gives 71, not 175.
  for (const Type& t : kTypes)
    if (extension.CompareNoCase(t.extension) == 0) return t.type;
  return -1;
}

int32_t TXGetFileTypeOfPath(const TXString& path) {
  // A name such as ".rep" is all stem and has no extension, so it gives -1.
  TXString ext = TXFileDescriptor(path).GetExtension();
  return ext.IsEmpty() ? -1 : TXGetFileTypeFromExtension(ext);
}

TXString TXLocateFile(const TXString& name, int32_t kind, int32_t type) {
  if (name.IsEmpty() || name == "." || name == ".." || name.Find('/') >= 0) return TXString();
  const TXString folder = TXGetDirectoryOfKind(kind);
  if (folder.IsEmpty()) return TXString();
  TXString path = folder + "/" + name;
  // The name as given wins; only then is the extension added, so "sales" with type 71 is next
  // tried as "sales.sbx".
  if (IsRegularFile(path)) return path;
  const TXString ext = TXGetFileTypeExtension(type);
  if (!ext.IsEmpty() && IsRegularFile(path + "." + ext)) return path + "." + ext;
  return TXString();
}

int TXIsShortNamePlatform() {
  std::lock_guard lock(g_mu);
  return g_shortNames;
}

void TXSetShortNamePlatformForTests(int limited) {
  std::lock_guard lock(g_mu);
  g_shortNames = limited ? 1 : 0;
}

uint64_t TXGetMemoryCounter(int which) {
  const struct mallinfo2 m = mallinfo2();
  switch (which) {
    // Directly mapped blocks (hblkhd) lie outside the arena and are wholly in use, so they count
    // in 1 and 3 but not in 2. With arena 1000, mapped 500 and free 300, the counters are 1500,
    // 300 and 1200.
    case 1: return m.arena + m.hblkhd;
    case 2: return m.fordblks;
    case 3: return m.uordblks + m.hblkhd;
    default: return 0;
  }
}

// The data root is not reset here; a test that changed it also calls TXSetDataRoot("").
void TXResetFileKindsForTests() {
  std::lock_guard lock(g_mu);
  g_folders.clear();
  g_shortNames = 0;
}
