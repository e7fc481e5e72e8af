// The module entry and the REPORT component, called directly and through the
// module loader as the program does.
#include <gtest/gtest.h>

#include "eventwire/agent_registration.h"
#include "eventwire/bus.h"
#include "eventwire/bus_client.h"
#include "fndkit/archive.h"
#include "fndkit/stream.h"
#include "layoutcore/document/alerter_manager.h"
#include "layoutcore/document/number_fmt_manager.h"
#include "layoutcore/charts/context_graphic.h"
#include "layoutcore/charts/shared_graphic_contexts.h"
#include "layoutcore/document/module_entry.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/document/report.h"
#include "modloader/module_loader.h"
#include "tx/manager_msgs.h"
#include "tx/report_msg.h"

namespace {

using txlayoutcore::GetDynamicProcessMessage;
using txlayoutcore::InitDynamicAgent;
using txlayoutcore::ReleaseDynamicAgent;

// A number format that counts its deletions.
struct CountedFormat : TXNumberFormat {
  explicit CountedFormat(int* deleted) : m_deleted(deleted) {}
  // Runs when the context that owns the format deletes it, so the counter shows whether the
  // formats were freed with their context.
  ~CountedFormat() override { ++*m_deleted; }
  // Borrowed: the counter must outlive the format, whose destructor writes through this pointer.
  int* m_deleted;
};

// The bus, the shared graphic contexts and the number format context belong to the process, not to
// a test. The fixture clears them around the tests so that a registration or context left by one
// cannot change the result of the next.
class ModuleEntryTest : public ::testing::Test {
 protected:
  // Must stay repeatable: one test calls it again for each of its cases, on top of the call made
  // by the framework.
  void SetUp() override {
    TXBus::ResetForTests();
    TermSharedGraphicContexts();
    reg.m_strEngineName = "REPORT";
    reg.m_pAgent = &agent;
  }
  void TearDown() override {
    TXBus::ResetForTests();
    TermSharedGraphicContexts();
    TXReleaseNumberFormatContext();
  }

  // Fills the registration as the loader does and initialises the component.
  int Init(uint32_t type) {
    reg.m_nComponentType = type;
    // Set before the initialisation, which hands the registration to the bus. For an unsupported
    // type this is null, and InitDynamicAgent then returns 0 without reading reg.
    reg.m_pfnProcedure = GetDynamicProcessMessage(type);
    return InitDynamicAgent(&reg, type);
  }

