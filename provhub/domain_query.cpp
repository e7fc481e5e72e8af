/*
 * Looks up a semantic domain by name and turns a request on it into one parameterised SELECT.
 * Find31Domain hands out the open domain, Create31Query reads its objects, and Release31Domain
 * gives it back, so the query is built between those two calls. Expressions and the FROM text come
 * from the domain, while condition values travel beside the SQL, one entry for each "?".
 */
#include "provhub/domain_query.h"

#include "provhub/migration_texts.h"
#include "v3reader/request.h"

namespace {

// Doubles each quote inside the name, so a"b becomes "a""b" and cannot end the identifier early.
std::string QuotedName(const TXString& name) {
  std::string q = "\"";
  for (char c : name.str()) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

}  // namespace

TXSuccess Find31Domain(const TXBusClient* client, const TXString& name, TX31Domain*& domain, TXString& id) {
  // The domain list, walked in order until a name is the one asked for;
  // that domain is then opened, which may still fail.
  TXSemanticDomainAgent& agent = TXSemanticDomainAgent::Get();
  agent.Attach(client);
  const TXDomainCatalogue list = agent.GetDomainList();
  int found = -1;
  for (int i = 0; found < 0 && i < list.GetCount(); ++i)
    if (list.GetAt(i).name == name) found = i;
  // The domain is opened while the client is still attached; both failures below leave `domain`
  // null and `id` untouched.
  domain = found < 0 ? nullptr : agent.OpenDomain(list, found);
  agent.Detach(client);
  if (found < 0) return tx31::Make31Error(tx31::kMsgNoDomain);
  if (!domain) return tx31::Make31Error(tx31::kMsgDomainNotOpened);
  id = list.GetAt(found).id;
  return TXSuccess::Success();
}

TXSuccess Release31Domain(const TXBusClient* client, TX31Domain*& domain) {
  return TXSemanticDomainAgent::Get().ReleaseDomain(domain, client);
}

bool Is31PlainFileName(const TXString& name) {
  const std::string& s = name.str();
  // The length 3 is passed because the literal holds a NUL, which would otherwise end the set
  // after the backslash.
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
    // Measures stay out of GROUP BY; the other selected expressions must be in it once a measure
    // is present.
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
    // Prompts and answers grow together with each "?", so their index is the parameter's position.
    q.answers.push_back(c.prompt.IsEmpty() ? c.constant : TXString());
  }
  sql += where;
  if (measures && !groups.empty()) sql += " GROUP BY " + groups;
  std::string order;
  // A sort on an unknown object is skipped, whereas an unknown selected or condition object fails
  // the query.
  for (const TX31Request::Sort& s : request.sorts)
    if (const TX31Domain::Object* o = find(s.object))
      order += (order.empty() ? " ORDER BY " : ", ") + o->expression.str() + (s.descending ? " DESC" : "");
  q.sql = TXString(sql + order);
  out = std::move(q);
  return TXSuccess::Success();
}
