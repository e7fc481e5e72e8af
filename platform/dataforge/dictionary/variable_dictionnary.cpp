/*
 * Holds variables in a map from reference to entry, with an index by name, use counts and a list
 * of removed references beside it. Formula texts pass through one compile step that fills an
 * entry; creating and replacing run it on a scratch entry first, so that a refused text changes
 * nothing. The dependencies recorded there drive cycle checks, deletion, provider keys and the
 * tests of which variables go together. Storing writes formula texts and not their trees, so
 * loading reads the entries first and then compiles them in rounds. Scripts reach function
 * variables through the process's current dictionary.
 */
#include "dataforge/dictionary/variable_dictionnary.h"

#include <algorithm>
#include <set>

#include "dataforge/dictionary/formula_compiler.h"
#include "dataforge/dictionary/formula_reader.h"
#include "dataforge/dictionary/formula_text.h"
#include "dataforge/script_call.h"
#include "fndkit/archive.h"
#include "fndkit/process_registry.h"

TX_IMPLEMENT_DYNCREATE(TXVariableDictionnary, TXFirst)

namespace {
// The registry is built on the first call, so code that runs while other static objects are
// initialised can use it too.
TXProcessKeyed<TXVariableDictionnary*>& CurrentRegistry() {
  static TXProcessKeyed<TXVariableDictionnary*> registry;
  return registry;
}

// Stored-form version of the dictionary body.
constexpr uint32_t kStoredVersion = 1;

bool Has(const TXVariableList& l, TXVariable v) { return std::find(l.begin(), l.end(), v) != l.end(); }
}  // namespace

TXVariableDictionnary::TXVariableDictionnary() = default;

TXVariableDictionnary::~TXVariableDictionnary() {
  // A dictionary that goes away must not stay the process's current one.
  if (GetCurrent() == this) CurrentRegistry().Remove();
}

void TXVariableDictionnary::SetCurrent(TXVariableDictionnary* dict) {
  if (dict)
    CurrentRegistry().Set(dict);
  else
    CurrentRegistry().Remove();
}

TXVariableDictionnary* TXVariableDictionnary::GetCurrent() { return CurrentRegistry().Get(); }

void TXVariableDictionnary::ResetForTests() { CurrentRegistry().Clear(); }

// Gives the next reference to a new entry and indexes it by name. An empty name is neither checked
// nor indexed, so there may be many unnamed entries. Callers must handle null, which means a taken
// name or no reference left.
TXVariableEntry* TXVariableDictionnary::NewEntry(const TXString& name) {
  if (!name.IsEmpty() && NameExists(name)) return nullptr;
  if (m_next == 0) return nullptr;  // references exhausted: never wrap to reuse
  TXVariable ref = m_next++;
  auto e = std::make_unique<TXVariableEntry>(ref);
  e->m_name = name;
  // The map owns the entry through a pointer, so this address stays good after the move and while
  // other entries come and go.
  TXVariableEntry* p = e.get();
  m_entries[ref] = std::move(e);
  if (!name.IsEmpty()) m_byName[name.str()] = ref;
  return p;
}

void TXVariableDictionnary::Unindex(TXVariable v) {
  const TXVariableEntry* e = GetEntry(v);
  if (!e || e->m_name.IsEmpty()) return;
  auto it = m_byName.find(e->m_name.str());
  // The name is dropped from the index only when it still leads to v, so another variable's index
  // entry is left alone.
  if (it != m_byName.end() && it->second == v) m_byName.erase(it);
}

void TXVariableDictionnary::EraseEntry(TXVariable v) {
  // Must come before the erase, because it reads the name from the entry.
  Unindex(v);
  m_entries.erase(v);
  m_uses.erase(v);
  m_removed.push_back(v);
}

TXVariable TXVariableDictionnary::AddProviderVariable(const TXString& name, int32_t role, int32_t dataType,
                                                      const TXString& providerFrameName) {
  if (name.IsEmpty()) return kTXNoVariable;
  TXVariableEntry* e = NewEntry(name);
  if (!e) return kTXNoVariable;
  e->m_kind = kTXKindProvider;
  e->m_class = 1;
  e->m_role = role;
  e->m_dataType = dataType;
  e->m_subtype = role == kTXRoleMeasure ? kTXSubtypeBlockMeasure : kTXSubtypeBlockValue;
  e->m_providerFlag = true;
  e->m_providerFrameName = providerFrameName;
  // The frame name serves as the provider key as well; GetProviderKeys collects these keys and the
  // relation tests compare them.
  if (!providerFrameName.IsEmpty()) e->m_providerKeys.push_back(providerFrameName);
  e->m_definition = name;
  return e->GetReference();
}

