/*
 * Walks a report's outline and turns its bands, free cells, tables and charts into one growing
 * text buffer, leaving the syntax of the format to calls such as BeginDocument, WriteCell and
 * EndTable. Styles are gathered from the format tree and the alerters first, because the font and
 * colour tables precede the body. Items of a page go out from top to bottom and left to right; a
 * table is laid out if need be and walked line by line. Append collects the text, which is then
 * put on a data object or saved to a file.
 */
#include "layoutcore/render/report_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "calcweave/computed_block.h"
#include "fndkit/exact_cast.h"
#include "layoutaid/alerter_info.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/document/alerter.h"
#include "layoutcore/document/alerter_manager.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/outline_node.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/charts/report_page_map.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/model/report_style_description.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/value_creator.h"
#include "layoutcore/render/block_layout.h"
#include "layoutcore/render/span_list.h"
#include "widgetkit/color.h"
#include "widgetkit/data_object.h"

namespace {

constexpr size_t kInitialBuffer = 10000;
constexpr size_t kGrowthStep = 100000;

// The percentage of the fore colour in a pattern; BlendPattern takes the rest from the back
// colour, so a share of 0 gives the back colour alone.
int PatternShare(int pattern) {
  switch (pattern) {
    case 2: return 100;
    case 3: case 14: return 75;
    case 4: case 9: case 10: case 11: case 12: case 13: return 50;
    case 5: case 15: case 16: case 17: case 18: case 19: case 20: return 25;
    case 6: return 12;
    case 7: return 6;
    case 8: return 3;
    default: return 0;  // 0, 1 and codes without a share
  }
}

// Unpacks the tag with its highest byte first: 0x41424344 becomes "ABCD". The array has no
// terminator, so the length is passed along.
TXString TagText(uint32_t tag) {
  const char t[4] = {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16), static_cast<char>(tag >> 8),
                     static_cast<char>(tag)};
  return TXString(t, 4);
}

// Every cell of every line of a zone, in line order.
template <class F>
void ForEachZoneCell(const TXReportZoneFmt* zone, F&& visit) {
  // The cell count is asked for each line anew, as lines of a zone may differ in length. A null
  // zone visits nothing.
  for (int line = 0; zone && line < zone->GetLineCount(0, 0); ++line)
    for (int k = 0; k < zone->GetCellCount(0, 0, line); ++k) visit(zone->GetCell(0, 0, k, line), line);
}

}  // namespace

// ---- TXEffectiveStyle.

TXEffectiveStyle::TXEffectiveStyle() = default;

// Works out the style a cell shows at one data position. Without a matching alerter `style` points
// at the cell's own style, otherwise at `merged`, so it must not be used after the cell or this
// object is gone.
TXEffectiveStyle::TXEffectiveStyle(const TXCellFmt* cell, const TXComputedBlock* accessor, int32_t row,
                                   int32_t column)
    : TXEffectiveStyle() {
  if (!cell) return;
  style = cell->GetCellStyle();
  TXCellStyle* matched = nullptr;
  if (!cell->ApplyAlerters(accessor, row, column, result, matched)) result.Reset();
  // Taken over even when ApplyAlerters reports no success, so a style it has handed out is freed
  // with this object.
  alerterStyle.reset(matched);
  if (alerterStyle && style) {
    // The alerter's settings go onto a copy, because the cell's own style also serves the other
    // rows and columns.
    merged = std::make_unique<TXCellStyle>(*style);
    merged->Surcharge(*alerterStyle);
    style = merged.get();
  }
}

TXEffectiveStyle::~TXEffectiveStyle() = default;

// ---- TXSortedItemList.

TXSortedItemList::TXSortedItemList(const TXReportPage* page) {
  for (int i = 0; page && i < page->GetItemCount(); ++i) {
    TXViewItem* item = page->GetItem(i);
    // Keeps the two kinds that WriteItem can write; other items never reach the writer.
    if (item && (item->GetItemKind() == 1 || item->GetItemKind() == 2)) m_items.push_back(item);
  }
  // Stable, so that items with the same origin keep their order on the page and the output is the
  // same on each run.
  std::stable_sort(m_items.begin(), m_items.end(),
                   [](const TXViewItem* a, const TXViewItem* b) { return CompareItemOrigins(a, b) < 0; });
}

