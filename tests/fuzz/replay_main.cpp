// Replays fuzz inputs without libFuzzer: every file named on the command line,
// and every file below every folder named, in name order, is handed to the
// harness once. A finding shows as a crash, a sanitizer report or an
// exception that leaves the harness, and so does an input that takes more
// than s_seconds_per_input of processor time or makes the program hold more
// than s_megabytes memory: a reader that blows up on a saved input fails CI
// instead of only slowing it. Processor time, not wall time, is counted, so
// that a busy machine does not fail an input that is merely slow to get its
// turn.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace
{
#if defined(__SANITIZE_ADDRESS__)
#define WTR_REPLAY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WTR_REPLAY_ASAN 1
#endif
#endif

// The sanitizers make the readers several times slower; the largest saved
// finding takes about 65 s of processor time under them.
#if defined(WTR_REPLAY_ASAN)
constexpr unsigned int s_seconds_per_input = 150;
#else
constexpr unsigned int s_seconds_per_input = 20;
#endif
constexpr unsigned int s_megabytes = 2048;

// The input being replayed, for the message of the time limit.
char s_current_input[4096];

void time_limit_reached(int)
{
    static const char before[] = "Replay time limit reached by ";
    static const char after[] = "\n";
    ssize_t ignored = write(STDERR_FILENO, before, sizeof before - 1);
    ignored = write(STDERR_FILENO, s_current_input, std::char_traits<char>::length(s_current_input));
    ignored = write(STDERR_FILENO, after, sizeof after - 1);
    (void)ignored;
    _exit(3);
}

// Starts (or, with 0, stops) the count of the processor time that the
// process spends, user and system, after which time_limit_reached runs.
void set_time_limit(unsigned int seconds)
{
    itimerval timer{};
    timer.it_value.tv_sec = seconds;
    setitimer(ITIMER_PROF, &timer, nullptr);
}

void set_memory_limit()
{
#if !defined(WTR_REPLAY_ASAN)
    // The address sanitizer reserves far more address space than it uses;
    // under it, its own limits below hold instead.
    const rlim_t bytes = static_cast<rlim_t>(s_megabytes) * 1024 * 1024;
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
#endif
}
} // namespace

#if defined(WTR_REPLAY_ASAN)
// The sanitizer's limits of the memory held and of one allocation; the
// ASAN_OPTIONS of the environment may change them.
extern "C" const char* __asan_default_options()
{
    return "hard_rss_limit_mb=2048:max_allocation_size_mb=1024";
}
#endif

int main(int argc, char** argv)
{
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i)
    {
        const std::filesystem::path argument(argv[i]);
        if (std::filesystem::is_directory(argument))
        {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(argument))
            {
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
            }
        }
        else if (std::filesystem::is_regular_file(argument))
        {
            inputs.push_back(argument);
        }
        else
        {
            std::fprintf(stderr, "No such input: %s\n", argv[i]);
            return 2;
        }
    }
    std::sort(inputs.begin(), inputs.end());
    set_memory_limit();
    signal(SIGPROF, time_limit_reached);
    for (const auto& input : inputs)
    {
        std::ifstream file(input, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::fprintf(stderr, "Replaying %s (%zu bytes)\n", input.string().c_str(), bytes.size());
        std::snprintf(s_current_input, sizeof s_current_input, "%s", input.string().c_str());
        set_time_limit(s_seconds_per_input);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        set_time_limit(0);
    }
    std::fprintf(stderr, "Replayed %zu inputs\n", inputs.size());
    return 0;
}
