/*
 * Common behaviour of the views that show a model object within a tree of views. Drawing works
 * from the outside in: the clip is brought into the view's own coordinates, the content is laid
 * out the first time it is visible, and background, content and frame are painted with the surface
 * origin moved to the view. Questions about the controller or the selection climb the parent chain
 * to the top view, while those about report and calculator go through the block format. The origin
 * helper at the end keeps the surface balanced on each way out of a drawing method.
 */
#include "layoutcore/render/element_view.h"

#include <algorithm>

#include "calcweave/report_calculator.h"
#include "layoutcore/charts/sub_view.h"
#include "layoutcore/model/page_cap_fmt.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/render/block_layout.h"
#include "layoutcore/render/border_joints.h"
#include "layoutcore/render/draw_colors.h"
#include "layoutcore/render/ff_table_layout_base.h"
#include "widgetkit/draw/gui_view.h"

TXElementView::TXElementView() = default;
TXElementView::~TXElementView() = default;

// If the model is refused, neither the parent nor the axis position is set. Until this has
// succeeded, SetAxisPosition does nothing and InitComputedBlock fails.
TXSuccess TXElementView::Init(TXFirst* model, TXElementView* parent) {
  TXSuccess r = SetModelObject(model);
  if (!r.Succeeded()) return r;
  m_pAxisPosition = std::make_unique<TXAxisPosition>();
  m_pParent = parent;
  return TXSuccess::Success();
}

// Climbs until a view flagged as top. A chain that ends without one answers null even if its last
// view holds an owner, so callers have to expect null.
TXReportController* TXElementView::GetRootOwner() const {
  const TXElementView* v = this;
  while (!v->IsTopView() && v->m_pParent) v = v->m_pParent;
  return v->IsTopView() ? v->m_pOwner : nullptr;
}

void TXElementView::SetTopOwner(TXReportController* owner) {
  m_pOwner = owner;
  m_pParent = nullptr;
  SetTopFlag(true);
}

// The parent is asked with this view as argument, so that it can answer for that child; a top
// view, or one without a parent, asks itself with null.
TXAreaItemList* TXElementView::GetStructureNode() {
  return IsTopView() || !m_pParent ? CollectAreaItems(nullptr) : m_pParent->CollectAreaItems(this);
}

// The selection keeps model objects, so a view is selected through its model.
bool TXElementView::IsInSelection() const {
  const TXReportController* owner = GetRootOwner();
  const TXSelectionController* selection = owner ? owner->GetSelection() : nullptr;
  return selection && GetModelObject() && selection->IsSelected(GetModelObject());
}

TXBlockFmt* TXElementView::GetBlockFormat() const { return dynamic_cast<TXBlockFmt*>(GetModelObject()); }

// The clip arrives in the coordinates the view is positioned in. A view outside it succeeds
// without being laid out, so layout can be put off until the view is first seen.
TXSuccess TXElementView::Draw(CGUIView* surface, const RECT& clip) {
  RECT local, visible;
  ToLocalRect(clip, &local);
  if (!ClipToBounds(&visible, local)) return TXSuccess::Success();
  if (!IsLaidOut()) {
    TXLongOperationGuard(0);
    TXSuccess r = LayoutContent(surface);
    // Called before the result is tested, so that a failed layout makes the closing call too.
    TXLongOperationGuard(1);
    if (!r.Succeeded()) return r;
    // Set only after success: a layout that failed is tried again at the next draw.
    SetLaidOut(true);
  }
  // From here the view's top left corner is (0, 0) on the surface. For a view at x = 100, a clip
  // starting at 150 becomes an inner clip starting at 50.
  TXOriginShift shift(surface, POINT{GetX(), GetY()});
  RECT inner = clip;
  shift.UnshiftRect(&inner);
  const RECT own{0, 0, GetWidth(), GetHeight()};
  // The order matters, as each step paints over the one before: fill, content, then the frame on
  // top.
  DrawBackground(surface, own, inner);
  TXSuccess r = DrawContent(surface, inner);
  if (!r.Succeeded()) {
    shift.Restore();
    return r;
  }
  (void)DrawFrame(surface, own);  // frames are decoration: a failure keeps the content
  shift.Restore();
  return TXSuccess::Success();
}

