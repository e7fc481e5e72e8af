#pragma once
// TXReportWriter: the base of the writers that turn the laid-out content of
// one report view into an output text (RTF, HTML, tab-separated text) or a
// measurement. A writer is built for one export, walked once with Write and
// destroyed:
//
//   TXTextWriter writer;
//   writer.Write(controller, controller->GetRootItemView());
//   TXSuccess saved = writer.SaveToFile("/out/orders.txt");
//
// The walk (Write): the prepass collects the styles in use (BeginStyles,
// AddStyle, AddBlockStyles), then BeginDocument, WriteFontTable,
// WriteColorTable, every page of the row outline in depth-first order
// (leading part, children, trailing part; each paired with the column
// outline's first band), EndDocument. A page's plain cells and blocks are
// written top to bottom, then left to right; a table line becomes one row
// made of that line of every column zone in column order. The controller's
// output mode is 1 during the walk.
//
// Texts are UTF-8. The buffer always holds a zero-terminated text; Append
// overwrites the terminator. SaveToFile writes a temporary file beside the
// target and renames it over the target only when every byte was written,
// so a failed save leaves no file and no partial one.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"
#include "layoutaid/alerter_info.h"
#include "layoutaid/rpt_color.h"
#include "win32/win_types.h"

class CGUIView;
class TXBlockLayout;
class TXCalcContext;
class TXCellFmt;
class TXCellStyle;
class TXComputedBlock;
class TXDataObject;
class TXElementView;
class TXItemView;
class TXReportBlockFmt;
class TXReportController;
class TXReportFmt;
class TXReportPage;
class TXReportZoneFmt;
class TXViewItem;
class _TXReport;

// Four-character format codes, the first letter in the most significant byte.
inline constexpr uint32_t kTXFormatWRTF = 0x57525446;  // 'WRTF'
inline constexpr uint32_t kTXFormatWSTR = 0x57535452;  // 'WSTR'

// The items of one page that are plain cells (kind 1) or element views
// (kind 2), sorted by origin: smaller y first, then smaller x.
class TXSortedItemList {
 public:
  explicit TXSortedItemList(const TXReportPage* page);
  int GetCount() const { return static_cast<int>(m_items.size()); }
  TXViewItem* GetAt(int i) const { return m_items[static_cast<size_t>(i)]; }
  static int CompareItemOrigins(const TXViewItem* a, const TXViewItem* b);

 private:
  std::vector<TXViewItem*> m_items;
};

// A cell's style for one written position: its own, or a copy with the
// matching alerters' style laid over it; with the alerters' result.
struct TXEffectiveStyle {
  const TXCellStyle* style = nullptr;
  std::unique_ptr<TXCellStyle> alerterStyle;  // the alerters' own style, when one matched
  std::unique_ptr<TXCellStyle> merged;        // the copy with it laid over
  TXAlerterItemInfo result;
  TXEffectiveStyle();
  TXEffectiveStyle(const TXCellFmt* cell, const TXComputedBlock* accessor, int32_t row, int32_t column);
  ~TXEffectiveStyle();
};

class TXReportWriter {
 public:
  explicit TXReportWriter(uint32_t formatTag);
  virtual ~TXReportWriter();
  TXReportWriter(const TXReportWriter&) = delete;
  TXReportWriter& operator=(const TXReportWriter&) = delete;

  // ---- The writer interface, in slot order.
  virtual void WritePage(TXItemView* view, TXReportPage* page);
  virtual void BeginStyles() {}
  virtual void AddStyle(const TXCellStyle* /*style*/, int /*body*/) {}
  virtual void AddBlockStyles(const TXReportBlockFmt* block);
  virtual void BeginDocument() {}
  virtual void WriteFontTable() {}
  virtual void WriteColorTable() {}
  virtual void EndDocument() {}
  virtual void BeginPage(TXItemView* /*view*/, TXReportPage* /*page*/) {}
  virtual void EndPage(TXItemView* /*view*/, TXReportPage* /*page*/, int /*empty*/) {}
  virtual void BeginTable(TXBlockLayout* /*view*/) {}
  virtual void EndTable(TXBlockLayout* /*view*/) {}
  virtual void BeginRow(TXCellFmt* /*first*/) {}
  virtual void EndRow() {}
  // `accessor` null: the cell shows its formula text. `running` is 0 at the
  // start of each row; the writer may keep a value there between the
  // cells of one row. `view` null and indexes -1 for cells outside tables.
  virtual void WriteCell(TXCellFmt* /*cell*/, const TXComputedBlock* /*accessor*/, int32_t /*row*/,
                         int32_t /*column*/, int32_t& /*running*/, TXBlockLayout* /*view*/, int /*rowIndex*/,
                         int /*columnIndex*/, const TXCalcContext* /*breakContext*/) {}
  virtual void WriteChart(TXElementView* /*chart*/) {}
  virtual void WriteFreeCell(TXViewItem* /*cellView*/, const TXComputedBlock* /*accessor*/, int32_t /*row*/,
                             int32_t /*column*/) {}

