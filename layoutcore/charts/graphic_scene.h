#pragma once
// The retained scene a chart is drawn, hit-tested, selected and dragged
// through: a tree of graphic elements (groups, frames with their own
// coordinate system, and primitive shapes) held by a TXGraphicScene.
//
//   TXGraphicScene scene;
//   auto* frame = new TXGraphicFrame(RECT{0, 0, 4000, 3000});
//   scene.GetRoot().AddChild(frame);
//   frame->AddChild(new TXRectElement(RECT{100, 100, 900, 500}));
//   scene.DrawEx(&device, RECT{0, 0, 4000, 3000}, true);
//
// Geometry is in integer logical units (twips at zoom 1), y down. A frame
// maps an inner point q to its parent's coordinates as
// (q - offset) * scale + top-left of its bounds; the scene maps logical
// points to the device as trunc(p * zoom - offset). Every element holds a
// reference on its graphic context (null: the nearest ancestor's, else the
// shared default context); a parent owns its children; a group holds a
// reference on the chart part attached to it.
//
// Hit modes of groups: 0 hit as a whole, 1 children are asked, 2 never
// hit. Handle kinds: 0-7 the rectangle's corners and sides clockwise from
// the top-left, -1 a move, 8 and 9 a line's end points, -2 a handle of a
// group's child. Scene modes: 0 idle, 1 selection shown, 2 tracking a drag,
// 3 an element's own mode. Drag phases: 0 begin, 1 continue, 2 repaint,
// 3 end. Selection marks and drag outlines are drawn with the shared
// tracking context, whose drawing code makes a second drawing erase the
// first.
//
// The current scene, the group handle walk and the drag state are
// process-wide and valid during one scene call (GUI thread only).

#include <cstdint>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "fndkit/first.h"
#include "fndkit/tx_string.h"
#include "win32/win_types.h"

class TXChartSurface;
class TXContextGraphic;
class TXGraphicGroup;
class TXGraphicScene;
class TXGraphSelItem;

// Receives the repaint requests of a scene (device rectangles).
class TXSceneInvalidationSink {
 public:
  virtual ~TXSceneInvalidationSink() = default;
  virtual void InvalidateSceneRect(const RECT& deviceRect, int erase) = 0;
};

class TXGraphicElement : public TXFirst {
 public:
  static constexpr uint16_t kVisible = 0x01;
  static constexpr uint16_t kBoxed = 0x02;
  static constexpr uint16_t kHitEnabled = 0x04;
  static constexpr uint16_t kBoundsDirty = 0x08;
  static constexpr uint16_t kMovable = 0x10;
  static constexpr uint16_t kResizable = 0x20;

  TXGraphicElement() = default;
  // Clears its own parent link, then leaves the parent (never deleted twice).
  ~TXGraphicElement() override;
  TXGraphicElement(const TXGraphicElement&) = delete;
  TXGraphicElement& operator=(const TXGraphicElement&) = delete;

  TXGraphicGroup* GetParent() const { return m_pParent; }
  void SetParentLink(TXGraphicGroup* parent) { m_pParent = parent; }
  TXContextGraphic* GetContext() const { return m_pContext; }
  // Takes a reference on the new context and releases the old one.
  void SetContext(TXContextGraphic* context);
  // The first context up the tree, else the shared default context.
  TXContextGraphic* GetEffectiveContext() const;
  void SetBounds(const RECT& rect);
  // Flag 0x08 on every group up to the root; answers the root.
  TXGraphicElement* MarkBoundsDirty();
  // The top of the tree and the scene it belongs to (null for a loose tree).
  TXGraphicElement* GetRoot();
  TXGraphicScene* GetScene();