TXVariable TXVariableDictionnary::AddFunctionVariable(const TXString& name, const TXFunctionDefinition& def) {
  if (name.IsEmpty() || !def.IsValid()) return kTXNoVariable;
  TXVariableEntry* e = NewEntry(name);
  if (!e) return kTXNoVariable;
  e->m_kind = kTXKindFunction;
  e->m_role = kTXRoleDimension;
  e->m_dataType = kTXDataOther;
  e->m_subtype = kTXSubtypeReportConstant;  // evaluated like a report constant
  e->m_function = def;
  return e->GetReference();
}

// Writes to `e` only once the compiler has accepted the text, so a failure leaves the entry as it
// was. The entry need not be in the dictionary, which lets callers try a text on a scratch one.
// Name, flags, links and provider keys are not touched.
TXSuccess TXVariableDictionnary::CompileInto(TXVariableEntry& e, std::string_view text, TXFormulaError& err) const {
  TXFormulaInfo info;
  TXSuccess r = TXCompileFormula(*this, text, info, err);
  if (!r.Succeeded()) return r;
  e.m_formulaText = TXString(text);
  e.m_definition = TXString(text);
  e.m_expression = std::move(info.m_tree);
  e.m_dependsOn = std::move(info.m_dependsOn);
  e.m_role = info.m_role;
  e.m_dataType = info.m_dataType;
  e.m_kind = info.m_kind;
  e.m_class = 1;  // the user's formulas: the class of the cells' variable tests
  // The order of the tests counts: a constant is settled first, and an aggregate becomes a block
  // measure whatever its role.
  if (info.m_kind == kTXKindConstant) e.m_subtype = kTXSubtypeReportConstant;
  else if (info.m_kind == kTXKindAggregate || info.m_role == kTXRoleMeasure) e.m_subtype = kTXSubtypeBlockMeasure;
  else e.m_subtype = kTXSubtypeBlockFormula;
  e.m_aggMeasure = info.m_aggMeasure;
  e.m_aggSource = info.m_aggMeasure;
  // Any other formula goes back to the sum code, so that replacing a count by a plain formula does
  // not leave the count's code behind.
  e.m_aggCode = info.m_kind == kTXKindAggregate ? info.m_aggCode : kTXAggSum;
  e.m_levelMeasure = info.m_levelMeasure;
  e.m_providerFlag = false;
  e.m_valid = true;
  e.m_ownTest = !e.m_dependsOn.empty();
  // One more than the highest level among the formulas it reads, or 0 when it reads none. Reading
  // formulas of levels 0 and 2 gives 3.
  int level = 0;
  for (TXVariable d : e.m_dependsOn) {
    const TXVariableEntry* de = GetEntry(d);
    if (de && de->IsFormula()) level = std::max(level, de->m_dependencyLevel + 1);
  }
  e.m_dependencyLevel = level;
  return TXSuccess::Success();
}

TXVariable TXVariableDictionnary::CreateFormulaVariable(std::string_view text, const TXString& name,
                                                        TXFormulaError& err) {
  err.Clear();
  if (name.IsEmpty()) {
    // An unnamed request shares an existing variable, named or not, whose text is exactly the
    // same; "=<A>+1" and "=<A> + 1" stay two variables.
    TXVariable existing = FindByFormula(text);
    if (existing != kTXNoVariable) return existing;
  } else if (NameExists(name)) {
    err.m_message = "a variable of that name exists";
    return kTXNoVariable;
  }
  // Compile first: a faulty text must not consume a reference.
  TXVariableEntry probe(0);
  if (!CompileInto(probe, text, err).Succeeded()) return kTXNoVariable;
  // The name was found free above, so null can only mean that the references have run out.
  TXVariableEntry* e = NewEntry(name);
  if (!e) {
    err.m_message = "no reference left";
    return kTXNoVariable;
  }
  (void)CompileInto(*e, text, err);
  return e->GetReference();
}

bool TXVariableDictionnary::DependsOn(TXVariable from, TXVariable target, int) const {
  // Visited set: shared sub-formulas are walked once.
  std::set<TXVariable> seen;
  std::vector<TXVariable> todo{from};
  while (!todo.empty()) {
    TXVariable x = todo.back();
    todo.pop_back();
    // Tested before the dependencies are followed, so a variable counts as depending on itself.
    // ReplaceFormula needs this to refuse a formula that names its own variable.
    if (x == target) return true;
    if (!seen.insert(x).second) continue;
    if (const TXVariableEntry* e = GetEntry(x))
      for (TXVariable d : e->m_dependsOn) todo.push_back(d);
  }
  return false;
}

