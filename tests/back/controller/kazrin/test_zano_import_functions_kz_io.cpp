// The Kazrin I/O import functions of export files: bank types, applications,
// standards, pin counts and slew rates of I/O pads, memory lanes and SERDES
// lines, and the SERDES mode, J factor and rate, on small export files and a
// small device-data tree of our own.

#include "kazrin/zano_import_functions_kz_io.h"

#include "current_dir.h"
#include "make_field_value.h"
#include "rule_function_calls.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "written_export_file.h"
#include "zan_failure.h"

#include "etl_hash.h"
#include "field_data_type.h"
#include "field_type_description.h"
#include "field_type_id.h"
#include "field_value.h"
#include "function_maps_auto.h"
#include "import_data.h"
#include "import_rule_support.h"
#include "moravel_device_data.h"
#include "rule_parameters.h"
#include "zan_architecture.h"
#include "zan_family.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
using ZANO_IMPORT_FUNCTIONS_KZ::kz_io_bank_type_from_name;
using ZANO_IMPORT_FUNCTIONS_KZ::kz_io_standard_in_bank;

typedef std::vector<std::string> TEXTS;

// The same format goes into the runs and into the expected messages built by missing() and
// unexpected(), so the two texts can be compared whole.
const IMPORT_DATA::IMPORT_FORMAT s_format = IMPORT_DATA::ZANO_FORMAT;
const std::string s_pad = "I/O pad";
const std::string s_serdes = "ioserdesdpa_top";

std::string rule(const std::string& name)
{
    // The import functions are looked up by their qualified name, so the tests below pass the bare
    // name and get the prefix here.
    return "ZANO_IMPORT_FUNCTIONS_KZ::" + name;
}

// One standard of a bank type: our name, the host tool's name and its flags
// (either left out when empty).
std::string standard(const std::string& name,
                     const std::string& host_name,
                     const std::string& differential,
                     const std::string& true_differential)
{
    // VALUE is the name a lookup returns and USER_STRING the text it is searched by: the host text
    // "1.8 V" finds the entry whose name is "1.8V".
    std::string text =
        "<IO_BANK_TYPE_IO_STANDARD VALUE=\"" + name + "\" USER_STRING=\"" + host_name + "\" DATA_TYPE=\"string\">";
    // An empty flag leaves out the whole node instead of writing an empty value. The tests need
    // the node to be absent, since they expect the "Cannot find data node" error for it.
    if (!differential.empty())
        text += "<IS_DIFFERENTIAL VALUE=\"" + differential + "\" DATA_TYPE=\"bool\"/>";
    if (!true_differential.empty())
        text += "<IS_TRUE_DIFFERENTIAL VALUE=\"" + true_differential + "\" DATA_TYPE=\"bool\"/>";
    return text + "</IO_BANK_TYPE_IO_STANDARD>";
}

std::string bank_type(const std::string& name, const std::string& standards)
{
    return "<IO_BANK_TYPE VALUE=\"" + name + "\" DATA_TYPE=\"string\"><IO_BANK_TYPE_IO_STDS>" + standards +
           "</IO_BANK_TYPE_IO_STDS></IO_BANK_TYPE>";
}

// Device "D1" of family "Talvex 10": the 1.8 V banks take 1.2 V, 1.8 V, LVDS
// (true differential) and a differential 1.8 V standard; the 3 V banks 3.3 V
// and 1.8 V (no 1.2 V, the fallback); the HPS banks 1.2 V only; the HPS
// 1.8 V banks list 1.8 V without its flags.
std::string device_data()
{
    // Each entry is chosen for a branch of the rules. DIFF_1.8V is differential but not true
    // differential, which separates the pin rule (halves its count) from the slew rule (still
    // accepts it). 3VIO lacks 1.2 V so that the fallback can fail there.
    const std::string banks =
        bank_type("1P8V", standard("1.2V", "1.2 V", "false", "false") + standard("1.8V", "1.8 V", "false", "false") +
                              standard("LVDS", "LVDS", "true", "true") +
                              standard("DIFF_1.8V", "Differential 1.8 V", "true", "false")) +
        bank_type("3VIO", standard("3.3V", "3.3 V", "false", "false") + standard("1.8V", "1.8 V", "false", "false")) +
        bank_type("HPS", standard("1.2V", "1.2 V", "false", "false")) +
        bank_type("HPS_1P8V", standard("1.8V", "1.8 V", "", ""));
    // The nesting has to follow the search path of the device data, ROOT, ZAN_DATA, FAMILIES,
    // family, DEVICES, device, IO_BANK_TYPES_IO_STDS, because the pin count test compares that
    // path in an error message.
    return "<ROOT><ZAN_DATA><FAMILIES><KAZRIN VALUE=\"Talvex 10\" DATA_TYPE=\"string\"><DEVICES>"
           "<DEVICE VALUE=\"D1\" DATA_TYPE=\"string\"><IO_BANK_TYPES_IO_STDS>" +
           banks + "</IO_BANK_TYPES_IO_STDS></DEVICE></DEVICES></KAZRIN></FAMILIES></ZAN_DATA></ROOT>";
}

