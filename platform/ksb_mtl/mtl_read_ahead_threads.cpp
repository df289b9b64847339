#include "ksb_mtl/mtl_read_ahead_threads.h"

#include <pthread.h>

#include <atomic>
#include <system_error>
#include <thread>
#include <utility>

namespace
{
std::atomic<MTL_READ_AHEAD_THREADS*> s_threads{nullptr};
} // namespace

MTL_READ_AHEAD_THREADS& MTL_READ_AHEAD_THREADS::instance()
{
    static const bool s_made = [] {
        s_threads = new MTL_READ_AHEAD_THREADS();
        // A child forked from the process has none of its threads: the
        // parked ones it would count on are not there, and their mutex may
        // be held for good. The child starts a set of its own, keeping the
        // old one reachable.
        pthread_atfork(nullptr, nullptr, [] {
            auto* const fresh = new MTL_READ_AHEAD_THREADS();
            fresh->m_before_fork = s_threads.load();
            s_threads = fresh;
        });
        return true;
    }();
    static_cast<void>(s_made);
    return *s_threads.load();
}

std::future<void> MTL_READ_AHEAD_THREADS::run(std::function<void()> job)
{
    // The job is destroyed as it returns, before the future is ready.
    std::packaged_task<void()> task([job = std::move(job)]() mutable {
        const std::function<void()> running = std::move(job);
        running();
    });
    std::future<void> done = task.get_future();
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_jobs.push_back(std::move(task));
    // Each job waiting is one parked thread's to take; a woken thread counts
    // as parked until it has taken its job.
    if (m_parked >= m_jobs.size())
    {
        m_job_ready.notify_one();
        return done;
    }
    try
    {
        std::thread(&MTL_READ_AHEAD_THREADS::serve, this).detach();
    }
    catch (const std::system_error&)
    {
        m_jobs.pop_back();
        throw;
    }
    return done;
}

void MTL_READ_AHEAD_THREADS::serve()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        while (m_jobs.empty())
        {
            ++m_parked;
            m_job_ready.wait(lock);
            --m_parked;
        }
        std::packaged_task<void()> task = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        task();
        lock.lock();
        if (m_parked >= s_max_parked)
            return;
    }
}
