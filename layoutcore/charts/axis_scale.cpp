/*
 * Turns an axis format and a data range into a minimum, maximum, step and interval count, then
 * maps values to integer positions. Compute has to run before SetLength, because SetLength divides
 * the length by the range Compute left behind; ValueToPos and TickPos then work from the resulting
 * factor and origin value. Linear and logarithmic scales read their automatic ends through
 * GetDataRange, while category and series scales need only a count of entries.
 */
#include "layoutcore/charts/axis_scale.h"

#include <algorithm>
#include <cmath>

#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_engine.h"
#include "layoutcore/charts/graph_renderer.h"
#include "layoutcore/charts/graph_serie.h"

namespace {
// AutoScale preloads these two values; finding one still in place after GetDataRange means that no
// range was read.
constexpr double kNoMin = 2e108;
constexpr double kNoMax = -2e108;
constexpr double kIntLimit = 1073741824.0;  // 2^30
}  // namespace

bool TXChartToInt(double value, int32_t& out) {
  if (!std::isfinite(value)) return false;
  // Clamping comes before the cast because converting a double outside the int32_t range is
  // undefined.
  out = static_cast<int32_t>(std::clamp(std::trunc(value), -kIntLimit, kIntLimit));
  return true;
}

// Up means toward positive infinity, so the exponent rounds the other way for a negative x: 37 up
// gives 100, and -37 down gives -100. Zero has no logarithm and is returned as it is.
double RoundToPowerOfTen(double x, bool up) {
  if (x == 0) return 0;
  const double l = std::log10(std::fabs(x));
  if (x > 0) return std::pow(10.0, up ? std::ceil(l) : std::floor(l));
  return -std::pow(10.0, up ? std::floor(l) : std::ceil(l));
}

// Rounds x to a multiple of a tenth of p, where p carries the sign of x. For -37 with p = -100 and
// up false, u is -10 and q is -3.7, which floors to -4 and yields -40.
double RoundToTenthOfPower(double x, double p, bool up) {
  if (x == 0) return 0;
  const double u = p * 0.1;
  const double q = std::fabs(x) / u;
  if (x > 0) return (up ? std::ceil(q) : std::floor(q)) * u;
  return -((up ? std::ceil(q) : std::floor(q)) * u);
}

double RoundToStep(double x, double s, bool up) { return (up ? std::ceil(x / s) : std::floor(x / s)) * s; }

// ---- Base.

uint16_t TXAxisScale::ClampCount(double count) {
  if (!std::isfinite(count) || count <= 0) return 0;
  return static_cast<uint16_t>(std::min(std::trunc(count), static_cast<double>(kMaxIntervals)));
}

int32_t TXAxisScale::TickPos(int i) const {
  int32_t pos = 0;
  if (ValueToPos(TickValue(i), pos).Failed()) return 0;
  return pos;
}

bool TXAxisScale::IsAxisApplicable() const { return m_pAxis && m_pAxis->IsApplicable(); }

// Without a renderer the arguments keep what the caller put in them, so callers set them
// beforehand.
void TXAxisScale::GetDataRange(double& minimum, double& maximum) const {
  if (!m_pRenderer) return;
  const std::vector<TXGraphGroup*> none;
  const auto& groups = m_pAxis ? m_pAxis->GetGroups() : none;
  if (groups.empty()) {
    m_pRenderer->GetDefaultRange(minimum, maximum);
    return;
  }
  TXGraphBlockFmt* block = m_pRenderer->GetBlock();
  bool first = true;
  for (TXGraphGroup* g : groups) {
    double lo = 0, hi = 0;
    m_pRenderer->GetGroupRange(block ? block->GetGroupIndex(g) : -1, lo, hi);
    // The first group replaces the caller's initial values instead of being compared with them.
    minimum = first ? lo : std::min(minimum, lo);
    maximum = first ? hi : std::max(maximum, hi);
    first = false;
  }
}

// ---- Categories and series.

void TXCategoryAxisScale::SetCount(int32_t count) {
  m_dMin = 0;
  m_dStep = 1;
  m_dOriginValue = 0;
  // At least one interval is kept, so the maximum stays above 0 and SetLength gets a usable
  // factor.
  m_nIntervals = std::max<uint16_t>(ClampCount(count), 1);
  m_dMax = m_nIntervals;
}

void TXCategoryAxisScale::Compute() {
  int32_t count = 0;
  TXGraphEngine* engine = m_pRenderer ? m_pRenderer->GetEngine() : nullptr;
  if (engine) (void)engine->GetAxisSize(0, count);  // unbound: no categories
  SetCount(count);
}

