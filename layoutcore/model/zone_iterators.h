#pragma once
// Cursors over the items of a zone alternative (or of a zone's alternative
// in use), used on the stack:
//
//   TXZoneCellIterator it(zone);
//   while (TXSectionCapItemFmt* item = it.Next()) ...
//
// TXZoneCellIterator walks every item line by line, skipping empty lines;
// TXZoneLineIterator the items of one line; TXZoneColumnIterator the item at
// one position of each line long enough; TXZoneCountingIterator walks like
// the cell iterator and tells the line and position of the item it returned
// last. Null after the last item; an alternative must outlive its cursors
// and not change while they walk.

#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"

class TXZoneCellIterator {
 public:
  explicit TXZoneCellIterator(const TXReportZoneAltFmt* alt) : m_pAlt(alt) {}
  explicit TXZoneCellIterator(const TXReportZoneFmt* zone) : m_pAlt(zone ? zone->GetActiveAlternative() : nullptr) {}
  TXSectionCapItemFmt* Next() {
    while (m_pAlt && m_nLine < m_pAlt->GetLineCount()) {
      if (m_nPosition < m_pAlt->GetCellCount(m_nLine)) {
        m_nLastLine = m_nLine;
        m_nLastPosition = m_nPosition;
        return m_pAlt->GetCell(m_nPosition++, m_nLine);
      }
      ++m_nLine;
      m_nPosition = 0;
    }
    return nullptr;
  }

 protected:
  const TXReportZoneAltFmt* m_pAlt;
  int m_nLine = 0;
  int m_nPosition = 0;
  int m_nLastLine = -1;
  int m_nLastPosition = -1;
};

class TXZoneCountingIterator : public TXZoneCellIterator {
 public:
  using TXZoneCellIterator::TXZoneCellIterator;
  // Line and position of the item Next returned last (-1 before the first).
  int GetLine() const { return m_nLastLine; }
  int GetPosition() const { return m_nLastPosition; }
};

class TXZoneLineIterator {
 public:
  TXZoneLineIterator(const TXReportZoneAltFmt* alt, int line) : m_pAlt(alt), m_nLine(line) {}
  TXZoneLineIterator(const TXReportZoneFmt* zone, int line)
      : m_pAlt(zone ? zone->GetActiveAlternative() : nullptr), m_nLine(line) {}
  TXSectionCapItemFmt* Next() {
    if (!m_pAlt || m_nPosition >= m_pAlt->GetCellCount(m_nLine)) return nullptr;
    return m_pAlt->GetCell(m_nPosition++, m_nLine);
  }

 private:
  const TXReportZoneAltFmt* m_pAlt;
  int m_nLine;
  int m_nPosition = 0;
};

class TXZoneColumnIterator {
 public:
  TXZoneColumnIterator(const TXReportZoneAltFmt* alt, int position) : m_pAlt(alt), m_nPosition(position) {}
  TXZoneColumnIterator(const TXReportZoneFmt* zone, int position)
      : m_pAlt(zone ? zone->GetActiveAlternative() : nullptr), m_nPosition(position) {}
  TXSectionCapItemFmt* Next() {
    while (m_pAlt && m_nLine < m_pAlt->GetLineCount()) {
      int line = m_nLine++;
      if (m_nPosition >= 0 && m_nPosition < m_pAlt->GetCellCount(line)) return m_pAlt->GetCell(m_nPosition, line);
    }
    return nullptr;
  }

 private:
  const TXReportZoneAltFmt* m_pAlt;
  int m_nPosition;
  int m_nLine = 0;
};
