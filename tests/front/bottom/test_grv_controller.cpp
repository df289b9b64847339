#include "grv_controller.h"

#include "zan_exception.h"

#include "captured_debug_lines.h"
#include "gzip.h"
#include "qt_printers.h"
#include "scoped_cfg_value.h"
#include "scripted_back_end.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

TEST(GrvController, WrappersCarryMessagesBetweenTheFrontEndAndAModel)
{
    SCRIPTED_BACK_END back_end;
    EXPECT_EQ(GRV_CONTROLLER::create_model_instance(), 0);
    EXPECT_EQ(GRV_CONTROLLER::create_model_instance(), 1);

    EXPECT_TRUE(GRV_CONTROLLER::push_message(1, GRV_CONTROLLER::to_message(QStringList{"button_push", "reset"})));
    EXPECT_EQ(back_end.pushed_to(1), std::vector<std::string>{"(\"button_push\", \"reset\")"});
    EXPECT_TRUE(back_end.pushed_to(0).empty());

    // Pulled messages arrive as the back end sent them, oldest first; an
    // empty queue gives an empty list, never a list with one empty text.
    back_end.queue(1, {"set_cell", "LogicRange", 3u, 0u, "007"});
    back_end.queue(1, {"display_message", "Done", false});
    back_end.queue(1, {"lock_range", "LogicRange", true, 2u, 0u, 3});
    const QVariantList cell = GRV_CONTROLLER::pull_message(1);
    EXPECT_EQ(cell, (QVariantList{"set_cell", "LogicRange", 3u, 0u, "007"}));
    EXPECT_EQ(cell.value(2).userType(), QMetaType::UInt);
    EXPECT_EQ(GRV_CONTROLLER::pull_message(1), (QVariantList{"display_message", "Done", false}));
    EXPECT_EQ(GRV_CONTROLLER::pull_message(1), (QVariantList{"lock_range", "LogicRange", true, 2u, 0u, 3}));
    EXPECT_EQ(GRV_CONTROLLER::pull_message(1).size(), 0);
    EXPECT_EQ(GRV_CONTROLLER::pull_message(0).size(), 0);

    // Destroying a model moves the later ones down, with their queues.
    EXPECT_EQ(GRV_CONTROLLER::create_model_instance(), 2);
    back_end.queue(2, {"data_exported", "a.wtr"});
    GRV_CONTROLLER::destroy_model_instance(0);
    EXPECT_EQ(back_end.model_count(), 2);
    EXPECT_EQ(back_end.creation_number(1), 2);
    EXPECT_EQ(GRV_CONTROLLER::pull_message(1), (QVariantList{"data_exported", "a.wtr"}));

    // The wrappers add no handling of their own.
    EXPECT_THROW(GRV_CONTROLLER::pull_message(2), ZAN_EXCEPTION);
    EXPECT_THROW(GRV_CONTROLLER::push_message(-1, GRV_CONTROLLER::to_message(QStringList{"x"})), ZAN_EXCEPTION);
    EXPECT_THROW(GRV_CONTROLLER::destroy_model_instance(2), ZAN_EXCEPTION);
}

TEST(GrvController, ReachesTheControllerWhenNothingIsInstalled)
{
    const long id = GRV_CONTROLLER::create_model_instance();
    ASSERT_GE(id, 0);
    EXPECT_EQ(GRV_CONTROLLER::pull_message(id).size(), 0);
    GRV_CONTROLLER::push_message(id, GRV_CONTROLLER::to_message(QStringList{"no_such_request"}));
    const QVariantList answer = GRV_CONTROLLER::pull_message(id);
    ASSERT_EQ(answer.size(), 3);
    EXPECT_EQ(answer[0], "display_message");
    EXPECT_TRUE(answer[1].toString().contains("Unknown message type: no_such_request"))
        << answer[1].toString().toStdString();
    EXPECT_EQ(answer[2], true);
    GRV_CONTROLLER::destroy_model_instance(id);
    EXPECT_THROW(GRV_CONTROLLER::destroy_model_instance(id), ZAN_EXCEPTION);
}

