// A listing report: one row section per grouping variable and a detail band
// per data row, built straight on the report's root.
#include <memory>

#include "layoutaid/cell_style.h"
#include "layoutcore/document/report.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"

namespace {

constexpr int32_t kSectionCellWidth = 3200;
constexpr int32_t kDetailCellWidth = 1500;
constexpr int32_t kCellHeight = 300;

// A new row section after `after`, breaking on `variables`.
TXSectionFmt* AddSection(TXReportFmt* root, TXSectionFmt* after, const std::vector<uint32_t>& variables) {
  auto section = std::make_unique<TXSectionFmt>();
  if (section->Init(root, 1, root->GetZoneList(), 1, 0).Failed()) return nullptr;
  for (uint32_t v : variables) (void)section->GetGenerators().Add(v);  // a variable the dictionary refuses is left out
  TXSectionFmt* placed = section.release();
  if (after->InsertAfter(placed).Failed()) {
    delete placed;
    return nullptr;
  }
  return placed;
}

TXSuccess AddCell(TXReportFmt* root, TXSectionFmt* section, uint32_t variable, int32_t x, int32_t width,
                  bool repeated) {
  auto cell = std::make_unique<TXCellFmt>();
  const TXCellStyle style;
  if (cell->Init(root->GetDictionary()).Failed() ||
      cell->InitWithVariable(variable, width, kCellHeight, &style).Failed())
    return TXSuccess::Failure();
  cell->SetPosition({x, 0});
  cell->m_nPageFlag = repeated ? 1 : 0;
  TXSuccess r = root->AddCellToZone(cell.get(), section->GetHeaderBand(), root->GetColumnHead()->GetHeaderBand(), 0);
  if (r.Succeeded()) (void)cell.release();
  return r;
}

}  // namespace

TXSuccess _TXReport::BuildListingReport(const TXArrayULong& sections, const TXArrayULong& details) {
  TXReportFmt* root = m_pFormatRoot.get();
  if (!root || !root->GetDictionary() || details.GetSize() == 0) return TXSuccess::Failure();
  if (root->ResetStructure().Failed()) return TXSuccess::Failure();
  (void)root->CreateDefaultContent(nullptr);  // a listing without a title still lists
  TXSectionFmt* last = root->GetRowHead();
  for (int i = 0; i < sections.GetSize(); ++i) {
    last = AddSection(root, last, {sections.GetAt(i)});
    if (!last || AddCell(root, last, sections.GetAt(i), 0, kSectionCellWidth, true).Failed())
      return TXSuccess::Failure();
  }
  // The detail level breaks on the dimensions it shows: one instance a row.
  std::vector<uint32_t> keys;
  for (int i = 0; i < details.GetSize(); ++i)
    if (root->IsDimension(details.GetAt(i))) keys.push_back(details.GetAt(i));
  last = AddSection(root, last, keys);
  if (!last) return TXSuccess::Failure();
  for (int i = 0; i < details.GetSize(); ++i)
    if (AddCell(root, last, details.GetAt(i), i * (kDetailCellWidth + 100), kDetailCellWidth, false).Failed())
      return TXSuccess::Failure();
  root->PropagateChangeLevel(TXBlockFmt::kLevelContent);
  return TXSuccess::Success();
}
