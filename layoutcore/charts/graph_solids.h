#pragma once
// The 3-D chart's solids and their scene. Boxes, ribbons, slabs and walls
// are polyhedra; axis and category labels are text solids. Each layout the
// scene asks its root solids for their faces: every solid composes its
// transform with its ancestors' and the projection, projects its vertices
// and hands over the faces turned toward the viewer; the scene orders them
// back to front with the depth tests below and has each face emit its 2-D
// elements (a shaded polygon, edge lines, texts) into the target group,
// inside a group carrying the face's selectable chart part.
//
//   TXGraph3DScene scene;
//   scene.SetTarget(plotGroup, &device);
//   auto* box = new TXPolyhedron(context, part);   // vertices and faces added
//   scene.AddElement(box);
//   scene.Recompute();                             // projected, ordered, emitted
//
// A face's vertex order runs clockwise as seen from outside the solid (in
// projected space, y up): its Newell normal then points into the solid and
// a face toward the viewer has nz below -0.01.

#include <cstdint>
#include <memory>
#include <vector>

#include "fndkit/tx_string.h"
#include "layoutcore/charts/context_graphic.h"
#include "layoutcore/charts/graph_projection.h"
#include "win32/win_types.h"

class TXChartSurface;
class TXGraph3DScene;
class TXGraphSelItem;
class TXGraphicGroup;
class TXPolyFace;
class TXShapeGroup;
class TXTransformedShape;

class TXShape {
 public:
  explicit TXShape(TXContextGraphic* context = nullptr);
  virtual ~TXShape();
  TXShape(const TXShape&) = delete;
  TXShape& operator=(const TXShape&) = delete;

  virtual void CollectFaces(TXGraph3DScene& scene) = 0;

  void SetPosition(double x, double y, double z) { m_position = TXPoint3D(x, y, z); }
  const TXPoint3D& GetPosition() const { return m_position; }
  TXMatrix3& Rotation() { return m_rotation; }
  const TXMatrix3& GetRotation() const { return m_rotation; }
  TXShapeGroup* GetParent() const { return m_pParent; }
  void SetParentLink(TXShapeGroup* parent) { m_pParent = parent; }
  TXContextGraphic* GetContext() const { return m_pContext; }
  // The solid's context or its nearest ancestor's; null when none has one.
  TXContextGraphic* GetEffectiveContext() const;

 private:
  TXPoint3D m_position;
  TXMatrix3 m_rotation = IdentityMatrix3();
  TXShapeGroup* m_pParent = nullptr;
  TXContextGraphic* m_pContext;
};

class TXShapeGroup : public TXShape {
 public:
  using TXShape::TXShape;
  ~TXShapeGroup() override;
  void AddChild(TXShape* child);
  // Deletes the child it takes out.
  void RemoveChild(TXShape* child);
  void RemoveChildAt(int index);
  int IndexOfChild(const TXShape* child) const;
  void DeleteChildren();
  int GetChildCount() const { return static_cast<int>(m_children.size()); }
  TXShape* GetChild(int i) const { return m_children[static_cast<size_t>(i)]; }
  void CollectFaces(TXGraph3DScene& scene) override;

 private:
  std::vector<TXShape*> m_children;
};

// The transform of one solid: its composed rotation and origin through the
// projection, and its projected vertices.
class TXShapeTransform {
 public:
  void Reset();
  void UpdateTransform(const TXShape& owner, const TXGraphProjection& projection);
  TXPoint3D TransformPoint(const TXPoint3D& v, const TXGraphProjection& projection) const;
  TXPoint3D TransformDirection(const TXPoint3D& v) const { return TransformVector3(m_matrix, v); }
  std::vector<TXPoint3D>& Vertices() { return m_vertices; }
  const std::vector<TXPoint3D>& Vertices() const { return m_vertices; }
  double GetDistance() const { return m_distance; }

 private:
  double m_distance = 0;
  TXPoint3D m_origin;
  TXPoint3D m_eye;
  TXMatrix3 m_matrix = IdentityMatrix3();
  std::vector<TXPoint3D> m_vertices;
};

class TXTransformedShape : public TXShape {
 public:
  TXTransformedShape(TXContextGraphic* context, TXGraphSelItem* part);
  ~TXTransformedShape() override;
  TXGraphSelItem* GetAttachedPart() const { return m_pPart; }
  void SetAttachedPart(TXGraphSelItem* part);
  const std::vector<TXPoint3D>& GetVertices() const { return m_transform.Vertices(); }
  virtual bool NeedsFaceOrdering() const { return false; }
  // The text of a label face (text solids).
  virtual void EmitText(TXGraph3DScene& /*scene*/, TXPolyFace& /*face*/) {}
  TXShapeTransform& Transform() { return m_transform; }

