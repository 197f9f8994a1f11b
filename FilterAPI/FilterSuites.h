/*
 * The basic suite, through which a plug-in acquires further suites by name and version, and
 * the pixel suites: ChannelPorts (reading and writing channels of the document) and
 * ColorSpace (colour and sample conversions). Also the document description whose channel
 * lists carry the ports.
 */
#ifndef FILTERAPI_FILTERSUITES_H
#define FILTERAPI_FILTERSUITES_H

#include "FilterTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Basic suite --------------------------------------------------------------------- */

typedef struct FilterBasicSuite {
    /*
     * Stores the suite's procedure table in *suite and returns 0, or returns
     * FILTER_ERR_SUITE_MISSING (and stores null) when the host offers no suite of that name
     * and version. Every successful acquisition is balanced by one releaseSuite.
     */
    int32_t (*acquireSuite)(const char* name, int32_t version, const void** suite);
    int32_t (*releaseSuite)(const char* name, int32_t version);
} FilterBasicSuite;

/* ---- ChannelPorts suite -------------------------------------------------------------- */

#define FILTER_CHANNEL_PORTS_SUITE "Photoshop ChannelPorts Suite for Plug-ins"
#define FILTER_CHANNEL_PORTS_VERSION 2

typedef struct FilterChannelPortOpaque* FilterChannelPort;

/*
 * Memory that a port reads into or writes from: sample (r, c) lies at bit
 * bitOffset + r * rowBits + c * colBits of data. depth is 8, 16 or 32.
 */
typedef struct FilterPixelMemoryDesc {
    void* data;
    int32_t rowBits;
    int32_t colBits;
    int32_t bitOffset;
    int32_t depth;
} FilterPixelMemoryDesc;

/* A scaled read maps sourceRect of the port onto destinationRect of the destination. */
typedef struct FilterScalingInfo {
    FilterRect32 sourceRect;
    FilterRect32 destinationRect;
} FilterScalingInfo;

typedef struct FilterChannelPortsSuite {
    /* Number of levels of the port's pyramid (1: only the full-size level 0). */
    FilterResult (*countLevels)(FilterChannelPort port, int32_t* count);
    FilterResult (*getDepth)(FilterChannelPort port, int32_t* depth);
    FilterResult (*getDataBounds)(FilterChannelPort port, FilterRect32* bounds);
    /* Reads *rect at level into destination; *rect becomes the area actually read. */
    FilterResult (*readPixelsFromLevel)(FilterChannelPort port, int32_t level, FilterRect32* rect,
                                        const FilterPixelMemoryDesc* destination);
    /* Writes *rect from source into the port; *rect becomes the area actually written. */
    FilterResult (*writePixelsToBaseLevel)(FilterChannelPort port, FilterRect32* rect,
                                           const FilterPixelMemoryDesc* source);
    /* Resamples readRect (in scaling->destinationRect space) into destination. */
    FilterResult (*readScaledPixels)(FilterChannelPort port, FilterRect32* readRect, const FilterScalingInfo* scaling,
                                     const FilterPixelMemoryDesc* destination);
    /* A temporary port of bounds and depth, readable and writable. */
    FilterResult (*newPort)(FilterChannelPort* port, const FilterRect32* bounds, int32_t depth);
    FilterResult (*disposePort)(FilterChannelPort port);
} FilterChannelPortsSuite;

/* ---- ColorSpace suite ---------------------------------------------------------------- */

#define FILTER_COLOR_SPACE_SUITE "Photoshop ColorSpace Suite for Plug-ins"
#define FILTER_COLOR_SPACE_VERSION 1

/* One colour of up to four components; components a space does not use are 0. */
typedef struct FilterColor8 {
    uint8_t c[4];
} FilterColor8;

typedef struct FilterColor16 {
    uint16_t c[4]; /* 0..FILTER_SAMPLE16_MAX */
} FilterColor16;

