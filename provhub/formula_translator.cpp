// The lexer and the translation steps. The lexer never reads outside the
// text: every look-ahead goes through At(), which answers NUL past the end.
#include "provhub/formula_translator.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <set>

#include "provhub/variable_registry.h"
#include "textpool/text_pool.h"

namespace {

// Characters that may directly follow a registry name, besides blanks and the end of the text.
constexpr std::string_view kSeparators = "+-*/%)(<>=,&\"";
// Formula texts are bounded by the 16-bit position of the lexer.
constexpr size_t kMaxFormula = 65535;

// A NUL inside the text reads the same as its end, so the lexer stops there.
char At(const TX31Lexer& lx, size_t i) { return i < lx.m_text.str().size() ? lx.m_text.str()[i] : '\0'; }
// Covers tabs and line breaks as well as the space; the lower bound keeps NUL out, or skipping
// blanks would run on past the end.
bool IsBlank(char c) { return c >= 1 && c <= 32; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Letters, digits, bytes of UTF-8 sequences and the marks names may hold.
bool IsWordChar(char c) {
  // The cast matters because isalnum is undefined for negative values, which UTF-8 bytes have
  // where char is signed.
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) || u >= 0x80 || (c != '\0' && std::string_view("_{}.:$@'").find(c) != std::string_view::npos);
}
bool IsBoundary(char c) { return c == '\0' || IsBlank(c) || kSeparators.find(c) != std::string_view::npos; }

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Kinds used here: 1 an exponent without sign and digits, 2 an unclosed string, 3 an unknown
// character, 4 an unknown name. The caller sets the token and position itself, so lexing can go on
// after an error.
int Error(TX31Lexer& lx, int kind) {
  lx.m_errorKind = kind;
  return k31Error;
}

// Reads an integer or a real. An exponent needs a sign: "1e+5" is a real, while "1e5" is consumed
// whole and reported as error 1.
int Number(TX31Lexer& lx) {
  const size_t start = lx.m_pos;
  size_t p = start;
  while (IsDigit(At(lx, p))) ++p;
  bool real = false;
  // A comma directly between digits is a decimal mark, so "12,5" is one real, but "12, 5" is an
  // integer, a comma and an integer.
  if ((At(lx, p) == '.' || At(lx, p) == ',') && IsDigit(At(lx, p + 1))) {
    real = true;
    ++p;
    while (IsDigit(At(lx, p))) ++p;
  }
  if (At(lx, p) == 'e' || At(lx, p) == 'E') {
    if ((At(lx, p + 1) == '+' || At(lx, p + 1) == '-') && IsDigit(At(lx, p + 2))) {
      real = true;
      p += 2;
      while (IsDigit(At(lx, p))) ++p;
    } else {
      ++p;
      while (IsDigit(At(lx, p))) ++p;
      lx.m_token = lx.m_text.str().substr(start, p - start);
      lx.m_pos = p;
      return Error(lx, 1);
    }
  }
  std::string text = lx.m_text.str().substr(start, p - start);
  lx.m_token = text;
  lx.m_pos = p;
  if (real) {
    for (char& c : text)
      if (c == ',') c = '.';
    lx.m_realValue = std::strtod(text.c_str(), nullptr);
    return k31Real;
  }
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // An integer beyond int32_t, such as 3000000000, gets the value 0 while m_token keeps its
  // digits.
  lx.m_intValue = ec == std::errc() && end == text.data() + text.size() ? value : 0;
  return k31Integer;
}

// The registry variable that the text at `from` starts with (the longest,
// ending at a boundary); -1 when none.
int32_t RegistryPrefix(const TX31Lexer& lx, size_t from, size_t& length) {
  int32_t best = -1;
  length = 0;
  const std::string_view rest = std::string_view(lx.m_text.str()).substr(from);
  for (int32_t i = 0; i < lx.m_registry.GetCount(); ++i) {
    const TX31Variable* v = lx.m_registry.Get(i);
    if (!v || v->name.IsEmpty()) continue;
    const std::string& n = v->name.str();
    // A candidate has to be strictly longer than the best so far, so with "Sales" and "Sales
    // Total" registered the text "Sales Total*2" yields the second. Among equal lengths the first
    // registered stays.
    if (n.size() <= length || n.size() > rest.size() || !SameNoCase(rest.substr(0, n.size()), n)) continue;
    // Without the boundary test "Sales" would match the start of "Sales2".
    if (!IsBoundary(At(lx, from + n.size()))) continue;
    best = i;
    length = n.size();
  }
  return best;
}

// Resolves a name by trying, in order, the whole run of words in the registry, the longest
// registry name at its start, the whole run in the vocabulary, the first word in the vocabulary,
// and finally error 4 for the first word. Just the matched part is consumed; the rest is lexed by
// the next call.
int Word(TX31Lexer& lx) {
  const size_t start = lx.m_pos;
  size_t p = start;
  size_t firstEnd = 0;
  while (true) {
    while (IsWordChar(At(lx, p))) ++p;
    if (!firstEnd) firstEnd = p;
    // One space between word characters joins them into the run, since names may hold blanks; two
    // spaces or a tab end it.
    if (At(lx, p) == ' ' && IsWordChar(At(lx, p + 1))) {
      ++p;
      continue;
    }
    break;
  }
  const std::string whole = lx.m_text.str().substr(start, p - start);
  auto take = [&](size_t length) {
    lx.m_token = lx.m_text.str().substr(start, length);
    lx.m_lastWord = lx.m_token;
    lx.m_pos = start + length;
  };
  size_t prefix = 0;
  int32_t variable = lx.m_registry.Find(whole);
  size_t length = whole.size();
  if (variable < 0) {
    variable = RegistryPrefix(lx, start, prefix);
    length = prefix;
  }
  if (variable >= 0) {
    size_t q = start + length;
    while (IsBlank(At(lx, q))) ++q;
    // A name followed by "(" is read as a call, so a variable that shares a function's name does
    // not hide the function.
    if (At(lx, q) != '(') {
      take(length);
      lx.m_variable = variable;
      return k31Variable;
    }
  }
  const TX31VocabularyEntry* e = lx.m_vocabulary.Lookup(whole);
  length = whole.size();
  if (!e) {
    e = lx.m_vocabulary.Lookup(std::string_view(whole).substr(0, firstEnd - start));
    length = firstEnd - start;
  }
  if (e) {
    take(length);
    // m_token takes the vocabulary's current name, which is what translation writes, while
    // m_lastWord keeps the spelling found in the formula.
    lx.m_token = e->currentName.str();
    lx.m_help = e->help;
    lx.m_extra = e->extra;
    lx.m_nameId = e->nameId;
    lx.m_variant = e->variant;
    return e->token;
  }
  take(firstEnd - start);
  // The brackets make an unknown word look like a variable reference in the translated text;
  // m_lastWord stays bare, for comparing in RenameIn.
  lx.m_token = "<" + lx.m_lastWord.str() + ">";
  return Error(lx, 4);
}

}  // namespace