// Changes the formula behind a reference while the reference, the name and the use counts stay, so
// holders of v need not be told. With B as "=<A>+1", giving A the text "=<B>*2" is refused: the
// new dependency B leads back to A, and A keeps its old formula.
TXSuccess TXVariableDictionnary::ReplaceFormula(TXVariable v, std::string_view text, TXFormulaError& err) {
  err.Clear();
  TXVariableEntry* e = GetEntry(v);
  if (!e || (!e->IsFormula() && !e->IsConstant())) {
    err.m_message = "not a formula variable";
    return TXSuccess::Failure();
  }
  TXVariableEntry probe(v);
  if (!CompileInto(probe, text, err).Succeeded()) return TXSuccess::Failure();
  // The dictionary still holds the old formula of v here, so the search starts from the new
  // dependencies and not from v.
  for (TXVariable d : probe.m_dependsOn) {
    if (DependsOn(d, v, 0)) {
      err.m_message = "the formula depends on itself";
      err.m_begin = 0;
      err.m_end = static_cast<int>(text.size());
      return TXSuccess::Failure();
    }
  }
  (void)CompileInto(*e, text, err);
  // Formulas built on v keep their trees (they name v by reference) but
  // their levels may change.
  for (auto& [ref, other] : m_entries) {
    if (!other->IsFormula() && !other->IsConstant()) continue;
    if (!Has(other->m_dependsOn, v)) continue;
    int level = 0;
    for (TXVariable d : other->m_dependsOn) {
      const TXVariableEntry* de = GetEntry(d);
      if (de && de->IsFormula()) level = std::max(level, de->m_dependencyLevel + 1);
    }
    other->m_dependencyLevel = level;
  }
  return TXSuccess::Success();
}

// Compiles and throws the result away. No variable is given, so no cycle is looked for: a text
// that passes here can still be refused by ReplaceFormula.
TXSuccess TXVariableDictionnary::CheckFormula(std::string_view text, TXFormulaError& err) const {
  err.Clear();
  TXFormulaInfo info;
  return TXCompileFormula(*this, text, info, err);
}

bool TXVariableDictionnary::DeleteVariable(TXVariable v) {
  // Refused while a holder has a use on v or another entry reads it or aggregates it, so that no
  // compiled formula is left naming a missing variable.
  if (!Contains(v) || GetUseCount(v) > 0) return false;
  for (auto& [ref, e] : m_entries)
    if (ref != v && (Has(e->m_dependsOn, v) || e->m_aggMeasure == v || e->m_aggSource == v)) return false;
  if (v == m_temporary) {
    // A temporary variable leaves no trace in the removed list: the stored
    // document never knew it.
    Unindex(v);
    m_entries.erase(v);
    m_uses.erase(v);
    m_temporary = kTXNoVariable;
    return true;
  }
  EraseEntry(v);
  return true;
}

TXSuccess TXVariableDictionnary::OpenForTemporaryVariable() const {
  return TXSuccess::From(m_temporary == kTXNoVariable);
}

TXVariable TXVariableDictionnary::CreateTemporaryVariable(std::string_view text, bool flag1, bool flag2, bool flag3,
                                                          TXFormulaError& err) {
  err.Clear();
  if (m_temporary != kTXNoVariable) {
    err.m_message = "a temporary variable exists";
    return kTXNoVariable;
  }
  TXVariableEntry probe(0);
  if (!CompileInto(probe, text, err).Succeeded()) return kTXNoVariable;
  // Without a name it can be reached by its reference only, and FindByFormula passes over it as
  // well.
  TXVariableEntry* e = NewEntry("");
  if (!e) {
    err.m_message = "no reference left";
    return kTXNoVariable;
  }
  (void)CompileInto(*e, text, err);
  // The three flags are packed as bits 1, 2 and 4: true, false, true gives 5.
  e->m_flags = (flag1 ? 1 : 0) | (flag2 ? 2 : 0) | (flag3 ? 4 : 0);
  m_temporary = e->GetReference();
  return m_temporary;
}

// Works in passes, since dropping one formula may free those it read. Take an unnamed X read only
// by a later unnamed Y: the first pass is refused X and drops Y, the second drops X, the third
// finds nothing, and the result is 2.
int TXVariableDictionnary::DropUnusedFormulas() {
  int dropped = 0;
  for (bool again = true; again;) {
    again = false;
    // Goes over a copy of the references, because DeleteVariable erases from the map meanwhile.
    for (TXVariable v : GetVariables()) {
      const TXVariableEntry* e = GetEntry(v);
      // Named formulas stay even when unused, and so does the temporary variable, whose end is
      // left to DeleteVariable.
      if (!e || v == m_temporary || !e->m_name.IsEmpty() || !(e->IsFormula() || e->IsConstant())) continue;
      if (DeleteVariable(v)) {
        ++dropped;
        again = true;
      }
    }
  }
  return dropped;
}

