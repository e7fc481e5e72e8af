/*
 * Serves semantic domains out of tab-separated text files and keeps the opened ones in memory
 * until they are handed back. Two lists carry the state: the attached clients, which gate listing
 * and opening, and the open domains, which the agent owns while callers hold raw pointers. An open
 * domain outlives the detaching of its client, because later calls check only that its address is
 * still in the open list. Loading the lists of values is a second pass over the same file, so the
 * file must still read at that time.
 */
#include "modelagent/semantic_domain_agent.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "fndkit/file_descriptor.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMaxDomains = 1000;
constexpr uintmax_t kMaxDomainBytes = 1 << 20;

fs::path DomainFolder() { return fs::path(TXGetDataRoot().str()) / "domains"; }

// Keeps empty fields, so there is one part more than there are tabs: "a", tab, tab, "b" gives "a",
// "" and "b". An empty line gives one empty part, which is why callers may read parts[0]
// unchecked.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> parts;
  size_t from = 0;
  while (true) {
    const size_t tab = line.find('\t', from);
    parts.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
    if (tab == std::string::npos) return parts;
    from = tab + 1;
  }
}

// The domain file's lines after its name; false when it does not read.
bool ReadLines(const fs::path& file, std::string& name, std::vector<std::vector<std::string>>& lines) {
  std::error_code ec;
  // When the size cannot be read, file_size with an error code returns the largest uintmax_t, so
  // such a file is refused by the same comparison as one above 1048576 bytes.
  if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) > kMaxDomainBytes) return false;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  if (!std::getline(in, line)) return false;
  auto trim = [](std::string& s) {
    if (!s.empty() && s.back() == '\r') s.pop_back();
  };
  trim(line);
  name = line;
  while (std::getline(in, line)) {
    trim(line);
    lines.push_back(SplitTabs(line));
  }
  return true;
}

}  // namespace

TXSemanticDomainAgent& TXSemanticDomainAgent::Get() {
  static TXSemanticDomainAgent agent;
  return agent;
}

void TXSemanticDomainAgent::Attach(const TXBusClient* client) {
  if (!IsAttached(client)) m_clients.push_back(client);
}

void TXSemanticDomainAgent::Detach(const TXBusClient* client) {
  m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), client), m_clients.end());
}

bool TXSemanticDomainAgent::IsAttached(const TXBusClient* client) const {
  return std::find(m_clients.begin(), m_clients.end(), client) != m_clients.end();
}

TXDomainCatalogue TXSemanticDomainAgent::GetDomainList() const {
  TXDomainCatalogue list;
  if (!m_clients.empty()) (void)list.LoadFromFolder(DomainFolder().string());  // none: an empty list
  return list;
}

TXSemanticDomain* TXSemanticDomainAgent::OpenDomain(const TXDomainCatalogue& list, int index) {
  if (m_clients.empty() || index < 0 || index >= list.GetCount() || index >= kMaxDomains) return nullptr;
  auto d = std::make_unique<TXSemanticDomain>();
  d->id = list.GetAt(index).id;
  std::string name;
  std::vector<std::vector<std::string>> lines;
  if (!ReadLines(DomainFolder() / (d->id.str() + ".domain"), name, lines)) return nullptr;
  d->name = name;
  for (const std::vector<std::string>& parts : lines) {
    // A line with another keyword or the wrong number of parts is skipped without failing the
    // open; "lov" lines pass by here too. A repeated "connection" or "from" line replaces the
    // earlier one.
    if (parts[0] == "connection" && parts.size() == 2) d->connection = parts[1];
    else if (parts[0] == "from" && parts.size() == 2) d->from = parts[1];
    else if (parts[0] == "object" && parts.size() == 4 && !parts[1].empty() && !parts[3].empty())
      d->objects.push_back({parts[1], parts[2] == "measure", parts[3], TXString(), {}});
  }
  // The vector moves only the owning pointers when it grows, so addresses given out earlier stay
  // valid.
  m_open.push_back(std::move(d));
  return m_open.back().get();
}

bool TXSemanticDomainAgent::IsOpen(const TXSemanticDomain* domain) const {
  return domain && std::any_of(m_open.begin(), m_open.end(), [&](const auto& d) { return d.get() == domain; });
}

TXSuccess TXSemanticDomainAgent::ReleaseDomain(TXSemanticDomain*& domain, const TXBusClient* client) {
  (void)client;  // any client may hand back a domain it was given
  // Only addresses are compared, so a pointer to a domain already released is not dereferenced;
  // null matches nothing and fails.
  const auto it = std::find_if(m_open.begin(), m_open.end(), [&](const auto& d) { return d.get() == domain; });
  domain = nullptr;
  if (it == m_open.end()) return TXSuccess::Failure();
  m_open.erase(it);
  return TXSuccess::Success();
}

TXSuccess TXSemanticDomainAgent::LoadListsOfValues(TXSemanticDomain& domain) {
  if (!IsOpen(&domain)) return TXSuccess::Failure();
  std::string name;
  std::vector<std::vector<std::string>> lines;
  if (!ReadLines(DomainFolder() / (domain.id.str() + ".domain"), name, lines)) return TXSuccess::Failure();
  for (const std::vector<std::string>& parts : lines) {
    if (parts[0] != "lov" || parts.size() != 6) continue;
    // Every object of that name gets the list, and a later line for it overwrites the earlier one.
    // Assigning rather than appending keeps a repeated load from doubling the values.
    for (TXSemanticDomain::Object& o : domain.objects)
      if (o.name == parts[1]) {
        o.lovFile = parts[2];
        o.lovValues = {parts[3], parts[4], parts[5]};
      }
  }
  domain.listsLoaded = true;
  return TXSuccess::Success();
}

std::vector<const TXSemanticDomain::Object*> TXSemanticDomainAgent::GetObjectsWithListsOfValues(
    const TXSemanticDomain& domain) const {
  std::vector<const TXSemanticDomain::Object*> out;
  if (!IsOpen(&domain)) return out;
  // The pointers lead into the domain's own objects and end with its release.
  for (const TXSemanticDomain::Object& o : domain.objects)
    if (!o.lovFile.IsEmpty()) out.push_back(&o);
  return out;
}

void TXSemanticDomainAgent::ResetForTests() {
  Get().m_clients.clear();
  Get().m_open.clear();
}