// Consumes one token with the blanks before it, and appends both to m_output. Every call short of
// the end moves m_pos forward, even on an error, so callers can loop until k31End.
int Tokenize31Formula(TX31Lexer& lx, int flag) {
  (void)flag;
  lx.m_blanks.clear();
  lx.m_token.clear();
  lx.m_variable = -1;
  if (lx.m_text.str().size() > kMaxFormula) {
    // A text over the limit gives no tokens at all: the position jumps to the end and translation
    // yields a bare "=".
    lx.m_pos = lx.m_text.str().size();
    return k31End;
  }
  while (IsBlank(At(lx, lx.m_pos))) {
    // Each blank becomes one space, so a tab or line break is replaced but the count of blanks is
    // kept.
    lx.m_blanks += ' ';
    ++lx.m_pos;
  }
  lx.m_previousStart = lx.m_tokenStart;
  lx.m_tokenStart = lx.m_pos;
  const char c = At(lx, lx.m_pos);
  int token = k31End;
  if (c == '\0') {
    token = k31End;
  } else if (IsDigit(c)) {
    const char next = At(lx, lx.m_pos + 1);
    // A digit followed by a character whose class is not 3 forms a two-character level mark, with
    // the digit in m_intValue and the class in m_extra. A digit that ends the text is given class
    // 3, so it is a number.
    const int32_t cls = next ? lx.m_vocabulary.CharacterClass(next) : 3;
    if (cls == 3 || !next) {
      token = Number(lx);
    } else {
      lx.m_extra = cls;
      lx.m_intValue = c - '0';
      lx.m_token = lx.m_text.str().substr(lx.m_pos, 2);
      lx.m_pos += 2;
      token = k31LevelMark;
    }
  } else if (c == '<') {
    const char next = At(lx, lx.m_pos + 1);
    if (next == '=') {
      lx.m_token = "<=", lx.m_pos += 2, token = k31LessEqual;
    } else if (next == '>') {
      lx.m_token = "<>", lx.m_pos += 2, token = k31NotEqual;
    } else if (IsWordChar(next)) {
      // "<" before a word character is ambiguous: with a ">" later in the text it opens a
      // bracketed reference, otherwise it is less-than. So "a<b" compares, and "<b>" names a
      // variable.
      const size_t close = lx.m_text.str().find('>', lx.m_pos + 1);
      if (close == std::string::npos) {
        lx.m_token = "<", ++lx.m_pos, token = k31Less;
      } else {
        const TXString name = lx.m_text.Mid(static_cast<int>(lx.m_pos + 1), static_cast<int>(close - lx.m_pos - 1));
        lx.m_token = lx.m_text.str().substr(lx.m_pos, close + 1 - lx.m_pos);
        // The token keeps its brackets and m_lastWord drops them, so bracketed and plain
        // references compare alike.
        lx.m_lastWord = name;
        lx.m_pos = close + 1;
        lx.m_variable = lx.m_registry.Find(name);
        token = lx.m_variable >= 0 ? k31Variable : Error(lx, 4);
      }
    } else {
      lx.m_token = "<", ++lx.m_pos, token = k31Less;
    }
  } else if (c == '>') {
    if (At(lx, lx.m_pos + 1) == '=')
      lx.m_token = ">=", lx.m_pos += 2, token = k31GreaterEqual;
    else
      lx.m_token = ">", ++lx.m_pos, token = k31Greater;
  } else if (c == '"') {
    // There is no escape for a quote: "a""b" lexes as two strings side by side. An unclosed string
    // takes the rest of the text, and the next call returns k31End.
    const size_t close = lx.m_text.str().find('"', lx.m_pos + 1);
    if (close == std::string::npos) {
      lx.m_token = lx.m_text.str().substr(lx.m_pos);
      lx.m_pos = lx.m_text.str().size();
      token = Error(lx, 2);
    } else {
      lx.m_token = lx.m_text.str().substr(lx.m_pos, close + 1 - lx.m_pos);
      lx.m_pos = close + 1;
      token = k31String;
    }
  } else if (IsWordChar(c)) {
    token = Word(lx);
  } else {
    static constexpr struct {
      char c;
      int token;
    } kSingles[] = {{'%', k31Percent}, {'&', k31Concat}, {'(', k31Open},   {')', k31Close}, {'*', k31Times},
                    {'+', k31Plus},    {',', k31Comma},  {'-', k31Minus},  {'/', k31Divide}, {'=', k31Equal}};
    lx.m_token = std::string(1, c);
    ++lx.m_pos;
    token = -1;
    for (const auto& s : kSingles)
      if (s.c == c) token = s.token;
    if (token < 0) token = Error(lx, 3);
  }
  lx.m_output += lx.m_blanks;
  lx.m_output += lx.m_token;
  return token;
}

