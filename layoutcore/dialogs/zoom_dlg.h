#pragma once
// The zoom dialog (template 20532): presets of 200, 100 and 75 per cent, the
// percentage at which the page's width fills the window, or a custom value
// kept within 10 .. 400. A small drawing shows a screen with the window and,
// inside it, the page's outline at the chosen zoom. The opener gives the
// window's size and the page's size scaled back to 100 per cent, sets the
// zoom before the run and reads it after OK:
//
//   TXZoomDlg dialog;
//   dialog.SetValues(clientWidth, clientHeight, pageWidth * 100 / zoom, pageHeight * 100 / zoom);
//   dialog.SetZoom(zoom);
//   if (dialog.DoModal() == 1) zoom = dialog.GetZoom();
//
// Headless, the user agent answers the modal by template id; a script may
// attach a surface to the preview (GetPreview) to see it drawn.

#include <cstdint>
#include <memory>

#include "widgetkit/dialog.h"
#include "widgetkit/draw/owner_drawn_control.h"

class TXZoomDlg;

// The screen drawing, in the dialog's frame 1011; it reads the zoom and the
// sizes from its dialog.
class TXZoomPreview : public TXOwnerDrawnControl {
 public:
  explicit TXZoomPreview(const TXZoomDlg* dialog) : m_pDialog(dialog) {}

 protected:
  void OnPaint(CGUIView& view) override;

 private:
  const TXZoomDlg* m_pDialog;
};

class TXZoomDlg : public TXDialog {
 public:
  static constexpr int kTemplateId = 20532;
  static constexpr int kZoom200 = 1000;
  static constexpr int kZoom100 = 1001;
  static constexpr int kZoom75 = 1002;
  static constexpr int kPageWidth = 1003;
  static constexpr int kCustom = 1004;
  static constexpr int kCustomValue = 1006;
  static constexpr int kPreviewFrame = 1011;
  static constexpr int kMinimum = 10;
  static constexpr int kMaximum = 400;

  TXZoomDlg();
  ~TXZoomDlg() override;

  void SetValues(int32_t windowWidth, int32_t windowHeight, int32_t pageWidth, int32_t pageHeight);
  void SetZoom(uint16_t zoom) { m_nZoom = zoom; }
  uint16_t GetZoom() const { return m_nZoom; }
  int32_t GetWindowWidth() const { return m_nWindowWidth; }
  int32_t GetWindowHeight() const { return m_nWindowHeight; }
  int32_t GetPageWidth() const { return m_nPageWidth; }
  int32_t GetPageHeight() const { return m_nPageHeight; }
  // The window's width over the page's width and its 400-twip margin, kept
  // within 10 .. 400 (a window of no width would give a zoom of 0).
  int GetPageWidthPercentage() const;
  // Made at initialisation; null before.
  TXZoomPreview* GetPreview() const { return m_preview.get(); }

  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

 private:
  // The zoom shown as decimal text in the custom field.
  void ShowZoom();
  // The custom field's number, corrected into 10 .. 400 (and shown so).
  void CommitTyped();
  void TickOnly(int id);

  uint16_t m_nZoom = 100;
  int32_t m_nWindowWidth = 0;
  int32_t m_nWindowHeight = 0;
  int32_t m_nPageWidth = 0;
  int32_t m_nPageHeight = 0;
  TXControl* m_choices[5] = {};
  TXControl* m_custom = nullptr;
  std::unique_ptr<TXZoomPreview> m_preview;
};
