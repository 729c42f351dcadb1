// Stand-in for the kernel error report until the kernel foundation provides it: the report shows nothing.
#include "KvKernel/base/KvStatusCodes.h"

__attribute__((weak)) void ReportKernelError(KvStatus, const char16_t*, int) {}