// The clip only decides whether to paint at all; the fill covers the whole rectangle. Pattern 0
// paints nothing, nor does pattern 1 with an automatic back colour or pattern 2 with an automatic
// fore colour. In the remaining cases an automatic colour falls back to black in front and white
// behind.
void TXElementView::DrawBackground(CGUIView* surface, const RECT& rect, const RECT& clip) {
  const TXBlockFmt* block = GetBlockFormat();
  if (!block || !surface || TXIsEmpty(TXIntersect(rect, clip))) return;
  const int pattern = static_cast<int>(block->m_nFillWord);
  if (pattern == 0) return;
  if (pattern == 1 && block->m_backColor.IsAutomatic()) return;
  if (pattern == 2 && block->m_foreColor.IsAutomatic()) return;
  surface->SetPattern(pattern);
  surface->SetColors(block->m_foreColor.IsAutomatic() ? RGB(0, 0, 0) : TXToColorRef(block->m_foreColor),
                     block->m_backColor.IsAutomatic() ? RGB(255, 255, 255) : TXToColorRef(block->m_backColor));
  surface->FillRect(rect);
}

// Looks through the owner page for pieces of kind 3 that show this view. The smallest x and y are
// taken separately, so pieces at (1000,100) and (400,900) give (400,100), which need not be the
// corner of either. The answer is 1 only when a non-zero page grid mode let the first piece
// decide; 0 with (0,0) can also mean that no piece was found.
int TXElementView::GetPieceOrigin(POINT* out) const {
  *out = POINT{0, 0};
  const TXReportPage* page = GetOwnerPage();
  bool first = true;
  for (int i = 0; page && i < page->GetItemCount(); ++i) {
    const auto* piece = dynamic_cast<const TXSubView*>(page->GetItem(i));
    if (!piece || piece->GetItemKind() != 3 || piece->GetElementView() != this) continue;
    // The first piece replaces the initial (0,0) outright; taking the minimum with it would hold
    // positive positions at 0.
    if (first) {
      *out = POINT{piece->GetX(), piece->GetY()};
      first = false;
      const TXReportController* owner = GetRootOwner();
      if (owner && owner->GetPageGridMode() != 0) return 1;  // continuous: one piece per view
      continue;
    }
    out->x = std::min<LONG>(out->x, piece->GetX());
    out->y = std::min<LONG>(out->y, piece->GetY());
  }
  return 0;
}

// The new accessor replaces the stored one only once it is initialised, so a failure answers null
// and keeps the old one. The view retains ownership: callers must not delete the result, nor use
// it after a later successful fetch.
TXComputedBlock* TXElementView::FetchAccessor() {
  auto accessor = std::make_unique<TXComputedBlock>();
  if (!GetBlockAccessor(*accessor).Succeeded()) return nullptr;
  m_pAccessor = std::move(accessor);
  return m_pAccessor.get();
}


void TXElementView::SetAxisPosition(const TXAxisPosition& position) {
  if (m_pAxisPosition) m_pAxisPosition->CopyFrom(position);
}

// Needs the whole chain of block format, report, calculator, resolved structure and axis position;
// a gap anywhere gives Failure and leaves the passed block uninitialised.
TXSuccess TXElementView::InitComputedBlock(TXComputedBlock& cells) const {
  const TXBlockFmt* block = GetBlockFormat();
  TXReportInterface* report = block ? block->GetOwnerReport() : nullptr;
  TXReportCalculator* calc = report ? report->GetCalculator() : nullptr;
  TXBlockDescr* structure = block && calc ? calc->ResolveComputed(block->GetCalcStruct()) : nullptr;
  if (!calc || !structure || !m_pAxisPosition) return TXSuccess::Failure();
  return cells.Init(calc, structure, *m_pAxisPosition);
}

TXSuccess TXElementView::GetBlockAccessor(TXComputedBlock& accessor) const {
  // Our calculator's accessor is the computed block itself.
  return InitComputedBlock(accessor);
}

