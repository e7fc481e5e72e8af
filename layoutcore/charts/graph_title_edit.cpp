/*
 * Runs the in-place edit of a chart title from the double click to the changed chart. The title
 * part tests the clicked point and starts the edit through the selection; the editor then takes
 * its text and rectangle from the drawn scene, and its font, alignment and colours from the title
 * format. Both sides reach the scene through the selection's current item, so the chart view has
 * to stay current and keep its engine while these are read. Commit writes back to the chart block
 * inside one user action and posts the follow-up command.
 */
#include "layoutcore/charts/graph_title_edit.h"

#include "dataforge/dictionary/formula_text.h"
#include "layoutaid/font.h"
#include "layoutcore/charts/context_graphic.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_engine.h"
#include "layoutcore/charts/graph_sel_item.h"
#include "layoutcore/charts/graph_view.h"
#include "layoutcore/charts/graphic_scene.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/selection_controller.h"
#include "widgetkit/bar_controls.h"
#include "win32/message_queue.h"
#include "win32/win_messages.h"

namespace {
// Keeps the high byte of each component: 0x8000 becomes 128.
COLORREF ToColorRef(const TXRptColor& c) { return RGB(c.GetRed() >> 8, c.GetGreen() >> 8, c.GetBlue() >> 8); }
}  // namespace

TXGraphTitleEdit::TXGraphTitleEdit(TXSelectionController* selection, TXGraphTitleFormat* title)
    : TXEIPEdit(selection), m_pTitle(title) {}

// Null when there is no selection, when its current item is not a chart view, or when that view
// has no engine at the moment.
TXGraphEngine* TXGraphTitleEdit::FindEngine(const TXSelectionController* selection) {
  auto* view = selection ? dynamic_cast<TXGraphView*>(selection->GetCurrentHitItem()) : nullptr;
  return view ? view->GetBlockCtx() : nullptr;
}

bool TXGraphTitleEdit::GetInitialText(TXString& text) {
  TXGraphEngine* engine = FindEngine(GetSelection());
  auto* frame = engine ? dynamic_cast<TXGraphicGroup*>(engine->FindTitleElement()) : nullptr;
  // Also refuses when the block now holds a different title from the one this edit was opened for.
  if (!frame || !m_pTitle || engine->GetBlockFmt()->GetTitle() != m_pTitle) return false;
  text = TXString();
  // Children that are not captions are skipped, and with several captions the last one wins; with
  // none the edit starts empty but still succeeds.
  for (int i = 0; i < frame->GetChildCount(); ++i)
    if (const auto* caption = dynamic_cast<const TXNamedRectElement*>(frame->GetChild(i))) text = caption->GetCaption();
  return true;
}

bool TXGraphTitleEdit::GetFont(TXEIPFont& font) {
  if (!m_pTitle) return false;
  TXFont own;
  m_pTitle->GetFont(own);  // the dialogs' default when the title has none
  font.face = own.GetName();
  font.size = static_cast<int16_t>(own.GetSize());
  font.flags = own.GetStyle();
  return true;
}

// The title's codes 4 left, 2 centred, 3 right.
int TXGraphTitleEdit::GetAlignment() {
  // Translates to the editor's own codes: 2 stays 2, 3 becomes 1, and 4 or anything else becomes
  // 0. Without a title it answers centred.
  const int code = m_pTitle ? m_pTitle->GetHorizontalAlignment() : 2;
  return code == 2 ? 2 : code == 3 ? 1 : 0;
}

bool TXGraphTitleEdit::GetTextColor(COLORREF& colour) {
  if (!m_pTitle) return false;
  colour = ToColorRef(m_pTitle->GetTextColor());
  return true;
}

bool TXGraphTitleEdit::GetBackColor(COLORREF& colour) {
  GRAInterior fill;
  if (!m_pTitle || !m_pTitle->GetInterior(fill)) return false;
  const TXColor& c = fill.GetForeColor();
  colour = RGB(c.red >> 8, c.green >> 8, c.blue >> 8);
  return true;
}

