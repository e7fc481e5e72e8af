/*
 * Paints a tree of chart elements, finds what lies under a point, and selects and drags elements,
 * all through a zoom and an offset between logical and device units. The scene puts itself in a
 * global before it works, and the elements take their device and transform from there, so an
 * element called with no current scene draws nothing. Groups own their children; a frame also
 * gives them coordinates of their own, which a scope object switches to and back. Selecting draws
 * nothing at once: it queues marks that are run later, on as many devices as needed. Dragging is a
 * mode with phases, each measured from the point where the press began.
 */
#include "layoutcore/charts/graphic_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "layoutcore/charts/context_graphic.h"
#include "layoutcore/charts/graph_geometry.h"
#include "layoutcore/charts/graph_sel_item.h"
#include "layoutcore/charts/shared_graphic_contexts.h"
#include "widgetkit/draw/chart_surface.h"

namespace {

// Not owned. There is one for the whole process, so scenes take turns, and a scene that is
// destroyed while current sets it back to null.
TXGraphicScene* g_current = nullptr;

// The group handle walk: the child being enumerated and its handle count.
int g_walkChild = 0;
int g_walkHandle = 0;

// A line or a fill counts only when the context exists, has that part and the part's flag is set;
// a null context has neither.
bool HasLine(const TXContextGraphic* c) { return c && c->GetBorder() && c->GetBorder()->GetFlag(); }
bool HasFill(const TXContextGraphic* c) { return c && c->GetInterior() && c->GetInterior()->GetFlag(); }

// Rectangles are half-open, so ones that only touch do not intersect: 0 to 10 and 10 to 20 give
// left 10 and right 10, which is empty. `out` is written only on success.
bool Intersect(const RECT& a, const RECT& b, RECT* out = nullptr) {
  const RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
  if (r.left >= r.right || r.top >= r.bottom) return false;
  if (out) *out = r;
  return true;
}

bool IsEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// An empty side is ignored, not merged. RecomputeBounds starts from an all-zero rectangle, and
// merging it would stretch every group to the origin.
RECT Union(const RECT& a, const RECT& b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

bool InRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Puts the sides in order, for a rectangle whose corners were dragged or mapped past each other.
RECT Normalised(const RECT& r) {
  return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
              std::max(r.top, r.bottom)};
}

// The eight handles of a rectangle, clockwise from the top-left.
POINT RectHandle(const RECT& r, int index) {
  const LONG mx = r.left + (r.right - r.left) / 2, my = r.top + (r.bottom - r.top) / 2;
  switch (index) {
    case 0: return POINT{r.left, r.top};
    case 1: return POINT{mx, r.top};
    case 2: return POINT{r.right, r.top};
    case 3: return POINT{r.right, my};
    case 4: return POINT{r.right, r.bottom};
    case 5: return POINT{mx, r.bottom};
    case 6: return POINT{r.left, r.bottom};
    default: return POINT{r.left, my};
  }
}

// The far sides are one past the largest coordinates, which keeps a flat line from being empty:
// (0,5) to (10,5) gives {0,5,11,6}, so the half-open tests still find its points.
RECT PointsBounds(const std::vector<POINT>& points) {
  if (points.empty()) return RECT{0, 0, 0, 0};
  RECT r{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const POINT& p : points) {
    r.left = std::min(r.left, p.x);
    r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x);
    r.bottom = std::max(r.bottom, p.y);
  }
  ++r.right;
  ++r.bottom;
  return r;
}

// Runs `f` with the tracking context on the device and drawing code 0 after.
template <class F>
void WithTracking(TXChartSurface* device, F f) {
  // `f` runs even without a device, because callers also do work in it that is not drawing. The
  // code is set to 0 afterwards, not to what it was before.
  if (device)
    if (TXContextGraphic* t = GetTrackingGraphicContext()) (void)t->ApplyTo(*device, 1, 1, 0);
  f();
  if (device) (void)device->SetDrawingCode(0);
}

}  // namespace

// ---- Resize scale.

void ComputeResizeScale(const RECT& b, POINT delta, int kind, POINT& offset, double& sx, double& sy) {
  // Turns the drag of one handle into a scale and a shift of the top-left corner. Dragging a left
  // or top side must leave the opposite side in place, which takes both: a box 100 wide pulled by
  // 25 at handle 7 gets sx 0.75 and a shift of (0.75 - 1) * -100 = 25, so its left moves by 25 and
  // its right stays.
  const double w = b.right - b.left, t = b.bottom - b.top;
  const double dx = delta.x, dy = delta.y;
  // A box without width or height keeps scale 1 in that direction instead of dividing by zero.
  const double fx = w != 0 ? dx / w : 0, fy = t != 0 ? dy / t : 0;
  sx = sy = 1;
  double ox = 0, oy = 0;
  switch (kind) {
    case 0: sx = 1 - fx, sy = 1 - fy, ox = (sx - 1) * (b.left - b.right), oy = (sy - 1) * (b.top - b.bottom); break;
    case 1: sy = 1 - fy, oy = (sy - 1) * (b.top - b.bottom); break;
    case 2: sx = 1 + fx, sy = 1 - fy, oy = (sy - 1) * (b.top - b.bottom); break;
    case 3: sx = 1 + fx; break;
    case 4: sx = 1 + fx, sy = 1 + fy; break;
    case 5: sy = 1 + fy; break;
    case 6: sx = 1 - fx, sy = 1 + fy, ox = (sx - 1) * (b.left - b.right); break;
    case 7: sx = 1 - fx, ox = (sx - 1) * (b.left - b.right); break;
    // -1 is a move: a shift with both scales left at 1. Unknown kinds below change nothing.
    case -1: ox = dx, oy = dy; break;
    default: break;
  }
  offset = POINT{static_cast<LONG>(ox), static_cast<LONG>(oy)};
}

// ---- The scene's transform.

void TXGraphicScene::MakeCurrent() { g_current = this; }
TXGraphicScene* TXGraphicScene::Current() { return g_current; }
void TXGraphicScene::ClearCurrent() { g_current = nullptr; }

// Scales first and then subtracts the offset: with zoom 2 and offset 10, 30 becomes 50. The
// fraction is cut off toward zero.
POINT TXGraphicScene::ToDevice(POINT p) const {
  return POINT{static_cast<LONG>(p.x * m_curZoom - m_curOffset.x), static_cast<LONG>(p.y * m_curZoom - m_curOffset.y)};
}

RECT TXGraphicScene::ToDeviceRect(const RECT& r) const {
  const POINT a = ToDevice(POINT{r.left, r.top}), b = ToDevice(POINT{r.right, r.bottom});
  return RECT{a.x, a.y, b.x, b.y};
}

// The inverse of ToDevice, (50 + 10) / 2 = 30 in the same example. Both directions truncate, so a
// point sent there and back may come out one unit off; the zoom must not be 0.
POINT TXGraphicScene::ToLogical(POINT d) const {
  return POINT{static_cast<LONG>((d.x + m_curOffset.x) / m_curZoom), static_cast<LONG>((d.y + m_curOffset.y) / m_curZoom)};
}

RECT TXGraphicScene::ToLogicalRect(const RECT& r) const {
  const POINT a = ToLogical(POINT{r.left, r.top}), b = ToLogical(POINT{r.right, r.bottom});
  return RECT{a.x, a.y, b.x, b.y};
}

// Half the width of a handle shrinks as the resolution grows: 4320 / 1440 gives 3, which is also
// the value used when there is no device or it reports no resolution.
int TXGraphicScene::HandleHalfX() const {
  const int dpi = m_pDevice ? m_pDevice->GetResolutionX() : 0;
  return dpi > 0 ? 4320 / dpi : 3;
}

