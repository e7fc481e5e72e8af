/*
 * Keeps one list in which the built-in formats hold the first positions and user formats follow,
 * so a position alone identifies a format. Filling runs in that order: the built-ins are parsed
 * under temporary separator settings, then stored user formats are appended from the preferences.
 * Later additions and removals of user formats are mirrored there, linked by the user number each
 * format carries. The list owns its formats, and value formatting falls back to the general format
 * when an index resolves to nothing.
 */
#include "layoutcore/document/number_format_context.h"

#include <charconv>
#include <vector>

#include "fndkit/exact_cast.h"
#include "layoutcore/document/process_registries.h"
#include "settingsreg/registery_section.h"
#include "textpool/text_pool.h"
#include "utilkit/number_formatter.h"

namespace {

// The built-in formats in position order: the text of the format string
// (0 for the empty general format) and the kind.
struct BuiltinFormat {
  uint32_t text;
  int kind;
};
// Row order matters: the default positions set in BuildBuiltinFormats are indexes into this table.
// Text numbers cannot replace positions, because 20574 is skipped: position 15 uses 20573, but
// position 16 uses 20575.
constexpr BuiltinFormat kBuiltins[TXNumberFormatContext::kBuiltinFormatCount] = {
    {0, 0},     {20559, 3}, {20560, 3}, {20561, 3}, {20562, 3}, {20563, 7}, {20564, 4}, {20565, 4},
    {20566, 6}, {20567, 5}, {20568, 5}, {20569, 5}, {20570, 5}, {20571, 5}, {20572, 5}, {20573, 5},
    {20575, 5}, {20576, 5}, {20577, 5}, {20578, 5}, {20579, 5}, {20580, 8}, {20581, 9}, {20582, 10}};
constexpr uint32_t kSeparatorsText = 20558;

// Values with a larger number than this are never looked at: the search
// for a free number stops there.
constexpr uint32_t kMaxUserNumber = 100000;

TXString UserValueName(uint32_t n) { return TXString::Formatted("Format %u", n); }

// The N of a value named "Format N"; 0 when the name has another shape.
uint32_t UserNumberOf(const TXString& name) {
  const std::string& s = name.str();
  const std::string prefix = "Format ";
  if (s.size() <= prefix.size() || s.compare(0, prefix.size(), prefix) != 0) return 0;
  uint32_t n = 0;
  const char* first = s.data() + prefix.size();
  const char* last = s.data() + s.size();
  // The digits must reach the end of the name and fit 32 bits: "Format 12" gives 12, while "Format
  // 12a" and an overflowing number give 0.
  auto [end, ec] = std::from_chars(first, last, n);
  return ec == std::errc() && end == last ? n : 0;
}

TXRegisterySection UserFormatSection(bool create) {
  TXRegisterySection root = TXPrf_GetRootSection();
  if (root.IsNull()) return TXRegisterySection();
  return root.GetSubSection(kTXRegUserFormat, create ? TXTrue : TXFalse);
}

}  // namespace

TXNumberFormatContext::TXNumberFormatContext() = default;

TXNumberFormatContext::~TXNumberFormatContext() { DeleteFormats(); }

void TXNumberFormatContext::Init() {
  BuildBuiltinFormats();
  LoadUserNumberFormats(*this);
}

void TXNumberFormatContext::BuildBuiltinFormats() {
  const TXFormatSettings kept = TXFormattingService::GetSettings();
  const std::string separators = TXTextPool::Get(kSeparatorsText).str();
  TXFormatSettings parsing = kept;
  // The first two bytes are the decimal and thousands separators and the rest is the currency
  // symbol, so ".,$" gives ".", "," and "$". A shorter text leaves the current settings in force
  // for parsing.
  if (separators.size() >= 2) {
    parsing.decimalSeparator = separators[0];
    parsing.thousandsSeparator = separators[1];
    parsing.currencySymbol = TXString(separators.substr(2));
  }
  TXFormattingService::SetSettings(parsing);
  m_formats.RemoveAll();
  for (int i = 0; i < kBuiltinFormatCount; ++i) {
    const BuiltinFormat& b = kBuiltins[i];
    m_formats.Add(new TXNumberFormat(b.kind, b.text ? TXTextPool::Get(b.text) : TXString(), 1));
  }
  // These positions must match kBuiltins: for example, 5 is its kind 7 row, 9 and 18 are kind 5
  // rows, and 22 is the kind 9 row.
  m_defaultNumber = 1;
  m_defaultPercent = 5;
  m_defaultKind4 = 6;
  m_defaultKind6 = 8;
  m_defaultDate = 9;
  m_secondDate = 18;
  m_defaultText = 21;
  m_defaultBoolean = 22;
  m_defaultPicture = 23;
  m_builtinCount = static_cast<int16_t>(m_formats.GetSize());
  TXFormattingService::SetSettings(kept);
}

