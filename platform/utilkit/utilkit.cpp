/*
 * Hands the reset to the classes that own the state, so new process-wide state needs its reset
 * called here.
 */
#include "utilkit/utilkit.h"

#include "utilkit/app_mode.h"
#include "utilkit/date_time.h"
#include "utilkit/number_formatter.h"
#include "utilkit/thread.h"

void TXUtilKit::ResetForTests() {
  TXAppMode::ResetForTests();
  TXDateTime::ResetForTests();
  TXFormattingService::ResetForTests();
  TXCurrentThread::ResetForTests();
}