// Rewrites the formula token by token after a leading "=", and gathers facts in `record` on the
// way. The counts are added to whatever the record holds; levels and `aggregated` change only when
// `flag` is 0. Level arguments leave the aggregate's parentheses and come back as the text of
// levels->levelText. Unknown names and other errors are copied through, so translation itself
// reports no failure.
void Translate31Formula(const TX31TranslationContext* levels, const TX31VariableRegistry& registry,
                        TX31Variable& record, const TX31FormulaVocabulary& vocabulary, TXString& out, int flag) {
  TX31Lexer lx(record.formula, vocabulary, registry);
  std::string text = "=";
  int depth = 0;
  int aggregateDepth = -1;  // the depth of the open aggregate's "(" (-1: none)
  uint16_t aggregateId = 0;
  int argument = 0;
  bool afterComma = false;
  bool levelWritten = false;
  bool expectDimension = false;
  uint16_t dimensionFunction = 0;
  bool remapNext = false;
  int32_t level = -1;
  // The lexer accepts at most 65535 characters and each token takes at least one, so this limit
  // does not cut a formula short.
  for (int guard = 0; guard < 100000; ++guard) {
    const int token = Tokenize31Formula(lx, flag);
    if (token == k31End) break;
    // aggregateDepth is the depth before the aggregate's "(", so its direct arguments lie one
    // deeper. In Sum((a),1) it is 0: the comma and the 1 are at depth 1 and qualify, while a, at
    // depth 2, does not.
    const bool inAggregate = aggregateDepth >= 0 && depth == aggregateDepth + 1;
    switch (token) {
      case k31Integer:
        if (inAggregate && afterComma) {
          // For Sum(<X>,2) the comma is dropped and 2 is held in `level`. The ")" then writes ") "
          // and the level text for 2, or a plain ")" when `levels` is null.
          level = lx.m_intValue;
          if (!flag) {
            record.levels[0].push_back(-1);
            // Both lists get an entry for each level, and -1 in the first sets a numeric argument
            // apart from a level mark. Clamping fits the number into 16 bits, so 70000 is stored
            // as 32767.
            record.levels[1].push_back(static_cast<int16_t>(std::clamp(level, -1, 32767)));
          }
          break;  // a level number is not written
        }
        if (remapNext) {
          // The first integer written after function 28461 is exchanged through the remap table;
          // an index outside the table, or an entry of 0, leaves the number as it was.
          const int32_t n = lx.m_intValue;
          if (levels && n >= 0 && static_cast<size_t>(n) < levels->remap.size() && levels->remap[static_cast<size_t>(n)])
            text += lx.m_blanks + std::to_string(levels->remap[static_cast<size_t>(n)]);
          else
            text += lx.m_blanks + lx.m_token;
          remapNext = false;
          break;
        }
        text += lx.m_blanks + lx.m_token;
        break;
      case k31Variable: {
        const TX31Variable* v = registry.Get(lx.m_variable);
        const std::string name = v ? v->name.str() : lx.m_lastWord.str();
        // A registry name that already begins with "<" is not bracketed a second time.
        text += lx.m_blanks + (name.starts_with("<") ? name : "<" + name + ">");
        break;
      }
      case k31Aggregate:
        text += lx.m_blanks + lx.m_token;
        ++record.aggregateCount;
        if (!flag) record.aggregated = true;
        ++argument;
        // Just the outermost aggregate is tracked: in Sum(Max(a),1) the inner Max must not replace
        // the id and depth that belong to the 1.
        if (aggregateDepth < 0) {
          aggregateDepth = depth;
          aggregateId = lx.m_nameId;
          afterComma = false;
          levelWritten = false;
          level = -1;
        }
        break;
      case k31Function:
        text += lx.m_blanks + lx.m_token;
        ++record.functionCount;
        dimensionFunction = lx.m_nameId;
        expectDimension = dimensionFunction == 28490 || dimensionFunction == 28487 ||
                          dimensionFunction == 28488 || dimensionFunction == 28484 || dimensionFunction == 28461;
        remapNext = dimensionFunction == 28461;
        break;
      case k31Open:
        ++depth;
        text += lx.m_blanks + "(";
        // These functions get the first dimension written right after their "(". With dimension
        // Year, 28484 receives <Year>, the others receive it wrapped in the pool's text 28484, and
        // 28461 adds a comma because its own argument follows.
        if (expectDimension && levels && !levels->firstDimension.IsEmpty()) {
          const std::string dim = levels->firstDimension.str();
          const std::string of = TXTextPool::Get(28484).str();
          if (dimensionFunction == 28461) text += of + "(<" + dim + ">),";
          else if (dimensionFunction == 28484) text += "<" + dim + ">";
          else text += of + "(<" + dim + ">)";
        }
        expectDimension = false;
        break;
      case k31Comma:
        if (inAggregate) {
          // The comma is left out along with the level after it; commas at other depths are
          // written as they stand.
          afterComma = true;  // the level arguments follow
          break;
        }
        text += lx.m_blanks + ",";
        break;
      case k31Close:
        if (aggregateDepth >= 0 && depth == aggregateDepth + 1) {
          const bool running = aggregateId >= 28444 && aggregateId <= 28447;
          if (levels && level >= 0 && !levelWritten) {
            // The sum's own closing text would name the body inside its
            // argument list, which the formula language does not take.
            text += running ? " ; " : ") ";
            text += levels->levelText ? levels->levelText(aggregateId, level).str() : std::string();
            levelWritten = true;
          } else {
            text += lx.m_blanks + ")";
          }
          // Resetting here lets a later aggregate in the same formula carry a level of its own.
          aggregateDepth = -1;
          afterComma = false;
        } else {
          text += lx.m_blanks + ")";
        }
        // An unmatched ")" must not take the depth below zero, or later aggregates would be
        // tracked at the wrong depth.
        if (depth > 0) --depth;
        break;
      case k31LevelMark:
        // Level marks do not appear in the output; with `flag` 0 the class and digit are recorded
        // as a pair.
        if (!flag) {
          record.levels[0].push_back(static_cast<int16_t>(lx.m_extra));
          record.levels[1].push_back(static_cast<int16_t>(lx.m_intValue));
        }
        break;
      default:
        text += lx.m_blanks + lx.m_token;
        break;
    }
    // The dimension is inserted only when "(" is the next token after the function, so anything
    // else in between cancels it.
    if (token != k31Function && token != k31Open) expectDimension = false;
  }
  out = TXString(std::move(text));
}

