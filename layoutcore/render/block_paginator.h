#pragma once
// TXBlockPaginator: cuts one laid-out table or crosstab (its TXBlockLayout)
// into rectangular page pieces (TXSubView) placed in a page container
// (TXReportPage), page row after page row downwards and, within a page row,
// page column after page column across.
//
// Along an axis a piece ends only between two lines (a table's columns are
// cut anywhere, a crosstab's only between column positions). The header
// lines of the repeating break levels whose groups are still open head
// every continuation piece (header pieces, the owned form of TXSubView,
// owned by the body piece they head); a crosstab's header columns are
// repeated at its left. A break can ask for a page break between its
// groups, break 0 for its innermost groups to be kept together; a block
// narrower than the page can run as side-by-side copies that continue one
// another; option words 2 and 3 of the block move the whole block on to the
// next page across or down, once, instead of splitting it there.
//
// The report paginator runs one per block and answers the callbacks below:
//
//   TXBlockPaginator cut;
//   (void)cut.Init(paginator, layout, page, cache);   // always succeeds
//   RECT r{left, top, pageRight, pageBottom};          // where the block starts
//   TXSuccess done = cut.Run(r);                       // r: the corner it stopped at
//
// Coordinates are the block layout's: the row coordinate is how far down
// the block has been placed, the column coordinate how far across.
// Rectangles are (left, top, right, bottom) with right and bottom the last
// coordinates inside.
//
// Changes from the plain rule, so that every run ends: every piece
// advances (a page too small for the repeated headers gets a piece without
// them; a first line taller than an otherwise empty page is placed clipped);
// a page smaller than a twip, or a page row that cannot hold anything on a
// fresh page, fails the run; a restart lays the block out again from its
// start and the run answers what really happened.

#include <cstdint>
#include <vector>

#include "fndkit/success.h"
#include "layoutcore/render/layout_line_cursor.h"
#include "win32/win_types.h"

class TXBlockLayout;
class TXReportBlockFmt;
class TXReportPage;
class TXSubView;
class TXViewItem;

// What a block paginator asks of the report paginator that runs it.
class TXPaginatorCallbacks {
 public:
  virtual ~TXPaginatorCallbacks();
  // 1 when the output breaks into pages.
  virtual int IsPaged() const = 0;
  // The page body's (width, height).
  virtual SIZE GetPageSize() const = 0;
  // The current page point (the right and bottom edge of the current page).
  virtual POINT GetCurrentPoint() const = 0;
  virtual void SetCurrentPoint(POINT point) = 0;
  // One page on: down (non-zero) or across (0); answers 1.
  virtual int AdvancePage(int down) = 0;
  // AdvancePage and the paginator's bookkeeping of the new page; success at
  // once, without a move, when not paged.
  virtual TXSuccess NextPageOrigin(int down) = 0;
  // The displacement of the zone being laid out; its y moves the top of
  // each page rectangle down.
  virtual POINT GetZoneOffset() const = 0;
  // Appends a piece of a block that fitted in one piece to the item list
  // of the innermost open row entry (nothing when none is open).
  virtual void AppendToOpenRowEntry(TXViewItem* piece) = 0;
};

// The pagination state of one axis.
struct TXPageAxisState {
  static constexpr int kLevels = 10;

  int32_t breakCount = 0;
  int32_t axis = 0;        // 0 columns, 1 rows
  int32_t openDepth = 0;   // levels 0 to it are candidates for repetition
  int32_t repeat[kLevels] = {};     // bit 6 of break i's flags
  int32_t pageBreak[kLevels] = {};  // bit 5 of break i's flags
  TXLayoutLineCursor savedHeaders[kLevels];  // first line of the latest header of each level
  int32_t repeatedExtent[kLevels] = {};      // size of a repeating level's leading header lines
  int32_t keepGroups = 0;    // bit 4 of break 0's flags
  int32_t examinedUpTo = 0;  // coordinate of the last open-header update

  static bool InRange(int level) { return level >= 0 && level < kLevels; }
  bool Repeats(int level) const { return InRange(level) && repeat[level]; }
  bool Breaks(int level) const { return InRange(level) && pageBreak[level]; }
  int32_t Extent(int level) const { return InRange(level) ? repeatedExtent[level] : 0; }
};

class TXBlockPaginator {
 public:
  // Line kinds.
  static constexpr int kHeaderLine = 1;
  static constexpr int kBodyLine = 2;
  static constexpr int kFooterLine = 3;