// The height decides first and the horizontal position only breaks ties: (500, 100) comes before
// (0, 200).
int TXSortedItemList::CompareItemOrigins(const TXViewItem* a, const TXViewItem* b) {
  POINT pa, pb;
  (void)a->GetPieceOrigin(&pa);
  (void)b->GetPieceOrigin(&pb);
  if (pa.y != pb.y) return pa.y < pb.y ? -1 : 1;
  if (pa.x != pb.x) return pa.x < pb.x ? -1 : 1;
  return 0;
}

// ---- TXReportWriter.

struct TXReportWriter::TableEntries {
  // The header entries of the table being written, kept so that lookups by index need not fetch
  // them from the view for each cell.
  const TXBlockLayout* view = nullptr;
  const TXReportBlockFmt* block = nullptr;
  std::vector<TXHeaderPathEntry> rows, columns;
};

TXReportWriter::TableEntries& TXReportWriter::EntriesOf(TXBlockLayout* view) {
  if (!m_pEntries) m_pEntries = std::make_unique<TableEntries>();
  // The view's address is the only key, so a new layout of the same view goes unnoticed here. That
  // is why WriteTableBlock drops the entries before and after each table. The returned reference
  // holds until then or until another view is asked for.
  if (m_pEntries->view != view) {
    m_pEntries->view = view;
    m_pEntries->block = dynamic_cast<const TXReportBlockFmt*>(view->GetBlockFormat());
    m_pEntries->rows = view->GetRowEntries();
    m_pEntries->columns = view->GetColumnEntries();
  }
  return *m_pEntries;
}

// An index outside the entries has depth 0, so callers may ask for the neighbours of the first and
// last entry.
int TXReportWriter::EntryDepth(TXBlockLayout* view, bool rows, int index) {
  const std::vector<TXHeaderPathEntry>& entries = rows ? EntriesOf(view).rows : EntriesOf(view).columns;
  return index >= 0 && index < static_cast<int>(entries.size()) ? entries[static_cast<size_t>(index)].GetDepth() : 0;
}

// The buffer comes from malloc and realloc, so it has to go back through free and not through
// delete.
void TXReportWriter::FreeBuffer::operator()(char* p) const { std::free(p); }

TXReportWriter::TXReportWriter(uint32_t formatTag) : m_nFormatTag(formatTag) {
  m_buffer.reset(static_cast<char*>(std::malloc(kInitialBuffer)));
  if (!m_buffer) throw std::bad_alloc();
  m_capacity = kInitialBuffer;
  // Keeps the buffer a terminated string from the start, even if nothing is ever appended.
  m_buffer.get()[0] = '\0';
}

TXReportWriter::~TXReportWriter() = default;

// Adds text at the cursor and keeps a terminator behind it that the cursor does not count. The
// text must not point into the buffer itself, since growing may move it.
void TXReportWriter::Append(std::string_view text) {
  const size_t need = m_cursor + text.size() + 1;
  // Steps of at least 100000 bytes, and of half the size so far beyond
  // that, so that a large report is not copied over and over as it grows;
  // the bytes past the text are left as they are until written.
  if (need > m_capacity) {
    // From 10000 bytes the first step leads to 110000 and the next to 210000; from there half the
    // size exceeds 100000, so the third leads to 315000. A single text larger than the step gets
    // exactly what it needs.
    const size_t capacity = std::max(need, m_capacity + std::max(kGrowthStep, m_capacity / 2));
    // On failure realloc leaves the old block alone, and m_buffer still owns it when the exception
    // is thrown. On success the old pointer is no longer valid, so it is released without being
    // freed before the new one is taken over.
    char* grown = static_cast<char*>(std::realloc(m_buffer.get(), capacity));
    if (!grown) throw std::bad_alloc();
    (void)m_buffer.release();
    m_buffer.reset(grown);
    m_capacity = capacity;
  }
  char* buffer = m_buffer.get();
  std::memcpy(buffer + m_cursor, text.data(), text.size());
  m_cursor += text.size();
  buffer[m_cursor] = '\0';
}

// Mixes each channel on its own and rounds down. Pattern 3 has a share of 75: fore red 200 over
// back red 100 gives (75 * 200 + 25 * 100) / 100 = 175.
TXRptColor TXReportWriter::BlendPattern(int pattern, const TXRptColor& fore, const TXRptColor& back) {
  const uint32_t p = static_cast<uint32_t>(PatternShare(pattern));
  auto mix = [p](uint16_t f, uint16_t b) { return static_cast<uint16_t>((p * f + (100 - p) * b) / 100); };
  return TXRptColor(mix(fore.GetRed(), back.GetRed()), mix(fore.GetGreen(), back.GetGreen()),
                    mix(fore.GetBlue(), back.GetBlue()));
}

