#pragma once

#include "field_type_id.h"
#include "mdev_data_branch_path_cfg_based.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// A small power-module database in the format of "dovriant.wtrdb", below
// ROOT|DOVRIANT|FAMILIES|Talvex 10:
// - RAIL_CONFIGURATIONS: per rail configuration (a field of the regulator
//   rows) one GROUP node per regulator group it provides: "Three groups"
//   three, "No groups" none; DEFAULT_GROUPS lists two.
// - RAIL_TOLERANCES: the tolerance of each rail by upper-cased name: VCC a
//   fraction (0.03 of its voltage), VCCIO 50 mV, VCCPT 20 mV.
// - REGULATOR_TYPES and POK_SETTINGS: the choices, the types with user
//   strings; MARGIN_ENTRY: "supported".
// - MODULES|PMBUS|PARTS: the parts DV-A10 (size 12, low tolerance, VOUT_MAX
//   3.3 V, 6..20 A, 0.6..3.3 V out, 4.5..14 V in), DV-B20 (size 8, no low
//   tolerance, VOUT_MAX "VIN - 0.25 * IOUT", 6..30 A, 0.5 V out min, 3..16 V
//   in), DV-C05 and DV-D05 (no size, low tolerance, 1.8 V max, 0..5 A,
//   0.6 V out min, 3..6 V in). MODULES|BASIC|PARTS: DV-M01 with the
//   malformed VOUT_MAX "VIN minus IOUT" and DV-N01 whose low tolerance
//   capability is false and whose VOUT_MAX is malformed too.
// - COMPATIBLE|PARTS: per part its COMPATIBLE_PART and NOTE nodes: DV-A10
//   one of each, DV-B20 two compatible parts and one note.
inline const std::string& power_module_catalogue()
{
    static const std::string s_catalogue = R"(<ROOT>
<DOVRIANT>
<FAMILIES>
<FAMILY VALUE="Talvex 10" DATA_TYPE="string">
  <RAIL_CONFIGURATIONS>
    <RAIL_CONFIGURATION VALUE="Three groups" DATA_TYPE="string">
      <GROUPS><GROUP VALUE="1" DATA_TYPE="int"/><GROUP VALUE="2" DATA_TYPE="int"/><GROUP VALUE="3" DATA_TYPE="int"/></GROUPS>
    </RAIL_CONFIGURATION>
    <RAIL_CONFIGURATION VALUE="No groups" DATA_TYPE="string"><GROUPS/></RAIL_CONFIGURATION>
  </RAIL_CONFIGURATIONS>
  <DEFAULT_GROUPS><GROUP VALUE="1" DATA_TYPE="int"/><GROUP VALUE="2" DATA_TYPE="int"/></DEFAULT_GROUPS>
  <RAIL_TOLERANCES>
    <VCC VALUE="0.03" DATA_TYPE="double"/>
    <VCCIO VALUE="50" DATA_TYPE="int"/>
    <VCCPT VALUE="20" DATA_TYPE="int"/>
  </RAIL_TOLERANCES>
  <REGULATOR_TYPES>
    <REGULATOR_TYPE VALUE="switcher" USER_STRING="Switcher" DATA_TYPE="string"/>
    <REGULATOR_TYPE VALUE="linear" USER_STRING="Linear" DATA_TYPE="string"/>
  </REGULATOR_TYPES>
  <POK_SETTINGS>
    <POK VALUE="Enabled" DATA_TYPE="string"/>
    <POK VALUE="Disabled" DATA_TYPE="string"/>
  </POK_SETTINGS>
  <MARGIN_ENTRY VALUE="supported" DATA_TYPE="string"/>
  <MODULES>
    <PMBUS><PARTS>
      <PART VALUE="DV-B20" DATA_TYPE="string">
        <SOLUTION_SIZE VALUE="8.0" DATA_TYPE="double"/>
        <TOLERANCE_BELOW_30MV VALUE="false" DATA_TYPE="bool"/>
        <VOUT_MAX VALUE="VIN - 0.25 * IOUT" DATA_TYPE="string"/>
        <MIN_CURRENT VALUE="6.0" DATA_TYPE="double"/>
        <MAX_RATED_CURRENT VALUE="30.0" DATA_TYPE="double"/>
        <VOUT_MIN VALUE="0.5" DATA_TYPE="double"/>
        <VIN_MAX VALUE="16.0" DATA_TYPE="double"/>
        <VIN_MIN VALUE="3.0" DATA_TYPE="double"/>
      </PART>
      <PART VALUE="DV-A10" DATA_TYPE="string">
        <SOLUTION_SIZE VALUE="12.0" DATA_TYPE="double"/>
        <TOLERANCE_BELOW_30MV VALUE="true" DATA_TYPE="bool"/>
        <VOUT_MAX VALUE="3.3" DATA_TYPE="double"/>
        <MIN_CURRENT VALUE="6.0" DATA_TYPE="double"/>
        <MAX_RATED_CURRENT VALUE="20.0" DATA_TYPE="double"/>
        <VOUT_MIN VALUE="0.6" DATA_TYPE="double"/>
        <VIN_MAX VALUE="14.0" DATA_TYPE="double"/>
        <VIN_MIN VALUE="4.5" DATA_TYPE="double"/>
      </PART>
      <PART VALUE="DV-D05" DATA_TYPE="string">
        <TOLERANCE_BELOW_30MV VALUE="true" DATA_TYPE="bool"/>
        <VOUT_MAX VALUE="1.8" DATA_TYPE="double"/>
        <MIN_CURRENT VALUE="0.0" DATA_TYPE="double"/>
        <MAX_RATED_CURRENT VALUE="5.0" DATA_TYPE="double"/>
        <VOUT_MIN VALUE="0.6" DATA_TYPE="double"/>
        <VIN_MAX VALUE="6.0" DATA_TYPE="double"/>
        <VIN_MIN VALUE="3.0" DATA_TYPE="double"/>
      </PART>
      <PART VALUE="DV-C05" DATA_TYPE="string">
        <TOLERANCE_BELOW_30MV VALUE="true" DATA_TYPE="bool"/>
        <VOUT_MAX VALUE="1.8" DATA_TYPE="double"/>
        <MIN_CURRENT VALUE="0.0" DATA_TYPE="double"/>
        <MAX_RATED_CURRENT VALUE="5.0" DATA_TYPE="double"/>
        <VOUT_MIN VALUE="0.6" DATA_TYPE="double"/>
        <VIN_MAX VALUE="6.0" DATA_TYPE="double"/>
        <VIN_MIN VALUE="3.0" DATA_TYPE="double"/>
      </PART>
    </PARTS></PMBUS>
    <BASIC><PARTS>
      <PART VALUE="DV-N01" DATA_TYPE="string">
        <TOLERANCE_BELOW_30MV VALUE="false" DATA_TYPE="bool"/>
        <VOUT_MAX VALUE="VIN minus IOUT" DATA_TYPE="string"/>
      </PART>
      <PART VALUE="DV-M01" DATA_TYPE="string">
        <TOLERANCE_BELOW_30MV VALUE="true" DATA_TYPE="bool"/>
        <VOUT_MAX VALUE="VIN minus IOUT" DATA_TYPE="string"/>
        <MIN_CURRENT VALUE="0.0" DATA_TYPE="double"/>
        <MAX_RATED_CURRENT VALUE="5.0" DATA_TYPE="double"/>
        <VOUT_MIN VALUE="0.6" DATA_TYPE="double"/>
      </PART>
    </PARTS></BASIC>
  </MODULES>
  <COMPATIBLE><PARTS>
    <PART VALUE="DV-A10" DATA_TYPE="string">
      <COMPATIBLE_PART VALUE="DV-A10X" DATA_TYPE="string"/>
      <NOTE VALUE="Needs a heat sink above 15 A." DATA_TYPE="string"/>
    </PART>
    <PART VALUE="DV-B20" DATA_TYPE="string">
      <COMPATIBLE_PART VALUE="DV-B20X" DATA_TYPE="string"/>
      <COMPATIBLE_PART VALUE="DV-B20Y" DATA_TYPE="string"/>
      <NOTE VALUE="Pin compatible with DV-B20X." DATA_TYPE="string"/>
    </PART>
  </PARTS></COMPATIBLE>
</FAMILY>
</FAMILIES>
</DOVRIANT>
</ROOT>)";
    return s_catalogue;
}

// A rule's device-data path ROOT|DOVRIANT|FAMILIES|Talvex 10 followed by the
// (node, value) sections given; a section may take its value from a field of
// the row.
struct CATALOGUE_SECTION
{
    CATALOGUE_SECTION(const std::string& section_name, const std::string& section_value)
        : name(section_name), value(section_value)
    {
    }
    CATALOGUE_SECTION(const std::string& section_name, const FIELD_TYPE_ID& field)
        : name(section_name), by_field(true), value_field(field)
    {
    }

    std::string name;
    std::string value;
    bool by_field = false;
    FIELD_TYPE_ID value_field;
};

inline std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED> make_catalogue_path(
    const std::vector<CATALOGUE_SECTION>& sections)
{
    auto path = std::make_unique<MDEV_DATA_BRANCH_PATH_CFG_BASED>();
    path->add_section_by_value("ROOT", "DOVRIANT");
    path->add_section_by_value("FAMILIES", "Talvex 10");
    for (const CATALOGUE_SECTION& section : sections)
    {
        if (section.by_field)
            path->add_section_by_field(section.name, section.value_field);
        else
            path->add_section_by_value(section.name, section.value);
    }
    return path;
}
