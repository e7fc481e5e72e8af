/*
 * Turns a tree of 3D shapes into flat drawing elements, painted from far to near. Recompute walks
 * the tree: a solid moves its vertices into view space and hands the scene the faces turned to the
 * viewer, the scene orders them by depth and overlap, and each face then adds polygons, lines or
 * text to the target group. Faces hold only indices into their owner's transformed vertices, so
 * planes, extents and screen points hold good until that owner is collected again. Groups own
 * their child shapes and solids own their faces, while the scene's face lists merely borrow them.
 */
#include "layoutcore/charts/graph_solids.h"

#include <algorithm>
#include <cmath>

#include "layoutcore/charts/graph_geometry.h"
#include "layoutcore/charts/graph_renderer.h"
#include "layoutcore/charts/graph_sel_item.h"
#include "layoutcore/charts/graphic_scene.h"
#include "layoutcore/charts/sort_array.h"
#include "widgetkit/draw/chart_surface.h"

namespace {

// Slack for the visibility, plane side and crossing tests. The values compared are unnormalised
// products, so it is not a fixed distance in drawing units.
constexpr double kTolerance = 0.01;

void Take(TXContextGraphic* c) {
  if (c) c->AddReference();
}

TXPoint3D Minus(const TXPoint3D& a, const TXPoint3D& b) { return TXPoint3D(a.x - b.x, a.y - b.y, a.z - b.z); }

// A group named by `part`, hit as a whole, added to `target`.
TXGraphicGroup* PartGroup(TXGraphicGroup* target, TXGraphSelItem* part, TXContextGraphic* context) {
  // The context goes on the group, so callers that pass a part leave their text or line elements
  // without one of their own.
  auto* group = new TXGraphicGroup(part->GetKey(), context, part);
  group->SetHitMode(0);
  target->AddChild(group);
  return group;
}

}  // namespace

// ---- Shapes.

TXShape::TXShape(TXContextGraphic* context) : m_pContext(context) { Take(context); }

// Deleting a shape directly also takes it out of its parent. The link is cleared first because
// RemoveChildAt deletes a child that still has a parent, which here would delete this shape a
// second time.
TXShape::~TXShape() {
  if (m_pParent) {
    TXShapeGroup* parent = m_pParent;
    m_pParent = nullptr;
    if (const int i = parent->IndexOfChild(this); i >= 0) parent->RemoveChildAt(i);
  }
  TXContextGraphic::Release(m_pContext);
}

// The nearest context on the way up to the root wins, so a shape without one inherits from its
// groups. Null when no ancestor has one either.
TXContextGraphic* TXShape::GetEffectiveContext() const {
  for (const TXShape* s = this; s; s = s->m_pParent)
    if (s->m_pContext) return s->m_pContext;
  return nullptr;
}

TXShapeGroup::~TXShapeGroup() { DeleteChildren(); }

// The group owns the child from here on: RemoveChildAt, DeleteChildren and the group's destructor
// delete it.
void TXShapeGroup::AddChild(TXShape* child) {
  if (!child) return;
  m_children.push_back(child);
  child->SetParentLink(this);
}

int TXShapeGroup::IndexOfChild(const TXShape* child) const {
  for (size_t i = m_children.size(); i-- > 0;)
    if (m_children[i] == child) return static_cast<int>(i);
  return -1;
}

void TXShapeGroup::RemoveChild(TXShape* child) {
  if (const int i = IndexOfChild(child); i >= 0) RemoveChildAt(i);
}

// Serves two callers. From RemoveChild the child still has its parent link and is deleted here;
// from the child's own destructor the link is already null and only the list entry goes.
void TXShapeGroup::RemoveChildAt(int index) {
  if (index < 0 || index >= GetChildCount()) return;
  TXShape* child = m_children[static_cast<size_t>(index)];
  m_children.erase(m_children.begin() + index);
  if (child->GetParent()) {
    child->SetParentLink(nullptr);
    delete child;
  }
}

void TXShapeGroup::DeleteChildren() {
  while (!m_children.empty()) {
    TXShape* child = m_children.back();
    m_children.pop_back();
    // With the link cleared, the child's destructor does not come back to search and change the
    // list being emptied.
    child->SetParentLink(nullptr);
    delete child;
  }
}

void TXShapeGroup::CollectFaces(TXGraph3DScene& scene) {
  for (size_t i = m_children.size(); i-- > 0;) m_children[i]->CollectFaces(scene);
}

