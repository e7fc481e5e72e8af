#pragma once
// Combo boxes in tool bars and their makers. A tool-bar item that names a
// maker class gets a maker created by name (fndkit's runtime classes); the
// maker makes the combo box window in the bar and binds a helper to it.
// The helpers fill the boxes and keep the matching bar control
// (widgetkit/bar_controls.h) so that commands read the user's choice:
//
//   zoom box  (34876): percentages; the choice is the control's value
//   font box  (34875): the font families (TXGlobalFontList, from fontconfig)
//   size box  (34874): point sizes (TXGlobalSizeObject)
//   line box  (34873): line styles 0..4
//
// The program derives its makers from TXComboBoxMaker and registers them
// under their class names.

#include <memory>
#include <vector>

#include "fndkit/first.h"
#include "fndkit/tx_string.h"
#include "mfc/control_bar.h"

inline constexpr int kTXSizeBoxControl = 34874;

// The four widgetkit combo boxes (a CComboBox with its kind).
class TXBarComboBox : public CComboBox {
 public:
  enum Kind { kZoom, kFont, kSize, kLine };
  explicit TXBarComboBox(Kind kind) : m_kind(kind) {}
  // Unbinds its helper (either may go first).
  ~TXBarComboBox() override;
  Kind GetKind() const { return m_kind; }
  // The user picked an entry: the bound helper is told.
  void Choose(int index);
  class TXComboHelper* m_pHelper = nullptr;
  // Shown: the box paints its chosen entry and drop button; a click (or F4,
  // Alt+Down) opens its list, whose pick is Choose; Up and Down choose the
  // neighbouring entry.
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  Kind m_kind;
};

// A helper bound to one combo box window; it fills the box and answers the
// choice into the bar control of its id.
class TXComboHelper {
 public:
  TXComboHelper(int controlId) : m_nControl(controlId) {}
  virtual ~TXComboHelper();
  void Bind(TXBarComboBox* box);
  TXBarComboBox* GetBox() const { return m_pBox; }
  virtual void Fill() = 0;
  virtual void OnChoice(int index);
  // Replaces the entries with the texts (the list operation).
  void SetList(const std::vector<TXString>& texts);
  int GetControlId() const { return m_nControl; }

 protected:
  friend class TXBarComboBox;
  TXBarComboBox* m_pBox = nullptr;
  int m_nControl;
};

class TXZoomHelper : public TXComboHelper {
 public:
  TXZoomHelper();
  void Fill() override;
  void OnChoice(int index) override;
};
class TXFontHelper : public TXComboHelper {
 public:
  TXFontHelper();
  void Fill() override {}
};
class TXSizeHelper : public TXComboHelper {
 public:
  TXSizeHelper();
  void Fill() override {}
  // The chosen point size also goes to the font box (34875).
  void OnChoice(int index) override;
};
class TXComboLineHelper : public TXComboHelper {
 public:
  TXComboLineHelper();
  // Mode 2 lists the nine line kinds of a cell border (style codes 2 to
  // 10); a choice sets the line-style box to its code.
  void SetMode(int mode) {
    m_nMode = mode;
    Fill();
  }
  int GetMode() const { return m_nMode; }
  void Fill() override;
  void OnChoice(int index) override;

 private:
  int m_nMode = 0;
};

// The font families the system has (fontconfig), sorted, without repeats;
// read once. Empty when fontconfig answers none.
class TXGlobalFontList {
 public:
  static const std::vector<TXString>* Get();
  // Tests replace the list (null goes back to the system's).
  static void SetForTests(const std::vector<TXString>* families);
};
// The point sizes offered by size boxes.
class TXGlobalSizeObject {
 public:
  static TXGlobalSizeObject* Get();
  const std::vector<TXString>& GetSizes() const { return m_sizes; }
  // The list operation: fills the helper's box.
  void List(TXComboHelper* helper) const { helper->SetList(m_sizes); }

 private:
  std::vector<TXString> m_sizes{"8", "9", "10", "11", "12", "14", "16", "18", "20", "24", "28", "36", "48", "72"};
};

// The base of the program's combo-box makers.
class TXComboBoxMaker : public TXFirst {
  TX_DECLARE_DYNAMIC(TXComboBoxMaker)
 public:
  ~TXComboBoxMaker() override;
  // Makes the combo box in the bar; null on failure.
  virtual CWnd* Create(CWnd* bar, const RECT& rect, UINT id) = 0;
  // In TXToolBar::kWidthUnit.
  virtual int GetWidth() const = 0;
  virtual BOOL EnableCombo(BOOL enable);
  // widgetkit's registration of the maker's combo box.
  void RegisterCombo(TXBarComboBox* box) { m_pRegistered = box; }
  TXBarComboBox* GetCombo() const { return m_pRegistered; }

 protected:
  TXBarComboBox* m_pRegistered = nullptr;
};

// widgetkit's font-box and size-box registrations (the helpers of the
// boxes the bars show now).
void TXRegisterFontBox(TXFontHelper* helper);
void TXRegisterSizeBox(TXSizeHelper* helper);
