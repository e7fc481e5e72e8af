// The framework's document flow against recording endpoints, and the
// document-engine base's bracket, progress and save.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appframe/app_engine.h"
#include "appframe/doc_engine.h"
#include "appframe/resource_desc.h"
#include "eventwire/bus.h"
#include "storecon/memory_storage_file.h"
#include "storecon/storage_container.h"
#include "storecon/storecon.h"

namespace {

// Shared log of what the fakes were asked to do, in order. It is global because the destructors
// also write to it, after the test has lost its pointers to the objects.
std::vector<std::string> gEvents;

// A resource description that records its save and can refuse it.
class Directory : public TXResourceDesc {
 public:
  using TXResourceDesc::TXResourceDesc;
  ~Directory() override { gEvents.push_back("directory deleted"); }
  TXSuccess SaveResource(TXStorageContainer* c) override {
    gEvents.push_back("save resource");
    // The event is logged before the refusal, so a failed attempt still shows in the log.
    if (failSave) return TXSuccess::Failure();
    TXStorageStream* s = c->OpenOrCreateStream("Resource");
    if (c->CloseStream(s).Failed()) return TXSuccess::Failure();
    return TXSuccess::Success();
  }
  // Static, because the bus handler creates the object and a test needs to choose the outcome
  // without holding an instance.
  static inline bool failSave = false;
};

// A document engine that logs its virtual calls and can be told to fail opening or saving;
// everything else is the real base class.
class Engine : public TXDocEngine {
 public:
  using TXDocEngine::TXDocEngine;
  ~Engine() override { gEvents.push_back("engine deleted"); }
  TXSuccess NewDocument() override {
    gEvents.push_back("new");
    return TXSuccess::From(!failOpen);
  }
  TXSuccess OpenDocument() override {
    gEvents.push_back("open");
    return TXSuccess::From(!failOpen);
  }
  TXSuccess SaveSubordinates() override {
    gEvents.push_back("save subordinates");
    return TXSuccess::From(!failSave);
  }
  TXResourceMsg* CreateResourceMsg(const TXBusClient* sender) override {
    // The base returns no message, which would leave the document without a directory; this one
    // sends the request to the TESTRES handler.
    return new TXResourceMsg(sender, "TESTRES", 0);
  }
  static inline bool failOpen = false;
  static inline bool failSave = false;
};

class FlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXBus::ResetForTests();
    gEvents.clear();
    // These flags are static and outlive a test, so a failure switched on by one would otherwise
    // leak into the next.
    Engine::failOpen = Engine::failSave = Directory::failSave = false;
    TXBus::RegisterHandler("USERDOCENG", [this](TXMsg& m) {
      gEvents.push_back("USERDOCENG " + std::to_string(m.m_nCommand));
      // Command 1 creates and command 2 deletes. The pointer is stored as TXDocEngine*, the same
      // type command 2 casts back to, and the virtual destructor then reaches ~Engine.
      if (m.m_nCommand == 1) m.SetResult(static_cast<TXDocEngine*>(new Engine(&app)));
      if (m.m_nCommand == 2) delete static_cast<TXDocEngine*>(m.GetResult());
      return TXSuccess::Success();
    });
    TXBus::RegisterHandler("TESTRES", [](TXMsg& m) {
      auto& r = static_cast<TXResourceMsg&>(m);
      gEvents.push_back("TESTRES " + std::to_string(m.m_nCommand));
      if (m.m_nCommand == 1) r.SetResource(new Directory(m.m_pSender, r.m_pParentDesc, r.m_pContainer));
      // The resource is cleared after deletion so the message does not carry a dangling pointer
      // back to its sender.
      if (m.m_nCommand == 2) delete r.GetResource(), r.SetResource(nullptr);
      return TXSuccess::Success();
    });
  }
  void TearDown() override {
    TXBus::ResetForTests();
    TXStorecon::ResetForTests();
  }
  TXAppEngine app{"deskapp"};
};

TEST_F(FlowTest, NewThenCloseRunsInOrderAndTheDirectoryOutlivesTheEngine) {
  TXMemoryStorageFile file;
  TXString why;
  TXDocEngine* doc = app.NewDocumentInMemory(&file, why);
  ASSERT_NE(doc, nullptr) << why.str();
  EXPECT_NE(doc->GetStorageDirectory(), nullptr);
  EXPECT_EQ(doc->GetAppEngine(), &app);
  EXPECT_EQ(doc->GetDocumentName(), "Untitled");
  EXPECT_EQ(doc->GetApplicationName(), "deskapp");
  ASSERT_TRUE(app.CloseDocument(doc, why).Succeeded());
  // The engine comes first because it supplies the message that requests the directory, and "new"
  // runs only after that directory exists. Closing reverses this, so the engine can still use its
  // directory while being destroyed.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"USERDOCENG 1", "TESTRES 1", "new", "USERDOCENG 2", "engine deleted",
                                               "TESTRES 2", "directory deleted"}));
  EXPECT_EQ(app.GetDocumentCount(), 0);
}