// In this display mode no accessor is fetched, which makes GetCellText return formula texts in
// place of values.
bool TXReportWriter::StructureOnly() const { return m_pController && m_pController->GetDisplayMode() == 2; }

// Writes the whole document. CollectStyles has to run first, as it also sets the report, view and
// default style used later. Without a root or its outlines the document still gets its beginning,
// tables and end, only no body.
void TXReportWriter::Write(TXReportController* controller, TXItemView* root) {
  if (!controller) return;
  CollectStyles(controller, root);
  const int mode = controller->GetOutputMode();
  // The output mode belongs to the controller, so it is changed for the duration of the writing
  // and put back afterwards.
  controller->SetOutputMode(1);
  BeginDocument();
  WriteFontTable();
  WriteColorTable();
  if (root && root->GetRowOutline() && root->GetColumnOutline())
    WalkOutline(root, root->GetRowOutline(), root->GetColumnOutline()->GetLeadingPart());
  EndDocument();
  controller->SetOutputMode(mode);
}

// Writes a node's leading band, then its children, then its trailing band. A node A with children
// B and C gives: A leading, B leading, B trailing, C leading, C trailing, A trailing. The column
// band stays the same throughout.
void TXReportWriter::WalkOutline(TXItemView* view, const void* node, const void* columnBand) {
  const auto* n = static_cast<const TXOutlineNode*>(node);
  WritePart(view, n->GetLeadingPart(), columnBand);
  const TXSpanList* children = n->GetChildren();
  for (int i = 0; children && i < children->GetCount(); ++i)
    if (children->GetAt(i)) WalkOutline(view, children->GetAt(i), columnBand);
  WritePart(view, n->GetTrailingPart(), columnBand);
}

// A node may lack a band, and a band may have no page; both are skipped without output.
void TXReportWriter::WritePart(TXItemView* view, const void* rowBand, const void* columnBand) {
  if (!rowBand || !view->GetOutlineHelper()) return;
  TXReportPage* page = view->GetOutlineHelper()->FindPage(static_cast<const TXPagePos*>(rowBand),
                                                          static_cast<const TXPagePos*>(columnBand));
  if (page) WritePage(view, page);
}

void TXReportWriter::CollectStyles(TXReportController* controller, TXItemView* rootView) {
  m_pController = controller;
  m_pReport = controller->GetReport();
  m_pFormatRoot = m_pReport ? m_pReport->GetFormatRoot() : nullptr;
  // Without a report format the root view's own model serves, if it is a block.
  if (!m_pFormatRoot && rootView) m_pFormatRoot = dynamic_cast<TXReportBlockFmt*>(rootView->GetModelObject());
  // An output view that is already set is kept; otherwise the controller's first view is used to
  // lay out tables.
  if (!m_pOutputView && !controller->GetViews().empty()) m_pOutputView = controller->GetViews().front();
  m_pDefaultStyle = m_pReport && m_pReport->GetStyleDescription() ? m_pReport->GetStyleDescription()->GetStyle(13, 0)
                                                                    : nullptr;
  if (!m_pDefaultStyle) m_pDefaultStyle = TXReportStyleDescription::DefaultStyle();
  BeginStyles();
  TXReportBlockFmt* root = m_pFormatRoot;
  const TXSectionFmt* columnHead = root ? root->GetColumnHead() : nullptr;
  const TXReportZoneFmtList* zones = root ? root->GetZoneList() : nullptr;
  for (const TXSectionFmt* s = root ? root->GetRowHead() : nullptr; s && zones && columnHead; s = s->GetNext()) {
    for (const TXSectionCapFmt* band : {s->GetHeaderBand(), s->GetFooterBand()}) {
      if (!band) continue;
      const TXReportZoneFmt* zone = zones->Find(band, columnHead->GetHeaderBand());
      for (int k = 0; zone && k < zone->GetCellCount(0, 0, 0); ++k) {
        TXSectionCapItemFmt* item = zone->GetCell(0, 0, k, 0);
        // A band can hold whole blocks as well as free cells. Tables and crosstabs are searched
        // for the styles of their own cells; a free cell adds its style directly.
        if (auto* block = dynamic_cast<TXReportBlockFmt*>(item)) {
          if (block->GetBlockKind() == TXBlockFmt::kTable || block->GetBlockKind() == TXBlockFmt::kCrosstab)
            AddBlockStyles(block);
        } else if (auto* cell = dynamic_cast<TXCellFmt*>(item)) {
          AddStyle(cell->GetCellStyle(), 0);
        }
      }
    }
  }
  // A matching alerter can change how any cell looks, so its styles are registered too, whether or
  // not it applies to the present data. The list ends at the first null.
  if (const _TXAlerterManager* alerters = m_pReport ? m_pReport->GetAlerterManager() : nullptr) {
    for (int i = 0; alerters->GetAt(i); ++i) {
      const TXAlerterItemList& items = alerters->GetAt(i)->GetItems();
      for (int k = 0; k < items.GetCount(); ++k)
        if (items.GetAt(k)) AddStyle(items.GetAt(k)->GetStyle(), 0);
    }
  }
}