int TXGraphicScene::HandleHalfY() const {
  const int dpi = m_pDevice ? m_pDevice->GetResolutionY() : 0;
  return dpi > 0 ? 4320 / dpi : 3;
}

// Sets the current transform to an element's own coordinates (`children` true) or to those of its
// parent, in which its bounds are given. It sends the origin and a scale of 1 up the parents and
// keeps where they land: for a frame at left 100 with scale 2 on an untransformed scene that is
// 100 and 2, so inner 5 is drawn at 5 * 2 + 100 = 110.
TXGraphicScene::CoordinateScope::CoordinateScope(const TXGraphicElement* element, bool children)
    : m_scene(g_current) {
  if (!m_scene) return;
  m_offset = m_scene->m_curOffset;
  m_zoom = m_scene->m_curZoom;
  POINT origin{0, 0};
  double scale = 1.0;
  const TXGraphicElement* from = children ? element : element->GetParent();
  if (from) {
    from->MapToDevice(origin, scale);
  } else {
    // The top element has no parent to map through, so the scene's base transform is taken as it
    // is.
    origin = POINT{-m_scene->m_offset.x, -m_scene->m_offset.y};
    scale = m_scene->m_zoom;
  }
  // ToDevice subtracts the offset, hence the origin is stored negated.
  m_scene->m_curOffset = POINT{-origin.x, -origin.y};
  m_scene->m_curZoom = scale;
}

// Restores the scene that was current at the start, so nested scopes unwind in order even if
// another scene has become current meanwhile.
TXGraphicScene::CoordinateScope::~CoordinateScope() {
  if (!m_scene) return;
  m_scene->m_curOffset = m_offset;
  m_scene->m_curZoom = m_zoom;
}

// ---- TXGraphicElement.

TXGraphicElement::~TXGraphicElement() {
  // The link is cleared before the parent is told. RemoveChild deletes a child that still points
  // to it, which would delete this element a second time; with the link null it only drops the
  // list entry.
  TXGraphicGroup* parent = m_pParent;
  m_pParent = nullptr;
  if (parent) parent->RemoveChild(this);
  TXContextGraphic::Release(m_pContext);
}

// The new reference is taken before the old one is released, so setting the context already held
// cannot free it.
void TXGraphicElement::SetContext(TXContextGraphic* context) {
  if (context) context->AddReference();
  TXContextGraphic::Release(m_pContext);
  m_pContext = context;
}

// An element without a context inherits the nearest one above it, and the shared default when no
// ancestor has any.
TXContextGraphic* TXGraphicElement::GetEffectiveContext() const {
  for (const TXGraphicElement* e = this; e; e = e->m_pParent)
    if (e->m_pContext) return e->m_pContext;
  return GetDefaultGraphicContext();
}

void TXGraphicElement::SetBounds(const RECT& rect) {
  m_bounds = rect;
  if (m_pParent) m_pParent->MarkBoundsDirty();
}

// Marks the element and all its ancestors, since the bounds of a group depend on everything
// beneath it, and returns the top one.
TXGraphicElement* TXGraphicElement::MarkBoundsDirty() {
  TXGraphicElement* e = this;
  for (;;) {
    e->m_nFlags |= kBoundsDirty;
    if (!e->m_pParent) return e;
    e = e->m_pParent;
  }
}

TXGraphicElement* TXGraphicElement::GetRoot() {
  TXGraphicElement* e = this;
  while (e->m_pParent) e = e->m_pParent;
  return e;
}

namespace {
// The scene's own root knows its scene.
class TXSceneRoot : public TXGraphicGroup {
 public:
  explicit TXSceneRoot(TXGraphicScene* scene) : m_pScene(scene) {}
  TXGraphicScene* m_pScene;
};
}  // namespace

TXGraphicScene* TXGraphicElement::GetScene() {
  auto* root = dynamic_cast<TXSceneRoot*>(GetRoot());
  return root ? root->m_pScene : nullptr;
}

// Only the topmost element applies the scene's zoom and offset; the others pass the point upward.
// A frame overrides this to apply its own transform first.
void TXGraphicElement::MapToDevice(POINT& point, double& scale) const {
  if (m_pParent) {
    m_pParent->MapToDevice(point, scale);
    return;
  }
  TXGraphicScene* s = g_current;
  const double zoom = s ? s->BaseZoom() : 1.0;
  const POINT offset = s ? s->BaseOffset() : POINT{0, 0};
  point = POINT{static_cast<LONG>(point.x * zoom - offset.x), static_cast<LONG>(point.y * zoom - offset.y)};
  scale *= zoom;
}

// Returns null when there is no device, which callers take as the sign to draw nothing. The three
// flags choose whether line, fill and font are set on the device.
TXChartSurface* TXGraphicElement::ApplyContext(int line, int fill, int font) const {
  TXChartSurface* device = g_current ? g_current->GetDevice() : nullptr;
  if (!device) return nullptr;
  TXContextGraphic* c = GetEffectiveContext();
  // A scaled context follows its source as it is when drawn.
  if (auto* scaled = dynamic_cast<TXScaledContextGraphic*>(c)) scaled->Sync();
  if (c) (void)c->ApplyTo(*device, line, fill, font);
  return device;
}

// Bounds are in the parent's coordinates, hence the scope. The area is widened by half a handle on
// each side because handles are centred on the edges and would otherwise leave their outer halves
// unpainted. An element without a parent is not invalidated.
void TXGraphicElement::Invalidate(int erase) {
  if (!m_pParent || !g_current) return;
  RECT r;
  {
    TXGraphicScene::CoordinateScope scope(this, false);
    r = Normalised(g_current->ToDeviceRect(GetBounds()));
  }
  r.left -= g_current->HandleHalfX();
  r.right += g_current->HandleHalfX();
  r.top -= g_current->HandleHalfY();
  r.bottom += g_current->HandleHalfY();
  g_current->InvalidateRect(r);
  (void)erase;  // the sink repaints with its background erased either way
}

// The old area is invalidated before the ancestors are marked, so what is drawn there now gets
// repainted.
void TXGraphicElement::Touch(int erase) {
  Invalidate(erase);
  if (m_pParent) m_pParent->MarkBoundsDirty();
}

// Answering false past the last index is what ends the loops that walk the handles.
bool TXGraphicElement::GetHandle(int index, POINT& point, int& kind) {
  if (index < 0 || index > 7) return false;
  point = RectHandle(GetBounds(), index);
  kind = index;
  return true;
}

// The first handle within reach wins, with the limits included. A plain group's handles give -2
// and no handle gives -1, so callers test for a kind of 0 or more.
int TXGraphicElement::HandleKindAt(POINT point) {
  const int hx = g_current ? g_current->HandleHalfX() : 3, hy = g_current ? g_current->HandleHalfY() : 3;
  POINT h;
  int kind = 0;
  for (int i = 0; GetHandle(i, h, kind); ++i)
    if (std::abs(h.x - point.x) <= hx && std::abs(h.y - point.y) <= hy) return kind;
  return -1;
}

// Selecting queues kind 4 and deselecting kind 6, and both draw the same marks; kinds outside 4 to
// 6 are ignored.
void TXGraphicElement::RunOverlay(const RECT& paintRect, int kind) {
  if (kind < 4 || kind > 6 || !g_current) return;
  WithTracking(g_current->GetDevice(), [&] { DrawSelectionMarks(paintRect); });
}

