#pragma once

// What the process tests share about quvo-process-probe (process_probe.cpp).

#include <string>
#include <vector>

namespace quvo::test {

inline constexpr const char* kProbe = "quvo-process-probe";

// The probe's answer to "arguments": each argument closed by a zero byte.
inline std::vector<std::string> SplitAtZeros(const std::string& bytes)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : bytes) {
        if (c == '\0') {
            words.push_back(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    return words;
}

} // namespace quvo::test
