#pragma once
// The selection of chart parts: TXRefHolder, the selection entry that holds
// one chart part (a reference), and TXChartPartTracker, the drag that moves
// or resizes the frame of a selected part (legend, title, plot area). The
// tracker draws the frame's outline by exclusive or while the mouse moves
// and, when applied, hands the whole delta to the part's ApplyDrag.
//
//   auto holder = std::make_unique<TXRefHolder>(part);   // one more reference
//   selection->AddEntry(std::move(holder));
//   selection->SetTracker(std::make_unique<TXChartPartTracker>(engine, frame, 4, limit), point);
//
// Tracker points are the canvas's (twips); `limit` is the chart's
// rectangle there, whose top-left is the chart's (0, 0); points are kept
// inside it.

#include <memory>

#include "layoutcore/interact/drag_tracker.h"
#include "layoutcore/interact/selection_controller.h"
#include "win32/win_types.h"

class TXGraphEngine;
class TXGraphSelItem;
class TXGraphicElement;

class TXRefHolder : public TXSelectionEntry {
 public:
  explicit TXRefHolder(TXGraphSelItem* part = nullptr);
  ~TXRefHolder() override;
  TXRefHolder(const TXRefHolder&) = delete;
  TXRefHolder& operator=(const TXRefHolder&) = delete;

  TXGraphSelItem* GetPart() const { return m_pPart; }
  void SetPart(TXGraphSelItem* part);
  // The part's key text; empty without a part.
  TXString GetKeyText() const;

 private:
  TXGraphSelItem* m_pPart = nullptr;
};

class TXChartPartTracker : public TXDragTracker {
 public:
  TXChartPartTracker(TXGraphEngine* engine, TXGraphicElement* element, int handleKind, const RECT& limit);

  bool Begin(POINT point, const TXKeyState& keys) override;
  void TrackMove(POINT point, const TXKeyState& keys) override;
  void TrackTo(POINT point, const TXKeyState& keys) override;
  // The part's ApplyDrag with the delta of the whole drag; 1 when it moved.
  int Apply() override;
  // The outline is drawn by the moves themselves.
  void DrawFeedback(POINT) override {}
  POINT GetDelta() const { return m_delta; }
  // -1 for a move, else the handle dragged.
  int GetHandleKind() const { return m_nKind; }

 private:
  POINT ClampPoint(POINT p) const;
  void Outline(POINT delta);

  TXGraphEngine* m_pEngine;
  TXGraphicElement* m_pElement;
  int m_nKind;
  RECT m_limit;
  POINT m_delta{0, 0};
  bool m_bShown = false;
};
