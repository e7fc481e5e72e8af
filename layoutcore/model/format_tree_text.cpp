/*
 * Walks a block's format tree and appends an indented outline of it to the caller's string, which
 * is never cleared here. TXDescribeFormatTree prints the block's own line, then its row sections,
 * a summary of sections, breaks and sorts, and the zones with their items. It calls itself for
 * blocks nested in a zone and for the page captions of a root, so the indent grows by two at each
 * nesting. Charts go to DescribeChart, while small helpers turn variables, bands and rectangles
 * into text.
 */
#include "layoutcore/model/format_tree_text.h"

#include <memory>
#include <string>

#include "calcweave/block_descr.h"
#include "calcweave/break_descr_list.h"
#include "calcweave/sort_descr_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/page_cap_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"

namespace {
// Gives one of three forms: "#44" when there is no dictionary, the variable is 0 or it has no
// entry; the bare formula text for an unnamed entry that has one; otherwise the name in angle
// brackets. An entry with neither name nor formula therefore shows as "<>".
std::string NameOf(const TXVariableDictionnary* dict, uint32_t v) {
  const TXVariableEntry* e = dict && v ? dict->GetEntry(v) : nullptr;
  if (!e) return "#" + std::to_string(v);
  // An unnamed formula (a header's name cell, an aggregate) shows its text.
  if (e->m_name.IsEmpty() && !e->m_formulaText.IsEmpty()) return e->m_formulaText.str();
  return std::string("<") + e->m_name.c_str() + ">";
}

// Two spaces per indent step, so indent 2 starts the text at column 4. The indent must not be
// negative, as the cast to size_t would make a huge length of it. The line end is added here, so
// callers pass text without one.
void Line(TXString& out, int indent, const std::string& text) {
  out += std::string(static_cast<size_t>(indent) * 2, ' ');
  out += text;
  out += '\n';
}

// Index of a band in its axis order, as "h0", "f1".
std::string BandName(const TXSectionCapFmt* band) {
  // A band that is missing or belongs to no section has no place in a chain to count.
  if (!band || !band->GetSection()) return "?";
  const TXSectionFmt* s = band->GetSection();
  int depth = 0;
  for (const TXSectionFmt* p = s->GetPrevious(); p; p = p->GetPrevious()) ++depth;
  // The depth is the number of sections before this one: the header band of the third section
  // gives "h2". Whatever is not the section's header band is named as a footer.
  return (band == s->GetHeaderBand() ? "h" : "f") + std::to_string(depth);
}

// Position first, then size, as in "(150,300 6000x600)".
std::string Geometry(const TXSectionCapItemFmt& item) {
  return "(" + std::to_string(item.m_position.x) + "," + std::to_string(item.m_position.y) + " " +
         std::to_string(item.m_nWidth) + "x" + std::to_string(item.m_nHeight) + ")";
}
// A chart: its type and name, then its categories and series-axis
// variables and each group's series with the columns the query gives them.
void DescribeChart(TXGraphBlockFmt& chart, const TXVariableDictionnary* dict, TXString& out, int indent) {
  static const char* const kTypes[] = {"bar", "3-D", "line", "pie"};
  const int type = chart.GetType();
  // The range check keeps a type outside 0 to 3 from indexing past the table; such a chart is
  // listed as "none".
  Line(out, indent, std::string("chart ") + (type >= 0 && type < 4 ? kTypes[type] : "none") + " \"" +
                        chart.GetName().c_str() + "\" " + Geometry(chart));
  // Must stay ahead of the loops below, which print the column numbers. The descriptor itself is
  // not read, only held so that it is freed on return.
  std::unique_ptr<TXBlockDescr> query(chart.BuildBlockDescr());  // fills the columns
  for (int a = 0; a < 2; ++a)
    for (int i = 0; i < chart.GetAxisVariableCount(a); ++i) {
      // Reset for each variable, so a column left unset prints as -1 and not as the previous
      // variable's number.
      int32_t column = -1;
      const uint32_t v = chart.GetAxisVariable(a, i, column);
      Line(out, indent + 1, std::string(a == 0 ? "category " : "series axis ") + NameOf(dict, v) + " column " +
                                std::to_string(column));
    }
  for (int g = 0; g < chart.GetGroupCount(); ++g) {
    const TXGraphGroup* group = chart.GetGroup(g);
    Line(out, indent + 1, group->GetName().str() + " type " + std::to_string(group->GetType()));
    for (int i = 0; i < group->GetSerieCount(); ++i) {
      const TXGraphSerie* serie = group->GetSerie(i);
      Line(out, indent + 2, "series \"" + serie->GetName().str() + "\" column " + std::to_string(serie->GetColumnIndex()) +
                                " (min " + std::to_string(serie->GetMinColumn()) + ", max " +
                                std::to_string(serie->GetMaxColumn()) + ", total " +
                                std::to_string(serie->GetAggregateColumn(0)) + ")");
    }
  }
}
}  // namespace

