#include "layoutcore/document/number_format_context.h"

TXNumberFormatContext::TXNumberFormatContext() = default;
TXNumberFormatContext::~TXNumberFormatContext() { DeleteFormats(); }

void TXNumberFormatContext::AddFormat(TXFirst* format) {
  if (format) m_formats.push_back(format);
}

TXFirst* TXNumberFormatContext::GetAt(int i) const {
  return i >= 0 && i < GetCount() ? m_formats[static_cast<size_t>(i)] : nullptr;
}

void TXNumberFormatContext::DeleteFormats() {
  for (TXFirst* f : m_formats) delete f;
  m_formats.clear();
}
