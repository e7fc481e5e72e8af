#pragma once
// Drag-and-drop sessions: everything about one drag over report views.
// A drag that starts in a report view makes a TXItemDragSession (cells, a
// run of cells, a block); outside text that enters a view makes a
// TXObjectDropSession (an embedded object, or a file to link) or else a
// TXTextDropSession. One session at a time is registered for the process
// (drop_target.h), so every report view, of any report, finds it while the
// mouse passes over it. Sessions of outside data belong to the view they
// are over (IsOwnedByTarget): it deletes them when the mouse leaves or the
// drop ends; an item drag session is deleted by the code that started it.
//
//   auto session = std::make_unique<TXTextDropSession>();
//   session->Init(selection, surface);
//   Set_GblDropTarget(session.get());
//   ... item views' OnDragOver / OnDrop work on Get_GblDropTarget()
//
// Drop effects: 1 move, 2 copy, 3 exchange, 4 link. Drag kinds: 0 one
// cell, 1 a vertical run of one column, 2 a whole line, 3 a block. Drop
// codes: 1 left, 2 right, 4 above, 8 below, 0 onto the cell; 0xFFFF no mark.

#include <cstdint>
#include <vector>

#include "fndkit/first.h"
#include "layoutcore/render/cell_position.h"
#include "win32/win_types.h"

class CGUIView;
class TXCellFmt;
class TXDataObject;
class TXElementView;
class TXSelectionController;

// Data tags of the drag and of cell transfer.
inline constexpr const char* kTXReportItemsTag = "RPTS";
// The dragging process's own session, under a private tag: its address,
// which only that process may compare with the registered session.
inline constexpr const char* kTXDragSessionTag = "STPR";
inline constexpr const char* kTXCellRecordTag = "RPCB";
inline constexpr const char* kTXTextTag = "WSTR";

class TXDragSession : public TXFirst {
 public:
  static constexpr uint16_t kNoMark = 0xFFFF;
  static constexpr int kMove = 1, kCopy = 2, kExchange = 3, kLink = 4;
  // The longest text a cell takes from a drop, in bytes.
  static constexpr size_t kMaxDropText = 65533;

  TXDragSession() = default;
  ~TXDragSession() override;
  TXDragSession(const TXDragSession&) = delete;
  TXDragSession& operator=(const TXDragSession&) = delete;

  // Whether the view the mouse is over deletes the session.
  virtual bool IsOwnedByTarget() const { return false; }
  // Gives every feedback rectangle its size for outside data.
  virtual void SizeFeedbackRects(const TXDataObject* /*data*/, std::vector<RECT>& /*rects*/) {}
  virtual bool IsExternalData() const { return false; }
  // Puts the dragged outside data into the cell; the item drag has nothing
  // to put (success).
  virtual bool DropOnCell(const TXDataObject* /*data*/, TXCellFmt* /*cell*/, bool /*resize*/) { return true; }
  // The marks of the code over the rectangles, inside the clip.
  virtual void DrawDropMarks(const std::vector<RECT>& rects, CGUIView* surface, const RECT& clip, int code,
                             bool onCell);
  // Items never link.
  virtual bool AcceptsEffect(int effect) const { return effect != kLink; }

  // ---- State of the drag.
  TXElementView* m_pTargetItem = nullptr;
  POINT m_targetPoint{0, 0};
  TXCellPosition m_targetHit;
  POINT m_grabOffset{0, 0};
  int m_nDragKind = 0;
  int m_bAltAtDrop = 0;
  TXSelectionController* m_pSelection = nullptr;
  CGUIView* m_pSurface = nullptr;
  int m_bHoverMarksShown = 0;
  TXCellPosition m_hoverHit;
  // The selection's own marks were taken away when the hover marks began
  // (they come back when the hover marks go).
  bool m_bCurrentMarksTaken = false;
  uint16_t m_nLastCode = 0;  // the code whose mark is on the screen
  std::vector<RECT> m_lastRects;  // where that mark is
};

class TXItemDragSession : public TXDragSession {
 public:
  void Init(TXSelectionController* selection) { m_pSelection = selection; }
};

// Outside data over a view.
class TXDropSession : public TXDragSession {
 public:
  bool IsOwnedByTarget() const override { return true; }
  bool IsExternalData() const override { return true; }
  // Every rectangle gets the default size from its top-left.
  void SizeFeedbackRects(const TXDataObject* data, std::vector<RECT>& rects) override;
  // Over a cell the drag's marks; elsewhere a bar 20 units wide at the
  // left of each rectangle.
  void DrawDropMarks(const std::vector<RECT>& rects, CGUIView* surface, const RECT& clip, int code,
                     bool onCell) override;
  void Init(TXSelectionController* selection, CGUIView* surface) {
    m_pSelection = selection;
    m_pSurface = surface;
  }
  // Width, then height, of a positioned item.
  virtual void SetObjectSize(TXFirst* object, SIZE size);
  virtual void GetDefaultSize(const TXDataObject* data, SIZE* out) = 0;
  int m_bLink = 0;  // linked embedded objects
};

class TXTextDropSession : public TXDropSession {
 public:
  // The 'WSTR' text (at most kMaxDropText bytes) becomes the cell's
  // formula at its size (the default size with resize); the cell's owner
  // is raised to change level 6.
  bool DropOnCell(const TXDataObject* data, TXCellFmt* cell, bool resize) override;
  void GetDefaultSize(const TXDataObject*, SIZE* out) override { *out = SIZE{1600, 300}; }
};

class TXCellPosition;
class _TXReport;
// The report a drop hit lies in, the report an item drag comes from.
_TXReport* TXDropReportOfHit(const TXCellPosition& hit);
_TXReport* TXDropSourceReport(const TXDragSession& session);
// A copied cell gets its own embedded object (a move keeps the one it has).
void TXGiveOwnObject(TXCellFmt* cell, int effect);

// An embedded object (or, with the link effect, a file) over a view.
class TXObjectDropSession : public TXDropSession {
 public:
  // Usable when the data carries something the class library makes an
  // object of; a dropped file that is a report document (file kinds 57 and
  // 72) is refused without being opened.
  bool Init(TXSelectionController* selection, CGUIView* surface, const TXDataObject* data);
  bool AcceptsEffect(int) const override { return true; }
  // A new object of the report's document from the data (the clipboard's
  // without data): linked with the link flag, else embedded, else a static
  // picture; the cell shows it and, with resize, takes its extent.
  bool DropOnCell(const TXDataObject* data, TXCellFmt* cell, bool resize) override;
  // The descriptor's size (HIMETRIC) in twips; a zero width 1600, a zero
  // height 300; 1600 x 300 without a descriptor.
  void GetDefaultSize(const TXDataObject* data, SIZE* out) override;
  UINT m_nDescriptorFormat = 0;  // "Object Descriptor"
};

// The cell record of a cell (its variable's name under 'WSTR' too), and the
// record laid over a cell of another report (0 all, 1 content, 2 format);
// a record cut short or with bytes left over fails.
bool TXWriteCellRecord(const TXCellFmt& cell, TXDataObject& data);
bool TXReadCellRecordInto(const TXDataObject& data, TXCellFmt& target, int type);
