/*
 * Offers the domains of one folder as a list whose indexes follow id order. A read fills a
 * temporary catalogue, sorts its entries and then replaces the kept ones, from which the display
 * and lookup methods answer. EnsureRead and a directory change both go through Reload, so an index
 * holds only until the next reload.
 */
#include "aidkit/domain_manager.h"

#include <algorithm>

#include "fndkit/file_descriptor.h"

TXString TXDomainManager::GetFolder() const {
  return m_strFolder.IsEmpty() ? TXGetDataRoot() + "/domains" : m_strFolder;
}

int TXDomainManager::Reload() {
  TXDomainCatalogue read;
  (void)read.LoadFromFolder(GetFolder());  // a missing folder offers no domain
  std::vector<TXDomainCatalogue::Entry> entries;
  for (int i = 0; i < read.GetCount(); ++i) entries.push_back(read.GetAt(i));
  // The folder's order is the file system's: the list goes by id.
  std::sort(entries.begin(), entries.end(), [](const TXDomainCatalogue::Entry& a, const TXDomainCatalogue::Entry& b) {
    // Strings compare by character code, so an id "Zoo" comes before "assets".
    return a.id.str() < b.id.str();
  });
  m_catalogue.Clear();
  for (const auto& e : entries) (void)m_catalogue.Add(e.id, e.name);
  // Set even when the folder was missing, so EnsureRead does not try again; a later SetFolder
  // takes effect only through Reload or OnDirectoryChange.
  m_bRead = true;
  return m_catalogue.GetCount();
}

void TXDomainManager::Attach(const void* client) {
  if (client && !IsAttached(client)) m_clients.push_back(client);
}

void TXDomainManager::Detach(const void* client) {
  m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), client), m_clients.end());
}

bool TXDomainManager::IsAttached(const void* client) const {
  return std::find(m_clients.begin(), m_clients.end(), client) != m_clients.end();
}

// The index must be in range, as GetAt does not check it.
const TXString& TXDomainManager::GetDisplayName(int index) const {
  const TXString& name = GetLongName(index);
  return name.IsEmpty() ? GetShortName(index) : name;
}

int TXDomainManager::FindDomain(const TXString& reference) const {
  if (reference.IsEmpty()) return -1;
  for (int i = 0; i < GetDomainCount(); ++i)
    if (GetShortName(i) == reference) return i;
  return -1;
}

int TXDomainManager::OnDirectoryChange(const void* client) {
  (void)client;
  ++m_nDirectoryChanges;
  return Reload();
}
