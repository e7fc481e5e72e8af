#pragma once
// TXSemanticDomainAgent: the semantic domains a query may be built on, as
// the application's agent holder serves them. A client attaches, walks the
// domain list, opens the domain it wants and hands it back when done:
//
//   TXSemanticDomainAgent& agent = TXSemanticDomainAgent::Get();
//   agent.Attach(client);
//   const TXDomainCatalogue list = agent.GetDomainList();
//   TXSemanticDomain* d = agent.OpenDomain(list, i);   // null: damaged file
//   agent.Detach(client);
//   ... d->objects ...
//   agent.ReleaseDomain(d, client);                     // d becomes null
//
// A domain is a text file "<id>.domain" in the data folder's "domains"
// folder (UTF-8, tab-separated lines):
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
// The lists of values are read only when the agent loads them for an open
// domain (LoadListsOfValues).

#include <memory>
#include <vector>

#include "aidkit/domain_catalogue.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class TXBusClient;

struct TXSemanticDomain {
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
  bool listsLoaded = false;
};

class TXSemanticDomainAgent {
 public:
  static TXSemanticDomainAgent& Get();

  // Attaching the same client twice counts once; Detach of a client not
  // attached does nothing.
  void Attach(const TXBusClient* client);
  void Detach(const TXBusClient* client);
  bool IsAttached(const TXBusClient* client) const;

  // The domains of the data folder, by id and name; empty while no client
  // is attached.
  TXDomainCatalogue GetDomainList() const;
  // The domain at `index` of the list, opened for an attached client; null
  // for an index outside it or a domain file that does not read.
  TXSemanticDomain* OpenDomain(const TXDomainCatalogue& list, int index);
  // Hands an open domain back (the pointer becomes null); failure for one
  // the agent did not open or has had back already.
  TXSuccess ReleaseDomain(TXSemanticDomain*& domain, const TXBusClient* client);
  int GetOpenCount() const { return static_cast<int>(m_open.size()); }

  // Reads the domain's lists of values into its objects; failure for a
  // domain that is not open or whose file no longer reads.
  TXSuccess LoadListsOfValues(TXSemanticDomain& domain);
  // The objects of an open domain that have a list of values, in order.
  std::vector<const TXSemanticDomain::Object*> GetObjectsWithListsOfValues(const TXSemanticDomain& domain) const;

  static void ResetForTests();

 private:
  bool IsOpen(const TXSemanticDomain* domain) const;

  std::vector<const TXBusClient*> m_clients;
  std::vector<std::unique_ptr<TXSemanticDomain>> m_open;
};
