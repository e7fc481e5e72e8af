// Page containers: fitting their bands, dropping and reordering items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layoutcore/charts/sub_view.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/interact/view_item.h"
#include "layoutcore/model/report_page.h"

namespace {

// A plain item (kind 1) that can ask to stay out of paging; it counts its
// deletions.
class Item : public TXViewItem {
 public:
  Item(TXFirst* model, int* deleted, int excluded = 0) : m_deleted(deleted), m_excluded(excluded) {
    (void)SetModelObject(model);
  }
  ~Item() override { ++*m_deleted; }
  int IsElementView() const override { return 0; }
  int GetItemKind() const override { return 1; }
  int IsExcludedFromPaging() const override { return m_excluded; }

 private:
  int* m_deleted;
  int m_excluded;
};

TXSubView* Piece(TXFirst* model) {
  auto* piece = new TXSubView;
  (void)piece->SetModelObject(model);
  return piece;
}

class ReportPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rows.SetSecondValue(1000);  // start 1000, extent 500
    rows.SetFirstValue(500);
    columns.SetSecondValue(0);
    columns.SetFirstValue(4000);
    ASSERT_TRUE(page.Init(&rows, &columns).Succeeded());
  }
  // The models of the items in order, as letters (A = a, B = b, C = c).
  std::string Order() const {
    std::string s;
    for (int i = 0; i < page.GetItemCount(); ++i) {
      const TXFirst* m = page.GetItem(i)->GetModelObject();
      s += m == &a ? 'A' : m == &b ? 'B' : m == &c ? 'C' : '?';
      s += std::to_string(page.GetItem(i)->GetItemKind());
    }
    return s;
  }
  TXPagePos rows, columns, a, b, c;
  TXReportPage page;
  int deleted = 0;
};

TEST_F(ReportPageTest, PlacingGrowsTheBandExtentsToTheItem) {
  struct Case {
    RECT item;  // x, y, x + width, y + height
    SIZE extents;
  } cases[] = {
      {{100, 1100, 300, 1200}, {4000, 500}},   // inside both: nothing changes
      {{3000, 1100, 5000, 1200}, {5000, 500}},  // the right edge ends the column band
      {{0, 1200, 100, 1900}, {5000, 900}},      // the bottom edge ends the row band
  };
  for (const Case& c : cases) {
    auto* item = new Item(&a, &deleted);
    item->SetPosition(c.item.top, c.item.left);
    item->SetWidth(c.item.right - c.item.left);
    item->SetHeight(c.item.bottom - c.item.top);
    ASSERT_TRUE(page.AddItem(item).Succeeded());
    EXPECT_EQ(item->GetOwnerPage(), &page);
    EXPECT_EQ(page.GetExtents(), c.extents);
    EXPECT_EQ(rows.GetSecondValue(), 1000);  // starts never move
  }
  // Moving a placed item fits it again.
  page.GetItem(0)->SetPosition(1000, 6000);
  EXPECT_EQ(page.GetExtents().cx, 6000 + 200);
  EXPECT_FALSE(page.AddItem(nullptr).Succeeded());
}

TEST_F(ReportPageTest, DroppingKeepsWhatIsNotReleased) {
  EXPECT_TRUE(page.AddItem(new Item(&a, &deleted)).Succeeded());
  EXPECT_TRUE(page.AddItem(Piece(&a)).Succeeded());
  EXPECT_TRUE(page.AddItem(new Item(&b, &deleted, 1)).Succeeded());  // excluded from paging
  EXPECT_TRUE(page.AddItem(Piece(&b)).Succeeded());
  EXPECT_TRUE(page.AddItem(new Item(&c, &deleted)).Succeeded());
  page.DropBlockItems(&b);  // only b's piece
  EXPECT_EQ(Order(), "A1A3B1C1");
  page.DropReleasedItems();  // a's piece and the excluded item
  EXPECT_EQ(Order(), "A1C1");
  EXPECT_EQ(deleted, 1);
}

TEST_F(ReportPageTest, ReorderingFollowsTheModelList) {
  struct Case {
    std::vector<const TXFirst*> models;
    std::string order;
  };
  EXPECT_TRUE(page.AddItem(new Item(&a, &deleted)).Succeeded());
  EXPECT_TRUE(page.AddItem(new Item(&b, &deleted)).Succeeded());
  EXPECT_TRUE(page.AddItem(Piece(&a)).Succeeded());
  EXPECT_TRUE(page.AddItem(new Item(&c, &deleted)).Succeeded());
  const Case cases[] = {
      {{&c}, "A1B1A3C1"},                // one model: unchanged
      {{&c, &a, &b}, "C1A1A3B1"},        // same-model items keep their order
      {{&b, &c}, "B1C1A1A3"},            // unlisted models follow, in order
      {{&a, &b, &c}, "A1A3B1C1"},
  };
  for (const Case& c : cases) {
    page.ReorderItems(c.models);
    EXPECT_EQ(Order(), c.order);
  }
  EXPECT_EQ(page.GetItemCount(), 4);
}

TEST_F(ReportPageTest, ComputedAccessWithoutBlockFails) {
  TXComputedBlock cells;
  EXPECT_FALSE(page.InitComputedBlock(cells).Succeeded());
  EXPECT_FALSE(page.GetAccessor(cells).Succeeded());
  EXPECT_EQ(cells.GetCalculator(), nullptr);  // untouched
  page.SetAxisPosition(TXAxisPosition(3, 1));
  EXPECT_EQ(page.GetAxisPosition()->Get(0), 3);
}

}  // namespace
