#pragma once

// Mutexes of the threading library.
struct THR_MUTEX;

THR_MUTEX* thr_mutex_create();
void thr_mutex_destroy(THR_MUTEX* mutex);
void thr_mutex_lock(THR_MUTEX* mutex);
void thr_mutex_unlock(THR_MUTEX* mutex);

// Holds a mutex for the lifetime of the object.
class THR_SCOPED_MUTEX
{
public:
    explicit THR_SCOPED_MUTEX(THR_MUTEX* mutex);
    ~THR_SCOPED_MUTEX();
    THR_SCOPED_MUTEX(const THR_SCOPED_MUTEX&) = delete;
    THR_SCOPED_MUTEX& operator=(const THR_SCOPED_MUTEX&) = delete;

private:
    THR_MUTEX* m_mutex;
};
