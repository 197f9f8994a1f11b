/*
 * Callback tables the host hands to a plug-in in the filter record: buffers, handles,
 * properties, pixel display and colour services.
 *
 * Every table starts with a version and the number of procedure slots it fills, so a plug-in
 * can tell whether the table is usable before it calls anything.
 */
#ifndef FILTERAPI_FILTERSERVICES_H
#define FILTERAPI_FILTERSERVICES_H

#include "FilterTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Simple callbacks ---------------------------------------------------------------- */

/* Non-zero once the user asked to cancel. Called by the plug-in between pieces of work. */
typedef FilterBool (*FilterAbortProc)(void);

/* Progress of the running stage: done of total (done <= total). */
typedef void (*FilterProgressProc)(int32_t done, int32_t total);

/*
 * A warning that does not stop the filter, for the user: message is NUL-terminated UTF-8
 * text ("the text does not fit the balloon; 3 of 12 words are not drawn"), read before the
 * call returns. The host may show a message given again in the same run only once.
 */
typedef void (*FilterWarningProc)(const char* message);

/*
 * Serves the requests the plug-in wrote into the filter record (rectangles, planes, layout,
 * rates) and delivers the data pointers; writes back the previous output area first.
 * Returns 0 or a result code; a non-zero result ends the stage.
 */
typedef FilterResult (*FilterAdvanceStateProc)(void);

/* ---- Buffer services ----------------------------------------------------------------- */

typedef struct FilterBufferOpaque* FilterBufferID;

#define FILTER_BUFFER_PROCS_VERSION 2
#define FILTER_BUFFER_PROCS_COUNT 5

typedef struct FilterBufferProcs {
    int16_t version;  /* FILTER_BUFFER_PROCS_VERSION */
    int16_t numProcs; /* FILTER_BUFFER_PROCS_COUNT */
    /* Allocates size bytes (size > 0); stores the id. 0 or FILTER_ERR_MEMORY. */
    FilterResult (*allocateProc)(int32_t size, FilterBufferID* bufferID);
    /* Locks the buffer and returns its address (null for an unknown id). */
    void* (*lockProc)(FilterBufferID bufferID, FilterBool moveHigh);
    /* Unlocks the buffer (the address stays valid in this host). */
    void (*unlockProc)(FilterBufferID bufferID);
    /* Frees the buffer, locked or not. */
    void (*freeProc)(FilterBufferID bufferID);
    /* Bytes the host could still hand out. */
    int32_t (*spaceProc)(void);
} FilterBufferProcs;

/* ---- Handle services ----------------------------------------------------------------- */

#define FILTER_HANDLE_PROCS_VERSION 1
#define FILTER_HANDLE_PROCS_COUNT 6

/*
 * A plug-in uses this table only when it exists, its version is above 0, numProcs is at
 * least 6 and the first four procedures are present; otherwise it falls back to the
 * classic memory manager (same handle layout, see FilterTypes.h).
 */
typedef struct FilterHandleProcs {
    int16_t version;                       /* FILTER_HANDLE_PROCS_VERSION */
    int16_t numProcs;                      /* FILTER_HANDLE_PROCS_COUNT */
    FilterHandle (*newProc)(int32_t size); /* null when out of memory */
    void (*disposeProc)(FilterHandle h);
    int32_t (*getSizeProc)(FilterHandle h);
    FilterResult (*setSizeProc)(FilterHandle h, int32_t newSize); /* 0 or FILTER_ERR_MEMORY */
    char* (*lockProc)(FilterHandle h, FilterBool moveHigh);       /* the block's address */
    void (*unlockProc)(FilterHandle h);
} FilterHandleProcs;

/* ---- Property services --------------------------------------------------------------- */

#define FILTER_PROPERTY_PROCS_VERSION 1
#define FILTER_PROPERTY_PROCS_COUNT 2

