#pragma once

#include <cstdint>
#include <map>
#include <vector>

// What the import of a host-tool export file gathers about the LUTRAMs driven
// by one clock: the LUTRAM lines of that clock, and the ALM and register lines
// that share its clock rate. The families' pre-import steps fill one record
// per clock; their LUTRAM import rules make one LUTRAM row of each record.
//
// The vectors run in parallel in three groups, each in file order: one entry
// per LUTRAM line (lutram_counts, lutram_tr_percentages,
// lutram_we_percentages, lutram_alm_count_per_lutram,
// lutram_depth_ff_count_per_lutram), one per ALM line (alm_counts,
// alm_toggle_rates, alm_tr_percentages, alm_ff_counts) and one per register
// line (ff_counts, ff_tr_percentages). The maps are keyed by a toggle rate
// truncated to a whole number.
struct LUTRAM_IMPORT_INFO
{
    // Per LUTRAM line: its LUTRAM count.
    std::vector<int64_t> lutram_counts;
    // Per LUTRAM line: its toggle-rate fraction, weighted with the ALMs that
    // spill over from the line before.
    std::vector<double> lutram_tr_percentages;
    // Per register line: its register count.
    std::vector<int64_t> ff_counts;
    // Per register line: its toggle rate over its clock rate (0 without clock).
    std::vector<double> ff_tr_percentages;
    // Per ALM line: its ALM count.
    std::vector<int64_t> alm_counts;
    // Per ALM line: its toggle rate.
    std::vector<double> alm_toggle_rates;
    // Per ALM line: its toggle rate over its clock rate (0 without clock).
    std::vector<double> alm_tr_percentages;
    // Per ALM line: its share of the registers of its toggle rate, in whole
    // numbers.
    std::vector<double> alm_ff_counts;
    // Per LUTRAM line: its write-enable value.
    std::vector<int64_t> lutram_we_percentages;
    // Per LUTRAM line: ALMs per LUTRAM.
    std::vector<int64_t> lutram_alm_count_per_lutram;
    // Per LUTRAM line: registers per LUTRAM used for depth, 0 to
    // MAX_FF_PER_LUTRAM.
    std::vector<int64_t> lutram_depth_ff_count_per_lutram;
    // Toggle rate -> the sum of the ALM counts of the ALM lines of that rate.
    std::map<int64_t, int64_t> alm_sum_by_toggle_rate;
    // Toggle rate -> the sum of the register counts of the register lines of
    // that rate.
    std::map<int64_t, int64_t> ff_sum_by_toggle_rate;
    // ALM toggle rate -> the registers counted for the LUTRAM lines that draw
    // on ALM lines of that rate.
    std::map<int64_t, int64_t> lutram_ff_sum_by_toggle_rate;
    // The sum of all entries of lutram_ff_sum_by_toggle_rate.
    int64_t lutram_ff_total = 0;

    // Empties the record for the lines of another file, keeping the room its
    // vectors have.
    void clear();

    // The most registers a LUTRAM uses for its depth.
    static constexpr int64_t MAX_FF_PER_LUTRAM = 5;
};

// The records of the export file being imported, keyed by the toggle rate of
// their clock (twice the clock frequency in Hz), in ascending key order.
typedef std::map<int64_t, LUTRAM_IMPORT_INFO> LUTRAM_IMPORT_INFOS;

// The process-wide store: empty when the library is loaded, refilled by every
// pre-import step of an export file and read by the LUTRAM import rules of
// that import. It has no lock; only the import touches it.
extern LUTRAM_IMPORT_INFOS lutram_import_infos;