// Replaces placeholders in the formula by names from the text pool. record.second lists them as
// triples "distance,length,index,", where the distance runs from the start of the previous
// placeholder, not from its end. With formula "#(#(x))" and "0,1,5,2,1,7," entry 5 replaces the
// character at 0 and entry 7 the one at 0+2=2.
void Insert31TokenNames(TX31Variable& record) {
  if (record.kind != 2) return;
  const std::string& formula = record.formula.str();
  const std::string& triples = record.second.str();
  std::string rebuilt;
  size_t from = 0;      // where the previous placeholder began
  size_t copied = 0;    // how much of the formula is in `rebuilt`
  size_t p = 0;
  auto next = [&](int64_t& value) {
    const size_t comma = triples.find(',', p);
    // Each number must end in a comma, the last one included, or reading stops there.
    if (comma == std::string::npos) return false;
    const auto [end, ec] = std::from_chars(triples.data() + p, triples.data() + comma, value);
    if (ec != std::errc() || end != triples.data() + comma) return false;
    p = comma + 1;
    return true;
  };
  bool any = false;
  for (int guard = 0; guard < 100000 && p < triples.size(); ++guard) {
    int64_t distance = 0, length = 0, index = 0;
    if (!next(distance) || !next(length) || !next(index)) break;
    // The index has to be checked before it reaches the token table below.
    if (distance < 0 || length < 0 || index < 0 || index >= 97) break;
    const size_t start = from + static_cast<size_t>(distance);
    // Refuses a placeholder that overlaps the one before it or runs past the formula. Testing
    // `start` first keeps the subtraction from wrapping.
    if (start < copied || start > formula.size() || static_cast<size_t>(length) > formula.size() - start) break;
    rebuilt += formula.substr(copied, start - copied);
    const TX31TokenEntry& e = kTX31TokenTable[index];
    // An entry without a positive name id removes the placeholder and puts nothing in its place.
    if (e.nameId > 0) rebuilt += TXTextPool::Get(static_cast<uint32_t>(e.nameId)).str();
    copied = start + static_cast<size_t>(length);
    from = start;
    any = true;
  }
  if (!any) return;
  // A bad triple ends the loop but keeps the replacements made so far; the rest of the formula is
  // copied unchanged.
  rebuilt += formula.substr(copied);
  if (!rebuilt.empty()) record.formula = TXString(std::move(rebuilt));
}

