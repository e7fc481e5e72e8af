// Fuzz target of the version 3.1 readers: the input's first byte picks the
// reader (query header and column list, table report file, chart image),
// the rest is the file. Nothing may crash, leak or read outside the input;
// refusals are expected. Seeds: the sample set's files (scripts/fuzz).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "provhub/chart_layout.h"
#include "provhub/file_header.h"
#include "provhub/report_reader.h"
#include "v3reader/read_string.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::span<const uint8_t> file(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      TXReadString reader(500);
      reader.OpenBytes(file);
      TX31FileHeader header;
      header.ReadFrom(reader, 170);
      TXString name;
      (void)header.Check(name);
      std::vector<TXString> names;
      std::vector<uint16_t> types;
      (void)Read31AsciiDefinitionFrom(reader, names, types);
      break;
    }
    case 1: {
      std::vector<uint16_t> shared;
      (void)Read31TableReportBytes(file, nullptr, nullptr, &shared);
      break;
    }
    default: {
      std::vector<uint8_t> image(file.begin(), file.end());
      const size_t room = image.size() < tx31chart::kLargeFrom ? tx31chart::kSmallLayoutSize : tx31chart::kLargeLayoutSize;
      if (image.size() > room) break;
      image.resize(room, 0);
      (void)Apply31ChartImage(image, nullptr);
      break;
    }
  }
  return 0;
}
