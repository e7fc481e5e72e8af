#include "dataforge/dictionary/formula_normalize.h"

#include <vector>

#include "dataforge/dictionary/formula_compiler.h"
#include "dataforge/dictionary/formula_lexer.h"
#include "dataforge/dictionary/formula_text.h"
#include "dataforge/dictionary/internal/formula_parser.h"
#include "dataforge/dictionary/variable_dictionnary.h"

namespace {

using Tokens = std::vector<TXFormulaToken>;

// The name of the dictionary's function variable called `word` in any case;
// false when none is.
bool FunctionVariableName(const TXVariableDictionnary& dict, std::string_view word, TXString& out) {
  for (TXVariable v : dict.GetVariables()) {
    const TXVariableEntry* e = dict.GetEntry(v);
    if (e && e->IsFunction() && txformula::SameWordNoCase(e->m_name.str(), word)) {
      out = e->m_name;
      return true;
    }
  }
  return false;
}

// How many words from tokens[i] on form the longest name the dictionary
// knows (single blanks between them, as the parser reads bare names); 0
// when none does.
size_t BareName(const TXVariableDictionnary& dict, std::string_view text, const Tokens& t, size_t i,
                TXString& name) {
  size_t best = 0;
  TXString run;
  for (size_t k = i; k < t.size() && t[k].m_kind == TXFormulaTokenKind::kWord; ++k) {
    if (k > i) {
      if (t[k].m_begin != t[k - 1].m_end + 1 || text[static_cast<size_t>(t[k - 1].m_end)] != ' ') break;
      run += " ";
    }
    run += t[k].m_text;
    if (dict.FindByName(run.str()) != kTXNoVariable) {
      best = k - i + 1;
      name = run;
    }
  }
  return best;
}

bool SameMeaning(const TXFormulaInfo& a, const TXFormulaInfo& b) {
  return a.m_tree && b.m_tree && a.m_tree->Describe() == b.m_tree->Describe() && a.m_dependsOn == b.m_dependsOn &&
         a.m_kind == b.m_kind && a.m_role == b.m_role && a.m_dataType == b.m_dataType &&
         a.m_aggMeasure == b.m_aggMeasure && a.m_aggCode == b.m_aggCode && a.m_volatile == b.m_volatile;
}

}  // namespace

TXSuccess TXNormalizeFormula(const TXVariableDictionnary& dict, std::string_view text, TXString& out,
                             TXFormulaError& err) {
  err.Clear();
  TXFormulaInfo typed;
  TXSuccess checked = TXCompileFormula(dict, text, typed, err);
  if (checked.Failed()) return checked;

  Tokens t;
  TXFormulaError unused;
  if (TXTokenizeFormula(text, t, unused).Failed()) {  // it compiled, so it reads as tokens
    out = TXString(text);
    return checked;
  }
  TXString result;
  for (size_t i = 0; i < t.size() && t[i].m_kind != TXFormulaTokenKind::kEnd;) {
    const TXFormulaToken& tok = t[i];
    if (i > 0 && tok.m_begin > t[i - 1].m_end) result += " ";
    std::string_view asTyped = text.substr(static_cast<size_t>(tok.m_begin), static_cast<size_t>(tok.m_end - tok.m_begin));
    size_t next = i + 1;
    TXString word;
    switch (tok.m_kind) {
      case TXFormulaTokenKind::kName: result += TXQuoteFormulaName(tok.m_text.str()); break;
      case TXFormulaTokenKind::kText: result += TXQuoteFormulaText(tok.m_text.str()); break;
      case TXFormulaTokenKind::kWord: {
        // The grammar takes a keyword before anything else; a word before
        // "(" is a call, any other word a bare name.
        bool call = next < t.size() && t[next].m_kind == TXFormulaTokenKind::kOpen;
        if (txformula::CanonicalWord(tok.m_text.str(), false, word) ||
            (call && (txformula::CanonicalWord(tok.m_text.str(), true, word) ||
                      FunctionVariableName(dict, tok.m_text.str(), word)))) {
          result += word;
        } else if (size_t words = call ? 0 : BareName(dict, text, t, i, word)) {
          result += TXQuoteFormulaName(word.str());
          next = i + words;
        } else {
          result += asTyped;  // a user function keeps its spelling
        }
        break;
      }
      default: result += asTyped;
    }
    i = next;
  }

  TXFormulaInfo normal;
  TXFormulaError again;
  bool same = TXCompileFormula(dict, result.str(), normal, again).Succeeded() && SameMeaning(typed, normal);
  out = same ? result : TXString(text);
  return checked;
}
