/*
 * The layouts the host and its plug-ins share, each with the value the headers document: the
 * records in their declared field order with natural alignment on LP64 (so FilterRecord is
 * 320 bytes and the colour-services record 56), the handle block with its master pointer first,
 * the procedure tables with version and count first and as many slots as their count says, the
 * suites as tables of pointers, and the constants spelled out as four-character codes.
 *
 * FILTER_LAYOUT(SIZE, AT, VALUE) calls SIZE(type, bytes), AT(type, field, offset) and
 * VALUE(label, value, expected) for each entry. The list is read by a C file and by a C++
 * test, so both compilers measure it.
 */
#ifndef FILTERAPI_TESTS_FILTERLAYOUT_H
#define FILTERAPI_TESTS_FILTERLAYOUT_H

#include "FilterAPI/FilterAPI.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Procedure slots of a table: from its first procedure to its end, one pointer each. */
#define FILTER_SLOTS(type, firstProc) ((sizeof(type) - offsetof(type, firstProc)) / sizeof(void*))

#define FILTER_LAYOUT(SIZE, AT, VALUE)                                                                           \
    VALUE("FilterBool", sizeof(FilterBool), 1)                                                                   \
    VALUE("FilterResult", sizeof(FilterResult), 2)                                                               \
    VALUE("FilterFourCC", sizeof(FilterFourCC), 4)                                                               \
    VALUE("FilterFixed", sizeof(FilterFixed), 4)                                                                 \
    VALUE("FilterPString", sizeof(FilterPString), 256)                                                           \
    VALUE("FilterHandle", sizeof(FilterHandle), 8)                                                               \
    VALUE("FILTER_FIXED_ONE", FILTER_FIXED_ONE, 0x10000)                                                         \
    VALUE("FILTER_SAMPLE16_MAX", FILTER_SAMPLE16_MAX, 0x8000)                                                    \
    VALUE("FILTER_FOURCC('8', 'B', 'I', 'M')", FILTER_PROPERTY_SIGNATURE, 0x3842494D)                            \
    VALUE("FILTER_FOURCC of bytes above 127", FILTER_FOURCC('\xff', '\x80', 'a', 0), 0xFF806100)                 \
    VALUE("FILTER_HANDLE_MAGIC_HOST", FILTER_HANDLE_MAGIC_HOST, FILTER_FOURCC('H', 'A', 'N', 'D'))               \
    VALUE("FILTER_HANDLE_MAGIC_CLASSIC", FILTER_HANDLE_MAGIC_CLASSIC, FILTER_FOURCC('C', 'L', 'S', 'S'))         \
    VALUE("FilterBufferProcs slots", FILTER_SLOTS(FilterBufferProcs, allocateProc), FILTER_BUFFER_PROCS_COUNT)   \
    VALUE("FilterHandleProcs slots", FILTER_SLOTS(FilterHandleProcs, newProc), FILTER_HANDLE_PROCS_COUNT)        \
    VALUE("FilterPropertyProcs slots", FILTER_SLOTS(FilterPropertyProcs, getPropertyProc),                       \
          FILTER_PROPERTY_PROCS_COUNT)                                                                           \
    VALUE("FilterWriteDescriptorProcs slots", FILTER_SLOTS(FilterWriteDescriptorProcs, openWriteDescriptorProc), \
          FILTER_WRITE_DESCRIPTOR_PROCS_COUNT)                                                                   \
    VALUE("FilterReadDescriptorProcs slots", FILTER_SLOTS(FilterReadDescriptorProcs, openReadDescriptorProc),    \
          FILTER_READ_DESCRIPTOR_PROCS_COUNT)                                                                    \
    SIZE(FilterRect16, 8)                                                                                        \
    AT(FilterRect16, top, 0)                                                                                     \
    AT(FilterRect16, left, 2)                                                                                    \
    AT(FilterRect16, bottom, 4)                                                                                  \
    AT(FilterRect16, right, 6)                                                                                   \
    SIZE(FilterRect32, 16)                                                                                       \
    AT(FilterRect32, top, 0)                                                                                     \
    AT(FilterRect32, left, 4)                                                                                    \
    AT(FilterRect32, bottom, 8)                                                                                  \
    AT(FilterRect32, right, 12)                                                                                  \
    SIZE(FilterPoint32, 8)                                                                                       \
    AT(FilterPoint32, v, 0)                                                                                      \
    AT(FilterPoint32, h, 4)                                                                                      \
    SIZE(FilterHandleBlock, 24)                                                                                  \
    AT(FilterHandleBlock, data, 0)                                                                               \
    AT(FilterHandleBlock, size, 8)                                                                               \
    AT(FilterHandleBlock, magic, 16)                                                                             \
    AT(FilterHandleBlock, locks, 20)                                                                             \
    SIZE(FilterAboutRecord, 24)                                                                                  \
    AT(FilterAboutRecord, platformData, 0)                                                                       \
    AT(FilterAboutRecord, sSPBasic, 8)                                                                           \
    AT(FilterAboutRecord, plugInRef, 16)                                                                         \
    SIZE(FilterRecord, 320)                                                                                      \
    AT(FilterRecord, recordVersion, 0)                                                                           \
    AT(FilterRecord, abortProc, 8)                                                                               \
    AT(FilterRecord, progressProc, 16)                                                                           \
    AT(FilterRecord, parameters, 24)                                                                             \
    AT(FilterRecord, imageSize, 32)                                                                              \
    AT(FilterRecord, planes, 40)                                                                                 \
    AT(FilterRecord, filterRect, 42)                                                                             \
    AT(FilterRecord, maxSpace, 52)                                                                               \
    AT(FilterRecord, bufferSpace, 56)                                                                            \
    AT(FilterRecord, inRect, 60)                                                                                 \
    AT(FilterRecord, inLoPlane, 68)                                                                              \
    AT(FilterRecord, inHiPlane, 70)                                                                              \
    AT(FilterRecord, outRect, 72)                                                                                \
    AT(FilterRecord, outLoPlane, 80)                                                                             \
    AT(FilterRecord, outHiPlane, 82)                                                                             \
    AT(FilterRecord, maskRect, 84)                                                                               \
    AT(FilterRecord, inData, 96)                                                                                 \
    AT(FilterRecord, inRowBytes, 104)                                                                            \
    AT(FilterRecord, outData, 112)                                                                               \
    AT(FilterRecord, outRowBytes, 120)                                                                           \
    AT(FilterRecord, isFloating, 124)                                                                            \
    AT(FilterRecord, haveMask, 125)                                                                              \
    AT(FilterRecord, autoMask, 126)                                                                              \
    AT(FilterRecord, maskData, 128)                                                                              \
    AT(FilterRecord, maskRowBytes, 136)                                                                          \
    AT(FilterRecord, imageHRes, 140)                                                                             \
    AT(FilterRecord, imageVRes, 144)                                                                             \
    AT(FilterRecord, imageMode, 148)                                                                             \
    AT(FilterRecord, depth, 150)                                                                                 \
    AT(FilterRecord, filterCase, 152)                                                                            \
    AT(FilterRecord, bufferProcs, 160)                                                                           \
    AT(FilterRecord, handleProcs, 168)                                                                           \
    AT(FilterRecord, propertyProcs, 176)                                                                         \
    AT(FilterRecord, displayPixels, 184)                                                                         \
    AT(FilterRecord, colorServices, 192)                                                                         \
    AT(FilterRecord, advanceState, 200)                                                                          \
    AT(FilterRecord, supportsDummyChannels, 208)                                                                 \
    AT(FilterRecord, dummyPlaneValue, 210)                                                                       \
    AT(FilterRecord, inPreDummyPlanes, 212)                                                                      \
    AT(FilterRecord, inPostDummyPlanes, 214)                                                                     \
    AT(FilterRecord, outPreDummyPlanes, 216)                                                                     \
    AT(FilterRecord, outPostDummyPlanes, 218)                                                                    \
    AT(FilterRecord, supportsAlternateLayouts, 220)                                                              \
    AT(FilterRecord, wantLayout, 222)                                                                            \
    AT(FilterRecord, inColumnBytes, 224)                                                                         \
    AT(FilterRecord, inPlaneBytes, 228)                                                                          \
    AT(FilterRecord, outColumnBytes, 232)                                                                        \
    AT(FilterRecord, outPlaneBytes, 236)                                                                         \
    AT(FilterRecord, inputPadding, 240)                                                                          \
    AT(FilterRecord, outputPadding, 242)                                                                         \
    AT(FilterRecord, maskPadding, 244)                                                                           \
    AT(FilterRecord, samplingSupport, 246)                                                                       \
    AT(FilterRecord, inputRate, 248)                                                                             \
    AT(FilterRecord, maskRate, 252)                                                                              \
    AT(FilterRecord, outTileHeight, 256)                                                                         \
    AT(FilterRecord, outTileWidth, 260)                                                                          \
    AT(FilterRecord, descriptorParameters, 264)                                                                  \
    AT(FilterRecord, errorString, 272)                                                                           \
    AT(FilterRecord, documentInfo, 280)                                                                          \
    AT(FilterRecord, sSPBasic, 288)                                                                              \
    AT(FilterRecord, bigDocumentData, 296)                                                                       \
    AT(FilterRecord, hostPrivate, 304)                                                                           \
    AT(FilterRecord, warningProc, 312)                                                                           \
    SIZE(FilterBigDocument, 92)                                                                                  \
    AT(FilterBigDocument, pluginUsing32BitCoordinates, 0)                                                        \
    AT(FilterBigDocument, imageSize32, 4)                                                                        \
    AT(FilterBigDocument, filterRect32, 12)                                                                      \
    AT(FilterBigDocument, inRect32, 28)                                                                          \
    AT(FilterBigDocument, outRect32, 44)                                                                         \
    AT(FilterBigDocument, maskRect32, 60)                                                                        \
    AT(FilterBigDocument, floatCoord32, 76)                                                                      \
    AT(FilterBigDocument, wholeSize32, 84)                                                                       \
    SIZE(FilterColorServicesInfo, 56)                                                                            \
    AT(FilterColorServicesInfo, infoSize, 0)                                                                     \
    AT(FilterColorServicesInfo, selector, 4)                                                                     \
    AT(FilterColorServicesInfo, sourceSpace, 6)                                                                  \
    AT(FilterColorServicesInfo, resultSpace, 8)                                                                  \
    AT(FilterColorServicesInfo, resultGamutInfoValid, 10)                                                        \
    AT(FilterColorServicesInfo, resultInGamut, 11)                                                               \
    AT(FilterColorServicesInfo, reservedSourceSpaceInfo, 16)                                                     \
    AT(FilterColorServicesInfo, reservedResultSpaceInfo, 24)                                                     \
    AT(FilterColorServicesInfo, colorComponents, 32)                                                             \
    AT(FilterColorServicesInfo, reserved, 40)                                                                    \
    AT(FilterColorServicesInfo, selectorParameter, 48)                                                           \
    SIZE(FilterDescriptorParameters, 32)                                                                         \
    AT(FilterDescriptorParameters, version, 0)                                                                   \
    AT(FilterDescriptorParameters, playInfo, 2)                                                                  \
    AT(FilterDescriptorParameters, recordInfo, 4)                                                                \
    AT(FilterDescriptorParameters, descriptor, 8)                                                                \
    AT(FilterDescriptorParameters, writeDescriptorProcs, 16)                                                     \
    AT(FilterDescriptorParameters, readDescriptorProcs, 24)                                                      \
    SIZE(FilterPixelMap, 88)                                                                                     \
    AT(FilterPixelMap, version, 0)                                                                               \
    AT(FilterPixelMap, bounds, 4)                                                                                \
    AT(FilterPixelMap, imageMode, 20)                                                                            \
    AT(FilterPixelMap, rowBytes, 24)                                                                             \
    AT(FilterPixelMap, colBytes, 28)                                                                             \
    AT(FilterPixelMap, planeBytes, 32)                                                                           \
    AT(FilterPixelMap, baseAddr, 40)                                                                             \
    AT(FilterPixelMap, mat, 48)                                                                                  \
    AT(FilterPixelMap, masks, 56)                                                                                \
    AT(FilterPixelMap, maskPhaseRow, 64)                                                                         \
    AT(FilterPixelMap, maskPhaseCol, 68)                                                                         \
    AT(FilterPixelMap, pixelOverlays, 72)                                                                        \
    AT(FilterPixelMap, colorManagementOptions, 80)                                                               \
    SIZE(FilterPixelMask, 32)                                                                                    \
    AT(FilterPixelMask, next, 0)                                                                                 \
    AT(FilterPixelMask, maskData, 8)                                                                             \
    AT(FilterPixelMask, rowBytes, 16)                                                                            \
    AT(FilterPixelMask, colBytes, 20)                                                                            \
    AT(FilterPixelMask, maskDescription, 24)                                                                     \
    SIZE(FilterDisplayContext, 24)                                                                               \
    AT(FilterDisplayContext, nativeContext, 0)                                                                   \
    AT(FilterDisplayContext, drawRect, 8)                                                                        \
    SIZE(FilterPixelMemoryDesc, 24)                                                                              \
    AT(FilterPixelMemoryDesc, data, 0)                                                                           \
    AT(FilterPixelMemoryDesc, rowBits, 8)                                                                        \
    AT(FilterPixelMemoryDesc, colBits, 12)                                                                       \
    AT(FilterPixelMemoryDesc, bitOffset, 16)                                                                     \
    AT(FilterPixelMemoryDesc, depth, 20)                                                                         \
    SIZE(FilterScalingInfo, 32)                                                                                  \
    AT(FilterScalingInfo, sourceRect, 0)                                                                         \
    AT(FilterScalingInfo, destinationRect, 16)                                                                   \
    SIZE(FilterColor8, 4)                                                                                        \
    AT(FilterColor8, c, 0)                                                                                       \
    SIZE(FilterColor16, 8)                                                                                       \
    AT(FilterColor16, c, 0)                                                                                      \
    SIZE(FilterDocumentInfo, 96)                                                                                 \
    AT(FilterDocumentInfo, version, 0)                                                                           \
    AT(FilterDocumentInfo, hiResPlugin, 4)                                                                       \
    AT(FilterDocumentInfo, mergedCompositeCount, 8)                                                              \
    AT(FilterDocumentInfo, targetCompositeChannels, 16)                                                          \
    AT(FilterDocumentInfo, targetTransparency, 24)                                                               \
    AT(FilterDocumentInfo, targetLayerMask, 32)                                                                  \
    AT(FilterDocumentInfo, mergedCompositeChannels, 40)                                                          \
    AT(FilterDocumentInfo, mergedTransparency, 48)                                                               \
    AT(FilterDocumentInfo, alphaChannels, 56)                                                                    \
    AT(FilterDocumentInfo, selection, 64)                                                                        \
    AT(FilterDocumentInfo, layerCount, 72)                                                                       \
    AT(FilterDocumentInfo, layers, 80)                                                                           \
    AT(FilterDocumentInfo, targetLayerIndex, 88)                                                                 \
    SIZE(FilterChannelInfo, 88)                                                                                  \
    AT(FilterChannelInfo, version, 0)                                                                            \
    AT(FilterChannelInfo, next, 8)                                                                               \
    AT(FilterChannelInfo, port, 16)                                                                              \
    AT(FilterChannelInfo, bounds, 24)                                                                            \
    AT(FilterChannelInfo, depth, 40)                                                                             \
    AT(FilterChannelInfo, tileSize, 44)                                                                          \
    AT(FilterChannelInfo, tileOrigin, 52)                                                                        \
    AT(FilterChannelInfo, target, 60)                                                                            \
    AT(FilterChannelInfo, shown, 61)                                                                             \
    AT(FilterChannelInfo, channelType, 62)                                                                       \
    AT(FilterChannelInfo, contextInfo, 64)                                                                       \
    AT(FilterChannelInfo, name, 72)                                                                              \
    AT(FilterChannelInfo, writePort, 80)                                                                         \
    SIZE(FilterLayerInfo, 24)                                                                                    \
    AT(FilterLayerInfo, compositeChannels, 0)                                                                    \
    AT(FilterLayerInfo, transparency, 8)                                                                         \
    AT(FilterLayerInfo, name, 16)                                                                                \
    SIZE(FilterBufferProcs, 48)                                                                                  \
    AT(FilterBufferProcs, version, 0)                                                                            \
    AT(FilterBufferProcs, numProcs, 2)                                                                           \
    AT(FilterBufferProcs, allocateProc, 8)                                                                       \
    SIZE(FilterHandleProcs, 56)                                                                                  \
    AT(FilterHandleProcs, version, 0)                                                                            \
    AT(FilterHandleProcs, numProcs, 2)                                                                           \
    AT(FilterHandleProcs, newProc, 8)                                                                            \
    SIZE(FilterPropertyProcs, 24)                                                                                \
    AT(FilterPropertyProcs, version, 0)                                                                          \
    AT(FilterPropertyProcs, numProcs, 2)                                                                         \
    AT(FilterPropertyProcs, getPropertyProc, 8)                                                                  \
    SIZE(FilterWriteDescriptorProcs, 80)                                                                         \
    AT(FilterWriteDescriptorProcs, version, 0)                                                                   \
    AT(FilterWriteDescriptorProcs, numProcs, 2)                                                                  \
    AT(FilterWriteDescriptorProcs, openWriteDescriptorProc, 8)                                                   \
    SIZE(FilterReadDescriptorProcs, 88)                                                                          \
    AT(FilterReadDescriptorProcs, version, 0)                                                                    \
    AT(FilterReadDescriptorProcs, numProcs, 2)                                                                   \
    AT(FilterReadDescriptorProcs, openReadDescriptorProc, 8)                                                     \
    SIZE(FilterBasicSuite, 16)                                                                                   \
    SIZE(FilterChannelPortsSuite, 64)                                                                            \
    SIZE(FilterColorSpaceSuite, 40)                                                                              \
    SIZE(FilterActionDescriptorSuite, 168)                                                                       \
    SIZE(FilterActionControlSuite, 8)                                                                            \
    SIZE(FilterActionReferenceSuite, 32)                                                                         \
    SIZE(FilterDescriptorRegistrySuite, 24)

