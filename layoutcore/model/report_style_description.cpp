/*
 * Holds the cell styles of a report by numeric code, supplies built-in defaults for missing ones,
 * and moves them to and from an archive or a styles file. The report description keeps codes 0, 1,
 * 2 and 7 itself and leaves 3 to 6 and 8 to 12 to its block descriptions. Lookups fall back from
 * the stored entry to the last one in its list and then to a shared default. Loading reads into a
 * temporary object, moves the result over only when the archive is still valid, and then fills the
 * gaps. The write and read methods must keep the same field order.
 */
#include "layoutcore/model/report_style_description.h"

#include <array>

#include "fndkit/archive.h"
#include "fndkit/file_descriptor.h"
#include "layoutaid/cell_style.h"
#include "storecon/scoped_stream.h"
#include "storecon/storage_container.h"
#include "tx/archive_versions.h"

TX_IMPLEMENT_DYNCREATE(TXReportBlockStyleDescription, TXFirst)
TX_IMPLEMENT_DYNCREATE(TXReportStyleDescription, TXFirst)

namespace {

using StyleList = std::vector<std::unique_ptr<TXCellStyle>>;

// Colour channels are 16 bits wide, so 65535 is full intensity and 49152 is three quarters of the
// range.
const TXRptColor kWhite(65535, 65535, 65535);
const TXRptColor kBlack(0, 0, 0);
const TXRptColor kGrey(49152, 49152, 49152);

// Initial-exec: the report library is loaded with dlopen, and a flag in the
// static TLS block keeps LeakSanitizer from walking a dynamic TLS block it
// misreads (its tracer crashed at exit).
thread_local bool t_emptyStoredForm __attribute__((tls_model("initial-exec"))) = false;

// A code outside 0 to 12 gives a style just as its constructor leaves it, never null.
std::unique_ptr<TXCellStyle> MakeDefault(int code) {
  auto style = std::make_unique<TXCellStyle>();
  BuildDefaultStyle(code, *style);
  return style;
}

// The entry at `index`, else the last one, else null.
const TXCellStyle* EntryOrLast(const StyleList& list, int index) {
  if (list.empty()) return nullptr;
  // The index is cut to 16 bits, so -1 becomes 65535 and gives the last entry of any shorter list.
  const size_t i = static_cast<uint16_t>(index);
  return i < list.size() ? list[i].get() : list.back().get();
}

// Takes ownership of the style and deletes the one it replaces. Storing at index 2 in an empty
// list leaves entries 0 and 1 null, so readers of a list must expect null entries.
void StoreAt(StyleList& list, int index, TXCellStyle* style) {
  const size_t i = static_cast<uint16_t>(index);
  if (list.size() <= i) list.resize(i + 1);
  list[i].reset(style);
}

// Null stays null, so a copied list keeps the positions of its entries.
std::unique_ptr<TXCellStyle> CopyOf(const std::unique_ptr<TXCellStyle>& style) {
  return style ? std::make_unique<TXCellStyle>(*style) : nullptr;
}

StyleList CopyOf(const StyleList& list) {
  StyleList copy;
  copy.reserve(list.size());
  for (const auto& style : list) copy.push_back(CopyOf(style));
  return copy;
}

void WriteList(TXArchiveOut& ar, const StyleList& list) {
  // The count includes null entries, because each entry is written, null or not.
  ar << static_cast<uint32_t>(list.size());
  for (const auto& style : list) ar.WriteObject(style.get());
}

// Reads a list into `list`; the archive is failed on a damaged one.
void ReadList(TXArchiveIn& ar, StyleList& list) {
  const uint32_t count = ar.ReadCount(1);
  list.clear();
  // Validity is tested before each entry, so a damaged stream with a large count ends the loop at
  // the first failed read.
  for (uint32_t i = 0; i < count && ar.IsValid(); ++i) {
    TXCellStyle* style = nullptr;
    ar.ReadObjectAs(style, true);
    list.emplace_back(style);
  }
}

// The result can be dropped because the callers test the archive itself once all fields are read.
void ReadSingle(TXArchiveIn& ar, std::unique_ptr<TXCellStyle>& style) { (void)ar.ReadOwnedObject(style); }

}  // namespace

