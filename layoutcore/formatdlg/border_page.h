#pragma once
// TXBorderPage: the Format sheet's page of the six borders of the selection
// (1 left, 2 right, 3 top, 4 bottom, 5 inner vertical, 6 inner horizontal).
// The user picks a line style among ten line swatches and a colour, then
// clicks a border in TXBorderPreview; two presets set no border or an
// outline. OK and Apply write each border's style and colour when they
// changed.
//
// Clicking a border applies the chosen line to it; a second click with the
// same style removes it. The inner borders exist only where the target
// answers them (cells of tables and crosstabs, more than one cell): the
// preview cannot mark them otherwise.
//
// TXBorderPreview draws a block of cells with its six borders between eight
// anchor points and takes the pointer: pressing or moving marks the border
// under it, leaving removes the marks, a click applies the line.

#include <array>
#include <memory>

#include "layoutaid/rpt_color.h"
#include "layoutcore/formatdlg/format_sheet.h"
#include "widgetkit/draw/image_list.h"
#include "widgetkit/draw/owner_drawn_control.h"

class TXBorderPage;
class TXLineSwatch;
class TXPatternSwatch;

class TXBorderPreview : public TXOwnerDrawnControl {
 public:
  TXBorderPreview(TXBorderPage* page, int id, int innerVerticalAllowed, int innerHorizontalAllowed);

  // The border whose band holds the point (0: none), tried in the order
  // top, bottom, left, right, inner horizontal, inner vertical, the inner
  // ones only when allowed.
  int HitTest(POINT at) const;
  int GetMarked() const { return m_marked; }
  // The border's line: its upper or left point first; whether horizontal.
  static void GetLine(int code, POINT* from, POINT* to, bool* horizontal);
  // Erases border `code` (and redraws those that cross it) and draws it
  // again with the page's working values.
  void RedrawBorder(int code);
  // Erases all six and draws them again.
  void RedrawAll();

 protected:
  void OnPaint(CGUIView& view) override;
  void OnPressOrMove(POINT at) override;
  void OnLeave() override;
  void OnClick(POINT at) override;

 private:
  void DrawBorder(CGUIView& view, int code);
  void EraseBorder(CGUIView& view, int code);
  void DrawMarks(CGUIView& view, int code, bool shown);
  TXBorderPage* m_page;
  std::unique_ptr<TXImage> m_background;
  TXImageList m_marks;
  bool m_innerVertical, m_innerHorizontal;
  int m_marked = 0;
};

class TXBorderPage : public TXFormatPage {
 public:
  // The line swatches' ids and their style codes, in order.
  static constexpr int kSwatchIds[10] = {1097, 1099, 1100, 1101, 1102, 1103, 1104, 1105, 1106, 1107};
  static constexpr int kSwatchStyles[10] = {2, 6, 7, 8, 3, 4, 5, 10, 9, 1};

  explicit TXBorderPage(TXFormatSheet* sheet);
  ~TXBorderPage() override;

  BOOL OnInitDialog() override;
  void OnApply(UINT commandId) override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

  // The working values the preview shows (code 1-6).
  int GetWorkingStyle(int code) const { return m_work[Slot(code)].style; }
  const TXRptColor& GetWorkingColor(int code) const { return m_work[Slot(code)].colour; }
  // Applies the chosen line to border `code` (the preview's click).
  void ApplyLineToBorder(int code);
  TXBorderPreview* GetPreview() const { return m_preview.get(); }
  int GetChosenSwatch() const { return m_chosen; }

 private:
  struct Border {
    TXRptColor colour;
    int colourRead = 0;
    int style = 1;
  };
  static size_t Slot(int code) { return static_cast<size_t>(code >= 1 && code <= 6 ? code - 1 : 0); }
  int ChosenStyle() const;
  TXRptColor ChosenColour();
  void UpdatePresets();
  void ApplyPreset(bool outline);
  void SetLineColours(const TXRptColor& colour);

  int m_initialised = 0;
  std::array<Border, 6> m_read, m_work;
  int m_chosen = -1;
  std::array<std::unique_ptr<TXLineSwatch>, 10> m_swatches;
  std::unique_ptr<TXPatternSwatch> m_colour;
  std::unique_ptr<TXImage> m_noBorderPicture, m_outlinePicture;
  std::unique_ptr<TXBorderPreview> m_preview;
};
