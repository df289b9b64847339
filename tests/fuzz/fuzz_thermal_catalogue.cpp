// The thermal catalogue reader: the input is the catalogue of thermal models
// (data/wtr/engine/thermal/catalogue.pdb), read from the engine data folder.
#include "fuzz_files.h"
#include "pwx_thermal_calc/thermal_calc_icm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    FUZZ::use_work_dir_as_common_dir();
    FUZZ::write_file("wtr/engine/thermal/catalogue.pdb", data, size);
    FUZZ::refused_by_engine_reader([] {
        (void)THERMAL_CALC_ICM::get_catalogue_model_ids();
        (void)THERMAL_CALC_ICM::get_icm_id_for_znum("WV1000-F1");
        THERMAL_CALC_ICM::KZ_PART_ID part;
        part.base_device = "KZ4";
        part.pin_count = 1152;
        (void)THERMAL_CALC_ICM::get_icm_id_for_kz_part(part);
    });
    return 0;
}