// The device data above, and a Talvex 10 architecture whose I/O standard
// field resets to "1.2V" shown as "1.2 V" (the fallback standard).
class KzIoImport : public ::testing::Test
{
protected:
    KzIoImport() : m_inside(m_work.path()), m_common_dir("WTR_COMMON_DIR", m_work.path().string())
    {
        // Both files have to be in the directory before load() is called.
        m_work.write("devices.wtrdb", device_data());
        m_work.write("dovriant.wtrdb", "<ROOT><ZAN_DATA/></ROOT>\n");
        MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);

        auto architecture = std::make_unique<ZAN_ARCHITECTURE>(ZAN_FAMILY::KAZRIN);
        auto io_std = std::make_unique<FIELD_TYPE_DESCRIPTION>();
        io_std->set_data_type(FIELD_DATA_TYPE::STRING);
        std::unique_ptr<FIELD_VALUE> fallback = make_value(FIELD_DATA_TYPE::STRING, "1.2V", "1.2 V");
        // The raw pointer is taken before the move below empties the unique_ptr. The default has
        // to be the same object that the description holds among its allowed values, not a second
        // value with equal text.
        FIELD_VALUE* fallback_value = fallback.get();
        io_std->add_allowed_value(std::move(fallback));
        io_std->add_allowed_value(make_value(FIELD_DATA_TYPE::STRING, "LVDS", "LVDS"));
        io_std->set_default_value(fallback_value);
        // The reset default is stored after the default is set, so that it is "1.2V". The fallback
        // tests rely on this value.
        io_std->store_reset_default_value();
        architecture->add_field_type_description(FIELD_TYPE_ID("io_category", "io_std"), std::move(io_std));
        // install() hands back the architecture that was there before. It is kept so that the
        // destructor can put it back and later tests do not see this one.
        m_previous = ZAN_ARCHITECTURE::install(ZAN_FAMILY::KAZRIN, std::move(architecture));
    }

    ~KzIoImport() override { ZAN_ARCHITECTURE::install(ZAN_FAMILY::KAZRIN, std::move(m_previous)); }

    // The order of these members matters: m_work is constructed first because the next two take
    // its path in their initialisers, and it is destroyed after them.
    TEMP_DIR m_work;
    CURRENT_DIR m_inside;
    SCOPED_ENV m_common_dir;
    std::unique_ptr<ZAN_ARCHITECTURE> m_previous;
};

IMPORT_RESULT run(IMPORT_CALL& call, WRITTEN_EXPORT_FILE& file, const std::string& block, TEXTS values_before = {})
{
    // The rules append to the values they are given. A test that passes {"x"} therefore expects
    // "x" in front of its results, which shows that earlier values are left alone.
    return call.run(file.data(), block, s_format, std::move(values_before));
}

std::string missing(unsigned row, const std::string& block, const std::string& key)
{
    // The message builder needs a target field, and this call serves only to supply one. The rule
    // named here is never run, so any rule would do that gives the same target as the call under
    // test.
    IMPORT_CALL call(rule("kz_io_get_zano_application"));
    return make_row_missing_keys_message(row, &call.target(), block, key, s_format);
}

std::string unexpected(unsigned row, const std::string& block, const std::string& key, const std::string& value)
{
    IMPORT_CALL call(rule("kz_io_get_zano_application"));
    return make_row_unexpected_values_message(row, &call.target(), block, key, value, s_format);
}

// The eight-parameter pin rule on keys dir, std, n, bank of device D1.
std::unique_ptr<IMPORT_CALL> pins(unsigned mode, const std::string& direction = "input")
{
    // These are seven of the eight parameters: the keys of direction, standard and count, the
    // direction a line must have, the key of the bank, then family and device. A line with another
    // direction gets the default without a message.
    auto call = std::make_unique<IMPORT_CALL>(rule("io_get_zano_pins"),
                                              TEXTS{"dir", "std", "n", direction, "bank", "Talvex 10", "D1"});
    // The mode is the eighth parameter and has to be added as an unsigned number. A text in its
    // place makes the rule fail, as ParameterCountsAreCheckedBeforeAnyLine shows.
    call->add(FIELD_DATA_TYPE::UNSIGNED_INT, std::to_string(mode));
    return call;
}

std::unique_ptr<IMPORT_CALL> slew_rule()
{
    // This rule takes its six parameters by name and accepts no positional ones. The field names
    // are the keys looked up in each line, while family and device are literal values.
    auto call = std::make_unique<IMPORT_CALL>(rule("io_get_zano_slew_rate"));
    call->named("slew_field_name", "slew")
        .named("io_mode_field_name", "mode")
        .named("io_std_field_name", "std")
        .named("io_tile_field_name", "tile")
        .named("family", "Talvex 10")
        .named("device", "D1");
    return call;
}