  // ---- The walk and the output.
  // The whole walk over the item view that shows the controller's report
  // (the controller's root item view). Nothing without a controller.
  void Write(TXReportController* controller, TXItemView* root);
  void Append(std::string_view text);
  // The text written so far (without the terminating zero).
  std::string_view GetText() const { return std::string_view(m_buffer.get(), m_cursor); }
  uint32_t GetFormatTag() const { return m_nFormatTag; }
  // Puts the text and one zero byte on the data object under the format
  // tag; with `handOver` the object then goes to the clipboard (failure
  // when the clipboard does not take it).
  TXSuccess PutOnDataObject(TXDataObject* data, int handOver);
  // A new data object (owned by the caller).
  TXDataObject* CreateDataObject();
  // Failure when the file cannot be made or not fully written; nothing is
  // left behind then.
  TXSuccess SaveToFile(const TXString& file);
  // The colour standing for a patterned background: the pattern's share p
  // of the fore colour (0 and 1: 0; 2: 100; 3, 14: 75; 4, 9-13: 50; 5,
  // 15-20: 25; 6: 12; 7: 6; 8: 3; others 0), per 16-bit component
  // (p·fore + (100 − p)·back) / 100.
  static TXRptColor BlendPattern(int pattern, const TXRptColor& fore, const TXRptColor& back);

  // The surface the views lay themselves out and measure against; by
  // default the controller's first display window.
  void SetOutputView(CGUIView* view) { m_pOutputView = view; }
  CGUIView* GetOutputView() const { return m_pOutputView; }

  // ---- Shared by the writers.
  // The text a cell shows: for value kinds 1, 3, 4, 5 (and 6 with a
  // replacing formula) its display text with an accessor, else its formula
  // text; other cells are empty. `fit` is 0 for a value that must not be cut.
  static void GetCellText(const TXCellFmt* cell, const TXComputedBlock* accessor, int32_t row, int32_t column,
                          const TXAlerterItemInfo& alerterResult, const TXCellStyle* alerterStyle, TXString& text,
                          TXRptColor* customColour = nullptr, int* fit = nullptr);
  // The style of a cell without one: a default style.
  static const TXCellStyle& DefaultCellStyle();
  // The cell a free-standing item shows; null for other items.
  static TXCellFmt* FreeCellOf(TXViewItem* item);
  // A new empty cell placed (not listed) in the active alternative of the
  // zone: the block's dictionary, 3200 x 300, showing the variable when one
  // is given, with a copy of the default style when asked and the writer
  // has one; fill pattern 0. Owned by the caller.
  std::unique_ptr<TXCellFmt> MakeSpacerCell(const TXReportBlockFmt* block, TXReportZoneFmt* zone,
                                            uint32_t variable, bool defaultStyle) const;

 protected:
  TXReportController* GetController() const { return m_pController; }
  _TXReport* GetReport() const { return m_pReport; }
  // The report's format root (the root view's block without a report).
  TXReportBlockFmt* GetFormatRoot() const { return m_pFormatRoot; }
  const TXCellStyle* GetDefaultStyle() const { return m_pDefaultStyle; }
  // Display mode 2 shows no data: every accessor is none.
  bool StructureOnly() const;
  // Element kind 2 by block kind (tables and crosstabs, charts), kind 1 as
  // a free cell; clears `empty` for what was written.
  void WriteItem(TXViewItem* item, int& empty, TXReportPage* page);
  void WriteTableBlock(TXBlockLayout* view);
  // Visits every cell of a table as WriteTableBlock does, without an
  // accessor: (cell, row entry index, column entry index, first of its line).
  static void ForEachTableCell(TXBlockLayout* view,
                               const std::function<void(TXCellFmt* cell, int rowIndex, int columnIndex, bool first)>& visit);
  // The zone at a row and column entry of a table view; null when none.
  TXReportZoneFmt* ZoneAt(TXBlockLayout* view, int rowIndex, int columnIndex);
  // The depth of a row (rows) or column entry of the table being written;
  // 0 outside the table.
  int EntryDepth(TXBlockLayout* view, bool rows, int index);
  // The accessor of a page (none in display mode 2 or on failure).
  const TXComputedBlock* PageAccessor(TXReportPage* page);

 private:
  void CollectStyles(TXReportController* controller, TXItemView* root);
  void WalkOutline(TXItemView* view, const void* node, const void* columnBand);
  void WritePart(TXItemView* view, const void* rowBand, const void* columnBand);

  uint32_t m_nFormatTag;
  TXReportController* m_pController = nullptr;
  _TXReport* m_pReport = nullptr;
  TXReportBlockFmt* m_pFormatRoot = nullptr;
  CGUIView* m_pOutputView = nullptr;
  const TXCellStyle* m_pDefaultStyle = nullptr;
  // The text and its zero, within m_capacity bytes. Grown with realloc:
  // a large buffer is then moved by the system's page mapping instead of
  // copied into fresh memory at each step.
  struct FreeBuffer {
    void operator()(char* p) const;
  };
  std::unique_ptr<char, FreeBuffer> m_buffer;
  size_t m_capacity = 0;
  size_t m_cursor = 0;
  std::vector<std::unique_ptr<TXComputedBlock>> m_pageAccessors;
  // The entries of the table being written, read once per table.
  struct TableEntries;
  std::unique_ptr<TableEntries> m_pEntries;
  TableEntries& EntriesOf(TXBlockLayout* view);
};
