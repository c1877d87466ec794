/*
 * Ordinal lists for both tables. Slot i of a table holds the address of ordinal i.
 */
#include "settings/HelperFuncTable.h"

const WORD HelperFuncTableW::s_ordinals[9] = {2, 4, 6, 9, 11, 13, 15, 17, 19};
const WORD HelperFuncTableA::s_ordinals[11] = {1, 3, 5, 8, 10, 12, 14, 16, 18, 7, 20};
