// The formatting service's texts: the separators and built-in format
// strings (in the pattern language of NUMBERFORMATS.md), the format kind
// names and the palette colour names. They are code for the number formats
// of the report library, so this table is their one source.

#include "textpool/text_pool.h"

namespace {

const TXTextEntry kFormatTexts[] = {
    // Names of the kinds 0 to 10 as the Format dialog lists them (1 all
    // formats, 2 the user's own).
    {20556, "General"},
    {20547, "All"},
    {20548, "User formats"},
    {20553, "Number"},
    {20550, "Currency"},
    {20551, "Date and time"},
    {20555, "Scientific"},
    {20554, "Percentage"},
    {20549, "Text"},
    {20552, "Boolean"},
    {20557, "Picture"},
    // Decimal separator, thousands separator, then the currency symbol.
    {20558, ".,$"},
    // Built-in formats, by position 1 to 23 (20574 is not used).
    {20559, "#,##0.00"},
    {20560, "0"},
    {20561, "0.00"},
    {20562, "#,##0"},
    {20563, "0.00%"},
    {20564, "$#,##0.00"},
    {20565, "$#,##0.00;[Red]-$#,##0.00"},
    {20566, "0.00E+00"},
    {20567, "dd/mm/yyyy"},
    {20568, "dd/mm/yy"},
    {20569, "d mmm yyyy"},
    {20570, "d mmmm yyyy"},
    {20571, "dddd d mmmm yyyy"},
    {20572, "mmmm yyyy"},
    {20573, "yyyy-mm-dd"},
    {20575, "hh:nn:ss"},
    {20576, "hh:nn"},
    {20577, "dd/mm/yyyy hh:nn"},
    {20578, "h:nn AM/PM"},
    {20579, "mmm-yy"},
    {20580, "Positive;Negative;Zero"},
    {20581, "True;False"},
    {20582, "Picture"},
    // Palette colours 0 to 15.
    {20651, "Black"},
    {20652, "White"},
    {20653, "Red"},
    {20654, "Green"},
    {20655, "Blue"},
    {20656, "Yellow"},
    {20657, "Magenta"},
    {20658, "Cyan"},
    {20659, "Dark Red"},
    {20660, "Dark Green"},
    {20661, "Dark Blue"},
    {20662, "Dark Yellow"},
    {20663, "Dark Magenta"},
    {20664, "Dark Cyan"},
    {20665, "Light Grey"},
    {20666, "Grey"},
};

const bool kRegistered = TXTextPool::RegisterTable("utilkit", kFormatTexts);

}  // namespace

bool TXNumberFormatTextsRegistered() { return kRegistered; }
