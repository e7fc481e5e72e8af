#pragma once
// TXElementView: the laid-out, drawable counterpart of one element format of
// a report (the body and page captions, table and crosstab blocks, charts),
// and TXOriginShift, the scoped origin move every drawing routine uses.
//
// Element views form a tree: a nested view points to its parent view; the
// top view belongs to a TXReportController. On the page grid a view is shown
// through page pieces (TXSubView, item kind 3), one per page it crosses.
//
//   view->Init(blockFmt, parent);         // model and axis position
//   view->Draw(&surface, clip);           // lays out on first draw
//   TXSubView* piece = nullptr;
//   view->CreatePiece(&piece, 0);
//
// The operations below keep the interface's slot order after TXViewItem's
// eight. Names used elsewhere for the same slots: GetKind (GetItemKind),
// IsFinished (IsExcludedFromPaging, slot 7), BindComputedBlock
// (InitComputedBlock, 26), MakePiece / create-sub-view (CreatePiece, 28),
// DrawCellSelectionFrame (PlaceSelectionFrame); for charts Measure
// (MeasureContent), ApplySize (ResetSize), Prepare (LayoutContent),
// ReleaseEngine (InvalidateLayout), Recompute (Update), GetSelectionValue
// (GetSelectedCell).
//
// The input half of the interface (probing around a point, handle hit
// tests, the press handler, block drags, cursors at a point, header
// highlighting) comes with the hit paths; until then those slots answer
// "not handled".

#include <cstdint>
#include <memory>
#include <vector>

#include "calcweave/computed_block.h"
#include "layoutcore/interact/view_item.h"

class CGUIView;
class TXAreaItemList;
class TXCellFmt;
class TXCellStyle;
class TXItemView;
class TXPagePos;
class TXBlockFmt;
class TXCellPosition;
class TXPageCapFmt;
class TXPageGrid;
class TXReportController;
class TXReportPage;
class TXSelectionController;
class TXSubView;

// A rectangle with the edges that carry no handle band (1 left, 2 right, 4
// top, 8 bottom).
struct TXHandleFrame {
  RECT rect;
  uint8_t noBand = 0;
};

class TXElementView : public TXViewItem {
 public:
  // Flag bits.
  static constexpr uint8_t kContentSizeFixed = 1 << 0;
  static constexpr uint8_t kLaidOut = 1 << 1;
  static constexpr uint8_t kTopView = 1 << 2;
  static constexpr uint8_t kMarked = 1 << 3;
  static constexpr uint8_t kPlaceholder = 1 << 4;

  TXElementView();
  // Frees the axis position.
  ~TXElementView() override;

  int IsElementView() const override { return 1; }
  int GetItemKind() const override { return 2; }
  // Clip to local, lazy layout under the long-operation bracket, origin
  // shift by (x, y), background, content, frame, origin restored. A clip
  // that misses the view draws nothing and succeeds.
  TXSuccess Draw(CGUIView* surface, const RECT& clip) override;
  // Pieces on the view's page container: the first piece's (x, y), final
  // (1) in continuous mode; else the minimum over all pieces (0). (0, 0)
  // and 0 without pieces.
  int GetPieceOrigin(POINT* out) const override;

