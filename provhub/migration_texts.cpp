// provhub's texts: the migration's messages. The formula translator's two
// vocabularies, the old names (195xx) a version 3.1 file may use and the
// current names (28xxx) the translation writes, are the formula language's
// (dataforge's table).
#include <iterator>

#include "dataforge/dictionary/vocabulary_texts.h"
#include "provhub/migration_texts.h"
#include "textpool/text_pool.h"

namespace {

const TXTextEntry kTexts[] = {
    // Messages.
    {19690, "End of the report"},
    {19691, "%d/%m/%Y"},
    {19692, "Converting %s"},
    {19693, "The new document, its query or its request could not be made."},
    {19694, "The document's data provider could not be created."},
    {19695, "The file is not a version 3.1 document file, or its header is damaged."},
    {19697, "The universe named in the query is not in the list of universes."},
    {19698, "The universe could not be opened."},
    {19699, "The query file of the personal data cannot be read."},
    {19701, "The report file cannot be read, or its block cannot be made."},
    {19703, "The universe %s was not found in %s. Convert the document without it?"},
    {19704, "Version 3.1 conversion"},
    {19705, "The personal-data file of the query is missing."},
    {19706, "The query file of the SQL file is missing."},
    {19707, "The SQL file is too large (60000 bytes or more)."},
    {19708, "The file %s is missing."},
    {19709, "The document has no report file."},
    {19710, "The personal data of the query is not kept: the query now reads the universe."},
    {19711, "Converting the document..."},
    {19712, "Looking for the universe..."},
    {19713, "Making the query..."},
    {19714, "Converting the query..."},
    {19715, "Reading the prompts..."},
    {19716, "Reading the columns of the personal data..."},
    {19717, "Making the data provider..."},
    {19718, "Crosstab"},
    {19719, "Table"},
    {19720, "Chart"},
    {19721, "Reading the cells"},
    {19722, "Cells read:"},
    {19723, "Variables read: %s"},
    {19724, "Translating the formulas"},
    {19725, "Converting the variables..."},
    {19726, "Making the variables"},
    {19727, "Checking the variable names"},
    {19728, "Placing the formulas"},
    {19729, "Variables of the document: %s"},
    {19730, "Table"},
    {19731, "Crosstab"},
    {19732, "Chart"},
    {19733, "Another version 3.1 document is being converted; try again when it is done."},
    {19734, "The lists of values of the universe could not be converted."},
};

bool Register() {
  static const bool registered = TXTextPool::RegisterTable("provhub", kTexts);
  return registered;  // a refused id is recorded by the pool
}

// At load, as the other libraries' tables.
[[maybe_unused]] const bool kRegistered = Register();

}  // namespace

namespace tx31 {

void RegisterTexts() {
  (void)Register();
  TXRegisterVocabularyTexts();
}

}  // namespace tx31
