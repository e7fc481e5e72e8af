/*
 * Walks a tokenized formula from left to right and renames chosen variables while leaving the rest
 * of the text as it was. The constructor tokenizes once, Next moves to a later reference and keeps
 * its character span, and Substitute saves that span with the new quoted name. GetOutputText then
 * splices the saved names into the original text.
 */
#include "dataforge/dictionary/formula_reader.h"

#include <algorithm>
#include <cctype>

#include "dataforge/dictionary/formula_text.h"
#include "dataforge/dictionary/variable_dictionnary.h"

TXFormulaReader::TXFormulaReader(const TXVariableDictionnary& dictionary, std::string_view text)
    : m_dictionary(dictionary), m_text(text) {
  TXFormulaError err;
  m_tokenized = TXTokenizeFormula(m_text, m_tokens, err).Succeeded();
  // kVariable here only lets the first Next start scanning; no reference has been read yet.
  m_last = m_tokenized ? kVariable : kError;
}

TXFormulaReader::Token TXFormulaReader::Next() {
  if (m_last == kEnd || m_last == kError) return m_last;
  m_variable = kTXNoVariable;
  while (m_next < m_tokens.size()) {
    const TXFormulaToken& t = m_tokens[m_next];
    if (t.m_kind == TXFormulaTokenKind::kEnd) break;
    if (t.m_kind == TXFormulaTokenKind::kName) {
      ++m_next;
      m_variable = m_dictionary.FindByName(t.m_text.str());
      m_begin = t.m_begin;
      m_end = t.m_end;
      return m_last = m_variable ? kVariable : kError;
    }
    // A word directly before an opening parenthesis is skipped as a call, even if a variable has
    // that name.
    const bool call = t.m_kind == TXFormulaTokenKind::kWord && m_next + 1 < m_tokens.size() &&
                      m_tokens[m_next + 1].m_kind == TXFormulaTokenKind::kOpen;
    if (t.m_kind != TXFormulaTokenKind::kWord || call) {
      ++m_next;
      continue;
    }
    // A bare name: the longest run of words, one blank apart, that names a variable.
    size_t last = m_next;
    TXVariable found = kTXNoVariable;
    std::string run;
    // In "Sales Revenue", "Sales" may name nothing, yet the run goes on and can match at the
    // second word; a longer match replaces a shorter one.
    for (size_t k = m_next; k < m_tokens.size() && m_tokens[k].m_kind == TXFormulaTokenKind::kWord; ++k) {
      if (k > m_next && m_tokens[k].m_begin != m_tokens[k - 1].m_end + 1) break;
      run += (k > m_next ? " " : "") + m_tokens[k].m_text.str();
      if (const TXVariable v = m_dictionary.FindByName(run)) {
        found = v;
        last = k;
      }
    }
    if (!found) {  // a keyword
      ++m_next;
      continue;
    }
    m_variable = found;
    m_begin = m_tokens[m_next].m_begin;
    m_end = m_tokens[last].m_end;
    m_next = last + 1;
    return m_last = kVariable;
  }
  return m_last = kEnd;
}

void TXFormulaReader::Substitute(const TXString& name) {
  if (m_last != kVariable) return;
  m_replacements.push_back({m_begin, m_end, TXQuoteFormulaName(name.str())});
}

// Spans refer to the original text, so new names of other lengths shift nothing. They must ascend
// without overlap, which holds when each reference is substituted at most once, because Next only
// moves forward.
TXString TXFormulaReader::GetOutputText() const {
  std::string out;
  int at = 0;
  for (const Replacement& r : m_replacements) {
    out.append(m_text, static_cast<size_t>(at), static_cast<size_t>(r.begin - at));
    out += r.text.str();
    at = r.end;
  }
  out.append(m_text, static_cast<size_t>(at), std::string::npos);
  return TXString(out.c_str());
}

// Looks through the whole token list, wherever Next stands. The bound is written as k + 1 because
// size() - 1 would wrap on an empty list.
bool TXFormulaReader::CallsFunction(std::string_view name) const {
  auto same = [&](const std::string& word) {
    return word.size() == name.size() && std::equal(word.begin(), word.end(), name.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
  };
  for (size_t k = 0; k + 1 < m_tokens.size(); ++k)
    if (m_tokens[k].m_kind == TXFormulaTokenKind::kWord && m_tokens[k + 1].m_kind == TXFormulaTokenKind::kOpen &&
        same(m_tokens[k].m_text.str()))
      return true;
  return false;
}
