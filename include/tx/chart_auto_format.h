#pragma once
// The chart auto-format record and the outside wizard that fills it.
//
// TXGraphFormatRecord describes a set of chart display options; it is
// handed to the wizard behind "DOCWIZ_CHARTAUTOFORMAT" by address, so its
// layout is fixed: little-endian, 80 bytes, each field at its offset (the
// static_asserts below). A value is applied only when its option bit is
// set; the constructor sets the root flag and clears every option bit.
//
//   TXGraphFormatRecord record;
//   TXGraphFormatRecord* slot = &record;
//   TXChartAutoFormatMsg msg(nullptr, &slot);
//   msg.m_nCommand = TXMsg::kCmdNew;            // the wizard in the result
//   auto* wizard = msg.GetResult<TXChartAutoFormatWizard>();
//   if (wizard && wizard->Run() == 1) ...       // the record was filled
//
// Axis indexes are the chart's: 0 values, 1 series, 2 categories.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "tx/msg.h"

struct TXGraphFormatRecord {
  // Option bits of m_nOptions (bytes 76 and 77).
  enum : uint16_t {
    kGraphType = 0x0001,
    kGroupType = 0x0002,
    kGroupSubType = 0x0004,
    kScaleAxis2 = 0x0008,
    kScaleAxis0 = 0x0010,
    kScaleAxis1 = 0x0020,
    kDropLines = 0x0040,
    kHiLoLines = 0x0080,
    kUpDownBars = 0x0100,
    kGridAxis2 = 0x0200,
    kGridAxis0 = 0x0400,
    kGridAxis1 = 0x0800,
    kGapWidth = 0x1000,
    kOverlap = 0x2000,
    kDataLabels = 0x4000,
    kMarkers = 0x8000,
  };
  // Option bits of m_nMoreOptions (byte 78; no other bit has a meaning).
  enum : uint16_t { kNoLines = 0x01, kElevation = 0x02, kRotation = 0x04 };

  TXGraphFormatRecord() = default;

  // A tag where the outside record keeps its class table; ours is 0.
  uint32_t m_nTag = 0;
  uint8_t m_nRootFlag = 1;
  uint8_t m_pad[3] = {0, 0, 0};
  int32_t m_nGraphType = 0;       // 0-3
  int32_t m_nGroupType = 0;       // 0-4
  int32_t m_nGroupSubType = 0;    // 0-2
  int32_t m_nScaleType[3] = {0, 0, 0};  // axes 2, 0, 1: 0 linear, 1 logarithmic
  int32_t m_nDropLines = 0;
  int32_t m_nHiLoLines = 0;
  int32_t m_nUpDownBars = 0;
  int32_t m_nGridlines[3] = {0, 0, 0};  // axes 2, 0, 1
  int16_t m_nGapWidth = 0;
  int16_t m_nOverlap = 0;
  int32_t m_nDataLabelType = 0;   // 0-4
  int32_t m_nMarkers = 0;         // non-zero: automatic markers; 0: none
  int32_t m_nNoLines = 0;         // non-zero: the data points lose their line formats
  int16_t m_nElevation = 0;
  int16_t m_nRotation = 0;
  uint16_t m_nOptions = 0;
  uint16_t m_nMoreOptions = 0;
};

static_assert(std::is_standard_layout_v<TXGraphFormatRecord>);
static_assert(sizeof(TXGraphFormatRecord) == 80);
static_assert(offsetof(TXGraphFormatRecord, m_nRootFlag) == 4);
static_assert(offsetof(TXGraphFormatRecord, m_nGraphType) == 8);
static_assert(offsetof(TXGraphFormatRecord, m_nGroupType) == 12);
static_assert(offsetof(TXGraphFormatRecord, m_nGroupSubType) == 16);
static_assert(offsetof(TXGraphFormatRecord, m_nScaleType) == 20);
static_assert(offsetof(TXGraphFormatRecord, m_nDropLines) == 32);
static_assert(offsetof(TXGraphFormatRecord, m_nHiLoLines) == 36);
static_assert(offsetof(TXGraphFormatRecord, m_nUpDownBars) == 40);
static_assert(offsetof(TXGraphFormatRecord, m_nGridlines) == 44);
static_assert(offsetof(TXGraphFormatRecord, m_nGapWidth) == 56);
static_assert(offsetof(TXGraphFormatRecord, m_nOverlap) == 58);
static_assert(offsetof(TXGraphFormatRecord, m_nDataLabelType) == 60);
static_assert(offsetof(TXGraphFormatRecord, m_nMarkers) == 64);
static_assert(offsetof(TXGraphFormatRecord, m_nNoLines) == 68);
static_assert(offsetof(TXGraphFormatRecord, m_nElevation) == 72);
static_assert(offsetof(TXGraphFormatRecord, m_nRotation) == 74);
static_assert(offsetof(TXGraphFormatRecord, m_nOptions) == 76);
static_assert(offsetof(TXGraphFormatRecord, m_nMoreOptions) == 78);

// The wizard instance of command 1: Run answers 1 when the user confirmed
// (the record is filled), anything else otherwise.
class TXChartAutoFormatWizard {
 public:
  virtual ~TXChartAutoFormatWizard();
  virtual uint16_t Run() = 0;
};

// The wizard's message: one field after the result, the address of a slot
// that holds the address of the caller's record.
class TXChartAutoFormatMsg : public TXMsg {
 public:
  static constexpr const char* kEngineName = "DOCWIZ_CHARTAUTOFORMAT";
  TXChartAutoFormatMsg(const TXBusClient* sender, TXGraphFormatRecord** slot)
      : TXMsg(sender, kEngineName), m_ppRecord(slot) {}
  ~TXChartAutoFormatMsg() override;
  template <class T>
  T* GetResult() const {
    return static_cast<T*>(TXMsg::GetResult());
  }
  TXGraphFormatRecord** m_ppRecord;
};