void TXShapeTransform::Reset() {
  m_distance = 0;
  m_origin = m_eye = TXPoint3D();
  m_matrix = IdentityMatrix3();
  m_vertices.clear();
}

// Climbs from the owner to the root, applying each level's rotation and then its position. An
// unrotated shape at (10,0,0) in an unrotated group at (0,5,0) gets the origin (10,5,0). The reset
// also empties the vertex list, so callers must append their vertices after this call.
void TXShapeTransform::UpdateTransform(const TXShape& owner, const TXGraphProjection& projection) {
  Reset();
  for (const TXShape* s = &owner; s; s = s->GetParent()) {
    m_matrix = MultiplyMatrix3(s->GetRotation(), m_matrix);
    const TXPoint3D turned = TransformVector3(s->GetRotation(), m_origin);
    m_origin = TXPoint3D(turned.x + s->GetPosition().x, turned.y + s->GetPosition().y, turned.z + s->GetPosition().z);
  }
  // Up to here the matrix leads from the shape's own axes to the root's; the projection's matrix
  // must come last to turn the result into view axes.
  m_matrix = MultiplyMatrix3(projection.GetB(), m_matrix);
  m_eye = TransformVector3(projection.GetB(), Minus(m_origin, projection.GetReference()));
  m_distance = m_eye.Length();
}

// Needs UpdateTransform first. The point is rotated, then shifted by the view space origin, and
// perspective comes last because it depends on the final position.
TXPoint3D TXShapeTransform::TransformPoint(const TXPoint3D& v, const TXGraphProjection& projection) const {
  const TXPoint3D p = TransformVector3(m_matrix, v);
  return projection.ApplyPerspective(TXPoint3D(p.x + m_eye.x, p.y + m_eye.y, p.z + m_eye.z));
}

TXTransformedShape::TXTransformedShape(TXContextGraphic* context, TXGraphSelItem* part) : TXShape(context) {
  SetAttachedPart(part);
}

TXTransformedShape::~TXTransformedShape() { SetAttachedPart(nullptr); }

// Takes the new reference before dropping the old one. Setting the same part again changes no
// count, and null just releases, which is how the destructor uses it.
void TXTransformedShape::SetAttachedPart(TXGraphSelItem* part) {
  if (part == m_pPart) return;
  if (part) part->AddReference();
  TXGraphSelItem::Release(m_pPart);
  m_pPart = part;
}

// ---- Faces.

const TXPoint3D& TXPolyFace::GetVertex(int i) const {
  // Stands in for a vertex index outside the owner's list, and is static because a reference is
  // returned. The position i itself is not checked and must be below GetVertexCount().
  static const TXPoint3D kNone;
  const std::vector<TXPoint3D>& v = m_pOwner->GetVertices();
  const int32_t k = m_indices[static_cast<size_t>(i)];
  return k >= 0 && static_cast<size_t>(k) < v.size() ? v[static_cast<size_t>(k)] : kNone;
}

// Computes the face's plane and extents and tells whether it is turned to the viewer. Bit 2 of the
// flags is set only when it succeeds; the ordering tests and Emit rely on the values stored here.
bool TXPolyFace::ComputePlane() {
  m_nFlags &= ~uint16_t{2};
  const int n = GetVertexCount();
  if (n < 3) return false;
  if (n > 3) {
    // Sums over all edges instead of using three corners, so collinear first corners or a slightly
    // bent face still give a usable normal. The corners (0,0), (0,2), (2,2), (2,0) give m_nz = -8,
    // twice the area with the sign of a visible face.
    m_nx = m_ny = m_nz = 0;
    for (int i = 0; i < n; ++i) {
      const TXPoint3D& p = GetVertex((i + n - 1) % n);
      const TXPoint3D& c = GetVertex(i);
      m_nx += (p.z + c.z) * (p.y - c.y);
      m_ny += (p.x + c.x) * (p.z - c.z);
      m_nz += (p.y + c.y) * (p.x - c.x);
    }
  } else {
    const TXPoint3D u = Minus(GetVertex(1), GetVertex(0)), w = Minus(GetVertex(2), GetVertex(1));
    m_nx = u.y * w.z - u.z * w.y;
    m_ny = u.z * w.x - u.x * w.z;
    m_nz = u.x * w.y - u.y * w.x;
  }
  if (!(m_nz < -kTolerance)) return false;  // edge-on, turned away, or not finite
  const TXPoint3D& f = GetVertex(0);
  // Chosen so that the plane's equation gives 0 at vertex 0; other points get a signed value that
  // grows with the face's area as well as with their distance.
  m_d = -(m_nx * f.x + m_ny * f.y + m_nz * f.z);
  m_xMin = m_xMax = f.x;
  m_yMin = m_yMax = f.y;
  m_zMin = m_zMax = f.z;
  for (int i = 1; i < n; ++i) {
    const TXPoint3D& v = GetVertex(i);
    m_xMin = std::min(m_xMin, v.x), m_xMax = std::max(m_xMax, v.x);
    m_yMin = std::min(m_yMin, v.y), m_yMax = std::max(m_yMax, v.y);
    m_zMin = std::min(m_zMin, v.z), m_zMax = std::max(m_zMax, v.z);
  }
  m_nFlags |= 2;
  return true;
}

