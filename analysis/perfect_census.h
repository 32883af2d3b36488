// Perfect play over every deal of a range of the day, exactly: each deal decided by the deciding
// solver, on every core, with a checkpoint file that lets a stopped run go on where it was.
#pragma once

#include <string>

namespace solitario {

struct PerfectCensusOptions {
    int threads = 0;  // 0: one per core
    int firstMillisecond = 0;
    int lastMillisecond = 0;  // included
    std::string checkpoint;   // empty: none
    int checkpointSeconds = 5;  // the file is replaced at most this often; 0: after every chunk
};

// Prints the report ("key value" lines) on standard output; returns the exit code (1 when the
// checkpoint file cannot be read back or written, or belongs to another range).
int RunPerfectCensus(const PerfectCensusOptions& options);

}  // namespace solitario
