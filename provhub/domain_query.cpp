#include "provhub/domain_query.h"

#include <filesystem>
#include <fstream>

#include "aidkit/domain_catalogue.h"
#include "fndkit/file_descriptor.h"
#include "v3reader/request.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxDomainFiles = 1000;
constexpr uintmax_t kMaxDomainBytes = 1 << 20;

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

bool ReadDomain(const fs::path& file, TX31Domain& out) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) > kMaxDomainBytes) return false;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  if (!std::getline(in, line)) return false;
  auto trim = [](std::string& s) {
    if (!s.empty() && s.back() == '\r') s.pop_back();
  };
  trim(line);
  TX31Domain d;
  d.id = file.stem().string();
  d.name = line;
  while (std::getline(in, line)) {
    trim(line);
    const std::vector<std::string> parts = SplitTabs(line);
    if (parts[0] == "connection" && parts.size() == 2) d.connection = parts[1];
    else if (parts[0] == "from" && parts.size() == 2) d.from = parts[1];
    else if (parts[0] == "object" && parts.size() == 4 && !parts[1].empty() && !parts[3].empty())
      d.objects.push_back({parts[1], parts[2] == "measure", parts[3], TXString(), {}});
    else if (parts[0] == "lov" && parts.size() == 6)
      for (TX31Domain::Object& o : d.objects)
        if (o.name == parts[1]) {
          o.lovFile = parts[2];
          o.lovValues = {parts[3], parts[4], parts[5]};
        }
  }
  out = std::move(d);
  return true;
}

std::string QuotedName(const TXString& name) {
  std::string q = "\"";
  for (char c : name.str()) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

}  // namespace

bool Find31Domain(const TXString& name, TX31Domain& out) {
  // The domain list, walked in order until a name is the one asked for;
  // that domain is then opened (its file read), which may still fail.
  const fs::path folder = fs::path(TXGetDataRoot().str()) / "domains";
  TXDomainCatalogue domains;
  (void)domains.LoadFromFolder(folder.string());  // none: no domain is found
  for (int i = 0; i < domains.GetCount() && i < static_cast<int>(kMaxDomainFiles); ++i) {
    if (domains.GetAt(i).name != name) continue;
    TX31Domain d;
    if (!ReadDomain(folder / (domains.GetAt(i).id.str() + ".domain"), d)) return false;
    out = std::move(d);
    return true;
  }
  return false;
}

bool Is31PlainFileName(const TXString& name) {
  const std::string& s = name.str();
  return !s.empty() && s != "." && s != ".." && s.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

TXSuccess Create31Query(const TX31Domain& domain, const TX31Request& request, TX31DomainQuery& out) {
  auto find = [&](const TXString& name) -> const TX31Domain::Object* {
    for (const TX31Domain::Object& o : domain.objects)
      if (o.name == name) return &o;
    return nullptr;
  };
  if (request.objects.empty() || domain.from.IsEmpty()) return TXSuccess::Failure();
  TX31DomainQuery q;
  std::string select, groups;
  bool measures = false;
  for (const TX31Request::Object& r : request.objects) {
    const TX31Domain::Object* o = find(r.name);
    if (!o) return TXSuccess::Failure();
    select += (select.empty() ? "" : ", ") + o->expression.str() + " AS " + QuotedName(o->name);
    if (o->measure) measures = true;
    else groups += (groups.empty() ? "" : ", ") + o->expression.str();
  }
  std::string sql = "SELECT " + select + " FROM " + domain.from.str();
  static constexpr const char* kOps[] = {"<", "<=", "=", "<>", ">", ">="};
  std::string where;
  for (const TX31Request::Condition& c : request.conditions) {
    const TX31Domain::Object* o = find(c.object);
    if (!o || c.op < 1 || c.op > 6) return TXSuccess::Failure();
    where += (where.empty() ? " WHERE " : " AND ") + o->expression.str() + " " + kOps[c.op - 1] + " ?";
    q.prompts.push_back(c.prompt);
    q.answers.push_back(c.prompt.IsEmpty() ? c.constant : TXString());
  }
  sql += where;
  if (measures && !groups.empty()) sql += " GROUP BY " + groups;
  std::string order;
  for (const TX31Request::Sort& s : request.sorts)
    if (const TX31Domain::Object* o = find(s.object))
      order += (order.empty() ? " ORDER BY " : ", ") + o->expression.str() + (s.descending ? " DESC" : "");
  q.sql = TXString(sql + order);
  out = std::move(q);
  return TXSuccess::Success();
}