// Shades a scaled copy of the owner's context by the normal from ComputePlane, so that must have
// succeeded first. The local reference to the copy is dropped only after the group and the polygon
// have been given it.
void TXPolyFace::Emit(TXGraph3DScene& scene) {
  TXGraphicGroup* target = scene.GetTarget();
  if (!target) return;
  std::vector<POINT> points;
  for (int i = 0; i < GetVertexCount(); ++i) points.push_back(scene.GetProjection().ToScreen(GetVertex(i)));
  TXContextGraphic* shaded = nullptr;
  if (TXContextGraphic* context = m_pOwner->GetEffectiveContext()) {
    auto* s = new TXScaledContextGraphic(context, TXGraphProjection::GetShading(m_nx, m_ny, m_nz));
    s->Sync();
    shaded = s;
  }
  if (TXGraphSelItem* part = m_pOwner->GetAttachedPart()) target = PartGroup(target, part, shaded);
  auto* polygon = new TXPolygonElement(std::move(points), true);
  polygon->SetContext(shaded);
  target->AddChild(polygon);
  TXContextGraphic::Release(shaded);
}

// True when no corner of f lies on g's negative side. Visible normals point to smaller z, which is
// farther away, so the positive side is the one behind g.
bool TXPolyFace::IsBehind(const TXPolyFace& f, const TXPolyFace& g) {
  for (int i = 0; i < f.GetVertexCount(); ++i)
    if (g.Side(f.GetVertex(i)) < -kTolerance) return false;
  return true;
}

// The mirror test: no corner of f lies on g's positive side, so f is on the viewer's side of g's
// plane or in it.
bool TXPolyFace::IsInFront(const TXPolyFace& f, const TXPolyFace& g) {
  for (int i = 0; i < f.GetVertexCount(); ++i)
    if (g.Side(f.GetVertex(i)) > kTolerance) return false;
  return true;
}

// Looks at x and y only: 1 when the segment truly crosses an edge of g, 2 when it merely touches
// one, 0 otherwise. For p (0,0) and q (4,0), an edge from (2,-1) to (2,1) makes both products -16,
// giving 1; the same edge at x = 4 makes f zero, giving 2.
int TXPolyFace::SegmentCrossing(const TXPolyFace& g, const TXPoint3D& p, const TXPoint3D& q) {
  auto side = [](const TXPoint3D& a, const TXPoint3D& from, const TXPoint3D& to) {
    return (a.x - from.x) * (to.y - from.y) - (a.y - from.y) * (to.x - from.x);
  };
  const int n = g.GetVertexCount();
  int answer = 0;
  for (int k = 0; k < n; ++k) {
    const TXPoint3D& a = g.GetVertex((k + n - 1) % n);  // the closing edge first
    const TXPoint3D& b = g.GetVertex(k);
    const double e = side(a, p, q) * side(b, p, q);
    if (e >= kTolerance) continue;
    const double f = side(p, a, b) * side(q, a, b);
    if (f < -kTolerance && e < -kTolerance) return 1;
    // A touch does not end the loop, since a later edge may still be truly crossed.
    if (f < kTolerance) answer = 2;
  }
  return answer;
}

// Adds up the turns seen from the point while going round the polygon: about 360 degrees either
// way when it is inside, about 0 outside. The loop runs one step past the last corner to close the
// ring. The casts drop fractions, so offsets below one unit count as zero.
bool TXPolyFace::PolygonContainsPoint(const std::vector<TXPoint3D>& polygon, const TXPoint3D& point) {
  if (polygon.empty()) return false;
  double sum = 0, previous = 0;
  for (size_t i = 0; i <= polygon.size(); ++i) {
    const TXPoint3D& v = polygon[i % polygon.size()];
    const double a = TXVectorAngle(static_cast<long>(v.x - point.x), static_cast<long>(v.y - point.y));
    if (i > 0) sum += TXAngleDelta(a, previous);
    previous = a;
  }
  return sum > 359.5 || sum < -359.5;
}