// Handles come in the element's inner coordinates, so the scope with `children` true is needed
// here, unlike for the outline. The clip decides by the centre of a handle, and a centre exactly
// on the clip's edge is still drawn.
void TXGraphicElement::DrawHandles(const RECT& clip) {
  TXChartSurface* device = g_current ? g_current->GetDevice() : nullptr;
  if (!device) return;
  const int hx = g_current->HandleHalfX(), hy = g_current->HandleHalfY();
  TXGraphicScene::CoordinateScope scope(this, true);
  std::vector<POINT> drawn;
  POINT h;
  int kind = 0;
  for (int i = 0; GetHandle(i, h, kind); ++i) {
    const POINT d = g_current->ToDevice(h);
    // Several shapes of a group can have corners on the same device point; each such point gets a
    // single handle.
    if (std::any_of(drawn.begin(), drawn.end(), [&](const POINT& p) { return p.x == d.x && p.y == d.y; })) continue;
    drawn.push_back(d);
    // The clip is in the scene's logical units.
    const POINT at{static_cast<LONG>((d.x + g_current->BaseOffset().x) / g_current->BaseZoom()),
                   static_cast<LONG>((d.y + g_current->BaseOffset().y) / g_current->BaseZoom())};
    if (at.x < clip.left || at.x > clip.right || at.y < clip.top || at.y > clip.bottom) continue;
    device->DrawHandle(RECT{d.x - hx, d.y - hy, d.x + hx, d.y + hy});
  }
}

void TXGraphicElement::DrawSelectionMarks(const RECT& clip) { DrawHandles(clip); }

void TXGraphicElement::DrawOutlineRect(const RECT& rect) const {
  TXChartSurface* device = g_current ? g_current->GetDevice() : nullptr;
  if (!device) return;
  TXGraphicScene::CoordinateScope scope(this, false);
  device->DrawRectangle(g_current->ToDeviceRect(rect), true, false);
}

// One step of a drag. After the first phase the outline at the previous point is drawn again
// before the new one; phase 3 applies the change instead of drawing. Both distances are taken from
// the anchor, so rounding does not add up over many steps: with the anchor at 100, a step from 110
// to 130 redraws the outline at +10 and then draws it at +30.
bool TXGraphicElement::DragResize(POINT start, POINT point, int phase, int /*argument*/, int handleKind) {
  const POINT a = g_current ? g_current->GetAnchor() : POINT{0, 0};
  if (phase != 0) DrawTrackOutline(handleKind, POINT{start.x - a.x, start.y - a.y});
  if (phase == 3) {
    (void)ApplyDrag(handleKind, POINT{point.x - a.x, point.y - a.y});  // a shape that cannot take it stays
  } else {
    DrawTrackOutline(handleKind, POINT{point.x - a.x, point.y - a.y});
  }
  return true;
}

bool TXGraphicElement::DragMove(POINT start, POINT point, int phase, int argument) {
  return DragResize(start, point, phase, argument, -1);
}

TXGraphicElement* TXGraphicElement::ElementAt(POINT point) { return HitTest(point) ? this : nullptr; }

// Answers 1 for a handle, 0 for the body and 3 for neither. Handles are tried first because they
// overlap the body at its edges. The two tests use different coordinates, inner ones for handles
// and the parent's for the body.
int TXGraphicElement::HitPart(POINT devicePoint, int& handleKind) {
  handleKind = -1;
  if (!g_current) return 3;
  {
    TXGraphicScene::CoordinateScope scope(this, true);
    const int kind = HandleKindAt(g_current->ToLogical(devicePoint));
    if (kind >= 0) {
      handleKind = kind;
      return 1;
    }
  }
  TXGraphicScene::CoordinateScope scope(this, false);
  return HitTest(g_current->ToLogical(devicePoint)) ? 0 : 3;
}

// A negative kind means the body was grabbed, so the drag moves the element instead of resizing
// it.
bool TXGraphicElement::TrackDrag(POINT start, POINT point, int phase, int argument, int handleKind) {
  return handleKind < 0 ? DragMove(start, point, phase, argument)
                        : DragResize(start, point, phase, argument, handleKind);
}

// ---- TXGraphicGroup.

TXGraphicGroup::TXGraphicGroup(const TXString& name, TXContextGraphic* context, TXGraphSelItem* part)
    : m_name(name) {
  // Starts dirty, so the first request for the bounds gathers them from whatever children exist by
  // then.
  m_nFlags = kVisible | kHitEnabled | kBoundsDirty;
  if (context) SetContext(context);
  SetAttachedPart(part);
  // A group created without a name is found by the key of its part; a given name takes precedence.
  if (m_name.IsEmpty() && part) m_name = part->GetKey();
}

TXGraphicGroup::~TXGraphicGroup() {
  DeleteChildren();
  SetAttachedPart(nullptr);
}

// The group takes ownership and deletes the child later, so the child must not belong to another
// group. A null child changes nothing; either way the root is returned.
TXGraphicElement* TXGraphicGroup::AddChild(TXGraphicElement* child) {
  if (!child) return GetRoot();
  m_children.push_back(child);
  child->SetParentLink(this);
  return MarkBoundsDirty();
}

void TXGraphicGroup::ForgetInScene(TXGraphicElement* child) {
  if (TXGraphicScene* scene = GetScene()) scene->Forget(child);
}

// Reached in two ways: by a caller, when the child is deleted here, and from the child's own
// destructor, when its link is already null and only the list entry goes.
void TXGraphicGroup::RemoveChild(TXGraphicElement* child) {
  for (size_t i = m_children.size(); i-- > 0;) {
    if (m_children[i] != child) continue;
    if (child->GetParent() == this) {
      ForgetInScene(child);
      // With the link cut, the destructor does not call back into this function while the list is
      // being changed.
      child->SetParentLink(nullptr);
      delete child;
    }
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(i));
    MarkBoundsDirty();
    return;
  }
}

void TXGraphicGroup::DeleteChildren() {
  for (size_t i = m_children.size(); i-- > 0;) {
    TXGraphicElement* child = m_children[i];
    // Forgetting comes before the deletion, since the scene climbs the parent links from each
    // selected or queued element to see whether it lies beneath the child.
    ForgetInScene(child);
    child->SetParentLink(nullptr);
    m_children.pop_back();
    delete child;
  }
  MarkBoundsDirty();
}

// The new reference is taken and stored before the old part is released, so whatever the release
// sets off finds the group already consistent.
void TXGraphicGroup::SetAttachedPart(TXGraphSelItem* part) {
  if (part == m_pPart) return;
  if (part) part->AddReference();
  TXGraphSelItem* old = m_pPart;
  m_pPart = part;
  TXGraphSelItem::Release(old);
}

void TXGraphicGroup::RecomputeBounds() {
  RECT r{0, 0, 0, 0};
  for (TXGraphicElement* c : m_children) r = Union(r, c->GetBounds());
  m_bounds = r;
  m_nFlags &= ~kBoundsDirty;
}

// A hidden group answers the shared rectangle and is not recomputed, so its dirty mark lasts until
// it is shown again.
const RECT& TXGraphicGroup::GetBounds() {
  if (!IsVisible()) return GetSharedEmptyRect();
  if (m_nFlags & kBoundsDirty) RecomputeBounds();
  return m_bounds;
}

// Marks the group itself first, so the invalidation that follows works on freshly gathered bounds.
void TXGraphicGroup::Touch(int erase) {
  m_nFlags |= kBoundsDirty;
  TXGraphicElement::Touch(erase);
}

