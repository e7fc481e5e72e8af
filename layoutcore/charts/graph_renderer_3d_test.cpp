// The 3-D chart: rotation and projection, faces and their depth tests, the
// ordering of solids, and the chart of revenue by region and quarter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "layoutcore/charts/chart_fixture_testing.h"
#include "layoutcore/charts/graph_projection.h"
#include "layoutcore/charts/graph_renderer_3d.h"
#include "layoutcore/charts/graph_sel_item.h"
#include "layoutcore/charts/graph_serie.h"
#include "layoutcore/charts/graph_solids.h"
#include "layoutcore/charts/graphic_scene.h"

namespace {

void ExpectMatrix(const TXMatrix3& m, const TXMatrix3& expected, const char* what) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(m[i][j], expected[i][j], 1e-6) << what << " [" << i << "][" << j << "]";
}

TEST(GraphProjection, RotationsShearsAndTheScreen) {
  TXGraphProjection p;
  p.SetRotation(0, 0, 0);
  ExpectMatrix(p.GetB(), IdentityMatrix3(), "no rotation");
  p.SetOrigin(POINT{100, 200});
  const POINT s = p.ToScreen(TXPoint3D(30.7, 40.2, 5));
  EXPECT_EQ(s.x, 130);
  EXPECT_EQ(s.y, 160) << "y flips";

  // Orthogonal axes: the renderer passes -rotation; a rotation of 30
  // leaves the quarter turn 360 and a remainder of -30, one of 50 the
  // quarter turn 270 and 40.
  const struct {
    int ay, q, r;
  } turns[] = {{-30, 360, -30}, {-50, 270, 40}, {0, 0, 0}, {-45, 360, -45}, {44, 0, 44}, {-360, 0, 0}, {720, 0, 0}};
  for (const auto& t : turns) {
    int q = -1, r = -1;
    TXGraphProjection::SplitQuarterTurn(t.ay, q, r);
    EXPECT_EQ(q, t.q) << t.ay;
    EXPECT_EQ(r, t.r) << t.ay;
  }
  p.SetMode(1);
  p.SetRotation(20, -30, 0);
  const double w = std::sin(-30 * 0.01745329277777778), e = std::sin(20 * 0.01745329277777778);
  // Ry(360) is the identity (to the angle factor's rounding): the shear of
  // depth into width over the shear of depth into height.
  ExpectMatrix(p.GetB(), TXMatrix3{{{1, 0, w}, {0, 1, -e}, {0, 0, 1}}}, "orthogonal");

  // Perspective: nearer points grow; the divisor never drops below 0.1.
  p.SetDepthFactor(1);
  EXPECT_NEAR(p.ApplyPerspective(TXPoint3D(100, 0, 1000)).x, 100 / 0.75, 1e-9);
  EXPECT_NEAR(p.ApplyPerspective(TXPoint3D(100, 0, 1e7)).x, 1000, 1e-9);
  EXPECT_DOUBLE_EQ(TXGraphProjection::GetShading(0, 0, -5), 1.0);
  EXPECT_DOUBLE_EQ(TXGraphProjection::GetShading(3, 0, 0), 0.5);
  EXPECT_DOUBLE_EQ(TXGraphProjection::GetShading(0, 0, 0), 0.5);
}

// A face over given projected points (its own solid holds them).
struct FaceFixture {
  explicit FaceFixture(std::vector<TXPoint3D> points) : solid(nullptr, nullptr) {
    for (const TXPoint3D& p : points) solid.Transform().Vertices().push_back(p);
    for (int32_t i = 0; i < static_cast<int32_t>(points.size()); ++i) face.AddVertexIndex(i);
  }
  TXPolyhedron solid;
  TXPolyFace face{&solid};
};