// Brings an old formula into call form in two steps, the second working on the result of the
// first, so a name just joined to its "(" is matched there too.
void Translate31OldFormula(TX31Variable& record, const TX31FormulaKeywords& keywords) {
  std::string formula = record.formula.str();
  if (record.oldArguments == 1) {
    // "name middle last": blanks inside parentheses do not split.
    size_t cut[2] = {std::string::npos, std::string::npos};
    int depth = 0, found = 0;
    for (size_t i = 0; i < formula.size() && found < 2; ++i) {
      if (formula[i] == '(') ++depth;
      else if (formula[i] == ')' && depth > 0) --depth;
      else if (formula[i] == ' ' && depth == 0) cut[found++] = i;
    }
    // Splits at the first two blanks outside parentheses: "F (a b) c" is cut at 1 and 7 and
    // becomes "F((a b),c)". Further blanks stay in the last part, and with fewer than two the text
    // is kept.
    if (found == 2) {
      std::string name = formula.substr(0, cut[0]);
      const std::string middle = formula.substr(cut[0] + 1, cut[1] - cut[0] - 1);
      std::string last = formula.substr(cut[1] + 1);
      TXString canonical;
      if (keywords.Match(name, canonical) >= 0) name = canonical.str();
      for (char& c : last) {
        // The break set is tested first, so a character found in both sets becomes the break mark.
        if (keywords.GetBreakSet().Find(c) >= 0) c = keywords.GetBreakMark();
        else if (keywords.GetSectionSet().Find(c) >= 0) c = keywords.GetSectionMark();
      }
      formula = name + "(" + middle + "," + last + ")";
    }
  }
  if (record.kind == 2 && record.mark == 0) {
    const size_t open = formula.find('(');
    if (open != std::string::npos) {
      TXString canonical;
      const int pattern = keywords.Match(formula.substr(0, open), canonical);
      if (pattern >= 0) {
        formula = canonical.str() + formula.substr(open);
        // Setting the mark also keeps a second call from entering this block again.
        if (TX31FormulaKeywords::IsRanking(pattern)) record.mark = 2;
      }
    }
  }
  record.formula = TXString(std::move(formula));
}

