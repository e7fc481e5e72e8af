// The report controller's layout half: update levels, modes, zoom, the
// owned views and the layout of the report in pages.
#include <algorithm>

#include "calcweave/compute_progress.h"
#include "calcweave/report_calculator.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/outline_node.h"
#include "layoutcore/interact/page_grid.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page_fmt.h"
#include "tx/report_view_controller.h"
#include "layoutcore/render/element_view.h"
#include "layoutcore/render/paginator.h"
#include "widgetkit/draw/gui_view.h"

// The pending level can only rise here, but the return value is the level asked for: with 5
// pending, a call with 2 returns 2 and leaves 5 stored.
int TXReportController::RaiseUpdateLevel(int level) {
  m_nUpdateLevel = std::max(m_nUpdateLevel, level);
  return level;
}

// A real change asks for level 5, the highest in this half; zoom asks for 2 and the two continuous
// setters for 3 and 4.
void TXReportController::SetDisplayMode(int mode) {
  if (mode == m_nDisplayMode) return;
  m_nDisplayMode = mode;
  (void)RaiseUpdateLevel(5);
}

int TXReportController::GetContinuousMode() const { return m_pPageGrid ? m_pPageGrid->IsContinuous() : 0; }

TXSuccess TXReportController::SetContinuous(int flag) {
  if (m_pPageGrid && m_pPageGrid->IsContinuous() != flag) {
    m_pPageGrid->SetContinuous(flag);
    (void)RaiseUpdateLevel(3);
  }
  return TXSuccess::Success();
}

// Differs from SetContinuous in the level alone, 4 instead of 3. Both succeed without doing
// anything when there is no grid or the flag is already set.
TXSuccess TXReportController::ChangeContinuous(int flag) {
  if (m_pPageGrid && m_pPageGrid->IsContinuous() != flag) {
    m_pPageGrid->SetContinuous(flag);
    (void)RaiseUpdateLevel(4);
  }
  return TXSuccess::Success();
}

void TXReportController::SetZoom(uint16_t percent) {
  if (percent == m_nZoom) return;
  m_nZoom = percent;
  (void)RaiseUpdateLevel(2);
}

void TXReportController::SetRefreshFlag(int flag) {
  m_nRefreshFlag = flag;
  // Each call with a nonzero flag posts a refresh, even if the flag was already set; clearing it
  // posts nothing.
  if (flag && m_pReport) m_pReport->PostRefreshToViews();
}

CGUIView* TXReportController::GetParentWindow() const {
  if (m_pReportWindow) return m_pReportWindow;
  return m_views.empty() ? nullptr : m_views.front();
}

void TXReportController::SetRootItemView(TXItemView* view) {
  // Takes ownership of the view. Without this test, setting the same view again would delete it
  // and leave the pointer dangling.
  if (view == m_pRootView.get()) return;
  m_pRootView.reset(view);
  if (!view) m_nCurrentPage = -1;
}

void TXReportController::SetCaptionView(int footer, TXElementView* view) {
  std::unique_ptr<TXElementView>& slot = footer ? m_pFooterView : m_pHeaderView;
  if (slot.get() != view) slot.reset(view);
}

// Drops the root item view; the controller itself stays alive.
void TXReportController::TXReleaseOwned(TXReportController* controller) {
  if (controller) controller->SetRootItemView(nullptr);
}

int TXReportController::GetPageCount() const {
  // -1 tells a missing grid from a grid that has no pages.
  if (!m_pPageGrid) return -1;
  return m_pPageGrid->GetPageCount();
}

bool TXReportController::GetExtent(SIZE* out) const {
  if (!m_pRootView || !out) return false;
  if (GetContinuousMode()) {
    *out = SIZE{m_pRootView->GetWidth(), m_pRootView->GetHeight()};
    return true;
  }
  const TXReportPageFmt* page = m_pPageGrid ? m_pPageGrid->GetPageFormat() : nullptr;
  const int rows = m_pPageGrid ? m_pPageGrid->GetRowCount() : 0, columns = m_pPageGrid ? m_pPageGrid->GetColumnCount() : 0;
  // The sums are made in 64 bits and clamped to INT32_MAX below, since many large pages could
  // overflow a 32-bit extent.
  const int64_t w = page ? page->GetPageWidth() : 0, h = page ? page->GetPageHeight() : 0;
  POINT gap{0, 0};
  // Asked for the cell one past the last row and column, so the gaps of the whole grid are
  // counted. With 3 columns of width 11906 the extent is 35718 plus gap.x.
  if (m_pPageGrid) m_pPageGrid->GetGapOffset(rows, columns, &gap);
  const int64_t cx = columns * w + gap.x, cy = rows * h + gap.y;
  *out = SIZE{static_cast<LONG>(std::min<int64_t>(cx, INT32_MAX)), static_cast<LONG>(std::min<int64_t>(cy, INT32_MAX))};
  return true;
}

