/*
 * Defines the virtual destructor of the modifier base out of line.
 */
#include "widgetkit/modifier.h"

TXModifier::~TXModifier() = default;