  // ---- The element's operations, in the order the scene relies on.
  virtual void Invalidate(int erase);
  virtual void Touch(int erase);
  // The index-th handle in the element's own coordinates; false past the last.
  virtual bool GetHandle(int index, POINT& point, int& kind);
  virtual int HandleKindAt(POINT point);
  virtual const RECT& GetBounds() { return m_bounds; }
  virtual void RunOverlay(const RECT& paintRect, int kind);
  virtual void DrawHandles(const RECT& clip);
  virtual void Paint(const RECT& clip) = 0;
  virtual void DrawSelectionMarks(const RECT& clip);
  virtual void DrawTrackOutline(int handleKind, POINT delta) = 0;
  virtual bool DragResize(POINT start, POINT point, int phase, int argument, int handleKind);
  virtual bool DragMove(POINT start, POINT point, int phase, int argument);
  virtual bool HitTest(POINT point) = 0;
  virtual TXGraphicElement* ElementAt(POINT point);
  virtual TXGraphicElement* FindByName(const TXString&) { return nullptr; }
  virtual bool CollectMatching(std::vector<TXGraphicElement*>&, const std::regex&, bool) { return false; }
  virtual bool CollectNamed(std::vector<TXGraphicElement*>&, const TXString&, bool) { return false; }
  // 0 inside, 1 on a handle (its kind in `handleKind`), 3 outside; the
  // point in device units.
  int HitPart(POINT devicePoint, int& handleKind);
  virtual bool ApplyDrag(int handleKind, POINT delta) = 0;
  virtual bool TrackDrag(POINT start, POINT point, int phase, int argument, int handleKind);
  // Code 7 enters, 8 leaves an element-defined scene mode.
  virtual int ModeOperation(POINT, int, int) { return 0; }
  virtual bool IsPrimitive() const { return false; }
  // A point of the element's children's coordinates to the device; `scale`
  // multiplied by the total factor.
  virtual void MapToDevice(POINT& point, double& scale) const;
  // Inner coordinates of a point given in the element's position
  // coordinates (frames map; others keep it).
  virtual POINT ToInner(POINT p) const { return p; }

  uint16_t GetFlags() const { return m_nFlags; }
  void SetFlags(uint16_t flags) { m_nFlags = flags; }
  void SetFlag(uint16_t bit, bool on) { m_nFlags = on ? (m_nFlags | bit) : (m_nFlags & ~bit); }
  bool IsVisible() const { return m_nFlags & kVisible; }

 protected:
  // Applies the effective context to the current device (line, fill, font
  // as asked); the device, or null when there is none.
  TXChartSurface* ApplyContext(int line, int fill, int font) const;
  void DrawOutlineRect(const RECT& rect) const;

  TXGraphicGroup* m_pParent = nullptr;
  RECT m_bounds{0, 0, 0, 0};
  TXContextGraphic* m_pContext = nullptr;
  uint16_t m_nFlags = kVisible | kHitEnabled | kBoundsDirty;
};

class TXGraphicGroup : public TXGraphicElement {
 public:
  // Named after the part's key text when the name is empty and a part is given.
  explicit TXGraphicGroup(const TXString& name = TXString(), TXContextGraphic* context = nullptr,
                          TXGraphSelItem* part = nullptr);
  ~TXGraphicGroup() override;

  // Appends; marks the bounds out of date up the tree; answers the root.
  TXGraphicElement* AddChild(TXGraphicElement* child);
  // Deletes the child when it still links here.
  void RemoveChild(TXGraphicElement* child);
  void DeleteChildren();
  int GetChildCount() const { return static_cast<int>(m_children.size()); }
  TXGraphicElement* GetChild(int i) const {
    return i >= 0 && i < GetChildCount() ? m_children[static_cast<size_t>(i)] : nullptr;
  }
  TXGraphSelItem* GetAttachedPart() const { return m_pPart; }
  void SetAttachedPart(TXGraphSelItem* part);
  const TXString& GetName() const { return m_name; }
  void SetName(const TXString& name) { m_name = name; }
  int GetHitMode() const { return m_nHitMode; }
  void SetHitMode(int mode) { m_nHitMode = mode & 3; }
  virtual void RecomputeBounds();

