#pragma once
// widgetkit's tool-bar manager and main-frame class.
//
// The manager keeps the bars of one frame by title (a resource text id)
// and control-bar id: Register them, Create them in the frame (hidden
// until shown), give each its buttons from a button resource, find a bar by
// title, show or hide it by title, map bar names (the title texts) to bars,
// dock one beside another, and keep the bar menu: one checked entry per bar
// (its command is the bar's control-bar id) to which the program may append.
//
//   std::unique_ptr<TXBarManager> bars(TXBarManager::New());
//   bars->Register(8504, 1, 59392);
//   bars->CreateBars(frame);
//   bars->SetButtons(8504, 8501);
//   bars->ShowBar(8504, true);
//
// TXMainFrameWnd is the program's frame base: a multi-document frame that
// registers itself with widgetkit while it is being made, routes commands to
// a command target of the program's choice while no document window is
// active, and answers widgetkit's global display option.

#include <map>
#include <memory>
#include <vector>

#include "fndkit/tx_string.h"
#include "mfc/mdi_frame_wnd.h"
#include "widgetkit/frame/status_bar.h"
#include "widgetkit/frame/tool_bar.h"
#include "widgetkit/popup_menu.h"

class TXBarManager {
 public:
  // Null when the manager cannot be allocated (tests: FailNextAllocation).
  static TXBarManager* New();
  static void FailNextAllocation();

  ~TXBarManager();
  // Adds a bar by title and id; the value is kept as the bar's flag. FALSE
  // for a title or id already registered.
  BOOL Register(UINT title, int value, UINT controlId);
  // Makes every registered bar in the frame (visible, docked nowhere).
  BOOL CreateBars(CFrameWnd* frame);
  void DestroyBars();
  BOOL SetButtons(UINT title, UINT resourceId);
  TXToolBar* FindBar(UINT title) const;
  TXToolBar* FindBarById(UINT controlId) const;
  BOOL ShowBar(UINT title, bool show);
  // The bar names (title texts) and their bars, in title order.
  std::map<TXString, TXToolBar*> GetNameMap() const;
  // Docks `bar` on the row of `beside`, after it.
  BOOL DockBeside(CFrameWnd* frame, TXToolBar* bar, TXToolBar* beside);
  // The bar menu (null before CreateBars): one entry per bar, checked while
  // the bar shows (RefreshMenu).
  TXPopupMenu* GetMenu() { return m_menu.get(); }
  void RefreshMenu();
  // The customisation dialog's settings: the buttons of a bar (title and
  // resource), the bars' tool-tip switch, the large-button switch.
  void ApplyButtonSetting(UINT title, UINT resourceId) { (void)SetButtons(title, resourceId); }
  void SetToolTips(bool on);
  bool GetToolTips() const { return m_bToolTips; }
  void SetLargeButtons(bool on) { m_bLargeButtons = on; }
  bool GetLargeButtons() const { return m_bLargeButtons; }
  const std::vector<UINT>& GetTitles() const { return m_titles; }

 private:
  TXBarManager() = default;
  struct Entry {
    UINT title = 0;
    int value = 0;
    UINT id = 0;
    std::unique_ptr<TXToolBar> bar;
  };
  std::vector<Entry> m_entries;
  std::vector<UINT> m_titles;
  std::unique_ptr<TXPopupMenu> m_menu;
  bool m_bToolTips = true;
  bool m_bLargeButtons = false;
};

// The framework's customisation dialog over a manager, answered by the user
// agent (an outside dialog "TXCustomizeBarsDlg"): 1 for OK. Its answers: the
// button setting (a bar title and a button resource) when one was chosen,
// the tool-tip switch always, and the large-button switch when reported.
struct TXCustomizeAnswers {
  bool hasButtonSetting = false;
  UINT title = 0;
  UINT resourceId = 0;
  bool toolTips = true;
  bool hasLargeButtons = false;
  bool largeButtons = false;
};
class TXCustomizeBarsDialog {
 public:
  static constexpr const char* kName = "TXCustomizeBarsDlg";
  explicit TXCustomizeBarsDialog(TXBarManager* manager) : m_pManager(manager) {}
  // 1 (OK) or 2; a scripted answer's text "title resource tips [large]"
  // gives the answers ("-" for no button setting).
  int DoModal();
  const TXCustomizeAnswers& GetAnswers() const { return m_answers; }

 private:
  TXBarManager* m_pManager;
  TXCustomizeAnswers m_answers;
};

// The folder chooser, answered by the user agent (an outside dialog
// "TXFolderChooser" whose text answer is the folder): true with the folder
// for OK.
bool TXChooseFolder(HWND owner, const TXString& start, TXString* chosen);

// widgetkit's global settings object: the display option (0 or 1, 1 at
// start).
class TXWidgetSettings {
 public:
  static int GetDisplayOption();
  static void SetDisplayOption(int value);
  // The platform's kind (1 to 5; 4 here) and widgetkit's platform version
  // (4 here), which choose fonts and the look of borders; tests set others.
  static int GetPlatformKind();
  static void SetPlatformKind(int kind);
  static int GetPlatformVersion();
  static void SetPlatformVersion(int version);
  static void ResetForTests();
};

class TXMainFrameWnd : public CMDIFrameWnd {
  DECLARE_DYNAMIC(TXMainFrameWnd)
 public:
  TXMainFrameWnd();
  ~TXMainFrameWnd() override;
  // The frame being made, while it is registered (SetCreatingFrame).
  static TXMainFrameWnd* GetCreatingFrame();
  static void SetCreatingFrame(TXMainFrameWnd* frame);
  // widgetkit's set-up of a new frame: its status object emptied and its
  // status bar made (a frame without a window gets none); TRUE.
  BOOL SetUpFrame();
  // widgetkit's clean-up before the frame goes (the status bar goes too).
  void CleanUpFrame();
  // The frame's status bar, null before SetUpFrame and after CleanUpFrame.
  TXStatusBar* GetStatusBar() const { return m_pStatusBar.get(); }
  // Where commands go while no document window is active, and those an
  // active one does not take (null: the frame's own road only).
  void SetCommandTarget(CCmdTarget* target) { m_pCommandTarget = target; }
  CCmdTarget* GetCommandTarget() const { return m_pCommandTarget; }
  BOOL OnCmdMsg(UINT id, CCmdUI* ui) override;
  // WM_SYSCOMMAND's default handling: minimise, maximise and restore the
  // frame, close it; others are left.
  virtual void OnSysCommand(UINT command, LPARAM lParam);

 private:
  CCmdTarget* m_pCommandTarget = nullptr;
  std::unique_ptr<TXStatusBar> m_pStatusBar;
};
