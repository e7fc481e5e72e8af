#pragma once
// TXFontPage: the Format sheet's page of the text font (face, style, size,
// underline, strikeout) and the text colour, with a live sample
// (TXFontSample). It reads the target once at initialisation and, on OK or
// Apply, writes only what the user changed: one whole font when all five
// parts changed, else each changed part through its own setter.
//
// A size is a whole number from 1 to 1638; a size text that is not one, or
// a style text that is none of the four styles, changes nothing of that
// part. Mixed values (state 1) show as no choice or an undecided box.

#include <cstdint>
#include <memory>

#include "layoutaid/font.h"
#include "layoutaid/rpt_color.h"
#include "layoutcore/formatdlg/format_sheet.h"
#include "widgetkit/draw/font_combo.h"
#include "widgetkit/draw/owner_drawn_control.h"

class TXPatternSwatch;
class TXFontPage;

// The sample "Aa Bb Cc", centred, in the page's font and colour.
class TXFontSample : public TXOwnerDrawnControl {
 public:
  TXFontSample(TXFontPage* page, int id);

 protected:
  void OnPaint(CGUIView& view) override;

 private:
  TXFontPage* m_page;
};

class TXFontPage : public TXFormatPage {
 public:
  static constexpr uint16_t kMaxSize = 1638;

  explicit TXFontPage(TXFormatSheet* sheet);
  ~TXFontPage() override;

  BOOL OnInitDialog() override;
  void OnApply(UINT commandId) override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

  // What the controls show now, as the sample draws it: all five parts when
  // they are readable and decided, else the default font with what is.
  TXFont GetShownFont();
  // The swatch's colour (the automatic text colour when automatic is on).
  TXRptColor GetShownColor();
  TXFontSample* GetSample() const { return m_sample.get(); }
  TXPatternSwatch* GetSwatch() const { return m_swatch.get(); }

  // 1-1638 from a whole-number text; false for anything else.
  static bool ParseSize(const TXString& text, uint16_t* size);

 private:
  // What the controls hold; `*Readable` false when that part says nothing.
  struct Shown {
    TXString name;
    bool nameReadable = false;
    int bold = 0, italic = 0;
    bool styleReadable = false;
    uint16_t size = 0;
    bool sizeReadable = false;
    int underline = 0, strikeOut = 0;
  };
  Shown ReadControls();
  void LoadValues();
  void Changed(bool enableApply);

  int m_initialised = 0;
  TXString m_name;
  int m_bold = 0, m_italic = 0, m_underline = 0, m_strikeOut = 0;
  uint16_t m_size = 0;
  TXRptColor m_colour;
  int m_colourRead = 0;
  TXFontNameCombo m_faces;
  std::unique_ptr<TXPatternSwatch> m_swatch;
  std::unique_ptr<TXFontSample> m_sample;
};