  TXBlockPaginator();
  // Empties the collected list; the pieces belong to their page container.
  virtual ~TXBlockPaginator();
  TXBlockPaginator(const TXBlockPaginator&) = delete;
  TXBlockPaginator& operator=(const TXBlockPaginator&) = delete;

  // Stores the references (none owned), takes the block format from the
  // layout, the last coordinates from its size and the crosstab flag from
  // its kind. Always succeeds.
  TXSuccess Init(TXPaginatorCallbacks* paginator, TXBlockLayout* layout, TXReportPage* page,
                 TXLayoutLookupCache* cache);
  // Places every piece from the page area `r` (left, top: where the block
  // starts; right, bottom: the edges of that page) and leaves `r` at the
  // page the run stopped on (its left and right those it started with).
  // Failure when a page cannot be had, when nothing can be placed on a
  // fresh page, or without a layout.
  TXSuccess Run(RECT& r);

  // ---- The steps, open for tests and the interaction code.
  // The kind of the line's entry on its own axis (0 without a line).
  int GetLineKind(const TXLayoutLineCursor& line, const TXPageAxisState& state) const;
  void ResetAxes();
  // The level deepest open at a line (see the .cpp).
  int GetOpenDepth(const TXLayoutLineCursor& line, const TXPageAxisState& state) const;
  void UpdateOpenHeaders(TXPageAxisState& state, int32_t coordinate);
  int32_t GetSkippedHeaderExtent(int32_t coordinate, const TXPageAxisState& state) const;
  static int32_t GetRepeatedExtent(const TXPageAxisState& state);
  // How much of the axis from `start` fits in `available`; `stopped` is set
  // when a page-break rule ended the walk.
  int32_t FitAlong(const TXPageAxisState& state, int32_t start, int32_t available, int breakRules,
                   bool* stopped = nullptr) const;
  int GetFooterLineCount(int level, int axis) const;
  // Side-by-side copies of a block whose last column coordinate is `last`
  // on a page `pageWidth` wide.
  int GetCopyCount(int32_t last, int32_t pageWidth) const;
  int32_t GetCopySpacing() const;

  const TXPageAxisState& GetColumnState() const { return m_columnState; }
  const TXPageAxisState& GetRowState() const { return m_rowState; }
  int32_t GetRowCoordinate() const { return m_nRow; }
  int32_t GetColumnCoordinate() const { return m_nColumn; }
  int32_t GetLastRowCoordinate() const { return m_nLastRow; }
  int32_t GetLastColumnCoordinate() const { return m_nLastColumn; }
  bool IsCrosstab() const { return m_nCrosstab != 0; }

 private:
  struct Fit {
    int32_t w = 0, h = 0;
    bool stop = false;
    bool topHeaders = true;   // false: the page is too small for the repeated rows
    bool leftHeaders = true;  // false: ... for the repeated columns
  };
  TXPageAxisState& StateOf(int axis) { return axis ? m_rowState : m_columnState; }
  int32_t& CoordinateOf(int axis) { return axis ? m_nRow : m_nColumn; }
  void LoadBreakFlags(TXPageAxisState& state, int axis);
  void MeasureRepeatedHeaders(TXPageAxisState& state);
  Fit FitPiece(const RECT& p, bool freshPage) const;
  // Runs one page column; `placed` is set when a body piece was made.
  TXSuccess PlaceStrip(const RECT& p, bool freshPage, bool* placedNothing);
  void EmitPiece(const RECT& p, const Fit& fit, int copy);
  int32_t RepeatTopHeaders(const RECT& p, int32_t left, std::vector<TXSubView*>& made);
  int32_t RepeatLeftHeaders(const RECT& p, int32_t top, std::vector<TXSubView*>& made);
  TXSubView* CreatePiece(const RECT& rect, POINT origin, bool header);
  void DropPlacedPieces();

  int32_t m_nCrosstab = 0;
  TXPageAxisState m_columnState;
  TXPageAxisState m_rowState;
  TXBlockLayout* m_pLayout = nullptr;
  TXReportPage* m_pPage = nullptr;
  TXReportBlockFmt* m_pBlock = nullptr;
  TXPaginatorCallbacks* m_pPaginator = nullptr;
  int32_t m_nRow = 0, m_nColumn = 0;
  int32_t m_nLastRow = 0, m_nLastColumn = 0;
  TXLayoutLookupCache* m_pCache = nullptr;
  std::vector<TXSubView*> m_collected;  // pieces of a block with the page flag; not owned
  std::vector<TXSubView*> m_bodies;     // body pieces collected, for the one-piece test
};