  // reg.m_pAgent points at this member. Assigning a new TXDynamicAgent to it resets the agent and
  // keeps that pointer valid.
  TXDynamicAgent agent;
  TXDynamicAgentRegistration reg;
};

TEST_F(ModuleEntryTest, OnlyTheLowSixteenBitsOfTheComponentTypeCount) {
  // Types are judged after masking: 0x10000 becomes 0 and 0x10005 becomes 5, both refused, while
  // 0x10001 and 0xFFFF0001 become 1, the REPORT component.
  struct Case {
    uint32_t type;
    int init;
    bool procedure;
  } cases[] = {
      {0, 0, false}, {5, 0, false}, {0xFFFF, 0, false}, {0x10000, 0, false}, {0x10005, 0, false},
      {1, 1, true},  {0x10001, 1, true}, {0xFFFF0001u, 1, true},
  };
  for (const Case& c : cases) {
    // The framework runs SetUp once per test, not per case, so the bus and the graphic contexts
    // are cleared by hand here.
    SetUp();
    EXPECT_EQ(Init(c.type), c.init) << std::hex << c.type;
    EXPECT_EQ(GetDynamicProcessMessage(c.type) != nullptr, c.procedure) << std::hex << c.type;
    if (c.init) {
      EXPECT_NE(TXBus::GetEngineId("REPORT"), 0u);
      EXPECT_EQ(agent.GetAgentName(), "report");
      EXPECT_EQ(GetSharedGraphicContextCount(), 2);
      // Stops the test on null, since the next two checks dereference the second context.
      ASSERT_NE(GetSharedGraphicContext(1), nullptr);
      EXPECT_NE(GetSharedGraphicContext(1)->GetBorder(), nullptr) << "the second has its own line";
      EXPECT_NE(GetSharedGraphicContext(1)->GetInterior(), nullptr) << "and its own fill";
      EXPECT_EQ(ReleaseDynamicAgent(&reg, c.type), 1);
    } else {
      // A refused type leaves the switch before any component code runs, so neither an engine id
      // nor an agent name may appear.
      EXPECT_EQ(TXBus::GetEngineId("REPORT"), 0u) << "the bus was touched";
      EXPECT_TRUE(agent.GetAgentName().IsEmpty());
      EXPECT_EQ(ReleaseDynamicAgent(&reg, c.type), 0);
    }
    // Drops the name "report" given by a successful initialisation, so that each case starts with
    // an unnamed agent.
    agent = TXDynamicAgent();
  }
}

TEST_F(ModuleEntryTest, ProceduresFollowTheComponentTable) {
  TXDynamicProcessMessage procs[4];
  for (uint32_t t = 1; t <= 4; ++t) {
    procs[t - 1] = GetDynamicProcessMessage(t);
    ASSERT_NE(procs[t - 1], nullptr);
    // Bits above the low 16 must not change the answer: for t = 3 the type is 0x20003, which still
    // selects the third procedure.
    EXPECT_EQ(GetDynamicProcessMessage(t | 0x20000), procs[t - 1]);
  }
  EXPECT_NE(procs[0], procs[1]);
  EXPECT_NE(procs[1], procs[2]);
  EXPECT_NE(procs[2], procs[3]);
}

TEST_F(ModuleEntryTest, ManagerComponentsReleaseAlways) {
  for (uint32_t t = 2; t <= 4; ++t) EXPECT_EQ(ReleaseDynamicAgent(&reg, t), 1) << t;  // even never initialised
}

TEST_F(ModuleEntryTest, ManagersAreCreatedForTheSender) {
  struct Case {
    uint32_t type;
    const char* engine;
    const char* shortName;
  } cases[] = {{2, "TEMPLATEMGR", ""}, {3, "ALERTERMGR", ""}, {4, "NUMBERFMTMGR", "report"}};
  for (const Case& c : cases) {
    // Each row registers its own local agent and registration, so the bus starts empty for it.
    TXBus::ResetForTests();
    TXDynamicAgent agent;
    TXDynamicAgentRegistration r;
    r.m_strEngineName = c.engine;
    r.m_nComponentType = c.type;
    r.m_pfnProcedure = GetDynamicProcessMessage(c.type);
    r.m_pAgent = &agent;
    ASSERT_EQ(InitDynamicAgent(&r, c.type), 1) << c.engine;
    EXPECT_EQ(agent.GetAgentName(), c.shortName);
    TXBusClient owner;
    // An untyped message addressed by engine name is enough for all three managers. The same
    // message is reused below, so its result slot carries the manager from creation to release.
    TXMsg msg(&owner, c.engine);
    msg.m_nCommand = TXMsg::kCmdNew;
    ASSERT_TRUE(TXBus::SendMessage(msg).Succeeded()) << c.engine;
    ASSERT_NE(msg.GetResult(), nullptr);
    void* made = msg.GetResult();
    msg.m_nCommand = TXMsg::kCmdSpecific;  // 5 fails and leaves the slot
    EXPECT_TRUE(TXBus::SendMessage(msg).Failed());
    EXPECT_EQ(msg.GetResult(), made);
    msg.m_nCommand = TXMsg::kCmdRelease;
    EXPECT_TRUE(TXBus::SendMessage(msg).Succeeded());
    EXPECT_EQ(msg.GetResult(), nullptr);
    EXPECT_TRUE(TXBus::SendMessage(msg).Succeeded());  // an empty slot: success
    // r and agent end with this pass, so their registration is withdrawn first.
    EXPECT_TRUE(TXBus::UnregisterAgent(&r).Succeeded());
  }
}

TEST(ManagerStreamTest, EmptyManagersRoundTripAndListsAreNotDropped) {
  _TXNumberFmtManager formats;
  TXMemoryOutputStream out;
  ASSERT_TRUE(formats.SaveToStorage(out).Succeeded());
  TXMemoryInputStream in(out.GetData());
  EXPECT_TRUE(formats.LoadFromStorage(in).Succeeded());

  _TXAlerterManager alerters;
  TXMemoryOutputStream aout;
  ASSERT_TRUE(alerters.SaveToStorage(aout).Succeeded());
  TXMemoryInputStream noDictionary(aout.GetData());
  // Even an empty alerter list cannot be loaded before a dictionary is set.
  EXPECT_TRUE(alerters.LoadFromStorage(noDictionary).Failed());
  // Only the address matters. This works as long as loading an empty list does not use the object
  // behind the dictionary pointer.
  int dictionaryStandIn = 0;
  alerters.InitDictionary(reinterpret_cast<TXVariableDictionnary*>(&dictionaryStandIn));
  // A second stream over the same bytes, so that reading starts at the beginning whatever the
  // refused load consumed.
  TXMemoryInputStream withDictionary(aout.GetData());
  EXPECT_TRUE(alerters.LoadFromStorage(withDictionary).Succeeded());

  // A stream that lists entries it does not hold is refused.
  TXMemoryOutputStream listed;
  {
    // The inner block ends the archive before the bytes are fetched from the stream.
    TXArchiveOut ar(listed);
    ar << uint32_t{2};
  }
  TXMemoryInputStream listedIn(listed.GetData());
  EXPECT_TRUE(formats.LoadFromStorage(listedIn).Failed());
}

// Calls the procedures directly, without Init or the bus, so the result depends only on how they
// treat the message.
TEST_F(ModuleEntryTest, ReportCommandsCreateReleaseAndRefuseTheRest) {
  TXDynamicProcessMessage proc = GetDynamicProcessMessage(1);
  TXBusClient owner;
  TXReportMsg create(&owner);
  create.m_nCommand = TXMsg::kCmdNew;
  ASSERT_TRUE(proc(create, &reg).Succeeded());
  TXReportInterface* report = create.GetReport();
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->GetOwner(), &owner);
  EXPECT_NE(dynamic_cast<_TXReport*>(report), nullptr);

