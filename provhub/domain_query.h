#pragma once
// The semantic domain a version 3.1 query names, found through the
// semantic-domain agent, and the SQL of a query on it:
//
//   TX31Domain* domain = nullptr;
//   TXString id;
//   if (Find31Domain(client, "Sales", domain, id).Succeeded()) {
//     TX31DomainQuery q;
//     if (Create31Query(*domain, request, q).Succeeded()) ... q.sql, q.answers ...
//     Release31Domain(client, domain);
//   }
//
// The domain's expressions are its administrator's SQL; the values of the
// query's conditions and the answers to its prompts are never SQL text:
// each is a parameter of the statement, bound when it runs.

#include <vector>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"
#include "modelagent/semantic_domain_agent.h"

class TXBusClient;
struct TX31Request;

using TX31Domain = TXSemanticDomain;

// The open domain of that name (the first in the agent's list), with its
// id; failure 19697 when the list has none of that name, 19698 when it
// does not open.
TXSuccess Find31Domain(const TXBusClient* client, const TXString& name, TX31Domain*& domain, TXString& id);
// Hands the domain back to the agent; `domain` becomes null.
TXSuccess Release31Domain(const TXBusClient* client, TX31Domain*& domain);

struct TX31DomainQuery {
  TXString sql;
  // One per parameter, in order: the prompt that answers it ("" for a
  // condition's own value) and the value.
  std::vector<TXString> prompts;
  std::vector<TXString> answers;
};

// True for a name that stays inside a folder: not empty, no "/", "\" or
// NUL, not "." or "..".
bool Is31PlainFileName(const TXString& name);

// Failure when the request names an object the domain lacks, or has none.
TXSuccess Create31Query(const TX31Domain& domain, const TX31Request& request, TX31DomainQuery& out);
