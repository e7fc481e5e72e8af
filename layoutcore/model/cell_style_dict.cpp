#include "layoutcore/model/cell_style_dict.h"

TX_IMPLEMENT_DYNCREATE(TXCellStyleDict, TXFirst)

TXCellStyleDict::~TXCellStyleDict() = default;

TXCellStyleDict* TXCellStyleDict::CreateNew(_TXReport* report) const { return new TXCellStyleDict(report); }
