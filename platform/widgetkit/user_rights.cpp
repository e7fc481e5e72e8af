#include "widgetkit/user_rights.h"

#include <mutex>

namespace {
std::mutex g_mu;
TXUserRightsSource& Source() {
  static TXUserRightsSource source;
  return source;
}
}  // namespace

int TXCheckUserRight(uint32_t right) {
  TXUserRightsSource source;
  {
    std::lock_guard lock(g_mu);
    source = Source();
  }
  if (!source) return kTXRightHeld;
  const int answer = source(right);
  // An answer that is none of the three is a refusal: a right is held only
  // when the table says so.
  return answer == kTXRightHeld || answer == 2 ? answer : 3;
}

void TXSetUserRightsSource(TXUserRightsSource source) {
  std::lock_guard lock(g_mu);
  Source() = std::move(source);
}
