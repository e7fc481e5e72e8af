/*
 * Archive reads, archive writes and the common operation touch neither archive nor object and just
 * report success.
 */
#include "calcweave/calc_object.h"

TX_IMPLEMENT_DYNAMIC(TXCalcObject, TXFirst)

TXCalcObject::~TXCalcObject() = default;
TXSuccess TXCalcObject::SerializeIn(TXArchiveIn&) { return TXSuccess::Success(); }
TXSuccess TXCalcObject::SerializeOut(TXArchiveOut&) { return TXSuccess::Success(); }
TXSuccess TXCalcObject::Common() { return TXSuccess::Success(); }