  // Its address marks the result slot: a refused command may neither clear nor replace what the
  // sender put there.
  int sentinel = 0;
  // Everything tried here lies outside 1 (create) and 2 (release), the two commands the components
  // serve.
  for (uint32_t command : {3u, 4u, 5u, 0u, 6u, 99u}) {
    for (uint32_t type = 1; type <= 4; ++type) {
      // The engine name can stay "REPORT" for all four types because no bus looks it up.
      TXMsg msg(&owner, "REPORT");
      msg.m_nCommand = command;
      msg.SetResult(&sentinel);
      EXPECT_TRUE(GetDynamicProcessMessage(type)(msg, &reg).Failed()) << command << " " << type;
      EXPECT_EQ(msg.GetResult(), &sentinel);
    }
  }

  TXReportMsg release(&owner);
  release.m_nCommand = TXMsg::kCmdRelease;
  // A new message has an empty slot, so the report to delete must be put into it first.
  release.SetReport(report);
  EXPECT_TRUE(proc(release, &reg).Succeeded());  // deleted (ASan checks it happened once)
  EXPECT_EQ(release.GetReport(), nullptr);
  EXPECT_TRUE(proc(release, &reg).Succeeded());  // an empty slot is no error
}

TEST_F(ModuleEntryTest, ReleaseFreesTheNumberFormatContextAndUnregisters) {
  ASSERT_EQ(Init(1), 1);
  int deleted = 0;
  auto* context = new TXNumberFormatContext();
  for (int i = 0; i < 2; ++i) {
    auto* format = new CountedFormat(&deleted);
    format->SetBuiltIn(1);  // kept out of the preferences
    context->AddFormat(format);
  }
  // From here the global owns the context, and the context owns its two formats. The test deletes
  // neither, and the release has to free them all.
  Set_GblNumberFormatContext(context);

  EXPECT_EQ(ReleaseDynamicAgent(&reg, 1), 1);
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(Get_GblNumberFormatContext(), nullptr);
  EXPECT_EQ(GetSharedGraphicContextCount(), 0);
  // No sender is needed, as the message is expected to find no receiver and create nothing.
  TXReportMsg msg(nullptr);
  msg.m_nCommand = TXMsg::kCmdNew;
  EXPECT_TRUE(TXBus::SendMessage(msg).Failed());  // no receiver any more
}

