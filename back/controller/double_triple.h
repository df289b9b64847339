#pragma once

// Three doubles added component by component; the power-element managers
// accumulate per-rail currents (dynamic, standby, leakage) in them.
struct DOUBLE_TRIPLE
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    DOUBLE_TRIPLE& operator+=(const DOUBLE_TRIPLE& other)
    {
        x += other.x;
        y += other.y;
        z += other.z;
        return *this;
    }
};
