// The texts of the formula language's vocabulary that other libraries look
// up by id: the current names (28xxx) a translated formula is written with,
// and the names a version 3.1 formula used (195xx) with the keyword patterns
// and character sets of files older than 3.1 (19677-19689). The current
// names are this library's own functions and keywords.
#include "dataforge/dictionary/vocabulary_texts.h"

#include "textpool/text_pool.h"

namespace {

// Supplies the text pool with the old and current words of the formula language, each under a
// fixed numeric id. The table is handed over in a single registration, triggered either by this
// file's static initialization or by an explicit call, whichever runs first; both go through the
// same function, so the second one changes nothing. The ids are the contract with the code that
// looks texts up, so a word may not move to another id. The two ranges do not run in parallel:
// Nombre 19500 and Count 28369 are 8869 apart, Moyenne 19502 and Average 28372 are 8870 apart, so
// no fixed offset leads from an old name to its current one. A text does not identify an id
// either, since Somme stands under both 19501 and 19677.
const TXTextEntry kVocabularyTexts[] = {
    // Old vocabulary: aggregates, functions, keywords, constants.
    {19500, "Nombre"}, {19501, "Somme"}, {19502, "Moyenne"}, {19503, "Minimum"}, {19504, "Maximum"},
    {19505, "FctUpper"}, {19506, "FctLower"}, {19507, "FctTrim"}, {19508, "FctLength"}, {19509, "FctLeft"},
    {19510, "FctRight"}, {19511, "FctAbs"}, {19512, "FctRound"}, {19513, "FctYear"}, {19514, "FctMonth"},
    {19515, "FctDay"}, {19516, "FctSubstr"}, {19517, "FctPos"}, {19518, "FctReplace"}, {19519, "FctFill"},
    {19520, "FctInitials"}, {19521, "FctConcat"}, {19522, "FctMod"}, {19523, "FctPower"}, {19524, "FctSqrt"},
    {19525, "FctSign"}, {19526, "FctCeil"}, {19527, "FctFloor"}, {19528, "FctTruncate"}, {19529, "FctExp"},
    {19530, "FctMatches"}, {19531, "FctLn"}, {19532, "FctLog"}, {19533, "FctCos"}, {19534, "FctSin"},
    {19535, "FctTan"}, {19536, "FctAcos"}, {19537, "FctAsin"}, {19538, "FctAtan"}, {19539, "FctPi"},
    {19540, "FctEven"}, {19541, "FctOdd"}, {19542, "FctToNumber"}, {19543, "FctToText"}, {19544, "FctToDate"},
    {19545, "ToDateTime"}, {19546, "ToTime"}, {19547, "ToDay"}, {19548, "FctDayName"}, {19549, "WeekDayName"},
    {19550, "FctWeek"}, {19551, "FctQuarter"}, {19552, "FctMonthName"}, {19553, "FctDayOfYear"},
    {19554, "FctDayOfWeek"}, {19555, "FctLastDayOfMonth"}, {19556, "FctAddDays"}, {19557, "FctAddMonths"},
    {19558, "FctDaysBetween"}, {19559, "FctMonthsBetween"}, {19560, "YearsBetween"}, {19561, "FctCurrentDate"},
    {19562, "FctCurrentTime"}, {19563, "FctIsNull"}, {19564, "FctIsNumber"}, {19565, "FctIsText"},
    {19566, "FctIsDate"}, {19567, "FctIsError"}, {19568, "SommeCumul"}, {19569, "NombreCumul"},
    {19570, "MaximumCumul"}, {19571, "MinimumCumul"}, {19572, "MoyenneCumul"}, {19573, "Variance31"},
    {19574, "EcartType"}, {19575, "Sheet"}, {19576, "Block"}, {19577, "Si"}, {19578, "Alors"}, {19579, "Sinon"},
    {19580, "Et"}, {19581, "Ou"}, {19582, "Non"}, {19583, "Reponse"}, {19584, "Invite"}, {19585, "Classement"},
    {19586, "ClassementPct"}, {19587, "Rang"}, {19588, "RangPct"}, {19589, "Precedent"}, {19590, "Dimension31"},
    {19591, "DimensionDe"}, {19592, "Suivant"}, {19593, "B"}, {19594, "S"}, {19595, "Premier"}, {19596, "Dernier"},
    // Keyword patterns of files older than 3.1 and the two character sets.
    {19677, "Somme"}, {19678, "Nombre"}, {19679, "Moyenne"}, {19680, "Minimum"}, {19681, "Maximum"},
    {19682, "Reponse"}, {19683, "Invite"}, {19684, "Classement"}, {19685, "ClassementPct"}, {19686, "Rang"},
    {19687, "RangPct"}, {19688, "sS"}, {19689, "bBrR"},
    // Current names.
    {28369, "Count"}, {28370, "Sum"}, {28372, "Average"}, {28373, "Min"}, {28374, "Max"},
    {28375, "Upper"}, {28376, "Lower"}, {28377, "Trim"}, {28378, "Length"}, {28379, "Left"}, {28380, "Right"},
    {28381, "Abs"}, {28382, "Round"}, {28383, "Year"}, {28384, "Month"}, {28385, "Day"}, {28386, "Substr"},
    {28387, "Pos"}, {28388, "Replace"}, {28389, "Fill"}, {28390, "Initials"}, {28391, "Concat"}, {28392, "Mod"},
    {28393, "Power"}, {28394, "Sqrt"}, {28395, "Sign"}, {28396, "Ceil"}, {28397, "Floor"}, {28398, "Truncate"},
    {28399, "Exp"}, {28400, "Matches"}, {28401, "Ln"}, {28402, "Log"}, {28403, "Cos"}, {28404, "Sin"},
    {28405, "Tan"}, {28406, "Acos"}, {28407, "Asin"}, {28408, "Atan"}, {28409, "Pi"}, {28410, "Even"},
    {28411, "Odd"}, {28412, "ToNumber"}, {28413, "ToText"}, {28414, "ToDate"}, {28419, "DayName"},
    {28421, "Week"}, {28422, "Quarter"}, {28423, "MonthName"}, {28424, "DayOfYear"}, {28425, "DayOfWeek"},
    {28426, "LastDayOfMonth"}, {28427, "AddDays"}, {28428, "AddMonths"}, {28429, "DaysBetween"},
    {28430, "MonthsBetween"}, {28434, "CurrentDate"}, {28435, "CurrentTime"}, {28436, "IsNull"},
    {28437, "IsNumber"}, {28438, "IsText"}, {28441, "IsDate"}, {28442, "IsError"}, {28444, "RunningSum"},
    {28445, "RunningCount"}, {28446, "RunningMax"}, {28447, "RunningMin"}, {28448, "RunningAverage"},
    {28450, "Variance"}, {28452, "StdDev"}, {28455, "If"}, {28456, "Then"}, {28457, "Else"}, {28458, "And"},
    {28459, "Or"}, {28460, "Not"}, {28461, "Answer"}, {28462, "Prompt"}, {28464, "Rank"}, {28465, "RankPercent"},
    {28466, "Previous"}, {28467, "Next"}, {28468, "First"}, {28469, "Last"}, {28474, "Report"},
    {28475, "Body"}, {28480, "In"}, {28481, ";"}, {28482, ""}, {28484, "DimensionOf"}, {28487, "Ranking"},
    {28488, "RankingPercent"}, {28490, "Dimension"},
};

// Hands the table to the pool on the first call and answers that first result on every later one.
// Both callers rely on this, because neither knows whether the other has already run.
bool Register() {
  // A function-local static is initialized once, even when threads arrive together, so the pool
  // receives this table a single time. A false result is kept as well: calling again does not
  // retry the registration.
  static const bool registered = TXTextPool::RegisterTable("dataforge vocabulary", kVocabularyTexts);
  return registered;  // a refused id is recorded by the pool
}

// Initializing this constant is what runs the registration without any call from outside. Nothing
// reads its value, hence the attribute, which keeps the compiler from warning. It must stay below
// the table and Register, which it uses. Since it can run before main, the pool has to accept
// tables during static initialization.
[[maybe_unused]] const bool kRegistered = Register();

}  // namespace

// Gives other code a way to make sure the words are registered before it looks them up, without
// depending on the order in which files are initialized. When the library is linked statically, a
// call to it also makes the linker keep this file, whose own initializer would otherwise be left
// out with it. The result is dropped, so a caller does not learn here of a failed registration.
void TXRegisterVocabularyTexts() { (void)Register(); }