// Changes nothing for a code outside 0 to 12; the shared default table relies on this for its
// plain fallback style.
void BuildDefaultStyle(int code, TXCellStyle& style) {
  if (code < 0 || code > 12) return;
  struct Defaults {
    bool bold;
    uint16_t size;
    int option;  // 1 set bit 0, 0 clear it, -1 leave the byte
    TXRptColor fore, back, text;
    int32_t pattern;
    int32_t align;
  };
  const TXRptColor navy(0, 0, 32768);
  const TXRptColor dark(16384, 16384, 16384);
  const TXRptColor yellow(65535, 65535, 0);
  // The code is the row index, so a row inserted or moved here changes the defaults of the codes
  // after it.
  const std::array<Defaults, 13> table = {{
      {true, 12, 1, kWhite, kWhite, kBlack, 2, kTXHAlignGeneral},   // 0 page footer
      {true, 12, 1, kWhite, kWhite, kBlack, 2, kTXHAlignCenter},    // 1 page header
      {true, 24, 1, kWhite, kWhite, kBlack, 2, kTXHAlignCenter},    // 2 title
      {false, 10, 0, kWhite, kWhite, kWhite, 0, kTXHAlignCenter},   // 3 corner
      {false, 10, 0, kWhite, kWhite, kBlack, 2, kTXHAlignCenter},   // 4 corner
      {false, 10, 0, kWhite, kWhite, kBlack, 2, kTXHAlignCenter},   // 5 corner
      {false, 10, 0, kWhite, kWhite, kBlack, 2, kTXHAlignCenter},   // 6 corner
      {true, 12, 1, kWhite, kWhite, kBlack, 2, kTXHAlignLeft},      // 7 section title
      {true, 10, -1, navy, kGrey, kWhite, 2, kTXHAlignLeft},        // 8 row header
      {true, 10, -1, kWhite, kGrey, dark, 2, kTXHAlignGeneral},     // 9 row footer
      {true, 10, -1, navy, kGrey, kWhite, 2, kTXHAlignLeft},        // 10 column header
      {true, 10, -1, kWhite, kGrey, dark, 2, kTXHAlignGeneral},     // 11 column footer
      {false, 10, -1, yellow, kWhite, kBlack, 5, kTXHAlignGeneral}, // 12 body
  }};
  const Defaults& d = table[static_cast<size_t>(code)];
  style.SetTextFontBold(d.bold);
  style.SetTextFontSize(d.size);
  // Bits 0 and 1 are both cleared before bit 0 is set, and the other bits survive: options 0x07
  // become 0x05 with option 1 and 0x04 with option 0. With -1 the byte keeps what the style came
  // with.
  if (d.option >= 0) {
    uint8_t options = static_cast<uint8_t>(style.GetOptions() & ~0x03);
    style.SetOptions(static_cast<uint8_t>(options | (d.option ? 0x01 : 0x00)));
  }
  style.SetForeColor(d.fore);
  style.SetBackColor(d.back);
  style.SetTextColor(d.text);
  style.SetPattern(d.pattern);
  style.SetHAlignment(d.align);
  const int line = code == 3 ? 1 : 6;
  TXBorderGroup* borders = style.GetBorderGroup();
  // Borders the style already has are restyled rather than replaced, and a side that yields null
  // is skipped.
  for (TXBorder* border : {borders->CreateIfMissingTopBorder(0), borders->CreateIfMissingBottomBorder(0),
                           borders->CreateIfMissingLeftBorder(0), borders->CreateIfMissingRightBorder(0)})
    if (border) border->SetStyle(line);
}

// ---------------------------------------------------------------------------
// TXReportBlockStyleDescription

TXReportBlockStyleDescription::~TXReportBlockStyleDescription() = default;

