// Editing a report block's grid beyond lines and sections: cells next to a
// cell, total lines and columns modelled on the body, cells moved from a
// footer to its header, the zones' styles exchanged with a block style
// description, and the looks of a converted block's cells.

#include <memory>

#include "layoutaid/cell_style.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "utilkit/dword_list.h"

void TXReportBlockFmt::CopyCellLooks(const TXOwnedPtrArrayOf<TXAxisEntry>& entries, const TXReportBlockFmt& old) {
  if (!m_pZones) return;
  for (int i = 0; i < m_pZones->GetCount(); ++i) {
    TXReportZoneFmt* zone = m_pZones->GetAt(i);
    for (int l = 0; l < zone->GetLineCount(0, 0); ++l) {
      TXCellFmt* previous = nullptr;
      for (int p = 0; p < zone->GetCellCount(0, 0, l); ++p) {
        auto* cell = dynamic_cast<TXCellFmt*>(zone->GetCell(0, 0, p, l));
        if (!cell) continue;
        const TXCellFmt* model = nullptr;
        if (cell->IsAggregatable())
          for (int e = 0; e < entries.GetSize() && !model; ++e)
            if (entries.GetAt(e) && entries.GetAt(e)->GetVariable() == cell->GetVariable())
              model = old.GetAxisEntryCell(entries.GetAt(e));
        const bool matched = model != nullptr;
        if (!model) model = previous;
        previous = cell;
        if (!model || model == cell) continue;
        if (model->GetCellStyle()) cell->SetCellStyle(new TXCellStyle(*model->GetCellStyle()));
        TXDWordList ids;
        model->GetAlerterIds(ids);
        cell->SetAlerters(ids);
        if (!matched && cell->PassesTestA() && cell->GetCellStyle())
          if (TXNumberFormatContext* formats = Get_GblNumberFormatContext())
            cell->GetCellStyle()->SetNumberFormat(TXNumberFormatIndex(formats->GetDefaultPercent(), true));
      }
    }
  }
}
