/*
 * Archives a colour as red, green, blue; both operators must keep this order.
 */
#include "widgetkit/color.h"

#include "fndkit/archive.h"

TXArchiveOut& operator<<(TXArchiveOut& ar, const TXColor& c) { return ar << c.red << c.green << c.blue; }

TXArchiveIn& operator>>(TXArchiveIn& ar, TXColor& c) { return ar >> c.red >> c.green >> c.blue; }