TEST(KzIoBankType, NamesOfTheHostToolInAnyCase)
{
    // The flag matters for names that are not recognised: "io_2a" gives "" without it and "1P8V"
    // with it. A bank type that is already named, such as "1p8v", comes back unchanged even when
    // the flag is set.
    const std::vector<std::tuple<std::string, bool, std::string>> cases = {
        {"IO_48_LVDS_Tile_Edge", false, "1P8V"},
        {"io_48_lvds_tile", false, "1P8V"},
        {"io_48_lvds_tile_HPS", false, "1P8V"},
        {"LVDSIO", false, "1P8V"},
        {"IO_48_3V_TILE", false, "3VIO"},
        {"3Vio", false, "3VIO"},
        // Named bank types come back as written.
        {"Hps_1P8v", false, "Hps_1P8v"},
        {"hps", false, "hps"},
        {"1p8v", true, "1p8v"},
        {"io_2a", false, ""},
        {"io_48_lvds", false, ""},
        {"io_2a", true, "1P8V"},
        {"", true, "1P8V"},
    };
    for (const auto& [name, default_to_1p8v, expected] : cases)
        EXPECT_EQ(kz_io_bank_type_from_name(name, default_to_1p8v), expected) << name;
}

TEST(KzIoBankType, TheRuleUpperCasesAndAppliesTheFlagsOfOneEightVoltBanksOnly)
{
    // The flags count when they are exactly "1", so "true" and "01" leave row 3 at 1P8V. They turn
    // a 1P8V bank into 3VIO_3C or INPACKAGE, and is3c wins when both are set, as in row 5. Rows 2
    // and 6 are other bank types and ignore them.
    WRITTEN_EXPORT_FILE file({
        "BLOCK,I/O pad,bank,LVDSIO,is3c,1",
        "BLOCK,I/O pad,bank,3vio,is3c,1",
        "BLOCK,I/O pad,bank,lvdsio,is3c,true,inpkg,01",
        "BLOCK,I/O pad,bank,io_48_lvds_tile,inpkg,1",
        "BLOCK,I/O pad,bank,io_48_lvds_tile,is3c,1,inpkg,1",
        "BLOCK,I/O pad,bank,Hps_1p8v,inpkg,1",
        "BLOCK,I/O pad,is3c,1",
        "BLOCK,I/O pad,bank,IO_2A",
    });
    IMPORT_CALL call(rule("kz_io_import_bank_type"), {"bank", "is3c", "inpkg"});
    const IMPORT_RESULT result = run(call, file, s_pad, {"x"});
    // Both last rows end as "", but for different reasons: row 7 has no bank key and stays silent,
    // while row 8 has an unknown bank and causes the one message checked below.
    EXPECT_EQ(result.values, (TEXTS{"x", "3VIO_3C", "3VIO", "1P8V", "INPACKAGE", "3VIO_3C", "HPS_1P8V", "", ""}));
    // The message names the bank in lower case, without a row.
    EXPECT_EQ(result.messages, (TEXTS{"Field value \"io_2a\" is not a valid IO bank."}));
}

TEST(KzIoRules, ParameterCountsAreCheckedBeforeAnyLine)
{
    WRITTEN_EXPORT_FILE file({"BLOCK,I/O pad,dir,input"});
    // Each number is the count the rule accepts. The loop passes one more than that, so even the
    // rules without parameters are called with a wrong count.
    const std::vector<std::pair<std::string, std::size_t>> counts = {
        {"kz_io_get_zano_application", 0},
        {"kz_io_get_zano_io_std", 0},
        {"kz_io_import_bank_type", 3},
        {"io_get_zano_pins", 8},
        {"io_get_zano_pins_v6", 6},
        {"kz_io_get_serdes_rate", 2},
        {"kz_io_get_serdes_mode_and_jfactor", 2},
        {"jx_io_get_zano_serdes_mode_kz", 1},
    };
    for (const auto& [name, count] : counts)
    {
        IMPORT_CALL call(rule(name), TEXTS(count + 1, "key"));
        TEXTS values;
        // The block does have a line in the file, so a rule that skipped its count check would go
        // on to read it and the expected failure would not come.
        expect_failure([&] { values = run(call, file, s_pad).values; },
                       "ERROR: Function expects " + std::to_string(count) + " parameters.");
        EXPECT_TRUE(values.empty()) << name;
    }

    const std::unique_ptr<IMPORT_CALL> positional = slew_rule();
    positional->add("key");
    expect_failure([&] { run(*positional, file, s_pad); }, "translation_parameters.size() == 0");
    // The named parameters are checked in two steps. Five of them fail on the count. Adding "part"
    // brings the count to six, and then the lookup of "device" fails because no parameter has that
    // name.
    IMPORT_CALL five_named(rule("io_get_zano_slew_rate"));
    five_named.named("slew_field_name", "a").named("io_mode_field_name", "b").named("io_std_field_name", "c");
    five_named.named("io_tile_field_name", "d").named("family", "Talvex 10");
    expect_failure([&] { run(five_named, file, s_pad); }, "ERROR: Function expects 6 named parameters.");
    five_named.named("part", "D1");
    expect_failure([&] { run(five_named, file, s_pad); }, "iter != container.end()");
    // The mode of the pin rule is a number.
    IMPORT_CALL text_mode(rule("io_get_zano_pins"), TEXTS(8, "key"));
    // Eight texts pass the count check, so the failure comes from the type of the last one. The
    // test asks for some message and does not fix its wording.
    EXPECT_FALSE(failure_message([&] { run(text_mode, file, s_pad); }).empty());
}

