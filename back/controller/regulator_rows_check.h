#pragma once

#include <string>

class IMPORT_DATA;

// The regulator groups that the rails of a design file take (the rails'
// table, block "power_supply_currents", key "ReportRailAssignedRegulatorGroup")
// when the file holds no line of its regulator table (block "dovriant", key
// "DovriantRailGroup"). A save writes the regulator line of each group the
// design's table holds, so a file of a save's version without any lost them:
// the finding names the groups, the first line that takes each and what the
// estimate uses instead; empty when the file holds the table (a design whose
// rails take a group its table lacks is saved as it is, its rails named as
// taking an invalid group) or no rail takes a group.
std::string rails_without_regulator_lines(const IMPORT_DATA& data);
