/* The shared layouts as a C11 compiler lays them out (compiled with -Wpedantic -Werror). */
#include "FilterLayout.h"

const FilterLayoutEntry kFilterLayoutInC[] = {FILTER_LAYOUT_ENTRIES};
const size_t kFilterLayoutInCCount = sizeof kFilterLayoutInC / sizeof kFilterLayoutInC[0];
