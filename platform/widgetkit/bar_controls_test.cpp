// The bar controls found by command id: installed blank, one focus among
// them, the edit state that the report views test, and removal.
#include "widgetkit/bar_controls.h"

#include <gtest/gtest.h>

#include "widgetkit/key_state.h"
#include "widgetkit/widgetkit.h"

namespace {

TEST(BarControlsTest, ControlsAreFoundByIdUntilRemoved) {
  TXWidgetKit::ResetForTests();
  EXPECT_EQ(TXBarControls::Find(kTXFormulaBarControl), nullptr);
  EXPECT_FALSE(TXIsControlEditing(kTXFormulaBarControl));  // absent: not editing
  TXBarControl* bar = TXBarControls::Install(kTXFormulaBarControl);
  TXBarControl* zoom = TXBarControls::Install(kTXZoomBoxControl);
  EXPECT_EQ(TXBarControls::Install(kTXFormulaBarControl), bar);  // installed once
  EXPECT_FALSE(zoom->IsInitialised());
  EXPECT_TRUE(bar->GetText().IsEmpty());
  bar->SetFocus();
  zoom->SetFocus();
  EXPECT_FALSE(bar->HasFocus());
  EXPECT_TRUE(zoom->HasFocus());
  TXSetControlEditState(kTXFormulaBarControl, true);
  EXPECT_TRUE(bar->IsEditing());
  EXPECT_TRUE(TXIsControlEditing(kTXFormulaBarControl));
  TXForgetControl(kTXFormulaBarControl);
  EXPECT_EQ(TXBarControls::Find(kTXFormulaBarControl), nullptr);
  EXPECT_FALSE(TXIsControlEditing(kTXFormulaBarControl));
  TXWidgetKit::ResetForTests();
  EXPECT_EQ(TXBarControls::Find(kTXZoomBoxControl), nullptr);
}

}  // namespace
