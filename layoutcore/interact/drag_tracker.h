#pragma once
// Drag trackers: a press starts one, the selection feeds it the moves and
// the release, and it applies one change at the end (cell and margin
// sizes, a band of selected cells, a new element). While it moves it draws
// inverted feedback (drawing it again erases it) and, with autoscroll on,
// scrolls its surface when the mouse leaves the visible rectangle; while
// the mouse rests outside, timer 4112 keeps the drag going every 50 ms.
//
//   auto t = std::make_unique<TXResizeTracker>(selection, surface, limit, hit, 7);
//   selection->SetTracker(std::move(t), press);   // Begin
//   ... selection->OnDragMove(...)                 // TrackMove
//   selection->OnButtonUp(...)                     // TrackTo, then Apply
//
// Points are report units of the surface (twips of the view). A tracker
// without a surface draws and scrolls nothing.

#include <cstdint>
#include <map>
#include <memory>

#include "fndkit/first.h"
#include "layoutcore/render/cell_position.h"
#include "widgetkit/key_state.h"
#include "win32/win_types.h"

class CGUIView;
class TXSelectionController;
class TXViewItem;

class TXDragTracker : public TXFirst {
 public:
  static constexpr UINT_PTR kAutoScrollTimer = 4112;
  static constexpr UINT kAutoScrollPeriod = 50;
  // The user action of every size change.
  static constexpr uint32_t kResizeAction = 21102;

  explicit TXDragTracker(TXSelectionController* selection = nullptr, CGUIView* surface = nullptr,
                         const RECT& limit = RECT{0, 0, 0, 0});
  ~TXDragTracker() override;
  TXDragTracker(const TXDragTracker&) = delete;
  TXDragTracker& operator=(const TXDragTracker&) = delete;

  // Stores the keys, starts at the point and draws the feedback there.
  virtual bool Begin(POINT point, const TXKeyState& keys);
  // Redraws the feedback at the (clamped) point, scrolling first when the
  // unclamped point lies outside the visible rectangle.
  virtual void TrackMove(POINT point, const TXKeyState& keys);
  // The final point: the feedback is erased and the point kept as the end.
  virtual void TrackTo(POINT point, const TXKeyState& keys);
  // The change; 1 when one was made.
  virtual int Apply() = 0;
  virtual bool WantsClamp() const { return false; }
  virtual void DrawFeedback(POINT point) = 0;
  // Keeps the point inside the limit; true when it moved.
  virtual bool Clamp(POINT& point) const;

  static void NormalizeRect(RECT& rect);
  // The size with the sign of the drag's direction.
  SIZE DirectSize(SIZE size) const;
  // Start to end, ordered.
  RECT GetDragRect() const;
  // The surface's focus frame in drawing mode 1.
  void DrawFocusFrame(const RECT& rect);
  void SetAutoScroll(bool on) { m_bAutoScroll = on; }

  // Binds a tracker made without them (the selection's SetTracker does).
  void Attach(TXSelectionController* selection, CGUIView* surface);
  TXSelectionController* GetSelection() const { return m_pSelection; }
  CGUIView* GetSurface() const { return m_pSurface; }
  const RECT& GetLimit() const { return m_limit; }
  POINT GetStartPoint() const { return m_start; }
  POINT GetLastPoint() const { return m_last; }
  POINT GetEndPoint() const { return m_end; }
  const TXKeyState& GetKeys() const { return m_keys; }
  void SetOffset(POINT offset) { m_offset = offset; }
  POINT GetOffset() const { return m_offset; }
  bool IsTimerRunning() const { return m_bTimerRunning; }
  // The current item when the tracker was made.
  TXViewItem* GetStartItem() const { return m_pStartItem; }
  void SetStartItem(TXViewItem* item) { m_pStartItem = item; }
  // The process's autoscrolling tracker (null while no timer runs).
  static TXDragTracker* GetAutoScrollTracker();

 protected:
  // One device pixel in report units (1 without twips or a resolution).
  int PixelX() const;
  int PixelY() const;
  POINT m_start{0, 0};
  POINT m_last{0, 0};
  POINT m_end{0, 0};
  TXKeyState m_keys;

 private:
  void StartTimer();
  void StopTimer();
  static void OnTimer(HWND window, UINT message, UINT_PTR id, DWORD time);

  TXSelectionController* m_pSelection;
  CGUIView* m_pSurface;
  RECT m_limit;
  POINT m_offset{0, 0};
  bool m_bTimerRunning = false;
  bool m_bAutoScroll = true;
  HWND m_hTimerWindow = nullptr;
  TXViewItem* m_pStartItem = nullptr;
};

