#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quvo {

// What a saved transcript adds up to: its received pieces played back through the answer
// assembly, each command line starting a new answer as it did during the acquisition.
struct TranscriptReplay {
    std::string received;              // every byte received, in order
    std::vector<std::string> readings; // the 96 readings, A1, B1 ... H12; empty when refused
    std::string error;                 // why not, for the operator; empty when accepted

    bool accepted() const { return error.empty(); }
};

// Reads the text `Transcript` writes (one "<ms> > piece" or "<ms> < piece" line per piece
// sent or received). A line that is not of that form, or received data that do not make
// 96 readings of five characters, is refused with a message; `received` then holds what
// was read up to there.
TranscriptReplay ReplayTranscript(std::string_view transcript);

} // namespace quvo