void TXReportWriter::AddBlockStyles(const TXReportBlockFmt* block) {
  const TXReportZoneFmtList* zones = block ? block->GetZoneList() : nullptr;
  for (int z = 0; zones && z < zones->GetCount(); ++z) {
    ForEachZoneCell(zones->GetAt(z), [&](TXSectionCapItemFmt* item, int) {
      auto* cell = dynamic_cast<TXCellFmt*>(item);
      if (!cell) return;
      const TXSectionFmt* row = cell->GetAxisSection(1);
      const TXSectionFmt* column = cell->GetAxisSection(0);
      // A cell counts as body when no further section follows on either axis, and a missing
      // section counts as the last. A row section with a successor gives 0 even if the column
      // section is the last.
      const int body = (!row || !row->GetNext()) && (!column || !column->GetNext()) ? 1 : 0;
      AddStyle(cell->GetCellStyle(), body);
    });
  }
}

// The accessor is owned by m_pageAccessors. The list holds pointers, so those returned earlier
// stay valid when it grows. Null means that there are no values to show.
const TXComputedBlock* TXReportWriter::PageAccessor(TXReportPage* page) {
  if (StructureOnly() || !page) return nullptr;
  auto accessor = std::make_unique<TXComputedBlock>();
  if (page->GetAccessor(*accessor).Failed()) return nullptr;
  m_pageAccessors.push_back(std::move(accessor));
  return m_pageAccessors.back().get();
}

void TXReportWriter::WritePage(TXItemView* view, TXReportPage* page) {
  BeginPage(view, page);
  const TXSortedItemList items(page);
  // Stays 1 until WriteItem has written something, so EndPage can tell a page without output from
  // a filled one.
  int empty = 1;
  for (int i = 0; i < items.GetCount(); ++i) WriteItem(items.GetAt(i), empty, page);
  EndPage(view, page, empty);
}

// Items that cannot be written return early and leave `empty` as it is. A free cell has no place
// in a table, so its row and column are both 0.
void TXReportWriter::WriteItem(TXViewItem* item, int& empty, TXReportPage* page) {
  if (item->GetItemKind() == 2) {
    auto* element = dynamic_cast<TXElementView*>(item);
    const TXBlockFmt* block = element ? element->GetBlockFormat() : nullptr;
    const int kind = block ? block->GetBlockKind() : 0;
    if (kind == TXBlockFmt::kTable || kind == TXBlockFmt::kCrosstab) {
      auto* table = dynamic_cast<TXBlockLayout*>(element);
      if (!table) return;
      WriteTableBlock(table);
    } else if (kind == TXBlockFmt::kChart) {
      WriteChart(element);
    } else {
      return;
    }
  } else if (item->GetItemKind() == 1) {
    WriteFreeCell(item, PageAccessor(page), 0, 0);
  } else {
    return;
  }
  empty = 0;
}

// The zone where a row entry and a column entry cross. Indexes beyond either end give null, so
// neighbours at the edge of the table can be asked for without a check.
TXReportZoneFmt* TXReportWriter::ZoneAt(TXBlockLayout* view, int rowIndex, int columnIndex) {
  const TableEntries& entries = EntriesOf(view);
  const TXReportBlockFmt* block = entries.block;
  const std::vector<TXHeaderPathEntry>& rows = entries.rows;
  const std::vector<TXHeaderPathEntry>& columns = entries.columns;
  if (!block || rowIndex < 0 || columnIndex < 0 || rowIndex >= static_cast<int>(rows.size()) ||
      columnIndex >= static_cast<int>(columns.size()))
    return nullptr;
  return TXBlockLayout::FindZoneFormat(block, rows[static_cast<size_t>(rowIndex)],
                                       columns[static_cast<size_t>(columnIndex)]);
}

