// Damaged copies of the sample document, opened through the module loader
// on the shipped configuration as the program opens them: each is refused
// with a clear reason, or opens, reads and saves without harm; files on disk
// survive links, read-only modes and killed saves.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "appframe/app_engine.h"
#include "eventwire/bus.h"
#include "gdm/data_paths.h"
#include "gdm/general_data_manager.h"
#include "modloader/module_loader.h"
#include "sample_document.h"
#include "storecon/memory_storage_file.h"
#include "storecon/storage_container.h"
#include "storecon/storecon.h"
#include "viewhost/fakes_testing.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

_TXUserDocEngine* AsUserDoc(TXDocEngine* doc) { return dynamic_cast<_TXUserDocEngine*>(doc); }

Bytes ReadStreamBytes(TXStorage* storage, const char* name) {
  TXStorageStream* s = storage->OpenStream(name);
  if (!s) return {};
  TXVirtualInputStream* in = s->GetInputStream();
  Bytes b(static_cast<size_t>(in->GetRemaining()));
  if (!b.empty()) b.resize(in->Read(b.data(), b.size()));
  s->ReleaseInputStream(in);
  EXPECT_TRUE(storage->CloseStream(s).Succeeded());
  return b;
}

void WriteStreamBytes(TXStorage* storage, const char* name, const Bytes& b) {
  TXStorageStream* s = storage->OpenOrCreateStream(name);
  ASSERT_NE(s, nullptr) << name;
  TXVirtualOutputStream* out = s->GetOutputStream();
  ASSERT_TRUE(b.empty() || out->Write(b.data(), b.size()));
  s->ReleaseOutputStream(out);
  ASSERT_TRUE(storage->CloseStream(s).Succeeded());
}

// Position of the first occurrence of `text` in `b` (npos when absent).
size_t Find(const Bytes& b, const std::string& text) {
  auto it = std::search(b.begin(), b.end(), text.begin(), text.end());
  return it == b.end() ? std::string::npos : static_cast<size_t>(it - b.begin());
}

void PutInt32(Bytes& b, size_t at, int32_t v) {
  ASSERT_LE(at + 4, b.size());
  std::memcpy(b.data() + at, &v, 4);
}

class HostileDocument : public vhtest::ShippedProgramFixture {
 protected:
  void SetUp() override {
    ShippedProgramFixture::SetUp();
    if (HasFatalFailure()) return;
    TXString why;
    _TXUserDocEngine* doc = AsUserDoc(app->NewDocumentInMemory(&sample, why));
    ASSERT_NE(doc, nullptr) << why.str();
    std::string error;
    ASSERT_TRUE(txsample::FillSampleDocument(doc, error)) << error;
    ASSERT_TRUE(doc->Save().Succeeded()) << doc->GetLastError().str();
    Close(doc);
  }
  void Close(TXDocEngine* doc) {
    TXString why;
    EXPECT_TRUE(app->CloseDocument(doc, why).Succeeded()) << why.str();
  }

  // Changes the sample in place: `edit` gets its container, committed after.
  void Damage(const std::function<void(TXStorageContainer&)>& edit) {
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&sample, 2, 0, 1));
    ASSERT_NE(c, nullptr);
    edit(*c);
    ASSERT_TRUE(c->Commit().Succeeded());
  }
  // Changes the bytes of one stream of the sheets storage or the root.
  void PatchStream(const char* storage, const char* stream, const std::function<void(Bytes&)>& edit) {
    Damage([&](TXStorageContainer& c) {
      TXStorage* s = *storage ? c.OpenSubStorage(storage) : &c;
      ASSERT_NE(s, nullptr);
      Bytes b = ReadStreamBytes(s, stream);
      ASSERT_FALSE(b.empty()) << stream;
      edit(b);
      WriteStreamBytes(s, stream, b);
      if (s != &c) { EXPECT_TRUE(c.CloseSubStorage(s).Succeeded()); }
    });
  }

  // Opens the (damaged) sample; on success reads every report and saves.
  _TXUserDocEngine* Open(TXString& why) { return AsUserDoc(app->OpenDocumentInMemory(&sample, why)); }

  TXMemoryStorageFile sample;
};

TEST_F(HostileDocument, TheSampleOpensReadsEveryReportAndSavesAgain) {
  TXString why;
  _TXUserDocEngine* doc = Open(why);
  ASSERT_NE(doc, nullptr) << why.str();
  txsample::Exercise e = txsample::ExerciseDocument(doc);
  EXPECT_EQ(e.reports, 2);
  EXPECT_TRUE(e.saved) << doc->GetLastError().str();
  Close(doc);
}