// A null block adds nothing to the output. The block's line stands at the given indent, its levels
// and zones one step deeper and the items of a zone two steps deeper.
void TXDescribeFormatTree(const TXReportBlockFmt* block, TXString& out, int indent) {
  if (!block) return;
  const TXVariableDictionnary* dict = block->GetDictionary();
  Line(out, indent, "block kind " + std::to_string(block->GetBlockKind()) + " \"" + block->GetName().c_str() + "\" " +
                        Geometry(*block));
  int level = 0;
  // The printed level counts from 0 at the head, the same count BandName makes, so "level 2" and
  // the bands "h2" and "f2" belong to one section.
  for (TXSectionFmt* s = block->GetRowHead(); s; s = s->GetNext(), ++level) {
    std::string vars;
    for (int i = 0; i < s->GetGenerators().GetSize(); ++i) vars += " " + NameOf(dict, s->GetGenerators().GetAt(i));
    // A section without break variables shows " -" in their place.
    Line(out, indent + 1, "level " + std::to_string(level) + (vars.empty() ? " -" : vars) +
                              (s->GetHeaderBand() ? " header" : "") + (s->GetFooterBand() ? " footer" : "") +
                              " extent " + std::to_string(s->GetExtent()));
  }
  const int columns = TXSectionFmt::CountChain(block->GetColumnHead());
  // The results of both calls are dropped, so the zeros are what is printed if a call leaves its
  // output untouched.
  int rowBreaks = 0, columnBreaks = 0;
  (void)block->GetBreakCount(0, rowBreaks);
  (void)block->GetBreakCount(1, columnBreaks);
  // Each sort reads axis, variable and direction: "0:<Country>+" is a sort on axis 0 with
  // direction 0, and any other direction prints "-". Axes without a list and null list entries are
  // skipped.
  std::string sorts;
  for (int a = 0; a < 2; ++a)
    if (TXSortDescrList* list = block->GetSortList(a))
      for (int i = 0; i < list->GetSize(); ++i)
        if (const TXSortDescr* d = list->GetAt(i))
          sorts += " " + std::to_string(a) + ":" + NameOf(dict, d->GetVariable()) + (d->m_nDirection ? "-" : "+");
  Line(out, indent + 1, "column sections " + std::to_string(columns) + ", breaks " + std::to_string(rowBreaks) + "/" +
                            std::to_string(columnBreaks) + ", sorts" + (sorts.empty() ? " none" : sorts));
  // Zones in grid order: rows of zones down the row bands, across the column bands.
  TXReportZoneFmtList* zones = block->GetZoneList();
  // Without a zone list the condition fails at once and no zone line is written. A pair of bands
  // that has no zone is passed over below, so the listing may have gaps in the grid.
  for (TXSectionCapFmt* rowBand = TXReportBlockFmt::GetFirstBand(block->GetRowHead()); zones && rowBand;
       rowBand = rowBand->GetNextBand())
    for (TXSectionCapFmt* columnBand = TXReportBlockFmt::GetFirstBand(block->GetColumnHead()); columnBand;
         columnBand = columnBand->GetNextBand()) {
      TXReportZoneFmt* zone = zones->Find(rowBand, columnBand);
      if (!zone) continue;
      // Only the active alternative is described. When there is none the zone still gets its line,
      // with "0 lines", and the item loop does not run.
      TXReportZoneAltFmt* alt = zone->GetActiveAlternative();
      Line(out, indent + 1, "zone " + BandName(rowBand) + "/" + BandName(columnBand) + ", " +
                                std::to_string(alt ? alt->GetLineCount() : 0) + " lines");
      for (int l = 0; alt && l < alt->GetLineCount(); ++l)
        for (int p = 0; p < alt->GetCellCount(l); ++p) {
          // GetCell takes the place within the line first and the line second, the reverse of the
          // loop nesting.
          TXSectionCapItemFmt* item = alt->GetCell(p, l);
          // The casts are tried in turn and the first match decides how the item is shown; an item
          // that matches none of them prints nothing. A nested block looks up its own dictionary
          // in the recursive call, while charts and cells use this block's.
          if (auto* nested = dynamic_cast<TXReportBlockFmt*>(item)) {
            TXDescribeFormatTree(nested, out, indent + 2);
          } else if (auto* chart = dynamic_cast<TXGraphBlockFmt*>(item)) {
            DescribeChart(*chart, dict, out, indent + 2);
          } else if (auto* cell = dynamic_cast<TXCellFmt*>(item)) {
            const uint32_t v = cell->GetVariable();
            // A variable takes precedence: "empty" or "text" is chosen only for a cell whose
            // variable is 0.
            Line(out, indent + 2, "line " + std::to_string(l) + " cell " + Geometry(*cell) + " " +
                                      (v ? NameOf(dict, v) : cell->IsEmpty() ? "empty" : "text"));
          }
        }
    }
  // Only a report root passes this cast, so other blocks end with their zones. The captions are
  // blocks themselves and go through the same walk, the header before the footer.
  if (auto* root = dynamic_cast<const TXReportFmt*>(block))
    for (TXPageCapFmt* caption : {root->GetPageHeader(), root->GetPageFooter()})
      if (caption) {
        Line(out, indent + 1, std::string(caption->GetKind() == TXPageCapFmt::kPageHeader ? "page header" : "page footer") +
                                  " height " + std::to_string(caption->GetHeight()));
        TXDescribeFormatTree(caption, out, indent + 2);
      }
}