// Strings together the handles of the primitive children; nested groups are skipped. The position
// is kept in globals and `index` only matters when it is 0, which restarts the walk, so callers
// must count up from 0 and finish one group before starting another. Two lines give indexes 0 to 3
// and then false.
bool TXGraphicGroup::GetHandle(int index, POINT& point, int& kind) {
  if (index == 0) g_walkChild = 0, g_walkHandle = 0;
  while (g_walkChild < GetChildCount()) {
    TXGraphicElement* c = m_children[static_cast<size_t>(g_walkChild)];
    int childKind = 0;
    if (c->IsPrimitive() && c->GetHandle(g_walkHandle, point, childKind)) {
      ++g_walkHandle;
      kind = -2;
      return true;
    }
    ++g_walkChild;
    g_walkHandle = 0;
  }
  return false;
}

// Reads the stored bounds, as it is const; Paint has asked for GetBounds just before, which brings
// them up to date.
void TXGraphicGroup::PaintBackground() const {
  if (!(m_nFlags & kBoxed) || !g_current) return;
  const TXContextGraphic* c = GetEffectiveContext();
  const bool line = HasLine(c), fill = HasFill(c);
  if (!line && !fill) return;
  TXChartSurface* device = ApplyContext(1, 1, 0);
  if (!device) return;
  TXGraphicScene::CoordinateScope scope(this, false);
  device->DrawRectangle(g_current->ToDeviceRect(m_bounds), line, fill);
}

// Later children are painted over earlier ones. The hit tests walk the list backwards for that
// reason: what is seen on top is found first.
void TXGraphicGroup::PaintChildren(const RECT& clip) {
  for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->Paint(clip);
}

void TXGraphicGroup::Paint(const RECT& clip) {
  if (!IsVisible()) return;
  RECT cut;
  if (!Intersect(clip, GetBounds(), &cut)) return;
  PaintBackground();
  PaintChildren(cut);
}

void TXGraphicGroup::DrawSelectionMarks(const RECT& clip) {
  TXChartSurface* device = g_current ? g_current->GetDevice() : nullptr;
  // A boxed group without a border of its own would show nothing but handles when selected, so a
  // focus rectangle is added. The drawing code is switched to 1 for it and put back afterwards.
  if (device && (m_nFlags & kBoxed) && !HasLine(GetEffectiveContext())) {
    const int previous = device->SetDrawingCode(1);
    {
      TXGraphicScene::CoordinateScope scope(this, false);
      device->DrawFocusRect(g_current->ToDeviceRect(GetBounds()));
    }
    (void)device->SetDrawingCode(previous);
  }
  DrawHandles(clip);
}

// A boxed group is outlined as one rectangle; otherwise each child draws its own outline for the
// same handle and distance.
void TXGraphicGroup::DrawTrackOutline(int handleKind, POINT delta) {
  if (m_nFlags & kBoxed) {
    RECT moved;
    TXMoveRectSide(GetBounds(), handleKind, delta, moved);
    DrawOutlineRect(moved);
    return;
  }
  for (TXGraphicElement* c : m_children) c->DrawTrackOutline(handleKind, delta);
}

bool TXGraphicGroup::HitTest(POINT point) {
  if (!IsVisible() || !InRect(GetBounds(), point)) return false;
  const POINT inner = ToInner(point);
  for (size_t i = m_children.size(); i-- > 0;)
    if (m_children[i]->HitTest(inner)) return true;
  return false;
}

// The hit mode decides who is selected: 0 gives the group as a whole, 1 asks the children, and
// other modes give nothing. A primitive cannot be selected by itself, so a hit on one counts as a
// hit on the group that holds it.
TXGraphicElement* TXGraphicGroup::ElementAt(POINT point) {
  if (!InRect(GetBounds(), point) || !(m_nFlags & kVisible) || !(m_nFlags & kHitEnabled)) return nullptr;
  if (m_nHitMode == 0) return HitTest(point) ? this : nullptr;
  if (m_nHitMode != 1) return nullptr;
  for (size_t i = m_children.size(); i-- > 0;)
    if (TXGraphicElement* r = m_children[i]->ElementAt(point)) return r->IsPrimitive() ? this : r;
  return nullptr;
}

// The group's own name is compared before its descendants', and among the children the last added
// match is returned first.
TXGraphicElement* TXGraphicGroup::FindByName(const TXString& name) {
  if (m_name == name) return this;
  for (size_t i = m_children.size(); i-- > 0;)
    if (TXGraphicElement* r = m_children[i]->FindByName(name)) return r;
  return nullptr;
}

// The pattern must match the whole name, not a part of it. With `all` false the walk stops at the
// first match, so the list grows by at most one.
bool TXGraphicGroup::CollectMatching(std::vector<TXGraphicElement*>& list, const std::regex& pattern, bool all) {
  if (std::regex_match(m_name.str(), pattern)) {
    list.push_back(this);
    if (!all) return true;
  }
  bool found = false;
  for (size_t i = m_children.size(); i-- > 0;)
    if (m_children[i]->CollectMatching(list, pattern, all)) {
      found = true;
      if (!all) return true;
    }
  return found;
}

bool TXGraphicGroup::CollectNamed(std::vector<TXGraphicElement*>& list, const TXString& name, bool all) {
  if (m_name == name) {
    list.push_back(this);
    if (!all) return true;
  }
  bool found = false;
  for (size_t i = m_children.size(); i-- > 0;)
    if (m_children[i]->CollectNamed(list, name, all)) {
      found = true;
      if (!all) return true;
    }
  return found;
}

// Every child gets the same handle and distance and applies them to its own shape; a child that
// cannot take them does not stop the others.
bool TXGraphicGroup::ApplyDrag(int handleKind, POINT delta) {
  for (size_t i = m_children.size(); i-- > 0;) (void)m_children[i]->ApplyDrag(handleKind, delta);
  MarkBoundsDirty();
  return true;
}

// ---- TXGraphicFrame.

TXGraphicFrame::TXGraphicFrame(const RECT& bounds, const TXString& name, TXContextGraphic* context,
                               TXGraphSelItem* part)
    : TXGraphicGroup(name, context, part) {
  // A frame has the box it is given instead of one gathered from its children. It starts in hit
  // mode 2, in which ElementAt finds neither the frame nor anything inside it until the mode is
  // changed.
  m_bounds = bounds;
  m_nFlags = kVisible | kBoxed | kHitEnabled | kBoundsDirty;
  m_nHitMode = 2;
}

// Only the mark is cleared; gathering the children here would overwrite the given box, and their
// coordinates are not the parent's.
void TXGraphicFrame::RecomputeBounds() { m_nFlags &= ~kBoundsDirty; }

// The inverse of the step in MapToDevice: with the box at left 100, scale 2 and inner offset 5, a
// parent x of 140 gives 40 / 2 + 5 = 25, and (25 - 5) * 2 + 100 leads back to 140. The scale must
// not be 0.
POINT TXGraphicFrame::ToInner(POINT p) const {
  return POINT{static_cast<LONG>((p.x - m_bounds.left) / m_scale + m_offset.x),
               static_cast<LONG>((p.y - m_bounds.top) / m_scale + m_offset.y)};
}

RECT TXGraphicFrame::ToInnerRect(const RECT& r) const {
  const POINT a = ToInner(POINT{r.left, r.top}), b = ToInner(POINT{r.right, r.bottom});
  return RECT{a.x, a.y, b.x, b.y};
}

// The frame's own transform comes first and the parents' after it; the other order would scale the
// position of the frame as well.
void TXGraphicFrame::MapToDevice(POINT& point, double& scale) const {
  point = POINT{static_cast<LONG>((point.x - m_offset.x) * m_scale + m_bounds.left),
                static_cast<LONG>((point.y - m_offset.y) * m_scale + m_bounds.top)};
  scale *= m_scale;
  TXGraphicElement::MapToDevice(point, scale);
}

