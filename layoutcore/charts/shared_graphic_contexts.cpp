/*
 * Keeps the two shared contexts as raw pointers in one static object inside a function. Init
 * releases an earlier pair before it makes a new one, so it can be called repeatedly, and then
 * gives the tracking context its line, fill and drawing mode. Term gives the pair back and the
 * getters read whatever is there.
 */
#include "layoutcore/charts/shared_graphic_contexts.h"

#include "layoutcore/charts/context_graphic.h"
#include "layoutcore/charts/graphic_scene.h"

namespace {

struct SharedState {
  TXContextGraphic* standard = nullptr;
  TXContextGraphic* tracking = nullptr;
};

SharedState& State() {
  static SharedState state;
  return state;
}

const RECT kEmpty{0, 0, 0, 0};

}  // namespace

void InitSharedGraphicContexts() {
  SharedState& s = State();
  TermSharedGraphicContexts();
  TXGraphicScene::ClearCurrent();
  s.standard = new TXContextGraphic(1, 1, 0);
  s.tracking = new TXContextGraphic(1, 1, 0);
  GRABorder line;
  // Copied from the context first, so that what is not set below keeps its present value.
  line.CopyFrom(*s.tracking->GetBorder());
  line.SetFlag(1);
  line.SetDash(3);
  line.SetWidthCode(1);
  line.SetForeColor(TXColor{0, 0, 0});
  s.tracking->SetBorder(line);
  GRAInterior fill;
  fill.CopyFrom(*s.tracking->GetInterior());
  fill.SetFlag(1);
  fill.SetForeColor(TXColor{0, 0, 0});
  s.tracking->SetInterior(fill);
  s.tracking->SetDrawMode(1);
}

void TermSharedGraphicContexts() {
  SharedState& s = State();
  TXContextGraphic::Release(s.standard);
  TXContextGraphic::Release(s.tracking);
  // Cleared so that the count, the getters and a second Term find none.
  s.standard = s.tracking = nullptr;
}

int GetSharedGraphicContextCount() {
  const SharedState& s = State();
  return (s.standard ? 1 : 0) + (s.tracking ? 1 : 0);
}

TXContextGraphic* GetSharedGraphicContext(int index) {
  SharedState& s = State();
  if (index == 0) return s.standard;
  if (index == 1) return s.tracking;
  return nullptr;
}

const RECT& GetSharedEmptyRect() { return kEmpty; }