// Visits cells in the order of the output: row entry, line, column entry, cell. Two row entries
// with two lines each and three columns of one cell make 12 visits, 4 of them flagged as the first
// of a line.
void TXReportWriter::ForEachTableCell(
    TXBlockLayout* view, const std::function<void(TXCellFmt*, int, int, bool)>& visit) {
  const auto* block = dynamic_cast<const TXReportBlockFmt*>(view->GetBlockFormat());
  if (!block) return;
  const std::vector<TXHeaderPathEntry> rows = view->GetRowEntries(), columns = view->GetColumnEntries();
  if (columns.empty()) return;
  for (size_t r = 0; r < rows.size(); ++r) {
    const TXReportZoneFmt* first = TXBlockLayout::FindZoneFormat(block, rows[r], columns[0]);
    if (!first) continue;
    // The first column's zone sets the number of lines for the whole row entry; a later zone with
    // fewer lines is passed over on the lines it lacks.
    for (int line = 0, lines = first->GetLineCount(0, 0); line < lines; ++line) {
      // Cleared by the first cell visited, not by the first column, so a line whose leading zone
      // has no cell still gets its start flagged.
      bool isFirst = true;
      for (size_t c = 0; c < columns.size(); ++c) {
        const TXReportZoneFmt* zone = c == 0 ? first : TXBlockLayout::FindZoneFormat(block, rows[r], columns[c]);
        if (!zone || line >= zone->GetLineCount(0, 0)) continue;
        for (int k = 0, cells = zone->GetCellCount(0, 0, line); k < cells; ++k) {
          auto* cell = TXExactCast<TXCellFmt>(zone->GetCell(0, 0, k, line));
          if (!cell) continue;
          visit(cell, static_cast<int>(r), static_cast<int>(c), isFirst);
          isFirst = false;
        }
      }
    }
  }
}

// Writes one table, and leaves the view's layout state as it was found: a layout made here is also
// undone here.
void TXReportWriter::WriteTableBlock(TXBlockLayout* view) {
  const bool layOut = !view->IsLaidOut();
  if (layOut) (void)view->LayoutContent(m_pOutputView);
  m_pEntries.reset();  // read afresh for this table
  BeginTable(view);
  const TXComputedBlock* accessor = StructureOnly() ? nullptr : view->FetchAccessor();
  const std::vector<TXHeaderPathEntry> rows = view->GetRowEntries(), columns = view->GetColumnEntries();
  int32_t running = 0;
  bool open = false;
  ForEachTableCell(view, [&](TXCellFmt* cell, int r, int c, bool first) {
    // A row is closed only when the next one begins, because the walk does not announce the end of
    // a line. The last row is closed after the walk, and a line without cells produces no row at
    // all.
    if (first) {
      if (open) EndRow();
      running = 0;
      BeginRow(cell);
      open = true;
    }
    WriteCell(cell, accessor, rows[static_cast<size_t>(r)].dataPosition, columns[static_cast<size_t>(c)].dataPosition,
              running, view, r, c, nullptr);
  });
  if (open) EndRow();
  EndTable(view);
  // The entries describe the layout that may be dropped next, so they must not outlive this table.
  m_pEntries.reset();
  if (layOut) (void)view->InvalidateLayout();
}

// The text a cell shows, with its outputs set to defaults first so that each early return leaves
// them defined. Without an accessor the text is the cell's formula; with one, it is the formatted
// value at the given position.
void TXReportWriter::GetCellText(const TXCellFmt* cell, const TXComputedBlock* accessor, int32_t row, int32_t column,
                                 const TXAlerterItemInfo& alerterResult, const TXCellStyle* alerterStyle,
                                 TXString& text, TXRptColor* customColour, int* fit) {
  text.Empty();
  if (fit) *fit = 1;
  if (customColour) *customColour = TXRptColor();
  const int kind = cell && cell->GetValueCreator() ? cell->GetValueCreator()->GetType() : 0;
  // An empty cell normally has no text, but an alerter that names a variable can give it one.
  const bool shows = kind == TXValueCreator::kVariableName || kind == TXValueCreator::kVariableValue ||
                     kind == TXValueCreator::kPicture2 || kind == TXValueCreator::kConstantText ||
                     (kind == TXValueCreator::kEmpty && alerterResult.GetVariable() != 0);
  if (!shows) return;
  if (!accessor) {
    cell->GetFormulaText(text, row, column);
    return;
  }
  TXColor colour;
  int colourFlag = 0, textual = 0;
  cell->GetDisplayText(accessor, text, colour, colourFlag, row, column, alerterResult, textual, nullptr,
                       alerterStyle);
  if (fit) *fit = textual;
  // The colour is passed on only when the display text brought its own; otherwise the caller keeps
  // the default-constructed one.
  if (customColour && colourFlag) *customColour = TXRptColor(colour.red, colour.green, colour.blue);
}