  void Touch(int erase) override;
  bool GetHandle(int index, POINT& point, int& kind) override;
  const RECT& GetBounds() override;
  void Paint(const RECT& clip) override;
  void DrawSelectionMarks(const RECT& clip) override;
  void DrawTrackOutline(int handleKind, POINT delta) override;
  bool HitTest(POINT point) override;
  TXGraphicElement* ElementAt(POINT point) override;
  TXGraphicElement* FindByName(const TXString& name) override;
  bool CollectMatching(std::vector<TXGraphicElement*>& list, const std::regex& pattern, bool all) override;
  bool CollectNamed(std::vector<TXGraphicElement*>& list, const TXString& name, bool all) override;
  bool ApplyDrag(int handleKind, POINT delta) override;

 protected:
  void PaintBackground() const;
  void PaintChildren(const RECT& clip);
  // Drops whatever the scene holds of the child's subtree.
  void ForgetInScene(TXGraphicElement* child);

  TXGraphSelItem* m_pPart = nullptr;
  TXString m_name;
  std::vector<TXGraphicElement*> m_children;
  int m_nHitMode = 1;
};

class TXGraphicFrame : public TXGraphicGroup {
 public:
  explicit TXGraphicFrame(const RECT& bounds, const TXString& name = TXString(),
                          TXContextGraphic* context = nullptr, TXGraphSelItem* part = nullptr);

  POINT& GetOffsetRef() { return m_offset; }
  double GetScale() const { return m_scale; }
  void SetScale(double scale) { m_scale = scale > 0 ? scale : 1.0; }
  int32_t GetClip() const { return m_nClip; }
  void SetClip(int32_t clip) { m_nClip = clip; }

  void RecomputeBounds() override;
  bool GetHandle(int index, POINT& point, int& kind) override;
  void Paint(const RECT& clip) override;
  bool HitTest(POINT point) override;
  TXGraphicElement* ElementAt(POINT point) override;
  bool ApplyDrag(int handleKind, POINT delta) override;
  void MapToDevice(POINT& point, double& scale) const override;
  POINT ToInner(POINT p) const override;
  RECT ToInnerRect(const RECT& r) const;

 private:
  POINT m_offset{0, 0};
  double m_scale = 1.0;
  int32_t m_nClip = 1;
};

class TXGraphicShape : public TXGraphicElement {
 public:
  bool IsPrimitive() const override { return true; }
  bool HitTest(POINT point) override;
  void Paint(const RECT&) override {}
  void DrawTrackOutline(int, POINT) override {}
  bool ApplyDrag(int, POINT) override { return false; }
};

class TXLineElement : public TXGraphicShape {
 public:
  TXLineElement(int x1, int y1, int x2, int y2) : TXLineElement(POINT{x1, y1}, POINT{x2, y2}) {}
  TXLineElement(POINT start, POINT end);
  POINT GetStart() const { return m_start; }
  POINT GetEnd() const { return m_end; }

  bool GetHandle(int index, POINT& point, int& kind) override;
  void Paint(const RECT& clip) override;
  void DrawTrackOutline(int handleKind, POINT delta) override;
  bool HitTest(POINT point) override;
  bool ApplyDrag(int handleKind, POINT delta) override;

 private:
  void MovedEnds(int handleKind, POINT delta, POINT& a, POINT& b) const;
  void UpdateBounds();
  POINT m_start, m_end;
};

class TXRectElement : public TXGraphicShape {
 public:
  explicit TXRectElement(const RECT& rect);
  const RECT& GetRect() const { return m_rect; }
  void Paint(const RECT& clip) override;
  void DrawTrackOutline(int handleKind, POINT delta) override;
  bool ApplyDrag(int handleKind, POINT delta) override;

 protected:
  RECT m_rect;
};

class TXEllipseElement : public TXRectElement {
 public:
  explicit TXEllipseElement(const RECT& rect) : TXRectElement(rect) {}
  void Paint(const RECT& clip) override;
  bool HitTest(POINT point) override;

 protected:
  // The ellipse test of the point (in the bounds and inside the curve).
  bool InEllipse(POINT point, POINT& fromCentre) const;
};