// Sheets must not share a number (their reports' frames) or a storage (their
// reports), and the counter must be above every number.
TEST_F(HostileDocument, SheetListsWhoseNumbersOrStoragesRepeatAreRefused) {
  struct Case {
    const char* what;
    std::function<void(Bytes&)> edit;
  } cases[] = {
      // The second sheet's number is the last field of the list.
      {"second sheet number 0", [](Bytes& b) { PutInt32(b, b.size() - 4, 0); }},
      {"second sheet number -7", [](Bytes& b) { PutInt32(b, b.size() - 4, -7); }},
      {"second storage named as the first",
       [](Bytes& b) {
         size_t at = Find(b, "ReportSheet1");
         ASSERT_NE(at, std::string::npos);
         b[at + 11] = '0';
       }},
      {"second storage named as the first in other case",
       [](Bytes& b) {
         size_t at = Find(b, "ReportSheet1");
         ASSERT_NE(at, std::string::npos);
         std::memcpy(b.data() + at, "REPORTSHEET0", 12);
       }},
      // The next number follows the list's class name.
      {"next number 0", [](Bytes& b) { PutInt32(b, Find(b, "TXReportSheetsList") + 18, 0); }},
      {"next number 1", [](Bytes& b) { PutInt32(b, Find(b, "TXReportSheetsList") + 18, 1); }},
      {"next number -1", [](Bytes& b) { PutInt32(b, Find(b, "TXReportSheetsList") + 18, -1); }},
  };
  const Bytes pristine = sample.GetBytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sample.SetBytes(Bytes(pristine));
    PatchStream("ReportSheets", "ReportSheetList", c.edit);
    const Bytes damaged = sample.GetBytes();
    TXString why;
    _TXUserDocEngine* doc = Open(why);
    EXPECT_EQ(doc, nullptr);
    EXPECT_NE(why.Find("sheet list is damaged"), -1) << why.str();
    if (doc) {
      // What a user would do next: every report computes into the store.
      txsample::ExerciseDocument(doc);
      Close(doc);
    }
    EXPECT_EQ(app->GetDocumentCount(), 0);
    EXPECT_EQ(sample.GetBytes(), damaged);
  }
}

// A counter above every number may still reach a storage name a sheet uses:
// a new sheet then skips it.
TEST_F(HostileDocument, ANewSheetNeverTakesAStorageInUse) {
  PatchStream("ReportSheets", "ReportSheetList", [](Bytes& b) {
    size_t at = Find(b, "ReportSheet1");
    ASSERT_NE(at, std::string::npos);
    b[at + 11] = '5';  // the second sheet, number 1, keeps its report in "ReportSheet5"
    PutInt32(b, Find(b, "TXReportSheetsList") + 18, 5);
  });
  Damage([](TXStorageContainer& c) {
    TXStorage* sheets = c.OpenSubStorage("ReportSheets");
    TXStorage* from = sheets->OpenSubStorage("ReportSheet1");
    TXStorage* to = sheets->CreateSubStorage("ReportSheet5");
    WriteStreamBytes(to, "Data ReportFmt", ReadStreamBytes(from, "Data ReportFmt"));
    EXPECT_TRUE(sheets->CloseSubStorage(from).Succeeded());
    EXPECT_TRUE(sheets->CloseSubStorage(to).Succeeded());
    EXPECT_TRUE(c.CloseSubStorage(sheets).Succeeded());
  });
  TXString why;
  _TXUserDocEngine* doc = Open(why);
  ASSERT_NE(doc, nullptr) << why.str();
  int added = doc->NewSheet("Sales", "Third");
  ASSERT_EQ(added, 2);
  EXPECT_EQ(doc->GetSheetByIndex(added)->GetSheetNumber(), 6);
  txsample::Exercise e = txsample::ExerciseDocument(doc);
  EXPECT_EQ(e.reports, 3);
  EXPECT_TRUE(e.saved) << doc->GetLastError().str();
  Close(doc);
  doc = Open(why);
  ASSERT_NE(doc, nullptr) << why.str();
  EXPECT_EQ(txsample::ExerciseDocument(doc).reports, 3);
  Close(doc);
}

