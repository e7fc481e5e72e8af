#pragma once
// The 3-D chart's projection: rotation matrices, the projection of model
// points (rotation and scale, perspective, screen placement) and the
// shading of a face by its normal.
//
//   TXGraphProjection p;
//   p.SetRotation(elevation, -rotation, 0);   // mode 0, or 1 for orthogonal axes
//   p.SetScale(k, k, k);
//   POINT on = p.ToScreen(p.ApplyPerspective(TransformVector3(p.GetB(), v)));
//
// Projected points have y upward and z toward the viewer; screen points
// have y downward. Angles are degrees.

#include <array>

#include "layoutcore/charts/context_graphic.h"
#include "win32/win_types.h"

using TXMatrix3 = std::array<std::array<double, 3>, 3>;

TXMatrix3 IdentityMatrix3();
// P x Q.
TXMatrix3 MultiplyMatrix3(const TXMatrix3& p, const TXMatrix3& q);
// M x v.
TXPoint3D TransformVector3(const TXMatrix3& m, const TXPoint3D& v);
// Row 0 times a, row 1 times b, row 2 times c.
void ScaleMatrixRows(TXMatrix3& m, double a, double b, double c);
// m = m x R, or m = R x m when `pre`, for a rotation about x, y or z.
void RotateX(TXMatrix3& m, double degrees, bool pre = false);
void RotateY(TXMatrix3& m, double degrees, bool pre = false);
void RotateZ(TXMatrix3& m, double degrees, bool pre = false);

class TXGraphProjection {
 public:
  // The smallest divisor of the perspective: points far in front of the
  // viewer would otherwise divide by 0 or turn over.
  static constexpr double kMinPerspectiveDivisor = 0.1;

  TXGraphProjection() { Reset(); }
  // Origin (0, 0), both matrices the identity, mode 0, depth factor 0.
  void Reset();
  // Mode 0: B = Rx(ax) Ry(ay) Rz(az), A its inverse. Mode 1 (orthogonal
  // axes): shears of depth into height by ax and into width by the
  // remainder of ay after its nearest quarter turn.
  void SetRotation(double ax, double ay, double az);
  void SetScale(double sx, double sy, double sz);
  TXPoint3D ApplyPerspective(const TXPoint3D& q) const;
  POINT ToScreen(const TXPoint3D& q) const;
  // 0.5 for a face seen edge-on, 1 for one facing the viewer.
  static double GetShading(double nx, double ny, double nz);
  // Mode 1's split of ay: the quarter turn q (a multiple of 90) and the
  // remainder r in -45..44, with ay taken modulo 360 first.
  static void SplitQuarterTurn(int ay, int& q, int& r);

  void SetMode(int mode) { m_nMode = mode; }
  int GetMode() const { return m_nMode; }
  void SetDepthFactor(double f) { m_dDepthFactor = f; }
  void SetOrigin(POINT o) { m_origin = o; }
  POINT GetOrigin() const { return m_origin; }
  const TXPoint3D& GetReference() const { return m_reference; }
  const TXMatrix3& GetA() const { return m_a; }
  const TXMatrix3& GetB() const { return m_b; }

 private:
  POINT m_origin{0, 0};
  TXPoint3D m_reference;
  TXMatrix3 m_a{};
  TXMatrix3 m_b{};
  int m_nMode = 0;
  double m_dDepthFactor = 0;
};
