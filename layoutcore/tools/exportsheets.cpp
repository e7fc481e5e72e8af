// exportsheets: exports each report sheet of a document as text, RTF and
// HTML with its GIF pictures, through the report's own exports:
//
//   exportsheets out/sample.rep out [--title-picture samples/logo.bmp]
//   # out/Sales.txt, out/Sales.rtf, out/Sales/Sales.html (+ its GIFs), ...
//
// Each HTML export has a folder of its own, so its picture names start at
// 0000001. With --title-picture the "Sales" sheet's title band gets a cell
// in the picture format that names the picture (relative to the
// document's folder) before it is exported; the document file is not
// changed. The document is opened through the modules as the program
// opens it; its data resolves under the data root (the samples folder
// unless TX_DATA_ROOT says otherwise).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "appframe/app_engine.h"
#include "appframe/doc_engine.h"
#include "fndkit/file_descriptor.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/document/report.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/value_creator.h"
#include "modloader/module_loader.h"
#include "modloader/tool_start.h"
#include "tx/html_export_options.h"
#include "tx/report_sheet_interface.h"
#include "tx/user_doc_engine_interface.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDefaultPictureFormat = 23;  // the built-in picture format

int Fail(const std::string& what, const std::string& why) {
  std::fprintf(stderr, "exportsheets: %s: %s\n", what.c_str(), why.c_str());
  return 1;
}

// A 1500 x 600 cell in the picture format naming `picture`, placed in the
// title band (the root's first row band by its first column band).
bool AddTitlePicture(_TXReport* report, const std::string& picture) {
  TXReportFmt* root = report ? report->GetFormatRoot() : nullptr;
  if (!root || !root->GetRowHead() || !root->GetColumnHead() || !root->GetZoneList()) return false;
  TXReportZoneFmt* zone =
      root->GetZoneList()->Find(root->GetRowHead()->GetHeaderBand(), root->GetColumnHead()->GetHeaderBand());
  TXReportZoneAltFmt* alt = zone ? zone->GetActiveAlternative() : nullptr;
  if (!alt) return false;
  auto* cell = new TXCellFmt();
  if (cell->Init(report->GetVariableDictionary()).Failed()) {
    delete cell;
    return false;
  }
  cell->GetValueCreator()->SetType(TXValueCreator::kConstantText);
  cell->GetValueCreator()->SetText(picture);
  cell->GetCellStyle()->SetNumberFormat(TXNumberFormatIndex(kDefaultPictureFormat, true));
  cell->m_position = {150, 0};
  cell->SetWidth(1500);
  cell->SetHeight(600);
  if (alt->AddCell(cell, -1, -1, 1).Failed()) {
    delete cell;
    return false;
  }
  TXBlockFmt::PropagateChangeLevel(root, 4);
  return true;
}

std::string FileName(std::string name) {
  for (char& c : name)
    if (c == '/' || c == '\0') c = '_';
  return name.empty() ? std::string("sheet") : name;
}

int ExportSheets(const fs::path& document, const fs::path& out, const std::string& titlePicture) {
  TXAppEngine app("deskapp");
  TXString why;
  TXDocEngine* opened = app.OpenDocument(document.string(), why);
  if (!opened) return Fail("cannot open " + document.string(), why.str());
  auto* doc = dynamic_cast<TXUserDocEngine*>(opened);
  int result = doc ? 0 : Fail("cannot open " + document.string(), "not a user document");
  for (int i = 0; doc && i < doc->GetSheetCount(); ++i) {
    TXReportSheet* sheet = doc->GetSheetByIndex(i);
    auto* report = sheet ? dynamic_cast<_TXReport*>(sheet->GetReport()) : nullptr;
    const std::string name = FileName(sheet ? sheet->GetName().str() : std::string());
    if (!report) {
      result = Fail("sheet " + name, "its report cannot be read");
      continue;
    }
    if (!titlePicture.empty() && name == "Sales") {
      std::error_code ec;
      const fs::path relative = fs::relative(fs::absolute(titlePicture), fs::absolute(document).parent_path(), ec);
      if (ec || !AddTitlePicture(report, relative.string())) result = Fail("sheet " + name, "no title picture");
    }
    std::error_code ec;
    fs::create_directories(out / name, ec);
    TXHtmlExportOptions options;
    const struct {
      fs::path file;
      TXSuccess written;
    } exports[] = {{out / (name + ".txt"), report->SaveAsText((out / (name + ".txt")).string())},
                   {out / (name + ".rtf"), report->SaveAsRtf((out / (name + ".rtf")).string())},
                   {out / name / (name + ".html"),
                    report->SaveAsHtml((out / name / (name + ".html")).string(), &options)}};
    for (const auto& e : exports) {
      if (e.written.Failed()) result = Fail("cannot write " + e.file.string(), "the export failed");
      else std::printf("wrote %s\n", e.file.string().c_str());
    }
  }
  if (app.CloseDocument(opened, why).Failed() && result == 0) result = Fail("cannot close the document", why.str());
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: exportsheets document.rep [folder] [--title-picture file.bmp]\n");
    return 2;
  }
  std::string titlePicture;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--title-picture" && i + 1 < argc) titlePicture = argv[++i];
    else positional.push_back(a);
  }
  const fs::path document = positional.at(0);
  const fs::path out = positional.size() > 1 ? fs::path(positional[1]) : document.parent_path();
  TXModuleLoader loader;
  if (!TXStartDocumentTool("exportsheets", loader)) return 1;
  const int result = ExportSheets(document, out, titlePicture);
  loader.Stop();
  return result;
}
