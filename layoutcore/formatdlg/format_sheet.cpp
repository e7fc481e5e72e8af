/*
 * Turns a format target's answers into the tabs of one property sheet, and the sheet's buttons
 * into calls on the pages and the target. BuildPages walks a fixed table, takes the sheet's own
 * factory for a wanted kind or else the registered one, and keeps the page in the slot numbered by
 * its kind. OnInitDialog adds the filled slots as tabs, so BuildPages has to run before the dialog
 * does. OnNotify then handles OK, Apply and Cancel. Only the factory registry is shared between
 * sheets, behind a mutex.
 */
#include "layoutcore/formatdlg/format_sheet.h"

#include <map>
#include <mutex>

#include "layoutcore/formatdlg/format_target.h"
#include "widgetkit/resource_texts.h"

namespace {

// Ties a kind to the question put to the target and to its static data. Rows must stand in enum
// order, because TXGetFormatPageInfo uses the kind's value as the row index: Number has value 5
// and must be row 5, counted from 0.
struct PageRow {
  TXFormatPageKind kind;
  int32_t (TXFormatTarget::*query)();
  TXFormatPageInfo info;
};

// The order of creation, of the tabs and of the calls on OK and Apply.
const std::array<PageRow, kTXFormatPageKinds> kPageRows = {{
    {TXFormatPageKind::Block, &TXFormatTarget::HasBlockPage, {"TXBlockGeneralPage", 20523, 20671, 5673}},
    {TXFormatPageKind::Items, &TXFormatTarget::HasItemsPage, {"TXItemsGeneralPage", 20534, 20671, 5683}},
    {TXFormatPageKind::ChartOptions, &TXFormatTarget::HasChartOptionsPage, {"TXGraphOptionsPage", 20544, 20938, 4871}},
    {TXFormatPageKind::ChartData, &TXFormatTarget::HasChartDataPage, {"TXGraphDataPage", 20545, 20939, 4872}},
    {TXFormatPageKind::BlockContents, &TXFormatTarget::HasBlockContentsPage,
     {"TXBlockContentsPage", 20512, 20701, 5680}},
    {TXFormatPageKind::Number, &TXFormatTarget::HasNumberPage, {"TXNumberPage", 20514, 20534, 5665}},
    {TXFormatPageKind::Alignment, &TXFormatTarget::HasAlignmentPage, {"TXAlignmentPage", 20515, 20595, 5666}},
    {TXFormatPageKind::Font, &TXFormatTarget::HasFontPage, {"TXFontPage", 20516, 20611, 5667}},
    {TXFormatPageKind::Border, &TXFormatTarget::HasBorderPage, {"TXBorderPage", 20517, 20622, 5668}},
    {TXFormatPageKind::Shading, &TXFormatTarget::HasShadingPage, {"TXShadingPage", 20518, 20629, 5669}},
    {TXFormatPageKind::Size, &TXFormatTarget::HasSizePage, {"TXSizePage", 20513, 20637, 5681}},
    {TXFormatPageKind::Legend, &TXFormatTarget::HasLegendPage, {"TXLegendPlacementPage", 20550, 20745, 4866}},
    {TXFormatPageKind::Scale, &TXFormatTarget::HasScalePage, {"TXAxisScalePage", 20551, 20722, 4870}},
    {TXFormatPageKind::Lines, &TXFormatTarget::HasLinesPage, {"TXLinePage", 20548, 20731, 4868}},
    {TXFormatPageKind::Area, &TXFormatTarget::HasAreaPage, {"TXAreaPage", 20546, 20731, 4865}},
    {TXFormatPageKind::Axis, &TXFormatTarget::HasAxisPage, {"TXAxisLinePage", 20547, 20731, 4869}},
    {TXFormatPageKind::Marker, &TXFormatTarget::HasMarkerPage, {"TXMarkerPage", 20549, 20731, 4867}},
}};

struct Factories {
  std::mutex mu;
  std::map<TXFormatPageKind, TXFormatPageFactory> byKind;
};
Factories& GetFactories() {
  // Built on first use, so page classes can register from static initialisers in whatever order
  // these run. It is never deleted, so no destructor runs at exit.
  static auto* f = new Factories();
  return *f;
}

// Answers a copy, so the caller runs the factory after the lock is released. An unregistered kind
// gives an empty function, which BuildPages tests for.
TXFormatPageFactory FindFactory(TXFormatPageKind kind) {
  Factories& f = GetFactories();
  std::lock_guard lk(f.mu);
  auto it = f.byKind.find(kind);
  return it == f.byKind.end() ? TXFormatPageFactory() : it->second;
}

}  // namespace

const TXFormatPageInfo& TXGetFormatPageInfo(TXFormatPageKind kind) {
  return kPageRows[static_cast<size_t>(kind)].info;
}

// ---------------------------------------------------------------------------

TXFormatPage::TXFormatPage(TXFormatSheet* sheet, TXFormatPageKind kind)
    : TXFormatPage(sheet, kind, TXGetFormatPageInfo(kind).templateId) {}