bool TXGraphTitleEdit::GetEditRect(RECT& rect) {
  TXGraphEngine* engine = FindEngine(GetSelection());
  TXGraphicElement* frame = engine ? engine->FindTitleElement() : nullptr;
  if (!frame || GetSelection()->GetCount() == 0) return false;
  const RECT chart = GetSelection()->GetEntryRect(0);
  const RECT& r = frame->GetBounds();
  // The frame's bounds are relative to the chart, so they are shifted by the chart's place: a left
  // of 100 in a chart at 150 gives 250.
  rect = RECT{r.left + chart.left, r.top + chart.top, r.right + chart.left, r.bottom + chart.top};
  return !TXIsEmpty(rect);
}

void TXGraphTitleEdit::MirrorText() {
  TXString text;
  (void)GetText(text);
  if (TXBarControl* bar = TXBarControls::Find(kFormulaBar)) {
    // The bar gets a quoted text formula, so Sales appears as ="Sales".
    bar->SetText(TXMakeTextFormula(text.str()));
    bar->SetModified(true);
  }
}

int TXGraphTitleEdit::Commit() {
  TXGraphBlockFmt* block = m_pTitle ? m_pTitle->GetOwner() : nullptr;
  if (!block || block->GetTitle() != m_pTitle) return 0;
  TXString text;
  (void)GetText(text);
  auto* report = dynamic_cast<_TXReport*>(block->GetOwnerReport());
  if (report) report->RunUserAction(kActionTitle);
  // Whether the edit changed anything is judged by this variable before and after SetFormula, not
  // by comparing texts.
  const uint32_t before = m_pTitle->GetFormulaVariable();
  block->ChangeAll();
  m_pTitle->SetFormula(text);
  const bool changed = m_pTitle->GetFormulaVariable() != before;
  if (changed) TXBlockFmt::PropagateChangeLevel(block, TXBlockFmt::kLevelContent);
  // Runs even when the formula stayed the same, to follow up ChangeAll; a content change has to be
  // propagated before it.
  block->ExecuteChanges(1);
  if (report) report->EndUserAction(changed ? 1 : 0);
  AfterEdit();
  return 1;
}

// Posted rather than sent, so the command is handled only after this call has returned. The parent
// is looked up from the editor's window, which must still exist here.
void TXGraphTitleEdit::AfterEdit() {
  (void)::PostMessage(::GetParent(m_hWnd), WM_COMMAND, kCommandApplyFormulaBar, 1);
}

// ---- The title part's double click.

bool TXGraphTitleItem::OnDoubleClick(TXSelectionController* selection, POINT point) {
  TXGraphEngine* engine = TXGraphTitleEdit::FindEngine(selection);
  TXGraphicElement* frame = engine ? engine->FindTitleElement() : nullptr;
  if (!GetBlock() || !frame) return TXGraphSelItem::OnDoubleClick(selection, point);
  const RECT& r = frame->GetBounds();
  const RECT inner{r.left + kEditMargin, r.top + kEditMargin, r.right - kEditMargin, r.bottom - kEditMargin};
  // Left and top edges count as inside, right and bottom do not. A frame no wider or higher than
  // two margins has no inside, so its double clicks go to the base class.
  const bool inside = point.x >= inner.left && point.x < inner.right && point.y >= inner.top && point.y < inner.bottom;
  if (!inside) return TXGraphSelItem::OnDoubleClick(selection, point);
  return OpenInPlaceEditor(selection);
}

bool TXGraphTitleItem::OpenInPlaceEditor(TXSelectionController* selection) {
  if (!selection || !GetBlock()) return false;
  // The edit may lay the chart out again, which releases the scene's
  // references to this part.
  AddReference();
  const bool edited = selection->RunInPlaceEdit(std::make_unique<TXGraphTitleEdit>(selection, GetTitle())) != 0;
  // This may drop the last reference, so the result sits in a local and no member is read
  // afterwards.
  Release(this);
  return edited;
}
