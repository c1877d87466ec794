// Stand-in for a default-value library of another product generation: it lacks the export
// that fills in a new monitored-printer entry.
#include <windows.h>

extern "C" __declspec(dllexport) int WINAPI PrGetLibraryVersion() {
    return 1;
}