bool TXVariableDictionnary::TakeUse(TXVariable v) {
  if (!Contains(v)) return false;
  ++m_uses[v];
  return true;
}

bool TXVariableDictionnary::ReleaseUse(TXVariable v) {
  auto it = m_uses.find(v);
  // A release without a matching TakeUse is refused, so a count cannot go below 0. An entry that
  // reaches 0 is erased, which is why a missing one reads as no uses.
  if (it == m_uses.end() || it->second <= 0) return false;
  if (--it->second == 0) m_uses.erase(it);
  return true;
}

int TXVariableDictionnary::GetUseCount(TXVariable v) const {
  auto it = m_uses.find(v);
  return it == m_uses.end() ? 0 : it->second;
}

int TXVariableDictionnary::GetTotalUseCount() const {
  int n = 0;
  for (auto& [v, c] : m_uses) n += c;
  return n;
}

TXVariableEntry* TXVariableDictionnary::GetEntry(TXVariable v) {
  auto it = m_entries.find(v);
  return it == m_entries.end() ? nullptr : it->second.get();
}

const TXVariableEntry* TXVariableDictionnary::GetEntry(TXVariable v) const {
  auto it = m_entries.find(v);
  return it == m_entries.end() ? nullptr : it->second.get();
}

TXVariable TXVariableDictionnary::FindByName(std::string_view name) const {
  if (name.empty()) return kTXNoVariable;
  auto it = m_byName.find(std::string(name));
  return it == m_byName.end() ? kTXNoVariable : it->second;
}

TXVariable TXVariableDictionnary::FindByFormula(std::string_view text) const {
  if (text.empty()) return kTXNoVariable;
  // The map is walked in reference order, so among equal texts the oldest variable is found. The
  // temporary one is skipped, so that no lasting holder comes to share it.
  for (auto& [v, e] : m_entries)
    if (v != m_temporary && (e->IsFormula() || e->IsConstant()) && std::string_view(e->m_formulaText) == text) return v;
  return kTXNoVariable;
}

TXVariableList TXVariableDictionnary::GetVariables() const {
  TXVariableList out;
  out.reserve(m_entries.size());
  for (auto& [v, e] : m_entries) out.push_back(v);  // map order = creation order
  return out;
}

std::vector<TXString> TXVariableDictionnary::GetProviderKeys(TXVariable v) const {
  std::vector<TXString> keys;
  std::set<TXVariable> seen;
  // Walk the dependencies: a formula's keys are those of what it reads.
  // Breadth first, in dependency order, so keys come in formula-text order.
  std::vector<TXVariable> todo{v};
  for (size_t i = 0; i < todo.size(); ++i) {
    TXVariable x = todo[i];
    if (!seen.insert(x).second) continue;
    const TXVariableEntry* e = GetEntry(x);
    if (!e) continue;
    for (const TXString& k : e->m_providerKeys)
      if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
    for (TXVariable d : e->m_dependsOn) todo.push_back(d);
  }
  return keys;
}

TXVariableList TXVariableDictionnary::GetRelatedVariables(TXVariable v) const {
  TXVariableList out;
  const TXVariableEntry* e = GetEntry(v);
  if (!e) return out;
  std::vector<TXString> keys = GetProviderKeys(v);
  for (auto& [x, xe] : m_entries) {
    if (x == v) continue;
    // Either v links to x, or one of x's own keys is among the keys v gathers through its
    // formulas. The two sides are not treated alike: a formula without keys of its own is found
    // here only through a link.
    bool related = Has(e->m_linked, x);
    for (const TXString& k : xe->m_providerKeys)
      if (std::find(keys.begin(), keys.end(), k) != keys.end()) related = true;
    if (related) out.push_back(x);
  }
  return out;
}

TXString TXVariableDictionnary::GetProviderFrameName(TXVariable v) const {
  const TXVariableEntry* e = GetEntry(v);
  return e ? e->m_providerFrameName : TXString();
}

TXString TXVariableDictionnary::GetColumnName(TXVariable v, int joined) const {
  const TXVariableEntry* e = GetEntry(v);
  return e ? e->GetColumnName(joined) : TXString();
}

int TXVariableDictionnary::GetDependencyLevel(TXVariable v) const {
  const TXVariableEntry* e = GetEntry(v);
  return e ? e->m_dependencyLevel : 0;
}

namespace {
bool Placeable(const TXVariableEntry* e) {
  return e && e->m_valid && !e->m_excluded && e->m_role != kTXRoleMeasure;
}
}  // namespace

bool TXVariableDictionnary::MayCarryBreak(TXVariable v) const { return Placeable(GetEntry(v)); }
bool TXVariableDictionnary::MayBeLevel(TXVariable v) const { return Placeable(GetEntry(v)); }
bool TXVariableDictionnary::MayStandOnCrosstabAxis(TXVariable v) const { return Placeable(GetEntry(v)); }

