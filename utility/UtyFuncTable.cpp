/*
 * Maps each utility function number to the export name looked up for it and whether it is called,
 * found by a linear scan of one fixed table.
 */
#include "utility/UtyFuncTable.h"

namespace {

const UtyFuncRow kUtyFuncTable[] = {
    {1, "UtPrintNozzleTestPatternW", true},
    {2, "UtCleanHeadW", true},
    {3, "UtAlignGapW", true},
    {4, "WndInkReplacementW", false},
    {5, "UtInkReplacementW", false},
    {6, "UtSetupW", false},
    {7, "UtAbsInkRepW", false},
    {8, "UtSetupfromOrvW", false},
    {9, "UtAlignCutterW", false},
    {10, "UtCleanCutterW", false},
    {11, "UtAutoCleanHeadW", true},
    {12, "UtSetupAutoCleanHeadW", false},
    {13, "WndMaintenanceTankReplacementW", false},
};

} // namespace

const UtyFuncRow* FindUtyFunc(int nFuncNo) {
    for (const UtyFuncRow& row : kUtyFuncTable) {
        if (row.nFuncNo == nFuncNo)
            return &row;
    }
    // Any number outside 1 to 13, including zero or a negative, reaches here and gets null.
    return nullptr;
}