TXPageCapFmt* TXElementView::GetPageCaptionFormat(int, bool) const { return nullptr; }

// On success the caller owns the piece; on failure the output is null. Up to four caption bands
// are added, a leading and a trailing one for each of the two axes.
TXSuccess TXElementView::CreatePiece(TXSubView** out, int variant) {
  *out = nullptr;
  auto piece = std::make_unique<TXSubView>(variant != 0);
  TXSuccess r = piece->Bind(this);
  if (!r.Succeeded()) return r;
  for (int axis = 0; axis < 2; ++axis)
    for (bool trailing : {false, true}) {
      TXPageCapFmt* caption = GetPageCaptionFormat(axis, trailing);
      if (!caption) continue;
      auto band = std::make_unique<TXPieceBand>();
      // A band that cannot be bound is dropped and the piece is delivered without it. The pointer
      // is released only after a successful Bind, so the failed band is still deleted here.
      if (band->Bind(caption).Succeeded()) piece->SetBand(axis, trailing, band.release());
    }
  *out = piece.release();
  return TXSuccess::Success();
}

TXSuccess TXElementView::DrawFrame(CGUIView* surface, const RECT& rect) {
  const TXBlockFmt* block = GetBlockFormat();
  if (!surface || !block || !block->GetBorderGroup()) return TXSuccess::Success();
  const TXReportController* owner = GetRootOwner();
  const bool gridLayout = dynamic_cast<const TXFFTableLayoutBase*>(this) || dynamic_cast<const TXBlockLayout*>(this);
  // Set only in display mode 2, and never for the two table layout classes tested above.
  const int drawMissing = !gridLayout && owner && owner->GetDisplayMode() == 2 ? 1 : 0;
  DrawRectBorders(surface, rect, block->GetBorderGroup(), drawMissing);
  return TXSuccess::Success();
}

TXAreaItemList* TXElementView::CollectAreaItems(TXElementView*) { return nullptr; }

// Only a change level of exactly 1 leads to an update; any other level, or no block format, counts
// as success.
TXSuccess TXElementView::UpdateIfChanged(int level) {
  const TXBlockFmt* block = GetBlockFormat();
  return block && block->GetChangeLevel() == 1 ? Update(level) : TXSuccess::Success();
}

bool TXElementView::CanResize(int) const { return !IsPlaceholder(); }

void TXElementView::BeginUserAction(uint32_t textId) {
  const TXBlockFmt* block = GetBlockFormat();
  if (TXReportInterface* report = block ? block->GetOwnerReport() : nullptr) report->RunUserAction(textId);
}

void TXElementView::EndUserAction(int keep) {
  const TXBlockFmt* block = GetBlockFormat();
  if (TXReportInterface* report = block ? block->GetOwnerReport() : nullptr) report->EndUserAction(keep);
}

