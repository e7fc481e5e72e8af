#pragma once
// The local batch server behind "REPOSITORY": an SQLite database and a spool
// folder, both named in the configuration and resolved under the data root,
// with the servers and their users listed in the configuration too:
//
//   [Configuration/BatchServer]
//   Database = s:batch/batch.db         (default)
//   Spool = s:batch/spool               (default)
//   Received = s:batch/received         (default; delivered documents)
//   ReferenceValue = l:1
//   [Configuration/BatchServer/Servers]
//   Local = s:1,100                     (server id, server key)
//   [Configuration/BatchServer/Users/Local]
//   ann = l:7                           (user id)
//
// The database holds BATCH (the job record's 17 fields: job_id,
// server_doc_id, reference_value, priority, frequency, timing4, start_time,
// next_run_date, last_run_date, last_run_time, created, run_count, state,
// last_result, server_key, action_codes, description), documents,
// job_users, time_stamps, ids and deliveries (documents whose delivery the
// sender confirmed). A received file is copied to
// <spool>/<server doc id>.rep through a temporary file renamed when
// complete; its documents row is written when the "MASTER" transaction
// commits, and a transaction ended with a failure (or a connection closed
// without one) rolls back and removes the files received for it.
// Nothing runs the jobs.

#include <cstdint>

#include "repository/repository.h"

class TXLocalRepository final : public TXRepository {
 public:
  // The steps a test can make fail.
  enum class Step { kNone, kOpenServerDocument, kTransfer, kReserveId, kInsert, kAssignUsers, kCommit };

  TXLocalRepository();
  ~TXLocalRepository() override;

  TXSuccess OpenConnection(TXRepositoryConnection*& out) override;
  TXSuccess CloseConnection(TXRepositoryConnection* connection) override;
  TXSuccess OpenServerDocument(int32_t serverId, int32_t& handle) override;
  TXSuccess CloseServerDocument(int32_t handle) override;
  TXSuccess ReceiveFile(int32_t handle, int32_t code, const TXString& path, int32_t serverKey,
                        TXTransferAnswer& answer, const TXTransferProgress& progress) override;
  // Copies each available document's spool file to <received>/<value>/<id>.rep.
  TXSuccess DeliverFiles(int32_t handle, const std::vector<int32_t>& codes, const std::vector<int32_t>& ids,
                         const std::vector<int32_t>& values, std::vector<int32_t>& delivered,
                         const TXTransferProgress& progress) override;
  // Records a row of deliveries for each document.
  TXSuccess AcknowledgeDelivery(int32_t handle, const std::vector<int32_t>& delivered,
                                int32_t referenceValue) override;
  TXSuccess RemoveJobs(int32_t handle, const std::vector<int32_t>& jobIds, int32_t server, int32_t b, int32_t c,
                       int32_t d) override;
  TXSuccess MarkServerSeen(int32_t handle, int32_t stampId, int32_t b, int32_t c) override;
  TXSuccess ForgetServerSeen(int32_t handle, int32_t stampId, int32_t b, int32_t c) override;

  // The database and spool paths the configuration names (absolute); false
  // when the configuration names a path outside the data root.
  static bool GetPaths(TXString& database, TXString& spool);
  static int32_t GetReferenceValue();
  // The folder documents are delivered to (absolute; "" outside the data root).
  static TXString GetReceivedFolder();
  static void FailStepForTests(Step step);

 private:
  class Connection;
  Connection* m_connection = nullptr;  // owned while open
  int32_t m_openServer = 0;            // server id of the open server document
  int32_t m_nextHandle = 1;
  int32_t m_handle = 0;
};