bool TXPolyFace::ContainsPoint(const TXPoint3D& point) const {
  std::vector<TXPoint3D> polygon;
  for (int i = 0; i < GetVertexCount(); ++i) polygon.push_back(GetVertex(i));
  return PolygonContainsPoint(polygon, point);
}

// Tells whether the part of f on the viewer's side of g's plane stays clear of g in x and y, in
// which case f can be drawn before g. Doubtful cases answer false.
bool TXPolyFace::IsDisjoint(const TXPolyFace& f, const TXPolyFace& g) {
  // The part of f on g's negative side.
  std::vector<TXPoint3D> l;
  const int n = f.GetVertexCount();
  for (int i = 0; i < n; ++i) {
    const TXPoint3D& p = f.GetVertex((i + n - 1) % n);
    const TXPoint3D& v = f.GetVertex(i);
    const double sp = g.Side(p), sv = g.Side(v);
    if (sp * sv < 0) {
      const TXPoint3D d = Minus(v, p);
      // The edge meets the plane at this share of its length: sides of -3 and 1 give t = 3/4. The
      // clamp keeps rounding from putting the point beyond the edge.
      const double t = std::clamp(-sp / (g.m_nx * d.x + g.m_ny * d.y + g.m_nz * d.z), 0.0, 1.0);
      l.push_back(TXPoint3D(p.x + t * d.x, p.y + t * d.y, p.z + t * d.z));
    }
    if (sv <= 0) l.push_back(v);
  }
  // CompareFaces gets here only after IsBehind failed, so some corner of f is then on the negative
  // side and the list is not empty.
  if (l.empty()) return false;
  int r = SegmentCrossing(g, l.front(), l.back());
  if (r == 1) return false;
  // k picks the corner for the containment test below. It moves down while edges touch g's outline
  // and settles on a corner of the first edge that does not, since a corner on the outline would
  // decide nothing. With four corners and every edge touching, it goes 2, 1, 0, -1 and the answer
  // is false.
  int k = static_cast<int>(l.size()) - 1 - (r == 2 ? 1 : 0);
  for (int i = static_cast<int>(l.size()) - 1; i >= 1; --i) {
    r = SegmentCrossing(g, l[static_cast<size_t>(i)], l[static_cast<size_t>(i - 1)]);
    if (r == 1) return false;
    if (r == 2 && i > k) --k;
  }
  if (k < 0 || g.ContainsPoint(l[static_cast<size_t>(k)])) return false;
  // With no crossing edges, the outlines overlap only if one holds the other. One corner of the
  // clipped part was enough for one direction; here g's corners are tried the other way.
  for (int i = g.GetVertexCount() - 1; i >= 0; --i)
    if (PolygonContainsPoint(l, g.GetVertex(i))) return false;
  return true;
}

// Takes a reference on the part but none on the context, which must therefore outlive the set.
TXEdgeSet::TXEdgeSet(TXContextGraphic* context, TXGraphSelItem* part, TXTransformedShape* owner)
    : m_pContext(context), m_pPart(part), m_pOwner(owner) {
  if (part) part->AddReference();
}

TXEdgeSet::~TXEdgeSet() { TXGraphSelItem::Release(m_pPart); }

// The set's own context and part go before the owner's.
void TXEdgeSet::Emit(TXGraph3DScene& scene) {
  TXGraphicGroup* target = scene.GetTarget();
  if (!target || !m_pOwner) return;
  TXContextGraphic* context = m_pContext ? m_pContext : m_pOwner->GetEffectiveContext();
  TXGraphSelItem* part = m_pPart ? m_pPart : m_pOwner->GetAttachedPart();
  if (part) target = PartGroup(target, part, context);
  const std::vector<TXPoint3D>& v = m_pOwner->GetVertices();
  for (size_t i = 0; i < m_first.size(); ++i) {
    const size_t a = static_cast<size_t>(m_first[i]), b = static_cast<size_t>(m_second[i]);
    // A negative index turns into a huge size_t in the casts above, so this one test skips it too.
    if (a >= v.size() || b >= v.size()) continue;
    auto* line = new TXLineElement(scene.GetProjection().ToScreen(v[a]), scene.GetProjection().ToScreen(v[b]));
    if (!part) line->SetContext(context);
    target->AddChild(line);
  }
}

