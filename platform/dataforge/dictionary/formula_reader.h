#pragma once
// TXFormulaReader: reads a formula's variable references one by one, lets
// the caller substitute another variable's name for each, and gives the
// formula text with the substitutions (every substituted name quoted). The
// names are resolved in the dictionary the reader is given.
//
//   TXFormulaReader reader(templateDictionary, "=Sum(<Revenue>) / 2");
//   while (reader.Next() == TXFormulaReader::kVariable)
//     reader.Substitute(report.GetEntry(mapped)->m_name);
//   if (reader.GetLast() == TXFormulaReader::kEnd) text = reader.GetOutputText();
//
// A name the dictionary does not know, or a text that does not read as
// tokens, gives the error token; after kEnd or kError, Next answers the same.

#include <string>
#include <string_view>
#include <vector>

#include "dataforge/dictionary/formula_lexer.h"
#include "dataforge/dictionary/variable.h"
#include "fndkit/tx_string.h"

class TXVariableDictionnary;

class TXFormulaReader {
 public:
  enum Token { kVariable, kEnd, kError };

  TXFormulaReader(const TXVariableDictionnary& dictionary, std::string_view text);

  // The next variable reference, the end or an error.
  Token Next();
  Token GetLast() const { return m_last; }
  // The variable of the current reference (kVariable only).
  TXVariable GetVariable() const { return m_variable; }
  // The current reference names `name` in the output.
  void Substitute(const TXString& name);
  // The text with every substitution made.
  TXString GetOutputText() const;
  // Whether the formula calls the function (names compared without case).
  bool CallsFunction(std::string_view name) const;

 private:
  struct Replacement {
    int begin, end;
    TXString text;
  };
  const TXVariableDictionnary& m_dictionary;
  std::string m_text;
  std::vector<TXFormulaToken> m_tokens;
  size_t m_next = 0;
  Token m_last = kEnd;
  bool m_tokenized = false;
  TXVariable m_variable = kTXNoVariable;
  int m_begin = 0, m_end = 0;
  std::vector<Replacement> m_replacements;
};
