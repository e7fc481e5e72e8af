#pragma once
// The canvases a document's sheets are drawn and edited in.
//
// TXReportCanvas is the client of each pane's view (CGUIUserView): it does
// not know the report; it hands painting, mouse input and commands to its
// current tool, the controller of the sheet its document view shows, and
// refuses input while the engine is busy. While the engine's worker
// refreshes or computes (status 3, 4 or 5) painting is deferred; the first
// paint afterwards repaints the whole canvas.
//
// A canvas also carries a print job over several sheets: one print
// controller per listed sheet, made on demand, pages numbered from 1 over
// the whole job:
//
//   canvas.SetPrintSheets({0, 1}, 0);
//   int pages = canvas.GetPrintPageCount();   // lays every sheet out
//   canvas.GetView().AttachSurface(&page);     // the page's paper
//   canvas.PrintPage(3);                       // the third page of the job
//   canvas.ReleasePrintControllers();
//
// Threads. A report's layout may run on the document's worker; the two
// window operations it reaches (Repaint and SetExtent) then send
// themselves to the GUI thread (messages 5127 and 5128, blocking), unless
// the call already arrives inside a message sent from another thread.

#include <cstdint>
#include <string_view>
#include <vector>

#include "fndkit/tx_string.h"
#include "widgetkit/draw/canvas_window.h"

class TXReportController;
class TXReportViewController;
class TXReportInterface;
class _TXUserDocEngine;
class _TXUserDocGUI;
class _TXUserDocView;


// A tab becomes a blank; a carriage return alone becomes a line feed; a
// carriage return beside a line feed is dropped.
std::string TXMakeDrawableText(std::string_view text);

class TXReportCanvas : public TXCanvasWindow {
 public:
  static constexpr UINT kMsgRepaint = 5127;
  static constexpr UINT kMsgSetExtent = 5128;
  static constexpr uint16_t kCmdRecomputeAfter1 = 40797;
  static constexpr uint16_t kCmdRecomputeAfter2 = 40799;
  // The view's scroll line, in twips.
  static constexpr int kScrollLine = 300;

  explicit TXReportCanvas(_TXUserDocGUI* gui);
  // Detaches from the tool and its document view; releases the print job.
  ~TXReportCanvas() override;

  _TXUserDocGUI* GetDocGUI() const { return m_pGUI; }
  _TXUserDocEngine* GetEngine() const;
  void SetDocView(_TXUserDocView* view) { m_pDocView = view; }
  _TXUserDocView* GetDocView() const { return m_pDocView; }
  TXReportViewController* GetCurrentTool() const { return m_pTool; }
  void SetCurrentTool(TXReportViewController* tool) { m_pTool = tool; }
  bool IsPaintDeferred() const { return m_bDeferred; }
  // The worker statuses during which painting waits: a job refreshes or
  // computes (3, 4, 5), or is requested (1: the worker may start it at any
  // moment, and a paint begun then would read the calculation structure the
  // job replaces).
  static bool DefersPainting(int32_t status) { return status == 1 || status == 3 || status == 4 || status == 5; }

  // The window the marshalled operations are sent to (the hosting view's;
  // the canvas's own when none is set).
  void SetHost(HWND host) { m_hHost = host; }
  HWND GetHost() const;
  // Serves messages 5127 and 5128 sent to the host; true when it was one.
  bool HandleHostMessage(UINT msg, WPARAM wParam, LPARAM lParam);

  // ---- Window operations.
  void Paint(const RECT& clip) override;
  // Marks the rectangle (all for null) for repainting; from any thread.
  void Repaint(const RECT* rect);
  // The scrollable extent; from any thread.
  void SetExtent(SIZE extent);

  // ---- Input, to the tool; nothing without one or while the engine is busy.
  int OnMouseMove(POINT point) override;
  int OnButtonDown(POINT point, const TXKeyState& keys) override;
  int OnRightButtonDown(POINT point, const TXKeyState& keys) override;
  int OnDrag(POINT press, POINT previous, POINT point, const TXKeyState& keys, int buttons) override;
  int OnButtonUp(POINT press, POINT point, const TXKeyState& keys) override;
  int OnDoubleClick(POINT point, const TXKeyState& keys) override;
  // The tool's command inside the engine's command bracket; a command it
  // carried out (or 40797/40799 carried out by the default handler) asks
  // for a recompute of its report.
  bool OnCommand(uint16_t command) override;
  bool OnUpdateCommandStatus(TXCommandState& state) override;
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  // Drags over the window go to the tool's drop target, busy or not.
  TXDropTarget* GetDropTarget() override;

  // The tool's report (for the recompute requests).
  void SetToolReport(TXReportInterface* report) { m_pToolReport = report; }
  TXReportInterface* GetToolReport() const { return m_pToolReport; }

  // ---- The print job.
  void SetPrintSheets(const std::vector<int>& indexes, int displayMode);
  const std::vector<int>& GetPrintSheets() const { return m_printSheets; }
  // Makes the missing print controllers and lays their reports out; the
  // pages of the whole job. 0 (and no controller left) when a listed sheet
  // has no report.
  int GetPrintPageCount();
  // The listed sheet that holds job page `page` (from 1) and the page's
  // number within it; -1 when no sheet holds it.
  int FindPrintSheet(int page, int* pageInSheet) const;
  // Prints job page `page` on the canvas's surface: 0 when printed, -1
  // when it could not be, or the worker's status (3, 4 or 5) when a job
  // runs (nothing is printed then).
  int PrintPage(int page);
  void ReleasePrintControllers();

 private:
  bool EngineIdle() const;
  bool MustMarshal() const;

  _TXUserDocGUI* m_pGUI;
  _TXUserDocView* m_pDocView = nullptr;
  TXReportViewController* m_pTool = nullptr;
  TXReportInterface* m_pToolReport = nullptr;
  SIZE m_shownExtent{0, 0};  // the extent and zoom the host's scroll bars were last given
  int m_nShownZoom = 0;
  HWND m_hHost = nullptr;
  bool m_bDeferred = false;
  std::vector<int> m_printSheets;
  struct PrintController {
    TXReportController* controller = nullptr;
    TXReportViewController* view = nullptr;
    TXReportInterface* report = nullptr;
    int pages = 0;
  };
  std::vector<PrintController> m_printControllers;
  int m_nPrintMode = 0;
};