// The face owns the set; the returned pointer stays valid when more sets are added, because the
// list holds pointers.
TXEdgeSet* TXEdgedFace::AddEdgeSet(TXContextGraphic* context, TXGraphSelItem* part) {
  m_sets.push_back(std::make_unique<TXEdgeSet>(context, part, GetOwner()));
  return m_sets.back().get();
}

// The fill goes first so that the edges lie over it. Sets are added last to first, which puts the
// first one on top.
void TXEdgedFace::Emit(TXGraph3DScene& scene) {
  TXPolyFace::Emit(scene);
  for (size_t i = m_sets.size(); i-- > 0;) m_sets[i]->Emit(scene);
}

int32_t TXPolyhedron::AddVertex(const TXPoint3D& point) {
  m_vertices.push_back(point);
  return static_cast<int32_t>(m_vertices.size()) - 1;
}

TXPolyFace* TXPolyhedron::AddFace() {
  m_faces.push_back(std::make_unique<TXPolyFace>(this));
  return m_faces.back().get();
}

TXEdgedFace* TXPolyhedron::AddQuadFace() {
  auto face = std::make_unique<TXEdgedFace>(this);
  TXEdgedFace* raw = face.get();
  m_faces.push_back(std::move(face));
  return raw;
}

// The order of the indices decides which side of the face is visible: reversing it flips the
// normal, and ComputePlane then drops the face where it was kept before.
TXPolyFace* TXPolyhedron::AddFaceOver(std::initializer_list<int32_t> indices) {
  TXPolyFace* face = AddFace();
  for (int32_t i : indices) face->AddVertexIndex(i);
  return face;
}

// All vertices must be transformed before the first ComputePlane, because faces read them through
// the owner's list.
void TXPolyhedron::CollectFaces(TXGraph3DScene& scene) {
  TXShapeTransform& t = Transform();
  t.UpdateTransform(*this, scene.GetProjection());
  for (const TXPoint3D& v : m_vertices) t.Vertices().push_back(t.TransformPoint(v, scene.GetProjection()));
  int visible = 0;
  for (auto& face : m_faces)
    if (face->ComputePlane()) {
      scene.AddFace(face.get());
      ++visible;
    }
  // Bit 1 is worked out anew on every pass. A six-sided box showing three faces gets it; a solid
  // with four faces never does.
  m_nFlags = visible >= 3 && m_faces.size() >= 5 ? (m_nFlags | 1) : (m_nFlags & ~uint16_t{1});
}

// ---- Text solids.

void TXLabelFace::Emit(TXGraph3DScene& scene) { GetOwner()->EmitText(scene, *this); }

TXTextSolid::TXTextSolid(const TXPoint3D& anchor, const TXPoint3D& first, const TXPoint3D& second,
                         TXContextGraphic* context, TXGraphSelItem* part)
    : TXTransformedShape(context, part), m_first(first), m_anchor(anchor), m_second(second) {}

// Chooses the side of the anchor for the text from the two projected directions. If the second
// runs mostly across, the text goes above (2) or below (3) by the sign of a.y, otherwise left (1)
// or right (0) by a.x. A second direction of (10,5) passes, as 10 > 6; (5,5) does not.
void TXTextSolid::ComputeOrientation(const TXGraphProjection& projection) {
  Transform().UpdateTransform(*this, projection);
  const TXPoint3D a = Transform().TransformDirection(m_first), b = Transform().TransformDirection(m_second);
  if (std::fabs(b.x) > 1.2 * std::fabs(b.y))
    m_nOrientation = a.y <= 0 ? 2 : 3;
  else
    m_nOrientation = a.x <= 0 ? 1 : 0;
  m_nAlignment = m_nOrientation >= 2 ? 0 : 3;
}

// Places a w by h box against the anchor, flat at its depth, and returns the index of its first
// corner. Anchor (100,50), 40 by 20, orientation 0 covers x 100 to 140 and y 40 to 60. The corner
// order gives a normal z of -2wh, so ComputePlane accepts the box unless it has next to no area.
int32_t TXTextSolid::AppendBox(const TXPoint3D& anchor, LONG w, LONG h) {
  const double x = anchor.x, y = anchor.y;
  double x0 = x - w / 2, y0 = y - h / 2;
  switch (m_nOrientation) {
    case 0: x0 = x, y0 = y - h / 2; break;
    case 1: x0 = x - w, y0 = y - h / 2; break;
    case 2: x0 = x - w / 2, y0 = y - h; break;
    case 3: x0 = x - w / 2, y0 = y; break;
    default: break;
  }
  std::vector<TXPoint3D>& v = Transform().Vertices();
  const int32_t first = static_cast<int32_t>(v.size());
  v.push_back(TXPoint3D(x0, y0, anchor.z));
  v.push_back(TXPoint3D(x0, y0 + h, anchor.z));
  v.push_back(TXPoint3D(x0 + w, y0 + h, anchor.z));
  v.push_back(TXPoint3D(x0 + w, y0, anchor.z));
  return first;
}

