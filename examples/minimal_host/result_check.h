/* Checking what the driver's calls return: one line on standard error that
 * names the call and its code when it is not a success. */
#ifndef MINIMAL_HOST_RESULT_CHECK_H
#define MINIMAL_HOST_RESULT_CHECK_H

#include <stdint.h>

/* What a result code means, in a few words. */
const char *ResultMeaning(int32_t result);
/* 1 for ResultOk; else reports the call and its code and answers 0. */
int CheckResult(const char *call, int32_t result);
/* Reports a failure that has no result code of its own. */
void ReportFailure(const char *format, ...);

#endif
