#pragma once
// Test support: recording fakes of the alerter and number-format managers on
// the bus, and a fixture that loads the report library, the data manager and
// viewhost through the module loader, as the program does.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "appframe/app_engine.h"
#include "eventwire/bus.h"
#include "gdm/data_paths.h"
#include "gdm/general_data_manager.h"
#include "modloader/module_loader.h"
#include "storecon/memory_storage_file.h"
#include "storecon/storage_container.h"
#include "storecon/storecon.h"
#include "tx/msg.h"
#include "utilkit/date_time.h"
#include "tx/manager_interfaces.h"
#include "viewhost/sheet_report_storage.h"
#include "viewhost/user_doc_engine.h"

namespace vhtest {

// What the fake managers did, shared by both.
struct ManagerLog {
  std::vector<std::vector<uint8_t>> loaded;  // bytes each load read
  int saves = 0;
  int live = 0;
  bool failAlerterSave = false;
  bool failNumberSave = false;
  bool dictionaryGiven = false;
};

inline ManagerLog& Log() {
  static ManagerLog log;
  return log;
}

inline std::vector<uint8_t> ReadAll(TXVirtualInputStream& in) {
  std::vector<uint8_t> b(static_cast<size_t>(in.GetRemaining()));
  if (!b.empty()) b.resize(in.Read(b.data(), b.size()));
  return b;
}

template <class Iface>
class FakeManager : public Iface {
 public:
  explicit FakeManager(const char* tag, bool* fail) : m_tag(tag), m_fail(fail) { ++Log().live; }
  ~FakeManager() override { --Log().live; }
  TXSuccess LoadFromStorage(TXVirtualInputStream& in) override {
    Log().loaded.push_back(ReadAll(in));
    return TXSuccess::Success();
  }
  TXSuccess SaveToStorage(TXVirtualOutputStream& out) override {
    if (*m_fail) return TXSuccess::Failure();
    ++Log().saves;
    return TXSuccess::From(out.Write(m_tag, 4));
  }

