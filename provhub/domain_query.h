#pragma once
// The semantic domains a version 3.1 query may name, and the SQL of a
// query on one. A domain is a text file "<id>.domain" in the data folder's
// "domains" folder (UTF-8, tab-separated lines):
//
//   Sales                                   the domain's name
//   connection<TAB>SalesDb                  a connection of the settings
//   from<TAB>sales s                        the FROM clause
//   object<TAB>Region<TAB>dimension<TAB>s.region
//   object<TAB>Revenue<TAB>measure<TAB>SUM(s.revenue)
//   lov<TAB>Region<TAB>REGIONS<TAB>a<TAB>b<TAB>c  a list of values of an object:
//                                           its 3.1 file name and three values
//                                           of the list engine's own
//
//   TX31Domain domain;
//   if (Find31Domain("Sales", domain)) {
//     TX31DomainQuery q;
//     if (Create31Query(domain, request, q).Succeeded()) ... q.sql, q.answers ...
//   }
//
// The domain's expressions are its administrator's SQL; the values of the
// query's conditions and the answers to its prompts are never SQL text:
// each is a parameter of the statement, bound when it runs.

#include <vector>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"

struct TX31Request;

struct TX31Domain {
  struct Object {
    TXString name;
    bool measure = false;
    TXString expression;
    // The object's list of values: its 3.1 file name ("" none) and the
    // three values the list engine keeps.
    TXString lovFile;
    std::vector<TXString> lovValues;
  };
  TXString id;
  TXString name;
  TXString connection;
  TXString from;
  std::vector<Object> objects;
};

// The domain of that name among the domain files; false when none.
bool Find31Domain(const TXString& name, TX31Domain& out);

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
