#pragma once
// Data providers made from a wizard key: the key names the technique and,
// in mode "READ31", carries the parameter list of a converted version 3.1
// document in its third word (a pointer-sized word).
//
//   TXDPParameterList list;
//   list.m_technique = "DPASCC";
//   list.m_path = "SALES_31.tsv";
//   TXWizardDPKey key("DPASCC");
//   key.m_mode = "READ31";
//   key.m_word3 = reinterpret_cast<uintptr_t>(&list);
//   TXString name;
//   if (TXCreateDataProviderFromKey(gdm, key, name).Succeeded())
//     (void)TXInitDataProviderFromList(gdm, name, list);

#include <cstdint>
#include <vector>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class TXGeneralDataManager;

struct TXWizardDPKey {
  explicit TXWizardDPKey(const TXString& technique) : m_technique(technique) {}
  TXString m_technique;
  TXString m_mode = "WIZ_DP";
  uint32_t m_word1 = 0;
  uint32_t m_word2 = 0;
  uintptr_t m_word3 = 0;
};

// "DPASCC": column names, types (1 text, 2 number, 3 date, 0 inferred) and
// the personal-data path (relative to the data folder). "DPQTC": domain id,
// query (not read here), personal-data path, the SQL built from the domain,
// its connection, prompts and answers.
struct TXDPParameterList {
  TXString m_technique;
  TXString m_domainId;
  void* m_query = nullptr;
  TXString m_path;
  TXString m_sql;
  std::vector<TXString> m_columnNames;
  std::vector<uint16_t> m_columnTypes;
  // "DPQTC": the domain's connection, and the prompts of the query with
  // their answers (one per parameter of the SQL, in order).
  TXString m_connection;
  std::vector<TXString> m_prompts;
  std::vector<TXString> m_answers;
  // The provider's name (made from the technique when empty).
  TXString m_name;
};

// A new provider of the key's technique, named (in `name`) after the list
// of a "READ31" key; failure for a technique that is not read here, a key
// of mode "READ31" without its list, or a taken name.
TXSuccess TXCreateDataProviderFromKey(TXGeneralDataManager& manager, const TXWizardDPKey& key, TXString& name);
// Gives the named provider the list's definition; failure for an unknown
// provider, a list of another technique, or unequal column lists.
TXSuccess TXInitDataProviderFromList(TXGeneralDataManager& manager, const TXString& name,
                                     const TXDPParameterList& list);