TXLabelSolid::TXLabelSolid(const TXString& text, const TXPoint3D& anchor, const TXPoint3D& first,
                           const TXPoint3D& second, TXContextGraphic* context, TXGraphSelItem* part)
    : TXTextSolid(anchor, first, second, context, part), m_text(text) {}

void TXLabelSolid::CollectFaces(TXGraph3DScene& scene) {
  TXContextGraphic* context = GetEffectiveContext();
  if (!context) return;
  ComputeOrientation(scene.GetProjection());
  const TXPoint3D at = Transform().TransformPoint(m_anchor, scene.GetProjection());
  TXChartSurface* device = scene.GetDevice();
  // The context must be on the device before measuring, so that the extent is that of the font
  // used for drawing.
  if (device) (void)context->ApplyTo(*device, 0, 0, 1);
  const SIZE s = TXMeasureLabelExtent(device, context->GetPlacementCode(), 0, m_text);
  const int32_t k = AppendBox(at, s.cx, s.cy);
  // The face is kept between passes. Its indices stay right because ComputeOrientation has emptied
  // the vertex list, so the box starts at index 0 each time.
  if (!m_face) {
    m_face = std::make_unique<TXLabelFace>(this);
    for (int32_t i = 0; i < 4; ++i) m_face->AddVertexIndex(k + i);
  }
  if (m_face->ComputePlane()) scene.AddFace(m_face.get());
}

void TXLabelSolid::EmitText(TXGraph3DScene& scene, TXPolyFace& face) {
  TXGraphicGroup* target = scene.GetTarget();
  if (!target || face.GetVertexCount() < 4) return;
  // Corners 1 and 3 are opposite in AppendBox's order, so they span the whole box; min and max put
  // the rectangle in order whatever way the axes run on screen.
  const POINT a = scene.GetProjection().ToScreen(face.GetVertex(1));
  const POINT b = scene.GetProjection().ToScreen(face.GetVertex(3));
  const RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  TXContextGraphic* context = GetEffectiveContext();
  if (TXGraphSelItem* part = GetAttachedPart())
    PartGroup(target, part, context)->AddChild(new TXTextElement(m_text, r, nullptr, m_nAlignment));
  else
    target->AddChild(new TXTextElement(m_text, r, context, m_nAlignment));
}

TXLabelEntry::~TXLabelEntry() {
  for (TXGraphSelItem* p : parts) TXGraphSelItem::Release(p);
  for (TXContextGraphic* c : contexts) TXContextGraphic::Release(c);
}

// The three lists grow together, with null kept for a missing context or part, so that one index
// serves all of them.
void TXLabelEntry::AddLine(const TXString& text, TXContextGraphic* context, TXGraphSelItem* part) {
  texts.push_back(text);
  Take(context);
  contexts.push_back(context);
  if (part) part->AddReference();
  parts.push_back(part);
}

TXMultiLabelSolid::TXMultiLabelSolid(const TXPoint3D& first, const TXPoint3D& second, TXContextGraphic* context,
                                     TXGraphSelItem* part)
    : TXTextSolid(TXPoint3D(), first, second, context, part) {}

// Returns the index that AddEntryLine expects. Each entry has its own anchor, so the base class
// gets an empty one.
int TXMultiLabelSolid::AddEntry(const TXPoint3D& point) {
  auto entry = std::make_unique<TXLabelEntry>();
  entry->anchor = point;
  m_entries.push_back(std::move(entry));
  return GetEntryCount() - 1;
}

void TXMultiLabelSolid::AddEntryLine(int index, const TXString& text, TXContextGraphic* context,
                                     TXGraphSelItem* part) {
  if (index >= 0 && index < GetEntryCount()) m_entries[static_cast<size_t>(index)]->AddLine(text, context, part);
}