bool TXGraphicFrame::GetHandle(int index, POINT& point, int& kind) {
  if (!(m_nFlags & kBoxed)) return TXGraphicGroup::GetHandle(index, point, kind);
  if (index < 0 || index > 7) return false;
  // Callers read the handles under the frame's own scope, so sizes are divided by the scale that
  // the scope multiplies back in. With no inner offset, a box 200 wide at scale 2 has its handles
  // from 0 to 100.
  const double w = m_bounds.right - m_bounds.left, t = m_bounds.bottom - m_bounds.top, s = m_scale;
  const LONG ox = m_offset.x, oy = m_offset.y;
  const LONG x0 = -ox, x1 = static_cast<LONG>(w / (2 * s)) - ox, x2 = static_cast<LONG>(w / s) - ox;
  const LONG y0 = -oy, y1 = static_cast<LONG>(t / (2 * s)) - oy, y2 = static_cast<LONG>(t / s) - oy;
  const POINT points[8] = {{x0, y0}, {x1, y0}, {x2, y0}, {x2, y1}, {x2, y2}, {x1, y2}, {x0, y2}, {x0, y1}};
  point = points[index];
  kind = index;
  return true;
}

// The background is drawn in the parent's coordinates, before the clip is narrowed; the children
// then get their own scope and the visible part converted to it.
void TXGraphicFrame::Paint(const RECT& clip) {
  if (!IsVisible() || !g_current) return;
  RECT cut;
  if (!Intersect(clip, GetBounds(), &cut)) return;
  PaintBackground();
  TXChartSurface* device = g_current->GetDevice();
  int token = 0;
  // The token stays 0 when no clip was saved, which is how the end of the function knows whether
  // there is one to restore.
  if (m_nClip && device) {
    token = device->SaveClip();
    TXGraphicScene::CoordinateScope scope(this, false);
    device->IntersectClip(g_current->ToDeviceRect(cut));
  }
  {
    TXGraphicScene::CoordinateScope scope(this, true);
    PaintChildren(ToInnerRect(cut));
  }
  if (token) {
    device->RestoreClip(token);
    device->ReleaseClip(token);
  }
}

// A frame that hands hits to its children is itself hit on the rest of its
// box, as ElementAt finds it there: a selected frame is grabbed by its
// padding (a move), not only by what it holds.
bool TXGraphicFrame::HitTest(POINT point) {
  if (GetHitMode() == 1 && IsVisible() && InRect(GetBounds(), point)) return true;
  return TXGraphicGroup::HitTest(point);
}

// In mode 1 a group inside is preferred, and the frame answers for primitives and for the rest of
// its box; in mode 0 it answers for the whole box without looking inside.
TXGraphicElement* TXGraphicFrame::ElementAt(POINT point) {
  if (!InRect(GetBounds(), point) || !(m_nFlags & kVisible) || !(m_nFlags & kHitEnabled)) return nullptr;
  if (m_nHitMode == 0) return this;
  if (m_nHitMode != 1) return nullptr;
  const POINT inner = ToInner(point);
  for (size_t i = m_children.size(); i-- > 0;)
    if (TXGraphicElement* r = m_children[i]->ElementAt(inner); r && !r->IsPrimitive()) return r;
  return this;
}

// Only the box changes. The children are placed relative to it, so they follow without being
// touched.
bool TXGraphicFrame::ApplyDrag(int handleKind, POINT delta) {
  RECT moved;
  TXMoveRectSide(m_bounds, handleKind, delta, moved);
  m_bounds = moved;
  MarkBoundsDirty();
  return true;
}

// ---- Primitives.

bool TXGraphicShape::HitTest(POINT point) { return InRect(GetBounds(), point); }

TXLineElement::TXLineElement(POINT start, POINT end) : m_start(start), m_end(end) { UpdateBounds(); }

void TXLineElement::UpdateBounds() { m_bounds = PointsBounds({m_start, m_end}); }

bool TXLineElement::GetHandle(int index, POINT& point, int& kind) {
  // The ends have kinds 8 and 9, outside the 0 to 7 of a rectangle's handles, so that MovedEnds
  // can tell an end from a side.
  if (index == 0) point = m_start, kind = 8;
  else if (index == 1) point = m_end, kind = 9;
  else return false;
  return true;
}

void TXLineElement::Paint(const RECT& clip) {
  if (!Intersect(clip, m_bounds) || !g_current) return;
  if (TXChartSurface* device = ApplyContext(1, 0, 0))
    device->DrawLine(g_current->ToDevice(m_start), g_current->ToDevice(m_end));
}

// Works out the moved ends without changing the line, so the outline and the final change share
// the same rules. An unknown kind gives the ends as they are.
void TXLineElement::MovedEnds(int kind, POINT d, POINT& a, POINT& b) const {
  a = m_start;
  b = m_end;
  auto move = [&](POINT& p) { p.x += d.x, p.y += d.y; };
  switch (kind) {
    case -1: move(a), move(b); return;
    case 8: move(a); return;
    case 9: move(b); return;
    default: break;
  }
  if (kind < 0 || kind > 7) return;
  // The end on the dragged side or corner moves; equal coordinates move both.
  const bool left = kind == 0 || kind == 6 || kind == 7, right = kind >= 2 && kind <= 4;
  const bool top = kind <= 2, bottom = kind >= 4 && kind <= 6;
  bool moveA = false, moveB = false;
  // Finds which end lies on the dragged side. For (0,0) to (10,20), the top-left handle picks the
  // first end twice, while the top-right one picks the second for the right side and the first for
  // the top, so both move. The choices are gathered before anything moves, so an end picked twice
  // is shifted only once.
  auto pick = [&](LONG va, LONG vb, bool smaller) {
    if (va == vb) moveA = moveB = true;
    else if ((va < vb) == smaller) moveA = true;
    else moveB = true;
  };
  if (left) pick(a.x, b.x, true);
  if (right) pick(a.x, b.x, false);
  if (top) pick(a.y, b.y, true);
  if (bottom) pick(a.y, b.y, false);
  if (moveA) move(a);
  if (moveB) move(b);
}

void TXLineElement::DrawTrackOutline(int kind, POINT delta) {
  TXChartSurface* device = g_current ? g_current->GetDevice() : nullptr;
  if (!device) return;
  POINT a, b;
  MovedEnds(kind, delta, a, b);
  TXGraphicScene::CoordinateScope scope(this, false);
  device->DrawLine(g_current->ToDevice(a), g_current->ToDevice(b));
}

// The cross product is the distance from the line times its length; comparing it with the longer
// extent avoids a square root. On a line from (0,0) to (100,0) with a reach of 5, the point (50,3)
// gives 300 against 500 and hits, while (50,6) gives 600 and misses. A line of no length is not
// hit at all.
bool TXLineElement::HitTest(POINT p) {
  const TXChartSurface* device = g_current ? g_current->GetDevice() : nullptr;
  const int dpi = device ? device->GetResolutionX() : 0;
  const int64_t g = dpi > 0 ? 7200 / dpi : 5;
  const int64_t x1 = m_start.x, y1 = m_start.y, x2 = m_end.x, y2 = m_end.y;
  const int64_t cross = (p.x - x1) * (y2 - y1) + (x2 - x1) * (y1 - p.y);
  if (std::llabs(cross) >= g * std::max(std::llabs(x2 - x1), std::llabs(y2 - y1))) return false;
  // The product alone would accept points beyond the ends. A direction in which both ends are
  // equal is not checked, or a vertical line would demand the exact x and lose its reach.
  if (x1 != x2 && (p.x < std::min(x1, x2) || p.x > std::max(x1, x2))) return false;
  if (y1 != y2 && (p.y < std::min(y1, y2) || p.y > std::max(y1, y2))) return false;
  return true;
}

