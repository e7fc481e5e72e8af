#include "layoutcore/charts/shared_graphic_contexts.h"

#include <array>
#include <memory>

namespace {

// Stand-in for the chart drawing context until the graphic attributes exist.
struct SharedContext {
  bool ownBorderAndInterior = false;
};

struct SharedState {
  std::unique_ptr<SharedContext> first;
  std::unique_ptr<SharedContext> second;
  std::unique_ptr<std::array<uint8_t, 16>> record;
};

SharedState& State() {
  static SharedState state;
  return state;
}

}  // namespace

void InitSharedGraphicContexts() {
  SharedState& s = State();
  s.first = std::make_unique<SharedContext>();
  s.second = std::make_unique<SharedContext>();
  s.second->ownBorderAndInterior = true;
  s.record = std::make_unique<std::array<uint8_t, 16>>();
  s.record->fill(0);
}

void TermSharedGraphicContexts() {
  SharedState& s = State();
  s.first.reset();
  s.second.reset();
  s.record.reset();
}

int GetSharedGraphicContextCount() {
  const SharedState& s = State();
  return (s.first ? 1 : 0) + (s.second ? 1 : 0);
}