 private:
  const char* m_tag;
  bool* m_fail;
};

class FakeAlerters : public FakeManager<TXAlerterManagerInterface> {
 public:
  FakeAlerters() : FakeManager("ALRT", &Log().failAlerterSave) {}
  _TXAlerterManager* GetManager() override { return nullptr; }
  void InitDictionary(TXVariableDictionnary* d) override { Log().dictionaryGiven = d != nullptr; }
};

class FakeNumberFormats : public FakeManager<TXNumberFmtManagerInterface> {
 public:
  FakeNumberFormats() : FakeManager("NUMF", &Log().failNumberSave) {}
  _TXNumberFmtManager* GetManager() override { return nullptr; }
};

// Registers both managers' engines.
inline void RegisterFakeManagers() {
  Log() = ManagerLog();
  TXBus::RegisterHandler("ALERTERMGR", [](TXMsg& msg) {
    if (msg.m_nCommand == TXMsg::kCmdNew) {
      msg.SetResult(static_cast<TXAlerterManagerInterface*>(new FakeAlerters));
      return TXSuccess::Success();
    }
    if (msg.m_nCommand == TXMsg::kCmdRelease) {
      delete static_cast<TXAlerterManagerInterface*>(msg.GetResult());
      msg.SetResult(nullptr);
      return TXSuccess::Success();
    }
    return TXSuccess::Failure();
  });
  TXBus::RegisterHandler("NUMBERFMTMGR", [](TXMsg& msg) {
    if (msg.m_nCommand == TXMsg::kCmdNew) {
      msg.SetResult(static_cast<TXNumberFmtManagerInterface*>(new FakeNumberFormats));
      return TXSuccess::Success();
    }
    if (msg.m_nCommand == TXMsg::kCmdRelease) {
      delete static_cast<TXNumberFmtManagerInterface*>(msg.GetResult());
      msg.SetResult(nullptr);
      return TXSuccess::Success();
    }
    return TXSuccess::Failure();
  });
}

inline constexpr const char* kConfig =
    "REPORT layoutcore agent 1\n"
    "GDM gdm agent1\n"
    "USERDOCENG viewhost endpoints\n"
    "USERDOCRES viewhost endpoints\n";

// "ENGINE command" for every send of the bus log, in order.
inline std::vector<std::string> Sends() {
  std::vector<std::string> out;
  for (const TXBus::LogEntry& e : TXBus::GetLog()) out.push_back(e.engine.str() + " " + std::to_string(e.command));
  return out;
}

// The report library keeps process-wide objects whose roots go away when
// the loader unmaps it; kept mapped, the leak checker still sees them.
inline void KeepReportLibraryMapped() {
  static void* keep = dlopen((TXModuleLoader::DefaultLibraryDirectory() + "/liblayoutcore.so").c_str(),
                             RTLD_NOW | RTLD_NODELETE);
  (void)keep;
}

class DocumentFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    KeepReportLibraryMapped();
    TXBus::ResetForTests();
    TXStorecon::ResetForTests();
    TXDateTime::SetNowForTests(TXDateTime::FromFields(2026, 12, 21, 10, 30, 0));
    ASSERT_TRUE(loader.ParseConfiguration(kConfig).Succeeded());
    ASSERT_TRUE(loader.Start().Succeeded()) << loader.GetErrors()[0].str();
    RegisterFakeManagers();
    app = std::make_unique<TXAppEngine>("deskapp");
    app->GetSession().GetUser().Set(1, "ada");
  }
  void TearDown() override {
    app.reset();
    TXSetDataRoot("");
    TXSheetReportStorage::FailWritesForTests(false);
    loader.Stop();
    EXPECT_EQ(Log().live, 0) << "a manager was not handed back";
    TXBus::ResetForTests();
    TXStorecon::ResetForTests();
    TXDateTime::ResetForTests();
  }

  // The program's sample data (samples/) as the data root, until the test ends.
  void UseSampleData() {
    const char* top = std::getenv("TX_TEST_SOURCE_DIR");
    ASSERT_NE(top, nullptr);
    TXSetDataRoot(TXString(top) + "/samples");
  }
  _TXUserDocEngine* NewDoc(TXMemoryStorageFile& file) {
    TXString why;
    auto* e = dynamic_cast<_TXUserDocEngine*>(app->NewDocumentInMemory(&file, why));
    EXPECT_NE(e, nullptr) << why.str();
    return e;
  }
  _TXUserDocEngine* OpenDoc(TXMemoryStorageFile& file) {
    TXString why;
    auto* e = dynamic_cast<_TXUserDocEngine*>(app->OpenDocumentInMemory(&file, why));
    EXPECT_NE(e, nullptr) << why.str();
    return e;
  }
  void Close(TXDocEngine* e) {
    TXString why;
    EXPECT_TRUE(app->CloseDocument(e, why).Succeeded()) << why.str();
  }

  TXModuleLoader loader;
  std::unique_ptr<TXAppEngine> app;
};

// The program as shipped: the default module configuration started by the
// loader, the sample data (samples/) as the data root and an application
// engine, as deskshell wires them.
class ShippedProgramFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    KeepReportLibraryMapped();
    TXBus::ResetForTests();
    TXStorecon::ResetForTests();
    TXGeneralDataManager::ResetForTests();
    const char* top = std::getenv("TX_TEST_SOURCE_DIR");
    ASSERT_NE(top, nullptr);
    TXSetDataRoot(TXString(top) + "/samples");
    ASSERT_TRUE(loader.LoadConfiguration(TXModuleLoader::DefaultConfigurationPath()).Succeeded());
    ASSERT_TRUE(loader.Start().Succeeded()) << loader.GetErrors()[0].str();
    app = std::make_unique<TXAppEngine>("deskapp");
  }
  void TearDown() override {
    app.reset();
    loader.Stop();
    TXSetDataRoot("");
    TXGeneralDataManager::ResetForTests();
    TXBus::ResetForTests();
    TXStorecon::ResetForTests();
  }

  TXModuleLoader loader;
  std::unique_ptr<TXAppEngine> app;
};

}  // namespace vhtest