TEST(GrvController, ToMessageKeepsOrderAndChoosesTypes)
{
    EXPECT_EQ(describe_variant(GRV_CONTROLLER::to_message(QStringList{"set_cell", "R", "007", "", "x"})),
              "(\"set_cell\", \"R\", \"007\", \"\", \"x\")");
    EXPECT_EQ(describe_variant(GRV_CONTROLLER::to_message(QStringList())), "()");
    // Anything that reads as an integer becomes one; the rest is text.
    const QVariantList list{"set_cell", "R", 3u, "007", " 8 ", "1.5", "x", true, -4, QVariant()};
    EXPECT_EQ(describe_variant(GRV_CONTROLLER::to_message(list)),
              "(\"set_cell\", \"R\", int 3, int 7, int 8, \"1.5\", \"x\", int 1, int -4, \"\")");
}

TEST(GrvController, IniSettingsAreTexts)
{
    SCRIPTED_BACK_END back_end;
    back_end.set_ini_setting("suppress_message_boxes", "messages.txt");
    back_end.set_ini_setting("number", 5);
    back_end.set_inconsistent_ini_setting("trace_actions_and_messages");
    EXPECT_EQ(GRV_CONTROLLER::get_ini_setting("suppress_message_boxes"), "messages.txt");
    EXPECT_EQ(GRV_CONTROLLER::get_ini_setting("number"), "5");
    EXPECT_EQ(GRV_CONTROLLER::get_ini_setting("unset"), "");

    // A key given twice with different values counts as unset; the back
    // end's complaint is one debug line at level 0.
    QString value = "not read";
    EXPECT_EQ(captured_debug_lines(0, [&] { value = GRV_CONTROLLER::get_ini_setting("trace_actions_and_messages"); }),
              "ZANM_FRONT: INI setting trace_actions_and_messages has inconsistent values!\n");
    EXPECT_EQ(value, "");
    EXPECT_EQ(captured_debug_lines(-1, [] { GRV_CONTROLLER::get_ini_setting("trace_actions_and_messages"); }), "");
}

TEST(GrvControllerDeathTest, IniSettingThatIsNoTextStopsTheProgram)
{
    SCRIPTED_BACK_END back_end;
    back_end.set_ini_setting("map", QVariantMap{{"a", 1}});
    EXPECT_DEATH(GRV_CONTROLLER::get_ini_setting("map"), "value.canConvert<QString>\\(\\)");
}