void TXSeriesAxisScale::Compute() {
  SetCount(m_nSeries);
  // Overrides the minimum of one from SetCount: with no series both count and maximum are 0, and
  // SetLength then sets the factor to 0.
  m_nIntervals = ClampCount(m_nSeries);
  m_dMax = m_nIntervals;
}

void TXCategoryAxisScale::SetLength(double length) {
  m_nOriginPos = 0;
  m_dFactor = m_dMax > 0 ? length / m_dMax : 0;
}

TXSuccess TXCategoryAxisScale::ValueToPos(double value, int32_t& pos) const {
  return TXChartToInt(m_dFactor * value, pos) ? TXSuccess::Success() : TXSuccess::Failure();
}

// ---- Linear.

void TXLinearAxisScale::Compute() {
  // A manual unit that is not above 0 (or not a number) cannot space ticks:
  // it counts as automatic.
  const bool unitAuto = !m_pAxis || m_pAxis->m_nMajorUnitAuto || !(m_pAxis->m_dMajorUnit > 0) ||
                        !std::isfinite(m_pAxis->m_dMajorUnit);
  const bool maxAuto = !m_pAxis || m_pAxis->m_nMaximumAuto || !std::isfinite(m_pAxis->m_dMaximum);
  const bool minAuto = !m_pAxis || m_pAxis->m_nMinimumAuto || !std::isfinite(m_pAxis->m_dMinimum);
  m_dStep = unitAuto ? 0 : m_pAxis->m_dMajorUnit;
  m_dMax = maxAuto ? 0 : m_pAxis->m_dMaximum;
  m_dMin = minAuto ? 0 : m_pAxis->m_dMinimum;
  if (unitAuto || maxAuto || minAuto) AutoScale(minAuto, maxAuto, unitAuto);
  // Equal ends would leave no range to divide the length by; manual ends of 5 and 5 become -5 and
  // 15.
  if (m_dMax == m_dMin) {
    m_dMax += 10;
    m_dMin -= 10;
  }
  m_nIntervals = m_dStep > 0 ? ClampCount((m_dMax - m_dMin) / m_dStep) : 0;
  // Positions are measured from value 0, not from the minimum, so negative values get negative
  // positions.
  m_dOriginValue = 0;
}

void TXLinearAxisScale::AutoScale(bool m, bool M, bool u) {
  double vmin = kNoMin, vmax = kNoMax;
  if (m_dMax >= m_dMin) {
    if (m || M) GetDataRange(vmin, vmax);
  } else if (M || m) {
    GetDataRange(vmin, vmax);
  } else {
    // Reached from Compute when both ends are manual but crossed, such as 50 and 10: both are then
    // taken from the data.
    m = M = true;
    GetDataRange(vmin, vmax);
  }
  if (vmin == kNoMin || vmax == kNoMax || !std::isfinite(vmin) || !std::isfinite(vmax)) vmin = vmax = 0;
  if (m) {
    m_dMin = vmin;
    if (vmin <= 0) {
      m_dMin = u ? RoundToTenthOfPower(vmin, RoundToPowerOfTen(vmin, false), false)
                 : std::floor(vmin / m_dStep) * m_dStep;
    } else if (std::fabs(vmax - vmin) / std::max(std::fabs(vmin), std::fabs(vmax)) > 0.2) {
      // A positive minimum drops to 0 when the spread exceeds 20 % of the larger end: 3 to 37
      // gives 0.92 and starts at 0, 95 to 100 gives 0.05 and keeps 95.
      m_dMin = 0;
    }
  }
  if (M) {
    // With an automatic unit 37 rounds up to 40, a multiple of a tenth of 100; with a manual unit
    // of 15 it becomes 45.
    m_dMax = u ? RoundToTenthOfPower(vmax, RoundToPowerOfTen(vmax, true), true) : std::ceil(vmax / m_dStep) * m_dStep;
  }
  if (!u) return;
  double d = m_dMax - m_dMin;
  if (d == 0) {
    m_dMax += 10;
    m_dMin -= 10;
    d = 20;
  }
  double p = RoundToPowerOfTen(d, false);
  // A range equal to its power of ten would get a single interval, so the step drops to a tenth:
  // 100 gives steps of 10.
  if (p > 0 && d == p) p = p * 0.1;
  // A range whose ends are still crossed has a negative d and therefore a negative p; the step
  // must stay above 0.
  if (p <= 0) p = 1;
  // Only automatic ends snap to the step. For data from -250 to -30 the step is 100 and the ends
  // become -300 and 0.
  if (m) m_dMin = RoundToStep(m_dMin, p, false);
  if (M) m_dMax = RoundToStep(m_dMax, p, true);
  m_dStep = p;
}