TEST(KzIoRules, ApplicationAndStandardPerBlockType)
{
    // The file holds both "I/O pad" and "I/O PAD" because block names are matched by case here:
    // the second spelling is a different block, and the standard rule treats it as an unknown one.
    WRITTEN_EXPORT_FILE file({
        "BLOCK,ioserdesdpa_top,x,1",
        "BLOCK,ioserdesdpa_top,x,2",
        "BLOCK,io_serdes_dpa,x,1",
        "BLOCK,io_12_lane,x,1",
        "BLOCK,I/O pad,I/O pad#io_standard,1.8 V",
        "BLOCK,I/O pad,std,LVDS",
        "BLOCK,I/O PAD,I/O pad#io_standard,1.8 V",
        "BLOCK,I/O PAD,I/O pad#io_standard,LVDS",
    });
    IMPORT_CALL application(rule("kz_io_get_zano_application"));
    // One value is expected for each line of the block, also where no application applies. A pad
    // line gives "", and a block that the file does not have gives no values at all.
    const std::vector<std::pair<std::string, TEXTS>> applications = {
        {s_serdes, {"serdes", "serdes"}},
        {"io_serdes_dpa", {"serdes"}},
        {"io_12_lane", {"EMIF"}},
        {s_pad, {"", ""}},
        {"absent", {}},
    };
    for (const auto& [block, expected] : applications)
        EXPECT_EQ(run(application, file, block).values, expected) << block;

    IMPORT_CALL io_std(rule("kz_io_get_zano_io_std"));
    // SERDES lines have no standard key in this file. The rule answers LVDS from the block name
    // alone.
    EXPECT_EQ(run(io_std, file, s_serdes).values, (TEXTS{"LVDS", "LVDS"}));
    EXPECT_EQ(run(io_std, file, "io_serdes_dpa").values, (TEXTS{"LVDS"}));
    // The host tool's name as written; a pad line without it keeps the
    // default, with the row's message.
    const IMPORT_RESULT pads = run(io_std, file, s_pad, {"x"});
    EXPECT_EQ(pads.values, (TEXTS{"x", "1.8 V", ""}));
    EXPECT_EQ(pads.messages, (TEXTS{missing(3, s_pad, "I/O pad#io_standard")}));
    // Other blocks keep the default on each of their lines.
    EXPECT_EQ(run(io_std, file, "I/O PAD").values, (TEXTS{"", ""}));
    EXPECT_EQ(run(io_std, file, "io_12_lane").values, (TEXTS{""}));
    EXPECT_TRUE(run(io_std, file, "absent").values.empty());
}

TEST(KzIoRules, ALineWithoutItsBlockNameStopsTheImport)
{
    // The parameters are valid in number and content, so that each rule gets past its checks and
    // reaches the line.
    const std::vector<std::pair<std::string, TEXTS>> rules = {
        {"kz_io_get_zano_application", {}},
        {"kz_io_get_serdes_mode_and_jfactor", {"cfg", "mode"}},
        {"kz_io_get_serdes_rate", {"a", "b"}},
    };
    for (const auto& named_rule : rules)
    {
        const std::string& name = named_rule.first;
        const TEXTS& texts = named_rule.second;
        // The line is built by hand because it must lack the entry with its block name. Rows
        // written as "BLOCK,name,..." would supply one.
        IMPORT_DATA data;
        auto line = std::make_unique<ETL_HASH<std::string>>();
        (*line)["cfg"] = "TX_DYN_J8";
        // release() gives up the test's ownership, so from here on the line belongs to the import
        // data and must not be freed again.
        data.add_block_data_line(s_serdes, line.release());
        std::vector<std::unique_ptr<FIELD_VALUE>> owned;
        RULE_PARAMETER_LIST parameters;
        for (const std::string& text : texts)
        {
            // The parameter list holds raw pointers, so owned has to live until the call is over.
            // When the vector grows it moves the unique_ptrs but not the values they point to, and
            // the stored pointers stay valid.
            owned.push_back(make_value(FIELD_DATA_TYPE::STRING, text));
            parameters.push_back(owned.back().get());
        }
        NAMED_RULE_PARAMETERS named;
        FIELD_TYPE_DESCRIPTION target;
        TEXTS messages;
        TEXTS values = {"x"};
        expect_failure(
            [&] {
                // The function is called directly and not through run(), because run() hands over
                // its values on return and nothing would be left to look at after a failure. Here
                // the list is passed by reference and can be checked afterwards.
                get_import_function(rule(name))(&data, s_format, &target, nullptr, named, &s_serdes, parameters,
                                                &messages, values);
            },
            "Block field is missing.");
        // The line's value is in place when the import stops.
        EXPECT_EQ(values, (TEXTS{"x", ""})) << name;
    }
}

