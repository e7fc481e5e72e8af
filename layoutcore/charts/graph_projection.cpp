/*
 * Turns 3-D model points into screen points and shades faces by their normals. SetRotation
 * rebuilds two matrices, B from the angles and A from the negated ones, and SetScale then
 * multiplies their rows, so scaling has to follow rotation. SetRotation reads the mode, which must
 * be set before it. A point goes through B, then ApplyPerspective, then ToScreen.
 */
#include "layoutcore/charts/graph_projection.h"

#include <algorithm>
#include <cmath>

#include "layoutcore/charts/graph_geometry.h"

TXMatrix3 IdentityMatrix3() { return TXMatrix3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }

TXMatrix3 MultiplyMatrix3(const TXMatrix3& p, const TXMatrix3& q) {
  TXMatrix3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = p[i][0] * q[0][j] + p[i][1] * q[1][j] + p[i][2] * q[2][j];
  return r;
}

TXPoint3D TransformVector3(const TXMatrix3& m, const TXPoint3D& v) {
  return TXPoint3D(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                   m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z);
}

void ScaleMatrixRows(TXMatrix3& m, double a, double b, double c) {
  const double f[3] = {a, b, c};
  for (int i = 0; i < 3; ++i)
    for (double& e : m[i]) e *= f[i];
}

namespace {

void Apply(TXMatrix3& m, const TXMatrix3& r, bool pre) { m = pre ? MultiplyMatrix3(r, m) : MultiplyMatrix3(m, r); }

}  // namespace

void RotateX(TXMatrix3& m, double degrees, bool pre) {
  const double c = std::cos(degrees * kTXRadiansPerDegree), s = std::sin(degrees * kTXRadiansPerDegree);
  Apply(m, TXMatrix3{{{1, 0, 0}, {0, c, -s}, {0, s, c}}}, pre);
}

void RotateY(TXMatrix3& m, double degrees, bool pre) {
  const double c = std::cos(degrees * kTXRadiansPerDegree), s = std::sin(degrees * kTXRadiansPerDegree);
  Apply(m, TXMatrix3{{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}}, pre);
}

void RotateZ(TXMatrix3& m, double degrees, bool pre) {
  const double c = std::cos(degrees * kTXRadiansPerDegree), s = std::sin(degrees * kTXRadiansPerDegree);
  Apply(m, TXMatrix3{{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}}, pre);
}

void TXGraphProjection::Reset() {
  m_origin = POINT{0, 0};
  m_a = m_b = IdentityMatrix3();
  m_nMode = 0;
  m_dDepthFactor = 0;
}

// q + r equals ay brought into 0..359, so q can reach 360: -30 becomes 330, giving q = 360 and r =
// -30.
void TXGraphProjection::SplitQuarterTurn(int ay, int& q, int& r) {
  const int a = ((ay % 360) + 360) % 360;
  q = (a + 45) / 90 * 90;
  r = (a + 45) % 90 - 45;
}

void TXGraphProjection::SetRotation(double ax, double ay, double az) {
  m_a = m_b = IdentityMatrix3();
  if (m_nMode != 1) {
    RotateX(m_b, ax);
    RotateY(m_b, ay);
    RotateZ(m_b, az);
    RotateX(m_a, -ax);
    RotateY(m_a, -ay);
    RotateZ(m_a, -az);
    return;
  }
  // Both shears stand left of the quarter turn, so they act on the depth that remains after it; az
  // is not used here. For ay = 100, q is 90 and r is 10, and x grows by sin 10, about 0.17, per
  // unit of depth.
  const double s = std::sin(ax * kTXRadiansPerDegree);
  m_b[1][2] = -s;
  m_a[1][2] = s;
  int q = 0, r = 0;
  SplitQuarterTurn(static_cast<int>(std::lround(ay)), q, r);
  RotateY(m_b, q);
  RotateY(m_a, -q);
  const double w = std::sin(r * kTXRadiansPerDegree);
  TXMatrix3 shear = IdentityMatrix3(), back = IdentityMatrix3();
  shear[0][2] = w;
  back[0][2] = -w;
  m_b = MultiplyMatrix3(shear, m_b);
  m_a = MultiplyMatrix3(back, m_a);
}

void TXGraphProjection::SetScale(double sx, double sy, double sz) {
  ScaleMatrixRows(m_b, sx, sy, sz);
  ScaleMatrixRows(m_a, 1 / sx, 1 / sy, 1 / sz);
}

TXPoint3D TXGraphProjection::ApplyPerspective(const TXPoint3D& q) const {
  const double divisor = std::max(1 - q.z * 0.00025 * m_dDepthFactor, kMinPerspectiveDivisor);
  return TXPoint3D(q.x / divisor, q.y / divisor, q.z / divisor);
}

// Non-finite values become 0 and the rest stop at plus or minus 2^30, since converting a double
// beyond LONG's range is undefined; this also leaves room for adding the origin.
POINT TXGraphProjection::ToScreen(const TXPoint3D& q) const {
  auto cut = [](double v) {
    return static_cast<LONG>(std::clamp(std::trunc(std::isfinite(v) ? v : 0.0), -1073741824.0, 1073741824.0));
  };
  return POINT{cut(q.x) + m_origin.x, m_origin.y - cut(q.y)};
}

// The normal need not be of unit length and its sign does not matter: (0, 3, 4) gives 0.8, hence
// 0.9.
double TXGraphProjection::GetShading(double nx, double ny, double nz) {
  const double n = std::sqrt(nx * nx + ny * ny + nz * nz);
  const double f = n > 0.001 ? std::fabs(nz) / n : 0;
  return f * 0.5 + 0.5;
}
