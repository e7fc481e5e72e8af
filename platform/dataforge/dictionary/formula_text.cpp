#include "dataforge/dictionary/formula_text.h"

#include "dataforge/dictionary/formula_compiler.h"
#include "dataforge/dictionary/variable_dictionnary.h"

namespace {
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

bool TXRecognizeAggregateFormula(const TXVariableDictionnary& dict, std::string_view text, TXVariable& measure,
                                 int32_t& code) {
  TXFormulaInfo info;
  TXFormulaError err;
  if (!TXCompileFormula(dict, text, info, err).Succeeded() || info.m_kind != kTXKindAggregate) return false;
  measure = info.m_aggMeasure;
  code = info.m_aggCode;
  return true;
}

TXString TXMakePercentageFormula(std::string_view measure, const std::vector<TXString>& context) {
  if (measure.empty()) return TXString();
  TXString s = TXString("=Percentage(") + TXQuoteFormulaName(measure);
  if (!context.empty()) s += TXString(" In (") + NameList(context) + ")";
  return s + ")";
}

TXString TXMakeLevelMeasureFormula() { return "= LevelMeasure()"; }

TXString TXMakeExtentText(std::string_view measure, const std::vector<TXString>& breakNames) {
  if (measure.empty()) return TXString();
  if (breakNames.empty()) return TXQuoteFormulaName(measure);
  return TXString("(") + TXQuoteFormulaName(measure) + " In (" + NameList(breakNames) + "))";
}

TXString TXMakeDataExtremeFormula(bool maximum, std::string_view extent) {
  if (extent.empty()) return TXString();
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
    if (!de || de->m_name.IsEmpty()) return TXString();
    names.push_back(de->m_name);
  }
  return TXString("=") + TXQuoteFormulaName(e->m_name) + " In (" + NameList(names) + ")";
}
