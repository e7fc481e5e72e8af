/*
 * Saves page settings to a named stream of a storage and loads them back. Both directions walk the
 * tuple from Fields(), so its order is the stored format, and adding or moving a field changes
 * that format.
 */
#include "widgetkit/page_setup.h"

#include <array>
#include <tuple>

#include "fndkit/archive.h"
#include "storecon/scoped_stream.h"

TX_IMPLEMENT_DYNCREATE(TXDocPageSetup, TXFirst)

namespace {

const TXArchiveHeader& Header() {
  static const TXArchiveHeader header("V1.0", "Page Setup", 1.0);
  return header;
}

}  // namespace

TXSuccess TXDocPageSetup::SerializeOut(TXArchiveOut& ar) {
  std::apply([&ar](const auto&... field) { (ar << ... << field); }, Fields());
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXDocPageSetup::SerializeIn(TXArchiveIn& ar) {
  TXDocPageSetup read;
  std::apply([&ar](auto&... field) { (ar >> ... >> field); }, read.Fields());
  // Tested before the values are judged: fields that were not read could still hold their defaults
  // and pass the range checks.
  if (!ar.IsValid()) return TXSuccess::Failure();
  const std::array<int32_t, 8> edges = {read.m_nMarginLeft,       read.m_nMarginTop,       read.m_nMarginRight,
                                        read.m_nMarginBottom,     read.m_nUnprintableLeft, read.m_nUnprintableTop,
                                        read.m_nUnprintableRight, read.m_nUnprintableBottom};
  bool sound = read.m_nPaperWidth > 0 && read.m_nPaperHeight > 0 &&
               (read.m_nOrientation == kPortrait || read.m_nOrientation == kLandscape);
  for (int32_t e : edges) sound = sound && e >= 0;
  if (!sound) {
    ar.SetFailed("page setup: a size, orientation or margin out of range");
    return TXSuccess::Failure();
  }
  // Fields() is a tuple of references, so this assignment writes through to the members, and only
  // after every check has passed.
  Fields() = read.Fields();
  return TXSuccess::Success();
}

bool TXDocPageSetup::operator==(const TXDocPageSetup& other) const { return Fields() == other.Fields(); }

bool TXDocPageSetup::LoadFromStorage(TXStorage* storage) {
  TXScopedStreamReader stream(storage, kStreamName);
  if (!stream.IsOpen()) return false;
  TXArchiveIn ar(stream.In(), Header());
  return ar.IsValid() && SerializeIn(ar).Succeeded();
}

bool TXDocPageSetup::SaveToStorage(TXStorage* storage) const {
  TXScopedStreamWriter stream(storage, kStreamName);
  if (!stream.IsOpen()) return false;
  bool ok;
  {
    // The block ends the archive's life before the stream under it is closed.
    TXArchiveOut ar(stream.Out(), Header());
    ok = const_cast<TXDocPageSetup*>(this)->SerializeOut(ar).Succeeded();
    // Flush stands first so that it runs even when writing a field has already failed; Close below
    // is placed first likewise.
    ok = ar.Flush() && ok;
  }
  return stream.Close().Succeeded() && ok;
}