TEST_F(KzIoImport, StandardsOfABankTypeAndTheFallback)
{
    EXPECT_EQ(kz_io_standard_in_bank("Talvex 10", "D1", "1P8V", "LVDS", false), "LVDS");
    // Family, device and bank type are found in any case, and the result is the name from the
    // device data: the host text "1.8 V" becomes "1.8V".
    EXPECT_EQ(kz_io_standard_in_bank("talvex 10", "d1", "1p8v", "1.8 V", false), "1.8V");
    // Host names are compared exactly.
    EXPECT_EQ(kz_io_standard_in_bank("Talvex 10", "D1", "1P8V", "1.8 v", false), "");
    // The 3 V banks do not list 1.2 V. Without the fallback flag an unlisted standard simply gives
    // "".
    EXPECT_EQ(kz_io_standard_in_bank("Talvex 10", "D1", "3VIO", "1.2 V", false), "");
    // The fallback "1.2 V" where the bank type lists it, "" where it does not.
    EXPECT_EQ(kz_io_standard_in_bank("Talvex 10", "D1", "1P8V", "2.5 V", true), "1.2V");
    EXPECT_EQ(kz_io_standard_in_bank("Talvex 10", "D1", "3VIO", "2.5 V", true), "");
    // An unknown device gives "" as well and does not fail.
    EXPECT_EQ(kz_io_standard_in_bank("Talvex 10", "D2", "1P8V", "LVDS", false), "");
}

TEST_F(KzIoImport, PinCountsOfModesZeroAndOneTakeTheFileCount)
{
    // Modes 0 and 1 do not judge the standard or the bank: row 2 has an unknown one of each and
    // still gives 12. The leading number is used, so "12 pins" is 12 and "+5" is 5. Rows 5 and 6
    // lack the standard or the count and get the default silently, while a missing direction in
    // row 7 is reported.
    WRITTEN_EXPORT_FILE file({
        "BLOCK,I/O pad,dir,input,std,LVDS,n,7",
        "BLOCK,I/O pad,dir,input,std,SSTL-99,n,12 pins,bank,io_2a",
        "BLOCK,I/O pad,dir,input,n,,std,1.8 V",
        "BLOCK,I/O pad,dir,output,std,1.8 V,n,4",
        "BLOCK,I/O pad,dir,input,n,4",
        "BLOCK,I/O pad,dir,input,std,1.8 V",
        "BLOCK,I/O pad,std,1.8 V,n,4",
        "BLOCK,I/O pad,dir,input,std,1.8 V,n,+5",
    });
    for (unsigned mode : {0u, 1u})
    {
        const std::unique_ptr<IMPORT_CALL> call = pins(mode);
        const IMPORT_RESULT result = run(*call, file, s_pad, {"x"});
        // A count without a leading number (the empty one of row 3) is no
        // count: its row keeps the field's default, with its message.
        EXPECT_EQ(result.values, (TEXTS{"x", "7", "12", "", "", "", "", "", "5"})) << mode;
        // Rows count within the block.
        EXPECT_EQ(result.messages, (TEXTS{unexpected(3, s_pad, "n", ""), missing(7, s_pad, "dir")})) << mode;
    }
}

