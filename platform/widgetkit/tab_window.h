#pragma once
// TXTabWindow: widgetkit's tab window, the row of sheet tabs below a
// document's panes. Each tab has a text, a 32-bit data value and an image
// of the tab's image list; one tab is the current one and any number are
// selected (the current one always among them).
//
// What the user does reaches the tab window's command target as
// notifications (OnNotify with the window's id and the code):
//   1100 the current tab changed (a click; Ctrl adds or removes a tab from
//        the selection without making it current)
//   1101 a double click on a tab        1102 a right click (the tab became current)
//   1103 the mouse left the tabs        1104 the tabs were reordered by a drag
//
//   TXTabWindow tabs;
//   tabs.Create(frame, WS_CHILD | WS_VISIBLE | 0x11, 9005);
//   tabs.SetTarget(view);
//   int i = tabs.InsertItem(tabs.GetItemCount(), "Sales");
//   tabs.ClickTab(i, false);        // what a click does (tests, front ends)

#include <cstdint>
#include <vector>

#include "fndkit/tx_string.h"
#include "win32/win_types.h"

class TXImageList;

// Who hears a tab window.
class TXTabTarget {
 public:
  virtual ~TXTabTarget() = default;
  // True when the notification was handled.
  virtual bool OnNotify(UINT id, int code) = 0;
};

class TXTabWindow {
 public:
  static constexpr const char* kClassName = "TXTabWindow";
  static constexpr int kSelChange = 1100;
  static constexpr int kDoubleClick = 1101;
  static constexpr int kRightClick = 1102;
  static constexpr int kMouseLeave = 1103;
  static constexpr int kReordered = 1104;
  // The strip's height in pixels.
  static constexpr int kHeight = 20;

  TXTabWindow() = default;
  ~TXTabWindow();
  TXTabWindow(const TXTabWindow&) = delete;
  TXTabWindow& operator=(const TXTabWindow&) = delete;

  bool Create(HWND parent, DWORD style, UINT id);
  HWND GetHwnd() const { return m_hWnd; }
  UINT GetId() const { return m_nId; }
  DWORD GetStyle() const { return m_dwStyle; }
  void Show(bool show);
  bool IsShown() const { return m_bShown; }
  // The frame lays frame bars out with its other bars.
  void SetFrameBar(bool on) { m_bFrameBar = on; }
  bool IsFrameBar() const { return m_bFrameBar; }
  void SetTarget(TXTabTarget* target) { m_pTarget = target; }
  TXTabTarget* GetTarget() const { return m_pTarget; }
  void SetImageList(TXImageList* images) { m_pImages = images; }
  TXImageList* GetImageList() const { return m_pImages; }

  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  // Inserts before `index` (clamped); answers the index.
  int InsertItem(int index, const TXString& text);
  bool DeleteItem(int index);
  void DeleteAllItems();
  bool SetItemText(int index, const TXString& text);
  TXString GetItemText(int index) const;
  bool SetItemData(int index, int32_t data);
  int32_t GetItemData(int index) const;
  bool SetItemImage(int index, int image);
  int GetItemImage(int index) const;

  // The current tab (-1 none); making one current selects only it.
  int GetCurSel() const { return m_nCurrent; }
  int SetCurSel(int index);
  bool IsSelected(int index) const;
  void SetSelected(int index, bool selected);
  std::vector<int> GetSelectedItems() const;
  int GetSelectedCount() const { return static_cast<int>(GetSelectedItems().size()); }

  // ---- The user's actions (what a display front end or a test does).
  // A click: without `ctrl` the tab becomes current and the only one
  // selected, then 1100; with it the tab's selection is toggled (the
  // current tab stays selected).
  void ClickTab(int index, bool ctrl);
  void DoubleClickTab(int index);
  void RightClickTab(int index);
  // Drags tab `from` before position `to`; 1104 when the order changed.
  void DragTab(int from, int to);

  // The tabs on a display (widgetkit/show sets it): how they are painted
  // and which tab lies under a point of the window (-1 none). With a look
  // the window paints itself and its presses become the actions above
  // (a left press a click, with Ctrl held a Ctrl click; a double click; a
  // right press), and the pointer leaving it 1103; without one it paints
  // nothing and takes no presses.
  struct Look {
    void (*paint)(HWND window, const TXTabWindow& tabs) = nullptr;
    int (*hit)(HWND window, const TXTabWindow& tabs, POINT client) = nullptr;
  };
  static void SetLook(Look look);

 private:
  struct Item {
    TXString text;
    int32_t data = 0;
    int image = 0;
    bool selected = false;
  };
  bool Valid(int index) const { return index >= 0 && index < GetItemCount(); }
  void Notify(int code);
  // What is shown changed: painted again.
  void Changed();
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);

  HWND m_hWnd = nullptr;
  UINT m_nId = 0;
  DWORD m_dwStyle = 0;
  bool m_bShown = true;
  bool m_bFrameBar = false;
  TXTabTarget* m_pTarget = nullptr;
  TXImageList* m_pImages = nullptr;
  std::vector<Item> m_items;
  int m_nCurrent = -1;
};
