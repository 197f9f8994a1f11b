/* The whole host interface of filter plug-ins. */
#ifndef FILTERAPI_FILTERAPI_H
#define FILTERAPI_FILTERAPI_H

#include "FilterDescriptors.h"
#include "FilterRecord.h"
#include "FilterServices.h"
#include "FilterSuites.h"
#include "FilterTypes.h"

#endif