// Returns the address of the owning slot, not the style, so that callers can fill, reset or move
// it. Null means the code has no single slot, which differs from a slot that is empty.
std::unique_ptr<TXCellStyle>* TXReportBlockStyleDescription::Single(int code) {
  switch (code) {
    case 3: return &m_corner3;
    case 4: return &m_corner4;
    case 5: return &m_corner5;
    case 6: return &m_corner6;
    case 12: return &m_body;
    default: return nullptr;
  }
}

// Covers the codes that hold a list. The loops over fixed codes in this class use the result
// without a null test, so a code dropped here must leave those loops too.
TXReportBlockStyleDescription::StyleList* TXReportBlockStyleDescription::List(int code) {
  switch (code) {
    case 8: return &m_rowHeaders;
    case 9: return &m_rowFooters;
    case 10: return &m_columnHeaders;
    case 11: return &m_columnFooters;
    default: return nullptr;
  }
}

const TXCellStyle* TXReportBlockStyleDescription::GetStyle(int code, int index) const {
  // The cast only lets the const lookup share the slot functions; nothing is written through it.
  auto* self = const_cast<TXReportBlockStyleDescription*>(this);
  if (auto* single = self->Single(code)) return single->get();
  if (auto* list = self->List(code)) return EntryOrLast(*list, index);
  return nullptr;
}

// Ownership passes in every case: for a code without a slot the style is deleted at once, so the
// caller must not use the pointer afterwards without knowing the code is held here.
void TXReportBlockStyleDescription::SetStyle(int code, int index, TXCellStyle* style) {
  if (auto* single = Single(code)) {
    single->reset(style);
  } else if (auto* list = List(code)) {
    StoreAt(*list, index, style);
  } else {
    delete style;
  }
}

// The two colours are left as they are; only the styles go.
void TXReportBlockStyleDescription::Clear() {
  m_reserved.clear();
  for (int code : {3, 4, 5, 6, 12}) Single(code)->reset();
  for (int code : {8, 9, 10, 11}) List(code)->clear();
}

TXSuccess TXReportBlockStyleDescription::BuildDefaults() {
  Clear();
  m_backColor.SetAutoBackColor();
  m_foreColor.SetAutoForeColor();
  return FillDefaults();
}

// Fills gaps and leaves existing styles alone. A list with one entry counts as filled, even if
// that entry is null.
TXSuccess TXReportBlockStyleDescription::FillDefaults() {
  for (int code : {8, 9, 10, 11})
    if (List(code)->empty()) List(code)->push_back(MakeDefault(code));
  for (int code : {12, 3, 4, 5, 6})
    if (!*Single(code)) *Single(code) = MakeDefault(code);
  return TXSuccess::Success();
}

// A deep copy that the caller owns; the unique_ptr holds it until every part has been copied.
TXReportBlockStyleDescription* TXReportBlockStyleDescription::Clone() const {
  auto copy = std::make_unique<TXReportBlockStyleDescription>();
  copy->m_reserved = CopyOf(m_reserved);
  for (int code : {3, 4, 5, 6, 12}) *copy->Single(code) = CopyOf(*const_cast<TXReportBlockStyleDescription*>(this)->Single(code));
  for (int code : {8, 9, 10, 11}) *copy->List(code) = CopyOf(*const_cast<TXReportBlockStyleDescription*>(this)->List(code));
  copy->m_backColor = m_backColor;
  copy->m_foreColor = m_foreColor;
  return copy.release();
}