class TXArcElement : public TXEllipseElement {
 public:
  TXArcElement(const RECT& rect, int start, int sweep) : TXEllipseElement(rect), m_start(start), m_sweep(sweep) {}
  int GetStartAngle() const { return m_start; }
  int GetSweepAngle() const { return m_sweep; }
  bool GetHandle(int index, POINT& point, int& kind) override;
  void Paint(const RECT& clip) override;
  bool HitTest(POINT point) override;

 protected:
  POINT PointAt(double degrees) const;
  int m_start;
  int m_sweep;
};

class TXSectorElement : public TXArcElement {
 public:
  TXSectorElement(const RECT& rect, int start, int sweep, bool outline, bool fill)
      : TXArcElement(rect, start, sweep), m_bOutline(outline), m_bFill(fill) {}
  bool GetHandle(int index, POINT& point, int& kind) override;
  void Paint(const RECT& clip) override;

 private:
  bool m_bOutline : 1;
  bool m_bFill : 1;
};

class TXPolygonElement : public TXGraphicShape {
 public:
  TXPolygonElement(std::vector<POINT> points, bool closed);
  // The four corners right-top, left-top, left-bottom, right-bottom; closed.
  explicit TXPolygonElement(const RECT& rect);
  const std::vector<POINT>& GetPoints() const { return m_points; }
  bool IsClosed() const { return m_bClosed != 0; }

  bool GetHandle(int index, POINT& point, int& kind) override;
  void Paint(const RECT& clip) override;
  void DrawTrackOutline(int handleKind, POINT delta) override;
  bool HitTest(POINT point) override;
  bool ApplyDrag(int handleKind, POINT delta) override;

 private:
  bool Transformed(int handleKind, POINT delta, std::vector<POINT>& out) const;
  void UpdateBounds();
  std::vector<POINT> m_points;
  int32_t m_bClosed;
};

class TXTextElement : public TXRectElement {
 public:
  TXTextElement(const TXString& text, const RECT& rect, TXContextGraphic* context, int32_t alignment);
  const TXString& GetText() const { return m_text; }
  int32_t GetAlignment() const { return m_nAlignment; }
  void Paint(const RECT& clip) override;

 private:
  int32_t m_nAlignment;
  TXString m_text;
};

class TXNamedRectElement : public TXRectElement {
 public:
  TXNamedRectElement(const TXString& caption, const RECT& rect, TXContextGraphic* context);
  const TXString& GetCaption() const { return m_caption; }
  void Paint(const RECT& clip) override;

 private:
  TXString m_caption;
};

// A pending overlay: selection marks shown (4), drawn (5) or hidden (6).
struct TXDrawCallback {
  POINT point;
  TXGraphicElement* element;
  int kind;
};

class TXGraphicScene {
 public:
  TXGraphicScene();
  ~TXGraphicScene();
  TXGraphicScene(const TXGraphicScene&) = delete;
  TXGraphicScene& operator=(const TXGraphicScene&) = delete;

  TXGraphicGroup& GetRoot() { return *m_root; }
  TXChartSurface* GetDevice() const { return m_pDevice; }
  void SetDevice(TXChartSurface* device) { m_pDevice = device; }
  void SetInvalidationSink(TXSceneInvalidationSink* sink) { m_pSink = sink; }
  POINT& GetOffsetRef() { return m_offset; }
  double GetZoom() const { return m_zoom; }
  void SetZoom(double zoom) { m_zoom = zoom > 0 ? zoom : 1.0; }
  POINT GetAnchor() const { return m_anchor; }
  void SetAnchor(POINT p) { m_anchor = p; }
  int GetMode() const { return m_nMode; }
  const std::vector<TXGraphicElement*>& GetSelection() const { return m_selection; }
  const std::vector<TXDrawCallback>& GetPending() const { return m_pending; }
  TXGraphicElement* GetLastHit() const { return m_pLastHit; }
  RECT& GetRectRef() { return m_rect; }

