/*
 * Applies a chart format, given by the user agent as key=value lines, to a record that the caller
 * owns. Run asks the question, lets Fill parse the answer into a copy of the record, and writes
 * the copy back only if every line was accepted. Fill is driven by a table that maps each key to
 * its destination and option bit, so a new option of an existing sort needs just a new row.
 */
#include "chartwiz/chart_format_wizard.h"

#include <climits>
#include <new>
#include <sstream>
#include <string>

#include "eventwire/instance_engine.h"
#include "widgetkit/message_box.h"
#include "widgetkit/user_agent.h"

namespace {

using R = TXGraphFormatRecord;

// Each row has one destination: wide if set, else narrow if set, else the array slot that index
// selects.
struct Field {
  const char* key;
  int32_t R::*wide;   // a 32-bit field, or
  int16_t R::*narrow; // a 16-bit one
  int index;          // into an array field (-1: none)
  uint16_t bit;
  bool more;          // the bit is one of m_nMoreOptions
};

// Index 0 to 2 selects a scale slot and 10 to 12 a gridline slot. The slots follow the axis order
// 2, 0, 1, so "grid0" has index 11 and lands in m_nGridlines[1].
const Field kFields[] = {
    {"type", &R::m_nGraphType, nullptr, -1, R::kGraphType, false},
    {"group", &R::m_nGroupType, nullptr, -1, R::kGroupType, false},
    {"subtype", &R::m_nGroupSubType, nullptr, -1, R::kGroupSubType, false},
    {"droplines", &R::m_nDropLines, nullptr, -1, R::kDropLines, false},
    {"hilolines", &R::m_nHiLoLines, nullptr, -1, R::kHiLoLines, false},
    {"updownbars", &R::m_nUpDownBars, nullptr, -1, R::kUpDownBars, false},
    {"labels", &R::m_nDataLabelType, nullptr, -1, R::kDataLabels, false},
    {"markers", &R::m_nMarkers, nullptr, -1, R::kMarkers, false},
    {"nolines", &R::m_nNoLines, nullptr, -1, R::kNoLines, true},
    {"gap", nullptr, &R::m_nGapWidth, -1, R::kGapWidth, false},
    {"overlap", nullptr, &R::m_nOverlap, -1, R::kOverlap, false},
    {"elevation", nullptr, &R::m_nElevation, -1, R::kElevation, true},
    {"rotation", nullptr, &R::m_nRotation, -1, R::kRotation, true},
    {"scale2", nullptr, nullptr, 0, R::kScaleAxis2, false},
    {"scale0", nullptr, nullptr, 1, R::kScaleAxis0, false},
    {"scale1", nullptr, nullptr, 2, R::kScaleAxis1, false},
    {"grid2", nullptr, nullptr, 10, R::kGridAxis2, false},
    {"grid0", nullptr, nullptr, 11, R::kGridAxis0, false},
    {"grid1", nullptr, nullptr, 12, R::kGridAxis1, false},
};

}  // namespace

// Writes fields as it goes, so after an error the record holds the lines read before it; callers
// pass a copy. When a key is repeated, the later value wins.
TXString TXChartFormatWizardStandIn::Fill(const TXString& choice, TXGraphFormatRecord& record) {
  std::istringstream in(choice.str());
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    // Without '=' the whole line becomes the key and ok stays false, so the line is refused.
    const size_t eq = line.find('=');
    const std::string key = line.substr(0, eq);
    const Field* field = nullptr;
    for (const Field& f : kFields)
      if (key == f.key) field = &f;
    bool ok = false;
    const long value = eq == std::string::npos ? 0 : TXString(line.substr(eq + 1)).ToLong(&ok);
    if (!field || !ok) return "the option \"" + TXString(line) + "\" cannot be read";
    // Checked before the casts below, which would otherwise change the value: gap=40000 is refused
    // for a 16-bit field, while type=40000 fits its 32-bit one.
    if (field->narrow ? (value < SHRT_MIN || value > SHRT_MAX) : (value < INT_MIN || value > INT_MAX))
      return "the option \"" + TXString(line) + "\" is out of range";
    if (field->wide) record.*(field->wide) = static_cast<int32_t>(value);
    else if (field->narrow) record.*(field->narrow) = static_cast<int16_t>(value);
    else if (field->index < 10) record.m_nScaleType[field->index] = static_cast<int32_t>(value);
    else record.m_nGridlines[field->index - 10] = static_cast<int32_t>(value);
    (field->more ? record.m_nMoreOptions : record.m_nOptions) |= field->bit;
  }
  return TXString();
}

uint16_t TXChartFormatWizardStandIn::Run() {
  // The slot is read at Run, not at construction, so the record it points to now is the one
  // filled.
  TXGraphFormatRecord* record = m_ppRecord ? *m_ppRecord : nullptr;
  if (!record) return kCancelled;
  TXQuestion q;
  q.kind = TXQuestionKind::OutsideDialog;
  q.className = kDialogClass;
  q.text = "Choose the chart's format";
  q.defaultAnswer = kCancelled;
  q.choices = {kFinished, kCancelled};
  TXString choice;
  if (TXUserAgent::Get().Ask(q, nullptr, &choice) != kFinished) return kCancelled;
  // Options the answer does not mention keep their present values and bits.
  TXGraphFormatRecord filled = *record;
  if (TXString why = Fill(choice, filled); !why.IsEmpty()) {
    (void)TXMessageBox("The chart cannot be formatted: " + why);  // an information: only OK
    return kCancelled;
  }
  *record = filled;
  return kFinished;
}

TXSuccess TXChartFormatWizardProcessMessage(TXMsg& msg) {
  return TXServeInstances<TXChartAutoFormatWizard>(msg, [](TXMsg& m) -> TXChartAutoFormatWizard* {
    auto* w = dynamic_cast<TXChartAutoFormatMsg*>(&m);
    if (!w) return nullptr;
    return new (std::nothrow) TXChartFormatWizardStandIn(w->m_ppRecord);
  });
}

TX_SINGLE_AGENT_MODULE("chartwiz", TXChartFormatWizardProcessMessage)