bool TXVariableDictionnary::IsExcludedFromLevelMeasure(TXVariable v) const {
  const TXVariableEntry* e = GetEntry(v);
  if (!e) return true;
  // v is held to a stricter test than what it uses: its own m_levelMeasure decides only at 2, that
  // of a dependency at any value but 0.
  if (e->m_levelMeasure == 2) return false;
  // Through the formulas it uses, the level measure itself included; each
  // variable looked at once, so a cycle ends.
  std::vector<TXVariable> todo(e->m_dependsOn.begin(), e->m_dependsOn.end());
  // v counts as seen from the start, so a path leading back to it does not put it to the looser
  // test.
  std::set<TXVariable> seen{v};
  while (!todo.empty()) {
    const TXVariable d = todo.back();
    todo.pop_back();
    const TXVariableEntry* de = seen.insert(d).second ? GetEntry(d) : nullptr;
    if (!de) continue;
    if (de->m_levelMeasure != 0) return false;
    todo.insert(todo.end(), de->m_dependsOn.begin(), de->m_dependsOn.end());
  }
  return true;
}

bool TXVariableDictionnary::IsMeasure(TXVariable v) const {
  const TXVariableEntry* e = GetEntry(v);
  return e && e->IsMeasure();
}

bool TXVariableDictionnary::PassesTestA(TXVariable v, TXVariable n) const {
  const TXVariableEntry* e = GetEntry(v);
  // With kTXNoVariable for n any percentage passes, otherwise only one taken of n itself.
  return e && e->GetKind() == kTXKindAggregate && e->m_aggCode == kTXAggPercent &&
         (n == kTXNoVariable || e->m_aggMeasure == n);
}

bool TXVariableDictionnary::PassesTestB(TXVariable v, TXVariable n) const {
  const TXVariableEntry* e = GetEntry(v);
  if (!e || (!e->IsFormula() && !e->IsConstant())) return false;
  const std::string& text = e->m_formulaText.str();
  // Compared with the text built from the present name of n, character for character: for a
  // variable "Region" only "=NameOf(<Region>)" passes.
  if (n != kTXNoVariable) {
    const TXVariableEntry* named = GetEntry(n);
    return named && !named->m_name.IsEmpty() && text == TXMakeNameFormula(named->m_name.str()).str();
  }
  const std::string unnamed = TXMakeNameFormula("").str();  // the call around an empty name
  // "=NameOf(<>)" cut before its "<" leaves "=NameOf(", so the call's spelling is kept in one
  // place, TXMakeNameFormula. Without n only this start and a closing ")" are tested, not what
  // stands between them.
  const std::string prefix = unnamed.substr(0, unnamed.find('<'));
  return text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0 && text.back() == ')';
}

namespace {
bool Valid(const TXVariableEntry* e) { return e && e->m_valid; }
}  // namespace

bool TXVariableDictionnary::AcceptsTogether(const TXCalcContext& context, TXVariable v) const {
  // An empty context accepts any valid variable; otherwise each dimension must be v itself or
  // related to it.
  if (!Valid(GetEntry(v))) return false;
  const TXVariableList related = GetRelatedVariables(v);
  for (TXVariable d : context.GetDimensions())
    if (d != v && !Has(related, d)) return false;
  return true;
}

bool TXVariableDictionnary::AcceptsList(const TXVariableList& variables) const {
  // Looks at each pair once, from its earlier member, and still reaches the last variable for the
  // validity test. An empty list is accepted.
  for (size_t i = 0; i < variables.size(); ++i) {
    if (!Valid(GetEntry(variables[i]))) return false;
    const TXVariableList related = GetRelatedVariables(variables[i]);
    const std::vector<TXString> keys = GetProviderKeys(variables[i]);
    for (size_t j = i + 1; j < variables.size(); ++j) {
      if (variables[j] == variables[i] || Has(related, variables[j])) continue;
      // Variables of one data provider go together too, and a variable
      // that reads no provider (a constant) goes with any.
      const std::vector<TXString> other = GetProviderKeys(variables[j]);
      // One common key is enough: keys {P1, P2} and {P2} go together, while {P1} and {P3} do not
      // unless the variables are related.
      bool shared = keys.empty() || other.empty();
      for (const TXString& k : other) shared = shared || std::find(keys.begin(), keys.end(), k) != keys.end();
      if (!shared) return false;
    }
  }
  return true;
}

void TXVariableDictionnary::Compact(TXCalcContext& context) const {
  // A copy, so that removing dimensions from the context does not disturb the loop.
  const TXVariableList dimensions = context.GetDimensions();
  for (TXVariable d : dimensions)
    if (!Valid(GetEntry(d))) context.RemoveDimension(d);
}