TEST_F(ModuleEntryTest, ReleaseWithoutNumberFormatContextStillUnregisters) {
  ASSERT_EQ(Init(1), 1);
  // Confirms that initialising REPORT makes no number format context, so the release below really
  // meets a null one.
  ASSERT_EQ(Get_GblNumberFormatContext(), nullptr);
  EXPECT_EQ(ReleaseDynamicAgent(&reg, 1), 1);
  EXPECT_EQ(GetSharedGraphicContextCount(), 0);
  TXReportMsg msg(nullptr);
  msg.m_nCommand = TXMsg::kCmdNew;
  EXPECT_TRUE(TXBus::SendMessage(msg).Failed());
}

TEST_F(ModuleEntryTest, FailedUnregistrationAnswersZeroButReleasesAllTheSame) {
  // Init is skipped on purpose, so the graphic contexts are made by hand to give the release
  // something to free.
  InitSharedGraphicContexts();
  auto* context = new TXNumberFormatContext();
  Set_GblNumberFormatContext(context);
  // The 0 comes from the unregistration alone. The checks after it show that a failure there does
  // not keep the other resources alive.
  EXPECT_EQ(ReleaseDynamicAgent(&reg, 1), 0);  // never registered
  EXPECT_EQ(GetSharedGraphicContextCount(), 0);
  EXPECT_EQ(Get_GblNumberFormatContext(), nullptr);
}

TEST_F(ModuleEntryTest, RegistrationOrNamingFailureFailsTheInit) {
  // The engine is taken by another receiver: registration fails.
  TXBus::RegisterHandler("REPORT", [](TXMsg&) { return TXSuccess::Success(); });
  EXPECT_EQ(Init(1), 0);
  // Removes the competing receiver, so that the next failure can only come from the agent's name.
  TXBus::ResetForTests();
  // The agent already carries another name: naming fails.
  ASSERT_TRUE(agent.SetAgentName("other").Succeeded());
  EXPECT_EQ(Init(1), 0);
}

// The program's road: the loader opens liblayoutcore and routes "REPORT".
TEST_F(ModuleEntryTest, LoaderServesReportThroughTheModule) {
  // Declared outside the block so that the owner outlives the loader and the report made for it.
  TXBusClient owner;
  {
    TXModuleLoader loader;
    // The last field is the component type passed to the module entry, here 1 for REPORT.
    ASSERT_TRUE(loader.ParseConfiguration("REPORT layoutcore agent 1\n").Succeeded());
    ASSERT_TRUE(loader.Start().Succeeded()) << (loader.GetErrors().empty() ? "" : loader.GetErrors()[0].str());
    EXPECT_TRUE(loader.IsServed("REPORT"));
    EXPECT_EQ(loader.GetAgentName("REPORT"), "report");

    TXReportMsg create(&owner);
    create.m_nCommand = TXMsg::kCmdNew;
    ASSERT_TRUE(TXBus::SendMessage(create).Succeeded());
    TXReportInterface* report = create.GetReport();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->GetOwner(), &owner);
    EXPECT_EQ(report->GetGridWidth(), 270);

    TXReportMsg probe(&owner);
    probe.m_nCommand = TXMsg::kCmdProbe;
    EXPECT_TRUE(TXBus::SendMessage(probe).Failed());

    // The report has to be released while the loader still runs, because the bus reaches the
    // module's procedure only until then.
    TXReportMsg release(&owner);
    release.m_nCommand = TXMsg::kCmdRelease;
    release.SetReport(report);
    ASSERT_TRUE(TXBus::SendMessage(release).Succeeded());
    EXPECT_EQ(release.GetReport(), nullptr);
  }
  // There is no explicit Stop: leaving the block destroyed the loader, which released the
  // component and took its engine off the bus.
  EXPECT_EQ(TXBus::GetEngineId("REPORT"), 0u);
  EXPECT_EQ(GetSharedGraphicContextCount(), 0);
}