TEST_F(HostileDocument, TheLargestRevisionStaysAtTheNextSave) {
  // The revision is the summary's last field.
  PatchStream("", "DocumentSummary", [](Bytes& b) { PutInt32(b, b.size() - 4, 0x7fffffff); });
  TXString why;
  _TXUserDocEngine* doc = Open(why);
  ASSERT_NE(doc, nullptr) << why.str();
  ASSERT_EQ(doc->GetSummaryInfo()->GetRevisionNumber(), 0x7fffffff);
  EXPECT_TRUE(txsample::ExerciseDocument(doc).saved) << doc->GetLastError().str();
  EXPECT_EQ(doc->GetSummaryInfo()->GetRevisionNumber(), 0x7fffffff);
  Close(doc);
}

// A stream where a storage belongs, or the reverse, reads as missing and
// then makes every save fail: such a document is refused at once.
TEST_F(HostileDocument, EntriesOfTheWrongKindAreRefusedAtOpen) {
  struct Case {
    const char* storage;  // "" for the root
    const char* entry;
    bool becomesStorage;
    const char* expected;
  } cases[] = {
      {"GDM", "GDMData", true, "the document's data is damaged"},
      {"", "AlerterManager", true, "\"AlerterManager\" is not a stream"},
      {"", "NumberFormatManager", true, "\"NumberFormatManager\" is not a stream"},
      {"", "DocOptions", true, "\"DocOptions\" is not a stream"},
      {"", "DocumentSummary", true, "\"DocumentSummary\" is not a stream"},
      {"ReportSheets", "ReportSheetList", true, "\"ReportSheetList\" is not a stream"},
      {"", "GDM", false, "\"GDM\" is not a storage"},
      {"", "ReportSheets", false, "\"ReportSheets\" is not a storage"},
      {"", "OLEItems", false, "\"OLEItems\" is not a storage"},
  };
  const Bytes pristine = sample.GetBytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    sample.SetBytes(Bytes(pristine));
    Damage([&](TXStorageContainer& container) {
      TXStorage* s = *c.storage ? container.OpenSubStorage(c.storage) : &container;
      ASSERT_NE(s, nullptr);
      if (s->HasStream(c.entry) == TXTrue) {
        ASSERT_TRUE(s->RemoveStream(c.entry).Succeeded());
      }
      if (s->HasSubStorage(c.entry) == TXTrue) {
        ASSERT_TRUE(s->RemoveSubStorage(c.entry).Succeeded());
      }
      if (c.becomesStorage) {
        TXStorage* made = s->CreateSubStorage(c.entry);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(s->CloseSubStorage(made).Succeeded());
      } else {
        WriteStreamBytes(s, c.entry, Bytes{1, 2, 3});
      }
      if (s != &container) { EXPECT_TRUE(container.CloseSubStorage(s).Succeeded()); }
    });
    TXString why;
    _TXUserDocEngine* doc = Open(why);
    EXPECT_EQ(doc, nullptr);
    EXPECT_NE(why.Find(c.expected), -1) << why.str();
  }
}

TEST_F(HostileDocument, DamagedDataIsNamedAsSuch) {
  PatchStream("GDM", "GDMData", [](Bytes& b) { b.resize(b.size() / 2); });
  TXString why;
  EXPECT_EQ(Open(why), nullptr);
  EXPECT_EQ(why, "the document's data is damaged");
}

// A stored result whose column names repeat reads both into one variable;
// the document opens, saves and opens again.
TEST_F(HostileDocument, RepeatedResultColumnsShareTheirVariable) {
  PatchStream("GDM", "GDMData", [](Bytes& b) {
    // The last "Product" is the result's own column name.
    const std::string from = "Product";
    auto at = std::find_end(b.begin(), b.end(), from.begin(), from.end());
    ASSERT_NE(at, b.end());
    std::memcpy(&*at, "Country", 7);
  });
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    TXString why;
    _TXUserDocEngine* doc = Open(why);
    ASSERT_NE(doc, nullptr) << why.str();
    EXPECT_TRUE(txsample::ExerciseDocument(doc).saved) << doc->GetLastError().str();
    Close(doc);
  }
}

// Documents on disk: in a folder of the test's own.
class DocumentFile : public HostileDocument {
 protected:
  void SetUp() override {
    HostileDocument::SetUp();
    char tmpl[] = "/tmp/tx_docfile_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    path = dir / "sample.rep";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(sample.GetBytes().data()),
                                                static_cast<std::streamsize>(sample.GetBytes().size()));
  }
  void TearDown() override {
    HostileDocument::TearDown();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static Bytes FileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // Opens, changes the title and saves; the save's outcome.
  bool Retitle(const fs::path& p, const char* title, TXString& why) {
    _TXUserDocEngine* doc = AsUserDoc(app->OpenDocument(p.string(), why));
    if (!doc) return false;
    doc->GetSummaryInfo()->SetTitle(title);
    bool saved = doc->Save().Succeeded();
    why = doc->GetLastError();
    Close(doc);
    return saved;
  }
  TXString TitleOf(const fs::path& p) {
    TXString why;
    _TXUserDocEngine* doc = AsUserDoc(app->OpenDocument(p.string(), why));
    if (!doc) return "(" + why + ")";
    TXString title = doc->GetSummaryInfo()->GetTitle();
    Close(doc);
    return title;
  }

  fs::path dir;
  fs::path path;
};

