#pragma once
// The default report of fresh data (_TXReport::BuildDefaultReport): report
// sections for the dimensions that every data provider shares, one table
// per group of compatible variables below the title, and a page number in
// the page footer. An outside wizard may instead hand over a template
// record asking for one table, two, or a crosstab.
//
//   TXDefaultReportTemplate t;
//   t.firstList.Add(country); t.firstList.Add(revenue);
//   report->BuildDefaultReport("", &t);          // one table of the list
//
// The grouping questions go to the report's dictionary (see the .cpp).

#include <cstdint>
#include <vector>

#include "fndkit/containers.h"
#include "fndkit/first.h"
#include "tx/default_report_template.h"

class TXVariableDictionnary;

namespace txdefaultreport {
// Group marks while groups form.
constexpr int kUnknown = 254;
constexpr int kMixed = 255;

// The groups of the variables (ids in input order): group 0 empty (the
// sections), then one group per data provider key, merged as the marks
// require. Failure without a dictionary.
bool GroupVariables(const TXVariableDictionnary& dict, const std::vector<uint32_t>& variables,
                    std::vector<std::vector<uint32_t>>& groups);
// Moves up to two dimensions that every table group shares (same
// source-object key) into group 0, taking them out of the table groups.
void MoveCommonDimensions(const TXVariableDictionnary& dict, std::vector<std::vector<uint32_t>>& groups);
// Whether the data-provider variable has linked variables (with keys: one
// of a data provider whose key is listed).
bool HasLinkedVariable(const TXVariableDictionnary& dict, uint32_t variable, const std::vector<TXString>* keys);
// The data-provider key of a variable (of the first it depends on for a
// formula); empty when none.
TXString ProviderKey(const TXVariableDictionnary& dict, uint32_t variable);
}  // namespace txdefaultreport
