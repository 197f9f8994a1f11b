/*
 * The whole host interface of filter plug-ins.
 *
 * Records and tables are laid out in their declared field order with the natural alignment of
 * LP64 Linux (x86-64, AArch64): pointers and 64-bit fields on 8 bytes, and so on. Host and
 * plug-in rely on these layouts; FilterAPI/tests/FilterLayout.h lists every size and offset.
 */
#ifndef FILTERAPI_FILTERAPI_H
#define FILTERAPI_FILTERAPI_H

#include "FilterDescriptors.h"
#include "FilterRecord.h"
#include "FilterServices.h"
#include "FilterSuites.h"
#include "FilterTypes.h"

#endif