typedef struct FilterPropertyProcs {
    int16_t version;  /* FILTER_PROPERTY_PROCS_VERSION */
    int16_t numProcs; /* FILTER_PROPERTY_PROCS_COUNT */
    /* Simple properties arrive in *simpleProperty; complex ones in a new handle. */
    FilterResult (*getPropertyProc)(FilterFourCC signature, FilterFourCC key, int32_t index, intptr_t* simpleProperty,
                                    FilterHandle* complexProperty);
    FilterResult (*setPropertyProc)(FilterFourCC signature, FilterFourCC key, int32_t index, intptr_t simpleProperty,
                                    FilterHandle complexProperty);
} FilterPropertyProcs;

/* ---- Pixel display ------------------------------------------------------------------- */

/* One mask of a pixel map: 8-bit coverage, 255 opaque. */
typedef struct FilterPixelMask {
    struct FilterPixelMask* next; /* next mask in the chain, or null */
    void* maskData;               /* the mask sample of the map's top-left pixel */
    int32_t rowBytes;
    int32_t colBytes;
    int32_t maskDescription; /* 0: simple coverage mask */
} FilterPixelMask;

#define FILTER_PIXEL_MAP_VERSION 1

/* Pixels for the display callback, in any mode and depth the host can show. */
typedef struct FilterPixelMap {
    int32_t version;     /* FILTER_PIXEL_MAP_VERSION */
    FilterRect32 bounds; /* the pixels described */
    int32_t imageMode;   /* FILTER_MODE_* */
    int32_t rowBytes;
    int32_t colBytes;
    int32_t planeBytes;
    void* baseAddr;                  /* sample of plane 0 at (bounds.top, bounds.left) */
    void* mat;                       /* reserved, null */
    FilterPixelMask* masks;          /* selection and transparency masks, or null */
    int32_t maskPhaseRow;            /* 0 */
    int32_t maskPhaseCol;            /* 0 */
    void* pixelOverlays;             /* reserved, null */
    uint32_t colorManagementOptions; /* 0 */
} FilterPixelMap;

/*
 * The platformContext of the display callback: the window's drawing context (a cairo_t* in
 * filterhost) and the area of the window the plug-in draws in, in logical units.
 */
typedef struct FilterDisplayContext {
    void* nativeContext;
    FilterRect32 drawRect; /* nothing is drawn outside it */
} FilterDisplayContext;

/*
 * Shows source->bounds ∩ srcRect at (dstRow, dstCol) of the window that platformContext
 * (a FilterDisplayContext*) names. srcRect, dstRow and dstCol are in logical units: on a
 * display whose property 'HDPI' is a scale factor f > 1, the map holds f × f pixels per
 * logical unit and srcRect is its bounds divided by f. A mask of source->masks whose samples
 * are the map's own plane after its colour planes is its transparency; any other mask is the
 * selection.
 */
typedef FilterResult (*FilterDisplayPixelsProc)(const FilterPixelMap* source, const FilterRect32* srcRect,
                                                int32_t dstRow, int32_t dstCol, void* platformContext);

/* ---- Colour services ----------------------------------------------------------------- */

enum {
    FILTER_COLOR_CHOOSE = 0, /* show the host's colour picker */
    FILTER_COLOR_CONVERT = 1 /* convert colorComponents between spaces */
};

/* Exactly 56 bytes on LP64; infoSize holds sizeof(FilterColorServicesInfo). */
typedef struct FilterColorServicesInfo {
    int32_t infoSize;
    int16_t selector;    /* FILTER_COLOR_* */
    int16_t sourceSpace; /* FILTER_SPACE_* */
    int16_t resultSpace;
    FilterBool resultGamutInfoValid;
    FilterBool resultInGamut;
    void* reservedSourceSpaceInfo; /* null */
    void* reservedResultSpaceInfo; /* null */
    int16_t colorComponents[4];    /* 0..255 per component in RGB */
    void* reserved;                /* null */
    union {
        const uint8_t* pickerPrompt; /* FILTER_COLOR_CHOOSE: length-prefixed prompt or null */
        void* unused;
    } selectorParameter;
} FilterColorServicesInfo;

/* 0 with the chosen colour in colorComponents, FILTER_ERR_CANCEL when the user cancelled. */
typedef FilterResult (*FilterColorServicesProc)(FilterColorServicesInfo* info);

#ifdef __cplusplus
}
#endif

#endif
