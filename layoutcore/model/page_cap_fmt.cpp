/*
 * Builds a page header or footer as a free-form block whose size comes from the page format of the
 * report's root. Kind and report are set first, because height, margins and the style of the page
 * number cell depend on them. Cells all enter through the header bands of the row and column
 * heads, and the item functions then find and resize them there. Structures of the root are
 * borrowed, so they are forgotten before being replaced and on destruction.
 */
#include "layoutcore/model/page_cap_fmt.h"

#include <memory>

#include "calcweave/block_descr.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "fndkit/archive.h"
#include "layoutaid/border_group.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/document/number_format.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/document/report.h"
#include "tx/report_interface.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/report_style_description.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/render/page_cap_layout.h"
#include "textpool/text_pool.h"

TX_IMPLEMENT_DYNCREATE(TXPageCapFmt, TXFFTableBlockFmt)

namespace {
constexpr int32_t kDefaultPrintableWidth = 10000;
constexpr const char* kPageFormula = "=Page()";
constexpr uint32_t kTextPageNumberFormat = 20560;
}  // namespace

TXPageCapFmt::~TXPageCapFmt() {
  // The structures are the root's.
  ForgetBlockDescr();
  ForgetCalcStruct();
}

TXReportPageFmt* TXPageCapFmt::RootPageFormat() const {
  TXReportFmt* root = m_pReport ? m_pReport->GetFormatRoot() : nullptr;
  return root ? root->GetPageFormat() : nullptr;
}

// Kind and report are stored before anything else because UpdateHeight reads both: the kind picks
// the margin and the report leads to the page format.
TXSuccess TXPageCapFmt::Init(TXReportInterface* report, int kind) {
  m_nKind = kind;
  m_pReport = report;
  if (!InitStructure(report).Succeeded()) return TXSuccess::Failure();
  TXReportFmt* root = report ? report->GetFormatRoot() : nullptr;
  SetBlockDescr(root ? root->GetBlockStructure() : nullptr);
  TXReportPageFmt* page = RootPageFormat();
  const int32_t width = page ? page->GetPageWidth() : 0;
  (void)UpdateHeight();
  SetWidth(width);
  return TXSuccess::Success();
}

// The default is set first and stays when there is no page format. A header with a top margin of
// 1000 and an unprintable offset of 250 gets a height of 750.
TXSuccess TXPageCapFmt::UpdateHeight(const TXReportPageFmt* pageFmt) {
  m_nCaptionHeight = kDefaultHeight;
  if (pageFmt) {
    const int side = m_nKind == kPageHeader ? TXReportPageFmt::kTop : TXReportPageFmt::kBottom;
    m_nCaptionHeight = pageFmt->GetMargin(side) - pageFmt->GetUnprintableOffset(side);
  }
  return TXSuccess::Success();
}

TXSuccess TXPageCapFmt::UpdateHeight() { return UpdateHeight(RootPageFormat()); }

// On failure the cell is still the caller's, which AddPageNumberCell relies on when it lets its
// own pointer delete it.
TXSuccess TXPageCapFmt::AddCell(TXSectionCapItemFmt* cell) {
  if (!cell || !GetRowHead() || !GetColumnHead()) return TXSuccess::Failure();
  TXSectionCapFmt* row = GetRowHead()->GetHeaderBand();
  TXSectionCapFmt* column = GetColumnHead()->GetHeaderBand();
  if (!row || !column) return TXSuccess::Failure();
  return row->InsertCell(column, cell, -1);
}

int TXPageCapFmt::GetZoneItemCount() const {
  TXReportZoneFmt* zone = GetLevelZone(GetRowHead());
  return zone ? zone->GetCellTotal() : 0;
}

// The index runs through the lines of the active alternative as if they were one list. With lines
// of 3 and 2 cells, index 4 passes the first line, becomes 1 and gives the second cell of the
// second line.
TXSectionCapItemFmt* TXPageCapFmt::GetZoneItem(int index) const {
  TXReportZoneFmt* zone = GetLevelZone(GetRowHead());
  TXReportZoneAltFmt* alt = zone ? zone->GetActiveAlternative() : nullptr;
  if (!alt || index < 0) return nullptr;
  for (int l = 0; l < alt->GetLineCount(); ++l) {
    if (index < alt->GetCellCount(l)) return alt->GetCell(index, l);
    index -= alt->GetCellCount(l);
  }
  return nullptr;
}

int TXPageCapFmt::ResizeItem(TXSectionCapItemFmt* item, int32_t delta, int horizontal) {
  if (!item) return 0;
  if (horizontal)
    item->SetWidth(item->m_nWidth + delta);
  else
    item->SetHeight(item->m_nHeight + delta);
  PropagateChangeLevel(this, kLevelGeometry);
  return 1;
}

// Moves the left or top edge and takes the same amount off the size, so the opposite edge stays
// put: position 500, width 300 and delta 100 give position 600 and width 200, still ending at 800.
int TXPageCapFmt::MoveItemEdge(TXSectionCapItemFmt* item, int32_t delta, int direction) {
  if (!item) return 0;
  TXModelPoint p = item->m_position;
  if (direction == 1)
    p.x = std::max(0, p.x + delta);
  else
    p.y = std::max(0, p.y + delta);
  item->SetPosition(p);
  return ResizeItem(item, -delta, direction == 1 ? 1 : 0);
}

