#pragma once
// The message ids of the version 3.1 migration and the file types of a 3.1
// document. Failures carry their message id in the upper 16 bits of a
// TXSuccess (Make31Error); the texts are provhub's own (migration_texts.cpp).

#include <cstdint>

#include "fndkit/success.h"

namespace tx31 {

// File types of a version 3.1 document (fndkit has no extensions for them).
inline constexpr int32_t kFileQuery = 170;      // NAME.REQ
inline constexpr int32_t kFilePersonal = 171;   // NAME.ASC
inline constexpr int32_t kFileVariables = 177;  // NAME.VAR
inline constexpr int32_t kFileSql = 178;        // NAME.SQL
// The log of silent conversions, in the data folder.
inline constexpr int32_t kFileLog = 50;

enum : uint16_t {
  kMsgEndField = 19690,
  kMsgDateFormat = 19691,
  kMsgFileCaption = 19692,
  kMsgCannotMake = 19693,
  kMsgNoProvider = 19694,
  kMsgBadHeader = 19695,
  kMsgNoDomain = 19697,
  kMsgDomainNotOpened = 19698,
  kMsgBadPersonalQuery = 19699,
  kMsgBadReportFile = 19701,
  kMsgAskMissingDomain = 19703,
  kMsgConversionCaption = 19704,
  kMsgSilentNoPersonal = 19705,
  kMsgSilentNoQuery = 19706,
  kMsgSqlTooLarge = 19707,
  kMsgMissingCompanion = 19708,
  kMsgNoReportFile = 19709,
  kMsgPersonalDropped = 19710,
  kMsgStatusStart = 19711,
  kMsgStatusDomain = 19712,
  kMsgStatusQuery = 19713,
  kMsgStatusRequest = 19714,
  kMsgStatusPrompts = 19715,
  kMsgStatusColumns = 19716,
  kMsgStatusProvider = 19717,
  kMsgStatusCrosstab = 19718,
  kMsgStatusTable = 19719,
  kMsgStatusChart = 19720,
  kMsgCellsTitle = 19721,
  kMsgCellsText = 19722,
  kMsgVariablesRead = 19723,
  kMsgPassTranslate = 19724,
  kMsgPassText = 19725,
  kMsgPassVariables = 19726,
  kMsgPassCollisions = 19727,
  kMsgPassCells = 19728,
  kMsgVariablesFile = 19729,
  kMsgTableName = 19730,
  kMsgCrosstabName = 19731,
  kMsgChartName = 19732,
  // Another conversion is running in this process.
  kMsgBusy = 19733,
  // The list-of-values engine made or took no list.
  kMsgNoListOfValues = 19734,
};

// A failure carrying the message id (upper 16 bits) and state 0.
inline TXSuccess Make31Error(uint16_t messageId) { return TXSuccess::Failure(messageId); }
inline uint16_t ErrorIdOf(TXSuccess s) { return static_cast<uint16_t>(s.GetCode() >> 16); }

// Registers provhub's texts (once; later calls do nothing).
void RegisterTexts();

}  // namespace tx31
