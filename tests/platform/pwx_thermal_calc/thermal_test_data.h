#pragma once

#include "scoped_env.h"
#include "temp_dir.h"

#include <string>

// An engine data folder of its own for the thermal tests: the common data
// folder points at a temporary folder whose "wtr/engine/thermal" holds the
// catalogue and models the test writes.
class THERMAL_TEST_DATA
{
public:
    THERMAL_TEST_DATA() : m_env("WTR_COMMON_DIR", m_dir.path().string()) {}

    // Writes "thermal/catalogue.pdb" and gives its path.
    std::string write_catalogue(const std::string& text) const
    {
        return m_dir.write("wtr/engine/thermal/catalogue.pdb", text);
    }
    // Writes "thermal/models/<id>.pdb" and gives its path.
    std::string write_model(const std::string& id, const std::string& text) const
    {
        return m_dir.write("wtr/engine/thermal/models/" + id + ".pdb", text);
    }

private:
    TEMP_DIR m_dir;
    SCOPED_ENV m_env;
};

// A small model: defaults, a core die on one cell and a second die on a
// 2 x 2 grid.
inline const char* s_test_model = R"(defaults
  psi_jc = 0.2
  spreading = 0.5
  tsd_resistance = 0.1
  margin = 0.25
dice
  u0
    psi_jc = 0.125
    spreading = 0.25
    tsd_resistance = 0.0625
  u1
    psi_jc = 0.5
    spreading = 1
    grid_x = 2
    grid_y = 2
)";
