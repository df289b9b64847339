#pragma once

#include <string>

class IMPORT_DATA;

// The regulator groups that the rails of a design file take (the rails'
// table, block "power_supply_currents", key "ReportRailAssignedRegulatorGroup")
// of which its regulator table (block "dovriant", key "DovriantRailGroup")
// holds no line. A save writes the regulator line of each group a rail takes
// (a group's number is no default value, so the row is written), so a file
// of a save's version without them lost them: the finding names the groups,
// the first line that takes each and what the estimate uses instead; empty
// when the file lacks none.
std::string rails_without_regulator_lines(const IMPORT_DATA& data);