void TXLinearAxisScale::SetLength(double length) {
  m_dFactor = m_dMax > m_dMin ? length / (m_dMax - m_dMin) : 0;
  // The origin position is the distance from the minimum to value 0: for -10 to 10 over 1000 units
  // it is 500.
  if (!TXChartToInt((m_dOriginValue - m_dMin) * m_dFactor, m_nOriginPos)) m_nOriginPos = 0;
}

TXSuccess TXLinearAxisScale::ValueToPos(double value, int32_t& pos) const {
  return TXChartToInt((value - m_dOriginValue) * m_dFactor, pos) ? TXSuccess::Success() : TXSuccess::Failure();
}

// ---- Logarithmic.

void TXLogAxisScale::Compute() {
  bool minAuto = !m_pAxis || m_pAxis->m_nMinimumAuto || !std::isfinite(m_pAxis->m_dMinimum);
  bool maxAuto = !m_pAxis || m_pAxis->m_nMaximumAuto || !std::isfinite(m_pAxis->m_dMaximum);
  // Crossed manual ends are both dropped in favour of the data.
  if (!minAuto && !maxAuto && m_pAxis->m_dMaximum < m_pAxis->m_dMinimum) minAuto = maxAuto = true;
  double vmin = 0, vmax = 0;
  if (minAuto || maxAuto) GetDataRange(vmin, vmax);
  if (!std::isfinite(vmin) || !std::isfinite(vmax)) vmin = vmax = 0;
  m_dMax = maxAuto ? vmax : m_pAxis->m_dMaximum;
  m_dMin = minAuto ? vmin : m_pAxis->m_dMinimum;
  if (m_dMax == m_dMin) {
    m_dMax += 10;
    m_dMin -= 10;
  }
  // The ends widen to whole decades, so 3 to 250 becomes 1 to 1000. An end at or below 0 has no
  // logarithm and gets a fixed value.
  m_dMin = m_dMin <= 0 ? 1 : std::pow(10.0, std::floor(std::log10(m_dMin)));
  m_dMax = m_dMax <= 0 ? 100 : std::pow(10.0, std::ceil(std::log10(m_dMax)));
  // Rounded ends can meet (or cross, for a manual range below its data):
  // one decade keeps the divisions below defined.
  if (m_dMax <= m_dMin) m_dMax = m_dMin * 10;
  const bool unitAuto = !m_pAxis || m_pAxis->m_nMajorUnitAuto || !(m_pAxis->m_dMajorUnit > 0) ||
                        !std::isfinite(m_pAxis->m_dMajorUnit);
  if (unitAuto) {
    // The step is a ratio between ticks, so taking the whole range as the step gives one interval.
    m_dStep = m_dMax / m_dMin;
  } else {
    m_dStep = std::max(m_pAxis->m_dMajorUnit, 10.0);
    const double l = std::log10(m_dStep);
    // A ratio that is no whole power of ten is lowered to one: 50 has logarithm 1.69 and becomes
    // 10. The floor of 10 above keeps the truncated logarithm from being 0.
    if (l / std::trunc(l) != 1) m_dStep = std::pow(10.0, std::floor(l));
  }
  m_dOriginValue = m_dMin;
  const double ls = std::log10(m_dStep);
  // The minimum as an exponent of the step, which makes TickValue(0) the minimum: 0.001 with step
  // 10 gives -3.
  m_dExponentOffset = std::log10(m_dMin) / ls;
  m_nIntervals = ClampCount((std::log10(m_dMax) - std::log10(m_dMin)) / ls);
}

void TXLogAxisScale::SetLength(double length) {
  const double span = std::log10(m_dMax) - std::log10(m_dMin);
  // The factor is the length of one decade: 1 to 100 over 2000 units gives 1000.
  m_dFactor = span > 0 ? length / span : 0;
  m_nOriginPos = 0;
}

TXSuccess TXLogAxisScale::ValueToPos(double value, int32_t& pos) const {
  if (value <= 0) {
    pos = 0;
    return TXSuccess::Success();
  }
  return TXChartToInt((std::log10(value) - std::log10(m_dOriginValue)) * m_dFactor, pos) ? TXSuccess::Success()
                                                                                         : TXSuccess::Failure();
}

double TXLogAxisScale::TickValue(int i) const { return std::pow(m_dStep, m_dExponentOffset + i); }