/* One entry as a compiler measured it. */
typedef struct FilterLayoutEntry {
    /* Points to a string literal built by one of the macros below, so it lasts as long as the
       program and must not be freed or written to. A size entry is named after its type, such as
       "FilterRect16", an offset entry has a dot between type and field, such as
       "FilterRect16.bottom", and a value entry carries the label written in the list. When two
       arrays built from the list are compared, the name tells which layout differs. */
    const char* name;
    /* The sizeof, offsetof or constant as worked out by the compiler that translates the array.
       The number is fixed at that moment, so a C array and a C++ array built from the same list
       can hold different values here if the two compilers lay out a record differently. The fixed
       64-bit type gives sizes, offsets and 32-bit codes such as 0xFF806100 one common form without
       loss. */
    uint64_t measured;
    /* The expected number from the list, which measured must equal. For sizes and offsets it is a
       plain literal, so it stays put when a record changes: a new 8-byte field at the end of
       FilterHandleBlock would make measured 32 while this stayed 24. For the slot entries it is
       the table's count macro instead, so a procedure added to a table without raising its count
       shows up as a difference here. */
    uint64_t documented;
} FilterLayoutEntry;

/* The braces fill FilterLayoutEntry by position (name, measured, documented), so the order of its
   fields and of these three values must change together. SIZE(FilterRect16, 8) becomes
   {"FilterRect16", sizeof(FilterRect16), 8}, and four int16_t fields of 2 bytes do measure 8. The
   trailing comma separates this entry from the next, since the list has none of its own; after the
   last entry, a size entry, it is still valid in both a C and a C++ array initializer. */