TEST(PolyFace, PlanesAndDepthTests) {
  // Clockwise with y up: toward the viewer.
  FaceFixture square({{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}});
  ASSERT_TRUE(square.face.ComputePlane());
  EXPECT_LT(square.face.m_nz, -0.01);
  FaceFixture turned({{10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
  EXPECT_FALSE(turned.face.ComputePlane()) << "turned away";
  FaceFixture edgeOn({{0, 0, 0}, {0, 10, 0}, {0, 10, 10}, {0, 0, 10}});
  EXPECT_FALSE(edgeOn.face.ComputePlane());
  FaceFixture two({{0, 0, 0}, {0, 10, 0}});
  EXPECT_FALSE(two.face.ComputePlane());
  // A triangle and the same with a repeated corner agree in direction.
  FaceFixture triangle({{0, 0, 0}, {0, 10, 0}, {10, 10, 0}});
  FaceFixture repeated({{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 10, 0}});
  ASSERT_TRUE(triangle.face.ComputePlane());
  ASSERT_TRUE(repeated.face.ComputePlane());
  EXPECT_GT(triangle.face.m_nz * repeated.face.m_nz, 0);

  // Behind and in front, with 0.01 of tolerance on either side of the plane
  // value (-200 z for this square).
  const struct {
    double z;
    bool behind, inFront;
  } sides[] = {{-5, true, false}, {5, false, true}, {0.00004, true, true}, {-0.00004, true, true},
               {0.0001, false, true}};
  for (const auto& c : sides) {
    FaceFixture other({{2, 2, c.z}, {2, 8, c.z}, {8, 8, c.z}, {8, 2, c.z}});
    ASSERT_TRUE(other.face.ComputePlane());
    EXPECT_EQ(TXPolyFace::IsBehind(other.face, square.face), c.behind) << c.z;
    EXPECT_EQ(TXPolyFace::IsInFront(other.face, square.face), c.inFront) << c.z;
  }

  // Segments against the square's edges: through one, ending on one, apart.
  const struct {
    TXPoint3D p, q;
    int crossing;
  } segments[] = {{{-5, 5, 0}, {5, 5, 0}, 1}, {{-5, 5, 0}, {0, 5, 0}, 2}, {{-5, 20, 0}, {-1, 20, 0}, 0},
                  {{2, 2, 0}, {8, 8, 0}, 0}};
  for (const auto& c : segments)
    EXPECT_EQ(TXPolyFace::SegmentCrossing(square.face, c.p, c.q), c.crossing) << c.p.x << "," << c.p.y;
  EXPECT_TRUE(square.face.ContainsPoint(TXPoint3D(5, 5, 0)));
  EXPECT_FALSE(square.face.ContainsPoint(TXPoint3D(15, 5, 0)));
}

// Faces of a box toward the viewer: only the front seen straight on, the
// front, top and one side from 45 degrees up and turned by 25.
TEST(PolyFace, ABoxShowsTheFacesTurnedTowardTheViewer) {
  const struct {
    double elevation, rotation;
    size_t faces;
  } views[] = {{0, 0, 1}, {45, 25, 3}, {45, 0, 2}, {0, 25, 2}};
  for (const auto& v : views) {
    TXGraph3DScene scene;
    scene.GetProjection().SetRotation(v.elevation, -v.rotation, 0);
    scene.AddElement(TXGraphRenderer3D::MakeBox(TXPoint3D(-50, -50, -50), TXPoint3D(50, 50, 50), nullptr, nullptr));
    scene.CollectFaces();
    scene.OrderFaces();
    EXPECT_EQ(scene.GetOrderedFaces().size(), v.faces) << v.elevation << "/" << v.rotation;
  }
}

// Two boxes one behind the other: the far one is painted first, whichever
// was added first.
TEST(GraphScene, TheFarBoxIsPaintedFirst) {
  for (bool nearFirst : {true, false}) {
    TXGraph3DScene scene;
    scene.GetProjection().SetRotation(30, -20, 0);
    TXPolyhedron* nearBox = TXGraphRenderer3D::MakeBox(TXPoint3D(0, 0, 200), TXPoint3D(100, 100, 300), nullptr, nullptr);
    TXPolyhedron* farBox = TXGraphRenderer3D::MakeBox(TXPoint3D(0, 0, 0), TXPoint3D(100, 100, 100), nullptr, nullptr);
    scene.AddElement(nearFirst ? nearBox : farBox);
    scene.AddElement(nearFirst ? farBox : nearBox);
    scene.CollectFaces();
    scene.OrderFaces();
    const std::vector<TXPolyFace*>& order = scene.GetOrderedFaces();
    ASSERT_EQ(order.size(), 6u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(order[i]->GetOwner(), farBox) << i;
    for (size_t i = 3; i < 6; ++i) EXPECT_EQ(order[i]->GetOwner(), nearBox) << i;
  }
}

TEST(TextSolid, OrientationFollowsTheTurnedDirections) {
  TXGraphProjection p;
  const struct {
    TXPoint3D first, second;
    int code, alignment;
  } cases[] = {{{-1, 0, 0}, {0, 1, 0}, 1, 3}, {{1, 0, 0}, {0, 1, 0}, 0, 3}, {{0, -1, 0}, {1, 0, 0}, 2, 0},
               {{0, 1, 0}, {1, 0, 0}, 3, 0}};
  for (const auto& c : cases) {
    TXLabelSolid label(TXString("x"), TXPoint3D(), c.first, c.second, nullptr, nullptr);
    label.ComputeOrientation(p);
    EXPECT_EQ(label.GetOrientation(), c.code) << c.first.x << "," << c.first.y;
    EXPECT_EQ(label.GetAlignment(), c.alignment);
  }
}

TEST(ShapeGroup, DeletingAGroupDeletesEachChildOnce) {
  auto* group = new TXShapeGroup;
  auto* a = new TXShapeGroup;
  auto* b = new TXPolyhedron(nullptr, nullptr);
  group->AddChild(a);
  group->AddChild(b);
  group->AddChild(nullptr);
  EXPECT_EQ(group->GetChildCount(), 2);
  group->RemoveChild(a);  // deleted
  EXPECT_EQ(group->GetChildCount(), 1);
  delete b;  // takes itself out of the group
  EXPECT_EQ(group->GetChildCount(), 0);
  delete group;  // ASan checks the rest
}

class Chart3DTest : public TXChartFixture {
 protected:
  Chart3DTest() : TXChartFixture(978000) {}
};

// Revenue by region (categories) and quarter (rows in depth), as the
// auto-format makes it: 3-D from 25 degrees up turned by 25, a value axis of
// 0..40000 in four steps, boxes two thirds of a category wide (gap 50), and
// each box face painted after the faces of farther rows it overlaps.
TEST_F(Chart3DTest, RevenueByRegionAndQuarterStandsInRowsOfBoxes) {
  Build({0, 4}, 3, "Revenue by region and quarter");
  TXArrayULong quarter;
  quarter.Add(vars[3]);
  ASSERT_TRUE(report.AddChartSeriesAxisVariables(chart, quarter).Succeeded());
  ASSERT_TRUE(report.ShowChartParts(chart, 1, 1).Succeeded());
  EXPECT_EQ(chart->GetType(), 1);
  EXPECT_EQ(chart->GetElevation(), 25);
  EXPECT_EQ(chart->GetRotation(), 25u);
  EXPECT_EQ(chart->GetGroup(0)->GetGapWidth(), 50);
  Recompute();
  auto* r = dynamic_cast<TXGraphRenderer3D*>(engine->GetRenderer());
  ASSERT_NE(r, nullptr);
  TXAxisScale* values = r->GetValueScale(0);
  ASSERT_NE(values, nullptr);
  EXPECT_DOUBLE_EQ(values->GetMin(), 0);
  EXPECT_DOUBLE_EQ(values->GetMax(), 40000);
  EXPECT_DOUBLE_EQ(values->GetStep(), 10000);
  ASSERT_TRUE(engine->BindCalcContext(cells).Succeeded());
  EXPECT_EQ(r->GetSeriesRowCount(), 4);
  std::vector<std::string> labels;
  for (const TXGdiCall& c : Draw("ChartTextBox")) labels.push_back(c.text);
  for (const char* tick : {"0", "10000", "20000", "30000", "40000", "Revenue Q1", "Revenue Q4"})
    EXPECT_NE(std::find(labels.begin(), labels.end(), tick), labels.end()) << tick;
  std::vector<std::string> names;
  for (const TXGdiCall& c : Draw("ChartText")) names.push_back(c.text);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"North", "South", "West"}));

  // 8 of the 12 region-quarter cells hold revenue: 8 boxes, each two thirds
  // of a category wide and one row deep.
  int32_t cw = 0;
  ASSERT_TRUE(r->GetCategoryScale()->ValueToPos(1.0, cw).Succeeded());
  const TXShapeGroup* data = dynamic_cast<const TXShapeGroup*>(r->GetScene()->GetRoot().GetChild(1));
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->GetChildCount(), 8);
  for (int i = 0; i < data->GetChildCount(); ++i) {
    const auto* box = dynamic_cast<const TXPolyhedron*>(data->GetChild(i));
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->GetModelVertex(6).x - box->GetModelVertex(0).x, cw * 2.0 / 3, 1.5) << i;
    EXPECT_NEAR(box->GetModelVertex(6).z - box->GetModelVertex(0).z, r->GetSeriesRowDepth(), 0.5) << i;
  }
  // Painting order: a face of a nearer box whose extent overlaps a farther
  // box's face on the screen comes after it.
  const std::vector<TXPolyFace*>& order = r->GetScene()->GetOrderedFaces();
  for (size_t i = 0; i < order.size(); ++i)
    for (size_t j = i + 1; j < order.size(); ++j) {
      const TXPolyFace& a = *order[i];
      const TXPolyFace& b = *order[j];
      if (a.GetOwner() == b.GetOwner() || dynamic_cast<const TXLabelFace*>(&a) || dynamic_cast<const TXLabelFace*>(&b))
        continue;
      EXPECT_NE(TXGraph3DScene::CompareFaces(a, b), 1) << i << " before " << j;
    }
}

