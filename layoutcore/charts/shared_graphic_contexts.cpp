#include "layoutcore/charts/shared_graphic_contexts.h"

#include <array>
#include <memory>

#include "layoutcore/charts/context_graphic.h"

namespace {

struct SharedState {
  std::unique_ptr<TXContextGraphic> first;
  std::unique_ptr<TXContextGraphic> second;
  std::unique_ptr<std::array<uint8_t, 16>> record;
};

SharedState& State() {
  static SharedState state;
  return state;
}

}  // namespace

void InitSharedGraphicContexts() {
  SharedState& s = State();
  s.first = std::make_unique<TXContextGraphic>(0, 0, 1);
  // The second has its own line and fill.
  s.second = std::make_unique<TXContextGraphic>(1, 1, 1);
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

TXContextGraphic* GetSharedGraphicContext(int index) {
  SharedState& s = State();
  if (index == 0) return s.first.get();
  if (index == 1) return s.second.get();
  return nullptr;
}
