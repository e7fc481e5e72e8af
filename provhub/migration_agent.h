#pragma once
// TX31MigrationAgent: the "READ31" bus engine's agent. The program sends
// command 1 (sender: its bus client), calls Open31Document with a .REQ or
// .SQL file, and sends command 2 with the agent:
//
//   TXDocEngine* doc = agent->Open31Document(&file);   // null: not converted
//
// A conversion makes a new document of the sender's application: a data
// provider over the query's personal data (the .ASC copied as UTF-8 into
// the data folder), one report sheet per report file (.Enn, .Mnn, .Gnn in
// the order of their sorted names) and the variables file's values. Any
// error closes the new document unsaved and removes the copy; errors are
// shown in message boxes, or in silent mode appended to the log "31TO40"
// of the data folder. One conversion runs at a time in a process.

#include <cstdint>
#include <string>
#include <vector>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"
#include "tx/shell_services.h"

class TXBusClient;
class TXFileDescriptor;
class TXProgressWindow;
class TXUserDocEngine;

class TX31MigrationAgent : public TX31MigrationInterface {
 public:
  explicit TX31MigrationAgent(const TXBusClient* sender = nullptr) : m_pSender(sender) {}

  TXDocEngine* Open31Document(const TXFileDescriptor* file) override;
  int Read31ReportFile(const TXString& directory, const TXString& name, int32_t fileType,
                       TXReportInterface* report) override;

  // The lists of values of the domain's objects (domain: a TX31Domain):
  // each object's 3.1 query file of the folder made into its list by the
  // "LOV" engine. An object whose names are no plain file names, or whose
  // query file is missing or does not read, is skipped; failure (19698)
  // without a domain, and (19734) when the engine makes or takes no list.
  TXSuccess Convert31ListsOfValues(void* domain, const TXString& directory) override;
  TXSuccess Convert31ListOfValues(const TXString& domain, void* context, TX31LovQueryFinder find) override;

  // The path of the conversion log.
  static TXString GetLogPath();
  static bool IsConverting();
  static void ResetForTests();

  uint8_t m_nFlags = 1;

 private:
  struct Errors {
    std::vector<uint16_t> ids;
    std::vector<TXString> files;
    void Add(uint16_t id, const TXString& file) {
      ids.push_back(id);
      files.push_back(file);
    }
  };
  TXSuccess Convert(const TXFileDescriptor& file, bool silent, TXProgressWindow& status, TXUserDocEngine*& doc,
                    TXString& copy, Errors& errors);
  TXSuccess ConvertDomainQuery(const struct TXSemanticDomain& domain, const TXFileDescriptor& query, const TXString& personal,
                               const TXString& sqlText, bool silent, TXProgressWindow& status, TXUserDocEngine& doc,
                               std::vector<uint16_t>& shared, TXString& providerName, Errors& errors);
  TXSuccess ConvertReportFiles(const TXString& directory, const std::string& document, TXProgressWindow& status,
                               std::vector<uint16_t>& shared, TXUserDocEngine& doc, const TXString& providerName,
                               Errors& errors);
  TXSuccess Convert31ReportFile(const TXString& path, TXProgressWindow& status, std::vector<uint16_t>& shared,
                                TXUserDocEngine& doc, const TXString& provider, int i, int n);
  void ReportErrors(const Errors& errors, bool silent) const;

  const TXBusClient* m_pSender;
};

// The file names sorted by a shell sort of byte comparisons.
void Sort31FileNames(std::vector<TXString>& names);
// The report files of the document in the folder: names "<document>.<E, M
// or G><two digits>" (any case), sorted.
std::vector<TXString> Find31ReportFiles(const TXString& directory, const TXString& document);
// The file of the folder named `name` without regard to case; empty when none.
TXString Find31File(const TXString& directory, const TXString& name);
TXString Format31Progress(int i, int n);
// The variables file's values: answers of the provider's prompts, values
// of the dictionary's constants; and the remapping table of its names.
// True when a prompt took an answer.
// With the request of a domain query, its prompts take their kinds and
// list flags from it.
bool Convert31Variables(TXUserDocEngine& doc, const TXString& provider, const TXString& document,
                        const TXString& directory, TXProgressWindow* status, std::vector<uint16_t>& shared,
                        const struct TX31Request* request = nullptr);
