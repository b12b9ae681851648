// Runs the project-file fuzz target without libFuzzer: over every file named on the
// command line (or found in the folders named there), and over deterministic mutations
// of each, so that every build checks what the fuzzer checks.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
#ifdef QUVO_REPLAY_READER_ANSWERS
extern "C" int QuvoFuzzReaderAnswers(const std::uint8_t* data, std::size_t size);
#endif

namespace {

constexpr int kMutationsPerFile = 600;

void Run(const std::string& bytes)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
#ifdef QUVO_REPLAY_READER_ANSWERS
    QuvoFuzzReaderAnswers(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
#endif
}

// What a reader sends for a whole plate: the answers to "E", "J 12" and "Z", then the data
// two columns at a time and the closing "OK".
std::string ReaderAnswers()
{
    std::string bytes = "0\r\nOK\r\nOK\r\nOK\r\n";
    for (int well = 0; well < 96; ++well) {
        if (well % 16 == 0)
            bytes += "\n";
        char value[8];
        std::snprintf(value, sizeof value, " %d.%03d", well % 4, well * 7 % 1000);
        bytes += value;
    }
    return bytes + "\r\nOK\r\nOK\r\n";
}

// A small fixed-seed generator, the same on every platform.
class Random final {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return m_state;
    }
    std::size_t below(std::size_t bound) { return bound == 0 ? 0 : static_cast<std::size_t>(next() % bound); }

private:
    std::uint64_t m_state;
};

std::string Mutate(std::string bytes, Random& random)
{
    // Texts that matter to the reader: line ends, kit digits, counts, flags, separators.
    static const std::vector<std::string> kTokens{
        "\n", "\r\n", "\r", "0", "1", "5", "7", "-1", "9999", "10001", "2147483648", "TRUE", "FALSE", ",", ".", "", "\x98", "\xff"};
    const int steps = 1 + static_cast<int>(random.below(4));
    for (int step = 0; step < steps; ++step) {
        const std::size_t at = random.below(bytes.size() + 1);
        switch (random.below(7)) {
        case 0: // flip a byte
            if (!bytes.empty())
                bytes[random.below(bytes.size())] ^= static_cast<char>(1u << random.below(8));
            break;
        case 1: // insert a token
            bytes.insert(at, kTokens[random.below(kTokens.size())]);
            break;
        case 2: // delete a run
            bytes.erase(at, random.below(16));
            break;
        case 3: // truncate
            bytes.resize(at);
            break;
        case 4: { // replace a whole line by a token
            const auto start = bytes.rfind('\n', at == 0 ? 0 : at - 1);
            const std::size_t begin = start == std::string::npos ? 0 : start + 1;
            const auto end = bytes.find('\n', begin);
            bytes.replace(begin, (end == std::string::npos ? bytes.size() : end) - begin,
                          kTokens[random.below(kTokens.size())]);
            break;
        }
        case 5: { // set a line the reader interprets: kit, orientation, row count, material
            static constexpr std::size_t kRecordLines[]{2, 123, 124, 127, 254, 255};
            const std::size_t target = kRecordLines[random.below(std::size(kRecordLines))];
            std::size_t begin = 0;
            for (std::size_t line = 1; line < target; ++line) {
                const auto end = bytes.find('\n', begin);
                if (end == std::string::npos) {
                    begin = bytes.size();
                    break;
                }
                begin = end + 1;
            }
            const auto end = bytes.find('\n', begin);
            bytes.replace(begin, (end == std::string::npos ? bytes.size() : end) - begin,
                          kTokens[random.below(kTokens.size())]);
            break;
        }
        default: // duplicate a run
            if (!bytes.empty()) {
                const std::size_t from = random.below(bytes.size());
                bytes.insert(at, bytes.substr(from, random.below(64)));
            }
            break;
        }
    }
    return bytes;
}

std::string Read(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

int main(int argc, char* argv[])
{
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path = argv[i];
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        } else {
            files.push_back(path);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: %s FILE-OR-FOLDER...\n", argv[0]);
        return 2;
    }
    std::sort(files.begin(), files.end());

    Run({});
    {
        const std::string answers = ReaderAnswers();
        Run(answers);
        Random random(0x5EEDull);
        for (int i = 0; i < kMutationsPerFile; ++i)
            Run(Mutate(answers, random));
    }
    std::uint64_t seed = 0x9E3779B97F4A7C15ull;
    for (const auto& path : files) {
        const std::string bytes = Read(path);
        Run(bytes);
        Random random(seed++);
        for (int i = 0; i < kMutationsPerFile; ++i)
            Run(Mutate(bytes, random));
    }
    std::printf("%zu files, %d mutations each: no failure\n", files.size(), kMutationsPerFile);
    return 0;
}