 private:
  TXGraphSelItem* m_pPart = nullptr;
  TXShapeTransform m_transform;
};

class TXPolyFace {
 public:
  explicit TXPolyFace(TXTransformedShape* owner) : m_pOwner(owner) {}
  virtual ~TXPolyFace() = default;
  void AddVertexIndex(int32_t index) { m_indices.push_back(index); }
  int GetVertexCount() const { return static_cast<int>(m_indices.size()); }
  // The owner's projected vertex at index i of the face.
  const TXPoint3D& GetVertex(int i) const;
  // The plane and extent of the projected face; false for fewer than three
  // vertices or a face edge-on or turned away (nz >= -0.01).
  virtual bool ComputePlane();
  virtual void Emit(TXGraph3DScene& scene);

  // Plane value of a point: nx x + ny y + nz z + d.
  double Side(const TXPoint3D& v) const { return m_nx * v.x + m_ny * v.y + m_nz * v.z + m_d; }
  static bool IsBehind(const TXPolyFace& f, const TXPolyFace& g);
  static bool IsInFront(const TXPolyFace& f, const TXPolyFace& g);
  static bool IsDisjoint(const TXPolyFace& f, const TXPolyFace& g);
  // 0 no contact, 1 a proper crossing of an edge of g, 2 touching (x, y).
  static int SegmentCrossing(const TXPolyFace& g, const TXPoint3D& p, const TXPoint3D& q);
  bool ContainsPoint(const TXPoint3D& point) const;
  static bool PolygonContainsPoint(const std::vector<TXPoint3D>& polygon, const TXPoint3D& point);

  TXTransformedShape* GetOwner() const { return m_pOwner; }
  double m_nx = 0, m_ny = 0, m_nz = 0, m_d = 0;
  double m_zMax = 0, m_zMin = 0, m_xMax = 0, m_xMin = 0, m_yMax = 0, m_yMin = 0;
  uint16_t m_nFlags = 0;  // bit 0 moved by the ordering, bit 1 plane valid
  std::vector<int32_t> m_indices;

 private:
  TXTransformedShape* m_pOwner;
};

// Edges drawn as lines over a face (gridlines on a wall).
class TXEdgeSet {
 public:
  TXEdgeSet(TXContextGraphic* context, TXGraphSelItem* part, TXTransformedShape* owner);
  ~TXEdgeSet();
  TXEdgeSet(const TXEdgeSet&) = delete;
  TXEdgeSet& operator=(const TXEdgeSet&) = delete;
  void AddEdge(int32_t a, int32_t b) {
    m_first.push_back(a);
    m_second.push_back(b);
  }
  void Emit(TXGraph3DScene& scene);

 private:
  std::vector<int32_t> m_first;
  std::vector<int32_t> m_second;
  TXContextGraphic* m_pContext;
  TXGraphSelItem* m_pPart;
  TXTransformedShape* m_pOwner;
};

class TXEdgedFace : public TXPolyFace {
 public:
  using TXPolyFace::TXPolyFace;
  TXEdgeSet* AddEdgeSet(TXContextGraphic* context, TXGraphSelItem* part);
  void Emit(TXGraph3DScene& scene) override;

 private:
  std::vector<std::unique_ptr<TXEdgeSet>> m_sets;
};

class TXPolyhedron : public TXTransformedShape {
 public:
  using TXTransformedShape::TXTransformedShape;
  int32_t AddVertex(const TXPoint3D& point);
  TXPolyFace* AddFace();
  TXEdgedFace* AddQuadFace();
  TXPolyFace* GetFace(int i) const { return m_faces[static_cast<size_t>(i)].get(); }
  int GetFaceCount() const { return static_cast<int>(m_faces.size()); }
  const TXPoint3D& GetModelVertex(int i) const { return m_vertices[static_cast<size_t>(i)]; }
  bool NeedsFaceOrdering() const override { return (m_nFlags & 1) != 0; }
  void CollectFaces(TXGraph3DScene& scene) override;
  // A face over the given vertex indices.
  TXPolyFace* AddFaceOver(std::initializer_list<int32_t> indices);

 private:
  std::vector<std::unique_ptr<TXPolyFace>> m_faces;
  std::vector<TXPoint3D> m_vertices;
  uint16_t m_nFlags = 0;
};

// A face of a text box: emitting it emits the owner's text.
class TXLabelFace : public TXPolyFace {
 public:
  using TXPolyFace::TXPolyFace;
  void Emit(TXGraph3DScene& scene) override;
};

