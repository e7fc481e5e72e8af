// The Format sheet's texts: the captions its openers choose, the tab titles
// of its pages and the names of the formatting actions in the undo list.
// The wording is ours.

#include "textpool/text_pool.h"

namespace {

const TXTextEntry kFormatTexts[] = {
    // Captions.
    {20525, "Format Cells"},
    {20526, "Format Blocks"},
    {20527, "Format Table"},
    {20528, "Format Crosstab"},
    {20529, "Format Chart"},
    {20530, "Edit Chart"},
    {20531, "Format Items"},
    {20532, "Format Section"},
    {20533, "Format Sections"},
    // Tab titles.
    {20671, "General"},
    {20938, "Chart Type"},
    {20939, "Data"},
    {20701, "Contents"},
    {20534, "Number"},
    {20595, "Alignment"},
    {20611, "Font"},
    {20622, "Borders"},
    {20629, "Shading"},
    {20637, "Size"},
    {20745, "Legend"},
    {20722, "Scale"},
    {20731, "Patterns"},
    // User actions.
    {21069, "Format blocks"},
    {21070, "Format cells"},
    {21072, "Format sections"},
};

[[maybe_unused]] const bool kRegistered = TXTextPool::RegisterTable("layoutcore format", kFormatTexts);

}  // namespace
