// Fuzz target for template files: the input is a template file, applied
// to a small report over a two-column frame (the template manager's
// LoadFromFile and the whole application). Nothing may crash, leak or
// leave the report pointing at a freed format; refusals are expected, and
// a refused template leaves the report with its own format root.
//
// Seeded with out/sample.tpl, which scripts/demo makes (scripts/fuzz).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "calcweave/variable_dictionary_registry.h"
#include "dataforge/data_manager.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "eventwire/bus.h"
#include "fndkit/file_descriptor.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/report.h"
#include "layoutcore/document/report_fakes_testing.h"
#include "layoutcore/document/template_manager.h"
#include "layoutcore/model/report_fmt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/tx_template_fuzz_" + std::to_string(getpid()) + ".tpl";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  const bool written = std::fwrite(data, 1, size, f) == size;
  if (std::fclose(f) != 0 || !written) return 0;
  {
    DocumentData document;
    const uint32_t region = document.dictionary.AddProviderVariable("Region", kTXRoleDimension, kTXDataText, "DP1");
    (void)document.dictionary.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
    (void)region;
    FakeEngine engine;
    FakeSheet sheet;
    sheet.engine = &engine;
    sheet.alerters.InitDictionary(&document.dictionary);
    _TXReport report;
    if (report.InitNew(document.DataManager(), &sheet).Succeeded()) {
      TXReportFmt* before = report.GetFormatRoot();
      const TXFileDescriptor file(path.c_str());
      _TXTemplateManager manager;
      const bool applied =
          manager.ApplyTemplateWithFlags(_TXTemplateManager::kApplyFlags, &file, &report).Succeeded();
      if (!applied && manager.GetErrorCode() == _TXTemplateManager::kErrorReading && report.GetFormatRoot() != before)
        std::abort();  // a refused template must leave the report's own root
      if (TXGetVariableDictionary() != nullptr && TXGetVariableDictionary() != &document.dictionary) std::abort();
    }
  }
  TXBus::ResetForTests();
  TXSetVariableDictionary(nullptr);
  TXVariableDictionnary::SetCurrent(nullptr);
  TXReleaseNumberFormatContext();
  std::remove(path.c_str());
  return 0;
}