bool TXLineElement::ApplyDrag(int kind, POINT delta) {
  // The line's own ends are passed as the output. This works because MovedEnds copies them first
  // and reads only the copies afterwards.
  MovedEnds(kind, delta, m_start, m_end);
  UpdateBounds();
  if (m_pParent) m_pParent->MarkBoundsDirty();
  return true;
}

TXRectElement::TXRectElement(const RECT& rect) : m_rect(rect) { m_bounds = rect; }

void TXRectElement::Paint(const RECT& clip) {
  if (!Intersect(clip, m_bounds) || !g_current) return;
  const TXContextGraphic* c = GetEffectiveContext();
  if (TXChartSurface* device = ApplyContext(1, 1, 0))
    device->DrawRectangle(g_current->ToDeviceRect(m_rect), HasLine(c), HasFill(c));
}

void TXRectElement::DrawTrackOutline(int kind, POINT delta) {
  RECT moved;
  TXMoveRectSide(m_rect, kind, delta, moved);
  DrawOutlineRect(moved);
}

bool TXRectElement::ApplyDrag(int kind, POINT delta) {
  RECT moved;
  TXMoveRectSide(m_rect, kind, delta, moved);
  m_rect = moved;
  // Drawing uses the rectangle and the clip test uses the bounds, so the two are kept equal;
  // SetBounds also marks the ancestors.
  SetBounds(moved);
  return false;
}

void TXEllipseElement::Paint(const RECT& clip) {
  if (!Intersect(clip, m_bounds) || !g_current) return;
  const TXContextGraphic* c = GetEffectiveContext();
  if (TXChartSurface* device = ApplyContext(1, 1, 0))
    device->DrawEllipse(g_current->ToDeviceRect(m_rect), HasLine(c), HasFill(c));
}

// Stretches the height to the width and tests against a circle. For 200 by 100 the ratio is 2, so
// 40 below the centre becomes 80 and 6400 is under 200 * 200 / 4 = 10000: inside. At 50 both sides
// are equal, which counts as outside. `d`, the offset from the centre, is set only for points
// within the bounds.
bool TXEllipseElement::InEllipse(POINT point, POINT& d) const {
  if (!InRect(m_bounds, point)) return false;
  const int64_t w = m_rect.right - m_rect.left;
  int64_t t = m_rect.bottom - m_rect.top;
  // A flat rectangle is taken as 1 high so that the ratio below can be formed.
  if (t == 0) t = 1;
  const POINT c{m_rect.left + static_cast<LONG>(static_cast<uint64_t>(w) / 2),
                m_rect.top + static_cast<LONG>(static_cast<uint64_t>(t) / 2)};
  d = POINT{point.x - c.x, point.y - c.y};
  const double ratio = static_cast<double>(w) / static_cast<double>(t);
  const int64_t sy = static_cast<int64_t>(ratio * d.y);
  return static_cast<double>(sy * sy) + static_cast<double>(int64_t{d.x} * d.x) - static_cast<double>(w * w) * 0.25 < 0;
}

bool TXEllipseElement::HitTest(POINT point) {
  POINT d;
  return InEllipse(point, d);
}

// 0 degrees is the middle of the right side, and angles grow toward the top because the sine is
// subtracted from y. In {0,0,100,50} the halves are 50 and 25, so 0 degrees gives (100,25).
POINT TXArcElement::PointAt(double degrees) const {
  const LONG w = m_rect.right - m_rect.left, t = m_rect.bottom - m_rect.top;
  const LONG hw = static_cast<LONG>(static_cast<unsigned long>(w) / 2), ht = static_cast<LONG>(static_cast<unsigned long>(t) / 2);
  const POINT c{m_rect.left + hw, m_rect.top + ht};
  const double a = degrees * kTXRadiansPerDegree;
  return POINT{static_cast<LONG>(std::cos(a) * hw) + c.x, c.y - static_cast<LONG>(std::sin(a) * ht)};
}

bool TXArcElement::GetHandle(int index, POINT& point, int& kind) {
  if (index == 0) point = PointAt(m_start);
  else if (index == 1) point = PointAt(m_start + m_sweep);
  else return false;
  kind = 0;
  return true;
}

void TXArcElement::Paint(const RECT& clip) {
  if (!Intersect(clip, m_bounds) || !g_current) return;
  if (TXChartSurface* device = ApplyContext(1, 0, 0))
    device->DrawArc(g_current->ToDeviceRect(m_rect), m_start, m_sweep);
}

// The whole wedge up to the centre counts, not only the curve. A sweep can run past 360: from 350
// by 20 it ends at 370, so an angle of 5 is raised to 365 and lies within. Points exactly on
// either end angle miss.
bool TXArcElement::HitTest(POINT point) {
  POINT d;
  if (!InEllipse(point, d)) return false;
  double a = TXVectorAngle(d.x, d.y);
  if (m_start + m_sweep > 360 && a < m_start) a += 360;
  return m_start < a && a < m_start + m_sweep;
}

bool TXSectorElement::GetHandle(int index, POINT& point, int& kind) {
  // The centre comes first, and the ends of the arc follow with their index shifted by one.
  if (index == 0) {
    const LONG w = m_rect.right - m_rect.left, t = m_rect.bottom - m_rect.top;
    point = POINT{m_rect.left + static_cast<LONG>(static_cast<unsigned long>(w) / 2),
                  m_rect.top + static_cast<LONG>(static_cast<unsigned long>(t) / 2)};
    kind = 0;
    return true;
  }
  return TXArcElement::GetHandle(index - 1, point, kind);
}

void TXSectorElement::Paint(const RECT& clip) {
  if (!Intersect(clip, m_bounds) || !g_current) return;
  const TXContextGraphic* c = GetEffectiveContext();
  if (TXChartSurface* device = ApplyContext(1, 1, 0))
    device->DrawSector(g_current->ToDeviceRect(m_rect), m_start, m_sweep, HasLine(c) && m_bOutline,
                       HasFill(c) && m_bFill);
}

// Fewer than two points make no outline, so they are dropped and the polygon stays empty; painting
// and hit testing check for that.
TXPolygonElement::TXPolygonElement(std::vector<POINT> points, bool closed) : m_bClosed(closed ? 1 : 0) {
  if (points.size() >= 2) m_points = std::move(points);
  UpdateBounds();
}

// The bounds are the given rectangle itself, without the extra unit that gathering them from
// points would add.
TXPolygonElement::TXPolygonElement(const RECT& r)
    : m_points{{r.right, r.top}, {r.left, r.top}, {r.left, r.bottom}, {r.right, r.bottom}}, m_bClosed(1) {
  m_bounds = r;
}

void TXPolygonElement::UpdateBounds() { m_bounds = PointsBounds(m_points); }

bool TXPolygonElement::GetHandle(int index, POINT& point, int& kind) {
  if (index < 0 || index >= static_cast<int>(m_points.size())) return false;
  point = m_points[static_cast<size_t>(index)];
  kind = 0;
  return true;
}

void TXPolygonElement::Paint(const RECT& clip) {
  if (m_points.empty() || !Intersect(clip, m_bounds) || !g_current) return;
  const TXContextGraphic* c = GetEffectiveContext();
  TXChartSurface* device = ApplyContext(1, 1, 0);
  if (!device) return;
  std::vector<POINT> d;
  d.reserve(m_points.size());
  for (const POINT& p : m_points) d.push_back(g_current->ToDevice(p));
  device->DrawPolygon(d.data(), static_cast<int>(d.size()), m_bClosed != 0, HasLine(c), HasFill(c));
}