// Built on the first call and kept until the program ends, so references to it can be stored
// freely.
const TXCellStyle& TXReportWriter::DefaultCellStyle() {
  static const TXCellStyle style;
  return style;
}

TXCellFmt* TXReportWriter::FreeCellOf(TXViewItem* item) {
  return item ? dynamic_cast<TXCellFmt*>(item->GetModelObject()) : nullptr;
}

// Builds a cell that has no counterpart in the format, to fill a gap in the output; the caller
// owns it.
std::unique_ptr<TXCellFmt> TXReportWriter::MakeSpacerCell(const TXReportBlockFmt* block, TXReportZoneFmt* zone,
                                                          uint32_t variable, bool defaultStyle) const {
  auto cell = std::make_unique<TXCellFmt>();
  (void)cell->Init(block ? block->GetDictionary() : nullptr);
  cell->m_pZoneAlt = zone ? zone->GetActiveAlternative() : nullptr;
  cell->m_nWidth = 3200;
  cell->m_nHeight = 300;
  if (variable) (void)cell->SetVariable(variable, false);
  // A copy, because the pattern is cleared below and the default style is shared. Clearing comes
  // last so that it also applies to this style.
  if (defaultStyle && m_pDefaultStyle) cell->SetCellStyle(new TXCellStyle(*m_pDefaultStyle));
  if (cell->GetCellStyle()) cell->GetCellStyle()->SetPattern(0);
  return cell;
}

// ---- Output.

TXDataObject* TXReportWriter::CreateDataObject() { return new (std::nothrow) TXDataObject(); }

// Hands over a copy including the terminator, so the buffer can still be saved afterwards. With
// handOver set, success also requires that the clipboard accepts the data.
TXSuccess TXReportWriter::PutOnDataObject(TXDataObject* data, int handOver) {
  if (!data) return TXSuccess::Failure();
  std::vector<uint8_t> bytes(m_buffer.get(), m_buffer.get() + m_cursor);
  bytes.push_back(0);
  if (!data->SetData(TagText(m_nFormatTag), std::move(bytes))) return TXSuccess::Failure();
  if (handOver && !data->SetClipboard(m_pController ? m_pController->GetWindow() : nullptr))
    return TXSuccess::Failure();
  return TXSuccess::Success();
}

// Writes a temporary file beside the target and renames it at the end, so the target holds either
// its old content or the complete new one.
TXSuccess TXReportWriter::SaveToFile(const TXString& file) {
  const std::string& target = file.str();
  if (target.empty()) return TXSuccess::Failure();
  // The temporary file lies in the target's folder, so the rename does not
  // cross file systems.
  std::string pattern = target + ".XXXXXX";
  // mkstemp replaces the six X in place, so it needs a writable, terminated array.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) return TXSuccess::Failure();
  // mkstemp creates the file readable by its owner alone; this opens it for reading by others, as
  // for an ordinary document.
  bool ok = fchmod(fd, 0644) == 0;
  const char* p = m_buffer.get();
  size_t left = m_cursor;
  while (ok && left > 0) {
    const ssize_t n = ::write(fd, p, left);
    // An interrupted write has stored nothing and is repeated. A short write moves on by the bytes
    // stored, while a result of 0 counts as failure so that the loop cannot spin forever.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else {
      p += n;
      left -= static_cast<size_t>(n);
    }
  }
  // The data is forced to disk before the rename, so that after a crash the target's name does not
  // lead to a file with missing content.
  if (ok) ok = fsync(fd) == 0;
  // Closes the file after a failure too, and counts an error on closing, since some file systems
  // report a failed write only then.
  if (::close(fd) != 0) ok = false;
  if (ok) ok = std::rename(name.data(), target.c_str()) == 0;
  if (!ok) (void)unlink(name.data());
  return TXSuccess::From(ok);
}
