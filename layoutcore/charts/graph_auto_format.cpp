/*
 * Puts display options on a chart block by way of a format record, in which an option counts only
 * when its bit is set. The TXGraphAutoFormat constructor does all the applying: it resets the
 * block's format, then sets the graph type, the groups with their series, the axes and the 3-D
 * angles. AutoFormat picks a type from the block's variables and applies the record
 * TXAutoFormatRecord builds for it. RunAutoFormatWizard has a record filled over the message bus
 * and applies it by the same constructor once the user confirms.
 */
#include "layoutcore/charts/graph_auto_format.h"

#include <algorithm>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "eventwire/bus.h"
#include "layoutcore/charts/context_graphic.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_components.h"
#include "layoutcore/charts/graph_serie.h"

namespace {

using R = TXGraphFormatRecord;

// Both ends count as inside. A value out of range is passed over and leaves what the reset set.
bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

}  // namespace

TXGraphAutoFormat::TXGraphAutoFormat(const TXGraphFormatRecord* record, TXGraphBlockFmt* block) : m_pBlock(block) {
  if (!record || !m_pBlock) return;
  const R& r = *record;
  const auto on = [&](uint16_t bit) { return (r.m_nOptions & bit) != 0; };
  const auto more = [&](uint16_t bit) { return (r.m_nMoreOptions & bit) != 0; };
  // The reset has to come first, or it would wipe out the options set below. A null record or
  // block returns before it and leaves the block untouched.
  m_pBlock->ResetFormat();
  TXGraphBlockFmt::ResetStyleCounter();
  TXGraphBlockFmt::ResetColorCounter();
  if (on(R::kGraphType) && In(r.m_nGraphType, 0, 3)) m_pBlock->SetType(r.m_nGraphType);
  for (int g = 0; g < m_pBlock->GetGroupCount(); ++g) {
    TXGraphGroup* group = m_pBlock->GetGroup(g);
    if (on(R::kGroupType) && In(r.m_nGroupType, 0, 4)) group->SetType(r.m_nGroupType);
    if (on(R::kGroupSubType) && In(r.m_nGroupSubType, 0, 2)) group->SetSubType(r.m_nGroupSubType);
    if (on(R::kDropLines)) group->SetDropLinesVisible(r.m_nDropLines != 0);
    if (on(R::kHiLoLines)) group->SetHiLoLinesVisible(r.m_nHiLoLines != 0);
    if (on(R::kUpDownBars)) group->SetUpDownBarsVisible(r.m_nUpDownBars != 0);
    if (on(R::kGapWidth)) group->SetGapWidth(r.m_nGapWidth);
    if (on(R::kOverlap)) group->SetOverlap(r.m_nOverlap);
    if (on(R::kDataLabels) && In(r.m_nDataLabelType, 0, 4)) group->SetDataLabelType(r.m_nDataLabelType);
    for (int j = 0; j < group->GetSerieCount(); ++j) {
      TXGraphSerie* serie = group->GetSerie(j);
      if (on(R::kMarkers)) {
        // A marker left as constructed is automatic, so a non-zero m_nMarkers needs no further
        // setting.
        TXGraphMarker marker;
        if (r.m_nMarkers == 0) marker.SetStyleIndex(-1);  // neither automatic nor shown
        serie->SetMarker(0, marker);
      }
      // Point 0 too when the reset left none: the points grown later copy
      // whether it has a line, so the series stays without one.
      if (more(R::kNoLines) && r.m_nNoLines != 0)
        for (int i = std::max(serie->GetDataFormatCount(), 1); i-- > 0;)
          if (serie->GetDataFormat(i)->GetBorder()) serie->SetDataPointNoBorder(i);
    }
  }
  // Slot 0 of the record's axis arrays belongs to axis 2, slot 1 to axis 0 and slot 2 to axis 1.
  // The option bits are named by axis, so k = 1 tests kScaleAxis0 and reads m_nScaleType[1].
  const int axes[3] = {2, 0, 1};  // the record's order
  for (int k = 0; k < 3; ++k) {
    TXGraphAxisFormat* axis = m_pBlock->GetAxis(axes[k], 0);
    if (!axis) continue;
    if (on(k == 0 ? R::kScaleAxis2 : k == 1 ? R::kScaleAxis0 : R::kScaleAxis1) && In(r.m_nScaleType[k], 0, 1))
      axis->SetScaleType(r.m_nScaleType[k]);
    if (on(k == 0 ? R::kGridAxis2 : k == 1 ? R::kGridAxis0 : R::kGridAxis1))
      axis->SetMajorGridlines(r.m_nGridlines[k] != 0);
  }
  if (more(R::kElevation)) m_pBlock->SetElevation(r.m_nElevation);
  // The cast through 16 bits keeps a negative value from widening to 32 bits: -1 becomes 65535,
  // not 4294967295.
  if (more(R::kRotation)) m_pBlock->SetRotation(static_cast<uint32_t>(static_cast<uint16_t>(r.m_nRotation)));
}