TEST_F(FlowTest, AFailedOpenHandsEverythingBack) {
  Engine::failOpen = true;
  TXMemoryStorageFile file;
  TXString why;
  EXPECT_EQ(app.NewDocumentInMemory(&file, why), nullptr);
  EXPECT_FALSE(why.IsEmpty());
  // Only the last event is checked: even when NewDocument fails, the directory goes after anything
  // else that is handed back.
  EXPECT_EQ(gEvents.back(), "directory deleted");
  EXPECT_EQ(app.GetDocumentCount(), 0);
}

TEST_F(FlowTest, ABusyDocumentRefusesSaveAndClose) {
  TXMemoryStorageFile file;
  TXString why;
  TXDocEngine* doc = app.NewDocumentInMemory(&file, why);
  doc->BeginCommand();
  doc->BeginCommand();
  // Two begins and one end leave the count at 1, so the document is still busy and both Save and
  // close must be refused.
  doc->EndCommand();
  EXPECT_TRUE(doc->IsBusy());
  EXPECT_TRUE(doc->Save().Failed());
  EXPECT_TRUE(app.CloseDocument(doc, why).Failed());
  doc->EndCommand();
  doc->EndCommand();  // unbalanced ends stop at 0
  EXPECT_EQ(doc->GetBusyWord(), 0);
  EXPECT_TRUE(app.CloseDocument(doc, why).Succeeded());
}

TEST_F(FlowTest, SaveStopsAtTheFirstFailureAndKeepsTheFile) {
  // The flags name the step that fails. The first row is the successful save and logs the same
  // events as the commit failure in the last row, so those two are told apart by the file, the
  // modified mark and the error text.
  struct Case {
    bool subordinates, resource, commit;
    std::vector<std::string> events;
  } cases[] = {
      {false, false, false, {"save subordinates", "save resource"}},
      {true, false, false, {"save subordinates"}},
      {false, true, false, {"save subordinates", "save resource"}},
      {false, false, true, {"save subordinates", "save resource"}},
  };
  for (const Case& c : cases) {
    TXMemoryStorageFile file;
    TXString why;
    TXDocEngine* doc = app.NewDocumentInMemory(&file, why);
    doc->SetModified(1);
    Engine::failSave = c.subordinates;
    Directory::failSave = c.resource;
    // Fails the first storage write for the commit row; 0 leaves writes alone.
    TXStorecon::FailNthWriteForTests(c.commit ? 1 : 0);
    // Drops the events from creating the document, so the comparison covers Save alone.
    gEvents.clear();
    bool ok = !c.subordinates && !c.resource && !c.commit;
    EXPECT_EQ(doc->Save().Succeeded(), ok);
    EXPECT_EQ(gEvents, c.events);
    EXPECT_EQ(file.Exists(), ok);
    // A failed save must leave the document modified, or closing could lose the changes without
    // asking.
    EXPECT_EQ(doc->IsModified(), !ok);
    EXPECT_EQ(doc->GetLastError().IsEmpty(), ok);
    TXStorecon::FailNthWriteForTests(0);
    Engine::failSave = Directory::failSave = false;
    ASSERT_TRUE(app.CloseDocument(doc, why).Succeeded());
  }
}

TEST_F(FlowTest, ProgressIsAbsoluteOrRelative) {
  // Built directly instead of through the application, since progress needs neither container nor
  // directory.
  TXDocEngine doc(&app);
  doc.SetProgress(36, 0);
  doc.SetProgress(18, 1);
  doc.SetProgress(90, 0);
  ASSERT_EQ(doc.GetProgressLog().size(), 3u);
  // The relative step starts from 36 and adds 18; the later absolute 90 ignores that 54.
  EXPECT_EQ(doc.GetProgressLog()[1].result, 54);
  EXPECT_EQ(doc.GetProgress(), 90);
}

TEST_F(FlowTest, NoEngineIsAClearFailure) {
  // Removes the handler registered in SetUp, so the request for an engine finds nobody to answer
  // it.
  TXBus::RemoveEngine("USERDOCENG");
  TXMemoryStorageFile file;
  TXString why;
  EXPECT_EQ(app.NewDocumentInMemory(&file, why), nullptr);
  EXPECT_EQ(why, "the engine USERDOCENG is not served");
}

}  // namespace
