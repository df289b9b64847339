#include "ksb_mtl/mtl_read_ahead_threads.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

// More jobs than threads stay parked run at once: each waits until all have
// started, which only threads of their own let them do.
TEST(MtlReadAheadThreads, RunsJobsAtOnceBeyondTheParkedThreads)
{
    MTL_READ_AHEAD_THREADS& threads = MTL_READ_AHEAD_THREADS::instance();
    for (int round = 0; round < 3; ++round)
    {
        const std::size_t jobs = MTL_READ_AHEAD_THREADS::s_max_parked + 2;
        std::mutex mutex;
        std::condition_variable all_started;
        std::size_t started = 0;
        std::size_t met = 0;
        std::vector<std::future<void>> done;
        for (std::size_t job = 0; job < jobs; ++job)
        {
            done.push_back(threads.run([&] {
                std::unique_lock<std::mutex> lock(mutex);
                ++started;
                all_started.notify_all();
                if (all_started.wait_for(lock, std::chrono::seconds(20), [&] { return started == jobs; }))
                    ++met;
            }));
        }
        for (std::future<void>& job : done)
            job.get();
        EXPECT_EQ(met, jobs) << "round " << round;
    }
}

// A job's exception comes through its future; the thread goes on to serve,
// and a job is destroyed before its future is ready.
TEST(MtlReadAheadThreads, HandsOnExceptionsAndDropsJobsBeforeTheyAreDone)
{
    MTL_READ_AHEAD_THREADS& threads = MTL_READ_AHEAD_THREADS::instance();
    std::future<void> failed = threads.run([] { throw std::runtime_error("no file"); });
    EXPECT_THROW(failed.get(), std::runtime_error);

    for (int job = 0; job < 50; ++job)
    {
        auto held = std::make_shared<int>(job);
        const std::weak_ptr<int> watch = held;
        int seen = -1;
        std::future<void> done = threads.run([held = std::move(held), &seen] { seen = *held; });
        done.get();
        EXPECT_EQ(seen, job);
        EXPECT_TRUE(watch.expired()) << "job " << job;
    }
}

// A process forked after threads were parked runs its jobs on threads of its
// own: the parked ones are not in it.
TEST(MtlReadAheadThreads, RunsJobsInAForkedProcess)
{
    MTL_READ_AHEAD_THREADS::instance().run([] {}).get();
    // Time for the thread to park.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0)
    {
        // A job left waiting ends the child instead of hanging the test.
        alarm(20);
        bool ran = false;
        MTL_READ_AHEAD_THREADS::instance().run([&ran] { ran = true; }).get();
        _exit(ran ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}