TXVariableList TXVariableDictionnary::FillExtraSet(const TXVariableList& blockVariables) const {
  TXVariableList extra;
  for (TXVariable v : blockVariables)
    if (Valid(GetEntry(v)) && !Has(extra, v)) extra.push_back(v);
  // Marks where the block's own variables end, so only their links are followed. If 1 links to 2
  // and 2 links to 3, a block of 1 gives 1 and 2.
  const size_t own = extra.size();
  // A link may outlive its variable, since DeleteVariable does not look at links; the entry test
  // below leaves such references out.
  for (size_t i = 0; i < own; ++i)
    for (TXVariable linked : GetEntry(extra[i])->m_linked)
      if (GetEntry(linked) && !Has(extra, linked)) extra.push_back(linked);
  return extra;
}

bool TXVariableDictionnary::RelatesToExtraSet(TXVariable v, const TXVariableList& extra) const {
  if (!GetEntry(v)) return false;
  if (Has(extra, v)) return true;
  for (TXVariable r : GetRelatedVariables(v))
    if (Has(extra, r)) return true;
  return false;
}

TXTypedValue TXVariableDictionnary::CallFunction(TXVariable v, const TXArgumentList& args,
                                                 const TXReferenceEvaluator& evaluator, TXSuccess* success) const {
  const TXVariableEntry* e = GetEntry(v);
  if (!e || !e->IsFunction()) {
    if (success) *success = TXSuccess::Failure();
    return TXTypedValue::FromError(kTXErrorCannotCompute);
  }
  return TXCallValueFunction(e->m_function, args, evaluator, success);
}

namespace {
// The engine's CALL(ref, ...) evaluates function variables of the current
// dictionary; arguments arrive as values, so no reference is left to resolve.
TXTypedValue CallOfCurrentDictionary(uint32_t v, const std::vector<TXTypedValue>& args, bool* ok) {
  const TXVariableDictionnary* dict = TXVariableDictionnary::GetCurrent();
  TXSuccess done;
  TXTypedValue r = dict ? dict->CallFunction(v, args, nullptr, &done) : TXTypedValue::FromError(kTXErrorCannotCompute);
  if (ok) *ok = done.Succeeded();
  return r;
}

// The constant exists for its side effect: the comma expression installs the function while static
// objects are initialised, then yields true.
const bool g_callInstalled = (TXSetScriptFunctionCall(&CallOfCurrentDictionary), true);
}  // namespace

void TXVariableDictionnary::Clear() {
  m_entries.clear();
  m_byName.clear();
  m_uses.clear();
  m_removed.clear();
  // References start again at 1, as 0 means no variable. Those handed out before the call must not
  // be used afterwards, since they may come to name other variables.
  m_next = 1;
  m_dataVersion = 1;
  m_independent = false;
  m_temporary = kTXNoVariable;
}

namespace {
void WriteStrings(TXArchiveOut& ar, const std::vector<TXString>& list) {
  ar << static_cast<uint32_t>(list.size());
  for (const TXString& s : list) ar << s;
}
bool ReadStrings(TXArchiveIn& ar, std::vector<TXString>& out) {
  uint32_t n = ar.ReadCount(4);
  for (uint32_t i = 0; i < n && ar.IsValid(); ++i) {
    TXString s;
    ar >> s;
    out.push_back(s);
  }
  return ar.IsValid();
}
int32_t B(bool b) { return b ? 1 : 0; }
}  // namespace

// The order and width of the fields are the stored form: SerializeIn reads them back in the same
// sequence, so both must change together, along with kStoredVersion.
TXSuccess TXVariableDictionnary::SerializeOut(TXArchiveOut& ar) {
  // The counter is stored as it stands, so references given to variables left out below are not
  // issued again after loading.
  ar << kStoredVersion << m_next << m_dataVersion << B(m_independent);
  TXWriteVariableList(ar, m_removed);
  uint32_t n = 0;
  // Function variables and the temporary variable are not part of the
  // document.
  auto stored = [this](TXVariable v, const TXVariableEntry& e) { return !e.IsFunction() && v != m_temporary; };
  // The count precedes the entries in the archive, hence a first pass; both passes use the same
  // test, or the reader would lose its place.
  for (auto& [v, e] : m_entries)
    if (stored(v, *e)) ++n;
  ar << n;
  for (auto& [v, e] : m_entries) {
    if (!stored(v, *e)) continue;
    // Trees, dependencies and levels are not written; loading gets them back by compiling the
    // formula text.
    ar << v << e->m_name << e->m_secondName << e->m_definition << e->m_formulaText << e->m_constantText
       << e->m_referenceText;
    ar << e->m_role << e->m_dataType << e->m_kind << e->m_class << e->m_subtype << e->m_numericKind << e->m_flags;
    ar << B(e->m_ownTest) << B(e->m_valid) << B(e->m_excluded) << B(e->m_usable) << B(e->m_hidden)
       << B(e->m_filterable) << B(e->m_providerFlag);
    ar << e->m_dimensionId << e->m_sortIndex << e->m_sortDirection << e->m_sourceObjectKey;
    ar << e->m_providerFrameName;
    WriteStrings(ar, e->m_providerKeys);
    TXWriteVariableList(ar, e->m_linked);
    ar << e->m_aggSource << e->m_aggSubId << e->m_aggMeasure << e->m_aggCode;
  }
  return TXSuccess::From(ar.IsOk());
}