typedef struct FilterColorSpaceSuite {
    /*
     * Converts count colours in place from one FILTER_SPACE_* to another. Component order:
     * RGB r,g,b; HSB h,s,b; HSL h,s,l; CMYK c,m,y,k (0 = no ink); Lab L,a,b (a and b offset by
     * half the range); gray: c[0].
     */
    FilterResult (*convert8)(int16_t sourceSpace, int16_t resultSpace, FilterColor8* colors, int16_t count);
    FilterResult (*convert16)(int16_t sourceSpace, int16_t resultSpace, FilterColor16* colors, int16_t count);
    /* Sample conversions between depths; 16-bit samples run 0..FILTER_SAMPLE16_MAX, 32-bit 0.0..1.0. */
    FilterResult (*convert8to16)(const uint8_t* in, uint16_t* out, int16_t count);
    FilterResult (*convert16to8)(const uint16_t* in, uint8_t* out, int16_t count);
    FilterResult (*convert32to8)(const float* in, uint8_t* out, int16_t count);
} FilterColorSpaceSuite;

/* ---- Document description ------------------------------------------------------------ */

#define FILTER_CHANNEL_INFO_VERSION 3

/* Channel types. */
enum {
    FILTER_CHANNEL_UNSPECIFIED = 0,
    FILTER_CHANNEL_RED = 1,
    FILTER_CHANNEL_GREEN = 2,
    FILTER_CHANNEL_BLUE = 3,
    FILTER_CHANNEL_CYAN = 4,
    FILTER_CHANNEL_MAGENTA = 5,
    FILTER_CHANNEL_YELLOW = 6,
    FILTER_CHANNEL_BLACK = 7,
    FILTER_CHANNEL_L = 8,
    FILTER_CHANNEL_A = 9,
    FILTER_CHANNEL_B = 10,
    FILTER_CHANNEL_GRAY = 11,
    FILTER_CHANNEL_TRANSPARENCY = 12,
    FILTER_CHANNEL_SELECTION = 15,
    /* A channel that always covers the whole document: its bounds are not a layer offset. */
    FILTER_CHANNEL_DOCUMENT_SIZED = 16
};

/* One channel of a list; lists are linked through next. */
typedef struct FilterChannelInfo {
    int32_t version; /* FILTER_CHANNEL_INFO_VERSION (the list's version) */
    struct FilterChannelInfo* next;
    FilterChannelPort port; /* read port */
    FilterRect32 bounds;    /* the channel's area in document coordinates */
    int32_t depth;          /* 8, 16 or 32 */
    FilterPoint32 tileSize; /* the host's natural tile, informational */
    FilterPoint32 tileOrigin;
    FilterBool target;           /* part of the target */
    FilterBool shown;            /* visible (hidden channels are skipped by reads) */
    int16_t channelType;         /* FILTER_CHANNEL_* */
    void* contextInfo;           /* host private */
    const char* name;            /* UTF-8 display name */
    FilterChannelPort writePort; /* null when the channel cannot be written */
} FilterChannelInfo;

/* One layer: its colour channels continued by its transparency. */
typedef struct FilterLayerInfo {
    FilterChannelInfo* compositeChannels;
    FilterChannelInfo* transparency; /* null when the layer has none */
    const char* name;
} FilterLayerInfo;

#define FILTER_DOCUMENT_INFO_VERSION 3

typedef struct FilterDocumentInfo {
    int32_t version; /* FILTER_DOCUMENT_INFO_VERSION */
    FilterBool hiResPlugin;
    int32_t mergedCompositeCount;
    FilterChannelInfo* targetCompositeChannels; /* the target layer's colour channels or null */
    FilterChannelInfo* targetTransparency;
    FilterChannelInfo* targetLayerMask;
    FilterChannelInfo* mergedCompositeChannels; /* the document's merged colour channels */
    FilterChannelInfo* mergedTransparency;
    FilterChannelInfo* alphaChannels;
    FilterChannelInfo* selection; /* the selection, or null */
    int32_t layerCount;
    const FilterLayerInfo* layers; /* layerCount layers, bottom first */
    int32_t targetLayerIndex;      /* index into layers, -1 when none */
} FilterDocumentInfo;

#ifdef __cplusplus
}
#endif

#endif
