#pragma once

#include "hrx_utn/utn_micro_tnodes.h"

#include <string>

// The voltage range of a rail whose voltage the device sets itself (a VID
// rail), in mV: the rail runs at min + n·step for n = 0, 1, ... up to max.
struct PDEV_VID_INFORMATION
{
    int min_voltage_mv = 0;
    int max_voltage_mv = 0;
    int step_voltage_mv = 0;
};

// What the power-device data says of one rail of a molecule: the package
// ball it reaches and that ball's external rail name, its voltage, its VID
// range, the flags of its die bump rail and its typical-to-maximum ratio.
struct PDEV_RAIL_INFO
{
    UTN_MICRO_TNODES_ENUM package_ball = UTN_MICRO_TNODES_INVALID;
    // The external rail name of the package ball.
    std::string user_string;
    int voltage_mv = 0;
    // Filled for VID rails only.
    PDEV_VID_INFORMATION vid_information;
    // The two flags of the die bump rail (PDEV_MANAGER::get_die_bump_rail):
    // whether the rail is the first one its die bump feeds, and whether that
    // bump feeds other rails too.
    bool first_bump_rail = false;
    bool shared_bump_rail = false;
    // True when the rail's voltage cannot change: it is not voltage scalable
    // and not the first rail of its bump.
    bool fixed_voltage = false;
    // Maximum-process leakage over typical leakage on the rail; never
    // negative.
    float tt_to_max_ratio = 1.0F;
};
