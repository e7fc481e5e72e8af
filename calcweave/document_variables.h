#pragma once
// The document keywords: seventeen function variables that formulas of a
// report may use ("=NumberOfRows(\"Sales\")", "=Page()", "=Author()", ...).
// Registration adds each keyword to the calculator's dictionary, under its
// fixed name, only when no variable has that name yet (a variable of the
// user keeps its own definition):
//
//   TXSuccess ok;
//   RegisterDocumentVariables(&calc, ok, report);     // or calc.RegisterDocumentVariables(report)
//
// The value functions keep no state: each evaluation finds the report
// through the calculator of the calling thread (TXGetVariableContext), and
// from it the document engine (summary, name, general data manager with its
// data providers) and the report's owner (the session: user name, domain
// catalogue, rights), and pushes one value. A default value is pushed in
// every case; the function reports failure when its data provider (or
// prompt) is not found. The SQL and the connection of a provider are shown
// only to a user who holds rights 27 and 32 (else an error value).

#include <cstdint>

#include "dataforge/dictionary/eval_stack.h"
#include "fndkit/success.h"

class TXReportCalculator;
class TXReportInterface;
class TXVariableDictionnary;

// One keyword: its name and the definition record of its value function.
struct TXDocumentKeyword {
  const char* name;
  TXFunctionDefinition definition;
};

// The keywords in registration order.
const TXDocumentKeyword* TXGetDocumentKeywords(int& count);

// Adds each keyword whose name no variable of the dictionary has yet.
void TXAddDocumentKeywords(TXVariableDictionnary& dictionary);

// Fails, registering nothing, without a report or when the calculator has no
// dictionary; otherwise records the report in the calculator and adds the
// keywords whose names are free.
void RegisterDocumentVariables(TXReportCalculator* calculator, TXSuccess& out, TXReportInterface* report);

// The right that shows a provider's SQL text, and its connection.
inline constexpr uint32_t kTXRightDataProviderSql = 27;
inline constexpr uint32_t kTXRightConnection = 32;

// The value functions (out success, argument list, call).
void TXDocVarNumberOfPages(TXSuccess& out, const TXArgumentList& args, TXCall& call);
void TXDocVarPage(TXSuccess& out, const TXArgumentList& args, TXCall& call);
void TXDocVarAuthor(TXSuccess& out, const TXArgumentList& args, TXCall& call);
void TXDocVarNumberOfRows(TXSuccess& out, const TXArgumentList& args, TXCall& call);
void TXDocVarConnection(TXSuccess& out, const TXArgumentList& args, TXCall& call);
void TXDocVarDataProviderSql(TXSuccess& out, const TXArgumentList& args, TXCall& call);
void TXDocVarDomain(TXSuccess& out, const TXArgumentList& args, TXCall& call);
void TXDocVarDataProviderType(TXSuccess& out, const TXArgumentList& args, TXCall& call);
void TXDocVarNumberOfDataProviders(TXSuccess& out, const TXArgumentList& args, TXCall& call);
void TXDocVarLastExecutionDate(TXSuccess& out, const TXArgumentList& args, TXCall& call);
void TXDocVarLastExecutionTime(TXSuccess& out, const TXArgumentList& args, TXCall& call);
void TXDocVarDocumentName(TXSuccess& out, const TXArgumentList& args, TXCall& call);
void TXDocVarDocumentDate(TXSuccess& out, const TXArgumentList& args, TXCall& call);
void TXDocVarDocumentTime(TXSuccess& out, const TXArgumentList& args, TXCall& call);
void TXDocVarUserResponse(TXSuccess& out, const TXArgumentList& args, TXCall& call);
void TXDocVarCurrentUser(TXSuccess& out, const TXArgumentList& args, TXCall& call);
void TXDocVarLastPrintDate(TXSuccess& out, const TXArgumentList& args, TXCall& call);