TEST(GrvController, FamilyNamesAndLookups)
{
    EXPECT_EQ(GRV_CONTROLLER::get_family_name(ZAN_FAMILY::ONDREL10GX), "Ondrel 10 GX");
    EXPECT_EQ(GRV_CONTROLLER::get_family_name(ZAN_FAMILY::WAVENHOLT), "Serenta");
    EXPECT_EQ(GRV_CONTROLLER::get_family_name(ZAN_FAMILY::KAZRIN), "Talvex 10");
    EXPECT_EQ(GRV_CONTROLLER::get_family_name(ZAN_FAMILY::JAXMOOR), "Pellin 10");
    EXPECT_TRUE(GRV_CONTROLLER::get_family_name(ZAN_FAMILY::INVALID).isEmpty());
    EXPECT_TRUE(GRV_CONTROLLER::get_family_name(static_cast<ZAN_FAMILY>(4)).isEmpty());

    EXPECT_TRUE(GRV_CONTROLLER::is_family_supported(ZAN_FAMILY::WAVENHOLT));
    EXPECT_TRUE(GRV_CONTROLLER::is_family_supported(ZAN_FAMILY::KAZRIN));
    EXPECT_FALSE(GRV_CONTROLLER::is_family_supported(ZAN_FAMILY::ONDREL10GX));
    EXPECT_FALSE(GRV_CONTROLLER::is_family_supported(ZAN_FAMILY::INVALID));

    const struct
    {
        const char* text;
        ZAN_FAMILY family;      // get_family: exact display name or code name in any case
        const char* normalized; // normalize_family_name: either name in any case
    } cases[] = {
        {"Talvex 10", ZAN_FAMILY::KAZRIN, "Talvex 10"},
        {"talvex 10", ZAN_FAMILY::INVALID, "Talvex 10"},
        {"TALVEX 10", ZAN_FAMILY::INVALID, "Talvex 10"},
        {"kazrin", ZAN_FAMILY::KAZRIN, "Talvex 10"},
        {"KaZrIn", ZAN_FAMILY::KAZRIN, "Talvex 10"},
        {"Serenta", ZAN_FAMILY::WAVENHOLT, "Serenta"},
        {"wavenholt", ZAN_FAMILY::WAVENHOLT, "Serenta"},
        {"ondrel 10 gx", ZAN_FAMILY::INVALID, "Ondrel 10 GX"},
        {"Ondrel10GX", ZAN_FAMILY::ONDREL10GX, "Ondrel 10 GX"},
        {"PELLIN 10", ZAN_FAMILY::INVALID, "Pellin 10"},
        {"jaxmoor", ZAN_FAMILY::JAXMOOR, "Pellin 10"},
        // Near misses.
        {"Talvex", ZAN_FAMILY::INVALID, ""},
        {"Talvex 10 ", ZAN_FAMILY::INVALID, ""},
        {" kazrin", ZAN_FAMILY::INVALID, ""},
        {"Talvex10", ZAN_FAMILY::INVALID, ""},
        {"kazri", ZAN_FAMILY::INVALID, ""},
        {"Ondrel 10GX", ZAN_FAMILY::INVALID, ""},
        {"", ZAN_FAMILY::INVALID, ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(GRV_CONTROLLER::get_family(c.text), c.family) << c.text;
        EXPECT_EQ(GRV_CONTROLLER::normalize_family_name(c.text), c.normalized) << c.text;
    }
}

TEST(GrvController, DefaultFamilyIsSerentaWhenSupportedElseTheFirstSupported)
{
    // The families the back end has today.
    ZAN_FAMILY family = ZAN_FAMILY::INVALID;
    EXPECT_EQ(captured_debug_lines(2, [&] { family = GRV_CONTROLLER::get_default_family(); }),
              "ZANM_FRONT: Family 'Ondrel 10 GX' is not supported\n"
              "ZANM_FRONT: Family 'Serenta' is supported\n"
              "ZANM_FRONT: Family 'Talvex 10' is supported\n"
              "ZANM_FRONT: Family 'Pellin 10' is not supported\n");
    EXPECT_EQ(family, ZAN_FAMILY::WAVENHOLT);
    EXPECT_EQ(captured_debug_lines(1, [] { GRV_CONTROLLER::get_default_family(); }), "");

    SCRIPTED_BACK_END back_end;
    const struct
    {
        std::set<ZAN_FAMILY> supported;
        ZAN_FAMILY expected;
    } cases[] = {
        {{ZAN_FAMILY::ONDREL10GX, ZAN_FAMILY::WAVENHOLT}, ZAN_FAMILY::WAVENHOLT},
        {{ZAN_FAMILY::KAZRIN, ZAN_FAMILY::JAXMOOR}, ZAN_FAMILY::KAZRIN},
        {{ZAN_FAMILY::JAXMOOR}, ZAN_FAMILY::JAXMOOR},
        {{}, ZAN_FAMILY::INVALID},
    };
    for (const auto& c : cases)
    {
        back_end.set_supported_families(c.supported);
        EXPECT_EQ(GRV_CONTROLLER::get_default_family(), c.expected) << c.supported.size();
    }
}

TEST(GrvController, PowerSummaryStyleAndThermalFieldsByFamily)
{
    const ZAN_FAMILY others[] = {ZAN_FAMILY::ONDREL10GX, ZAN_FAMILY::KAZRIN, ZAN_FAMILY::JAXMOOR, ZAN_FAMILY::INVALID};
    EXPECT_EQ(GRV_CONTROLLER::get_thermal_field_flags(ZAN_FAMILY::WAVENHOLT), 1);
    for (const ZAN_FAMILY family : others)
        EXPECT_EQ(GRV_CONTROLLER::get_thermal_field_flags(family), 3) << static_cast<int>(family);

    const struct
    {
        std::optional<std::string> pan_category_level;
        int serenta_style;
    } cases[] = {
        {std::nullopt, 1}, {"0", 2},          {"3", 2},
        {"-1", 2},         {"2147483646", 2}, {"2147483647", 1}, // the value that stands for "not set"
        {"many", 1},                                             // not a number: not set
    };
    for (const auto& c : cases)
    {
        std::optional<SCOPED_CFG_VALUE> value;
        if (c.pan_category_level)
            value.emplace("pan_category_level", *c.pan_category_level);
        const std::string shown = c.pan_category_level.value_or("<unset>");
        EXPECT_EQ(GRV_CONTROLLER::get_power_summary_style(ZAN_FAMILY::WAVENHOLT), c.serenta_style) << shown;
        for (const ZAN_FAMILY family : others)
            EXPECT_EQ(GRV_CONTROLLER::get_power_summary_style(family), 0) << shown << static_cast<int>(family);
    }
}

TEST(GrvController, DesignFileFamilyFromTheHeaderOfReadableImportFiles)
{
    const TEMP_DIR dir;
    const std::string own = "ZAN_IMPORT_VERSION,2.13\n"
                            "BLOCK,family_definition,Family,Talvex 10,Device,T10A\n"
                            "BLOCK,family_definition,Family,Serenta\n";
    const std::string own_without_family = "ZAN_IMPORT_VERSION,2.13\nBLOCK,logic,name,a\n";
    const std::string own_with_other_key = "ZAN_IMPORT_VERSION,2.13\nBLOCK,family_definition,Device,T10A\n";
    const std::string host_export = "ZANTHEM_FILE_FORMAT_VERSION,1.0\nFAMILY,Serenta\nBLOCK,RAM,name,r1\n";
    const std::string host_export_without_family = "ZANTHEM_FILE_FORMAT_VERSION,1.0\nBLOCK,RAM,name,r1\n";
    const struct
    {
        const char* name;
        std::string content;
        int source;
        const char* family;
    } cases[] = {
        {"own.wtr", own, 0, "Talvex 10"},
        {"own_without_family.wtr", own_without_family, 0, ""},
        {"own_with_other_key.wtr", own_with_other_key, 0, ""},
        {"host_export.txt", host_export, 1, "Serenta"},
        {"host_export_without_family.txt", host_export_without_family, 1, ""},
        {"empty.wtr", "", 2, ""},
        {"text.wtr", "Family,Talvex 10\n", 2, ""},
        {"unknown_version.wtr", "ZAN_IMPORT_VERSIONS,2\n", 2, ""},
        // A damaged block line other than the family block's is passed
        // over: the import names it.
        {"broken.wtr", "ZAN_IMPORT_VERSION,2.13\nBLOCK,B,,x\n", 0, ""},
    };
    for (const auto& c : cases)
    {
        for (const std::string& path :
             {dir.write(c.name, c.content), dir.write(std::string(c.name) + ".gz", gzip(c.content))})
        {
            const GRV_CONTROLLER::DESIGN_FILE_FAMILY found =
                GRV_CONTROLLER::get_design_file_family(QString::fromStdString(path));
            EXPECT_EQ(found.source, c.source) << path;
            EXPECT_EQ(found.family, c.family) << path;
        }
    }
}

// A file that starts as a design or an export but is damaged before its
// family line has the damage named, with the reader's reason: naming a
// family would not help. A readable file without a family line has no
// problem (naming a family helps there), and damage after the family line
// is left to the import: only the lines up to the family line are read.
//
// Only the header is read: the lines up to the first block line of an
// export, or up to the family block of a design file of our own, and no
// more than a megabyte of them kept: a header that no block line ends (a
// gzip file of 200 MiB of empty lines) is read up to the bound. A file that
// cannot be read has the reader's own reason named (a damaged gzip file, a
// text larger than the import reads), not taken for one that names no
// family.
TEST(GrvController, DesignFileDamagedBeforeItsFamilyLineHasItsProblemNamed)
{
    const TEMP_DIR dir;
    const std::string family_line = "BLOCK,family_definition,Family,Serenta,Device,S5M050\n";
    const std::string export_head = "ZANTHEM_FILE_FORMAT_VERSION,1\nFAMILY,Serenta\n";
    std::string long_header = export_head;
    for (int note = 0; long_header.size() < (std::size_t(3) << 20); ++note)
        long_header += "NOTE" + std::to_string(note) + "," + std::string(100, 'n') + "\n";
    const std::string good = gzip(export_head + "BLOCK,logic,COUNT,1\n");
    // A design file of our own may hold its family block after the rows of
    // other pages (the Talvex 10 pages save so): their lines are passed over.
    std::string late_family = "ZAN_IMPORT_VERSION,2.13\n";
    while (late_family.size() < (std::size_t(3) << 20))
        late_family += "BLOCK,ram_row_group,RAMModule,top|" + std::string(100, 'r') + "\n";
    late_family += "BLOCK,family_definition,Family,Talvex 10\n";
    const struct
    {
        const char* name;
        std::string content;
        const char* family;
        const char* problem;
    } cases[] = {
        {"binary.wtr", "ZAN_IMPORT_VERSION,4.2\n\x7f\x45\x4c\x46\x02\x01,\x01\x03\n\x01\x9c\x8a\n" + family_line,
         "Serenta", ""},
        {"binary_first.wtr", std::string("ZAN_IMPORT_VERSION,4.2\n\x7f\x45\x4c\x46\x02\x01,\x01\x03\n\x01\x9c\n"), "",
         "2 of its lines are neither its version line nor lines of a block: line 2 \"\\x7FELF\\x02\\x01,\\x01\\x03\" "
         "and "
         "line 3 \"\\x01\\x9C\""},
        {"repeated_key.wtr", "ZAN_IMPORT_VERSION,4.2\nBLOCK,family_definition,Family,Serenta,Family,Serenta\n", "",
         "Family"},
        {"no_family.wtr", "ZAN_IMPORT_VERSION,4.2\nBLOCK,logic_row_group,LOGICUSERINPUT_MODULE,top\n", "", ""},
        {"binary_after.wtr", "ZAN_IMPORT_VERSION,4.2\n" + family_line + "BLOCK,B,,x\n\x01\x02,,\n", "Serenta", ""},
        {"bomb.mwtr.gz", gzip_with_filler(export_head, 'x', std::size_t(300) << 20), "",
         "its text exceeds 268435456 bytes"},
        {"lines.mwtr.gz", gzip_with_filler(export_head, '\n', std::size_t(200) << 20), "Serenta", ""},
        {"long_header.mwtr", long_header, "Serenta", ""},
        {"late_family.wtr.gz", gzip(late_family), "Talvex 10", ""},
        {"damaged.mwtr.gz", good.substr(0, good.size() / 2) + std::string(64, '\x55'), "", "damaged gzip"},
        {"damaged_early.wtr.gz", std::string("\x1f\x8b\x08\0\0\0\0\0\0\x03", 10) + "no deflate stream", "",
         "damaged gzip"},
    };
    for (const auto& c : cases)
    {
        const GRV_CONTROLLER::DESIGN_FILE_FAMILY found =
            GRV_CONTROLLER::get_design_file_family(QString::fromStdString(dir.write(c.name, c.content)));
        EXPECT_EQ(found.family, c.family) << c.name;
        if (*c.problem == '\0')
        {
            EXPECT_TRUE(found.problem.isEmpty()) << c.name << ": " << found.problem.toStdString();
        }
        else
        {
            EXPECT_TRUE(found.problem.contains(QString::fromUtf8(c.problem)))
                << c.name << ": " << found.problem.toStdString();
        }
    }
}

TEST(GrvController, DesignFileFamilyOfWhatIsNoReadableFileIsUnknown)
{
    const TEMP_DIR dir;
    const std::string folder = (dir.path() / "folder.wtr").string();
    std::filesystem::create_directory(folder);
    // Nobody writes to the pipe: reading it would wait for ever.
    const std::string pipe = (dir.path() / "pipe.wtr").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string link = (dir.path() / "link.wtr").string();
    std::filesystem::create_symlink(dir.write("target.wtr", "ZANTHEM_FILE_FORMAT_VERSION,1\nFAMILY,Pellin 10\n"), link);

    for (const std::string& path :
         {(dir.path() / "missing.wtr").string(), folder, pipe, std::string("/dev/null"), std::string()})
    {
        const GRV_CONTROLLER::DESIGN_FILE_FAMILY found =
            GRV_CONTROLLER::get_design_file_family(QString::fromStdString(path));
        EXPECT_EQ(found.source, 2) << path;
        EXPECT_TRUE(found.family.isEmpty()) << path;
    }
    // A link to a file is read as the file.
    EXPECT_EQ(GRV_CONTROLLER::get_design_file_family(QString::fromStdString(link)).family, "Pellin 10");
}
