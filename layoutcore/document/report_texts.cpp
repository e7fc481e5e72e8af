// The report library's own resource texts: default block names, what cells
// show for a missing variable and for a picture, the formula function of
// variable-name cells and the names of the structure edits in the undo list.
// The error texts of cells are the suite's shared ones (textpool's table).
//
// The wording is ours: short and plain.

#include "textpool/text_pool.h"

namespace {

const TXTextEntry kReportTexts[] = {
    // Default block names by kind ("Table 3").
    {20672, "Table"},
    {20673, "Crosstab"},
    {20674, "Chart"},
    // Cells: a value or a name cell without a variable, a picture cell.
    {20875, "#NOVARIABLE"},
    {20876, "Picture"},
    // Confirmations of the block edits; %s is a variable's name.
    {1002, "Remove the section"},
    {1004, "Keep it"},
    {20976, "=DocumentName()"},
    {21054, "%s is the break of its section. Remove the whole section?"},
    {21055, "This is the last item of the section of %s. Remove the section too?"},
    {21057, "%s is filtered. Remove its filter too?"},
    {21058, "The template could not be applied; the report keeps its own layout."},
    // Labels of aggregate cells.
    {21047, "Sum:"},
    {21048, "Count:"},
    {21049, "Average:"},
    {21050, "Minimum:"},
    {21051, "Maximum:"},
    {21052, "Percentage:"},
    {21138, "Sorts and filters on %s will be lost. Go ahead?"},
    {21139, "The ranking on %s will be lost. Go ahead?"},
    {21140, "Block"},
    // The label of a selected section: its break variables follow.
    {21062, "Section:"},
    // User actions.
    {21099, "Replace structure"},
    {21100, "Apply structure"},
    // Insert object: a report document cannot be embedded in a report.
    {21141, "A report document cannot be embedded in a report. Choose another object."},
    // The function a variable-name cell shows: =NameOf(<variable>).
    {28483, "NameOf"},
    {28494, "LevelMeasure"},
};

[[maybe_unused]] const bool kRegistered = TXTextPool::RegisterTable("layoutcore", kReportTexts);

}  // namespace