TEST_F(KzIoImport, PinCountsFromTheDeviceDataOfTheBankType)
{
    // Mode 2 halves the count of a differential standard and rounds down: 7 becomes 3 and 9
    // becomes 4. A bank that is unknown (row 2) or absent (row 3) is read as 1P8V. For 2.5 V, row
    // 4 falls back to 1.2 V, which is not differential, and keeps 5. Row 6 has no fallback in 3VIO
    // and gets no value.
    WRITTEN_EXPORT_FILE file({
        "BLOCK,I/O pad,dir,input,std,LVDS,n,7,bank,io_48_lvds_tile",
        "BLOCK,I/O pad,dir,input,std,Differential 1.8 V,n,9,bank,IO_2A",
        "BLOCK,I/O pad,dir,input,std,1.8 V,n,7",
        "BLOCK,I/O pad,dir,input,std,2.5 V,n,5,bank,io_48_lvds_tile",
        "BLOCK,I/O pad,dir,input,std,3.3 V,n,6,bank,3vio",
        "BLOCK,I/O pad,dir,input,std,2.5 V,n,6,bank,3vio",
        "BLOCK,I/O pad,dir,input,std,LVDS,n,,bank,lvdsio",
    });
    const std::unique_ptr<IMPORT_CALL> call = pins(2);
    const IMPORT_RESULT result = run(*call, file, s_pad, {"x", "y"});
    EXPECT_EQ(result.values, (TEXTS{"x", "y", "3", "4", "7", "5", "6", "", ""}));
    // The longer text belongs to the row that still got a count through the fallback, the shorter
    // one to the row that got none. Rows are numbered within the block, so the two values "x" and
    // "y" do not shift them.
    EXPECT_EQ(
        result.messages,
        (TEXTS{"Row 4: IO standard \"2.5 V\" is not supported in bank \"io_48_lvds_tile\". Imported number of pins "
               "might be incorrect.",
               "Row 6: IO standard \"2.5 V\" is not supported in bank \"3vio\".", unexpected(7, s_pad, "n", "")}));

    // A standard without its flag stops the import with the device data's
    // error.
    WRITTEN_EXPORT_FILE hps({"BLOCK,I/O pad,dir,input,std,1.8 V,n,2,bank,hps_1p8v"});
    expect_failure([&] { run(*call, hps, s_pad); },
                   "Cannot find data node 'IS_DIFFERENTIAL' while searching for "
                   "ROOT|ZAN_DATA|FAMILIES|Talvex 10|DEVICES|D1|IO_BANK_TYPES_IO_STDS|HPS_1P8V|IO_BANK_TYPE_IO_STDS|"
                   "1.8V|IS_DIFFERENTIAL");
}

TEST_F(KzIoImport, PinBlockTypesOfBothRules)
{
    // The SERDES and lane blocks do not use the count in the file: none of them returns the 8
    // written here. The pad in capitals does, and LVDS halves it to 4.
    WRITTEN_EXPORT_FILE file({
        "BLOCK,ioserdesdpa_top,dir,input,std,LVDS,n,8",
        "BLOCK,io_serdes_dpa,dir,input,std,LVDS,n,8",
        "BLOCK,io_serdes_dpa,dir,input,std,LVDS,n,8",
        "BLOCK,io_12_lane,dir,input,n,8",
        "BLOCK,I/O PAD,dir,input,std,LVDS,n,8",
    });
    const std::unique_ptr<IMPORT_CALL> eight_call = pins(2);
    IMPORT_CALL& eight = *eight_call;
    EXPECT_EQ(run(eight, file, s_serdes).values, (TEXTS{""}));
    EXPECT_EQ(run(eight, file, "io_serdes_dpa").values, (TEXTS{"", ""}));
    EXPECT_EQ(run(eight, file, "io_12_lane").values, (TEXTS{"0"}));
    // Unlike the standard rule, the pin rules accept "I/O PAD" as a pad. The line has no bank, so
    // it is read as 1P8V.
    EXPECT_EQ(run(eight, file, "I/O PAD").values, (TEXTS{"4"}));
    // The file has no "dsp" block either, so the block type is refused without a line being read.
    expect_failure([&] { run(eight, file, "dsp"); }, "Block dsp is not supported by io_get_zano_pins");

    // This rule has no bank key and no mode. It differs from the other one on SERDES blocks:
    // "io_serdes_dpa" gives "0" here and "" there, and "ioserdesdpa_top" is refused. The failure
    // text calls the rule jx_io_get_zano_pins, not by the name it is looked up with.
    IMPORT_CALL six(rule("io_get_zano_pins_v6"), {"dir", "std", "n", "input", "Talvex 10", "D1"});
    EXPECT_EQ(run(six, file, "io_serdes_dpa").values, (TEXTS{"0", "0"}));
    EXPECT_EQ(run(six, file, "io_12_lane").values, (TEXTS{"0"}));
    EXPECT_EQ(run(six, file, "I/O PAD").values, (TEXTS{"4"}));
    // Refused whether or not the file has the block.
    expect_failure([&] { run(six, file, s_serdes); }, "Block ioserdesdpa_top is not supported by jx_io_get_zano_pins");
    expect_failure([&] { run(six, file, "absent"); }, "Block absent is not supported by jx_io_get_zano_pins");
}

