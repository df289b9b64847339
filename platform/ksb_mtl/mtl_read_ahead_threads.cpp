#include "ksb_mtl/mtl_read_ahead_threads.h"

#include <system_error>
#include <thread>
#include <utility>

MTL_READ_AHEAD_THREADS& MTL_READ_AHEAD_THREADS::instance()
{
    static MTL_READ_AHEAD_THREADS* const s_threads = new MTL_READ_AHEAD_THREADS();
    return *s_threads;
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
