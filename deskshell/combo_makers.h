#pragma once
// The program's four tool-bar combo-box makers, which widgetkit creates by
// class name for the items of the button resources that name them:
//
//   "TXZoomComboBoxMaker"   zoom box       drop-down 100, width 10
//   "TXFontsComboBoxMaker"  font names     drop-down 150, width 20
//   "TXSizesComboBoxMaker"  font sizes     drop-down 110, width 6
//   "TXLineComboBoxMaker"   line styles    drop-down 100, width 15
//
// Each maker owns the combo box it made and the helper bound to it.

#include <memory>

#include "widgetkit/frame/combo_box.h"

class TXShellComboMaker : public TXComboBoxMaker {
 public:
  ~TXShellComboMaker() override;
  CWnd* Create(CWnd* bar, const RECT& rect, UINT id) override;
  int GetWidth() const override { return m_nWidth; }
  TXComboHelper* GetHelper() const { return m_pHelper.get(); }

 protected:
  TXShellComboMaker(TXBarComboBox::Kind kind, int dropDown, DWORD style, int width, bool editHeight)
      : m_kind(kind), m_nDropDown(dropDown), m_dwStyle(style), m_nWidth(width), m_bEditHeight(editHeight) {}
  // Makes, binds and registers the kind's helper.
  virtual std::unique_ptr<TXComboHelper> MakeHelper(TXBarComboBox* box) = 0;

 private:
  TXBarComboBox::Kind m_kind;
  int m_nDropDown;
  DWORD m_dwStyle;
  int m_nWidth;
  bool m_bEditHeight;
  std::unique_ptr<TXBarComboBox> m_pBox;
  std::unique_ptr<TXComboHelper> m_pHelper;
};

#define TX_SHELL_COMBO_MAKER(Name)                                    \
  class Name : public TXShellComboMaker {                            \
    TX_DECLARE_DYNCREATE(Name)                                        \
   public:                                                            \
    Name();                                                           \
                                                                      \
   protected:                                                         \
    std::unique_ptr<TXComboHelper> MakeHelper(TXBarComboBox* box) override; \
  };
TX_SHELL_COMBO_MAKER(TXZoomComboBoxMaker)
TX_SHELL_COMBO_MAKER(TXFontsComboBoxMaker)
TX_SHELL_COMBO_MAKER(TXSizesComboBoxMaker)
TX_SHELL_COMBO_MAKER(TXLineComboBoxMaker)
#undef TX_SHELL_COMBO_MAKER
