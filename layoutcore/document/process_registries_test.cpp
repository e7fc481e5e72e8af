// The process-keyed registries of layoutcore.
#include <gtest/gtest.h>

#include "eventwire/bus.h"
#include "fndkit/process_registry.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/document/report.h"
#include "tx/drill_interfaces.h"

namespace {

// The tests only compare this link's address, so its override does nothing.
struct FakeLink : TXAnalysisLink {
  void SetReportData(TXVariableDictionnary*, TXReportInterface*) override {}
};

// Each test runs as a process of its own, so no other test's registrations show.
class RegistriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static, so the id keeps rising from 900001 and entries left under earlier ids stay out of
    // sight.
    static pid_t next = 900000;
    TXSetProcessIdForTests(++next);
    TXBus::ResetForTests();
  }
  void TearDown() override {
    TXSetProcessIdForTests(0);
    TXBus::ResetForTests();
  }
};

TEST_F(RegistriesTest, NothingIsRegisteredBeforeAnySet) {
  EXPECT_EQ(Get_GblReportInLoad(), nullptr);
  EXPECT_EQ(Get_GblAnalysisLink(), nullptr);
  EXPECT_EQ(Get_GblNumberFormatContext(), nullptr);
}

TEST_F(RegistriesTest, EachProcessSeesItsOwnEntry) {
  _TXReport a, b;
  Set_GblReportInLoad(&a);
  pid_t mine = TXGetProcessId();
  // The offset lands far beyond the ids SetUp counts through, so this second process starts
  // without an entry.
  TXSetProcessIdForTests(mine + 50000);
  EXPECT_EQ(Get_GblReportInLoad(), nullptr);
  Set_GblReportInLoad(&b);
  TXSetProcessIdForTests(mine);
  EXPECT_EQ(Get_GblReportInLoad(), &a);
  Set_GblReportInLoad(&b);  // replaces the earlier value
  EXPECT_EQ(Get_GblReportInLoad(), &b);
  Set_GblReportInLoad(nullptr);
  EXPECT_EQ(Get_GblReportInLoad(), nullptr);
}

TEST_F(RegistriesTest, NullAnalysisLinkMakesTheReportAskAgain) {
  FakeLink link;
  int asked = 0;
  TXBus::RegisterHandler(kTXAnalysisEngineName, [&](TXMsg& m) {
    ++asked;
    EXPECT_EQ(m.m_nCommand, TXMsg::kCmdSpecific);
    EXPECT_EQ(m.m_pSender, nullptr);
    // Cast to the interface first, because GetAnalysisObject casts the result straight back to
    // TXAnalysisLink*.
    m.SetResult(static_cast<TXAnalysisLink*>(&link));
    return TXSuccess::Success();
  });
  _TXReport report;
  EXPECT_EQ(report.GetAnalysisObject(), &link);
  EXPECT_EQ(report.GetAnalysisObject(), &link);
  EXPECT_EQ(asked, 1);  // asked once, then shared
  _TXReport other;
  EXPECT_EQ(other.GetAnalysisObject(), &link);
  EXPECT_EQ(asked, 1);

  // A stored null reads the same as no entry, so the next GetAnalysisObject sends the message
  // again and the count goes from 1 to 2.
  Set_GblAnalysisLink(nullptr);
  EXPECT_EQ(Get_GblAnalysisLink(), nullptr);
  EXPECT_EQ(report.GetAnalysisObject(), &link);
  EXPECT_EQ(asked, 2);
}

TEST_F(RegistriesTest, MissingAnalysisModuleIsNoError) {
  _TXReport report;
  EXPECT_EQ(report.GetAnalysisObject(), nullptr);
  EXPECT_EQ(Get_GblAnalysisLink(), nullptr);
  // Starts at -1 so that the 0 checked below proves IsDrillAvailable wrote it.
  int byAnalysis = -1;
  EXPECT_FALSE(report.IsDrillAvailable(&byAnalysis));
  EXPECT_EQ(byAnalysis, 0);
  // With no analysis link, availability rests on the drill engine having a nonzero id; declaring
  // it turns the answer true while byAnalysis stays 0.
  TXBus::DeclareEngine(TXDrillDownMsg::kEngineName);
  EXPECT_TRUE(report.IsDrillAvailable(&byAnalysis));
  EXPECT_EQ(byAnalysis, 0);
}

}  // namespace
