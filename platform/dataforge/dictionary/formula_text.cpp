/*
 * Turns names, measures and contexts into formula source text, and reads typed values and single
 * quoted names through the tokenizer. The builders only join strings and do not compile the
 * result; variable names go through one quoting helper, so a closing bracket in a name survives.
 * Several builders answer an empty measure or an unknown dimension with an empty string, which a
 * caller has to test for.
 */
#include "dataforge/dictionary/formula_text.h"

#include "dataforge/dictionary/formula_compiler.h"
#include "dataforge/dictionary/formula_lexer.h"
#include "dataforge/dictionary/variable_dictionnary.h"

namespace {
// Only the closing character is doubled, since it alone would end the quoted text early: a>b
// becomes <a>>b>, while a<b becomes <a<b>.
TXString QuoteWith(std::string_view s, char open, char close) {
  TXString out(1, open);
  for (char c : s) {
    out += c;
    if (c == close) out += c;
  }
  out += close;
  return out;
}

const char* AggregateName(int32_t code) {
  switch (code) {
    case kTXAggSum:
      return "Sum";
    case kTXAggCount:
      return "Count";
    case kTXAggAverage:
      return "Average";
    case kTXAggMin:
      return "Min";
    case kTXAggMax:
      return "Max";
    case kTXAggPercent:
      return "Percentage";
    // Null makes TXMakeAggregateFormula return an empty string for a code without a function name.
    default:
      return nullptr;
  }
}

TXString NameList(const std::vector<TXString>& names) {
  TXString s;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) s += ",";
    s += TXQuoteFormulaName(names[i]);
  }
  return s;
}
}  // namespace

TXString TXQuoteFormulaName(std::string_view name) { return QuoteWith(name, '<', '>'); }
TXString TXQuoteFormulaText(std::string_view text) { return QuoteWith(text, '"', '"'); }

TXString TXMakeNameFormula(std::string_view name) { return TXString("=NameOf(") + TXQuoteFormulaName(name) + ")"; }
TXString TXMakeTextFormula(std::string_view text) { return TXString("=") + TXQuoteFormulaText(text); }
TXString TXMakeVariableFormula(std::string_view name) { return TXString("=") + TXQuoteFormulaName(name); }

TXString TXMakeAggregateFormula(std::string_view measure, int32_t code) {
  const char* fn = AggregateName(code);
  if (!fn || measure.empty()) return TXString();
  return TXString("=") + fn + "(" + TXQuoteFormulaName(measure) + ")";
}

// Goes by the compiled kind, not by comparing text, so the formula need not be one that
// TXMakeAggregateFormula wrote. On false, measure and code keep their old values.
bool TXRecognizeAggregateFormula(const TXVariableDictionnary& dict, std::string_view text, TXVariable& measure,
                                 int32_t& code) {
  TXFormulaInfo info;
  TXFormulaError err;
  if (!TXCompileFormula(dict, text, info, err).Succeeded() || info.m_kind != kTXKindAggregate) return false;
  measure = info.m_aggMeasure;
  code = info.m_aggCode;
  return true;
}

// Revenue with Year and Region gives =Percentage(<Revenue> In (<Year>,<Region>)); an empty context
// drops the In part.
TXString TXMakePercentageFormula(std::string_view measure, const std::vector<TXString>& context) {
  if (measure.empty()) return TXString();
  TXString s = TXString("=Percentage(") + TXQuoteFormulaName(measure);
  if (!context.empty()) s += TXString(" In (") + NameList(context) + ")";
  return s + ")";
}

TXString TXMakeLevelMeasureFormula() { return "= LevelMeasure()"; }

// The result has no leading equals sign, so it can go inside another formula: Revenue with Year
// gives (<Revenue> In (<Year>)), which TXMakeDataExtremeFormula can wrap as =Max((<Revenue> In
// (<Year>))).
TXString TXMakeExtentText(std::string_view measure, const std::vector<TXString>& breakNames) {
  if (measure.empty()) return TXString();
  if (breakNames.empty()) return TXQuoteFormulaName(measure);
  return TXString("(") + TXQuoteFormulaName(measure) + " In (" + NameList(breakNames) + "))";
}

TXString TXMakeDataExtremeFormula(bool maximum, std::string_view extent) {
  if (extent.empty()) return TXString();
  // The extent is already formula text; quoting it here would turn the whole expression into one
  // name.
  return TXString(maximum ? "=Max(" : "=Min(") + TXString(extent) + ")";
}

TXString TXMakeSeriesExtremeFormula(bool maximum, std::string_view name) {
  if (name.empty()) return TXString();
  return TXString(maximum ? "=Max(" : "=Min(") + TXQuoteFormulaName(name) + " In Body) In Report";
}

