/*
 * Defines the process-wide map of per-clock import records and empties a single record for reuse;
 * clearing a record does not remove its key from the map.
 */
#include "lutram_import_info.h"

LUTRAM_IMPORT_INFOS lutram_import_infos;

void LUTRAM_IMPORT_INFO::clear()
{
    // Every member is named here: one added must be emptied here too.
    static_assert(sizeof(LUTRAM_IMPORT_INFO) ==
                      11 * sizeof(std::vector<int64_t>) + 3 * sizeof(std::map<int64_t, int64_t>) + sizeof(int64_t),
                  "LUTRAM_IMPORT_INFO::clear empties every member");
    // These six vectors and the five of doubles below are the eleven that the size check counts.
    for (std::vector<int64_t>* counts : {&lutram_counts, &ff_counts, &alm_counts, &lutram_we_percentages,
                                         &lutram_alm_count_per_lutram, &lutram_depth_ff_count_per_lutram})
        counts->clear();
    for (std::vector<double>* rates :
         {&lutram_tr_percentages, &ff_tr_percentages, &alm_toggle_rates, &alm_tr_percentages, &alm_ff_counts})
        rates->clear();
    for (std::map<int64_t, int64_t>* sums :
         {&alm_sum_by_toggle_rate, &ff_sum_by_toggle_rate, &lutram_ff_sum_by_toggle_rate})
        sums->clear();
    // Must fall to zero together with lutram_ff_sum_by_toggle_rate, whose entries it sums.
    lutram_ff_total = 0;
}