// The projected chart fits the plot area and stands in its middle: the
// screen extent of every painted face, labels included, has as much room
// on either side, to the truncations of its bounds and points.
TEST_F(Chart3DTest, TheProjectedChartIsFittedAndCentred) {
  Build({0, 4}, 3, "Centred");
  TXArrayULong quarter;
  quarter.Add(vars[3]);
  ASSERT_TRUE(report.AddChartSeriesAxisVariables(chart, quarter).Succeeded());
  for (const auto& view : {std::pair<int32_t, uint32_t>{25, 25}, {40, 300}, {-15, 80}}) {
    chart->SetElevation(view.first);
    chart->SetRotation(view.second);
    chart->SetOrthogonalAxes(view.first == 25 ? 1 : 0);
    Recompute();
    auto* r = dynamic_cast<TXGraphRenderer3D*>(engine->GetRenderer());
    ASSERT_NE(r, nullptr);
    TXGraph3DScene* scene = r->GetScene();
    LONG left = 1 << 30, top = 1 << 30, right = -(1 << 30), bottom = -(1 << 30);
    for (const TXPolyFace* f : scene->GetOrderedFaces())
      for (int i = 0; i < f->GetVertexCount(); ++i) {
        const POINT p = scene->GetProjection().ToScreen(f->GetVertex(i));
        left = std::min(left, p.x), right = std::max(right, p.x);
        top = std::min(top, p.y), bottom = std::max(bottom, p.y);
      }
    RECT area;
    chart->GetPlotArea().GetBounds(area);
    const LONG W = area.right - area.left, H = area.bottom - area.top;
    SCOPED_TRACE(std::to_string(view.first) + "/" + std::to_string(view.second));
    EXPECT_GE(left, 0);
    EXPECT_LE(right, W);
    EXPECT_GE(top, 0);
    EXPECT_LE(bottom, H);
    EXPECT_NEAR(left, W - right, 3);  // each bound and screen point truncated
    EXPECT_NEAR(top, H - bottom, 3);
  }
}