// The largest extent of line j over all entries, so that the same line takes equal room in each of
// them. Entries without that line are passed over, and a line without a context is measured with
// the solid's. Leaves the last measured context applied to the device.
SIZE TXMultiLabelSolid::MeasureLine(TXGraph3DScene& scene, int j) {
  SIZE out{0, 0};
  TXChartSurface* device = scene.GetDevice();
  for (const auto& e : m_entries) {
    if (j >= static_cast<int>(e->texts.size())) continue;
    TXContextGraphic* c = e->contexts[static_cast<size_t>(j)] ? e->contexts[static_cast<size_t>(j)]
                                                              : GetEffectiveContext();
    if (!c) continue;
    if (device) (void)c->ApplyTo(*device, 0, 0, 1);
    const SIZE s = TXMeasureLabelExtent(device, c->GetPlacementCode(), 0, e->texts[static_cast<size_t>(j)]);
    out.cx = std::max(out.cx, s.cx);
    out.cy = std::max(out.cy, s.cy);
  }
  return out;
}

void TXMultiLabelSolid::CollectFaces(TXGraph3DScene& scene) {
  TXContextGraphic* context = GetEffectiveContext();
  if (m_entries.empty() || !context) return;
  ComputeOrientation(scene.GetProjection());
  if (TXChartSurface* device = scene.GetDevice()) (void)context->ApplyTo(*device, 0, 0, 1);
  size_t lines = 0;
  for (const auto& e : m_entries) lines = std::max(lines, e->texts.size());
  LONG w = 0, h = 0;
  for (size_t j = 0; j < lines; ++j) {
    const SIZE s = MeasureLine(scene, static_cast<int>(j));
    // Beside the anchor the lines run side by side, above or below it they are stacked, with 100
    // units added after each. Widths of 300 and 200 side by side give w = 700, while h is the
    // larger height.
    if (m_nOrientation <= 1) {
      w += s.cx + 100;
      h = std::max(h, s.cy);
    } else {
      w = std::max(w, s.cx);
      h += s.cy + 100;
    }
  }
  for (auto& e : m_entries) {
    // Every entry gets a box of the same size. Boxes are appended in entry order, so entry i
    // starts at vertex 4 * i on each pass and the indices stored in its face stay right; entries
    // must not be reordered.
    const int32_t k = AppendBox(Transform().TransformPoint(e->anchor, scene.GetProjection()), w, h);
    if (!e->face) {
      e->face = std::make_unique<TXLabelFace>(this);
      for (int32_t i = 0; i < 4; ++i) e->face->AddVertexIndex(k + i);
    }
    if (e->face->ComputePlane()) scene.AddFace(e->face.get());
  }
}

void TXMultiLabelSolid::EmitText(TXGraph3DScene& scene, TXPolyFace& face) {
  TXGraphicGroup* target = scene.GetTarget();
  // The face is the only link back to its entry, so the entry is found by comparing pointers.
  size_t i = 0;
  while (i < m_entries.size() && m_entries[i]->face.get() != &face) ++i;
  if (!target || i == m_entries.size() || face.GetVertexCount() < 4) return;
  TXLabelEntry& e = *m_entries[i];
  TXContextGraphic* context = GetEffectiveContext();
  const bool grouped = GetAttachedPart() != nullptr;
  if (grouped) target = PartGroup(target, GetAttachedPart(), context);
  const POINT a = scene.GetProjection().ToScreen(face.GetVertex(1));
  const POINT b = scene.GetProjection().ToScreen(face.GetVertex(3));
  const RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  if (context && scene.GetDevice()) (void)context->ApplyTo(*scene.GetDevice(), 0, 0, 1);
  const int n = static_cast<int>(e.texts.size());
  LONG x = r.left, y = r.top;
  for (int k = 0; k < n; ++k) {
    const int j = m_nOrientation <= 1 ? k : n - 1 - k;
    // Must measure just as CollectFaces did, or the slots would not fit the box computed there.
    const SIZE s = MeasureLine(scene, j);
    const RECT line = m_nOrientation <= 1 ? RECT{x, r.top, x + s.cx, r.bottom} : RECT{r.left, y, r.right, y + s.cy};
    if (m_nOrientation <= 1) x += s.cx + 100;
    else y += s.cy + 100;
    TXGraphicGroup* into = target;
    // A part on the whole solid takes precedence; the lines' own parts count only without it.
    if (!grouped && e.parts[static_cast<size_t>(j)])
      into = PartGroup(target, e.parts[static_cast<size_t>(j)], context);
    into->AddChild(new TXTextElement(e.texts[static_cast<size_t>(j)], line, e.contexts[static_cast<size_t>(j)],
                                     m_nAlignment));
  }
}

