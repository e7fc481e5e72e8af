// Axis scales: map chart values to lengths along an axis (layout units).
//
// A scale decides its axis's minimum, maximum and major unit (automatically
// where the axis format asks for it), the number of tick intervals and the
// position of a value along the axis.
//
//   TXLinearAxisScale scale(axis, renderer);
//   scale.Compute();
//   scale.SetLength(plotHeight);
//   int32_t y = 0;
//   if (scale.ValueToPos(v, y).Succeeded()) ...
#pragma once

#include <cstdint>

#include "fndkit/success.h"

class TXGraphAxisFormat;
class TXGraphRenderer;

// The one conversion of a chart double to an integer: a value that is not
// finite is unreadable (false); a finite one is truncated toward zero and
// clamped to +-2^30, so later sums of positions cannot overflow.
bool TXChartToInt(double value, int32_t& out);

class TXAxisScale {
 public:
  // The largest interval count a scale keeps (a manual unit far below the
  // range would otherwise ask for millions of ticks).
  static constexpr uint16_t kMaxIntervals = 1000;

  TXAxisScale(TXGraphAxisFormat* axis, TXGraphRenderer* renderer) : m_pAxis(axis), m_pRenderer(renderer) {}
  virtual ~TXAxisScale() = default;
  TXAxisScale(const TXAxisScale&) = delete;
  TXAxisScale& operator=(const TXAxisScale&) = delete;

  virtual void Compute() = 0;
  virtual void SetLength(double length) = 0;
  virtual int GetKind() const = 0;
  // The position from the origin value; failure when it is not finite.
  virtual TXSuccess ValueToPos(double value, int32_t& pos) const = 0;
  virtual double TickValue(int i) const = 0;
  // 0 when the tick's position cannot be computed.
  virtual int32_t TickPos(int i) const;

  bool IsAxisApplicable() const;
  // The range of the groups plotted against the axis, or the renderer's
  // default range when none is.
  void GetDataRange(double& minimum, double& maximum) const;

  TXGraphAxisFormat* GetAxis() const { return m_pAxis; }
  double GetMin() const { return m_dMin; }
  double GetMax() const { return m_dMax; }
  double GetStep() const { return m_dStep; }
  double GetOriginValue() const { return m_dOriginValue; }
  int32_t GetOriginPos() const { return m_nOriginPos; }
  uint16_t GetIntervalCount() const { return m_nIntervals; }
  double GetFactor() const { return m_dFactor; }

 protected:
  // A count from a double: not finite or below 0 gives 0, above the limit
  // the limit.
  static uint16_t ClampCount(double count);

  TXGraphAxisFormat* m_pAxis;
  TXGraphRenderer* m_pRenderer;
  double m_dMin = 0;
  double m_dMax = 0;
  double m_dOriginValue = 0;
  double m_dStep = 0;
  int32_t m_nOriginPos = 0;
  uint16_t m_nIntervals = 0;
  double m_dFactor = 0;
};

// Evenly spaced entries 0..count (categories or series): entry i is centred
// at ValueToPos(i + 0.5).
class TXCategoryAxisScale : public TXAxisScale {
 public:
  using TXAxisScale::TXAxisScale;
  void Compute() override;
  void SetLength(double length) override;
  int GetKind() const override { return 1; }
  TXSuccess ValueToPos(double value, int32_t& pos) const override;
  double TickValue(int i) const override { return i; }

 protected:
  void SetCount(int32_t count);
};

// The depth axis of the 3-D chart: one entry per series, the count set by
// its renderer before Compute.
class TXSeriesAxisScale : public TXCategoryAxisScale {
 public:
  using TXCategoryAxisScale::TXCategoryAxisScale;
  void Compute() override;
  int GetKind() const override { return 0; }
  void SetSerieCount(int32_t count) { m_nSeries = count; }

 private:
  int32_t m_nSeries = 0;
};

class TXLinearAxisScale : public TXAxisScale {
 public:
  using TXAxisScale::TXAxisScale;
  void Compute() override;
  void SetLength(double length) override;
  int GetKind() const override { return 2; }
  TXSuccess ValueToPos(double value, int32_t& pos) const override;
  double TickValue(int i) const override { return m_dMin + m_dStep * i; }
  // The automatic part of Compute (flags as read from the axis).
  virtual void AutoScale(bool minAuto, bool maxAuto, bool unitAuto);
};

class TXLogAxisScale : public TXAxisScale {
 public:
  using TXAxisScale::TXAxisScale;
  void Compute() override;
  void SetLength(double length) override;
  int GetKind() const override { return 3; }
  // 0 for a value at or below 0.
  TXSuccess ValueToPos(double value, int32_t& pos) const override;
  double TickValue(int i) const override;

 private:
  double m_dExponentOffset = 0;
};

// Roundings of the automatic scales.
double RoundToPowerOfTen(double x, bool up);
double RoundToTenthOfPower(double x, double p, bool up);
double RoundToStep(double x, double s, bool up);