// An area's slab is the outline cut by the box's front, not squeezed into
// it: a peak twice the box's height loses its tip along the top (two
// crossing points), an outline inside stays whole, one wholly above the
// box makes no slab. Every front face runs clockwise (y up).
TEST_F(Chart3DTest, AreaSlabsAreCutByTheBoxFront) {
  Build({0, 4}, 1, "Revenue by region");
  auto* r = dynamic_cast<TXGraphRenderer3D*>(engine->GetRenderer());
  ASSERT_NE(r, nullptr);
  const double W = r->GetBoxWidth(), H = r->GetBoxHeight();
  ASSERT_GT(W, 0);
  ASSERT_GT(H, 0);
  const struct {
    const char* name;
    std::vector<TXPoint3D> outline;
    std::vector<std::pair<double, double>> front;  // sorted by x, then y
  } cases[] = {
      {"peak", {{0, 0, 0}, {W / 2, 2 * H, 0}, {W, 0, 0}}, {{0, 0}, {W / 4, H}, {3 * W / 4, H}, {W, 0}}},
      {"inside", {{0, 0, 0}, {0, H / 2, 0}, {W, H / 2, 0}, {W, 0, 0}}, {{0, 0}, {0, H / 2}, {W, 0}, {W, H / 2}}},
      {"above", {{0, 2 * H, 0}, {W / 2, 3 * H, 0}, {W, 2 * H, 0}}, {}},
  };
  TXGraphSerie* serie = chart->GetSerie(0);
  for (const auto& c : cases) {
    TXShapeGroup parent;
    r->BuildPolygonHitRegion(c.outline, 500, serie, -1, 0, &parent);
    if (c.front.empty()) {
      EXPECT_EQ(parent.GetChildCount(), 0) << c.name;
      continue;
    }
    ASSERT_EQ(parent.GetChildCount(), 1) << c.name;
    auto* slab = dynamic_cast<TXPolyhedron*>(parent.GetChild(0));
    ASSERT_NE(slab, nullptr);
    const int n = static_cast<int>(c.front.size());
    ASSERT_EQ(slab->GetFaceCount(), n + 2) << c.name;
    ASSERT_EQ(slab->GetFace(0)->GetVertexCount(), n) << c.name;
    std::vector<std::pair<double, double>> front;
    double area = 0;
    for (int i = 0; i < n; ++i) {
      const TXPoint3D& p = slab->GetModelVertex(i);
      const TXPoint3D& q = slab->GetModelVertex((i + 1) % n);
      area += p.x * q.y - q.x * p.y;
      EXPECT_EQ(p.z, 500) << c.name;
      EXPECT_EQ(slab->GetModelVertex(n + i).z, 500 - r->GetSeriesRowDepth()) << c.name;
      front.emplace_back(p.x, p.y);
    }
    std::sort(front.begin(), front.end());
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(front[i].first, c.front[i].first, 1) << c.name << " " << i;
      EXPECT_NEAR(front[i].second, c.front[i].second, 1) << c.name << " " << i;
    }
    EXPECT_LT(area, 0) << c.name << ": clockwise";
  }
}

}  // namespace