// ---- Scene.

TXGraph3DScene::TXGraph3DScene() = default;
TXGraph3DScene::~TXGraph3DScene() { m_root.DeleteChildren(); }

// The lists borrow faces from the shapes, so they must be collected again after shapes are added
// or deleted. The ordered list stays empty until OrderFaces runs.
void TXGraph3DScene::CollectFaces() {
  m_faces.clear();
  m_ordered.clear();
  m_root.CollectFaces(*this);
}

// Covers only faces turned to the viewer, in view space after perspective. Without any, both
// points are the origin. It collects anew and so also empties the ordered list.
void TXGraph3DScene::GetBounds(TXPoint3D& minimum, TXPoint3D& maximum) {
  CollectFaces();
  minimum = maximum = TXPoint3D();
  bool first = true;
  for (const TXPolyFace* f : m_faces) {
    for (int i = 0; i < f->GetVertexCount(); ++i) {
      const TXPoint3D& v = f->GetVertex(i);
      if (first) {
        minimum = maximum = v;
        first = false;
      }
      minimum = TXPoint3D(std::min(minimum.x, v.x), std::min(minimum.y, v.y), std::min(minimum.z, v.z));
      maximum = TXPoint3D(std::max(maximum.x, v.x), std::max(maximum.y, v.y), std::max(maximum.z, v.z));
    }
  }
}

// Answers 0 when the order does not matter, -1 when f may be drawn before g, and 1 when g should
// go first. The cheap tests for owner and extents come before the geometric ones.
int TXGraph3DScene::CompareFaces(const TXPolyFace& f, const TXPolyFace& g) {
  if (f.GetOwner() == g.GetOwner() && !f.GetOwner()->NeedsFaceOrdering()) return 0;
  if (f.m_xMax < g.m_xMin || g.m_xMax < f.m_xMin || f.m_yMax < g.m_yMin || g.m_yMax < f.m_yMin) return 0;
  if (TXPolyFace::IsBehind(f, g) || TXPolyFace::IsInFront(g, f) || TXPolyFace::IsDisjoint(f, g)) return -1;
  return 1;
}

namespace {

// SortArray passes pointers to the elements, which are themselves face pointers, hence the double
// indirection.
int FarthestFirst(const void* a, const void* b) {
  const double za = (*static_cast<TXPolyFace* const*>(a))->m_zMin;
  const double zb = (*static_cast<TXPolyFace* const*>(b))->m_zMin;
  return za < zb ? -1 : za > zb ? 1 : 0;
}

}  // namespace

void TXGraph3DScene::OrderFaces() {
  m_ordered = m_faces;
  // Far depth (distance from the viewer) descending: the smallest z first.
  SortArray(m_ordered.data(), m_ordered.size(), sizeof(TXPolyFace*), FarthestFirst, nullptr);
  // Bit 1 marks a face that another was moved in front of; marks from an earlier run would block
  // moves in this one.
  for (TXPolyFace* f : m_ordered) f->m_nFlags &= ~uint16_t{1};
  for (size_t i = 0; i < m_ordered.size(); ++i) {
    // Stops at a face that starts nearer than f ends: with f from z -50 to -20, one starting at
    // -10 ends the scan.
    for (size_t j = i + 1; j < m_ordered.size() && m_ordered[j]->m_zMin <= m_ordered[i]->m_zMax + kTolerance;) {
      TXPolyFace* f = m_ordered[i];
      TXPolyFace* g = m_ordered[j];
      if (!(g->m_nFlags & 1) && CompareFaces(*f, *g) == 1) {
        // A marked face is not moved forward again, so faces that overlap in a circle end in some
        // order instead of changing places forever. After [f, g] becomes [g, f], the scan goes on
        // for g and skips the marked f.
        f->m_nFlags |= 1;
        m_ordered.erase(m_ordered.begin() + static_cast<std::ptrdiff_t>(j));
        m_ordered.insert(m_ordered.begin() + static_cast<std::ptrdiff_t>(i), g);
        j = i + 1;  // on from the face moved in front
        continue;
      }
      ++j;
    }
  }
}

// The three steps depend on each other in this order. Emitting only adds to the target group and
// does nothing without one; nothing here clears what an earlier call added.
void TXGraph3DScene::Recompute() {
  CollectFaces();
  OrderFaces();
  for (TXPolyFace* f : m_ordered) f->Emit(*this);
}