TXSuccess TXPageCapFmt::AddPageNumberCell() {
  TXVariableDictionnary* dict = m_pReport ? m_pReport->GetVariableDictionary() : GetDictionary();
  auto cell = std::make_unique<TXCellFmt>();
  if (!cell->Init(dict).Succeeded()) return TXSuccess::Failure();
  cell->SetWidth(kPageNumberSize);
  cell->SetHeight(kPageNumberSize);
  TXReportPageFmt* page = RootPageFormat();
  const int32_t space = page ? page->GetPageWidth() - page->GetMargin(TXReportPageFmt::kLeft) -
                                   page->GetMargin(TXReportPageFmt::kRight)
                             : kDefaultPrintableWidth;
  // Centres the cell by its middle: a printable width of 17000 gives x = 8500 - 250 = 8250. In a
  // footer 600 high, y is 600 - 500 = 100, which puts the cell on the bottom edge.
  cell->SetPosition(
      {space / 2 - kPageNumberSize / 2, m_nKind == kPageHeader ? 0 : m_nCaptionHeight - kPageNumberSize});
  if (dict) {
    TXFormulaError err;
    // An existing variable with this formula is reused, so a second caption does not add another
    // one to the dictionary.
    const TXVariable v = dict->FindByFormula(kPageFormula) ? dict->FindByFormula(kPageFormula)
                                                          : dict->CreateFormulaVariable(kPageFormula, "", err);
    if (v) (void)cell->InitWithVariable(v, kPageNumberSize, kPageNumberSize, nullptr);
  }
  auto* full = dynamic_cast<_TXReport*>(m_pReport);
  TXReportStyleDescription* styles = full ? full->GetStyleDescription() : nullptr;
  // The style changed below is a new object copied from the report's style for this caption kind,
  // or from the default style when there is no full report or no description.
  auto* style = new TXCellStyle(styles ? *styles->GetStyle(m_nKind) : *TXReportStyleDescription::DefaultStyle());
  style->SetHAlignment(kTXHAlignCenter);
  // The page number in the built-in number format of the plain number text.
  if (TXNumberFormatContext* context = Get_GblNumberFormatContext()) {
    const TXString text = TXTextPool::Get(kTextPageNumberFormat);
    // The first built-in format of kind 3 with the same text is taken. Without a match the style
    // keeps the number format it was copied with.
    for (int i = 0; i < context->GetBuiltinCount(); ++i)
      if (TXNumberFormat* f = context->GetAt(i); f && f->GetKind() == 3 && f->GetText(0) == text) {
        style->SetNumberFormat(TXNumberFormatIndex(i, true));
        break;
      }
  }
  // A frame on every side, drawn in the caption's border style.
  for (TXBorderSide side : {kTXBorderTop, kTXBorderBottom, kTXBorderLeft, kTXBorderRight})
    if (TXBorder* border = style->GetBorderGroup()->GetPtrBorder(side, 0))
      border->SetFlags(static_cast<uint8_t>((border->GetFlags() & ~0x38u) | 0x04u));
  cell->SetCellStyle(style);
  if (!AddCell(cell.get()).Succeeded()) return TXSuccess::Failure();
  // Released only after the cell has been accepted; until then each early return deletes it.
  cell.release();
  return TXSuccess::Success();
}

TXPageCapFmt* TXPageCapFmt::Clone(TXReportInterface* report) const {
  auto copy = std::make_unique<TXPageCapFmt>(m_nKind);
  // The structure is initialised without Init, so the height comes from this caption and not from
  // the margins of the target report's page.
  if (!copy->InitStructure(report).Succeeded()) return nullptr;
  if (GetRowHead() && !copy->CopyFrom(*this, report).Succeeded()) return nullptr;
  copy->SetOwnerReport(report);
  copy->m_pReport = report;
  copy->m_nCaptionHeight = m_nCaptionHeight;
  return copy.release();
}

void TXPageCapFmt::SetBlockDescr(TXBlockDescr* structure) {
  ForgetBlockDescr();
  // Borrowed: the structure stays its owner's.
  void* owner = structure ? structure->GetOwner() : nullptr;
  TXBlockFmt::SetBlockDescr(structure);
  if (structure) structure->SetOwner(owner);
}

void TXPageCapFmt::SetCalcStruct(TXBlockDescr* structure) {
  ForgetCalcStruct();
  TXBlockFmt::SetCalcStruct(structure);
}

TXSuccess TXPageCapFmt::SerializeIn(TXArchiveIn& ar) {
  if (!TXFFTableBlockFmt::SerializeIn(ar).Succeeded()) return TXSuccess::Failure();
  int32_t height = 0;
  uint16_t kind = 0;
  ar >> height >> kind;
  if (!ar.IsValid()) return TXSuccess::Failure();
  // The members change only after the stream has proved valid, so a short read leaves height and
  // kind alone. The report is not stored; it is the one being loaded.
  m_nCaptionHeight = height;
  m_nKind = kind;
  m_pReport = Get_GblReportInLoad();
  return TXSuccess::Success();
}

TXSuccess TXPageCapFmt::SerializeOut(TXArchiveOut& ar) {
  if (!TXFFTableBlockFmt::SerializeOut(ar).Succeeded()) return TXSuccess::Failure();
  ar << m_nCaptionHeight << static_cast<uint16_t>(m_nKind);
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXPageCapFmt::CreateLayout(std::unique_ptr<TXElementView>& layout, TXElementView* parent) {
  auto made = std::make_unique<TXPageCapLayout>();
  if (made->Layout(this, parent).Failed()) return TXSuccess::Failure();
  // The caller's pointer is replaced only by a layout that succeeded.
  layout = std::move(made);
  return TXSuccess::Success();
}