// A text placed in space: it stands off its anchor along the first
// direction, beside an axis running along the second.
class TXTextSolid : public TXTransformedShape {
 public:
  TXTextSolid(const TXPoint3D& anchor, const TXPoint3D& first, const TXPoint3D& second, TXContextGraphic* context,
              TXGraphSelItem* part);
  // The orientation code (0 right of the anchor, 1 left, 2 below, 3 above)
  // and the alignment value from the turned directions.
  void ComputeOrientation(const TXGraphProjection& projection);
  int32_t GetOrientation() const { return m_nOrientation; }
  int32_t GetAlignment() const { return m_nAlignment; }

 protected:
  // The corners of a w x h box placed at the projected anchor by the
  // orientation code, appended as projected vertices; the first index.
  int32_t AppendBox(const TXPoint3D& anchor, LONG w, LONG h);

  TXPoint3D m_first;
  TXPoint3D m_anchor;
  TXPoint3D m_second;
  int32_t m_nAlignment = 3;
  int32_t m_nOrientation = 0;
};

class TXLabelSolid : public TXTextSolid {
 public:
  TXLabelSolid(const TXString& text, const TXPoint3D& anchor, const TXPoint3D& first, const TXPoint3D& second,
               TXContextGraphic* context, TXGraphSelItem* part);
  void CollectFaces(TXGraph3DScene& scene) override;
  void EmitText(TXGraph3DScene& scene, TXPolyFace& face) override;

 private:
  TXString m_text;
  std::unique_ptr<TXLabelFace> m_face;
};

// One anchored block of lines of a multi-label solid.
struct TXLabelEntry {
  TXLabelEntry() = default;
  ~TXLabelEntry();
  TXLabelEntry(const TXLabelEntry&) = delete;
  TXLabelEntry& operator=(const TXLabelEntry&) = delete;
  void AddLine(const TXString& text, TXContextGraphic* context, TXGraphSelItem* part);

  std::unique_ptr<TXLabelFace> face;
  std::vector<TXString> texts;
  std::vector<TXGraphSelItem*> parts;
  std::vector<TXContextGraphic*> contexts;
  TXPoint3D anchor;
};

class TXMultiLabelSolid : public TXTextSolid {
 public:
  TXMultiLabelSolid(const TXPoint3D& first, const TXPoint3D& second, TXContextGraphic* context,
                    TXGraphSelItem* part);
  int AddEntry(const TXPoint3D& point);
  void AddEntryLine(int index, const TXString& text, TXContextGraphic* context, TXGraphSelItem* part);
  // The widest and tallest line j over the entries that have one.
  SIZE MeasureLine(TXGraph3DScene& scene, int j);
  void CollectFaces(TXGraph3DScene& scene) override;
  void EmitText(TXGraph3DScene& scene, TXPolyFace& face) override;
  int GetEntryCount() const { return static_cast<int>(m_entries.size()); }

 private:
  std::vector<std::unique_ptr<TXLabelEntry>> m_entries;
};

// The scene of a 3-D chart: its projection, its root solids and the faces
// they hand over, ordered for painting into the target group.
class TXGraph3DScene {
 public:
  TXGraph3DScene();
  ~TXGraph3DScene();
  TXGraph3DScene(const TXGraph3DScene&) = delete;
  TXGraph3DScene& operator=(const TXGraph3DScene&) = delete;

  TXGraphProjection& GetProjection() { return m_projection; }
  void SetTarget(TXGraphicGroup* target, TXChartSurface* device) {
    m_pTarget = target;
    m_pDevice = device;
  }
  TXGraphicGroup* GetTarget() const { return m_pTarget; }
  TXChartSurface* GetDevice() const { return m_pDevice; }
  void AddElement(TXShape* solid) { m_root.AddChild(solid); }
  void ClearElements() { m_root.DeleteChildren(); }
  void AddFace(TXPolyFace* face) { m_faces.push_back(face); }

  // Faces collected afresh from the solids (projected, planes computed).
  void CollectFaces();
  // The faces in painting order (far to near, overlapping pairs settled).
  void OrderFaces();
  // Collected, ordered, and each face's elements emitted into the target.
  void Recompute();
  // The extent of every face's projected corners; (0, 0, 0) twice without faces.
  void GetBounds(TXPoint3D& minimum, TXPoint3D& maximum);
  const std::vector<TXPolyFace*>& GetOrderedFaces() const { return m_ordered; }
  const TXShapeGroup& GetRoot() const { return m_root; }
  // -1 keep f before g, 1 g must come first, 0 no order between them.
  static int CompareFaces(const TXPolyFace& f, const TXPolyFace& g);

 private:
  TXGraphProjection m_projection;
  TXGraphicGroup* m_pTarget = nullptr;
  TXChartSurface* m_pDevice = nullptr;
  TXShapeGroup m_root;
  std::vector<TXPolyFace*> m_faces;
  std::vector<TXPolyFace*> m_ordered;
};
