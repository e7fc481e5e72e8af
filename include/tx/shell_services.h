#pragma once
// The interfaces of the bus engines the program's application engine calls
// on: the document exchange ("DX"), the batch client ("BATCHCLIENT"), the
// version 3.1 migration agent ("READ31"), the new-document wizard
// ("DOCWIZ_NEWFILE") and the analysis module's link ("CUBEROAMER").
//
// Each engine answers command 1 (sender: the application's bus client) with
// a new instance in the result, deletes the instance given with command 2,
// and takes command 3 (empty result) after a successful 2:
//
//   TXMsg get(client, "DX");
//   get.m_nCommand = TXMsg::kCmdNew;
//   if (TXBus::SendMessage(get).Succeeded()) {
//     auto* dx = static_cast<TXDocExchange*>(get.GetResult());
//     ... dx->OnCommand(id) ...
//   }
//
// Commands go to an instance's command target by id: it answers whether it
// handled the command.

#include <cstdint>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"
#include "tx/drill_interfaces.h"
#include "tx/msg.h"

class TXDataProvider;
class TXDocEngine;
class TXFileDescriptor;
class TXGeneralDataManager;
class TXStorage;

class TXDocExchange {
 public:
  virtual ~TXDocExchange();
  virtual bool OnCommand(uint16_t commandId) = 0;
  // Looks for documents received through the named driver and offers them
  // to the user; `result` says whether the check could run.
  virtual void CheckReceivedDocuments(TXSuccess& result, const TXString& driver) = 0;
};

struct TXWebParametersDlg;

class _TXBatchClient {
 public:
  virtual ~_TXBatchClient();
  // 39897 opens the batch-client dialog, 39977 sends the active document.
  virtual bool OnCommand(uint16_t commandId) = 0;
  // Reads the batch script "BATCH_SCRIPT" stored in an open document
  // container (a storecon container) into `script`; success when it is
  // there (an empty one included).
  virtual void ReadBatchScript(TXSuccess& result, TXStorage* storage, TXString& script) {
    (void)storage;
    script.Empty();
    result = TXSuccess::Failure();
  }
  // The web-publishing dialog on the record (jobpublish's); TXTrue when
  // the user confirmed it. A client without one answers TXFalse.
  virtual TXBool RunWebDialogBox(TXWebParametersDlg& parameters) {
    (void)parameters;
    return TXFalse;
  }
};

class TXReportInterface;

// The version 3.1 migration agent, in its slot order.
class TX31MigrationInterface {
 public:
  virtual ~TX31MigrationInterface();
  // A new document converted from a version 3.1 report or query file
  // (.req, .sql); null when the conversion made no document.
  virtual TXDocEngine* Open31Document(const TXFileDescriptor* file) = 0;
  // Reads the table or crosstab report file `name` of the folder into the
  // report; 1 when it was read, else 0.
  virtual int Read31ReportFile(const TXString& directory, const TXString& name, int32_t fileType,
                               TXReportInterface* report) {
    (void)directory, (void)name, (void)fileType, (void)report;
    return 0;
  }
  // The lists of values of a domain's objects; failure without a domain.
  virtual TXSuccess Convert31ListsOfValues(void* domain, const TXString& directory) {
    (void)domain, (void)directory;
    return TXSuccess::Failure();
  }
  // The list of values of the first object of the domain named `domain`
  // whose query file `find` gives (context, the list's file name, out the
  // file's folder -> the query file, "" for none); failure when the domain
  // cannot be opened.
  using TX31LovQueryFinder = TXString (*)(void* context, const TXString& file, TXString& directory);
  virtual TXSuccess Convert31ListOfValues(const TXString& domain, void* context, TX31LovQueryFinder find) {
    (void)domain, (void)context, (void)find;
    return TXSuccess::Failure();
  }
};

// The new-document wizard: asked when command 1 arrives; its answer is 1
// when the user finished it (then the chosen source text, template and data
// item say what the first sheet is made of), 2 when cancelled.
class TXNewFileWizard {
 public:
  virtual ~TXNewFileWizard();
  virtual uint16_t GetAnswer() = 0;
  virtual TXString GetSheetSourceText() = 0;
  // The template number, or 0 for none.
  virtual int32_t GetTemplate() = 0;
  // The data provider the wizard made (owned by the data manager).
  virtual TXDataProvider* GetDataItem() = 0;
};

// The wizard's message: three words after the result.
class TXNewFileWizardMsg : public TXMsg {
 public:
  static constexpr const char* kEngineName = "DOCWIZ_NEWFILE";
  explicit TXNewFileWizardMsg(const TXBusClient* sender) : TXMsg(sender, kEngineName) {}
  ~TXNewFileWizardMsg() override;
  TXGeneralDataManager* m_pDataManager = nullptr;
  uint32_t m_nNewDocument = 0;
  uint32_t m_nStartup = 0;
};

// The analysis module's link ("CUBEROAMER" command 5, drill_interfaces.h):
// the shell only probes it.