TEST_F(DocumentFile, ASaveThroughASymbolicLinkReplacesTheFileItNames) {
  fs::create_directory(dir / "real");
  fs::path real = dir / "real" / "sample.rep";
  fs::rename(path, real);
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  fs::path link = dir / "link.rep";
  fs::create_symlink("real/sample.rep", link);
  TXString why;
  ASSERT_TRUE(Retitle(link, "through the link", why)) << why.str();
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(TitleOf(real), "through the link");
  struct stat st {};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Nothing was left beside the link or the file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), {}), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 2);
}

TEST_F(DocumentFile, ADocumentOpenedReadOnlyRefusesSaveAndSavesUnderAnotherName) {
  const Bytes before = FileBytes(path);
  TXString why;
  TXDocEngine* doc = app->OpenDocument(path.string(), why, true);
  ASSERT_NE(doc, nullptr) << why.str();
  EXPECT_TRUE(doc->IsReadOnly());
  EXPECT_TRUE(doc->GetContainer()->IsReadOnly());
  AsUserDoc(doc)->GetSummaryInfo()->SetTitle("copy");
  EXPECT_TRUE(doc->Save().Failed());
  EXPECT_NE(doc->GetLastError().Find("read-only"), -1) << doc->GetLastError().str();
  fs::path copy = dir / "copy.rep";
  ASSERT_TRUE(doc->SaveAs(copy.string()).Succeeded()) << doc->GetLastError().str();
  EXPECT_FALSE(doc->IsReadOnly());
  EXPECT_EQ(doc->GetPath(), copy.string());
  Close(doc);
  EXPECT_EQ(FileBytes(path), before);
  EXPECT_EQ(TitleOf(copy), "copy");
}

// A file this process cannot write opens read-only. Root writes any file,
// so there the engine's choice is read-write: the test follows the system.
TEST_F(DocumentFile, AFileOfMode444OpensAsTheSystemAllows) {
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  const bool writable = ::access(path.c_str(), W_OK) == 0;
  TXString why;
  TXDocEngine* doc = app->OpenDocument(path.string(), why);
  ASSERT_NE(doc, nullptr) << why.str();
  EXPECT_EQ(doc->IsReadOnly(), !writable);
  EXPECT_EQ(doc->Save().Succeeded(), writable) << doc->GetLastError().str();
  Close(doc);
}

TEST_F(DocumentFile, TemporaryFilesOfKilledSavesGoAtTheNextSave) {
  // A process that has ended: a child that exits at once.
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  int status = 0;
  ASSERT_EQ(waitpid(gone, &status, 0), gone);
  auto leftover = [&](pid_t pid, const char* doc, const Bytes& content) {
    fs::path p = dir / (std::string(doc) + ".tmp" + std::to_string(pid) + ".0");
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(content.data()),
                                             static_cast<std::streamsize>(content.size()));
    return p;
  };
  const Bytes container(sample.GetBytes().begin(), sample.GetBytes().begin() + 512);
  fs::path dead = leftover(gone, "sample.rep", container);
  fs::path deadOther = leftover(gone, "other.rep", {});
  fs::path live = leftover(getppid(), "sample.rep", container);
  fs::path foreign = leftover(gone, "notes.txt", Bytes{'h', 'i'});
  TXString why;
  ASSERT_TRUE(Retitle(path, "again", why)) << why.str();
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_FALSE(fs::exists(deadOther));
  EXPECT_TRUE(fs::exists(live)) << "a running process's save was touched";
  EXPECT_TRUE(fs::exists(foreign)) << "a file that is no container was removed";
}

TEST_F(DocumentFile, AFullDiskIsNamedAndTheFileKept) {
  const Bytes before = FileBytes(path);
  TXStorecon::FailFileWritesForTests(ENOSPC);
  TXString why;
  EXPECT_FALSE(Retitle(path, "lost", why));
  TXStorecon::FailFileWritesForTests(0);
  EXPECT_NE(why.Find("no space left on the device"), -1) << why.str();
  EXPECT_EQ(FileBytes(path), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1);
}

}  // namespace