// The order is the stored format: reserved list, lists 8 to 11, single styles 12 and then 3 to 6,
// colours. Reading depends on exactly this sequence.
TXSuccess TXReportBlockStyleDescription::SerializeOut(TXArchiveOut& ar) {
  WriteList(ar, m_reserved);
  for (int code : {8, 9, 10, 11}) WriteList(ar, *List(code));
  for (int code : {12, 3, 4, 5, 6}) ar.WriteObject(Single(code)->get());
  ar << m_backColor << m_foreColor;
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXReportBlockStyleDescription::SerializeIn(TXArchiveIn& ar) {
  // Read into a copy: a damaged stream changes nothing.
  TXReportBlockStyleDescription read;
  ReadList(ar, read.m_reserved);
  for (int code : {8, 9, 10, 11}) ReadList(ar, *read.List(code));
  for (int code : {12, 3, 4, 5, 6}) ReadSingle(ar, *read.Single(code));
  ar >> read.m_backColor >> read.m_foreColor;
  // This test must precede the column fallback, which would otherwise take lists left empty by a
  // failed read for bands stored without styles.
  if (!ar.IsValid()) return TXSuccess::Failure();
  // Column bands stored without styles follow the row bands.
  for (auto [column, row] : {std::pair{10, 8}, std::pair{11, 9}}) {
    // If list 10 is empty and list 8 has three styles, list 10 gets one copy of the first of them.
    // If list 8 is empty too, or its first entry is null, the default of code 10 is used.
    StyleList& list = *read.List(column);
    if (!list.empty()) continue;
    const StyleList& from = *read.List(row);
    list.push_back(!from.empty() && from.front() ? std::make_unique<TXCellStyle>(*from.front()) : MakeDefault(column));
  }
  m_reserved = std::move(read.m_reserved);
  // Single styles missing in the stream are null at this point; the report description fills them
  // after its own read.
  for (int code : {3, 4, 5, 6, 12}) *Single(code) = std::move(*read.Single(code));
  for (int code : {8, 9, 10, 11}) *List(code) = std::move(*read.List(code));
  m_backColor = read.m_backColor;
  m_foreColor = read.m_foreColor;
  return TXSuccess::Success();
}

// ---------------------------------------------------------------------------
// TXReportStyleDescription

TXReportStyleDescription::~TXReportStyleDescription() = default;

// Remembers the earlier flag so that scopes can nest. The flag is per thread, so a scope must end
// on the thread it began on, inner scopes first.
TXReportStyleDescription::EmptyStoredForm::EmptyStoredForm(bool active) : m_previous(t_emptyStoredForm) {
  t_emptyStoredForm = active;
}

TXReportStyleDescription::EmptyStoredForm::~EmptyStoredForm() { t_emptyStoredForm = m_previous; }

const TXCellStyle* TXReportStyleDescription::DefaultStyleOf(int code) {
  // Built once, on the first call, and shared by all callers. Slot 13 is a plain style, since no
  // default exists for that code, and codes such as -1 or 99 are sent there, so the result is
  // never null.
  static const std::array<std::unique_ptr<TXCellStyle>, 14> defaults = [] {
    std::array<std::unique_ptr<TXCellStyle>, 14> made;
    for (int c = 0; c < 14; ++c) made[static_cast<size_t>(c)] = MakeDefault(c);
    return made;
  }();
  return defaults[static_cast<size_t>(code >= 0 && code <= 12 ? code : 13)].get();
}

const TXReportStyleDescription::StyleList* TXReportStyleDescription::List(int code) const {
  switch (code) {
    case 0: return &m_pageFooters;
    case 1: return &m_pageHeaders;
    case 7: return &m_sectionTitles;
    default: return nullptr;
  }
}

// Never returns null. An empty list, a null entry, a missing block or an unknown code all end at
// the shared default, and for codes 3 to 12 only the first block is asked.
const TXCellStyle* TXReportStyleDescription::GetStyle(int code, int index) const {
  const TXCellStyle* style = nullptr;
  if (const StyleList* list = List(code)) {
    style = EntryOrLast(*list, index);
  } else if (code == 2) {
    style = m_title.get();
  } else if (code >= 3 && code <= 12 && !m_blocks.empty() && m_blocks.front()) {
    style = m_blocks.front()->GetStyle(code, index);
  }
  return style ? style : DefaultStyleOf(code);
}

// The index is the caller's cursor. With two styles and a start at 0, the calls give entries 0, 1,
// 1, 1, and the cursor stops at 2. No default steps in here: an empty list gives null.
const TXCellStyle* TXReportStyleDescription::NextSectionTitleStyle(uint16_t& index) const {
  if (m_sectionTitles.empty()) return nullptr;
  if (index < m_sectionTitles.size()) return m_sectionTitles[index++].get();
  return m_sectionTitles.back().get();
}

// Walks the blocks in the same way, repeating the last one, so the caller needs a cursor separate
// from the one for section titles.
const TXReportBlockStyleDescription* TXReportStyleDescription::NextBlockStyle(uint16_t& index) const {
  if (m_blocks.empty()) return nullptr;
  if (index < m_blocks.size()) return m_blocks[index++].get();
  return m_blocks.back().get();
}

// This and the setters below take ownership of the pointer they are given.
void TXReportStyleDescription::AddSectionTitleStyle(TXCellStyle* style) { m_sectionTitles.emplace_back(style); }
void TXReportStyleDescription::AddBlockStyle(TXReportBlockStyleDescription* block) { m_blocks.emplace_back(block); }
void TXReportStyleDescription::SetTitleStyle(TXCellStyle* style) { m_title.reset(style); }
void TXReportStyleDescription::SetPageHeaderStyle(TXCellStyle* style, int position) {
  StoreAt(m_pageHeaders, position, style);
}
void TXReportStyleDescription::SetPageFooterStyle(TXCellStyle* style, int position) {
  StoreAt(m_pageFooters, position, style);
}

// Unlike the lookup by code, this neither repeats the last entry nor falls back to a default: with
// one stored style, position 1 gives null.
const TXCellStyle* TXReportStyleDescription::GetPageHeaderStyle(int position) const {
  return position >= 0 && static_cast<size_t>(position) < m_pageHeaders.size() ? m_pageHeaders[position].get()
                                                                                : nullptr;
}

const TXCellStyle* TXReportStyleDescription::GetPageFooterStyle(int position) const {
  return position >= 0 && static_cast<size_t>(position) < m_pageFooters.size() ? m_pageFooters[position].get()
                                                                                : nullptr;
}

void TXReportStyleDescription::Clear() {
  m_sectionTitles.clear();
  m_title.reset();
  m_pageHeaders.clear();
  m_pageFooters.clear();
  m_blocks.clear();
}

// Discards the current styles first, whereas filling alone keeps them.
TXSuccess TXReportStyleDescription::BuildDefaults() {
  Clear();
  return FillDefaults();
}

TXSuccess TXReportStyleDescription::FillDefaults() {
  if (!m_title) m_title = MakeDefault(2);
  if (m_pageHeaders.empty()) m_pageHeaders.push_back(MakeDefault(1));
  if (m_pageFooters.empty()) m_pageFooters.push_back(MakeDefault(0));
  if (m_sectionTitles.empty()) m_sectionTitles.push_back(MakeDefault(7));
  if (m_blocks.empty()) {
    // A new block goes through its full default build because only that sets the automatic
    // colours; filling covers styles alone.
    auto block = std::make_unique<TXReportBlockStyleDescription>();
    (void)block->BuildDefaults();  // always succeeds
    m_blocks.push_back(std::move(block));
  }
  for (auto& block : m_blocks)
    if (block) (void)block->FillDefaults();  // always succeeds
  return TXSuccess::Success();
}

TXReportStyleDescription* TXReportStyleDescription::Clone() const {
  auto copy = std::make_unique<TXReportStyleDescription>();
  copy->m_sectionTitles = CopyOf(m_sectionTitles);
  copy->m_title = CopyOf(m_title);
  copy->m_pageHeaders = CopyOf(m_pageHeaders);
  copy->m_pageFooters = CopyOf(m_pageFooters);
  // Null blocks are copied as null to keep the block order.
  for (const auto& block : m_blocks) copy->m_blocks.emplace_back(block ? block->Clone() : nullptr);
  return copy.release();
}

TXSuccess TXReportStyleDescription::SerializeOut(TXArchiveOut& ar) {
  ar.WriteObject(m_title.get());
  WriteList(ar, m_pageHeaders);
  WriteList(ar, m_pageFooters);
  WriteList(ar, m_sectionTitles);
  ar << static_cast<uint32_t>(m_blocks.size());
  for (const auto& block : m_blocks) ar.WriteObject(block.get());
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXReportStyleDescription::SerializeIn(TXArchiveIn& ar) {
  // While the flag is set nothing is read from the archive, so its position does not move, and the
  // call succeeds with default styles.
  if (t_emptyStoredForm) return BuildDefaults();
  TXReportStyleDescription read;
  ReadSingle(ar, read.m_title);
  ReadList(ar, read.m_pageHeaders);
  ReadList(ar, read.m_pageFooters);
  ReadList(ar, read.m_sectionTitles);
  const uint32_t count = ar.ReadCount(1);
  for (uint32_t i = 0; i < count && ar.IsValid(); ++i) {
    TXReportBlockStyleDescription* block = nullptr;
    ar.ReadObjectAs(block, true);
    // The pointer is stored before validity is tested again, so a block handed over by a failing
    // read is still owned and freed.
    read.m_blocks.emplace_back(block);
  }
  if (!ar.IsValid()) return TXSuccess::Failure();
  m_title = std::move(read.m_title);
  m_pageHeaders = std::move(read.m_pageHeaders);
  m_pageFooters = std::move(read.m_pageFooters);
  m_sectionTitles = std::move(read.m_sectionTitles);
  m_blocks = std::move(read.m_blocks);
  // Filling comes after the move, so a stored form that lacks some styles still ends up complete,
  // apart from null entries in its lists.
  return FillDefaults();
}

// ---------------------------------------------------------------------------
// Styles storage

TXSuccess TXReportStyleDescription::ReadStyles(TXStorage* storage) {
  TXScopedStreamReader reader(storage, "Styles");
  if (!reader.IsOpen()) return TXSuccess::Failure();
  TXReportStyleDescription read;
  {
    TXArchiveIn ar(reader.In(), TXMakeReportFormatHeader());
    // Leaving here on failure keeps the current styles, since they are cleared only after a
    // complete read.
    if (!ar.IsValid() || read.SerializeIn(ar).Failed() || !ar.IsValid()) return TXSuccess::Failure();
  }
  Clear();
  m_title = std::move(read.m_title);
  m_pageHeaders = std::move(read.m_pageHeaders);
  m_pageFooters = std::move(read.m_pageFooters);
  m_sectionTitles = std::move(read.m_sectionTitles);
  m_blocks = std::move(read.m_blocks);
  return TXSuccess::Success();
}

TXSuccess TXReportStyleDescription::WriteStyles(TXStorage* storage) {
  TXScopedStreamWriter writer(storage, "Styles");
  if (!writer.IsOpen()) return TXSuccess::Failure();
  bool ok = false;
  {
    TXArchiveOut ar(writer.Out(), TXMakeReportFormatHeader());
    ok = SerializeOut(ar).Succeeded() && ar.Flush();
  }
  // The archive's scope has ended before the stream is closed. Close stands first in the condition
  // so that it runs even when writing failed.
  return TXSuccess::From(writer.Close().Succeeded() && ok);
}

// Always succeeds: a missing file, a missing substorage or a failed read all lead to the default
// styles, so the caller cannot tell from the result which source was used.
TXSuccess TXReportStyleDescription::Load() {
  const TXFileDescriptor file(TXGetInternalFilePath(kTXInternalFileStyles));
  bool read = false;
  if (file.Exists()) {
    // Read-write without truncation, as the styles file has always been
    // opened; nothing is committed, so the file is left as it was.
    std::unique_ptr<TXStorageContainer> container(TXStorageContainer::Open(&file, 2, 0, 1));
    // The substorage is opened only if it exists, and it is closed below while its container is
    // still alive.
    TXStorage* styles = container && container->HasSubStorage("StylesContainer")
                            ? container->OpenSubStorage("StylesContainer")
                            : nullptr;
    if (styles) {
      read = ReadStyles(styles).Succeeded();
      (void)container->CloseSubStorage(styles);  // read only: closing cannot lose anything
    }
  }
  if (read) return FillDefaults();
  return BuildDefaults();
}
