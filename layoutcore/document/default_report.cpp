// The default report of a report's data: variables collected from the
// data providers, grouped per provider, common dimensions made report
// sections, one block per group. The block builders are report slots
// 78-80, also used when the user draws a new block.
//
// The dictionary answers the questions: a data-provider variable is one of
// kind 5; its qualification is the entry's role; its descriptor is the
// entry's hidden flag, role 1 (a detail object), dimension id (negative:
// none), sort index and direction, source-object key and linked variables;
// its data-provider key the first provider key.

#include "layoutcore/document/default_report.h"

#include <algorithm>
#include <memory>

#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "dataforge/dictionary/formula_error.h"
#include "dataforge/dictionary/formula_text.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutcore/document/report.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/page_cap_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/wob_matrix_block_fmt.h"
#include "layoutcore/model/wob_table_block_fmt.h"
#include "textpool/text_pool.h"

namespace {
// The text pool gives the detail function's name under this id, so the formula built below follows
// the pool's wording.
constexpr uint32_t kTextDetailFunction = 28414;
// BuildDefaultReport keeps this x for its blocks and moves y down past the title.
constexpr POINT kStart{150, 150};

// Null stands both for an unknown id and for a variable of another kind, so callers need one check
// for the two.
const TXVariableEntry* ProviderEntry(const TXVariableDictionnary& dict, uint32_t v) {
  const TXVariableEntry* e = dict.GetEntry(v);
  return e && e->GetKind() == kTXKindProvider ? e : nullptr;
}

std::vector<uint32_t> ToVector(const TXArrayULong& a) {
  std::vector<uint32_t> out;
  for (int i = 0; i < a.GetSize(); ++i) out.push_back(a.GetAt(i));
  return out;
}

TXArrayULong ToArray(const std::vector<uint32_t>& v) {
  TXArrayULong out;
  for (uint32_t x : v) out.Add(x);
  return out;
}

// The variables a default report shows, ascending.
std::vector<uint32_t> CollectReportVariables(TXVariableDictionnary& dict, bool detailMode) {
  std::vector<uint32_t> out;
  for (TXVariable v : dict.GetVariables()) {
    const TXVariableEntry* e = ProviderEntry(dict, v);
    if (!e || e->m_hidden || !e->m_usable) continue;
    // In detail mode a detail that belongs to a dimension is left out. In the other mode details
    // are taken like any other variable.
    if (detailMode && e->GetType() == kTXRoleDetail) {
      if (e->m_dimensionId >= 0) continue;
      // A detail of no dimension stands for itself through the detail function.
      const std::string text =
          "=" + TXTextPool::Get(kTextDetailFunction).str() + "(" + TXQuoteFormulaName(e->m_name.str()).str() + ")";
      // The formula variable is looked up, not created: a detail whose formula the dictionary
      // doesn't hold drops out of the report.
      if (const TXVariable defined = dict.FindByFormula(text)) out.push_back(defined);
      continue;
    }
    out.push_back(v);
  }
  // Ascending ids fix the order in which GroupVariables meets the providers, and with it the order
  // of the tables and of their columns.
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

namespace txdefaultreport {

// A formula takes the key of the first variable it depends on that has one. The search goes one
// step deep, and variables without a key share the empty key, hence one group.
TXString ProviderKey(const TXVariableDictionnary& dict, uint32_t variable) {
  const TXVariableEntry* e = dict.GetEntry(variable);
  if (!e) return TXString();
  if (e->GetKind() == kTXKindProvider) return e->m_providerKeys.empty() ? TXString() : e->m_providerKeys.front();
  for (TXVariable d : e->m_dependsOn)
    if (const TXVariableEntry* de = dict.GetEntry(d); de && !de->m_providerKeys.empty()) return de->m_providerKeys.front();
  return TXString();
}

bool HasLinkedVariable(const TXVariableDictionnary& dict, uint32_t variable, const std::vector<TXString>* keys) {
  const TXVariableEntry* e = ProviderEntry(dict, variable);
  if (!e || e->m_linked.empty()) return false;
  if (!keys) return true;
  // With a key list, a link counts only if its target is itself a provider variable and that
  // target's key is listed.
  for (TXVariable linked : e->m_linked)
    if (ProviderEntry(dict, linked) &&
        std::find(keys->begin(), keys->end(), ProviderKey(dict, linked)) != keys->end())
      return true;
  return false;
}

bool GroupVariables(const TXVariableDictionnary& dict, const std::vector<uint32_t>& variables,
                    std::vector<std::vector<uint32_t>>& groups) {
  // Three lists run in step: groups[g] and marks[g] belong to keys[g - 1], since group 0 has no
  // provider key. That is where the + 1 below comes from.
  groups.assign(1, {});
  std::vector<TXString> keys;
  std::vector<int> marks{kMixed};  // group 0 is never merged
  // Variables of different qualifications may share a table.
  const bool mixing = true;
  for (uint32_t v : variables) {
    const TXVariableEntry* e = dict.GetEntry(v);
    if (!e) continue;
    const TXString key = ProviderKey(dict, v);
    auto found = std::find(keys.begin(), keys.end(), key);
    size_t g = 0;
    if (found == keys.end()) {
      keys.push_back(key);
      groups.emplace_back();
      marks.push_back(kUnknown);
      g = groups.size() - 1;
    } else {
      g = static_cast<size_t>(found - keys.begin()) + 1;
    }
    groups[g].push_back(v);
    const int q = e->GetType();
    // The mark is the role that all variables of the group share, or kMixed once two roles meet or
    // an unlinked dimension appears. The variable's own key is already in keys, but providers
    // later in the input are not, so links are judged against those met so far.
    if (q != kTXRoleDimension || HasLinkedVariable(dict, v, &keys)) {
      if (marks[g] == kUnknown) marks[g] = q;
      else if (marks[g] != q && mixing) marks[g] = kMixed;
    } else {
      marks[g] = kMixed;  // an unlinked dimension
    }
  }
  bool anyMixed = false;
  for (size_t g = 1; g < groups.size(); ++g) anyMixed = anyMixed || marks[g] == kMixed;
  // Without one mixed group the merge would have no target and the last step would drop every
  // table. Two providers with one measure each, for example, both carry the measure mark; group 1
  // is then made mixed and takes in the other measure, giving one table of two columns.
  if (!anyMixed && groups.size() > 1) marks[1] = kMixed;  // the first table group stays
  // Groups not mixed join every mixed one, in input order.
  auto rank = [&](uint32_t v) { return std::find(variables.begin(), variables.end(), v) - variables.begin(); };
  for (size_t g = 1; g < groups.size(); ++g) {
    if (marks[g] == kMixed) continue;
    for (size_t m = 1; m < groups.size(); ++m) {
      if (marks[m] != kMixed) continue;
      for (uint32_t v : groups[g]) {
        // The variable goes before the first one that stands later in the input. With input 10,
        // 11, 12 and a mixed group of 10 and 12, variable 11 lands between them.
        auto at = std::find_if(groups[m].begin(), groups[m].end(), [&](uint32_t w) { return rank(w) > rank(v); });
        groups[m].insert(at, v);
      }
    }
  }
  // Groups that are not mixed can go now, because each mixed group holds a copy of their
  // variables. Group 0 stays even though empty, as later steps count on its index.
  std::vector<std::vector<uint32_t>> kept{groups[0]};
  for (size_t g = 1; g < groups.size(); ++g)
    if (marks[g] == kMixed) kept.push_back(groups[g]);
  groups = std::move(kept);
  return true;
}

void MoveCommonDimensions(const TXVariableDictionnary& dict, std::vector<std::vector<uint32_t>>& groups) {
  if (groups.size() < 3) return;  // fewer than two table groups
  // The start value need only be large, since the number of passes is capped at 2 anyway.
  size_t smallest = 90000;
  for (size_t g = 1; g < groups.size(); ++g) smallest = std::min(smallest, groups[g].size());
  // Each pass takes one variable from every table, so stopping at smallest - 1 leaves at least one
  // column in each. Sizes 3 and 4 give min(2, 2) = 2 passes and leave 1 and 2 columns. The test
  // for zero keeps the unsigned subtraction from wrapping round.
  const size_t passes = smallest == 0 ? 0 : std::min<size_t>(smallest - 1, 2);
  auto isDimension = [&](uint32_t v) {
    const TXVariableEntry* e = ProviderEntry(dict, v);
    return e && e->GetType() == kTXRoleDimension ? e : nullptr;
  };
  for (size_t pass = 0; pass < passes; ++pass) {
    bool moved = false;
    for (uint32_t v : groups[1]) {
      const TXVariableEntry* e = isDimension(v);
      if (!e || e->m_sourceObjectKey.IsEmpty()) continue;
      // Pairs of group index and variable, beginning with the candidate in group 1. A group
      // without a partner ends the search and leaves the list too short for the size check below.
      std::vector<std::pair<size_t, uint32_t>> matches{{1, v}};
      for (size_t g = 2; g < groups.size(); ++g) {
        auto m = std::find_if(groups[g].begin(), groups[g].end(), [&](uint32_t w) {
          const TXVariableEntry* we = isDimension(w);
          return we && we->m_sourceObjectKey == e->m_sourceObjectKey;
        });
        if (m == groups[g].end()) break;
        matches.emplace_back(g, *m);
      }
      if (matches.size() != groups.size() - 1) continue;
      // The variable of group 1 stands for all its partners in the sections; the partners are only
      // erased from their tables.
      groups[0].push_back(v);
      for (auto& [g, w] : matches) groups[g].erase(std::find(groups[g].begin(), groups[g].end(), w));
      moved = true;
      // The erase has invalidated the iterators of the loop over groups[1], so the loop must be
      // left here and the next pass starts afresh.
      break;
    }
    if (!moved) break;
  }
}
}  // namespace txdefaultreport

namespace {
// Groups, sections and blocks of the default report.
TXSuccess BuildBlocks(_TXReport& report, const std::vector<uint32_t>& variables, bool searchCommon, POINT position,
                      TXFirst* rowCaption, TXFirst* columnCaption, bool makeTables,
                      const TXDefaultReportTemplate* templ) {
  if (variables.empty()) return TXSuccess::Success();
  TXVariableDictionnary* dict = report.GetVariableDictionary();
  TXReportFmt* root = report.GetFormatRoot();
  if (!dict || !root) return TXSuccess::Failure();
  std::vector<std::vector<uint32_t>> groups;
  // A template's lists are tables from index 0 on, with no group for sections. That is why the
  // section loop is skipped for it and the table loop starts at 0 instead of 1.
  if (templ) {
    groups.push_back(ToVector(templ->firstList));
    if (templ->kind == TXDefaultReportTemplate::kTwoTables) groups.push_back(ToVector(templ->lists[0]));
  } else {
    if (!txdefaultreport::GroupVariables(*dict, variables, groups)) return TXSuccess::Failure();
    if (searchCommon) {
      if (groups.size() > 2) report.SetDocumentBuildingMode(0);
      txdefaultreport::MoveCommonDimensions(*dict, groups);
    }
  }
  // Group 0 becomes the report's sections.
  int added = 0;
  for (size_t i = 0; !templ && i < groups[0].size(); ++i) {
    std::unique_ptr<TXAxisEntry> entry(root->MakeVariableEntry(groups[0][i]));
    if (entry && root->AddLevel(0, static_cast<int>(i), entry.get()).Succeeded()) ++added;
  }
  // New levels change the section structure, so the captions are fetched again before any block is
  // placed in them.
  if (added > 0) {
    rowCaption = TXReportBlockFmt::GetBand(root->GetRowHead(), 2, 0);
    columnCaption = TXReportBlockFmt::GetBand(root->GetColumnHead(), 2, 0);
  }
  // A builder that cannot make its block places nothing for its group.
  if (templ && templ->kind == TXDefaultReportTemplate::kCrosstab) {
    // The cast away from const is harmless to the record: the builder reads it through a const
    // pointer.
    TXWOBMatrixBlockFmt* block = report.BuildCrosstabBlock(templ->lists[0], templ->lists[1], templ->lists[2], position,
                                                           rowCaption, columnCaption,
                                                           const_cast<TXDefaultReportTemplate*>(templ));
    if (block) TXBlockFmt::PropagateChangeLevel(block, TXBlockFmt::kLevelContent);
    return TXSuccess::Success();
  }
  if (!makeTables) return TXSuccess::Success();
  const TXArrayULong sections = ToArray(templ ? std::vector<uint32_t>() : groups[0]);
  TXFirst* anchor = nullptr;  // each table below the one before
  // Every table gets the same position. From the second on, BuildTableBlock ties it to the anchor
  // with the root's spacing as offset. A table that fails leaves the anchor at the last one made.
  for (size_t g = templ ? 0 : 1; g < groups.size(); ++g) {
    TXWOBTableBlockFmt* block =
        report.BuildTableBlock(sections, ToArray(groups[g]), position, anchor, rowCaption, columnCaption, 0);
    if (!block) continue;
    TXBlockFmt::PropagateChangeLevel(block, TXBlockFmt::kLevelContent);
    anchor = block;
  }
  return TXSuccess::Success();
}
}  // namespace

TXSuccess _TXReport::BuildDefaultReport(const TXString& mode, TXFirst* templ) {
  TXReportFmt* root = GetFormatRoot();
  TXVariableDictionnary* dict = GetVariableDictionary();
  if (!root || !dict) return TXSuccess::Failure();
  POINT position = kStart;
  // Only the first character counts: "D" turns detail mode on, while an empty mode or one such as
  // "Sales" leaves it off.
  const bool detailMode = !mode.IsEmpty() && mode.c_str()[0] == 'D';
  if (detailMode) SetDocumentBuildingMode(1);
  if (EnsurePageCaptions().Failed()) return TXSuccess::Failure();
  if (TXPageCapFmt* footer = root->GetPageFooter(); !footer || footer->AddPageNumberCell().Failed())
    return TXSuccess::Failure();
  // The variables are collected before the root is cleared, so data with nothing to show fails
  // while filters, sorts and structure are still in place.
  const std::vector<uint32_t> variables = CollectReportVariables(*dict, detailMode);
  if (variables.empty()) return TXSuccess::Failure();
  root->GetFilterList()->RemoveAll();
  for (int axis = 0; axis < 2; ++axis)
    if (TXSortDescrList* sorts = root->GetSortList(axis)) sorts->RemoveAll();
  if (root->ResetStructure().Failed()) return TXSuccess::Failure();
  TXCellFmt* title = nullptr;
  (void)root->CreateDefaultContent(&title);  // a report without a title still gets its blocks
  TXFirst* rowCaption = TXReportBlockFmt::GetBand(root->GetRowHead(), 2, 0);
  TXFirst* columnCaption = TXReportBlockFmt::GetBand(root->GetColumnHead(), 2, 0);
  // The first block starts two spacings below the title's height, counted from y = 150. If spacing
  // and title add 900 together, y becomes 1050; without a title only the spacings count.
  position.y += 2 * root->GetSpacing() + (title ? title->GetHeight() : 0);
  // A null templ, or an object of another class, casts to null and gives the ordinary grouping by
  // provider.
  if (BuildBlocks(*this, variables, true, position, rowCaption, columnCaption, true,
                  dynamic_cast<TXDefaultReportTemplate*>(templ))
          .Failed())
    return TXSuccess::Failure();
  PropagateChangeLevel(TXBlockFmt::kLevelContent);
  return UpdateLayout(nullptr);
}

// The table, crosstab and chart builders are in build_crosstab_block.cpp.