// Formulas may name formulas stored after them: compile in rounds until
// no more succeed; what still fails stays as an invalid entry. Then the
// dependency levels computed while the formulas they build on were not yet
// compiled are raised until stable (at most one round per formula).
void TXVariableDictionnary::CompileInRounds(const std::vector<TXVariable>& refs) {
  std::vector<TXVariable> left = refs;
  // Each round retries only what the last one refused and stops when none succeeds. Every earlier
  // round removes at least one, so there are no more rounds than references.
  for (bool progress = true; progress && !left.empty();) {
    progress = false;
    std::vector<TXVariable> again;
    for (TXVariable v : left) {
      TXFormulaError err;
      TXVariableEntry* e = GetEntry(v);
      // The copy keeps the characters alive while CompileInto assigns the entry's own text.
      const TXString text = e->m_formulaText;
      if (CompileInto(*e, text.str(), err).Succeeded()) {
        progress = true;
      } else {
        again.push_back(v);
      }
    }
    left = std::move(again);
  }
  // The text stays in the entry, so CompileInvalidFormulas can try it again later.
  for (TXVariable v : left) GetEntry(v)->m_valid = false;
  std::vector<TXVariable> formulas;
  for (const auto& [v, e] : m_entries)
    if (e->IsFormula() || e->IsConstant()) formulas.push_back(v);
  // Say C reads B, B reads A, all at level 0 and visited in the order C, B, A. The first round
  // gives C 1 and B 1, the second gives C 2, the third changes nothing and ends. The bound on
  // rounds also ends the loop when stored formulas form a cycle, whose levels would rise for ever.
  for (size_t round = 0; round <= formulas.size(); ++round) {
    bool changed = false;
    for (TXVariable v : formulas) {
      TXVariableEntry* e = GetEntry(v);
      int level = 0;
      for (TXVariable d : e->m_dependsOn) {
        const TXVariableEntry* de = GetEntry(d);
        if (de && de->IsFormula()) level = std::max(level, de->m_dependencyLevel + 1);
      }
      if (level != e->m_dependencyLevel) {
        e->m_dependencyLevel = level;
        changed = true;
      }
    }
    if (!changed) break;
  }
}

// Useful once the dictionary has gained variables that were missing before. Function variables are
// not stored, for one, so a formula calling one can be refused on loading and compile after the
// function is added again. Returns how many became valid.
int TXVariableDictionnary::CompileInvalidFormulas() {
  std::vector<TXVariable> refs;
  for (const auto& [v, e] : m_entries)
    if (!e->m_valid && (e->IsFormula() || e->IsConstant()) && !e->m_formulaText.IsEmpty()) refs.push_back(v);
  CompileInRounds(refs);
  int compiled = 0;
  for (TXVariable v : refs) compiled += GetEntry(v)->m_valid ? 1 : 0;
  return compiled;
}