// Computes the dragged points into `out` and leaves the polygon alone, for use by both the outline
// and the final change. When it answers false, `out` is just a copy of the present points or is
// empty.
bool TXPolygonElement::Transformed(int kind, POINT delta, std::vector<POINT>& out) const {
  out = m_points;
  if (m_points.size() < 2) return false;
  if (kind == -1) {
    for (POINT& p : out) p.x += delta.x, p.y += delta.y;
    return true;
  }
  if (kind < 0 || kind > 7) return false;
  // Points are scaled relative to the top-left corner and then set down at the shifted corner.
  // With bounds from 40 to 140 and handle 7 pulled by 25, the scale is 0.75 and the shift 40 + 25
  // = 65: x 40 goes to 65, and x 140 to 75 + 65 = 140, so the right side holds.
  const POINT o{m_bounds.left, m_bounds.top};
  POINT offset;
  double sx = 1, sy = 1;
  ComputeResizeScale(m_bounds, delta, kind, offset, sx, sy);
  offset.x += o.x;
  offset.y += o.y;
  for (POINT& p : out)
    p = POINT{static_cast<LONG>((p.x - o.x) * sx) + offset.x, static_cast<LONG>((p.y - o.y) * sy) + offset.y};
  return true;
}

void TXPolygonElement::DrawTrackOutline(int kind, POINT delta) {
  TXChartSurface* device = g_current ? g_current->GetDevice() : nullptr;
  std::vector<POINT> moved;
  if (!device || !Transformed(kind, delta, moved)) return;
  TXGraphicScene::CoordinateScope scope(this, false);
  for (POINT& p : moved) p = g_current->ToDevice(p);
  device->DrawPolygon(moved.data(), static_cast<int>(moved.size()), m_bClosed != 0, true, false);
}

// Adds up the turns from corner to corner as seen from the point: about 360 either way inside,
// about 0 outside, with half a degree left for rounding. The last corner is joined to the first
// even when the polygon is drawn open.
bool TXPolygonElement::HitTest(POINT point) {
  if (m_points.empty() || !InRect(m_bounds, point)) return false;
  double sum = 0;
  const size_t n = m_points.size();
  for (size_t i = 0; i < n; ++i) {
    const POINT& a = m_points[i];
    const POINT& b = m_points[(i + 1) % n];
    sum += TXAngleDelta(TXVectorAngle(b.x - point.x, b.y - point.y), TXVectorAngle(a.x - point.x, a.y - point.y));
  }
  return sum > 359.5 || sum < -359.5;
}

// A handle that does not fit a side or a move leaves the points untouched and answers false.
bool TXPolygonElement::ApplyDrag(int kind, POINT delta) {
  std::vector<POINT> moved;
  if (!Transformed(kind, delta, moved)) return false;
  m_points = std::move(moved);
  UpdateBounds();
  if (m_pParent) m_pParent->MarkBoundsDirty();
  return true;
}

TXTextElement::TXTextElement(const TXString& text, const RECT& rect, TXContextGraphic* context, int32_t alignment)
    : TXRectElement(rect), m_nAlignment(alignment), m_text(text) {
  if (context) SetContext(context);
}

void TXTextElement::Paint(const RECT& clip) {
  if (!Intersect(clip, m_bounds) || !g_current) return;
  const TXContextGraphic* c = GetEffectiveContext();
  TXChartSurface* device = ApplyContext(0, 0, 1);
  if (!device || !c) return;
  // Placement 4 hands the choice to the element's own alignment. 0 to 2 are drawn in the rectangle
  // and 3 as a text box; any other value draws no text.
  int placement = c->GetPlacementCode();
  if (placement == 4) placement = m_nAlignment;
  const RECT d = g_current->ToDeviceRect(m_rect);
  if (placement >= 0 && placement <= 2) {
    device->DrawTextInRect(m_text.str(), d, c->GetHorzAlignment(), c->GetVertAlignment(), placement);
  } else if (placement == 3) {
    device->DrawTextBox(m_text.str(), d, c->GetHorzAlignment(), c->GetVertAlignment(), 0);
  }
}

TXNamedRectElement::TXNamedRectElement(const TXString& caption, const RECT& rect, TXContextGraphic* context)
    : TXRectElement(rect), m_caption(caption) {
  if (context) SetContext(context);
}

void TXNamedRectElement::Paint(const RECT& clip) {
  if (!Intersect(clip, m_bounds) || !g_current) return;
  // The box goes first so that its fill does not cover the caption; the font is applied separately
  // afterwards.
  TXRectElement::Paint(clip);
  const TXContextGraphic* c = GetEffectiveContext();
  if (TXChartSurface* device = ApplyContext(0, 0, 1); device && c)
    device->DrawTextBox(m_caption.str(), g_current->ToDeviceRect(m_rect), c->GetHorzAlignment(),
                        c->GetVertAlignment(), c->GetPositionCode());
}

// ---- TXGraphicScene.

TXGraphicScene::TXGraphicScene() : m_root(std::make_unique<TXSceneRoot>(this)) {}

TXGraphicScene::~TXGraphicScene() {
  MakeCurrent();
  // Both lists hold plain pointers into the tree and are emptied before it goes. While the root is
  // being destroyed its children no longer find the scene, so nothing would be taken off the lists
  // one by one.
  m_pending.clear();
  m_selection.clear();
  m_root.reset();
  if (g_current == this) g_current = nullptr;
}

// Drops the element and everything beneath it from the selection, the queue and the last hit, so
// none of them keeps a pointer to what is about to be deleted.
void TXGraphicScene::Forget(TXGraphicElement* element) {
  auto below = [element](const TXGraphicElement* e) {
    for (; e; e = e->GetParent())
      if (e == element) return true;
    return false;
  };
  std::erase_if(m_selection, below);
  std::erase_if(m_pending, [&](const TXDrawCallback& r) { return below(r.element); });
  if (below(m_pLastHit)) m_pLastHit = nullptr;
}

// Draws only what lies over the chart: the marks of the selection in mode 1 or the drag in mode 2.
// DrawEx paints the tree itself and then calls this if marks are wanted.
void TXGraphicScene::Draw(TXChartSurface* device, const RECT& deviceRect) {
  MakeCurrent();
  m_pDevice = device;
  m_curOffset = m_offset;
  m_curZoom = m_zoom;
  const RECT logical = ToLogicalRect(deviceRect);
  if (m_nMode == 1) {
    WithTracking(device, [&] {
      for (size_t i = m_selection.size(); i-- > 0;) m_selection[i]->DrawSelectionMarks(logical);
    });
  } else if (m_nMode == 2) {
    (void)Track(m_anchor, 2, 0);
  }
}

void TXGraphicScene::DrawEx(TXChartSurface* device, const RECT& deviceRect, bool marks) {
  MakeCurrent();
  m_pDevice = device;
  m_curOffset = m_offset;
  m_curZoom = m_zoom;
  m_root->Paint(ToLogicalRect(deviceRect));
  if (marks) Draw(device, deviceRect);
}

void TXGraphicScene::InvalidateRect(const RECT& deviceRect) {
  if (m_pSink) m_pSink->InvalidateSceneRect(deviceRect, 1);
}

// Nothing is drawn yet. DrawOverlays runs the queue and leaves it in place, so the same marks can
// be drawn on several devices before DeleteOverlays empties it.
void TXGraphicScene::Queue(TXGraphicElement* element, int kind) {
  m_pending.push_back(TXDrawCallback{m_anchor, element, kind});
}

void TXGraphicScene::ClearSelection() {
  MakeCurrent();
  DeleteOverlays();
  // The list is emptied after the mode change, because leaving mode 1 walks it to queue the
  // removal of each element's marks. SetMode answers 0 if the mode is 0 already, and the list is
  // then left as it is.
  if (SetMode(0, m_anchor, 0)) m_selection.clear();
}