namespace {

// Walks the formula and, depth first, the variables it names, updating the three results in place.
// A negative value means nothing found yet.
void FindLevel(const TX31VariableRegistry& registry, const TX31FormulaVocabulary& vocabulary, int32_t index,
               int16_t& sectionLevel, int16_t& breakLevel, int32_t& firstNumber, std::set<int32_t>& seen) {
  const TX31Variable* v = registry.Get(index);
  // `seen` is shared by the whole walk, so variables that refer to each other end the recursion,
  // and one reached by two paths is read once.
  if (!v || !seen.insert(index).second || seen.size() > 10000) return;
  TX31Lexer lx(v->formula, vocabulary, registry);
  bool inAggregate = false, firstAggregateDone = false;
  for (int guard = 0; guard < 100000; ++guard) {
    const int token = Tokenize31Formula(lx, 1);
    if (token == k31End) break;
    if (token == k31LevelMark) {
      int16_t& target = lx.m_extra == 0 ? sectionLevel : breakLevel;
      const auto mark = static_cast<int16_t>(lx.m_intValue);
      // Class 0 marks go to the section level and class 1 to the break level, each keeping the
      // smallest digit: marks 3 and then 1 leave 1. Other classes are ignored.
      if (lx.m_extra <= 1 && (target < 0 || mark < target)) target = mark;
    } else if (token == k31Aggregate) {
      // Numbers count just within the first aggregate of each formula, and the first one met in
      // the whole walk is kept.
      inAggregate = !firstAggregateDone;
    } else if (token == k31Close && inAggregate) {
      inAggregate = false;
      firstAggregateDone = true;
    } else if (token == k31Integer && inAggregate && firstNumber < 0) {
      firstNumber = lx.m_intValue;
    } else if (token == k31Variable) {
      FindLevel(registry, vocabulary, lx.m_variable, sectionLevel, breakLevel, firstNumber, seen);
    }
  }
}

// The text with every reference to `oldName` replaced; false when none was.
bool RenameIn(TXString& text, const TX31VariableRegistry& registry, const TX31FormulaVocabulary& vocabulary,
              const TXString& oldName, const TXString& newName) {
  if (text.IsEmpty()) return false;
  TX31Lexer lx(text, vocabulary, registry);
  std::string out;
  bool replaced = false;
  size_t copied = 0;
  for (int guard = 0; guard < 100000; ++guard) {
    // Taken before the blanks are skipped, so the copy below stops ahead of them and m_blanks adds
    // them once.
    const size_t before = lx.m_pos;
    const int token = Tokenize31Formula(lx, 1);
    if (token == k31End) break;
    std::string name = lx.m_lastWord.str();
    // An unknown name counts as a reference too, so the rename works whether or not the registry
    // still holds the old name.
    const bool reference = token == k31Variable || (token == k31Error && lx.m_errorKind == 4);
    if (!reference || !SameNoCase(name, oldName.str())) continue;
    // Text between references comes from the source, not from the lexer, so keywords keep their
    // spelling: "Old + 1" becomes "<New> + 1".
    out += text.str().substr(copied, before - copied) + lx.m_blanks + "<" + newName.str() + ">";
    copied = lx.m_pos;
    replaced = true;
  }
  if (!replaced) return false;
  out += text.str().substr(copied);
  text = TXString(std::move(out));
  return true;
}

}  // namespace

