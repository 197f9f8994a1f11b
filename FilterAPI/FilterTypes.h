/*
 * Basic types, codes and constants shared by the filter host and its plug-ins.
 *
 * Plain C. Every value here is part of the binary contract between `filterhost` and the
 * modules it loads; both sides are built against these headers and the values never change.
 */
#ifndef FILTERAPI_FILTERTYPES_H
#define FILTERAPI_FILTERTYPES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Host result codes are signed 16-bit; 0 is success. */
typedef int16_t FilterResult;

/* Booleans exchanged with the host are one byte: 0 false, anything else true. */
typedef uint8_t FilterBool;

/* Four-character codes: the first character in the most significant byte. */
typedef uint32_t FilterFourCC;
#define FILTER_FOURCC(a, b, c, d)                                                                                     \
    ((FilterFourCC)(((uint32_t)(uint8_t)(a) << 24) | ((uint32_t)(uint8_t)(b) << 16) | ((uint32_t)(uint8_t)(c) << 8) | \
                    (uint32_t)(uint8_t)(d)))

/* 16.16 fixed-point number (sampling rates, resolutions). */
typedef int32_t FilterFixed;
#define FILTER_FIXED_ONE 65536

/* The largest 16-bit sample: 16-bit samples run 0..FILTER_SAMPLE16_MAX, so that half of the
 * range is exactly representable (1.0 is 32768, 0.5 is 16384). */
#define FILTER_SAMPLE16_MAX 32768

/* A length-prefixed string: byte 0 is the length (0..255), bytes 1..length the text. */
typedef uint8_t FilterPString[256];

/* Rectangles: bottom and right exclusive; empty when bottom <= top or right <= left. */
typedef struct FilterRect16 {
    int16_t top, left, bottom, right;
} FilterRect16;

typedef struct FilterRect32 {
    int32_t top, left, bottom, right;
} FilterRect32;

typedef struct FilterPoint32 {
    int32_t v, h;
} FilterPoint32;

/*
 * Handles: relocatable blocks reached through a master pointer, `*handle` is the block's
 * current address. The same layout serves the host's handle services and the platform's
 * classic memory manager that a plug-in falls back to, so either side can read a handle made
 * by the other (size and bytes) and dispose of it with the service that made it.
 *
 * Layout: a FilterHandleBlock allocated with malloc; the handle is the address of its `data`
 * field, which comes first. `magic` tells who made it.
 */
typedef char** FilterHandle;

typedef struct FilterHandleBlock {
    char* data;     /* master pointer: the block's bytes (malloc'd, may be null when size 0) */
    uint64_t size;  /* bytes in data */
    uint32_t magic; /* FILTER_HANDLE_MAGIC_HOST or FILTER_HANDLE_MAGIC_CLASSIC */
    uint32_t locks; /* lock count (informational; blocks never move while locked) */
} FilterHandleBlock;

#define FILTER_HANDLE_MAGIC_HOST 0x48414E44u    /* 'HAND': made by the host's handle services */
#define FILTER_HANDLE_MAGIC_CLASSIC 0x434C5353u /* 'CLSS': made by the classic memory manager */

/* Stage selectors passed to PluginMain. */
enum {
    FILTER_SELECTOR_ABOUT = 0,
    FILTER_SELECTOR_PARAMETERS = 1,
    FILTER_SELECTOR_PREPARE = 2,
    FILTER_SELECTOR_START = 3,
    FILTER_SELECTOR_CONTINUE = 4,
    FILTER_SELECTOR_FINISH = 5
};

/* Result codes. */
enum {
    FILTER_OK = 0,
    FILTER_ERR_PARAM = -50,              /* a channel to be written has no write port */
    FILTER_ERR_MEMORY = -108,            /* out of memory, or a handle could not be made/locked */
    FILTER_ERR_CANCEL = -128,            /* the user cancelled (or the error was already shown) */
    FILTER_ERR_NO_ENTRY = -19,           /* a descriptor key that no entry takes */
    FILTER_ERR_NO_DESCRIPTOR = -1715,    /* no write descriptor could be opened */
    FILTER_ERR_BAD_PARAMETERS = -30100,  /* start or finish called with an empty data slot */
    FILTER_ERR_HOST_CAPABILITY = -30900, /* a needed host service is missing or failed */
    FILTER_ERR_STRING = -30904,          /* the message is in the filter record's error string */
    FILTER_ERR_SUITE_MISSING = -30910    /* a suite asked for by name and version is not offered */
};

