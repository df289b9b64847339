// The thermal model reader: the input is one model of
// data/wtr/engine/thermal/models/, loaded by its id from the engine data
// folder. The model read spreads power over the grid of a die it names and
// of one it does not.
#include "fuzz_files.h"
#include "pwx_thermal_calc/thermal_calc_icm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    FUZZ::use_work_dir_as_common_dir();
    FUZZ::write_file("wtr/engine/thermal/models/fuzz_model.pdb", data, size);
    FUZZ::refused_by_engine_reader([] {
        const THERMAL_CALC_ICM model = THERMAL_CALC_ICM::load("fuzz_model");
        THERMAL_CALC_ICM::COVERAGE coverage;
        for (const char* die : {"u0", "no_such_die"})
            model.get_uniform_hs_coverage(PE_GLOBAL_HEAT_SOURCE(die), coverage);
    });
    return 0;
}
