// The two tables of the translator: the vocabulary (old and current names
// of the aggregates, keywords, constants and functions) and the 3.1 token
// table. The names are texts of provhub's table (migration_texts.cpp).
#include <cctype>

#include "provhub/formula_translator.h"
#include "provhub/migration_texts.h"
#include "textpool/text_pool.h"

namespace {

// Builds the lookup tables that the formula translator works from, taking the wording from the
// text pool and keeping only ids and codes in the source. The vocabulary constructor registers the
// texts, then expands the two static row tables into one list, which later lookups scan from the
// front, so row order decides between equal names. The keyword class does the same for its
// patterns, keeping patterns and canonical names in two parallel lists. The token table at the end
// uses the same codes, so a row moved or renumbered in one table has to be followed in the other.
struct Row {
  uint16_t oldId, currentId;
  // The order here differs from TX31VocabularyEntry, where help comes before nameId and variant;
  // the constructor maps the fields one by one. Rows with equal token and extra are told apart by
  // variant: 28369 and 28444 are both token 27, extra 2, with variants 0 and 1.
  int32_t token, extra, variant, help;
};

// Help ids are those of the resource library; 0 where the row has none.
constexpr Row kAggregates[] = {
    {19500, 28369, 27, 2, 0, 19597}, {19501, 28370, 27, 1, 0, 19598}, {19504, 28374, 27, 5, 0, 19601},
    {19503, 28373, 27, 4, 0, 19600}, {19502, 28372, 27, 3, 0, 19599}, {19573, 28450, 27, 7, 0, 19669},
    {19574, 28452, 27, 8, 0, 19670}, {19568, 28444, 27, 2, 1, 19664}, {19569, 28445, 27, 1, 1, 19665},
    {19570, 28446, 27, 5, 1, 19666}, {19571, 28447, 27, 4, 1, 19667}, {19572, 28448, 27, 6, 1, 19668},
    {19577, 28455, 23, 0, 0, 0},     {19578, 28456, 24, 0, 0, 0},     {19579, 28457, 25, 0, 0, 0},
    {19580, 28458, 21, 0, 0, 0},     {19581, 28459, 20, 0, 0, 0},     {19582, 28460, 22, 0, 0, 0},
    {19593, 19593, 6, 1, 0, 0},      {19594, 19594, 6, 0, 0, 0},
};

// Function rows by number: old id, current id.
constexpr uint16_t kFunctions[72][2] = {
    {19505, 28375}, {19506, 28376}, {19507, 28377}, {19508, 28378}, {19509, 28379}, {19510, 28380},
    {19511, 28381}, {19512, 28382}, {19513, 28383}, {19514, 28384}, {19516, 28386}, {19518, 28388},
    {19519, 28389}, {19520, 28390}, {19521, 28391}, {19531, 28401}, {19525, 28395}, {19530, 28400},
    {19544, 28414}, {19550, 28421}, {19551, 28422}, {19552, 28423}, {19553, 28424}, {19554, 28425},
    {19555, 28426}, {19556, 28427}, {19557, 28428}, {19558, 28429}, {19548, 28419}, {19559, 28430},
    {19561, 28434}, {19562, 28435}, {19563, 28436}, {19585, 28487}, {19586, 28488}, {19587, 28464},
    {19588, 28465}, {19583, 28461}, {19584, 28462}, {19522, 28392}, {19523, 28393}, {19524, 28394},
    {19526, 28396}, {19527, 28397}, {19528, 28398}, {19529, 28399}, {19533, 28403}, {19534, 28404},
    {19535, 28405}, {19536, 28406}, {19537, 28407}, {19538, 28408}, {19539, 28409}, {19540, 28410},
    {19541, 28411}, {19542, 28412}, {19543, 28413}, {19532, 28402}, {19575, 19575}, {19576, 19576},
    {19564, 28437}, {19565, 28438}, {19566, 28441}, {19567, 28442}, {19515, 28385}, {19517, 28387},
    {19589, 28466}, {19590, 28490}, {19591, 28484}, {19592, 28467}, {19595, 28468}, {19596, 28469},
};

// Folds case byte by byte, so a letter stored as several bytes has to match exactly in the default
// C locale.
bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

// Texts must be registered before the first Get, since the names are fetched once here and kept in
// the entries.
TX31FormulaVocabulary::TX31FormulaVocabulary() {
  tx31::RegisterTexts();
  for (const Row& r : kAggregates)
    m_entries.push_back({TXTextPool::Get(r.currentId), TXTextPool::Get(r.oldId), r.token, r.extra, r.help,
                         r.currentId, r.variant});
  // The row number becomes the entry's extra code and is also the code of the category 0 rows in
  // kTX31TokenTable, so a new function belongs at the end, with this bound raised.
  for (int n = 0; n < 72; ++n) {
    // The rows without help of their own.
    const bool noHelp = n == 29 || (n >= 33 && n <= 36) || n == 38 || (n >= 66 && n <= 68) || n == 70;
    // Help ids follow the row number without closing gaps: row 28 gets 19630, row 29 gets 0 and
    // row 30 gets 19632.
    m_entries.push_back({TXTextPool::Get(kFunctions[n][1]), TXTextPool::Get(kFunctions[n][0]), 28, n,
                         noHelp ? 0 : 19602 + n, kFunctions[n][1], 0});
  }
}

const TX31VocabularyEntry* TX31FormulaVocabulary::Lookup(std::string_view word) const {
  return LookupIn(word, m_mode);
}

// Any mode other than 1 searches the old names. The result points into m_entries, so it is valid
// only as long as the vocabulary is.
const TX31VocabularyEntry* TX31FormulaVocabulary::LookupIn(std::string_view word, int mode) const {
  // Without this an entry whose text is empty would match the empty word.
  if (word.empty()) return nullptr;
  // The first equal name settles the search: if it is a constant, the answer is null and later
  // entries are not tried.
  for (const TX31VocabularyEntry& e : m_entries)
    if (SameWord(word, (mode == 1 ? e.currentName : e.oldName).str())) return e.token == 6 ? nullptr : &e;
  return nullptr;
}

// Unlike Lookup this compares with case. The constants carry 1 (19593) and 0 (19594), so 3 cannot
// be mistaken for either.
int32_t TX31FormulaVocabulary::CharacterClass(char c) const {
  for (const TX31VocabularyEntry& e : m_entries)
    if (e.token == 6 && e.currentName.GetLength() == 1 && e.currentName.GetAt(0) == c) return e.extra;
  return 3;
}

TX31FormulaKeywords::TX31FormulaKeywords() {
  tx31::RegisterTexts();
  // Parallel to the pattern ids 19677 to 19687. Positions 7 and 9 hold 19585 and 19587, which
  // IsRanking tests by index, so the order is fixed.
  static constexpr uint16_t kNames[11] = {19501, 19500, 19502, 19503, 19504, 19583,
                                          19584, 19585, 19586, 19587, 19588};
  for (int i = 0; i < 11; ++i) {
    m_patterns.push_back(TXTextPool::Get(static_cast<uint32_t>(19677 + i)));
    m_names.push_back(TXTextPool::Get(kNames[i]));
  }
  m_breakSet = TXTextPool::Get(19689);
  m_sectionSet = TXTextPool::Get(19688);
  const TXString b = TXTextPool::Get(19593), s = TXTextPool::Get(19594);
  // An empty text leaves the default mark from the class definition and avoids reading a character
  // that is not there.
  if (!b.IsEmpty()) m_breakMark = b.GetAt(0);
  if (!s.IsEmpty()) m_sectionMark = s.GetAt(0);
}

// Compares whole words without case. The loop runs to the end, so of several equal patterns the
// last one wins; with no match, name is left as it was.
int TX31FormulaKeywords::Match(std::string_view word, TXString& name) const {
  int found = -1;
  for (size_t i = 0; i < m_patterns.size(); ++i)
    if (SameWord(word, m_patterns[i].str())) {
      found = static_cast<int>(i);
      name = m_names[i];
    }
  return found;
}

// The code repeats the vocabulary's numbers: the function row for category 0, extra for 1, 3 and
// 4, and token minus 20 for 2 (28455 has token 23, so code 3). Several name ids may share a code,
// as 28414 and 19545 to 19547 do with 18.
const TX31TokenEntry kTX31TokenTable[98] = {
    {1, 1, 28370},  {1, 2, 28369},  {1, 3, 28372},  {1, 4, 28373},  {1, 5, 28374},  {2, 0, 28459},
    {2, 1, 28458},  {2, 2, 28460},  {2, 3, 28455},  {2, 4, 28456},  {2, 5, 28457},  {0, 0, 28375},
    {0, 1, 28376},  {0, 2, 28377},  {0, 3, 28378},  {0, 4, 28379},  {0, 5, 28380},  {0, 6, 28381},
    {0, 7, 28382},  {0, 8, 28383},  {0, 9, 28384},  {0, 10, 28386}, {0, 11, 28388}, {0, 12, 28389},
    {0, 13, 28390}, {0, 14, 28391}, {0, 15, 28401}, {0, 16, 28395}, {0, 17, 28400}, {0, 18, 28414},
    {0, 18, 19545}, {0, 18, 19546}, {0, 18, 19547}, {0, 19, 28421}, {0, 20, 28422}, {0, 21, 28423},
    {0, 22, 28424}, {0, 23, 28425}, {0, 24, 28426}, {0, 25, 28427}, {0, 26, 28428}, {0, 27, 28429},
    {0, 28, 28419}, {0, 28, 19549}, {0, 29, 28430}, {0, 29, 19560}, {0, 30, 28434}, {0, 31, 28435},
    {0, 32, 28436}, {0, 33, 28487}, {0, 34, 28488}, {0, 35, 28464}, {0, 36, 28465}, {0, 37, 28461},
    {0, 38, 28462}, {0, 39, 28392}, {0, 40, 28393}, {0, 41, 28394}, {0, 42, 28396}, {0, 43, 28397},
    {0, 44, 28398}, {0, 45, 28399}, {0, 46, 28403}, {0, 53, 28410}, {0, 47, 28404}, {0, 48, 28405},
    {0, 49, 28406}, {0, 50, 28407}, {0, 51, 28408}, {0, 52, 28409}, {0, 54, 28411}, {0, 55, 28412},
    {0, 56, 28413}, {0, 57, 28402}, {3, 1, 28445},  {3, 2, 28444},  {3, 4, 28447},  {3, 5, 28446},
    {3, 6, 28448},  {1, 7, 28450},  {1, 8, 28452},  {0, 58, 19575}, {0, 59, 19576}, {0, 60, 28437},
    {0, 61, 28438}, {0, 62, 28441}, {0, 63, 28442}, {0, 64, 28385}, {0, 65, 28387}, {0, 66, 28466},
    {0, 67, 28490}, {0, 68, 28484}, {0, 69, 28467}, {4, 0, 19594},  {4, 1, 19593},  {0, 70, 28468},
    {0, 71, 28469}, {-1, -1, -1},
};