// A tracker over a hit path (a copy, taken when it is made).
class TXPositionTracker : public TXDragTracker {
 public:
  TXPositionTracker(TXSelectionController* selection, CGUIView* surface, const RECT& limit,
                    const TXCellPosition& hit);
  const TXCellPosition& GetHit() const { return m_hit; }

 protected:
  TXCellPosition m_hit;
};

// A tracker on one cell's edges; the leading flags say whether the left
// (top) edge moves.
class TXCellEdgeTracker : public TXPositionTracker {
 public:
  static constexpr int kNoHandle = 12345;
  TXCellEdgeTracker(TXSelectionController* selection, CGUIView* surface, const RECT& limit, const TXCellPosition& hit);
  // Set by a press on a block's handle (index 0-7).
  void SetHandle(int index) {
    m_nHandle = index;
    m_bFromHandle = index != kNoHandle;
  }
  bool Begin(POINT point, const TXKeyState& keys) override;
  bool IsLeadingX() const { return m_bLeadingX; }
  bool IsLeadingY() const { return m_bLeadingY; }

 protected:
  // The cell rectangle on the page the leading rule uses.
  RECT GetCellRect() const;
  // Resizes c by the change on the axis (1 width, 0 height) from the
  // leading or trailing edge; 1 on success.
  static int ResizeObject(TXSelectionController* selection, TXFirst* object, int32_t change, int axis, bool leading);
  TXFirst* m_pCell = nullptr;
  int m_nHandle = kNoHandle;
  bool m_bFromHandle = false;
  bool m_bLeadingX = false;
  bool m_bLeadingY = false;
};

// A cell's width (code 7) or height (code 6): an edge line follows the mouse.
class TXResizeTracker : public TXCellEdgeTracker {
 public:
  static constexpr int kHeight = 6;
  static constexpr int kWidth = 7;
  TXResizeTracker(TXSelectionController* selection, CGUIView* surface, const RECT& limit, const TXCellPosition& hit,
                  int code);
  int Apply() override;
  void DrawFeedback(POINT point) override;
  int GetCode() const { return m_nCode; }

 protected:
  void DrawEdgeLine(POINT point, bool clampToLimit);
  int m_nCode;
};

// A page margin line (0 top, 1 bottom, 2 left, 3 right) of the structure
// display.
class TXMarginTracker : public TXResizeTracker {
 public:
  TXMarginTracker(TXSelectionController* selection, CGUIView* surface, const RECT& limit, int margin);
  bool WantsClamp() const override { return true; }
  int Apply() override;
  void DrawFeedback(POINT point) override { DrawEdgeLine(point, true); }
  int GetMargin() const { return m_nMargin; }

 private:
  int m_nMargin;
};

// A corner handle: both sides move; the frame follows the mouse.
class TXCornerResizeTracker : public TXCellEdgeTracker {
 public:
  using TXCellEdgeTracker::TXCellEdgeTracker;
  int Apply() override;
  void DrawFeedback(POINT point) override;
};

// A band frame from the press: the cells inside are selected.
class TXBandSelectTracker : public TXPositionTracker {
 public:
  // A band smaller than this on both axes selects nothing.
  static constexpr int kMinimumBand = 20;
  using TXPositionTracker::TXPositionTracker;
  int Apply() override;
  void DrawFeedback(POINT point) override;
};

// The line or column selector of a table (code 13 lines, 12 columns):
// whole rows (columns) under the drag are inverted, then selected.
class TXLineSelectTracker : public TXPositionTracker {
 public:
  TXLineSelectTracker(TXSelectionController* selection, CGUIView* surface, const RECT& limit,
                      const TXCellPosition& hit, int code);
  ~TXLineSelectTracker() override;
  bool Begin(POINT point, const TXKeyState& keys) override;
  // The inverted cells are restored; the listed ones stay for Apply.
  void TrackTo(POINT point, const TXKeyState& keys) override;
  int Apply() override;
  void DrawFeedback(POINT point) override;
  int GetListedCount() const { return static_cast<int>(m_cells.size()); }

 private:
  // The cells of the rows (columns) between the start and the point.
  std::map<TXFirst*, TXCellPosition> ListCells(POINT point) const;
  void InvertCells(const TXCellPosition& hit);
  int m_nCode;
  std::map<TXFirst*, TXCellPosition> m_cells;
};

// A point of the surface's window (client pixels) in report units: the
// client area shows the visible rectangle from its top-left.
POINT TXClientPixelsToReport(const CGUIView* surface, POINT client);

// The page margin line under a point of the structure display: its code
// (0 top, 1 bottom, 2 left, 3 right; -1 for none), the rectangle it may move
// in and the offset from the point to the line.
int TXHitTestPageMargin(const TXSelectionController& selection, POINT point, RECT* limit, int32_t* offset);