  virtual TXSuccess DrawContent(CGUIView* surface, const RECT& clip) = 0;
  virtual TXSuccess MeasureContent(SIZE maxSize, SIZE* out, void* cursor, int progressShare) = 0;
  virtual TXSuccess ResetSize() = 0;
  virtual TXSuccess LayoutContent(CGUIView* surface) = 0;
  virtual TXSuccess InvalidateLayout() = 0;
  virtual TXSuccess DrawOutlineBar(CGUIView* surface, const RECT& rect, int axis, int zoom) = 0;
  virtual int OutlineBarPress(int axis, int zoom, CGUIView* surface, POINT point, int level) = 0;
  virtual int OutlineBarDrag(int axis, int zoom, CGUIView* surface, POINT start, POINT previous, POINT current,
                             int level) = 0;
  virtual int OutlineBarRelease(int axis, int zoom, CGUIView* surface, POINT start, POINT end, int level) = 0;
  virtual TXComputedBlock* QueryAccessor(uint32_t, uint32_t, uint32_t, uint32_t) { return FetchAccessor(); }
  virtual TXComputedBlock* QueryAccessorAlt(uint32_t, uint32_t, uint32_t, uint32_t) { return FetchAccessorAlt(); }
  // The view's accessor (GetBlockAccessor), held by the view; null on
  // failure.
  virtual TXComputedBlock* FetchAccessor();
  virtual TXComputedBlock* FetchAccessorAlt() { return FetchAccessor(); }
  // Places the view on the page grid from zone cell `page` (page captions):
  // one piece in continuous mode, else cut into page-sized pieces (the
  // runs of a block layout's header tables where it has them). `pageGrid`
  // is a TXPageGrid.
  virtual TXSuccess PlaceOnPages(void* pageGrid, TXReportPage* page, POINT point);
  // Where the view goes in the zone cell: right of (below) its anchor's
  // pieces there plus the gap, else the band's start plus its format's
  // position.
  virtual TXSuccess GetPlacementPoint(TXReportPage* page, POINT* out, void* pageGrid);
  virtual int ReservedQuery1() { return 0; }
  virtual int ReservedQuery2() { return 0; }
  // Copies a calculator position into the view's own.
  virtual void SetAxisPosition(const TXAxisPosition& position);
  // Binds `cells` to the report calculator and the view's block structure
  // at the view's position; success only when both exist.
  virtual TXSuccess InitComputedBlock(TXComputedBlock& cells) const;
  // The same binding, as the calculator's accessor of the view's block.
  virtual TXSuccess GetBlockAccessor(TXComputedBlock& accessor) const;
  // A new piece bound to this view (it takes the view's model; a failed
  // bind deletes it), with a band for each page caption format the block
  // names per axis (leading, then trailing; a band that cannot be bound is
  // left out). `variant` asks for the owned form.
  virtual TXSuccess CreatePiece(TXSubView** out, int variant);
  // The block format's own borders around the rectangle; missing borders
  // are drawn (dotted) in structure display, except by the table,
  // crosstab and free-form layouts. Success.
  virtual TXSuccess DrawFrame(CGUIView* surface, const RECT& rect);
  // The area items (also known as CreateStructureNode); null.
  virtual TXAreaItemList* CollectAreaItems(TXElementView* forView);
  virtual int MarkCell(TXSelectionController*, void*, void*) { return 0; }
  virtual int MarkSelection(TXSelectionController*, void*, void*) { return 0; }
  virtual int UnmarkCell(TXSelectionController*, void*, void*) { return 0; }
  virtual int UnmarkSelection(TXSelectionController*, void*, void*) { return 0; }
  virtual int RendererQuery1() { return 0; }
  virtual void RendererNotify() {}
  virtual int RendererQuery2() { return 1; }
  // Input. The press default probes around the current hit with the press
  // handler (see ProbeAround); the other handlers answer 0.
  virtual int OnButtonDown(TXSelectionController* selection, TXCellPosition* hit, uint32_t keys);
  virtual int OnRightButtonDown(TXSelectionController*, TXCellPosition*, POINT) { return 0; }
  virtual int OnButtonUp(TXSelectionController*, POINT, POINT, uint32_t) { return 0; }
  virtual int OnDoubleClick(TXSelectionController*, POINT, uint32_t) { return 0; }
  virtual int OnDrag(TXSelectionController*, POINT, POINT, POINT, uint32_t) { return 0; }
  virtual int OnMouseMove(TXSelectionController*, POINT) { return 0; }
  virtual int OnSelect(TXSelectionController*, TXCellPosition*) { return 0; }
  virtual int GetSelectedCell(TXSelectionController*, void*) { return 0; }
  virtual int OnCommand(uint32_t) { return 0; }
  virtual int OnUpdateCommand(uint32_t, void*) { return 0; }
  virtual int ShowContextMenu(POINT) { return 0; }
  virtual int GetListChoice(void*) { return 0; }
  virtual TXSuccess Update(int) { return TXSuccess::Success(); }
  // Update when the model's change level is 1, else success.
  virtual TXSuccess UpdateIfChanged(int level);
  virtual int OnDragEnter() { return 0; }
  virtual void EraseDropFeedback() {}
  virtual int OnDragOver() { return 0; }
  virtual void OnDragLeave() {}
  virtual int OnDrop() { return 0; }
  // The grid point for `in` from the press's origin; 0 (no grid).
  virtual int SnapToGrid(POINT, POINT, POINT*) { return 0; }
  // The handle code under or near the point (ProbeAround with the handle
  // test); 0 when none.
  virtual int GetCursorAt(TXSelectionController* selection, POINT point, int* code);
  // True unless the view is a placeholder.
  virtual bool CanResize(int handle) const;
  // A user action of the owning report, named by the text id, and its end
  // (1 keeps it); nothing without a report.
  virtual void BeginUserAction(uint32_t textId);
  virtual void EndUserAction(int keep);
  // A popup of the entries (0: a separator), each shown by the state the
  // view, else the controller, answers (disabled when nobody answers, a
  // placeholder as its substitute); the chosen command runs through the
  // controller. 1 (0 without a controller).
  int ShowCommandMenu(const std::vector<uint32_t>& entries, POINT at);
  // The view's block leaves its parent view's block; whether it went.
  bool RemoveFromParent();
  // Draws the handle frame of a selected block: bands of 4 pixels inside
  // the frame (shrunk by 4 pixels, grown 1 at right and bottom), black on
  // white in pattern 11, in the order left, right, top, bottom, each unless
  // its edge flag is set; with `squares` 1 the corner and middle squares of
  // 4 by 4 pixels are inverted and the bands stop a pixel short of them.
  // The pattern is 2 afterwards.
  void DrawHandleFrame(CGUIView* surface, const TXHandleFrame& frame, int squares);