// Draws up to four bands just inside the frame, four pixels thick; bits 1, 2, 4 and 8 of noBand
// leave out left, right, top and bottom. At one unit per pixel, a frame of (0,0,100,60) shrinks to
// (4,4,97,57). Its left band then has squares at y 4-8, 28-32 and 53-57, with fill at 9-27 and
// 33-52.
void TXElementView::DrawHandleFrame(CGUIView* surface, const TXHandleFrame& frame, int squares) {
  if (!surface) return;
  const int px = surface->PixelsX(1), py = surface->PixelsY(1);
  const int bx = surface->PixelsX(4), by = surface->PixelsY(4);
  const RECT r{frame.rect.left + bx, frame.rect.top + by, frame.rect.right - bx + px, frame.rect.bottom - by + py};
  RECT clip;
  // Without a clip box nothing is drawn, and the surface's colours and pattern are still
  // untouched.
  if (!surface->GetClipBox(&clip)) return;
  surface->SetColors(RGB(0, 0, 0), RGB(255, 255, 255));
  surface->SetPattern(11);
  const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
  // The squares of a band along its length: the two corners (or none for
  // the top and bottom bands, whose corners belong to the side bands) and
  // the middle; the band is filled between them, a pixel short of each.
  auto band = [&](RECT b, bool vertical, bool corners) {
    const int lo = vertical ? b.top : b.left, hi = vertical ? b.bottom : b.right;
    const int mid = vertical ? midY : midX, half = (vertical ? by : bx) / 2, gap = vertical ? py : px;
    const int size = vertical ? by : bx;
    auto part = [&](int a, int z) {
      RECT s = b;
      (vertical ? s.top : s.left) = a;
      (vertical ? s.bottom : s.right) = z;
      return s;
    };
    // Without squares the band is handled in one piece, corners included where it has them.
    if (!squares) {
      TXItemView::RedrawIntersection(surface, b, clip);
      return;
    }
    const int firstEnd = corners ? lo + size + gap : lo + gap;
    const int lastStart = corners ? hi - size - gap : hi - gap;
    TXItemView::RedrawIntersection(surface, part(firstEnd, mid - half - gap), clip);
    TXItemView::RedrawIntersection(surface, part(mid - half + size + gap, lastStart), clip);
    if (corners) {
      TXItemView::ApplyIntersection(surface, part(lo, lo + size), clip);
      TXItemView::ApplyIntersection(surface, part(hi - size, hi), clip);
    }
    TXItemView::ApplyIntersection(surface, part(mid - half, mid - half + size), clip);
  };
  if (!(frame.noBand & 1)) band(RECT{r.left, r.top, r.left + bx, r.bottom}, true, true);
  if (!(frame.noBand & 2)) band(RECT{r.right - bx, r.top, r.right, r.bottom}, true, true);
  // Top and bottom start and end one band width further in, so the corners already covered by the
  // side bands are not drawn twice.
  if (!(frame.noBand & 4)) band(RECT{r.left + bx, r.top, r.right - bx, r.top + by}, false, false);
  if (!(frame.noBand & 8)) band(RECT{r.left + bx, r.bottom - by, r.right - bx, r.bottom}, false, false);
  // The surface is left with pattern 2, whatever it had before the call; the colours stay black on
  // white.
  surface->SetPattern(2);
}

// ---- TXOriginShift.

TXOriginShift::TXOriginShift(CGUIView* surface) : m_pSurface(surface) {
  if (surface) m_saved = surface->GetOrigin();
}

// Delegating first matters: the current origin is saved before it is moved. With a null surface
// only the offset is tracked, and the unshift methods still work.
TXOriginShift::TXOriginShift(CGUIView* surface, POINT offset) : TXOriginShift(surface) {
  m_offset = offset;
  if (surface) surface->SetOrigin(POINT{m_saved.x + offset.x, m_saved.y + offset.y});
}

// Covers early returns. After an explicit Restore it does nothing, so an origin set by someone
// else in the meantime is not overwritten.
TXOriginShift::~TXOriginShift() {
  if (!m_bRestored) Restore();
}

void TXOriginShift::Restore() {
  m_bRestored = true;
  if (m_pSurface) m_pSurface->SetOrigin(m_saved);
}

// The new origin is the saved one plus the accumulated offset, not the surface's current origin:
// an offset of (100,50) moved by (10,0) gives the saved origin plus (110,50). Restore does not
// reset the offset, so a move after it continues from the old total. Clearing the flag makes the
// destructor restore again.
void TXOriginShift::MoveBy(POINT delta) {
  m_offset.x += delta.x;
  m_offset.y += delta.y;
  m_bRestored = false;
  if (m_pSurface) m_pSurface->SetOrigin(POINT{m_saved.x + m_offset.x, m_saved.y + m_offset.y});
}

// Turns coordinates from before the shift into shifted ones by subtracting the offset alone; the
// saved origin plays no part.
void TXOriginShift::UnshiftRect(RECT* rect) const {
  rect->left -= m_offset.x;
  rect->right -= m_offset.x;
  rect->top -= m_offset.y;
  rect->bottom -= m_offset.y;
}

void TXOriginShift::UnshiftPoint(POINT* point) const {
  point->x -= m_offset.x;
  point->y -= m_offset.y;
}
