/*
 * Forwards lookups, test texts and their reset to the shared text pool, keeping no state of its
 * own here.
 */
#include "widgetkit/resource_texts.h"

#include "textpool/text_pool.h"

bool TXResourceTexts::Find(UINT id, TXString* text) { return TXTextPool::Find(id, text); }

TXString TXResourceTexts::Get(UINT id) { return TXTextPool::Get(id); }

void TXResourceTexts::Set(UINT id, const TXString& text) { TXTextPool::Set(id, text); }

void TXResourceTexts::ResetForTests() { TXTextPool::ResetForTests(); }