// The program's road for the managers: the loader serves the four engines
// of layoutcore and the typed messages reach them.
TEST_F(ModuleEntryTest, LoaderServesTheManagersThroughTheModule) {
  TXBusClient owner;
  TXModuleLoader loader;
  ASSERT_TRUE(loader.ParseConfiguration("REPORT layoutcore agent 1\n"
                                        "TEMPLATEMGR layoutcore agent 2\n"
                                        "ALERTERMGR layoutcore agent 3\n"
                                        "NUMBERFMTMGR layoutcore agent 4\n")
                  .Succeeded());
  ASSERT_TRUE(loader.Start().Succeeded()) << (loader.GetErrors().empty() ? "" : loader.GetErrors()[0].str());
  for (const char* engine : {"REPORT", "TEMPLATEMGR", "ALERTERMGR", "NUMBERFMTMGR"})
    EXPECT_TRUE(loader.IsServed(engine)) << engine;
  EXPECT_EQ(loader.GetAgentName("NUMBERFMTMGR"), "report");

  // Command 2 with an empty slot is no error.
  TXTemplateMgrMsg templ(&owner);
  templ.m_nCommand = TXMsg::kCmdRelease;
  EXPECT_TRUE(TXBus::SendMessage(templ).Succeeded());

  // Command 5 fails and leaves the slot.
  TXAlerterMgrMsg alerters(&owner);
  alerters.m_nCommand = TXMsg::kCmdNew;
  ASSERT_TRUE(TXBus::SendMessage(alerters).Succeeded());
  TXAlerterManagerInterface* made = alerters.GetAlerterManager();
  ASSERT_NE(made, nullptr);
  ASSERT_NE(made->GetManager(), nullptr);
  // The owner is the sender of the create message, carried through the bus and the module
  // unchanged.
  EXPECT_EQ(made->GetManager()->GetOwner(), &owner);
  alerters.m_nCommand = TXMsg::kCmdSpecific;
  EXPECT_TRUE(TXBus::SendMessage(alerters).Failed());
  EXPECT_EQ(alerters.GetAlerterManager(), made);
  alerters.m_nCommand = TXMsg::kCmdRelease;
  EXPECT_TRUE(TXBus::SendMessage(alerters).Succeeded());
  EXPECT_EQ(alerters.GetAlerterManager(), nullptr);

  // Two number-format managers of one process share one context, made by
  // the first.
  ASSERT_EQ(Get_GblNumberFormatContext(), nullptr);
  TXNumberFmtMgrMsg first(&owner), second(&owner);
  first.m_nCommand = second.m_nCommand = TXMsg::kCmdNew;
  ASSERT_TRUE(TXBus::SendMessage(first).Succeeded());
  TXNumberFormatContext* context = Get_GblNumberFormatContext();
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->GetBuiltinCount(), 24);
  ASSERT_TRUE(TXBus::SendMessage(second).Succeeded());
  // Two separate managers, yet the global still holds the context made for the first.
  EXPECT_NE(first.GetNumberFmtManager(), second.GetNumberFmtManager());
  EXPECT_EQ(Get_GblNumberFormatContext(), context);
  for (TXNumberFmtMgrMsg* m : {&first, &second}) {
    m->m_nCommand = TXMsg::kCmdRelease;
    EXPECT_TRUE(TXBus::SendMessage(*m).Succeeded());
  }
  EXPECT_EQ(Get_GblNumberFormatContext(), context);  // it outlives the managers
  // Stopped explicitly, not left to the destructor, because the effect on the context is checked
  // while the loader is still in scope.
  loader.Stop();
  EXPECT_EQ(Get_GblNumberFormatContext(), nullptr);  // the REPORT release frees it
}

}  // namespace

namespace {

// Uses no fixture, so it resets the bus itself before and after.
TEST(ShippedModuleConfiguration, ServesReport) {
  TXBus::ResetForTests();
  {
    // Lives in an inner block so that its components are released before the final reset of the
    // bus.
    TXModuleLoader loader;
    ASSERT_TRUE(loader.LoadConfiguration(TXModuleLoader::DefaultConfigurationPath()).Succeeded());
    EXPECT_TRUE(loader.Start().Succeeded());  // modules of folders not built here may be missing
    EXPECT_TRUE(loader.IsServed("REPORT"));
  }
  TXBus::ResetForTests();
}

}  // namespace
