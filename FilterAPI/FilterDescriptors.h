/*
 * Scripting support: the descriptor parameters of the filter record (recording and playing
 * back actions through read and write procedures), and the suites that build descriptors,
 * query the host and keep the descriptor registry.
 */
#ifndef FILTERAPI_FILTERDESCRIPTORS_H
#define FILTERAPI_FILTERDESCRIPTORS_H

#include "FilterTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Value types of descriptor entries. */
#define FILTER_TYPE_INTEGER FILTER_FOURCC('l', 'o', 'n', 'g')
#define FILTER_TYPE_FLOAT FILTER_FOURCC('d', 'o', 'u', 'b')
#define FILTER_TYPE_UNIT_FLOAT FILTER_FOURCC('U', 'n', 't', 'F')
#define FILTER_TYPE_BOOLEAN FILTER_FOURCC('b', 'o', 'o', 'l')
#define FILTER_TYPE_TEXT FILTER_FOURCC('T', 'E', 'X', 'T')
#define FILTER_TYPE_ENUMERATED FILTER_FOURCC('e', 'n', 'u', 'm')
#define FILTER_TYPE_OBJECT FILTER_FOURCC('O', 'b', 'j', 'c')

/* Units of unit numbers. */
#define FILTER_UNIT_PERCENT FILTER_FOURCC('#', 'P', 'r', 'c')
#define FILTER_UNIT_ANGLE FILTER_FOURCC('#', 'A', 'n', 'g')
#define FILTER_UNIT_PIXELS FILTER_FOURCC('#', 'P', 'x', 'l')
#define FILTER_UNIT_DISTANCE FILTER_FOURCC('#', 'R', 'l', 't') /* points of 1/72 inch */
#define FILTER_UNIT_NONE FILTER_FOURCC('#', 'N', 'n', 'e')

/* Play and record information: how the dialog behaves when the action plays. */
enum {
    FILTER_DIALOG_OPTIONAL = 0, /* play without the dialog unless the user asks for it */
    FILTER_DIALOG_REQUIRED = 1, /* show the dialog */
    FILTER_DIALOG_SILENT = 2    /* never show it */
};

/* ---- Read and write procedures ------------------------------------------------------- */

typedef struct FilterWriteDescriptorOpaque* FilterWriteDescriptor;
typedef struct FilterReadDescriptorOpaque* FilterReadDescriptor;

#define FILTER_WRITE_DESCRIPTOR_PROCS_VERSION 1
#define FILTER_WRITE_DESCRIPTOR_PROCS_COUNT 9

typedef struct FilterWriteDescriptorProcs {
    int16_t version;
    int16_t numProcs;
    FilterWriteDescriptor (*openWriteDescriptorProc)(void); /* null when impossible */
    /* Ends the descriptor and stores its contents in a new host handle. */
    FilterResult (*closeWriteDescriptorProc)(FilterWriteDescriptor token, FilterHandle* contents);
    FilterResult (*putIntegerProc)(FilterWriteDescriptor token, FilterFourCC key, int32_t value);
    FilterResult (*putFloatProc)(FilterWriteDescriptor token, FilterFourCC key, const double* value);
    FilterResult (*putUnitFloatProc)(FilterWriteDescriptor token, FilterFourCC key, FilterFourCC unit,
                                     const double* value);
    FilterResult (*putBooleanProc)(FilterWriteDescriptor token, FilterFourCC key, FilterBool value);
    /* text: a handle holding UTF-8 bytes without a terminating zero; the host copies it. */
    FilterResult (*putTextProc)(FilterWriteDescriptor token, FilterFourCC key, FilterHandle text);
    FilterResult (*putEnumeratedProc)(FilterWriteDescriptor token, FilterFourCC key, FilterFourCC type,
                                      FilterFourCC value);
    /* descriptor: a handle made by closeWriteDescriptorProc; the host copies it. */
    FilterResult (*putObjectProc)(FilterWriteDescriptor token, FilterFourCC key, FilterFourCC classType,
                                  FilterHandle descriptor);
} FilterWriteDescriptorProcs;

#define FILTER_READ_DESCRIPTOR_PROCS_VERSION 1
#define FILTER_READ_DESCRIPTOR_PROCS_COUNT 10

