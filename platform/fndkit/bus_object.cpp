/*
 * Implements the dynamic-type support of TXBusObject, with TXFirst as its base.
 */
#include "fndkit/bus_object.h"

TX_IMPLEMENT_DYNAMIC(TXBusObject, TXFirst)
