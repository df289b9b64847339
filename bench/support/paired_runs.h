#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <time.h>
#include <vector>

// Times a job beside its floor (or any two jobs) in turns, once each per
// benchmark iteration and in alternating order, so that both meet a shared
// machine in the same states; reports the medians of both, and the median of
// the per-turn ratios with its spread (the 10th and 90th percentiles). The
// benchmark's own time (with UseManualTime) is that of the job. Both jobs
// run on the calling thread, so the median ratio of their processor times
// (cpu_ratio) tells the same where other programs share the processor.
class PAIRED_RUNS
{
public:
    template <typename JOB, typename FLOOR>
    void run(benchmark::State& state, JOB&& job, FLOOR&& floor)
    {
        TIMES job_times;
        TIMES floor_times;
        if (m_job_ms.size() % 2 == 0)
        {
            job_times = time_ms(job);
            floor_times = time_ms(floor);
        }
        else
        {
            floor_times = time_ms(floor);
            job_times = time_ms(job);
        }
        m_job_ms.push_back(job_times.wall);
        m_floor_ms.push_back(floor_times.wall);
        m_cpu_ratios.push_back(job_times.cpu / floor_times.cpu);
        state.SetIterationTime(job_times.wall / 1e3);
    }

    void report(benchmark::State& state, const std::string& job, const std::string& floor) const
    {
        std::vector<double> ratios;
        for (std::size_t at = 0; at < m_job_ms.size(); ++at)
            ratios.push_back(m_job_ms[at] / m_floor_ms[at]);
        state.counters[job + "_ms"] = percentile(m_job_ms, 0.5);
        state.counters[floor + "_ms"] = percentile(m_floor_ms, 0.5);
        state.counters["ratio"] = percentile(ratios, 0.5);
        state.counters["ratio_p10"] = percentile(ratios, 0.1);
        state.counters["ratio_p90"] = percentile(ratios, 0.9);
        state.counters["cpu_ratio"] = percentile(m_cpu_ratios, 0.5);
        state.counters["turns"] = static_cast<double>(ratios.size());
    }

private:
    struct TIMES
    {
        double wall = 0.0;
        double cpu = 0.0;
    };
    static double thread_cpu_ms()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }
    template <typename JOB>
    static TIMES time_ms(JOB& job)
    {
        const double cpu_start = thread_cpu_ms();
        const auto start = std::chrono::steady_clock::now();
        job();
        TIMES times;
        times.wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        times.cpu = thread_cpu_ms() - cpu_start;
        return times;
    }

    static double percentile(std::vector<double> values, double at)
    {
        if (values.empty())
            return 0.0;
        const auto place = static_cast<std::size_t>(at * static_cast<double>(values.size() - 1) + 0.5);
        std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(place), values.end());
        return values[place];
    }

    std::vector<double> m_job_ms;
    std::vector<double> m_floor_ms;
    std::vector<double> m_cpu_ratios;
};
