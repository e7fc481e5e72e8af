// pagepng: writes the first two pages of each report sheet of a document
// as PNG pictures, printed at 96 dpi (a sheet of one page gives one); with
// --folded also the first page of each sheet whose body breaks into
// sections once its first section is folded from its outline button.
//
//   pagepng out/sample.rep out            # out/Sales-page1.png, out/Orders-page2.png, ...
//   pagepng out/sample.rep out --folded   # ... and out/Orders-folded-page1.png
//
// The document is opened through the modules as the program opens it; the
// sample data resolves under the data root (the samples folder unless
// TX_DATA_ROOT says otherwise).
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "appframe/app_engine.h"
#include "appframe/doc_engine.h"
#include "fndkit/file_descriptor.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/page_image.h"
#include "modloader/module_loader.h"
#include "modloader/tool_start.h"
#include "tx/report_sheet_interface.h"
#include "tx/user_doc_engine_interface.h"
#include "win32/gdi/surface.h"

namespace fs = std::filesystem;

namespace {

int Fail(const std::string& what, const TXString& why) {
  std::fprintf(stderr, "pagepng: %s: %s\n", what.c_str(), why.c_str());
  return 1;
}

int WritePages(const fs::path& document, const fs::path& out, bool folded) {
  TXAppEngine app("deskapp");
  TXString why;
  TXDocEngine* opened = app.OpenDocument(document.string(), why);
  if (!opened) return Fail("cannot open " + document.string(), why);
  auto* doc = dynamic_cast<TXUserDocEngine*>(opened);
  int result = doc ? 0 : Fail("cannot open " + document.string(), "not a user document");
  for (int i = 0; doc && i < doc->GetSheetCount(); ++i) {
    TXReportSheet* sheet = doc->GetSheetByIndex(i);
    auto* report = sheet ? dynamic_cast<_TXReport*>(sheet->GetReport()) : nullptr;
    const std::string name = sheet ? sheet->GetName().str() : std::string("sheet");
    int pages = 0;
    for (int number = 1; number <= 2; ++number) {
      // The second page shows what continues: repeated headers at its top.
      if (number == 2 && pages < 2) break;
      std::unique_ptr<TXRasterSurface> page = TXRenderReportPage(report, number, 96, why, &pages);
      const fs::path file = out / TXPageImageName(name, number);
      if (!page) {
        result = Fail("sheet " + name, why);
        break;
      }
      if (!page->WritePng(file.string())) {
        result = Fail("cannot write " + file.string(), "the file cannot be written");
        break;
      }
      std::printf("wrote %s (%d x %d)\n", file.string().c_str(), page->Width(), page->Height());
    }
    if (folded && report) {
      TXString unused;
      std::unique_ptr<TXRasterSurface> page = TXRenderFoldedPage(report, 96, unused);
      const fs::path file = out / TXPageImageName(name + "-folded", 1);
      if (page && page->WritePng(file.string()))
        std::printf("wrote %s (%d x %d)\n", file.string().c_str(), page->Width(), page->Height());
    }
  }
  if (app.CloseDocument(opened, why).Failed() && result == 0) result = Fail("cannot close the document", why);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: pagepng document.rep [folder] [--folded]\n");
    return 2;
  }
  const fs::path out = argc > 2 ? fs::path(argv[2]) : fs::path(argv[1]).parent_path();
  TXModuleLoader loader;
  if (!TXStartDocumentTool("pagepng", loader)) return 1;
  const bool folded = argc > 3 && std::string(argv[3]) == "--folded";
  const int result = WritePages(argv[1], out, folded);
  loader.Stop();
  return result;
}
