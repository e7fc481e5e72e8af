/*
 * Keeps id and name pairs in a list with one entry per id, searched from the front. Folder loading
 * passes each accepted file through Add, which renames an id already present instead of
 * duplicating it. Lookups then answer from memory and do not open the files again.
 */
#include "aidkit/domain_catalogue.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {
// A domain's name line is short; anything longer is not a domain file.
constexpr size_t kMaxNameBytes = 1024;
}  // namespace

bool TXDomainCatalogue::Add(const TXString& id, const TXString& name) {
  if (id.IsEmpty()) return false;
  for (Entry& e : m_entries)
    if (e.id == id) {
      e.name = name;
      return true;
    }
  m_entries.push_back({id, name});
  return true;
}

bool TXDomainCatalogue::FindName(const TXString& id, TXString& name) const {
  for (const Entry& e : m_entries)
    if (e.id == id) {
      name = e.name;
      return true;
    }
  return false;
}

int TXDomainCatalogue::LoadFromFolder(const TXString& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  int added = 0;
  // With the error_code overloads a missing folder ends the loop at once, giving 0, instead of
  // throwing.
  for (fs::directory_iterator it(folder.str(), ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (p.extension() != ".domain" || !it->is_regular_file(ec)) continue;
    std::ifstream in(p, std::ios::binary);
    std::string line;
    // The limit counts a trailing carriage return. An empty file fails getline and is skipped, but
    // a lone line break gives an empty name.
    if (!in || !std::getline(in, line) || line.size() > kMaxNameBytes) continue;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (Add(TXString(p.stem().string()), TXString(line))) ++added;
  }
  return added;
}

bool TXGetDomainName(const TXDomainCatalogue& catalogue, const TXString& id, TXString& name) {
  return catalogue.FindName(id, name);
}