/* Image modes (bits per sample and colour channels are listed beside each). */
enum {
    FILTER_MODE_BITMAP = 0,             /* 1 bit, 1 channel */
    FILTER_MODE_GRAY = 1,               /* 8 bit, 1 */
    FILTER_MODE_INDEXED = 2,            /* 8 bit, 3 */
    FILTER_MODE_RGB = 3,                /* 8 bit, 3 */
    FILTER_MODE_CMYK = 4,               /* 8 bit, 4 */
    FILTER_MODE_HSL = 5,                /* 8 bit, 3 */
    FILTER_MODE_HSB = 6,                /* 8 bit, 3 */
    FILTER_MODE_MULTICHANNEL = 7,       /* 8 bit, any */
    FILTER_MODE_DUOTONE = 8,            /* 8 bit, 1 */
    FILTER_MODE_LAB = 9,                /* 8 bit, 3 */
    FILTER_MODE_GRAY16 = 10,            /* 16 bit, 1 */
    FILTER_MODE_RGB48 = 11,             /* 16 bit, 3 */
    FILTER_MODE_LAB48 = 12,             /* 16 bit, 3 */
    FILTER_MODE_CMYK64 = 13,            /* 16 bit, 4 */
    FILTER_MODE_DEEP_MULTICHANNEL = 14, /* 16 bit, any */
    FILTER_MODE_DUOTONE16 = 15,         /* 16 bit, 1 */
    FILTER_MODE_RGB96 = 16,             /* 32 bit float, 3 */
    FILTER_MODE_GRAY32 = 17             /* 32 bit float, 1 */
};

/* Colour spaces of the colour services and the ColorSpace suite. */
enum {
    FILTER_SPACE_NONE = -1,
    FILTER_SPACE_RGB = 0,
    FILTER_SPACE_HSB = 1,
    FILTER_SPACE_CMYK = 2,
    FILTER_SPACE_LAB = 3,
    FILTER_SPACE_GRAY = 4,
    FILTER_SPACE_HSL = 5
};

/* Filter cases: what the target is and whether a selection exists. */
enum {
    FILTER_CASE_UNSUPPORTED = 0,
    FILTER_CASE_FLAT_NO_SELECTION = 1,
    FILTER_CASE_FLAT_WITH_SELECTION = 2,
    FILTER_CASE_FLOATING_SELECTION = 3,
    FILTER_CASE_EDITABLE_TRANSPARENCY_NO_SELECTION = 4,
    FILTER_CASE_EDITABLE_TRANSPARENCY_WITH_SELECTION = 5,
    FILTER_CASE_PROTECTED_TRANSPARENCY_NO_SELECTION = 6,
    FILTER_CASE_PROTECTED_TRANSPARENCY_WITH_SELECTION = 7
};

/* Wanted layouts of delivered data. */
enum {
    FILTER_LAYOUT_INTERLEAVED = 0, /* samples of a pixel next to each other */
    FILTER_LAYOUT_PLANAR = 5       /* planes, then rows, then columns */
};

/* Sampling support of the host for scaled reads (inputRate / maskRate below 1.0). */
enum { FILTER_SAMPLING_NONE = 0, FILTER_SAMPLING_INTEGRAL = 1, FILTER_SAMPLING_FRACTIONAL = 2 };

/* Padding values: 0..255 fills areas outside the image with that value. */
enum {
    FILTER_PAD_ERROR = -1, /* a request outside the image fails */
    FILTER_PAD_EDGE = -2   /* areas outside repeat the nearest edge pixel */
};

/* Signature and keys of the property services. */
#define FILTER_PROPERTY_SIGNATURE FILTER_FOURCC('8', 'B', 'I', 'M')
#define FILTER_PROPERTY_HIGH_DPI FILTER_FOURCC('H', 'D', 'P', 'I') /* get: scale factor when above 1, else 0 */
#define FILTER_PROPERTY_WATCH FILTER_FOURCC('w', 't', 'c', 'h')    /* set: 1 suspends, 0 resumes the watch cursor */

#ifdef __cplusplus
}
#endif

#endif