  // Selection marks (mode 1) or the drag outline (mode 2) over the device
  // rectangle.
  void Draw(TXChartSurface* device, const RECT& deviceRect);
  // The tree painted over the device rectangle, then Draw when `marks`.
  void DrawEx(TXChartSurface* device, const RECT& deviceRect, bool marks);
  void InvalidateRect(const RECT& deviceRect);
  void ClearSelection();
  void DeselectList(const std::vector<TXGraphicElement*>& list);
  void DeselectAt(int index);
  int IndexOfSelected(const TXGraphicElement* element) const;
  bool CollectNamedElements(std::vector<TXGraphicElement*>& list, const TXString& name, bool all);
  bool CollectNamedSelected(std::vector<TXGraphicElement*>& list, const TXString& name, bool all);
  // The element hit at a device point (a primitive counts as none).
  TXGraphicElement* ElementAt(POINT point, bool& selected);
  // The first selected element (last to first) the point is inside (0) or
  // on a handle of (1); null with where 3 and kind -1.
  TXGraphicElement* HandleAt(POINT point, int& handleKind, int& where);
  void SelectList(const std::vector<TXGraphicElement*>& list);
  void MoveElement(TXGraphicElement* element, POINT delta);
  void InvalidateElement(TXGraphicElement* element, int erase);
  int SetMode(int mode, POINT point, int argument);
  bool Track(POINT point, int phase, int argument);
  void DrawOverlays(TXChartSurface* device, const RECT& rect);
  void DeleteOverlays();
  // The element's drag outline at `delta` on the device, with the tracking
  // context (drawing it again erases it).
  void DrawTrackOutline(TXGraphicElement* element, int handleKind, POINT delta, TXChartSurface* device);

  // For the tree: an element (and what lies below it) leaving the tree is
  // dropped from the selection, the pending overlays and the last hit.
  void Forget(TXGraphicElement* element);
  // The transform the elements draw with now, and their handle half-size.
  POINT ToDevice(POINT logical) const;
  RECT ToDeviceRect(const RECT& logical) const;
  POINT ToLogical(POINT device) const;
  RECT ToLogicalRect(const RECT& device) const;
  int HandleHalfX() const;
  int HandleHalfY() const;
  // Makes the scene current (element operations read it).
  void MakeCurrent();
  static TXGraphicScene* Current();
  static void ClearCurrent();

  // The transform of an element's own (children == false) or children's
  // coordinates, for the life of the scope.
  class CoordinateScope {
   public:
    CoordinateScope(const TXGraphicElement* element, bool children);
    ~CoordinateScope();
    CoordinateScope(const CoordinateScope&) = delete;
    CoordinateScope& operator=(const CoordinateScope&) = delete;

   private:
    TXGraphicScene* m_scene;
    POINT m_offset{0, 0};
    double m_zoom = 1.0;
  };

  // The scene's base transform (set by the owner) and the current one.
  double BaseZoom() const { return m_zoom; }
  POINT BaseOffset() const { return m_offset; }

 private:
  friend class CoordinateScope;
  void Queue(TXGraphicElement* element, int kind);
  int EnterMode(int mode, POINT point, int argument);
  void LeaveMode(int mode, POINT point, int argument);

  TXGraphicElement* m_pLastHit = nullptr;
  TXChartSurface* m_pDevice = nullptr;
  RECT m_rect{0, 0, 0, 0};
  POINT m_offset{0, 0};
  double m_zoom = 1.0;
  POINT m_curOffset{0, 0};
  double m_curZoom = 1.0;
  int m_nMode = 0;
  POINT m_anchor{0, 0};
  std::vector<TXGraphicElement*> m_selection;
  std::vector<TXDrawCallback> m_pending;
  std::unique_ptr<TXGraphicGroup> m_root;
  TXSceneInvalidationSink* m_pSink = nullptr;
  // The drag in progress: the handle kind found at its start and the last
  // tracked point.
  int m_nTrackKind = -1;
  POINT m_lastTracked{0, 0};
};

// The point and scale factor of ComputeResizeScale: how a handle drag of
// `delta` scales a shape of `bounds`.
void ComputeResizeScale(const RECT& bounds, POINT delta, int handleKind, POINT& offset, double& sx, double& sy);