void TXGraphicScene::DeselectList(const std::vector<TXGraphicElement*>& list) {
  MakeCurrent();
  for (size_t i = list.size(); i-- > 0;)
    if (const int at = IndexOfSelected(list[i]); at >= 0) DeselectAt(at);
}

void TXGraphicScene::DeselectAt(int index) {
  MakeCurrent();
  if (index < 0 || index >= static_cast<int>(m_selection.size())) return;
  // Queued before the entry is erased, while the index still points to it. If that was the last
  // one, leaving the mode finds an empty list and queues nothing twice.
  Queue(m_selection[static_cast<size_t>(index)], 6);
  m_selection.erase(m_selection.begin() + index);
  if (m_selection.empty()) (void)SetMode(0, m_anchor, 0);
}

int TXGraphicScene::IndexOfSelected(const TXGraphicElement* element) const {
  for (size_t i = m_selection.size(); i-- > 0;)
    if (m_selection[i] == element) return static_cast<int>(i);
  return -1;
}

bool TXGraphicScene::CollectNamedElements(std::vector<TXGraphicElement*>& list, const TXString& name, bool all) {
  MakeCurrent();
  list.clear();
  (void)m_root->CollectNamed(list, name, all);
  return !list.empty();
}

bool TXGraphicScene::CollectNamedSelected(std::vector<TXGraphicElement*>& list, const TXString& name, bool all) {
  MakeCurrent();
  list.clear();
  for (size_t i = m_selection.size(); i-- > 0;)
    if (m_selection[i]->CollectNamed(list, name, all) && !all) break;
  return !list.empty();
}

// Takes a device point. The base transform is set again first, so the conversion does not depend
// on earlier drawing.
TXGraphicElement* TXGraphicScene::ElementAt(POINT point, bool& selected) {
  MakeCurrent();
  m_curOffset = m_offset;
  m_curZoom = m_zoom;
  TXGraphicElement* e = m_root->ElementAt(ToLogical(point));
  if (e && e->IsPrimitive()) e = nullptr;
  m_pLastHit = e;
  selected = e && IndexOfSelected(e) >= 0;
  return e;
}

// The element selected last is asked first. `where` gets the answer of HitPart, 3 when nothing
// selected lies under the point.
TXGraphicElement* TXGraphicScene::HandleAt(POINT point, int& handleKind, int& where) {
  MakeCurrent();
  m_curOffset = m_offset;
  m_curZoom = m_zoom;
  for (size_t i = m_selection.size(); i-- > 0;) {
    int kind = -1;
    const int part = m_selection[i]->HitPart(point, kind);
    if (part != 3) {
      handleKind = kind;
      where = part;
      return m_selection[i];
    }
  }
  handleKind = -1;
  where = 3;
  return nullptr;
}

// Adds to the selection and skips what is already in it. The mode is entered before the new
// elements are added, since entering queues marks for the whole list and they would otherwise be
// queued twice.
void TXGraphicScene::SelectList(const std::vector<TXGraphicElement*>& list) {
  MakeCurrent();
  if (list.empty()) return;
  (void)SetMode(1, m_anchor, 0);
  for (TXGraphicElement* e : list) {
    if (IndexOfSelected(e) >= 0) continue;
    Queue(e, 4);
    m_selection.push_back(e);
  }
}

void TXGraphicScene::MoveElement(TXGraphicElement* element, POINT delta) {
  MakeCurrent();
  if (element) (void)element->ApplyDrag(-1, delta);
}

void TXGraphicScene::InvalidateElement(TXGraphicElement* element, int erase) {
  MakeCurrent();
  if (element) element->Invalidate(erase);
}

// Runs the closing step of a mode but does not change the stored mode, which SetMode does once the
// next one has been entered.
void TXGraphicScene::LeaveMode(int mode, POINT point, int argument) {
  switch (mode) {
    case 1:
      for (TXGraphicElement* e : m_selection) Queue(e, 6);
      break;
    case 2: (void)Track(point, 3, argument); break;
    case 3:
      if (!m_selection.empty()) (void)m_selection.front()->ModeOperation(point, 8, argument);
      break;
    default: break;
  }
}

int TXGraphicScene::EnterMode(int mode, POINT point, int argument) {
  switch (mode) {
    case 0: return 1;
    case 1:
      // An empty selection still enters the mode.
      for (TXGraphicElement* e : m_selection) Queue(e, 4);
      return 1;
    case 2: return Track(point, 0, argument) ? 1 : 0;
    case 3: return m_selection.empty() ? 0 : m_selection.front()->ModeOperation(point, 7, argument);
    default: return 0;
  }
}

// Answers 0 when the mode is already set. If the new mode refuses, the old one is entered again
// and its result returned, so a nonzero answer does not prove the switch: from mode 1, a drag that
// starts off the selection fails, mode 1 queues its marks again and 1 comes back.
int TXGraphicScene::SetMode(int mode, POINT point, int argument) {
  MakeCurrent();
  if (mode == m_nMode) return 0;
  LeaveMode(m_nMode, point, argument);
  const int result = EnterMode(mode, point, argument);
  if (result) {
    m_nMode = mode;
    return result;
  }
  return EnterMode(m_nMode, point, argument);
}

bool TXGraphicScene::Track(POINT point, int phase, int argument) {
  MakeCurrent();
  m_curOffset = m_offset;
  m_curZoom = m_zoom;
  if (phase == 0) {
    int kind = -1, where = 3;
    // The grab is decided by the anchor, where the press began, and not by `point`. The kind found
    // is kept for the later phases, so the drag holds on to its handle wherever the mouse goes.
    if (!HandleAt(m_anchor, kind, where) || (where != 0 && where != 1)) return false;
    m_nTrackKind = where == 1 ? kind : -1;
    m_lastTracked = point;
  }
  bool result = false;
  WithTracking(m_pDevice, [&] {
    const POINT start = m_lastTracked;
    for (size_t i = m_selection.size(); i-- > 0;) {
      TXGraphicElement* e = m_selection[i];
      // On the last phase the element is invalidated before and after the change, so both the
      // place it leaves and the place it takes are repainted.
      if (phase == 3) e->Invalidate(1);
      if (e->TrackDrag(start, point, phase, argument, m_nTrackKind)) result = true;
      if (phase == 3 && result) e->Invalidate(1);
    }
  });
  // Phase 2 comes from a repaint and not from the mouse, so the last tracked point is kept for the
  // next real step.
  if (phase != 2) m_lastTracked = point;
  return result;
}

void TXGraphicScene::DrawOverlays(TXChartSurface* device, const RECT& rect) {
  MakeCurrent();
  m_pDevice = device;
  m_curOffset = m_offset;
  m_curZoom = m_zoom;
  const RECT logical = ToLogicalRect(rect);
  for (const TXDrawCallback& r : m_pending)
    if (r.element) r.element->RunOverlay(logical, r.kind);
}

void TXGraphicScene::DeleteOverlays() { m_pending.clear(); }

// Lends the scene another device for one outline and then gives back the old one, so a drag can be
// shown on several canvases without changing where the scene otherwise draws.
void TXGraphicScene::DrawTrackOutline(TXGraphicElement* element, int handleKind, POINT delta, TXChartSurface* device) {
  if (!element || !device) return;
  MakeCurrent();
  TXChartSurface* previous = m_pDevice;
  m_pDevice = device;
  m_curOffset = m_offset;
  m_curZoom = m_zoom;
  WithTracking(device, [&] { element->DrawTrackOutline(handleKind, delta); });
  m_pDevice = previous;
}