typedef struct FilterReadDescriptorProcs {
    int16_t version;
    int16_t numProcs;
    /*
     * Opens a descriptor handle for reading. keys: the keys the plug-in expects, ending with 0
     * (informational; every key of the descriptor is delivered in its recorded order).
     */
    FilterReadDescriptor (*openReadDescriptorProc)(FilterHandle descriptor, const FilterFourCC* keys);
    /* Returns the result of the whole read: 0, or the first error a getter reported. */
    FilterResult (*closeReadDescriptorProc)(FilterReadDescriptor token);
    /* Moves to the next key; false at the end. */
    FilterBool (*getKeyProc)(FilterReadDescriptor token, FilterFourCC* key, FilterFourCC* type, int32_t* flags);
    FilterResult (*getIntegerProc)(FilterReadDescriptor token, int32_t* value);
    FilterResult (*getFloatProc)(FilterReadDescriptor token, double* value);
    FilterResult (*getUnitFloatProc)(FilterReadDescriptor token, FilterFourCC* unit, double* value);
    FilterResult (*getBooleanProc)(FilterReadDescriptor token, FilterBool* value);
    /* A new host handle with the text's UTF-8 bytes (no terminating zero). */
    FilterResult (*getTextProc)(FilterReadDescriptor token, FilterHandle* text);
    FilterResult (*getEnumeratedProc)(FilterReadDescriptor token, FilterFourCC* value);
    /* A new host handle holding the nested descriptor, readable with openReadDescriptorProc. */
    FilterResult (*getObjectProc)(FilterReadDescriptor token, FilterFourCC* classType, FilterHandle* descriptor);
} FilterReadDescriptorProcs;

#define FILTER_DESCRIPTOR_PARAMETERS_VERSION 1

typedef struct FilterDescriptorParameters {
    int16_t version;         /* FILTER_DESCRIPTOR_PARAMETERS_VERSION */
    int16_t playInfo;        /* FILTER_DIALOG_*: how the playing action asks */
    int16_t recordInfo;      /* FILTER_DIALOG_*: written by the plug-in */
    FilterHandle descriptor; /* played-back descriptor in, recorded one out */
    FilterWriteDescriptorProcs* writeDescriptorProcs;
    FilterReadDescriptorProcs* readDescriptorProcs;
} FilterDescriptorParameters;

/* ---- Action descriptor suite --------------------------------------------------------- */

#define FILTER_ACTION_DESCRIPTOR_SUITE "df135115-c769-11d0-8079-00c04fd7ec47"
#define FILTER_ACTION_DESCRIPTOR_VERSION 2

typedef struct FilterActionDescriptorOpaque* FilterActionDescriptor;
typedef struct FilterActionReferenceOpaque* FilterActionReference;

/* All procedures return 0 or a result code (FILTER_ERR_NO_ENTRY for a missing key). */
typedef struct FilterActionDescriptorSuite {
    FilterResult (*make)(FilterActionDescriptor* descriptor);
    FilterResult (*free)(FilterActionDescriptor descriptor);
    FilterResult (*handleToDescriptor)(FilterHandle contents, FilterActionDescriptor* descriptor);
    FilterResult (*asHandle)(FilterActionDescriptor descriptor, FilterHandle* contents);
    FilterResult (*getType)(FilterActionDescriptor descriptor, FilterFourCC key, FilterFourCC* type);
    FilterResult (*hasKey)(FilterActionDescriptor descriptor, FilterFourCC key, FilterBool* hasKey);
    FilterResult (*putInteger)(FilterActionDescriptor descriptor, FilterFourCC key, int32_t value);
    FilterResult (*putFloat)(FilterActionDescriptor descriptor, FilterFourCC key, double value);
    FilterResult (*putUnitFloat)(FilterActionDescriptor descriptor, FilterFourCC key, FilterFourCC unit, double value);
    /* value: zero-terminated UTF-8 */
    FilterResult (*putString)(FilterActionDescriptor descriptor, FilterFourCC key, const char* value);
    FilterResult (*putBoolean)(FilterActionDescriptor descriptor, FilterFourCC key, FilterBool value);
    FilterResult (*putEnumerated)(FilterActionDescriptor descriptor, FilterFourCC key, FilterFourCC type,
                                  FilterFourCC value);
    /* Copies value into the descriptor. */
    FilterResult (*putObject)(FilterActionDescriptor descriptor, FilterFourCC key, FilterFourCC classType,
                              FilterActionDescriptor value);
    FilterResult (*getInteger)(FilterActionDescriptor descriptor, FilterFourCC key, int32_t* value);
    FilterResult (*getFloat)(FilterActionDescriptor descriptor, FilterFourCC key, double* value);
    FilterResult (*getUnitFloat)(FilterActionDescriptor descriptor, FilterFourCC key, FilterFourCC* unit,
                                 double* value);
    /* Length in bytes without the terminating zero. */
    FilterResult (*getStringLength)(FilterActionDescriptor descriptor, FilterFourCC key, uint32_t* length);
    /* Copies at most maxLength - 1 bytes and a terminating zero. */
    FilterResult (*getString)(FilterActionDescriptor descriptor, FilterFourCC key, char* value, uint32_t maxLength);
    FilterResult (*getBoolean)(FilterActionDescriptor descriptor, FilterFourCC key, FilterBool* value);
    FilterResult (*getEnumerated)(FilterActionDescriptor descriptor, FilterFourCC key, FilterFourCC* type,
                                  FilterFourCC* value);
    /* A new descriptor (free it) copied from the object under key, and its class. */
    FilterResult (*getObject)(FilterActionDescriptor descriptor, FilterFourCC key, FilterFourCC* classType,
                              FilterActionDescriptor* value);
} FilterActionDescriptorSuite;

