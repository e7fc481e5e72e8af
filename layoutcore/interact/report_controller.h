#pragma once
// TXReportController: the controller of one view of a report.
//
// The report creates one per view (CreateController), hands it its settings
// and keeps it in its controller list:
//
//   auto* c = new TXReportController();
//   if (c->Init(report).Succeeded()) { c->SetOutputMode(value); c->SetPageGridMode(!flag); }
//
// This first form keeps the settings, the items it shows, its selection, its
// window state and the user action its view took over; layout, drawing and
// commands come with the interaction work.

#include <memory>
#include <vector>

#include "fndkit/first.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"
#include "win32/win_types.h"

class _TXReport;
class CGUIView;
class TXPageGrid;
class TXSelectionController;
class TXUserActionUndo;

class TXReportController : public TXFirst {
 public:
  TXReportController();
  ~TXReportController() override;

  // Binds the controller to its report; failure without one.
  TXSuccess Init(_TXReport* report);
  _TXReport* GetReport() const { return m_pReport; }

  // The output mode (the value given to CreateController; also known as the
  // option word).
  void SetOutputMode(int mode) { m_nOutputMode = mode; }
  int GetOutputMode() const { return m_nOutputMode; }
  int GetOptionWord() const { return m_nOutputMode; }
  // The page-grid mode.
  void SetPageGridMode(int mode) { m_nPageGridMode = mode; }
  int GetPageGridMode() const { return m_nPageGridMode; }
  // The display mode: 0 or 2.
  void SetDisplayMode(int mode) { m_nDisplayMode = mode; }
  int GetDisplayMode() const { return m_nDisplayMode; }

  // Whether the view is the active one, and its first word.
  void SetActive(bool active) { m_bActive = active; }
  bool IsActive() const { return m_bActive; }
  void SetFirstWord(int word) { m_nFirstWord = word; }
  int GetFirstWord() const { return m_nFirstWord; }

  // Whether a window shows the controller.
  void SetHasWindow(bool has) { m_bHasWindow = has; }
  bool HasWindow() const { return m_bHasWindow; }
  // The view window that shows the controller (null while none does);
  // setting one also marks the controller shown.
  void SetWindow(HWND window) {
    m_hWindow = window;
    m_bHasWindow = window != nullptr;
  }
  HWND GetWindow() const { return m_hWindow; }

  // The items the view shows.
  void AddShownItem(TXFirst* item) { m_items.push_back(item); }
  bool ShowsItem(const TXFirst* item) const;

  TXSelectionController* GetSelection() const { return m_pSelection.get(); }
  // The pages of the view (owned; continuous until the layout pages it).
  TXPageGrid* GetPageGrid() const { return m_pPageGrid.get(); }

  // The display windows (drawing surfaces, not owned) that show the
  // controller, in the order they were attached. Attaching one twice keeps
  // one entry; Detach answers whether it was there.
  TXSuccess AttachView(CGUIView* view);
  bool DetachView(CGUIView* view);
  const std::vector<CGUIView*>& GetViews() const { return m_views; }

  // The view's writers: RTF (rtf 1) or text (rtf 0), and HTML with the
  // caller's options. They answer failure until the writers exist.
  TXSuccess ExportRtfOrText(const TXString& file, int rtf);
  TXSuccess ExportHtml(const TXString& file, TXFirst* options);

  // The view keeps the record of a finished user action (takes ownership);
  // answers false, without taking it, when the controller has no view.
  bool HasView() const { return m_bHasWindow; }
  bool AdoptUserAction(TXUserActionUndo* action);
  const std::vector<std::unique_ptr<TXUserActionUndo>>& GetAdoptedActions() const { return m_actions; }

 private:
  _TXReport* m_pReport = nullptr;
  int m_nOutputMode = 0;
  int m_nPageGridMode = 0;
  int m_nDisplayMode = 0;
  bool m_bActive = false;
  int m_nFirstWord = 0;
  bool m_bHasWindow = false;
  HWND m_hWindow = nullptr;
  std::vector<TXFirst*> m_items;
  std::unique_ptr<TXSelectionController> m_pSelection;
  std::unique_ptr<TXPageGrid> m_pPageGrid;
  std::vector<CGUIView*> m_views;
  std::vector<std::unique_ptr<TXUserActionUndo>> m_actions;
};
