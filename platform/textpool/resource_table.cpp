// The suite's own resource texts: captions, labels, titles and status texts
// the libraries show by id. Message texts (boxes, errors) are notetext's
// table; texts that are code for another stand-in (formula vocabulary,
// format patterns, provider codes) live in that stand-in's own table.
//
// The wording is ours: short and plain.

#include "textpool/text_pool.h"

namespace {

const TXTextEntry kResourceTexts[] = {
    // Document sheets and the summary page.
    {8511, "Sheet"},
    {8512, "Summary"},
    {8513, "Location:"},
    {8514, "File name:"},
    {8515, "Title:"},
    {8516, "Subject:"},
    {8517, "Author:"},
    {8518, "Keywords:"},
    {8519, "Comments:"},
    {8520, "Created:"},
    {8521, "Last saved:"},
    // Buttons shared by dialogs.
    {20811, "OK"},
    {20812, "Cancel"},
    {20813, "Help"},
    // The aggregate dialog; the label's "%s" is the item's name.
    {20905, "Aggregates"},
    {20906, "Aggregates of %s:"},
    {20907, "Sum"},
    {20908, "Count"},
    {20909, "Average"},
    {20910, "Maximum"},
    {20911, "Minimum"},
    {20912, "Percentage"},
    {20913, "Show"},
    // Error values, shown in cells and handed back by formula evaluation,
    // by the value's error code.
    {20871, "#CONTEXT"},      // 14: cannot be computed in the block
    {20872, "#CONTEXT"},      // 15: likewise
    {20873, "#ERROR"},        // any other code
    {20874, "#TYPE"},         // 7: an operand of the wrong type
    {20877, "#COMPUTATION"},  // 13: other computation error
    {20878, "#DIV/0"},        // 10: division by zero
    {20879, "#UNAVAILABLE"},  // 16: frame or column missing
    {20880, "#NOTCOMPUTED"},  // 17: cannot be computed
    {20881, "#NOVALUE"},      // 18: no value read
    // The phases of a computation and its progress message.
    {21118, "Preparing"},
    {21119, "Computing"},
    {21120, "Laying out"},
    {21121, "Please wait..."},
};

const bool kRegistered = TXTextPool::RegisterTable("textpool", kResourceTexts);

}  // namespace

// Referenced by the tests so the table's object is always linked in.
bool TXTextPoolResourceTableRegistered() { return kRegistered; }
