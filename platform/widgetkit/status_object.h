#pragma once
// The status object: the application's status line with its message text,
// an image, and the caps, num and scroll lock indicators (command ids
// 59137, 59138, 59139). Headless it only keeps what it was told, for the
// program to read back and tests to check.

#include "fndkit/tx_string.h"
#include "win32/win_types.h"

class TXStatusObject {
 public:
  static constexpr UINT kCapsIndicator = 59137;
  static constexpr UINT kNumIndicator = 59138;
  static constexpr UINT kScrollIndicator = 59139;

  void SetText(const TXString& text) { m_text = text; }
  const TXString& GetText() const { return m_text; }
  void SetImage(int imageId) { m_image = imageId; }
  int GetImage() const { return m_image; }
  // False for an id that is not one of the three indicators.
  bool SetIndicatorText(UINT indicatorId, const TXString& text);
  TXString GetIndicatorText(UINT indicatorId) const;
  // A frame's update of an indicator: its text is the resource text of its
  // id while the caps, num or scroll lock toggle is on, else empty. Answers
  // whether the toggle is on; false for other ids.
  bool UpdateKeyIndicator(UINT indicatorId);

 private:
  TXString m_text;
  int m_image = 0;
  TXString m_indicators[3];
};

// The application's status object (the main frame's status bar).
TXStatusObject& TXGetApplicationStatusObject();

