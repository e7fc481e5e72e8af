#pragma once
// TXDocPageSetup: the print settings the windowing layer keeps for a
// document or a report sheet (paper, orientation, margins and the printer's
// unprintable borders, in twips), and their stored form in a storage.
//
//   TXDocPageSetup setup;
//   setup.m_nOrientation = TXDocPageSetup::kLandscape;
//   setup.SaveToStorage(sheetStorage);         // stream "PageSetup"
//   TXDocPageSetup back;
//   back.LoadFromStorage(sheetStorage);        // false: none stored, or damaged
//
// Stored form: a foundation archive with the header "V1.0", "Page Setup",
// 1.0, then paper width, paper height, orientation, the left, top, right and
// bottom margins and the left, top, right and bottom unprintable borders,
// 32 bits each. A reader refuses sizes that are not positive, an
// orientation other than 0 or 1 and negative margins or borders, and then
// leaves the object as it was.

#include <cstdint>
#include <tuple>

#include "fndkit/first.h"

class TXStorage;

class TXDocPageSetup : public TXFirst {
  TX_DECLARE_DYNCREATE(TXDocPageSetup)
 public:
  static constexpr const char* kStreamName = "PageSetup";
  static constexpr int32_t kPortrait = 0;
  static constexpr int32_t kLandscape = 1;

  // A4 portrait with 2 cm margins.
  TXDocPageSetup() = default;

  // False (object unchanged) when the storage has no page setup or it is
  // damaged.
  bool LoadFromStorage(TXStorage* storage);
  // False when the stream cannot be written whole.
  bool SaveToStorage(TXStorage* storage) const;

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

  bool operator==(const TXDocPageSetup& other) const;

  int32_t m_nPaperWidth = 11906;
  int32_t m_nPaperHeight = 16838;
  int32_t m_nOrientation = kPortrait;
  int32_t m_nMarginLeft = 1134;
  int32_t m_nMarginTop = 1134;
  int32_t m_nMarginRight = 1134;
  int32_t m_nMarginBottom = 1134;
  int32_t m_nUnprintableLeft = 0;
  int32_t m_nUnprintableTop = 0;
  int32_t m_nUnprintableRight = 0;
  int32_t m_nUnprintableBottom = 0;

 private:
  // The fields in their stored order.
  auto Fields() {
    return std::tie(m_nPaperWidth, m_nPaperHeight, m_nOrientation, m_nMarginLeft, m_nMarginTop, m_nMarginRight,
                    m_nMarginBottom, m_nUnprintableLeft, m_nUnprintableTop, m_nUnprintableRight,
                    m_nUnprintableBottom);
  }
  auto Fields() const {
    return std::tie(m_nPaperWidth, m_nPaperHeight, m_nOrientation, m_nMarginLeft, m_nMarginTop, m_nMarginRight,
                    m_nMarginBottom, m_nUnprintableLeft, m_nUnprintableTop, m_nUnprintableRight,
                    m_nUnprintableBottom);
  }
};