// The caller sets the three results to a negative number first; a value of 0 or more in
// `firstNumber` is kept, and a level can then only go down.
void Find31FormulaLevel(const TX31VariableRegistry& registry, const TX31FormulaVocabulary& vocabulary,
                        int32_t index, int16_t& sectionLevel, int16_t& breakLevel, int32_t& firstNumber) {
  std::set<int32_t> seen;
  FindLevel(registry, vocabulary, index, sectionLevel, breakLevel, firstNumber, seen);
}

// Rewrites the formula and the translated text of each variable; the variables' own names are not
// changed here.
void Rename31InFormulas(TX31VariableRegistry& registry, const TX31FormulaVocabulary& vocabulary,
                        const TXString& oldName, const TXString& newName) {
  for (int32_t i = 0; i < registry.GetCount(); ++i) {
    TX31Variable* v = registry.Get(i);
    if (!v) continue;
    (void)RenameIn(v->formula, registry, vocabulary, oldName, newName);  // untouched when it names no such variable
    (void)RenameIn(v->translated, registry, vocabulary, oldName, newName);
  }
}

// True when the text holds an operator and none of the listed functions.
bool Is31Calculation(const TXString& translated, const TX31FormulaVocabulary& vocabulary,
                     const TX31VariableRegistry& registry) {
  // A copy is switched to mode 1, so the caller's vocabulary keeps its own mode.
  TX31FormulaVocabulary current = vocabulary;
  current.SetMode(1);
  // The "=" that Translate31Formula puts in front is cut off, so it is not lexed as a comparison.
  TXString body = translated.GetAt(0) == '=' ? translated.Mid(1) : translated;
  TX31Lexer lx(body, current, registry);
  bool op = false;
  for (int guard = 0; guard < 100000; ++guard) {
    const int token = Tokenize31Formula(lx, 1);
    if (token == k31End) break;
    // Relies on the operator tokens lying together between these two values; a token added in that
    // range would count as an operator.
    if (token >= k31Concat && token <= k31NotEqual) op = true;
    // One of these functions settles the answer even after an operator was seen, which is why `op`
    // is returned only once the whole text has been read.
    if (token == k31Function && (lx.m_nameId == 28464 || lx.m_nameId == 28465 || lx.m_nameId == 28484 ||
                                 lx.m_nameId == 28487 || lx.m_nameId == 28488 || lx.m_nameId == 28490))
      return false;
  }
  return op;
}
