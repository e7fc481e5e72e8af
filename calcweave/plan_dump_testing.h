/*
 * Renders a plan tree depth first, so that a test can compare its shape and keys as one string.
 * Dump starts the recursion, DumpInto writes a line and descends, and Describe builds that line
 * with the help of Keys and Name.
 */
#pragma once
// Test support: a calculation plan as indented text, one node per line,
// variables by their dictionary names (unnamed ones as "v<ref>"):
//   R
//     I DP1
//       S [Country,City-] ext[v9-,Country,City-] key=M9dM1aM2d axes{0}
//         P [Country,City]
// '-' marks a descending key.

#include <string>

#include "calcweave/calc_plan.h"
#include "dataforge/dictionary/variable_dictionnary.h"

namespace plantest {

// A null dictionary, an absent entry and an empty name all fall back to the number, so variable 9
// prints as "v9".
inline std::string Name(const TXVariableDictionnary* dict, uint32_t v) {
  const TXVariableEntry* e = dict ? dict->GetEntry(v) : nullptr;
  if (e && !e->m_name.IsEmpty()) return e->m_name.str();
  return "v" + std::to_string(v);
}

// `flags` runs parallel to `keys` and must be at least as long; null marks nothing. Keys Country,
// City with flags 0, 1 give "[Country,City-]".
inline std::string Keys(const TXVariableDictionnary* dict, const TXDWordArray& keys, const TXDWordArray* flags) {
  std::string s = "[";
  for (int i = 0; i < keys.GetSize(); ++i) {
    if (i) s += ",";
    s += Name(dict, keys[i]);
    if (flags && flags->GetAt(i) == 1) s += "-";
  }
  return s + "]";
}

inline std::string Describe(const TXVariableDictionnary* dict, const TXCalcNode& n) {
  // The kind's own value is the character printed.
  std::string s(1, static_cast<char>(n.m_cKind));
  switch (n.m_cKind) {
    case TXNodeKind::kJoin:
      s += " ";
      // The kind letter and the space make two characters, so a longer string means a name is
      // already there and a comma is due.
      for (const TXString& name : n.m_frameNames) s += (s.size() > 2 ? "," : "") + name.str();
      break;
    case TXNodeKind::kFilter:
      s += " " + n.m_strKey.str() + " filters=" + std::to_string(n.m_pFilters ? n.m_pFilters->GetCount() : 0);
      if (!n.m_keys.IsEmpty()) s += " keys=" + Keys(dict, n.m_keys, nullptr);
      if (!n.m_rankings.empty()) s += " rankings=" + std::to_string(n.m_rankings.size());
      break;
    case TXNodeKind::kDrill:
      s += " " + n.m_strKey.str() + " drills=" + std::to_string(n.m_drillFilters.size());
      break;
    case TXNodeKind::kSort:
      s += " " + Keys(dict, n.m_keys, &n.m_descending);
      if (n.m_pExtendedKeys) s += " ext" + Keys(dict, *n.m_pExtendedKeys, n.m_pExtendedDescending.get());
      if (!n.m_strKey.IsEmpty()) s += " key=" + n.m_strKey.str();
      if (!n.m_rankings.empty()) s += " rankings=" + std::to_string(n.m_rankings.size());
      break;
    case TXNodeKind::kProjection:
      s += " " + Keys(dict, n.m_keys, nullptr);
      break;
    case TXNodeKind::kContext: {
      s += " {";
      bool first = true;
      for (uint32_t v : n.m_contextVariables) {
        s += (first ? "" : ",") + Name(dict, v);
        first = false;
      }
      s += "}";
      break;
    }
    default:
      break;
  }
  // Outside the switch because block axis keys are printed for whichever kind of node carries
  // them.
  if (n.m_pBlockAxisKeys && !n.m_pBlockAxisKeys->IsEmpty()) {
    s += " axes{";
    bool first = true;
    for (uint32_t k : *n.m_pBlockAxisKeys) {
      s += (first ? "" : ",") + std::to_string(k);
      first = false;
    }
    s += "}";
  }
  return s;
}

// `t` must not be null here; Dump checks the root. A tree node without a calculation node prints
// "?" and its children still follow, two spaces deeper.
inline void DumpInto(const TXVariableDictionnary* dict, const TXTreeNode* t, int depth, std::string& out) {
  const TXCalcNode* n = TXCalcPlan::NodeOf(t);
  out += std::string(static_cast<size_t>(depth) * 2, ' ') + (n ? Describe(dict, *n) : std::string("?")) + "\n";
  for (int i = 0; i < t->GetChildCount(); ++i) DumpInto(dict, t->GetChild(i), depth + 1, out);
}

inline std::string Dump(const TXVariableDictionnary* dict, const TXTreeNode* t) {
  std::string out;
  if (t) DumpInto(dict, t, 0, out);
  return out;
}

}  // namespace plantest
