/*
 * Keeps std::mutex behind an opaque handle, so users of the header need not include it; a thread
 * must not lock a mutex it already holds.
 */
#include "ksb_thr/thr_mutex.h"

#include <mutex>

struct THR_MUTEX
{
    std::mutex m_mutex;
};

THR_MUTEX* thr_mutex_create()
{
    return new THR_MUTEX;
}

void thr_mutex_destroy(THR_MUTEX* mutex)
{
    delete mutex;
}

void thr_mutex_lock(THR_MUTEX* mutex)
{
    mutex->m_mutex.lock();
}

void thr_mutex_unlock(THR_MUTEX* mutex)
{
    mutex->m_mutex.unlock();
}

THR_SCOPED_MUTEX::THR_SCOPED_MUTEX(THR_MUTEX* mutex) : m_mutex(mutex)
{
    thr_mutex_lock(m_mutex);
}

THR_SCOPED_MUTEX::~THR_SCOPED_MUTEX()
{
    thr_mutex_unlock(m_mutex);
}