void TXNumberFormatContext::AddFormat(TXNumberFormat* format) {
  if (!format) return;
  m_formats.Add(format);
  if (format->GetBuiltIn() == 0) SaveUserNumberFormat(*this, *format);
}

void TXNumberFormatContext::RemoveFormat(TXNumberFormat* format) {
  const int i = format ? m_formats.Find(format) : -1;
  if (i < 0) return;
  m_formats.DetachAt(i);
  // The preference value is found through the format's user number, so this has to happen before
  // the delete.
  if (format->GetBuiltIn() == 0) RemoveUserNumberFormat(*this, *format);
  delete format;
}

TXNumberFormat* TXNumberFormatContext::GetBuiltinAt(const TXNumberFormatIndex& index) const {
  return index.IsBuiltin() ? m_formats.GetAt(index.GetIndex()) : nullptr;
}

void TXNumberFormatContext::DeleteFormats() {
  for (int i = m_formats.GetSize() - 1; i >= 0; --i) delete m_formats.GetAt(i);
  m_formats.RemoveAll();
}

void LoadUserNumberFormats(TXNumberFormatContext& context) {
  TXRegisterySection section = UserFormatSection(false);
  if (section.IsNull()) return;
  for (const TXString& name : section.GetValueNames()) {
    uint32_t size = 0;
    // The first call passes no buffer and only obtains the size; the second fills the buffer.
    if (section.GetBinaryValue(name, nullptr, size).Failed()) continue;
    std::vector<uint8_t> bytes(size);
    if (section.GetBinaryValue(name, bytes.data(), size).Failed()) continue;
    bytes.resize(size);
    auto* format = new TXNumberFormat();
    if (format->ReadPreferenceForm(bytes).Failed()) {
      delete format;
      continue;
    }
    format->SetUserNumber(UserNumberOf(name));
    // Appended directly, because AddFormat would save the format again under another number.
    context.m_formats.Add(format);
  }
}

bool SaveUserNumberFormat(TXNumberFormatContext&, TXNumberFormat& format) {
  TXRegisterySection section = UserFormatSection(true);
  if (section.IsNull()) return false;
  uint32_t n = 1;
  // A failed size query marks a number as free. With values 1, 2 and 4 stored, the loop stops at
  // 3; if none is free, n ends one above the limit.
  for (uint32_t size = 0; n <= kMaxUserNumber; ++n)
    if (section.GetBinaryValue(UserValueName(n), nullptr, size).Failed()) break;
  std::vector<uint8_t> bytes;
  if (n > kMaxUserNumber || format.WritePreferenceForm(bytes).Failed()) return false;
  if (section.SetBinaryValue(UserValueName(n), bytes.data(), static_cast<uint32_t>(bytes.size())).Failed())
    return false;
  // Set only after the write succeeded, so a failed save leaves the previous number.
  format.SetUserNumber(n);
  return true;
}

void RemoveUserNumberFormat(TXNumberFormatContext&, const TXNumberFormat& format) {
  TXRegisterySection section = UserFormatSection(false);
  // Number 0 means no stored value belongs to this format.
  if (section.IsNull() || format.GetUserNumber() == 0) return;
  // A format whose value is gone already is fine: nothing is left to drop.
  (void)section.RemoveValue(UserValueName(format.GetUserNumber()));
}

void TXReleaseNumberFormatContext() {
  TXNumberFormatContext* context = Get_GblNumberFormatContext();
  if (!context) return;
  context->DeleteFormats();
  delete context;
  Set_GblNumberFormatContext(nullptr);
}

void FormatValueByIndex(const TXNumberFormatContext* context, const TXTypedValue& value,
                        const TXNumberFormatIndex& index, const TXPtrArray* documentList, TXString& out,
                        TXColor& colour, int& colourFlag) {
  // A built-in index never falls through to the document list: without a context it has no list at
  // all, and the format passed on stays null.
  const TXPtrArray* list = index.IsBuiltin() ? (context ? &context->GetList() : nullptr) : documentList;
  const TXNumberFormat* format = nullptr;
  if (list) format = TXExactCast<const TXNumberFormat>(list->GetAt(index.GetIndex()));
  if (!format && context) format = context->GetAt(TXNumberFormatContext::kGeneralPosition);
  FormatValue(context, value, format, out, colour, colourFlag);
}
