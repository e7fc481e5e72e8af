// The variables file of a converted document: each name / value pair is a
// symtab variable of the provider's dictionary: the answer of the query's
// prompt of that name (a bound parameter), a list's values, or a named
// constant (a text, a number or a date); the names' places among the
// provider's variables fill the remapping table the formula translator uses.
#include <sstream>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "fndkit/file_descriptor.h"
#include "gdm/data_provider.h"
#include "gdm/general_data_manager.h"
#include "provhub/conversion_context.h"
#include "provhub/migration_agent.h"
#include "provhub/migration_texts.h"
#include "symtab/symtab.h"
#include "textpool/text_pool.h"
#include "tx/user_doc_engine_interface.h"
#include "v3reader/read_string.h"
#include "v3reader/request.h"
#include "widgetkit/progress_window.h"

namespace {

constexpr size_t kMaxPairs = 100000;

// The values of a value text: "(a;b;c)" a list's, another text itself.
std::vector<TXString> Values(const std::string& bare, bool list) {
  const bool framed = bare.size() >= 2 && bare.front() == '(' && bare.back() == ')';
  const std::string inner = framed ? bare.substr(1, bare.size() - 2) : bare;
  if (!list) return {TXString(inner)};
  std::vector<TXString> values;
  size_t from = 0;
  while (true) {
    const size_t semi = inner.find(';', from);
    values.emplace_back(inner.substr(from, semi == std::string::npos ? std::string::npos : semi - from));
    if (semi == std::string::npos) return values;
    from = semi + 1;
  }
}

}  // namespace

bool Convert31Variables(TXUserDocEngine& doc, const TXString& provider, const TXString& document,
                        const TXString& directory, TXProgressWindow* status, std::vector<uint16_t>& shared,
                        const TX31Request* request) {
  const TXString path = Find31File(directory, document.str() + ".VAR");
  std::vector<uint8_t> bytes;
  if (path.IsEmpty() || TXFileDescriptor(path).ReadAll(bytes, 16 << 20).Failed()) return false;
  TXGeneralDataManager* data = doc.GetDataManager();
  TXDataProvider* dp = data ? data->FindProvider(provider) : nullptr;
  TXVariableDictionnary* dict = data && data->GetDictionaryHolder() ? data->GetDictionaryHolder()->GetDictionary() : nullptr;
  if (!dp || !dict) return false;
  TXString text;
  if (!TX31ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), "1252", text))
    return false;
  std::istringstream in(text.str());
  std::string line1, line2;
  auto next = [&](std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  };
  if (!next(line1) || !next(line2) || line1 != "DESKAPP31VARS" || line2 != "1") return false;
  // The prompts of a domain query: their names, kinds and list flags.
  TXArrayTXString promptNames;
  TXArrayULong promptIds;
  std::vector<uint16_t> promptKinds, promptLists;
  if (request) TXReqGetVariablesInfo(*request, promptNames, promptIds, promptKinds, promptLists);
  bool answered = false;
  if (status) {
    status->SetTitle(TXTextPool::Format(tx31::kMsgVariablesFile, {"0"}));
    status->SetMessage("");
    status->SetRange(0, 100);
    status->SetPos(0);
  }
  std::vector<TXString> names;
  std::string name, value;
  while (names.size() < kMaxPairs && next(name) && next(value)) {
    names.emplace_back(name);
    if (status) status->SetTitle(TXTextPool::Format(tx31::kMsgVariablesFile, {TXString::FromLong(static_cast<int64_t>(names.size()))}));
    if (name.empty() || value.empty()) continue;
    TXSymtabVariable v;
    v.name = name;
    v.kind = TXSymtabVariable::kNumber;
    if (value.find('\'') != std::string::npos) v.kind = TXSymtabVariable::kText;
    if (value.find('/') != std::string::npos) v.kind = TXSymtabVariable::kDate;
    v.list = value.find('(') != std::string::npos;
    std::string bare;
    for (char c : value)
      if (c != '\'') bare += c;
    // A prompt of the query: its kind and list flag are the request's.
    for (int i = 0; i < promptNames.GetSize(); ++i) {
      if (promptNames.GetAt(i) != v.name) continue;
      v.prompt = true;
      v.kind = promptKinds[static_cast<size_t>(i)] == 2   ? TXSymtabVariable::kDate
               : promptKinds[static_cast<size_t>(i)] == 1 ? TXSymtabVariable::kNumber
                                                          : TXSymtabVariable::kText;
      v.list = promptLists[static_cast<size_t>(i)] != 0;
    }
    v.values = Values(bare, v.list);
    // Dates in the 3.1 date format; one that names no day stays its text.
    if (v.kind == TXSymtabVariable::kDate && !v.prompt) {
      const std::string date = Read31Date(v.values.front().str(), TXTextPool::Get(tx31::kMsgDateFormat).str());
      if (date.empty()) v.kind = TXSymtabVariable::kText;
      else v.values.front() = date;
    }
    // Also a provider prompt of that name that the request does not list.
    for (const TXString& p : dp->GetPrompts())
      if (p == v.name) v.prompt = true;
    const bool taken = TXSymtabAdd(*dict, *dp, v);
    if (taken && v.prompt) answered = true;
  }
  // Remapping: entry n is the place of the n-th name among the provider's variables.
  std::vector<TXString> own;
  for (TXVariable v : dict->GetVariables())
    if (dict->GetProviderFrameName(v) == dp->GetFrameName())
      if (const TXVariableEntry* e = dict->GetEntry(v)) own.push_back(e->m_name);
  shared.assign(names.size() + 1, 0);
  for (size_t n = 0; n < names.size(); ++n)
    for (size_t k = 0; k < own.size(); ++k)
      if (own[k] == names[n]) shared[n + 1] = static_cast<uint16_t>(k);
  return answered;
}
