/*
 * The records PluginMain receives: the about record (selector 0) and the filter record
 * (selectors 1 to 5), and the entry point's signature.
 *
 * Who writes what: fields marked "host" are set by the host before a stage and read by the
 * plug-in; "plug-in" fields are requests the plug-in writes and the host serves at the next
 * advanceState call (or after the stage returns); "both" fields are written by the plug-in
 * and answered by the host in place.
 */
#ifndef FILTERAPI_FILTERRECORD_H
#define FILTERAPI_FILTERRECORD_H

#include "FilterDescriptors.h"
#include "FilterServices.h"
#include "FilterSuites.h"
#include "FilterTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FilterAboutRecord {
    void* platformData;         /* host: reserved, null */
    FilterBasicSuite* sSPBasic; /* host: the basic suite, or null */
    void* plugInRef;            /* host: reserved, null */
} FilterAboutRecord;

/*
 * 32-bit coordinates for documents beyond 32767 pixels. When the plug-in sets
 * pluginUsing32BitCoordinates to non-zero (it does so at the start of every stage), the host
 * reads and writes the rectangles here instead of the record's 16-bit ones.
 */
typedef struct FilterBigDocument {
    int32_t pluginUsing32BitCoordinates; /* plug-in: non-zero to use the fields below */
    FilterPoint32 imageSize32;           /* host: the document's size */
    FilterRect32 filterRect32;           /* host */
    FilterRect32 inRect32;               /* plug-in */
    FilterRect32 outRect32;              /* plug-in */
    FilterRect32 maskRect32;             /* plug-in */
    FilterPoint32 floatCoord32;          /* host: top-left of the target in the document */
    FilterPoint32 wholeSize32;           /* host: size of the whole document */
} FilterBigDocument;

/*
 * The record's version. Version 2 appended warningProc: a plug-in reads it only when
 * recordVersion is 2 or more, since a version 1 record ends before it, and a host may leave
 * it null.
 */
#define FILTER_RECORD_VERSION 2

typedef struct FilterRecord {
    int32_t recordVersion;           /* host: FILTER_RECORD_VERSION */
    FilterAbortProc abortProc;       /* host */
    FilterProgressProc progressProc; /* host */
    FilterHandle parameters;         /* both: the parameter block, kept by the host between calls */

    FilterPoint32 imageSize; /* host: document size (clamped to 32767 when large) */
    int16_t planes;          /* host: planes of the target, transparency included */
    FilterRect16 filterRect; /* host: the area to filter (bounding box of the selection) */

    int32_t maxSpace;    /* both: bytes the host can give; the plug-in may lower it */
    int32_t bufferSpace; /* plug-in: bytes the plug-in allocates itself (prepare) */

    FilterRect16 inRect;            /* plug-in: input area wanted */
    int16_t inLoPlane, inHiPlane;   /* plug-in: input planes wanted (inclusive) */
    FilterRect16 outRect;           /* plug-in: output area wanted */
    int16_t outLoPlane, outHiPlane; /* plug-in: output planes wanted (inclusive) */
    FilterRect16 maskRect;          /* plug-in: mask area wanted */

    void* inData;        /* host: the delivered input, or null */
    int32_t inRowBytes;  /* host */
    void* outData;       /* host: the output area to fill, or null */
    int32_t outRowBytes; /* host */

    FilterBool isFloating; /* host: the target is a floating selection */
    FilterBool haveMask;   /* host: a selection mask is present */
    FilterBool autoMask;   /* plug-in: the host masks the output (set to 1 by hosts) */

    void* maskData;       /* host: the delivered mask, or null */
    int32_t maskRowBytes; /* host */

    FilterFixed imageHRes; /* host: horizontal resolution, pixels per inch */
    FilterFixed imageVRes; /* host: vertical resolution */

    int16_t imageMode;  /* host: FILTER_MODE_* of the document */
    int16_t depth;      /* host: bits per sample (1, 8, 16, 32) */
    int16_t filterCase; /* host: FILTER_CASE_* */

    FilterBufferProcs* bufferProcs;        /* host */
    FilterHandleProcs* handleProcs;        /* host: null when the host offers none */
    FilterPropertyProcs* propertyProcs;    /* host: null when the host offers none */
    FilterDisplayPixelsProc displayPixels; /* host: null without a display */
    FilterColorServicesProc colorServices; /* host: null without colour services */
    FilterAdvanceStateProc advanceState;   /* host */

    /* Dummy planes: requested planes beyond the image's, delivered as dummyPlaneValue. */
    FilterBool supportsDummyChannels; /* host */
    int16_t dummyPlaneValue;          /* plug-in: 0..255 */
    int16_t inPreDummyPlanes;         /* plug-in */
    int16_t inPostDummyPlanes;        /* plug-in */
    int16_t outPreDummyPlanes;        /* plug-in */
    int16_t outPostDummyPlanes;       /* plug-in */

    /* Layouts: FILTER_LAYOUT_*; with a planar layout the host reports column and plane bytes. */
    FilterBool supportsAlternateLayouts; /* host */
    int16_t wantLayout;                  /* plug-in */
    int32_t inColumnBytes;               /* host */
    int32_t inPlaneBytes;                /* host */
    int32_t outColumnBytes;              /* host */
    int32_t outPlaneBytes;               /* host */

    /* Padding of requested areas outside the image: 0..255 or FILTER_PAD_*. */
    int16_t inputPadding;  /* plug-in */
    int16_t outputPadding; /* plug-in */
    int16_t maskPadding;   /* plug-in */

    /* Scaled reads: a rate of r (16.16) delivers every r-th pixel; FILTER_FIXED_ONE is 1:1. */
    int16_t samplingSupport; /* host: FILTER_SAMPLING_* */
    FilterFixed inputRate;   /* plug-in */
    FilterFixed maskRate;    /* plug-in */

    int32_t outTileHeight; /* host: suggested output tile height, 0 = none */
    int32_t outTileWidth;  /* host: suggested output tile width, 0 = none */

    FilterDescriptorParameters* descriptorParameters; /* host: null without scripting */
    uint8_t* errorString;                             /* host: a FilterPString the plug-in may fill, or null */
    FilterDocumentInfo* documentInfo;                 /* host: null without channel ports */
    FilterBasicSuite* sSPBasic;                       /* host: null without suites */
    FilterBigDocument* bigDocumentData;               /* host: null for hosts without 32-bit coordinates */
    void* hostPrivate;                                /* host private */

    /* Version 2 on: read only when recordVersion >= 2. */
    FilterWarningProc warningProc; /* host: null when the host takes no warnings */
} FilterRecord;

/* The one entry point of a filter module. */
typedef void (*FilterPluginMainProc)(int16_t selector, void* record, intptr_t* data, int16_t* result);

#define FILTER_ENTRY_POINT_NAME "PluginMain"

#ifdef __cplusplus
}
#endif

#endif