// Only the template can differ; title and help id still come from the kind's row. The target is
// copied here, so a later change in the sheet does not reach the page.
TXFormatPage::TXFormatPage(TXFormatSheet* sheet, TXFormatPageKind kind, int templateId)
    : TXPropertyPage(templateId, TXResourceTexts::Get(TXGetFormatPageInfo(kind).titleTextId),
                     TXGetFormatPageInfo(kind).helpId),
      m_formatSheet(sheet),
      m_target(sheet ? sheet->GetTarget() : nullptr),
      m_kind(kind) {}

TXFormatPage::~TXFormatPage() = default;

// ---------------------------------------------------------------------------

TXFormatSheet::TXFormatSheet(HWND /*parent*/, HWND owner, int unsetAllowed)
    : TXPropertySheet(TXString(), owner, kHelpId), m_unsetAllowed(unsetAllowed) {}

TXFormatSheet::~TXFormatSheet() {
  // The pages leave the base sheet as they go.
  for (auto& page : m_pages) page.reset();
}

bool TXFormatSheet::RegisterPage(TXFormatPageKind kind, TXFormatPageFactory factory) {
  Factories& f = GetFactories();
  std::lock_guard lk(f.mu);
  f.byKind[kind] = std::move(factory);
  return true;
}

// An empty factory brings back the registered one, since BuildPages uses this slot only when it is
// filled.
void TXFormatSheet::UsePageFactory(TXFormatPageKind kind, TXFormatPageFactory factory) {
  m_factories[static_cast<size_t>(kind)] = std::move(factory);
}

TXSuccess TXFormatSheet::BuildPages(const TXString& caption, TXFormatTarget* target) {
  // Must be set before the loop: the page constructors read the target from the sheet.
  m_target = target;
  m_caption = caption;
  if (!target) return TXSuccess::Success();
  for (const PageRow& row : kPageRows) {
    if ((target->*row.query)() == 0) continue;
    const size_t slot = static_cast<size_t>(row.kind);
    const TXFormatPageFactory factory = m_factories[slot] ? m_factories[slot] : FindFactory(row.kind);
    TXFormatPage* page = factory ? factory(this) : nullptr;
    // The slot owns the page from here on. A null page leaves the slot empty and the loop goes on
    // with the next kind.
    m_pages[slot].reset(page);
    if (!page) continue;
    if (row.kind == TXFormatPageKind::ChartOptions) page->SetTitle(TXResourceTexts::Get(20938));
    if (row.kind == TXFormatPageKind::ChartData) {
      // The options row comes before the data row, so its slot is already filled, or null when
      // that page was not made.
      page->SetLinkedPage(GetFormatPage(TXFormatPageKind::ChartOptions));
      page->SetTitle(TXResourceTexts::Get(20939));
    }
  }
  TXString key;
  // Only the answer 1 counts; with another one the sheet stays without a key.
  if (target->GetDialogKey(key) == 1) {
    SetKey(key);
    m_keyed = true;
  }
  return TXSuccess::Success();
}

BOOL TXFormatSheet::OnInitDialog() {
  if (!TXPropertySheet::OnInitDialog()) return FALSE;
  // Slot order is tab order and empty slots take no index: with only Number and Font made, Font is
  // tab 1.
  for (auto& page : m_pages)
    if (page) AddPage(page.get());
  SetCaption(m_caption);
  const bool apply = m_target && m_target->IsApplyAllowed() != 0;
  ShowButtons(true, true, apply);
  if (apply) EnableApply(0);
  return TRUE;
}

bool TXFormatSheet::PagesAllowClosing() {
  // The contents page is asked first, and its veto returns before the chart data page is asked.
  for (TXFormatPageKind kind : {TXFormatPageKind::BlockContents, TXFormatPageKind::ChartData})
    if (TXFormatPage* page = GetFormatPage(kind))
      if (!page->CanClose()) return false;
  return true;
}

BOOL TXFormatSheet::OnNotify(UINT id, UINT code, LPARAM) {
  if (id != 1 && id != 2 && id != static_cast<UINT>(kApplyId)) return FALSE;
  if (code != 300) return TRUE;
  // Cancel is handled ahead of the veto check, so a page that refuses to close cannot hold it
  // back.
  if (id == 2) {
    ApplyPages(2);
    EndDialog(2);
    return TRUE;
  }
  if (!PagesAllowClosing()) return TRUE;
  // The page writes fall between BeginApply and ApplyChanges, so the order of these three steps
  // matters.
  if (m_target) m_target->BeginApply();
  ApplyPages(id);
  if (m_target) m_target->ApplyChanges(id == 1 ? TXFalse : TXTrue);
  if (id == 1)
    EndDialog(1);
  else
    EnableApply(0);
  return TRUE;
}

void TXFormatSheet::EnableApply(int flag) {
  if (!m_target || m_target->IsApplyAllowed() == 0) return;
  TXControl* apply = GetControl(kApplyId);
  // The base method is named in full because an unqualified call would come back to this one.
  if (apply && apply->IsVisible()) TXPropertySheet::EnableApply(flag != 0);
}
