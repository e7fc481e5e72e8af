// The variables file of a converted document: each name / value pair
// becomes a named constant of the provider's dictionary (a text, a number
// or a date; a list keeps its values as the provider's prompt answer), and
// the names' places among the provider's variables fill the remapping table
// the formula translator uses.
#include <sstream>

#include "dataforge/dictionary/formula_text.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "fndkit/file_descriptor.h"
#include "gdm/data_provider.h"
#include "gdm/general_data_manager.h"
#include "provhub/conversion_context.h"
#include "provhub/migration_agent.h"
#include "provhub/migration_texts.h"
#include "textpool/text_pool.h"
#include "tx/user_doc_engine_interface.h"
#include "v3reader/read_string.h"
#include "widgetkit/progress_window.h"

namespace {

constexpr size_t kMaxPairs = 100000;

// The formula that holds the value, its literal through the literal writer:
// a number only when it is one, a date (in the 3.1 date format) as a date,
// a text quoted; a date value that names no day stays its text. Empty when
// the value is no such kind.
std::string ConstantFormula(const std::string& value, int kind) {
  if (kind == 1) {
    bool ok = false;
    const double d = TXString(value).ToDouble(&ok);
    return ok ? "=" + TXString::FromDouble(d).str() : std::string();
  }
  TXString literal;
  if (kind == 2) {
    const std::string date = Read31Date(value, TXTextPool::Get(tx31::kMsgDateFormat).str());
    if (!date.empty() && TXWriteFormulaLiteral(kTXDataDate, date, literal)) return "=" + literal.str();
  }
  return TXWriteFormulaLiteral(kTXDataText, value, literal) ? "=" + literal.str() : std::string();
}

}  // namespace

bool Convert31Variables(TXUserDocEngine& doc, const TXString& provider, const TXString& document,
                        const TXString& directory, TXProgressWindow* status, std::vector<uint16_t>& shared) {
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
    int kind = 1;
    if (value.find('\'') != std::string::npos) kind = 0;
    if (value.find('/') != std::string::npos) kind = 2;
    const bool isList = value.find('(') != std::string::npos;
    std::string bare;
    for (char c : value)
      if (c != '\'') bare += c;
    // "(a;b;c)": the list's values; another text is the value itself.
    if (bare.size() >= 2 && bare.front() == '(' && bare.back() == ')') bare = bare.substr(1, bare.size() - 2);
    // A prompt of the query takes the value as its answer (a bound parameter).
    bool prompt = false;
    std::vector<TXString>& prompts = dp->GetPrompts();
    for (size_t i = 0; i < prompts.size() && i < dp->GetAnswers().size(); ++i)
      if (!prompts[i].IsEmpty() && prompts[i] == name) {
        dp->GetAnswers()[i] = bare;
        prompt = answered = true;
      }
    if (prompt) continue;
    if (isList) {
      dp->GetPrompts().push_back(name);
      dp->GetAnswers().push_back(bare);
      continue;
    }
    const std::string formula = ConstantFormula(bare, kind);
    if (formula.empty()) continue;
    TXFormulaError err;
    if (const TXVariable existing = dict->FindByName(name)) {
      (void)dict->ReplaceFormula(existing, formula, err);  // a provider column keeps its data
    } else {
      (void)dict->CreateFormulaVariable(formula, name, err);  // a refused value leaves the name unset
    }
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
