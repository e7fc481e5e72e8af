/*
 * Implements the dynamic-type support of TXBusSideObject, with TXFirst as its base.
 */
#include "fndkit/bus_side_object.h"

TX_IMPLEMENT_DYNAMIC(TXBusSideObject, TXFirst)
