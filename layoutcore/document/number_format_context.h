#pragma once
// TXNumberFormatContext: the process's number formats (the built-in ones,
// then the user's own), shared by every number-format manager of the
// process and registered with Set_GblNumberFormatContext.
//
// This first form keeps the owned list of formats; building the built-in
// formats and the user's preferences comes with the number-format work.
// The REPORT component deletes the context when it is released.

#include <memory>
#include <vector>

#include "fndkit/first.h"

class TXNumberFormatContext {
 public:
  TXNumberFormatContext();
  ~TXNumberFormatContext();  // deletes the formats still listed
  TXNumberFormatContext(const TXNumberFormatContext&) = delete;
  TXNumberFormatContext& operator=(const TXNumberFormatContext&) = delete;

  // Appends a format; the context owns it.
  void AddFormat(TXFirst* format);
  int GetCount() const { return static_cast<int>(m_formats.size()); }
  TXFirst* GetAt(int i) const;
  // Deletes every format and empties the list.
  void DeleteFormats();

 private:
  std::vector<TXFirst*> m_formats;
};