TEST_F(KzIoImport, SixParameterPinsReadTheOneEightVoltBanksSilently)
{
    // LVDS halves 9 to 4 and 1.8 V keeps 9. The 1.8 V banks do not list 3.3 V, and row 3 gets the
    // default without a message. The fallback is not used here, since 1.2 V would have given 9.
    WRITTEN_EXPORT_FILE file({
        "BLOCK,I/O pad,dir,input,std,LVDS,n,9",
        "BLOCK,I/O pad,dir,input,std,1.8 V,n,9",
        "BLOCK,I/O pad,dir,input,std,3.3 V,n,9",
        "BLOCK,I/O pad,dir,output,std,LVDS,n,9",
        "BLOCK,I/O pad,std,LVDS,n,9",
    });
    IMPORT_CALL six(rule("io_get_zano_pins_v6"), {"dir", "std", "n", "input", "Talvex 10", "D1"});
    const IMPORT_RESULT result = run(six, file, s_pad);
    EXPECT_EQ(result.values, (TEXTS{"4", "9", "", "", ""}));
    EXPECT_EQ(result.messages, (TEXTS{missing(5, s_pad, "dir")}));
}

TEST_F(KzIoImport, SlewRatesByIoModeAndStandard)
{
    // A slew rate is kept for output and bidir pads whose standard is not true differential. Row 2
    // passes because its standard is merely differential, while LVDS in row 4 is dropped silently,
    // like the input in row 3. In row 8 the unknown tile is read as 1P8V, where 2.5 V falls back
    // to 1.2 V, so "slow" is kept.
    WRITTEN_EXPORT_FILE file({
        "BLOCK,I/O pad,slew,FAST,mode,output,std,1.8 V",
        "BLOCK,I/O pad,slew,2,mode,bidir,std,Differential 1.8 V,tile,io_48_lvds_tile",
        "BLOCK,I/O pad,slew,FAST,mode,input,std,1.8 V",
        "BLOCK,I/O pad,slew,FAST,mode,output,std,LVDS",
        "BLOCK,I/O pad,slew,FAST,mode,inout,std,1.8 V",
        "BLOCK,I/O pad,mode,output,std,1.8 V",
        "BLOCK,I/O pad,slew,FAST,mode,output,std,2.5 V,tile,3vio",
        "BLOCK,I/O pad,slew,slow,mode,output,std,2.5 V,tile,io_2a",
    });
    const std::unique_ptr<IMPORT_CALL> call = slew_rule();
    const IMPORT_RESULT result = run(*call, file, s_pad, {"x"});
    EXPECT_EQ(result.values, (TEXTS{"x", "FAST", "2", "", "", "", "", "", "slow"}));
    EXPECT_EQ(result.messages,
              (TEXTS{unexpected(6, s_pad, "mode", "inout"),
                     "Row 6: A required field is missing. Field \"Target\" will be set to default value. Please "
                     "review this field to ensure that this is appropriate for your application.",
                     "Row 7: IO standard \"2.5 V\" is not supported in bank \"3vio\"."}));

    WRITTEN_EXPORT_FILE hps({"BLOCK,I/O pad,slew,FAST,mode,output,std,1.8 V,tile,HPS_1P8V"});
    // The slew rule asks for a different flag from the pin rule. Just the name of that flag is
    // looked for in the message, not the whole search path.
    EXPECT_NE(failure_message([&] { run(*call, hps, s_pad); }).find("IS_TRUE_DIFFERENTIAL"), std::string::npos);
}

TEST(KzSerdesImport, ModeAndJFactorAtTheLastJFollowedByDigits)
{
    // The last _J with digits gives the factor, and the text before it, less one "_DYN", gives the
    // mode. "LVDS_RX_DYN_J4_J10" thus gives 10 and "LVDS_RX_J4", and "RX_DYN_DYN_J7" keeps its
    // other "_DYN". Words around the match are dropped, and the factor stays text, so "08" keeps
    // its zero.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"TX_DYN_J8", "TX", "8"},       {"LVDS_RX_DYN_J4_J10", "LVDS_RX_J4", "10"}, {"TX_J08", "TX", "08"},
        {"RX_NDPA_J4", "RX_NDPA", "4"}, {"mode RX_DYN_DYN_J7 here", "RX_DYN", "7"},
    };
    for (const auto& [text, mode, jfactor] : cases)
    {
        WRITTEN_EXPORT_FILE file({"BLOCK,ioserdesdpa_top,cfg," + text});
        IMPORT_CALL mode_call(rule("kz_io_get_serdes_mode_and_jfactor"), {"cfg", "mode"});
        EXPECT_EQ(run(mode_call, file, s_serdes).values, (TEXTS{mode})) << text;
        IMPORT_CALL jfactor_call(rule("kz_io_get_serdes_mode_and_jfactor"), {"cfg", "jfactor"});
        EXPECT_EQ(run(jfactor_call, file, s_serdes).values, (TEXTS{jfactor})) << text;
    }
}

