// The refresh of a controller by its owed update level, the report's layout
// pass over all its views, and the repainting and arranging of the windows
// afterwards.
#include <algorithm>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "layoutcore/document/alerter_manager.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/outline_node.h"
#include "layoutcore/interact/page_grid.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/model/page_cap_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/render/measure.h"
#include "utilkit/thread.h"
#include "widgetkit/draw/gui_view.h"

namespace {

bool HasBandOfExtent(const TXOutlineNode* node) {
  if (!node) return false;
  return node->GetTrailingPart() || (node->GetLeadingPart() && node->GetLeadingPart()->GetFirstValue() != 0);
}

}  // namespace

TXSuccess TXReportController::Refresh() {
  if (m_views.empty()) return TXSuccess::Success();
  if (!m_pRootView) (void)RaiseUpdateLevel(5);
  TXSuccess r = TXSuccess::Success();
  switch (m_nUpdateLevel) {
    case 0:
      return TXSuccess::Success();
    case 1: {
      CGUIView* window = GetParentWindow();
      if (window) window->SuspendRedraw();
      r = m_pRootView->UpdateIfChanged(1);
      if (window) window->ResumeRedraw();
      if (r.Succeeded()) ClearUpdateLevel();
      return r;
    }
    case 2:
      break;
    case 3:
      r = LayoutReport();
      break;
    case 4:
    case 5:
    case 6:
      r = BuildReportLayout(this);
      break;
    default:
      return TXSuccess::Failure();
  }
  if (r.Failed()) return r;  // the level stays for the next attempt
  if (m_pRootView) {
    TXOutlineNode* rows = m_pRootView->GetRowOutline();
    TXOutlineNode* columns = m_pRootView->GetColumnOutline();
    // A report with no banded root sections shows an area of its page.
    if (rows && columns && !HasBandOfExtent(rows) && !HasBandOfExtent(columns)) {
      TXReportFmt* root = m_pReport ? m_pReport->GetFormatRoot() : nullptr;
      const TXReportPageFmt* page = root ? root->GetPageFormat() : nullptr;
      rows->SetTotalSize(page ? page->GetPageHeight() - 400 : 16500);
      columns->SetTotalSize(page ? page->GetPageWidth() - 400 : 11500);
    }
  }
  RepaintWindows();
  ArrangeAuxWindows();
  ClearUpdateLevel();
  return TXSuccess::Success();
}

void TXReportController::RepaintWindows() {
  for (CGUIView* view : m_views) {
    view->SetZoom(m_nZoom);
    view->Invalidate(nullptr);
  }
  for (int horizontal : {0, 1})
    for (int i = 0; i < GetAxisListCount(horizontal); ++i) GetAxisListItem(i, horizontal)->Invalidate(nullptr);
}

void TXReportController::ArrangeAuxWindows() {
  SIZE extent;
  if (!GetExtent(&extent)) return;
  // The first view keeps its place; it learns the extent for its window's
  // scroll bars and autoscroll.
  if (!m_views.empty()) m_views[0]->SetScrollSize(extent);
  for (size_t i = 1; i < m_views.size(); ++i) {
    CGUIView* view = m_views[i];
    const SIZE size = view->GetScrollSize();
    if (size.cx == extent.cx && size.cy == extent.cy) continue;
    view->SetScrollSize(extent);
    view->ScrollTo(POINT{extent.cx / 2, extent.cy / 2});
    view->Invalidate(nullptr);
  }
  ArrangeOutlinePanes();
}

TXSuccess _TXReport::UpdateLayout(TXFirst* /*device*/) {
  if (!m_pFormatRoot) return TXSuccess::Failure();
  const bool gui = TXCurrentThread::IsInterfaceThread();
  if (gui) TXLongOperationGuard(0);
  int level = m_pFormatRoot->GetChangeLevel();
  TXVariableDictionnary* dictionary = GetVariableDictionary();
  const int dataVersion = dictionary ? static_cast<int>(dictionary->GetDataVersion()) : m_nLaidOutDataVersion;
  const int alerterVersion = m_pAlerterManager ? m_pAlerterManager->GetIdCounter() : m_nAlerterVersion;
  // The first layout of a report just read (its laid-out version reset)
  // computes it anew but changes nothing the user made: it leaves the report
  // unmodified, or every document would ask to be saved when closed untouched.
  const bool firstAfterLoad = m_nLaidOutDataVersion == 0 && !m_nModified;
  int edited = level;
  if (dataVersion != m_nLaidOutDataVersion || alerterVersion != m_nAlerterVersion) {
    m_nLaidOutDataVersion = dataVersion;
    m_nAlerterVersion = alerterVersion;
    level = 6;
    m_pFormatRoot->PropagateChangeLevel(6);
  }
  TXPageCapFmt* captions[2] = {m_pFormatRoot->GetPageHeader(), m_pFormatRoot->GetPageFooter()};
  for (TXPageCapFmt* caption : captions)
    if (caption) {
      level = std::max(level, caption->GetChangeLevel());
      edited = std::max(edited, caption->GetChangeLevel());
    }
  if (level > 0 && (edited > 0 || !firstAfterLoad)) m_nModified = 1;
  if (level == 6) ++m_nComputeAsked;
  if (m_nComputeDone < m_nComputeAsked) level = 6;
  TXSuccess result = TXSuccess::Success();
  bool computed = false;
  for (const auto& c : m_controllers) {
    (void)c->RaiseUpdateLevel(level);
    if (c->GetUpdateLevel() == 6) {
      if (c->GetDisplayMode() == 2) {
        (void)m_pFormatRoot->BuildCalcStructure();  // the structure as the display shows it
      } else if (!computed) {
        result = Compute();
        computed = true;
        if (result.Succeeded()) m_nComputeDone = m_nComputeAsked;
      }
      if (result.Failed()) {
        // The old layout stays: nothing is rebuilt from data that failed.
        c->ClearUpdateLevel();
        (void)c->RaiseUpdateLevel(2);
      }
    }
    (void)c->Refresh();  // a failed refresh keeps its level for the next pass
  }
  m_pFormatRoot->ResetChangeLevel();
  for (TXPageCapFmt* caption : captions)
    if (caption) caption->ClearChangeLevel();
  if (level > 0) PostRefreshToViews();
  if (gui) TXLongOperationGuard(1);
  return result;
}