TXSuccess TXReportController::LayoutReport() {
  if (!m_pRootView || !m_pPageGrid) return TXSuccess::Failure();
  TXSuccess r;
  // The grid is emptied before the new format is set and the paginator fills it. Nothing is rolled
  // back, so a failure further down leaves it empty or partly filled.
  m_pPageGrid->Clear(r);
  TXReportFmt* root = m_pReport ? m_pReport->GetFormatRoot() : nullptr;
  m_pPageGrid->SetPageFormat(root ? root->GetPageFormat() : nullptr);
  if (TXOutlineNode* rows = m_pRootView->GetRowOutline()) rows->ResetSizes();
  if (TXOutlineNode* columns = m_pRootView->GetColumnOutline()) columns->ResetSizes();
  {
    // The inner block ends the paginator's life before the captions are laid out on the pages it
    // made.
    TXPaginator paginator;
    r = paginator.Begin(this);
    if (r.Succeeded()) r = paginator.Run();
    if (r.Failed()) return r;
  }
  // The captions come after the body, because they are laid out on the grid's pages.
  for (TXElementView* caption : {m_pHeaderView.get(), m_pFooterView.get()})
    if (caption) {
      r = caption->LayoutCaptionZones(m_pPageGrid.get(), POINT{0, 0});
      if (r.Failed()) return r;
    }
  TXSuccess filled;
  m_pPageGrid->FillMissing(filled);  // a page that cannot be made is left out
  m_pPageGrid->BuildCaptionItems(r);
  if (r.Failed()) return r;
  // Captions that are not item views have no outlines here and are passed over, as are null ones.
  for (TXElementView* caption : {m_pHeaderView.get(), m_pFooterView.get()})
    if (auto* item = dynamic_cast<TXItemView*>(caption)) {
      if (item->GetRowOutline()) item->GetRowOutline()->ComputeOffsets();
      if (item->GetColumnOutline()) item->GetColumnOutline()->ComputeOffsets();
    }
  if (m_pSelection) m_pSelection->Refresh();
  // The root view takes its size from the outline totals, which are complete after pagination.
  // GetExtent reports this size in continuous mode.
  if (TXOutlineNode* columns = m_pRootView->GetColumnOutline()) m_pRootView->SetWidth(columns->GetTotalSize());
  if (TXOutlineNode* rows = m_pRootView->GetRowOutline()) m_pRootView->SetHeight(rows->GetTotalSize());
  return TXSuccess::Success();
}

// ---- Progress.

void TXReportController::BeginProgress() {
  // Closes a progress display still open from an earlier run before its pointer is overwritten.
  EndProgress();
  m_pProgress = TXComputeProgress::Create();
  m_progressTotal = 0;
  m_nProgressPercent = 0;
  // Without a progress object the run goes on silently: AdvanceProgress and EndProgress also
  // return at once on null.
  if (!m_pProgress) return;
  m_pProgress->SetRange(0, 100);
  m_pProgress->SetPosition(0);
  TXReportCalculator* calc = m_pReport ? m_pReport->GetCalculator() : nullptr;
  m_pProgress->SetCaption(calc ? calc->GetNameText() : TXString());
  m_pProgress->SetParent(this);
  (void)m_pProgress->SetPhase(2);
}

void TXReportController::AdvanceProgress(double share) {
  if (!m_pProgress) return;
  m_progressTotal += share;
  TXReportCalculator* calc = m_pReport ? m_pReport->GetCalculator() : nullptr;
  // At least 1, so the division below is defined for an empty or missing calculator.
  const int64_t n = std::max<int64_t>(1, calc ? calc->GetSize(0) : 1);
  // The shares add up against the calculator's size: a total of 50 out of 200 gives 25. Anything
  // beyond the size stays at 100.
  const int percent = static_cast<int>(std::min<double>(100.0, m_progressTotal * 100.0 / static_cast<double>(n)));
  // Many small shares fall within one percent, and the display is not touched for those.
  if (percent == m_nProgressPercent) return;
  m_nProgressPercent = percent;
  m_pProgress->SetPosition(percent);
}

void TXReportController::EndProgress() {
  if (!m_pProgress) return;
  (void)m_pProgress->SetPhase(TXComputeProgress::kEndPhase);
  TXComputeProgress::Close(m_pProgress);
  // Clearing the pointer makes a second call do nothing.
  m_pProgress = nullptr;
}

// The report's own controllers are their view side; another report's are
// not this report's to hand out.
TXReportViewController* _TXReport::GetViewController(TXReportController* controller) {
  // A null controller stops the loop before its first step, so the answer is null.
  for (int i = 0; controller && i < GetControllerCount(); ++i)
    if (GetControllerAt(i) == controller) return controller;
  return nullptr;
}
