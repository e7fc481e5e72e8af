#pragma once
// TXPageCapLayout: the free-form layout of a page header or page footer
// caption. In structure display it marks the caption with a design label
// ("Page header" / "Page footer", texts 21060 and 21061) in Times New Roman
// 8, hanging half above the caption's top edge (header) or half below its
// bottom edge (footer), 205 twips from its left edge.
//
//   TXPageCapLayout caption;
//   caption.Init(pageHeaderFmt, nullptr);
//   caption.DrawDesignLabel(&surface, captionRect);

#include "layoutcore/render/ff_table_layout_base.h"

class TXPageCapLayout : public TXFFTableLayoutBase {
 public:
  static constexpr uint32_t kTextHeaderLabel = 21060;
  static constexpr uint32_t kTextFooterLabel = 21061;

  TXPageCapLayout() = default;
  ~TXPageCapLayout() override;

  // The free-form zone layout; when the zone had no items the row band
  // keeps the extent it had (page captions take no default height for
  // empty zones).
  TXSuccess LayoutZone(void* pageGrid, POINT origin, TXPagePos* rowBand, TXPagePos* columnBand,
                       POINT point) override;
  // The label of the shown caption (a footer when the model is a page
  // footer, else a header) at the caption rectangle; the surface's state
  // is as before afterwards.
  void DrawDesignLabel(CGUIView* surface, const RECT& rect) const;
  // The free-form commands (answer 0 or 1); a caption area's placeholder
  // 34768 stands for 35238 (header) or 35239 (footer).
  int OnCommand(uint32_t command) override;
  int OnUpdateCommand(uint32_t command, void* state) override;
  int ShowContextMenu(POINT at) override;
};