#define FILTER_LAYOUT_SIZE(type, bytes) {#type, sizeof(type), bytes},
/* The # operator turns type and field into strings, and the compiler joins them with the "."
   between into one literal. AT(FilterRect16, bottom, 4) becomes {"FilterRect16.bottom",
   offsetof(FilterRect16, bottom), 4}: top and left take 2 bytes each, so bottom starts at 4. A
   field that is renamed or removed stops the build here, while one that is merely moved still
   compiles and shows as measured differing from documented. offsetof cannot be applied to a
   bit-field, so a field listed this way has to be an ordinary member. */
#define FILTER_LAYOUT_AT(type, field, offset) {#type "." #field, offsetof(type, field), offset},
/* The label is passed as a ready string because the value is often a long expression that would
   read badly as a name. Both numbers are cast since they come in different types: sizeof yields
   size_t, FILTER_FIXED_ONE is an int and a four-character code is uint32_t. The explicit casts
   bring them to the type of the entry's fields without relying on the implicit conversions inside
   braces, which C++ restricts. The parentheses around each argument make the cast apply to the
   whole expression, not just its first operand. FILTER_FIXED_ONE, for example, gives 65536 on both
   sides, as 0x10000 is the same number. */
#define FILTER_LAYOUT_VALUE(label, value, expected) {label, (uint64_t)(value), (uint64_t)(expected)},
/* The list as the initializer of a FilterLayoutEntry array. */
#define FILTER_LAYOUT_ENTRIES FILTER_LAYOUT(FILTER_LAYOUT_SIZE, FILTER_LAYOUT_AT, FILTER_LAYOUT_VALUE)

/* The list as the C compiler measures it (FilterLayoutInC.c). */
extern const FilterLayoutEntry kFilterLayoutInC[];
/* The array above is declared without a length, so it is an incomplete type here and sizeof cannot
   be applied to it by code that only includes this header; the count has to come from this
   variable. Valid indices run from 0 to the count minus 1, and a loop must stop there because the
   list adds no closing entry with a null name. An array built elsewhere from FILTER_LAYOUT_ENTRIES
   has its entries in the same order, so the two can be compared index by index once their counts
   agree. The extern "C" block gives both names C linkage, which lets C++ code refer to objects
   defined in C. */
extern const size_t kFilterLayoutInCCount;

#ifdef __cplusplus
}
#endif

#endif
