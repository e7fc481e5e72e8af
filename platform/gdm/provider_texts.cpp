// The names of the data provider types, as formulas show them: 21112
// free-hand SQL ("DPSQLC"), 21113 a query on a domain ("DPQTC"), 21114
// personal data ("DPASCC"), 21115 a stored procedure ("DPSPC").

#include "textpool/text_pool.h"

namespace {

const TXTextEntry kProviderTexts[] = {
    {21112, "Free-hand SQL"},
    {21113, "Query"},
    {21114, "Personal data"},
    {21115, "Stored procedure"},
};

const bool kRegistered = TXTextPool::RegisterTable("gdm", kProviderTexts);

}  // namespace

bool TXProviderTextsRegistered() { return kRegistered; }
