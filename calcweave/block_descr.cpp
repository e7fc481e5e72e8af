#include "calcweave/block_descr.h"

TXBlockDescr::~TXBlockDescr() = default;