TEST(KzSerdesImport, ModeAndJFactorWithoutAMatchOrOfOtherLines)
{
    // "SERDES_J" has no digits after its J and "_J8" has no mode in front, so neither matches and
    // both are reported. A line without the key gets the default silently, and so does the other
    // SERDES block even with a valid text.
    WRITTEN_EXPORT_FILE file({
        "BLOCK,ioserdesdpa_top,cfg,SERDES_J",
        "BLOCK,ioserdesdpa_top,cfg,_J8",
        "BLOCK,ioserdesdpa_top,other,TX_DYN_J8",
        "BLOCK,io_serdes_dpa,cfg,TX_DYN_J8",
    });
    IMPORT_CALL call(rule("kz_io_get_serdes_mode_and_jfactor"), {"cfg", "jfactor"});
    const IMPORT_RESULT result = run(call, file, s_serdes, {"x"});
    EXPECT_EQ(result.values, (TEXTS{"x", "", "", ""}));
    EXPECT_EQ(result.messages,
              (TEXTS{unexpected(2, s_serdes, "cfg", "SERDES_J"), unexpected(3, s_serdes, "cfg", "_J8")}));
    EXPECT_EQ(run(call, file, "io_serdes_dpa").values, (TEXTS{""}));

    // The selector is checked before the block is read.
    IMPORT_CALL selector(rule("kz_io_get_serdes_mode_and_jfactor"), {"cfg", "Mode"});
    // "Mode" differs from the accepted "mode" just in its first letter, so the selector is
    // compared by case.
    expect_failure([&] { run(selector, file, "absent"); }, "Unknow target parameter Mode");
}

TEST(KzSerdesImport, RateFromEitherKey)
{
    // The rate is the chosen value divided by 2000000: 1600000000 gives 800. Key a is used when it
    // is above zero, otherwise b is used as it stands. So a negative a without b gives 0, a
    // negative b gives -1, and row 7 takes a. A line with neither key gives 0 and not the default.
    WRITTEN_EXPORT_FILE file({
        "BLOCK,ioserdesdpa_top,a,1600000000",
        "BLOCK,ioserdesdpa_top,a,0,b,1000000",
        "BLOCK,ioserdesdpa_top,a,0,b,0",
        "BLOCK,ioserdesdpa_top,x,1",
        "BLOCK,ioserdesdpa_top,a,-2000000",
        "BLOCK,ioserdesdpa_top,b,-2000000",
        "BLOCK,ioserdesdpa_top,a,1e9,b,-4",
        "BLOCK,io_serdes_dpa,a,1000000",
    });
    IMPORT_CALL call(rule("kz_io_get_serdes_rate"), {"a", "b"});
    EXPECT_EQ(run(call, file, s_serdes).values,
              (TEXTS{"800.000000", "0.500000", "0.000000", "0.000000", "0.000000", "-1.000000", "500.000000"}));
    EXPECT_EQ(run(call, file, "io_serdes_dpa").values, (TEXTS{""}));

    // With both keys above zero the rule cannot choose between them and stops the import.
    WRITTEN_EXPORT_FILE both({"BLOCK,ioserdesdpa_top,a,2000000,b,4000000"});
    expect_failure([&] { run(call, both, s_serdes); }, "Unknown SERDES modes");
    WRITTEN_EXPORT_FILE text({"BLOCK,ioserdesdpa_top,a,fast"});
    expect_failure([&] { run(call, text, s_serdes); }, "Error converting value \"fast\" to DOUBLE");
}

TEST(KzSerdesImport, ModeNamesOfTheHostTool)
{
    // NON_DPA_MODE and IO_PCLK lead to the same mode. Names are compared by case, so "tx_mode" is
    // reported as unexpected although it is spelled like a result of this rule.
    WRITTEN_EXPORT_FILE file({
        "BLOCK,io_serdes_dpa,m,TX_MODE",
        "BLOCK,io_serdes_dpa,m,NON_DPA_MODE",
        "BLOCK,io_serdes_dpa,m,IO_PCLK",
        "BLOCK,io_serdes_dpa,m,DPA_MODE_FIFO",
        "BLOCK,io_serdes_dpa,m,DPA_MODE_CDR",
        "BLOCK,io_serdes_dpa,m,tx_mode",
        "BLOCK,io_serdes_dpa,other,TX_MODE",
    });
    IMPORT_CALL call(rule("jx_io_get_zano_serdes_mode_kz"), {"m"});
    const IMPORT_RESULT result = run(call, file, "io_serdes_dpa", {"x"});
    EXPECT_EQ(result.values, (TEXTS{"x", "tx_dyn", "rx_dyn_ndpa", "rx_dyn_ndpa", "rx_dyn_fifo", "rx_dyn_cdr", "", ""}));
    // The sixth and seventh lines are reported as rows 7 and 8, since "x" is counted too.
    EXPECT_EQ(result.messages,
              (TEXTS{unexpected(7, "io_serdes_dpa", "m", "tx_mode"), missing(8, "io_serdes_dpa", "m")}));
}

} // namespace
