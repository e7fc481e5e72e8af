/*
 * Both constructors set the same kind; only the key differs.
 */
#include "calcweave/wizard_key.h"

TXWizardKey::TXWizardKey() : m_strKind("WIZ_DP") {}
TXWizardKey::TXWizardKey(const TXString& key) : m_strKey(key), m_strKind("WIZ_DP") {}
TXWizardKey::~TXWizardKey() = default;