/* ---- Action control suite ------------------------------------------------------------ */

#define FILTER_ACTION_CONTROL_SUITE "bc1e4d70-f953-11d0-8d9f-00c04fd5f7ee"
#define FILTER_ACTION_CONTROL_VERSION 2

typedef struct FilterActionControlSuite {
    /* Asks the host for the properties the reference names; a new descriptor (free it). */
    FilterResult (*get)(FilterActionDescriptor* result, FilterActionReference reference);
} FilterActionControlSuite;

/* ---- Action reference suite ---------------------------------------------------------- */

#define FILTER_ACTION_REFERENCE_SUITE "df135117-c769-11d0-8079-00c04fd7ec47"
#define FILTER_ACTION_REFERENCE_VERSION 3

typedef struct FilterActionReferenceSuite {
    FilterResult (*make)(FilterActionReference* reference);
    FilterResult (*free)(FilterActionReference reference);
    FilterResult (*putProperty)(FilterActionReference reference, FilterFourCC desiredClass, FilterFourCC key);
    FilterResult (*putEnumerated)(FilterActionReference reference, FilterFourCC desiredClass, FilterFourCC type,
                                  FilterFourCC value);
} FilterActionReferenceSuite;

/* Codes of the document-resolution query. */
#define FILTER_CLASS_PROPERTY FILTER_FOURCC('P', 'r', 'p', 'r')
#define FILTER_KEY_RESOLUTION FILTER_FOURCC('R', 's', 'l', 't')
#define FILTER_CLASS_DOCUMENT FILTER_FOURCC('D', 'c', 'm', 'n')
#define FILTER_TYPE_ORDINAL FILTER_FOURCC('O', 'r', 'd', 'n')
#define FILTER_ENUM_TARGET FILTER_FOURCC('T', 'r', 'g', 't')
#define FILTER_UNIT_DENSITY FILTER_FOURCC('#', 'R', 's', 'l') /* pixels per inch */

/* Colour and point objects. */
#define FILTER_CLASS_RGB_COLOR FILTER_FOURCC('R', 'G', 'B', 'C')
#define FILTER_KEY_RED FILTER_FOURCC('R', 'd', ' ', ' ')
#define FILTER_KEY_GREEN FILTER_FOURCC('G', 'r', 'n', ' ')
#define FILTER_KEY_BLUE FILTER_FOURCC('B', 'l', ' ', ' ')
#define FILTER_CLASS_POINT FILTER_FOURCC('P', 'n', 't', ' ')
#define FILTER_KEY_HORIZONTAL FILTER_FOURCC('H', 'r', 'z', 'n')
#define FILTER_KEY_VERTICAL FILTER_FOURCC('V', 'r', 't', 'c')

/* ---- Descriptor registry suite ------------------------------------------------------- */

#define FILTER_DESCRIPTOR_REGISTRY_SUITE "61e608b0-40fd-11d1-8da3-00c04fd5f7ee"
#define FILTER_DESCRIPTOR_REGISTRY_VERSION 1

typedef struct FilterDescriptorRegistrySuite {
    /* Stores a copy of descriptor under key; persistent entries outlive the host process. */
    FilterResult (*registerDescriptor)(const char* key, FilterActionDescriptor descriptor, FilterBool persistent);
    FilterResult (*erase)(const char* key);
    /* A new descriptor (free it) copied from the entry; FILTER_ERR_NO_ENTRY and null when key is
     * not registered. */
    FilterResult (*get)(const char* key, FilterActionDescriptor* descriptor);
} FilterDescriptorRegistrySuite;

#ifdef __cplusplus
}
#endif

#endif