TXSuccess TXVariableDictionnary::SerializeIn(TXArchiveIn& ar) {
  // Cleared before anything is read, and again when an entry is damaged, so a failed load leaves
  // an empty dictionary and not a partly filled one.
  Clear();
  uint32_t version = 0;
  uint32_t next = 0;
  uint32_t dataVersion = 0;
  int32_t independent = 0;
  ar >> version >> next >> dataVersion >> independent;
  if (ar.IsValid() && version != kStoredVersion) ar.SetFailed("unknown dictionary version");
  TXVariableList removed;
  if (!ar.IsValid() || !TXReadVariableList(ar, removed)) return TXSuccess::Failure();
  // Each entry takes far more than 64 bytes; the check only bounds the count.
  uint32_t n = ar.ReadCount(64);
  struct Pending {
    TXVariable ref;
    TXString text;
  };
  std::vector<Pending> formulas;
  for (uint32_t i = 0; i < n && ar.IsValid(); ++i) {
    TXVariable v = 0;
    ar >> v;
    auto e = std::make_unique<TXVariableEntry>(v);
    ar >> e->m_name >> e->m_secondName >> e->m_definition >> e->m_formulaText >> e->m_constantText >>
        e->m_referenceText;
    ar >> e->m_role >> e->m_dataType >> e->m_kind >> e->m_class >> e->m_subtype >> e->m_numericKind >> e->m_flags;
    if (e->m_kind == kTXKindProviderOld) e->m_kind = kTXKindProvider;
    // The seven flags come as 32-bit numbers, in the order SerializeOut writes them.
    int32_t b[7] = {};
    for (int32_t& x : b) ar >> x;
    e->m_ownTest = b[0];
    e->m_valid = b[1];
    e->m_excluded = b[2];
    e->m_usable = b[3];
    e->m_hidden = b[4];
    e->m_filterable = b[5];
    e->m_providerFlag = b[6];
    ar >> e->m_dimensionId >> e->m_sortIndex >> e->m_sortDirection >> e->m_sourceObjectKey;
    ar >> e->m_providerFrameName;
    if (!ReadStrings(ar, e->m_providerKeys) || !TXReadVariableList(ar, e->m_linked)) break;
    ar >> e->m_aggSource >> e->m_aggSubId >> e->m_aggMeasure >> e->m_aggCode;
    if (!ar.IsValid()) break;
    // A reference must be nonzero, new, and below the stored counter: with a counter of 8, an
    // entry 8 would clash with the next variable created. Names must be unique too, as the index
    // holds one reference for each.
    if (v == kTXNoVariable || v >= next || m_entries.count(v) ||
        (!e->m_name.IsEmpty() && NameExists(e->m_name))) {
      ar.SetFailed("damaged dictionary entry");
      break;
    }
    // Only noted here, since a formula may name an entry that has not been read yet.
    if (e->IsFormula() || e->IsConstant()) formulas.push_back({v, e->m_formulaText});
    if (!e->m_name.IsEmpty()) m_byName[e->m_name.str()] = v;
    m_entries[v] = std::move(e);
  }
  if (!ar.IsValid()) {
    Clear();
    return TXSuccess::Failure();
  }
  m_next = next;
  m_dataVersion = dataVersion;
  m_independent = independent != 0;
  m_removed = std::move(removed);
  std::vector<TXVariable> refs;
  for (const Pending& p : formulas) refs.push_back(p.ref);
  // A formula that does not compile does not fail the load; it stays as an invalid entry and is
  // written again with its text on the next save.
  CompileInRounds(refs);
  return TXSuccess::Success();
}

namespace {
const TXArchiveHeader& StreamHeader() {
  // One header for saving and loading, so that the two agree.
  static const TXArchiveHeader h("V1.0.0", "Variable Dictionary", 1.0);
  return h;
}
}  // namespace

TXSuccess TXVariableDictionnary::SaveToStream(TXVirtualOutputStream& out) {
  TXArchiveOut ar(out, StreamHeader());
  if (!SerializeOut(ar).Succeeded()) return TXSuccess::Failure();
  // Flushing comes before the state is read, so that a failure in writing the last bytes is
  // reported too.
  return TXSuccess::From(ar.Flush() && ar.IsOk());
}

TXSuccess TXVariableDictionnary::LoadFromStream(TXVirtualInputStream& in) {
  TXArchiveIn ar(in, StreamHeader());
  if (!ar.IsValid()) {
    Clear();
    return TXSuccess::Failure();
  }
  return SerializeIn(ar);
}

// Makes a variant of formula v with one variable exchanged and leaves v as it is:
// "=Sum(<Revenue>)" with Revenue replaced by Cost gives "=Sum(<Cost>)". Only names in v's own text
// are replaced, not those inside formulas it reads. The result is unnamed unless an existing
// variable already has that text, in which case that one is returned. 0 means failure.
TXVariable TXVariableDictionnary::DeriveReplacing(TXVariable v, TXVariable from, TXVariable to) {
  const TXVariableEntry* e = GetEntry(v);
  const TXVariableEntry* target = GetEntry(to);
  // The target needs a name, because the new text refers to it by name.
  if (!e || !e->IsFormula() || !target || target->m_name.IsEmpty() || !Has(e->m_dependsOn, from)) return 0;
  const TXString name = target->m_name;
  TXFormulaReader reader(*this, e->m_formulaText.str());
  while (reader.Next() == TXFormulaReader::kVariable)
    if (reader.GetVariable() == from) reader.Substitute(name);
  // The loop stops at whatever is not a variable; only kEnd tells that the whole text has been
  // rewritten.
  if (reader.GetLast() != TXFormulaReader::kEnd) return 0;
  TXFormulaError err;
  return CreateFormulaVariable(reader.GetOutputText().str(), "", err);
}