  // ---- Probing (element_view_probe.cpp).
  // A probe over a hit position at a point: answers 1 when it takes the
  // point, or sets `handled`.
  using Probe = int (*)(TXElementView* view, TXSelectionController* selection, TXCellPosition& hit, POINT point,
                        bool& handled);
  // The tolerant hit test: the probe on the selection's current hit; when
  // it neither answers 1 nor is handled and the hit is no entry, on the
  // positions located 60 twips left, right, up, down and on the four
  // diagonals of the hit's probe point, stopping at the first that takes
  // it. Answers the last answer.
  int ProbeAround(Probe probe, TXSelectionController* selection, POINT point);
  // The handle under the point for a nested hit: its code (6-9, 15 on the
  // frame, 0) and index (0-7) in the owner's handle set.
  void HitTestHandles(TXSelectionController* selection, const TXCellPosition& hit, POINT point, int* code,
                      int* index);
  static int PressHandler(TXElementView* view, TXSelectionController* selection, TXCellPosition& hit, POINT point,
                          bool& handled);
  static int HandleTest(TXElementView* view, TXSelectionController* selection, TXCellPosition& hit, POINT point,
                        bool& handled);

  // ---- Painting of cells and page bands.
  // Draws one cell at `position` (its size, or the size rectangle's):
  // background, content by value source, the "#" mark for a value that
  // must not be cut and does not fit, and whether the selection holds it
  // (`selected`; the joints draw its frame). An alerter style laid over
  // the cell's comes back in `merged` for the borders. 1 when the cell
  // meets the clip and was drawn, else 0.
  static int DrawCell(TXCellFmt* cell, TXReportController* controller, CGUIView* surface, const RECT& clip,
                      const TXComputedBlock* accessor, POINT position, int32_t rowPosition, int32_t columnPosition,
                      int* selected, std::unique_ptr<TXCellStyle>* merged, void* breakContext,
                      const RECT* sizeRect);
  // The cell's selection frame with `corner` as its top-left (topLeft 1)
  // or bottom-right corner.
  static void PlaceSelectionFrame(const TXCellFmt* cell, CGUIView* surface, POINT corner, int topLeft, int drill,
                                  const RECT* sizeRect);
  // One band pair of an item view: with `framesOnly` 1 the band's frame
  // and background, else the page's items in layer order (0 to 999).
  static TXSuccess DrawLayer(TXItemView* view, CGUIView* surface, const RECT& clip, TXPagePos* horizontal,
                             TXPagePos* vertical, int modeWord, int framesOnly);

