// The application engine's window commands (the main frame's bars and the
// formula bar) and the Options command.
#include "deskshell/formula_bar.h"
#include "deskshell/main_frame.h"
#include "deskshell/preference_sheet.h"
#include "deskshell/user_app_engine.h"
#include "mfc/win_app.h"

namespace {

constexpr uint16_t kCmdToolWindow = 32877;
constexpr UINT kToolWindowBar = 8506;

// Null when there is no main window or it is of another class, so each handler tests the result
// before using it.
CGUIUserMainFrame* ShellFrame() { return dynamic_cast<CGUIUserMainFrame*>(AfxGetMainWnd()); }

}  // namespace

// True means the command was consumed; false means the id is not one of these three, or the tool
// window bar was not found.
bool TXUserAppEngine::OnWindowCommand(const TXCommand& command) {
  CGUIUserMainFrame* frame = ShellFrame();
  switch (command.id) {
    case kCmdToolWindow: {
      TXBarManager* bars = frame ? frame->GetBarManager() : nullptr;
      TXToolBar* bar = bars ? bars->FindBar(kToolWindowBar) : nullptr;
      if (!bar) return false;
      (void)bars->ShowBar(kToolWindowBar, !bar->IsVisible());
      return true;
    }
    case CGUIUserMainFrame::kCustomizeCommand: {
      TXBarManager* bars = frame ? frame->GetBarManager() : nullptr;
      // A non-null manager implies a non-null frame, which is why the frame is used below without
      // another test.
      if (!bars) return true;
      TXCustomizeBarsDialog dialog(bars);
      if (dialog.DoModal() != 1) return true;
      const TXCustomizeAnswers& answers = dialog.GetAnswers();
      if (answers.hasButtonSetting) {
        // The dock state is captured before the buttons and bars are rearranged and set back last;
        // taken any later, it would record the new arrangement instead of the user's.
        CDockState kept;
        frame->GetDockState(kept);
        bars->ApplyButtonSetting(answers.title, answers.resourceId);
        frame->ArrangeToolBars();
        frame->SetDockState(kept);
      }
      bars->SetToolTips(answers.toolTips);
      if (answers.hasLargeButtons) bars->SetLargeButtons(answers.largeButtons);
      return true;
    }
    case CGUIUserMainFrame::kFormulaBarCommand: {
      TXFormulaEdit* bar = frame ? frame->GetFormulaBar() : nullptr;
      // The last FALSE asks MFC to show or hide the bar at once, not delayed.
      if (bar) frame->ShowControlBar(bar, !bar->IsVisible(), FALSE);
      return true;
    }
    default:
      return false;
  }
}

// Mirrors OnWindowCommand case by case, so a new command needs an entry in both.
bool TXUserAppEngine::OnUpdateWindowCommand(TXCommandStatus& status) {
  CGUIUserMainFrame* frame = ShellFrame();
  switch (status.id) {
    case kCmdToolWindow: {
      TXBarManager* bars = frame ? frame->GetBarManager() : nullptr;
      TXToolBar* bar = bars ? bars->FindBar(kToolWindowBar) : nullptr;
      if (!bar) return false;
      status.enabled = true;
      status.checked = bar->IsVisible() != FALSE;
      return true;
    }
    case CGUIUserMainFrame::kCustomizeCommand:
      status.enabled = frame != nullptr;
      return true;
    case CGUIUserMainFrame::kFormulaBarCommand: {
      status.enabled = frame != nullptr;
      TXFormulaEdit* bar = frame ? frame->GetFormulaBar() : nullptr;
      // A frame without a formula bar leaves the command enabled but unchecked.
      status.checked = bar && bar->IsVisible();
      return true;
    }
    default:
      return false;
  }
}

// Finish runs after the modal loop however the sheet was closed, while the sheet object still
// exists.
void TXUserAppEngine::RunOptionsSheet() {
  TXToolPreferenceSheet sheet(GetUserBusClient());
  sheet.Prepare();
  (void)sheet.DoModal();  // OK and Cancel are the pages' to act on
  sheet.Finish();
}