TXString TXMakeContextFormula(const TXVariableDictionnary& dict, TXVariable v, const TXCalcContext& context) {
  const TXVariableEntry* e = dict.GetEntry(v);
  if (!e || e->m_name.IsEmpty()) return TXString();
  if (context.IsEmpty()) return TXString("=") + TXQuoteFormulaName(e->m_name) + " In Report";
  std::vector<TXString> names;
  for (TXVariable d : context.GetDimensions()) {
    const TXVariableEntry* de = dict.GetEntry(d);
    // One unresolved dimension gives up the whole formula, as leaving it out would name a
    // different context.
    if (!de || de->m_name.IsEmpty()) return TXString();
    names.push_back(de->m_name);
  }
  return TXString("=") + TXQuoteFormulaName(e->m_name) + " In (" + NameList(names) + ")";
}

namespace {
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The tokens of `text` are exactly `kinds` followed by the end.
bool ReadsAs(std::string_view text, std::initializer_list<TXFormulaTokenKind> kinds,
             std::vector<TXFormulaToken>& tokens) {
  TXFormulaError err;
  // The extra one is the end token. Comparing sizes first keeps the index below within the tokens.
  if (!TXTokenizeFormula(text, tokens, err).Succeeded() || tokens.size() != kinds.size() + 1) return false;
  size_t i = 0;
  for (TXFormulaTokenKind k : kinds)
    if (tokens[i++].m_kind != k) return false;
  return true;
}

bool ReadNumber(std::string_view typed, TXString& out, TXTypedValue& value) {
  std::string_view s = TrimBlanks(typed);
  // The sign is taken off so that the rest can be a single number token, then applied again to the
  // value. Typed " -12 " gives the text -12 and the value -12, while "--12" fails the digit check.
  const bool negative = !s.empty() && s.front() == '-';
  std::string_view digits = negative ? s.substr(1) : s;
  std::vector<TXFormulaToken> tokens;
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return false;
  if (!ReadsAs(digits, {TXFormulaTokenKind::kNumber}, tokens)) return false;
  bool ok = false;
  const double d = tokens[0].m_value.ToDouble(&ok);
  if (!ok) return false;
  value = TXTypedValue::FromDouble(negative ? -d : d);
  out = TXString(s);
  return true;
}

bool ReadDate(std::string_view typed, TXString& out, TXTypedValue& value) {
  std::string_view s = TrimBlanks(typed);
  // An inner quote would close the literal built below too soon.
  if (s.find('\'') != std::string_view::npos) return false;
  TXString quoted = TXString("'") + TXString(s) + "'";
  std::vector<TXFormulaToken> tokens;
  if (!ReadsAs(quoted.str(), {TXFormulaTokenKind::kDate}, tokens)) return false;
  value = tokens[0].m_value;
  out = quoted;
  return true;
}
}  // namespace

bool TXWriteFormulaLiteral(int32_t dataType, std::string_view value, TXString& out, TXTypedValue* parsed) {
  TXString text;
  TXTypedValue read;
  switch (dataType) {
    case kTXDataText:
      text = TXQuoteFormulaText(value);
      read = TXTypedValue::FromString(TXString(value));
      break;
    case kTXDataNumber:
      if (!ReadNumber(value, text, read)) return false;
      break;
    case kTXDataDate:
      if (!ReadDate(value, text, read)) return false;
      break;
    // This type ignores the value given and still succeeds, unlike an unlisted type.
    case kTXDataOther:
      text = TXQuoteFormulaText("");
      read = TXTypedValue::FromString(TXString());
      break;
    default:
      return false;
  }
  // Reached only after a successful read, so a refused value leaves out and parsed as they were.
  out = text;
  if (parsed) *parsed = read;
  return true;
}

TXVariable TXFindReferencedVariable(const TXVariableDictionnary& dict, std::string_view value) {
  std::vector<TXFormulaToken> tokens;
  // Only a bracketed name standing alone counts: <Revenue> is looked up, but Revenue or <Revenue>
  // + 1 gives kTXNoVariable.
  if (!ReadsAs(TrimBlanks(value), {TXFormulaTokenKind::kName}, tokens)) return kTXNoVariable;
  return dict.FindByName(tokens[0].m_text.str());
}

TXString TXFormulaKeyword(uint32_t id) {
  static constexpr const char* kWords[] = {"If", "Then", "Else", "And", "Or", "Not"};
  // Ids index the table by their offset, so 28457 gives entry 2, Else. The range must match the
  // table's six words, and testing it first keeps the unsigned subtraction from wrapping.
  if (id < 28455 || id > 28460) return TXString();
  return TXString(kWords[id - 28455]);
}
