// The inline members of the shared classes: interface bases and their
// defaults, getters of absent members, setters that transfer nothing.
#include <gtest/gtest.h>

#include <memory>

#include "eventwire/bus_client.h"
#include "layoutcore/document/alerter_manager.h"
#include "layoutcore/document/number_fmt_manager.h"
#include "layoutcore/document/ole_client_item.h"
#include "layoutcore/document/template_manager.h"
#include "layoutcore/model/axis_entry.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/sorting_formula.h"
#include "layoutcore/model/value_creator.h"
#include "tx/manager_interfaces.h"

namespace {

TEST(InlineMembersTest, InterfacesAndTheirDefaults) {
  EXPECT_TRUE(TXSuccess().Failed());  // a default result holds failure

  // The manager interfaces are bus-side objects owned by the asking client
  // or by none; each is deleted through its interface.
  TXBusClient client;
  std::unique_ptr<TXAlerterManagerInterface> alerters(new _TXAlerterManager(&client));
  std::unique_ptr<TXNumberFmtManagerInterface> formats(new _TXNumberFmtManager(&client));
  std::unique_ptr<TXTemplateManagerInterface> templates(new _TXTemplateManager());
  EXPECT_EQ(alerters->GetOwner(), &client);
  EXPECT_EQ(formats->GetOwner(), &client);
  EXPECT_EQ(templates->GetOwner(), nullptr);
  EXPECT_EQ(static_cast<TXAlerterManagerInterface*>(alerters->GetManager()), alerters.get());
  EXPECT_EQ(static_cast<TXTemplateManagerInterface*>(templates->GetManager()), templates.get());

  // The sorting formula is empty exactly when it has no key.
  std::unique_ptr<TXSortingFormulaInterface> formula(new _TXSortingFormula);
  EXPECT_TRUE(formula->IsEmpty());
  formula->AddKey(7, 1);
  EXPECT_FALSE(formula->IsEmpty());
  formula->Clear();
  EXPECT_TRUE(formula->IsEmpty());

  // Default constructors pass null owners.
  EXPECT_EQ(TXValueCreator().GetOwner(), nullptr);
  EXPECT_EQ(CTXOleClientItem().GetOwner(), nullptr);
  TXAxisEntry entry;
  ASSERT_TRUE(entry.Init(1, 2, 3, 44).Succeeded());
  EXPECT_EQ(entry.GetLevelAxis(), 1);
  EXPECT_EQ(entry.GetObjectAxis(), 2);
  EXPECT_EQ(entry.GetPosition(), 3);
  EXPECT_EQ(entry.GetVariable(), 44u);
}

TEST(InlineMembersTest, FrameGettersAndSetZones) {
  // A block without a frame answers null, never a member made on demand.
  TXReportBlockFmt bare(TXBlockFmt::kTable);
  EXPECT_EQ(bare.GetZones(), nullptr);
  EXPECT_EQ(bare.GetRowSections(), nullptr);
  EXPECT_EQ(bare.GetColumnSections(), nullptr);

  TXReportBlockFmt block(TXBlockFmt::kTable);
  ASSERT_TRUE(block.InitChains(nullptr).Succeeded());
  EXPECT_EQ(block.GetRowSections(), block.GetRowHead());
  EXPECT_EQ(block.GetColumnSections(), block.GetColumnHead());
  // SetZones chains and neither frees nor detaches the list it replaces:
  // the old list stays whole and is the caller's (the block's zones keep
  // pointing at its bands, so it goes back before the block is deleted).
  TXReportZoneFmtList* own = block.GetZones();
  ASSERT_NE(own, nullptr);
  const int zones = own->GetCount();
  auto* other = new TXReportZoneFmtList;
  EXPECT_EQ(&block.SetZones(other), &block);
  EXPECT_EQ(block.GetZones(), other);
  EXPECT_EQ(own->GetCount(), zones);
  EXPECT_EQ(&block.SetZones(own), &block);
  delete other;
  EXPECT_EQ(block.GetZoneList(), own);
}

}  // namespace
