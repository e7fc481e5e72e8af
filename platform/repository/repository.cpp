/*
 * Out-of-line destructors give these classes one home for their vtables.
 */
#include "repository/repository.h"

TXRepositoryConnection::~TXRepositoryConnection() = default;
TXRepository::~TXRepository() = default;
TXRepositoryMsg::~TXRepositoryMsg() = default;