  // ---- Non-virtual operations.
  // Lays the zones of this caption view out over its outlines, from the
  // origin moved by the view's position; the first failure answers.
  TXSuccess LayoutCaptionZones(TXPageGrid* grid, POINT origin);
  // One piece at the placement point, which also becomes the view's own
  // position.
  TXSuccess PlaceAsOnePiece(TXReportPage* page, TXPageGrid* grid);
  // Sets the model and creates the axis position; the parent is stored
  // only when that works.
  TXSuccess Init(TXFirst* model, TXElementView* parent);
  // The top view's owner; null when the tree has none.
  TXReportController* GetRootOwner() const;
  TXElementView* GetParentView() const { return IsTopView() ? nullptr : m_pParent; }
  void SetTopOwner(TXReportController* owner);
  void SetLaidOut(bool on) { SetFlag(kLaidOut, on); }
  void SetTopFlag(bool on) { SetFlag(kTopView, on); }
  void SetMarked(bool on) { SetFlag(kMarked, on); }
  void SetPlaceholder(bool on) { SetFlag(kPlaceholder, on); }
  void SetContentSizeFixed(bool on) { SetFlag(kContentSizeFixed, on); }
  bool IsLaidOut() const { return m_nFlags & kLaidOut; }
  bool IsTopView() const { return m_nFlags & kTopView; }
  bool IsMarked() const { return m_nFlags & kMarked; }
  bool IsPlaceholder() const { return m_nFlags & kPlaceholder; }
  bool ContentSizeFixed() const { return m_nFlags & kContentSizeFixed; }
  const TXAxisPosition* GetAxisPosition() const { return m_pAxisPosition.get(); }
  // The parent's area items for this view, or the view's own for the top
  // view (the caller deletes them); null until views collect areas.
  TXAreaItemList* GetStructureNode();
  // Whether the root owner's selection holds this view's model.
  bool IsInSelection() const;
  bool IsSelectedItem() const { return IsInSelection(); }
  // The block format shown; null for other models.
  TXBlockFmt* GetBlockFormat() const;
  // Fills the own rectangle with the model's pattern and colours: pattern 0
  // nothing, 1 nothing with an automatic back colour, 2 nothing with an
  // automatic fore colour; nothing when the clip misses it.
  void DrawBackground(CGUIView* surface, const RECT& rect, const RECT& clip);

 protected:
  // The page caption format the block names for an axis's leading or
  // trailing band. No block format names any, so every view answers null.
  virtual TXPageCapFmt* GetPageCaptionFormat(int axis, bool trailing) const;

 private:
  void SetFlag(uint8_t bit, bool on) { m_nFlags = on ? (m_nFlags | bit) : (m_nFlags & ~bit); }

  TXElementView* m_pParent = nullptr;
  TXReportController* m_pOwner = nullptr;
  uint8_t m_nFlags = 0;
  std::unique_ptr<TXAxisPosition> m_pAxisPosition;
  std::unique_ptr<TXComputedBlock> m_pAccessor;
};

// The runs of an extent cut at page edges: the extent starts `offset` into
// a page of `pageSize`; (1000, 200, 500) gives [300, 500, 200], an extent
// ending on a page edge a last run of 0, and one within the page itself.
void SplitIntoPageRuns(int32_t extent, int32_t offset, int32_t pageSize, std::vector<int32_t>& runs);

// Moves a surface's origin for the time of a drawing routine.
//
//   TXOriginShift shift(surface, POINT{x, y});   // origin = saved + (x, y)
//   shift.UnshiftRect(&clip);                     // clip in the new frame
//   ...; shift.Restore();
class TXOriginShift {
 public:
  explicit TXOriginShift(CGUIView* surface);
  TXOriginShift(CGUIView* surface, POINT offset);
  // Restores when Restore has not run.
  ~TXOriginShift();
  TXOriginShift(const TXOriginShift&) = delete;
  TXOriginShift& operator=(const TXOriginShift&) = delete;

  void Restore();
  // offset += delta; origin = saved + offset.
  void MoveBy(POINT delta);
  void UnshiftRect(RECT* rect) const;
  void UnshiftPoint(POINT* point) const;
  POINT GetOffset() const { return m_offset; }

 private:
  CGUIView* m_pSurface;
  POINT m_saved{0, 0};
  POINT m_offset{0, 0};
  bool m_bRestored = false;
};
