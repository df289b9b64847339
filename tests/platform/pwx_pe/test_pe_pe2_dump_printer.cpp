/*
 * Checks the CSV file that the dump printer writes from a list of power containers. The helper
 * builds containers that differ only in molecule, path and instance count, the printer writes
 * them, and the whole file is read back and compared as one text. Powers in a container are per
 * instance, while the file shows them multiplied by the instance count. With aggregation on,
 * containers of the same molecule are summed into one line.
 */
#include "pwx_pe/pe_pe2_dump_printer.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
typedef PE_PE2_DUMP_PRINTER::PE2_DUMP_CONTAINER CONTAINER;

const UTN_MICRO_TNODES_ENUM s_die = 20020;    // k4293a
const UTN_MICRO_TNODES_ENUM s_fabric = 29150; // wv_fabric
const UTN_MICRO_TNODES_ENUM s_logic = 29160;  // wv_logic_block
const UTN_MICRO_TNODES_ENUM s_ram = 29161;    // wv_ram_block
const UTN_MICRO_TNODES_ENUM s_vcc = 21000;
const UTN_MICRO_TNODES_ENUM s_vccn = 21001;

CONTAINER container(UTN_MICRO_TNODES_ENUM molecule, const std::string& path, unsigned instances)
{
    CONTAINER c;
    c.molecule_type = molecule;
    c.topcell_type = s_fabric;
    c.die_type = s_die;
    // One instance has 0.25 + 0.5 = 0.75 W static and 1 W dynamic power. These values are exact in
    // binary, so the printed sums carry no rounding. The second rail has no dynamic entry and is
    // printed with 0.
    c.static_power = {{s_vcc, 0.25F}, {s_vccn, 0.5F}};
    c.dynamic_power = {{s_vcc, 1.0F}};
    c.static_power_set = true;
    c.dynamic_power_set = true;
    c.instance_path = path;
    c.instances = instances;
    return c;
}

std::string read_file(const std::string& path)
{
    // Binary mode keeps line ends as written, so the comparison covers the exact bytes.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::string s_header = "die,topcell,molecule,instance_path,instances,static_w,dynamic_w,rail_powers\n";
} // namespace

TEST(PePe2DumpPrinter, OneLinePerContainer)
{
    TEMP_DIR dir;
    const std::string path = (dir.path() / "pe2.csv").string();
    // Existing content must be replaced, not appended to.
    dir.write("pe2.csv", "earlier content that goes\n");
    CONTAINER unset = container(s_ram, "u1|ram, a", 2);
    // The dynamic list stays filled, but with the flag off its fields are left empty, which
    // differs from a printed 0.
    unset.dynamic_power_set = false;
    PE_PE2_DUMP_PRINTER(path, false).print_to_file({container(s_logic, "", 4), container(s_logic, "a", 1), unset});
    // Four instances give 4 * 0.75 = 3 W static and 4 W dynamic. The path with a comma is put in
    // quotes so that it stays one field.
    EXPECT_EQ(read_file(path), s_header + "k4293a,wv_fabric,wv_logic_block,,4,3,4,vcc:1:4;vccn:2:0\n"
                                          "k4293a,wv_fabric,wv_logic_block,a,1,0.75,1,vcc:0.25:1;vccn:0.5:0\n"
                                          "k4293a,wv_fabric,wv_ram_block,\"u1|ram, a\",2,1.5,,vcc:0.5:;vccn:1:\n");
}

TEST(PePe2DumpPrinter, AggregationSumsEachMolecule)
{
    TEMP_DIR dir;
    const std::string path = (dir.path() / "pe2.csv").string();
    PE_PE2_DUMP_PRINTER(path, true)
        .print_to_file({container(s_logic, "", 4), container(s_ram, "r", 1), container(s_logic, "a", 1),
                        container(s_ram, "r", 3)});
    // The logic blocks add up to 4 + 1 = 5 instances and 5 * 0.75 = 3.75 W static; their paths
    // differ and the line shows none. Both RAM containers have the path "r", which is kept.
    EXPECT_EQ(read_file(path), s_header + "k4293a,wv_fabric,wv_logic_block,,5,3.75,5,vcc:1.25:5;vccn:2.5:0\n"
                                          "k4293a,wv_fabric,wv_ram_block,r,4,3,4,vcc:1:4;vccn:2:0\n");

    // An empty list still rewrites the file, leaving the header alone.
    PE_PE2_DUMP_PRINTER(path, true).print_to_file({});
    EXPECT_EQ(read_file(path), s_header);
}

TEST(PePe2DumpPrinter, AFileThatCannotBeWrittenIsReported)
{
    TEMP_DIR dir;
    // The printer does not create the missing folder, so opening the file fails and must raise an
    // exception.
    const std::string path = (dir.path() / "missing_folder" / "pe2.csv").string();
    EXPECT_THROW(PE_PE2_DUMP_PRINTER(path, false).print_to_file({container(s_logic, "", 1)}), std::runtime_error);
}
