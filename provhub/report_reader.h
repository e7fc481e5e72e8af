#pragma once
// The readers of version 3.1 report files: the tagged table and crosstab
// report files (.Enn, .Mnn) and the binary chart files (.Gnn).
//
//   TXSuccess r = Read31TableReportFile(path, report, &status, &shared);
//   if (r.Failed()) ... tx31::ErrorIdOf(r) ...
//
// Every read makes the three process-wide registries for its duration and
// answers failure, without reading, while another read holds them.

#include <cstdint>
#include <span>
#include <vector>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class TXProgressWindow;
class TXReadString;
class TXReportInterface;

TXSuccess Read31TableReportFile(const TXString& path, TXReportInterface* report, TXProgressWindow* status,
                                std::vector<uint16_t>* shared);
// The same over the file's bytes (tests, the fuzz target). A null report
// reads and checks everything and builds nothing.
TXSuccess Read31TableReportBytes(std::span<const uint8_t> bytes, TXReportInterface* report,
                                 TXProgressWindow* status, std::vector<uint16_t>* shared);

// The record loop: 1 when the file was read to its end field.
int Read31Report(TXReadString& reader, TXReportInterface* report, TXProgressWindow* status,
                 std::vector<uint16_t>* shared, bool newCoding, double version, const TXString& codePage);

// A chart file into the report's first chart block.
TXSuccess Read31ChartReportFile(const TXString& path, TXReportInterface* report, const TXString& name, int flag);
// The chart description of an image (already of its layout's size); a null
// report only checks it.
TXSuccess Apply31ChartImage(std::span<const uint8_t> image, TXReportInterface* report);
