#pragma once
// TXShadingPage: the Format sheet's page of the fill: a pattern (0 none,
// 1 the back colour, 2 the fore colour, 3-20 both) and its fore and back
// colours, each automatic or custom, with a live preview
// (TXShadingPreview). In the alerter style sheet (the sheet's unset-allowed
// flag) a colour may be left unset: OK then removes it from the style
// instead of writing one, and choosing a pattern or a colour makes the
// other choices follow so that the fill stays visible.
//
// OK and Apply write what differs from what the page last read or wrote;
// a pattern or colour the selection held mixed is written whenever the
// user chose one.

#include <memory>

#include "layoutaid/rpt_color.h"
#include "layoutcore/formatdlg/format_sheet.h"
#include "widgetkit/draw/owner_drawn_control.h"
#include "widgetkit/draw/pattern_list.h"

class TXPatternSwatch;
class TXShadingPage;

// The fill in the pattern and colours, inside a 10-unit margin.
class TXShadingPreview : public TXOwnerDrawnControl {
 public:
  TXShadingPreview(TXDialog* parent, int id);
  // Each redraws.
  void SetPattern(int pattern);
  void SetColors(const TXRptColor& back, const TXRptColor& fore);
  int GetPattern() const { return m_pattern; }

 protected:
  void OnPaint(CGUIView& view) override;

 private:
  int m_pattern = 0;
  TXRptColor m_fore, m_back;
};

class TXShadingPage : public TXFormatPage {
 public:
  explicit TXShadingPage(TXFormatSheet* sheet);
  ~TXShadingPage() override;

  BOOL OnInitDialog() override;
  void OnApply(UINT commandId) override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

  TXShadingPreview* GetPreview() const { return m_preview.get(); }
  TXPatternSwatch* GetForeSwatch() const { return m_fore.get(); }
  TXPatternSwatch* GetBackSwatch() const { return m_back.get(); }

 private:
  struct Colour {
    TXRptColor value;
    int written = 0;  // read from the target or written to it
  };
  void ShowColours();
  void SwitchToPattern(int pattern);
  void ChoosePattern(int pattern);
  void ApplyColour(Colour& stored, TXPatternSwatch& swatch, int automaticId, int customId, bool fore);
  void EnableApply();

  int m_unsetAllowed = 0;
  int m_initialised = 0;
  int m_pattern = 0;
  int m_patternWritten = 0;
  Colour m_foreColour, m_backColour;
  std::unique_ptr<TXPatternSwatch> m_fore, m_back;
  TXPatternList m_list;
  std::unique_ptr<TXShadingPreview> m_preview;
};
