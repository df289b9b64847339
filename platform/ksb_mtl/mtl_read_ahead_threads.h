#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>

// The threads on which stream buffers read ahead. A thread that has run its
// job stays parked, waiting for the next one, so that a buffer starting to
// read ahead wakes a thread instead of starting one: starting and ending a
// thread costs tens of microseconds, as much as reading thousands of lines.
// Up to s_max_parked threads stay parked; more are started when more jobs run
// at once, and end when they are done.
class MTL_READ_AHEAD_THREADS
{
public:
    // Threads kept parked at most.
    static constexpr std::size_t s_max_parked = 2;

    // The process's threads. Never destroyed: parked threads wait on them
    // until the process ends. A process forked from this one has its own.
    static MTL_READ_AHEAD_THREADS& instance();

    // Runs the job on a parked thread, or on a thread started for it. The
    // future is ready once the job has returned and been destroyed, and
    // holds what it threw; from then on the thread touches nothing of the
    // job's. Throws std::system_error when no thread can be had; the job is
    // then not run.
    std::future<void> run(std::function<void()> job);

private:
    MTL_READ_AHEAD_THREADS() = default;
    // A thread's life: runs the jobs it is given, parking between them, and
    // ends after one when enough threads are parked already.
    void serve();

    std::mutex m_mutex;
    std::condition_variable m_job_ready;
    // Jobs not yet taken, one for each thread parked or starting.
    std::deque<std::packaged_task<void()>> m_jobs;
    std::size_t m_parked = 0;
    // In a forked process, the parent's set, left as it was.
    MTL_READ_AHEAD_THREADS* m_before_fork = nullptr;
};
