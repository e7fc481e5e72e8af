/*
 * Makes the data source of a new document from one question to the user. The constructor runs the
 * whole dialog: it asks, hands the reply to Apply, and records the outcome in members. Apply reads
 * the reply as key=value lines, builds a provider, adds it to the data manager and loads its data.
 * The message procedure creates the object, so the question is asked while that message is being
 * served.
 */
#include "docwiz/new_file_wizard.h"

#include <memory>
#include <new>
#include <sstream>
#include <string>

#include "eventwire/instance_engine.h"
#include "fndkit/file_descriptor.h"
#include "gdm/data_provider.h"
#include "gdm/general_data_manager.h"
#include "widgetkit/message_box.h"
#include "widgetkit/user_agent.h"

TXNewFileWizardStandIn::TXNewFileWizardStandIn(TXGeneralDataManager* data, bool newDocument, bool startup)
    : m_pData(data) {
  TXQuestion q;
  q.kind = TXQuestionKind::OutsideDialog;
  q.className = kDialogClass;
  q.text = startup ? "Welcome: make a new document from data" : "Make a new document from data";
  (void)newDocument;
  q.defaultAnswer = kCancelled;
  q.choices = {kFinished, kCancelled};
  TXString choice;
  if (TXUserAgent::Get().Ask(q, nullptr, &choice) != kFinished) return;
  if (TXString why = Apply(choice); !why.IsEmpty()) {
    (void)TXMessageBox("The new document cannot be made: " + why);  // an information: only OK
    return;
  }
  // Reached only after Apply has succeeded; cancelling and failing both return earlier.
  m_nAnswer = kFinished;
}

// Returns an empty string on success, otherwise the reason, which the constructor shows to the
// user.
TXString TXNewFileWizardStandIn::Apply(const TXString& choice) {
  if (!m_pData) return "the document has no data manager";
  TXString file, connection, sql;
  std::istringstream in(choice.str());
  for (std::string line; std::getline(in, line);) {
    // Only the first '=' splits, so "sql=SELECT a FROM t WHERE b=1" keeps its condition. Lines
    // without '=' and unknown keys are ignored, and a repeated key overwrites the earlier value.
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const TXString value(line.substr(eq + 1));
    if (key == "data") file = value;
    else if (key == "connection") connection = value;
    else if (key == "sql") sql = value;
    else if (key == "template") {
      bool ok = false;
      long n = value.ToLong(&ok);
      // The range is tested while n is still a long, so the cast to 32 bits below cannot change
      // it.
      if (!ok || n <= 0 || n > 0x7FFFFFFF) return "the template is not a number";
      m_nTemplate = static_cast<int32_t>(n);
    }
  }
  std::unique_ptr<TXDataProvider> provider;
  // Exactly one source is accepted; giving both a file and a connection ends in the last branch.
  if (!file.IsEmpty() && connection.IsEmpty()) {
    provider = std::make_unique<TXTextFileProvider>();
    provider->SetPath(file);
    TXFileDescriptor named(file);
    provider->SetName(named.GetNameWithoutExtension());
  } else if (!connection.IsEmpty() && file.IsEmpty() && !sql.IsEmpty()) {
    provider = std::make_unique<TXSqlProvider>();
    provider->SetConnection(connection);
    provider->SetSql(sql);
    provider->SetName(connection);
  } else {
    return "choose one data file, or a connection and its statement";
  }
  // A name already taken gets a number.
  TXString base = provider->GetName();
  // Each try starts again from base, giving "sales", "sales 2", "sales 3" and not "sales 2 3".
  for (int n = 2; m_pData->FindProvider(provider->GetName()); ++n)
    provider->SetName(TXString::Formatted("%s %d", base, n));
  // Ownership moves to the data manager, and item is a plain pointer to what it now holds.
  TXDataProvider* item = m_pData->AddProvider(std::move(provider));
  if (!item) return "the data provider cannot be added";
  bool changed = false;
  if (m_pData->RefreshProvider(item, changed).Failed()) {
    // The provider's own error is preferred, then the manager's, then a general sentence, so a
    // failure never returns the empty string that means success.
    TXString why = item->GetLastError().IsEmpty() ? m_pData->GetLastError() : item->GetLastError();
    return why.IsEmpty() ? TXString("the data cannot be read") : why;
  }
  m_pItem = item;
  m_strSource = item->GetName();
  return TXString();
}

TXSuccess TXNewFileWizardProcessMessage(TXMsg& msg) {
  return TXServeInstances<TXNewFileWizard>(msg, [](TXMsg& m) -> TXNewFileWizard* {
    auto* w = dynamic_cast<TXNewFileWizardMsg*>(&m);
    // A message of another type yields no instance, because the constructor needs its data manager
    // and flags.
    if (!w) return nullptr;
    return new (std::nothrow) TXNewFileWizardStandIn(w->m_pDataManager, w->m_nNewDocument != 0, w->m_nStartup != 0);
  });
}

TX_SINGLE_AGENT_MODULE("docwiz", TXNewFileWizardProcessMessage)
