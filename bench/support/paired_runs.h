#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

// Times a job beside its floor (or any two jobs) in turns, once each per
// benchmark iteration and in alternating order, so that both meet a shared
// machine in the same states; reports the medians of both, and the median of
// the per-turn ratios with its spread (the 10th and 90th percentiles). The
// benchmark's own time (with UseManualTime) is that of the job.
class PAIRED_RUNS
{
public:
    template <typename JOB, typename FLOOR>
    void run(benchmark::State& state, JOB&& job, FLOOR&& floor)
    {
        double job_ms = 0.0;
        double floor_ms = 0.0;
        if (m_job_ms.size() % 2 == 0)
        {
            job_ms = time_ms(job);
            floor_ms = time_ms(floor);
        }
        else
        {
            floor_ms = time_ms(floor);
            job_ms = time_ms(job);
        }
        m_job_ms.push_back(job_ms);
        m_floor_ms.push_back(floor_ms);
        state.SetIterationTime(job_ms / 1e3);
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
        state.counters["turns"] = static_cast<double>(ratios.size());
    }

private:
    template <typename JOB>
    static double time_ms(JOB& job)
    {
        const auto start = std::chrono::steady_clock::now();
        job();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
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
};
