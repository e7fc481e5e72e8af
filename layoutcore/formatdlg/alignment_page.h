#pragma once
// TXAlignmentPage: the Format sheet's page of the horizontal alignment
// (1-5: general, left, centre, right, justify), the vertical alignment
// (1-3: top, centre, bottom), word wrap, the item option (the target's keep
// flag) and the text orientation (0-3 as four picture buttons, 4 the
// automatic box). Mixed values show no radio on, an undecided box or an
// undecided automatic box; values that do not apply are disabled or hidden.
// OK and Apply write only what the user changed.

#include <array>
#include <memory>

#include "layoutcore/formatdlg/format_sheet.h"
#include "widgetkit/draw/image.h"

class TXAlignmentPage : public TXFormatPage {
 public:
  explicit TXAlignmentPage(TXFormatSheet* sheet);
  ~TXAlignmentPage() override;

  BOOL OnInitDialog() override;
  void OnApply(UINT commandId) override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

 private:
  int ReadOrientation();
  int m_initialised = 0;
  int m_hAlignment = 0, m_vAlignment = 0, m_wrap = 0, m_keep = 0, m_orientation = 4;
  std::array<std::unique_ptr<TXImage>, 4> m_pictures;
};