TXGraphFormatRecord TXAutoFormatRecord(int graphType) {
  R r;
  r.m_nGraphType = graphType;
  r.m_nOptions = R::kGraphType;
  // Sets a gridline value together with its bit, as the value alone would be ignored. `k` is the
  // record's slot, not the axis number.
  auto grid = [&](int k, int32_t v, uint16_t bit) {
    r.m_nGridlines[k] = v;
    r.m_nOptions |= bit;
  };
  switch (graphType) {
    case 0:
    case 1:
      r.m_nGroupType = 1;
      r.m_nGroupSubType = 0;
      r.m_nScaleType[1] = 0;
      r.m_nOptions |= R::kGroupType | R::kGroupSubType | R::kScaleAxis0 | R::kGapWidth | R::kDataLabels | R::kMarkers;
      grid(0, 1, R::kGridAxis2);
      grid(1, 1, R::kGridAxis0);
      r.m_nGapWidth = graphType == 0 ? 100 : 50;
      r.m_nDataLabelType = 0;
      r.m_nMarkers = 0;
      r.m_nNoLines = 0;
      // Plain assignment, so the branch for type 1 must add its bits after it. With m_nNoLines at
      // 0 this bit changes nothing when the record is applied.
      r.m_nMoreOptions = R::kNoLines;
      if (graphType == 0) {
        r.m_nOverlap = 0;
        r.m_nOptions |= R::kOverlap;
      } else {
        grid(2, 0, R::kGridAxis1);
        r.m_nElevation = 25;
        r.m_nRotation = 25;
        r.m_nMoreOptions |= R::kElevation | R::kRotation;
      }
      break;
    case 2:
      r.m_nGroupType = 2;
      r.m_nScaleType[0] = r.m_nScaleType[1] = 0;
      r.m_nOptions |= R::kGroupType | R::kScaleAxis2 | R::kScaleAxis0 | R::kDataLabels | R::kMarkers;
      grid(0, 0, R::kGridAxis2);
      grid(1, 0, R::kGridAxis0);
      r.m_nDataLabelType = 0;
      r.m_nMarkers = 1;
      r.m_nNoLines = 1;
      r.m_nMoreOptions = R::kNoLines;
      break;
    // Takes type 3 and also any value outside 0-3; such a type stays in the record but fails the
    // range check when applied.
    default:
      r.m_nGroupType = 4;
      r.m_nDataLabelType = 3;
      r.m_nOptions |= R::kGroupType | R::kDataLabels;
      r.m_nElevation = 0;
      r.m_nRotation = 0;
      r.m_nNoLines = 0;
      r.m_nMoreOptions = R::kElevation | R::kRotation | R::kNoLines;
      break;
  }
  return r;
}

TXSuccess TXGraphBlockFmt::AutoFormat() {
  // Read before the two resets, so the choice of type below rests on the group count the block
  // came with.
  const int n = GetGroupCount();
  ResetFormat();
  ResetLayout();
  int type = 0;
  // A variable on axis 1 decides alone. Otherwise the measure test comes last and wins over the
  // pie: one group of one series with a single measure on axis 0 gets type 2, not 3.
  if (GetAxisVariableCount(1) > 0) {
    type = 1;
  } else {
    if (n == 1 && GetGroup(0) && GetGroup(0)->GetSerieCount() == 1) type = 3;
    const TXVariableDictionnary* dict = GetDictionary();
    if (GetAxisVariableCount(0) == 1 && dict && dict->IsMeasure(GetAxisVariable(0, 0))) type = 2;
  }
  SetType(type);
  const TXGraphFormatRecord record = TXAutoFormatRecord(type);
  // The constructor resets the format once more and sets the type again from the record's own bit.
  TXGraphAutoFormat apply(&record, this);
  return TXSuccess::Success();
}

int TXGraphBlockFmt::RunAutoFormatWizard() {
  TXGraphFormatRecord record;
  // The messages carry the address of this pointer, so a receiver could point it at another
  // record; `record` itself is what gets applied.
  TXGraphFormatRecord* slot = &record;
  TXChartAutoFormatMsg create(nullptr, &slot);
  create.m_nCommand = TXMsg::kCmdNew;
  // Returning here skips both release messages, as nothing was created.
  if (create.m_nTarget == 0 || TXBus::SendMessage(create).Failed()) return 0;  // no wizard
  auto* wizard = create.GetResult<TXChartAutoFormatWizard>();
  int applied = 0;
  // Any answer but 1 leaves the block as it was, yet the release messages below are still sent.
  if (wizard && wizard->Run() == 1) {
    TXGraphAutoFormat apply(&record, this);  // always the caller's own record
    applied = 1;
  }
  TXChartAutoFormatMsg release(nullptr, &slot);
  release.m_nCommand = TXMsg::kCmdRelease;
  // Hands back the wizard the first message delivered, so the receiver knows which one to release;
  // the engine's release follows after it.
  release.SetResult(wizard);
  (void)TXBus::SendMessage(release);  // the wizard is gone either way
  TXChartAutoFormatMsg engine(nullptr, &slot);
  engine.m_nCommand = TXMsg::kCmdReleaseEngine;
  (void)TXBus::SendMessage(engine);
  return applied;
}
