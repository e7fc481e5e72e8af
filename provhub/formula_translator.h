#pragma once
// The version 3.1 formula translator: the vocabulary of old and current
// function names, the 3.1 token table, the lexer and the translation of a
// variable's formula into the current formula language.
//
//   TX31FormulaVocabulary vocabulary;      // mode 0: old names
//   vocabulary.SetMode(1);                  // a 3.1 file: current names
//   TX31Lexer lexer(text, vocabulary, registry);
//   int token = Tokenize31Formula(lexer, 0);
//
//   Insert31TokenNames(record);             // 3.1 placeholders to names
//   TXString out;
//   Translate31Formula(&levels, registry, record, vocabulary, out, 0);

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fndkit/tx_string.h"

class TX31VariableRegistry;
struct TX31Variable;

struct TX31VocabularyEntry {
  TXString currentName;
  TXString oldName;
  int32_t token = 0;
  int32_t extra = 0;
  int32_t help = 0;
  uint16_t nameId = 0;
  int32_t variant = 0;
};

class TX31FormulaVocabulary {
 public:
  TX31FormulaVocabulary();
  void SetMode(int mode) { m_mode = mode; }
  int GetMode() const { return m_mode; }
  // The entry whose name (current names in mode 1, old names in mode 0)
  // equals the word without case; constants (token 6) never match.
  const TX31VocabularyEntry* Lookup(std::string_view word) const;
  const TX31VocabularyEntry* LookupIn(std::string_view word, int mode) const;
  // The extra code of the first constant named by the one character, else 3.
  int32_t CharacterClass(char c) const;
  const std::vector<TX31VocabularyEntry>& GetEntries() const { return m_entries; }

 private:
  std::vector<TX31VocabularyEntry> m_entries;
  int m_mode = 0;
};

// The eleven keyword patterns of files older than 3.1 and what they stand for.
class TX31FormulaKeywords {
 public:
  TX31FormulaKeywords();
  // The index of the pattern that the word matches, -1 when none; the
  // canonical name goes to `name`.
  int Match(std::string_view word, TXString& name) const;
  const TXString& GetBreakSet() const { return m_breakSet; }
  const TXString& GetSectionSet() const { return m_sectionSet; }
  char GetBreakMark() const { return m_breakMark; }
  char GetSectionMark() const { return m_sectionMark; }
  // Patterns that make a ranking formula (19585 and 19587).
  static bool IsRanking(int pattern) { return pattern == 7 || pattern == 9; }

 private:
  std::vector<TXString> m_patterns;
  std::vector<TXString> m_names;
  TXString m_breakSet, m_sectionSet;
  char m_breakMark = 'B', m_sectionMark = 'S';
};

struct TX31TokenEntry {
  int16_t category;
  int16_t code;
  int16_t nameId;
};
// The 97 entries of the 3.1 token table and the end entry {-1, -1, -1}.
extern const TX31TokenEntry kTX31TokenTable[98];

enum TX31Token : int {
  k31Integer = 0,
  k31Real = 1,
  k31String = 2,
  k31Open = 3,
  k31Close = 4,
  k31Comma = 5,
  k31LevelMark = 7,
  k31Concat = 8,
  k31Plus = 9,
  k31Minus = 10,
  k31Times = 11,
  k31Divide = 12,
  k31Percent = 13,
  k31Greater = 14,
  k31GreaterEqual = 15,
  k31Less = 16,
  k31LessEqual = 17,
  k31Equal = 18,
  k31NotEqual = 19,
  k31Variable = 26,
  k31Aggregate = 27,
  k31Function = 28,
  k31Error = 29,
  k31End = 30,
};

struct TX31Lexer {
  TX31Lexer(const TXString& text, const TX31FormulaVocabulary& vocabulary, const TX31VariableRegistry& registry)
      : m_text(text), m_vocabulary(vocabulary), m_registry(registry) {}

  TXString m_text;
  size_t m_pos = 0;
  size_t m_tokenStart = 0;
  size_t m_previousStart = 0;
  const TX31FormulaVocabulary& m_vocabulary;
  const TX31VariableRegistry& m_registry;
  TXString m_lastWord;
  // The token's text as the translation writes it, and the blanks before it.
  std::string m_token;
  std::string m_blanks;
  std::string m_output;
  int32_t m_intValue = 0;
  double m_realValue = 0;
  int32_t m_extra = 0;
  int32_t m_variable = -1;
  int m_errorKind = 0;
  int32_t m_help = 0;
  uint16_t m_nameId = 0;
  int32_t m_variant = 0;
};

int Tokenize31Formula(TX31Lexer& lexer, int flag);

// What a translation with level processing needs from the conversion: the
// text written for an aggregate at a level ("In (<Region>)"), and the first
// dimension variable of the data provider (functions that take one).
struct TX31TranslationContext {
  std::function<TXString(uint16_t aggregateId, int level)> levelText;
  TXString firstDimension;
  // Remapping of numbers after function 28461 (entry i for number i).
  std::vector<uint16_t> remap;
};

// Translates the record's formula; the result begins with "=". With
// `levels` the aggregates' level numbers become their level texts.
void Translate31Formula(const TX31TranslationContext* levels, const TX31VariableRegistry& registry,
                        TX31Variable& record, const TX31FormulaVocabulary& vocabulary, TXString& out, int flag);
void Insert31TokenNames(TX31Variable& record);
void Translate31OldFormula(TX31Variable& record, const TX31FormulaKeywords& keywords);
// The lowest level marks the formula depends on (following the variables it
// names): section level and break level (-1 none), and the first number in
// its first aggregate (-1 none).
void Find31FormulaLevel(const TX31VariableRegistry& registry, const TX31FormulaVocabulary& vocabulary,
                        int32_t index, int16_t& sectionLevel, int16_t& breakLevel, int32_t& firstNumber);
void Rename31InFormulas(TX31VariableRegistry& registry, const TX31FormulaVocabulary& vocabulary,
                        const TXString& oldName, const TXString& newName);
// True when the translated text uses an operator and none of the functions
// 28464, 28465, 28484, 28487, 28488, 28490.
bool Is31Calculation(const TXString& translated, const TX31FormulaVocabulary& vocabulary,
                     const TX31VariableRegistry& registry);
