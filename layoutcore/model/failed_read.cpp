/*
 * Cleans up after a failed read in two passes over the objects made since a mark: formats first
 * drop their links, then the archive deletes the objects.
 */
#include "layoutcore/model/failed_read.h"

#include "fndkit/archive.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_cap_item_fmt.h"
#include "layoutcore/model/section_fmt.h"

void TXDeleteFormatsReadSince(TXArchiveIn& ar, size_t mark) {
  for (TXFirst* object : ar.GetObjectsCreatedSince(mark)) {
    // Objects of classes not named here have no links cut but still reach the delete pass.
    if (auto* section = dynamic_cast<TXSectionFmt*>(object)) section->ForgetLinksAfterFailedRead();
    else if (auto* band = dynamic_cast<TXSectionCapFmt*>(object)) band->ForgetLinksAfterFailedRead();
    else if (auto* alt = dynamic_cast<TXReportZoneAltFmt*>(object)) alt->ForgetLinksAfterFailedRead();
    else if (auto* item = dynamic_cast<TXSectionCapItemFmt*>(object)) item->ForgetLinksAfterFailedRead();
  }
  ar.DeleteObjectsCreatedSince(mark);
}
