// The log-on race on the monitored-printer registry, round after round: eight processes find or
// create their printers' entries at once while stale entries are purged. Prints how many rounds
// held. Usage: stress_printer_entries [rounds, default 100]
#include "support/EntryRace.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 100;
    CEntryRace race;
    if (rounds <= 0 || !race.Install()) {
        std::printf("could not set up the race\n");
        return 2;
    }
    int held = 0;
    for (int i = 1; i <= rounds; ++i) {
        std::string why;
        if (race.RunRound(&why))
            ++held;
        else
            std::printf("round %d: %s\n", i, why.c_str());
    }
    std::printf("monitored-printer registry, %d processes at once: %d of %d rounds held\n",
                CEntryRace::kProcesses, held, rounds);
    return held == rounds ? 0 : 1;
}
