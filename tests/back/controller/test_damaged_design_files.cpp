// Design files cut short (a copy that stopped half-way, a full disk) and
// design files with damage in them: the import names every row it could not
// read and every field that keeps its default in the error lists of the
// pages, which the batch run's outputs hold and which make it end with code
// 3; nothing of a cut line is taken as a value.

#include "design_model.h"
#include "read_file.h"
#include "temp_dir.h"
#include "worksheet.h"
#include "zan_architecture.h"
#include "zan_family.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const std::string s_samples = std::string(WTR_TEST_SOURCE_DIR) + "/../data/samples/";

typedef DESIGN_SAMPLE SAMPLE;

// The lines of a text, without their line ends.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// The block a line of a design file begins, "" for the version line.
std::string block_of(const std::string& line)
{
    if (line.rfind("BLOCK,", 0) != 0)
        return std::string();
    const std::size_t end = line.find(',', 6);
    return line.substr(6, end == std::string::npos ? std::string::npos : end - 6);
}

class DamagedDesignFiles : public ::testing::TestWithParam<SAMPLE>
{
};

// No finding names a page that the window does not have: the back end's
// own page, and the memory-stack page of the Serenta window.
void expect_no_page_the_window_lacks(const SAMPLE& sample, const std::string& errors, const std::string& where)
{
    EXPECT_EQ(errors.find("Hidden page"), std::string::npos) << where << "\n" << errors;
    if (sample.code == ZAN_FAMILY::WAVENHOLT)
    {
        EXPECT_EQ(errors.find("HBM page"), std::string::npos) << where << "\n" << errors;
    }
}

// Each sample cut at ten places inside a line, spread over its block lines,
// as a copy that stopped at some byte leaves it. The line the file ends
// inside is not read (its last value may be cut too): its row is named with
// the line and the rows after it as lost, and every block of a one-line
// group that the cut lost (a save always writes those) is named with its
// fields and their defaults. The pages list more errors than the whole file
// gives, so a batch run ends with code 3, and the window's import warnings
// say it at once.
TEST_P(DamagedDesignFiles, AFileCutInsideALineListsWhatItLost)
{
    const SAMPLE& sample = GetParam();
    const std::string text = read_file(s_samples + sample.file);
    std::vector<std::string> lines;
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < text.size();)
    {
        const std::size_t end = text.find('\n', at);
        starts.push_back(at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    std::size_t first_block = 0;
    while (first_block < lines.size() && block_of(lines[first_block]).empty())
        ++first_block;
    std::map<std::string, int> block_lines;
    for (const std::string& line : lines)
        ++block_lines[block_of(line)];
    ASSERT_GT(lines.size(), first_block + 10) << sample.file;

    const TEMP_DIR folder;
    DESIGN_MODEL model(sample);
    // The blocks a save of an empty design of the family writes: those of
    // the groups of one line.
    std::set<std::string> always;
    const std::string empty = (folder.path() / "empty.wtr").string();
    model.save(empty);
    std::istringstream saved(read_file(empty));
    for (std::string line; std::getline(saved, line);)
        always.insert(block_of(line));
    for (const char* none : {"", "design_begin", "design_end"})
        always.erase(none);
    // A page the window lacks takes nothing from a file, nor names it.
    for (auto block = always.begin(); block != always.end();)
        block = model.block_in_window(*block) ? std::next(block) : always.erase(block);

    ASSERT_TRUE(model.open(s_samples + sample.file)) << sample.file;
    const int whole_errors = model.error_count();

    const std::string cut_file = (folder.path() / sample.file).string();
    for (std::size_t point = 0; point < 10; ++point)
    {
        const std::size_t line = first_block + (lines.size() - first_block) * point / 10;
        {
            std::ofstream out(cut_file, std::ios::binary | std::ios::trunc);
            out << text.substr(0, starts[line] + lines[line].size() / 2);
        }
        model.reset();
        const std::string where = std::string(sample.file) + " cut inside line " + std::to_string(line + 1);
        ASSERT_TRUE(model.open(cut_file)) << where;
        const std::string errors = model.errors();
        EXPECT_GT(model.error_count(), whole_errors) << where << "\n" << errors;
        EXPECT_NE(errors.find("ends inside"), std::string::npos) << where << "\n" << errors;
        EXPECT_NE(errors.find("line " + std::to_string(line + 1) + ")"), std::string::npos) << where << "\n" << errors;
        // A row of a table: the rows after it are named lost too.
        if (always.count(block_of(lines[line])) == 0 && !block_of(lines[line]).empty() &&
            block_of(lines[line]) != "design_begin" && model.block_in_window(block_of(lines[line])))
        {
            EXPECT_NE(errors.find("any rows after it are lost"), std::string::npos) << where << "\n" << errors;
        }
        // Every block lost with the cut that a save always writes is named.
        for (std::size_t lost = line; lost < lines.size(); ++lost)
        {
            const std::string block = block_of(lines[lost]);
            if (always.count(block) != 0 && block_lines[block] == 1 && lost != line)
            {
                EXPECT_NE(errors.find(block), std::string::npos) << where << ": " << block << "\n" << errors;
            }
        }
        EXPECT_NE(model.shown().find("the design file"), std::string::npos) << where << "\n" << model.shown();
        expect_no_page_the_window_lacks(sample, errors, where);
    }
}

INSTANTIATE_TEST_SUITE_P(BundledSamples,
                         DamagedDesignFiles,
                         ::testing::Values(SAMPLE{"serenta_sample.wtr", "Serenta", ZAN_FAMILY::WAVENHOLT},
                                           SAMPLE{"talvex10_sample.wtr", "Talvex 10", ZAN_FAMILY::KAZRIN},
                                           SAMPLE{"talvex10_full.wtr", "Talvex 10", ZAN_FAMILY::KAZRIN},
                                           SAMPLE{"talvex10_for_serenta.wtr", "Serenta", ZAN_FAMILY::WAVENHOLT},
                                           SAMPLE{"pellin10_for_serenta.wtr", "Serenta", ZAN_FAMILY::WAVENHOLT}),
                         [](const ::testing::TestParamInfo<SAMPLE>& sample) {
                             std::string name = sample.param.file;
                             return name.substr(0, name.find('.'));
                         });

// Cuts at a line end. A save writes a begin line first and an end line last:
// a saved file that lacks the end line was cut short, also where the cut
// fell between two lines, and the pages name where it ends (the page and
// row of its last line) and what it lost. Each sample, saved, is cut after
// ten of its lines spread over its block lines, the end line alone among
// them; the bundled samples of the current versions carry both lines
// themselves, so they are cut as they are.
TEST_P(DamagedDesignFiles, AFileCutAtALineEndIsNamedWithWhereItEnds)
{
    const SAMPLE& sample = GetParam();
    const TEMP_DIR folder;
    DESIGN_MODEL model(sample);
    const std::string saved = (folder.path() / "saved.wtr").string();
    ASSERT_TRUE(model.open(s_samples + sample.file)) << sample.file;
    model.save(saved);
    model.reset();
    ASSERT_TRUE(model.open(saved)) << sample.file;
    const int whole_errors = model.error_count();
    const std::string text = read_file(saved);
    ASSERT_EQ(text.back(), '\n');
    const std::vector<std::string> lines = lines_of(text);
    ASSERT_EQ(lines.back(), "BLOCK,design_end");
    std::size_t first_block = 0;
    while (first_block < lines.size() && block_of(lines[first_block]).empty())
        ++first_block;
    ASSERT_EQ(lines[first_block], "BLOCK,design_begin");

    const std::string cut_file = (folder.path() / sample.file).string();
    for (std::size_t point = 0; point < 10; ++point)
    {
        // The number of lines kept: from the begin line on, up to all but
        // the end line.
        const std::size_t kept = first_block + 1 + (lines.size() - 2 - first_block) * (point + 1) / 10;
        {
            std::ofstream out(cut_file, std::ios::binary | std::ios::trunc);
            for (std::size_t line = 0; line < kept; ++line)
                out << lines[line] << '\n';
        }
        model.reset();
        const std::string where = std::string(sample.file) + " saved and cut after line " + std::to_string(kept);
        ASSERT_TRUE(model.open(cut_file)) << where;
        const std::string errors = model.errors();
        EXPECT_GT(model.error_count(), whole_errors) << where << "\n" << errors;
        EXPECT_NE(errors.find("after line " + std::to_string(kept)), std::string::npos) << where << "\n" << errors;
        EXPECT_NE(errors.find("without the end line that every save writes: it was cut short"), std::string::npos)
            << where << "\n"
            << errors;
        EXPECT_NE(model.shown().find("cut short"), std::string::npos) << where << "\n" << model.shown();
        // Without only its end line the file lost no row: no table is named
        // lost, not even one the design never had.
        if (kept + 1 == lines.size())
        {
            EXPECT_EQ(errors.find("holds no row of this table"), std::string::npos) << where << "\n" << errors;
        }
        expect_no_page_the_window_lacks(sample, errors, where);
    }
}

// Every block that a save of the family writes whatever the design holds
// (those of the groups of one line and of the tables of a row per supply,
// as a save of the empty design shows them), removed from a saved sample
// one at a time (all its lines), is named with its fields
// and their defaults, though the file is whole otherwise; the saved sample
// itself opens with the errors of the sample and no more.
TEST_P(DamagedDesignFiles, EveryBlockEverySaveWritesIsNamedWhenTheFileLacksIt)
{
    const SAMPLE& sample = GetParam();
    const TEMP_DIR folder;
    DESIGN_MODEL model(sample);
    std::vector<std::string> always;
    const std::string empty = (folder.path() / "empty.wtr").string();
    model.save(empty);
    // The empty design's power tree (its regulator rows) is saved too, but
    // not whole: it is of a table of rows the design adds.
    const std::set<std::string> whole = model.blocks_saved_whole();
    for (const std::string& line : lines_of(read_file(empty)))
    {
        const std::string block = block_of(line);
        if (!block.empty() && block != "design_begin" && block != "design_end" && model.block_in_window(block) &&
            whole.count(block) != 0 && std::find(always.begin(), always.end(), block) == always.end())
            always.push_back(block);
    }
    ASSERT_GE(always.size(), 5u);
    // The rails' regulator groups, a table of a row per rail, among them.
    EXPECT_NE(std::find(always.begin(), always.end(), "power_supply_currents"), always.end());

    ASSERT_TRUE(model.open(s_samples + sample.file)) << sample.file;
    const std::string saved = (folder.path() / "saved.wtr").string();
    model.save(saved);
    model.reset();
    ASSERT_TRUE(model.open(saved));
    const int whole_errors = model.error_count();
    EXPECT_EQ(model.errors().find("every save writes"), std::string::npos) << model.errors();

    const std::vector<std::string> lines = lines_of(read_file(saved));
    const std::string lacking = (folder.path() / "lacking.wtr").string();
    for (const std::string& block : always)
    {
        ASSERT_GE(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return block_of(line) == block; }),
            1)
            << block;
        {
            std::ofstream out(lacking, std::ios::binary | std::ios::trunc);
            for (const std::string& line : lines)
                if (block_of(line) != block)
                    out << line << '\n';
        }
        model.reset();
        ASSERT_TRUE(model.open(lacking)) << block;
        const std::string errors = model.errors();
        EXPECT_GT(model.error_count(), whole_errors) << block << "\n" << errors;
        EXPECT_NE(errors.find("holds no line of these fields (" + block), std::string::npos) << block << "\n" << errors;
        EXPECT_NE(errors.find("which every save writes; each keeps its default"), std::string::npos) << block << "\n"
                                                                                                     << errors;
        EXPECT_NE(model.shown().find(block), std::string::npos) << block << "\n" << model.shown();
    }
}

// A file whose version line is followed by lines no save writes (bytes of
// another file) is named damaged on the first page's error list; the design
// is not taken for whole.
TEST(DamagedDesignFile, LinesNoSaveWritesAreNamedDamage)
{
    const SAMPLE sample{"serenta_sample.wtr", "Serenta", ZAN_FAMILY::WAVENHOLT};
    const std::string text = read_file(s_samples + sample.file);
    const std::size_t family_end = text.find('\n', text.find("BLOCK,family_definition")) + 1;
    const TEMP_DIR folder;
    const std::string file = (folder.path() / "mixed.wtr").string();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text.substr(0, family_end) << "\x7f\x45\x4c\x46\x02\x01\x01\n\x01\x9c\x8a\x33\n"
            << text.substr(family_end);
    }
    DESIGN_MODEL model(sample);
    ASSERT_TRUE(model.open(file));
    EXPECT_NE(model.errors().find("The design file is damaged: 2 of its lines"), std::string::npos) << model.errors();
}
// No text of a failed internal check, no source location and no request to
// contact support reaches the user for a fault of the file.
void expect_no_internal_text(const std::string& text, const std::string& where)
{
    for (const char* internal : {".cpp:", ".h:", "!=", "==", "ontact"})
        EXPECT_EQ(text.find(internal), std::string::npos) << where << ": " << internal << "\n" << text;
}

class DamagedExportFiles : public ::testing::TestWithParam<SAMPLE>
{
};

// Exports of the host tool cut inside a line, at ten places spread over the
// file: the line the file ends inside is not read (its last value may be
// cut), and the Main page names it and the line; whatever the cut lost, the
// file opens, and no text of a failed check reaches the user.
TEST_P(DamagedExportFiles, AnExportCutInsideALineIsNamedWhereItEnds)
{
    const SAMPLE& sample = GetParam();
    const std::string text = read_file(s_samples + sample.file);
    const std::vector<std::string> lines = lines_of(text);
    const TEMP_DIR folder;
    DESIGN_MODEL model(sample);
    const std::string cut_file = (folder.path() / sample.file).string();
    std::size_t start = 0;
    for (std::size_t point = 0; point < 10; ++point)
    {
        // From the second line on, the last one among them.
        const std::size_t line = 1 + (lines.size() - 1) * (point + 1) / 10 - (point == 9 ? 1 : 0);
        start = 0;
        for (std::size_t before = 0; before < line; ++before)
            start += lines[before].size() + 1;
        {
            std::ofstream out(cut_file, std::ios::binary | std::ios::trunc);
            out << text.substr(0, start + std::max<std::size_t>(1, lines[line].size() / 2));
        }
        model.reset();
        const std::string where = std::string(sample.file) + " cut inside line " + std::to_string(line + 1);
        ASSERT_TRUE(model.open(cut_file)) << where << "\n" << model.shown();
        const std::string errors = model.errors();
        EXPECT_NE(errors.find("The import file ends inside a line (line " + std::to_string(line + 1)),
                  std::string::npos)
            << where << "\n"
            << errors;
        expect_no_internal_text(errors + model.shown(), where);
    }
}

// An export of a custom power tree that lost its power modules and its
// grouping line (a cut at a line end before them) names what it lacks.
TEST_P(DamagedExportFiles, AnExportThatLostItsPowerTreeNamesIt)
{
    const SAMPLE& sample = GetParam();
    const std::string text = read_file(s_samples + sample.file);
    const std::size_t modules = text.find("\nDOVRIANT_REGULATOR,");
    ASSERT_NE(modules, std::string::npos);
    const TEMP_DIR folder;
    const std::string cut_file = (folder.path() / sample.file).string();
    std::ofstream(cut_file, std::ios::binary) << text.substr(0, modules + 1);
    DESIGN_MODEL model(sample);
    ASSERT_TRUE(model.open(cut_file)) << model.shown();
    const std::string errors = model.errors();
    EXPECT_NE(errors.find("Report page: the import file's power tree is CUSTOM (POWER_TREE_DESIGN), but it holds no "
                          "DOVRIANT_REGULATOR or REGULATOR_GROUPING line"),
              std::string::npos)
        << errors;
    expect_no_internal_text(errors + model.shown(), sample.file);
}

// A header line or a rail voltage that the estimate uses, missing from an
// export, is named on the page it serves with what is used instead.
TEST(DamagedExportFile, AMissingHeaderLineOrRailVoltageIsNamedWithWhatIsUsed)
{
    const SAMPLE serenta{"serenta_export_wv.mwtr", "Serenta", ZAN_FAMILY::WAVENHOLT};
    const SAMPLE talvex10{"talvex10_export_kz.mwtr", "Talvex 10", ZAN_FAMILY::KAZRIN};
    const struct
    {
        const SAMPLE& sample;
        const char* removed; // a line, or ",KEY,value" of the RAIL_VOLTAGES line
        const char* named;
    } cases[] = {
        {serenta, "POWER_TREE_DESIGN,CUSTOM\n",
         "Report page: the import file holds no POWER_TREE_DESIGN line, and the rails take no regulator group from "
         "the file: each keeps its default, and the regulators feed no rail."},
        {serenta, ",vcc,800",
         "Logic page: the import file holds no vcc entry in its RAIL_VOLTAGES line, and every logic row's "
         "utilisation level is read at 900 mV."},
        {serenta, ",VCCERT,900",
         "XCVR page: the import file holds no VCCERT entry in its RAIL_VOLTAGES line, and the Velot2e rows and the "
         "transceiver PLLs keep their default VCCER voltage."},
        {talvex10, "POWER_TREE_DESIGN,CUSTOM\n", "Report page: the import file holds no POWER_TREE_DESIGN line"},
        {talvex10, ",VCC,0.85",
         "Main page: the import file holds no VCC entry in its RAIL_VOLTAGES line, and the core voltage keeps its "
         "default, and the utilisation levels are read at it."},
        {talvex10, ",VCCL_HPS,0.85",
         "HPS page: the import file holds no VCCL_HPS entry in its RAIL_VOLTAGES line, and the processor's core "
         "voltage keeps its default."},
    };
    const TEMP_DIR folder;
    for (const auto& c : cases)
    {
        std::string text = read_file(s_samples + c.sample.file);
        const std::size_t at = text.find(c.removed);
        ASSERT_NE(at, std::string::npos) << c.removed;
        text.erase(at, std::strlen(c.removed));
        const std::string file = (folder.path() / c.sample.file).string();
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        DESIGN_MODEL model(c.sample);
        ASSERT_TRUE(model.open(file)) << c.removed << "\n" << model.shown();
        EXPECT_NE(model.errors().find(c.named), std::string::npos) << c.removed << "\n" << model.errors();
    }
}

INSTANTIATE_TEST_SUITE_P(BundledExports,
                         DamagedExportFiles,
                         ::testing::Values(SAMPLE{"serenta_export_wv.mwtr", "Serenta", ZAN_FAMILY::WAVENHOLT},
                                           SAMPLE{"talvex10_export_kz.mwtr", "Talvex 10", ZAN_FAMILY::KAZRIN},
                                           SAMPLE{"talvex10_export_sample.mwtr", "Talvex 10", ZAN_FAMILY::KAZRIN},
                                           SAMPLE{"talvex10_export_v7.mwtr", "Talvex 10", ZAN_FAMILY::KAZRIN},
                                           SAMPLE{"talvex10_export_v9.mwtr", "Talvex 10", ZAN_FAMILY::KAZRIN}),
                         [](const ::testing::TestParamInfo<SAMPLE>& sample) {
                             std::string name = sample.param.file;
                             return name.substr(0, name.find('.'));
                         });

// A value of an export that is no number, or a count below 0, costs its own
// row: the page's errors name the line of the file, the key and its value;
// the rest of the file is imported, and no text of a failed check reaches
// the user.
TEST(DamagedExportFile, BadValuesCostTheirRowsAndAreNamedOnTheirPages)
{
    const SAMPLE serenta{"serenta_export_wv.mwtr", "Serenta", ZAN_FAMILY::WAVENHOLT};
    const SAMPLE talvex10{"talvex10_export_kz.mwtr", "Talvex 10", ZAN_FAMILY::KAZRIN};
    const SAMPLE version_10_1{"talvex10_export_sample.mwtr", "Talvex 10", ZAN_FAMILY::KAZRIN};
    const SAMPLE version_7{"talvex10_export_v7.mwtr", "Talvex 10", ZAN_FAMILY::KAZRIN};
    const struct
    {
        const SAMPLE& sample;
        const char* from;
        const char* to;
        const char* errors;
        const char* named;
    } cases[] = {
        {serenta, "COUNT,20000,", "COUNT,-20000,", "Logic_Errors",
         "Logic page: line 17 of the import file (a line of CW_LA_LAB) holds COUNT \"-20000\", where a count (a "
         "whole number from 0 to 2147483647) belongs; the line is not read, and no row is made of it."},
        {serenta, "COUNT,20000,", "COUNT,many,", "Logic_Errors", "Logic page: line 17 of the import file"},
        {serenta, "LEOUT#clk_freq,300000000,", "LEOUT#clk_freq,fast,", "Logic_Errors",
         "(a line of CW_LA_LAB) holds LEOUT#clk_freq \"fast\", where a frequency or toggle rate in Hz"},
        {serenta, "clk_freq,300000000,TR", "clk_freq,fast,TR", "Clock_Errors",
         "Clock page: line 27 of the import file (a line of CW_CLK_NETWORK) holds clk_freq \"fast\""},
        {serenta, "vcc,800,", "vcc,abc,", "Logic_Errors",
         "Logic page: line 16 of the import file (a line of RAIL_VOLTAGES) holds vcc \"abc\", where a voltage in mV "
         "(a whole number from 1 to 100000) belongs; it is not read, and every logic row's utilisation level is read "
         "at 900 mV."},
        {talvex10, "COUNT,500,", "COUNT,many,", "Logic_Errors",
         "Logic page: line 7 of the import file (a line of full_alm) holds COUNT \"many\", where a count (a whole "
         "number from 0 to 2147483647) belongs; the line is not read, and no row is made of it."},
        {talvex10, "REGOUT_TOP#clock_rate,200000000,", "REGOUT_TOP#clock_rate,fast,", "Logic_Errors",
         "holds REGOUT_TOP#clock_rate \"fast\", where a frequency or toggle rate in Hz"},
        {talvex10, "we#SP,25,", "we#SP,lots,", "Logic_Errors", "holds we#SP \"lots\""},
        {talvex10, "COUNT,16,I/O", "COUNT,many,I/O", "IO_Errors",
         "IO page: line 27 of the import file (a line of I/O pad) holds COUNT \"many\""},
        {version_10_1, "BLOCK,full_alm,COUNT,500,", "BLOCK,full_alm,COUNT,many,", "Logic_Errors",
         "(a line of full_alm) holds COUNT \"many\""},
        {version_7, "BLOCK,full_alm,COUNT,600,", "BLOCK,full_alm,COUNT,many,", "Logic_Errors",
         "(a line of full_alm) holds COUNT \"many\""},
    };
    const TEMP_DIR folder;
    for (const auto& c : cases)
    {
        std::string text = read_file(s_samples + c.sample.file);
        const std::size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, std::strlen(c.from), c.to);
        const std::string file = (folder.path() / c.sample.file).string();
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        const std::string where = std::string(c.sample.file) + ": " + c.to;
        DESIGN_MODEL model(c.sample);
        ASSERT_TRUE(model.open(file)) << where << "\n" << model.shown();
        const std::string errors = model.cell(c.errors);
        EXPECT_NE(errors.find(c.named), std::string::npos) << where << "\n" << errors;
        // The import warnings say it at once.
        EXPECT_NE(model.shown().find("WTR Import Warnings"), std::string::npos) << where << "\n" << model.shown();
        expect_no_internal_text(model.errors() + model.shown(), where);
    }
}

// A design whose rails take regulator groups of which its regulator table
// holds no line (a save writes the line of every group a rail takes) names
// the groups, the lines that take them and what is used instead.
TEST(DamagedDesignFile, RailsTakingRegulatorGroupsWithoutTheirLinesAreNamed)
{
    const struct
    {
        SAMPLE sample;
        const char* named;
    } cases[] = {
        {{"serenta_sample.wtr", "Serenta", ZAN_FAMILY::WAVENHOLT},
         "Dovriant page: the rails take regulator groups 1 (line 32), 2 (line 34) and 3 (line 33) (block "
         "power_supply_currents), but the design file holds no line of the regulator table (dovriant) for them, "
         "which every save writes for a group that a rail takes: these groups have the table's default regulator."},
        {{"talvex10_sample.wtr", "Talvex 10", ZAN_FAMILY::KAZRIN},
         "but the design file holds no line of the regulator table (dovriant) for them"},
    };
    const TEMP_DIR folder;
    for (const auto& c : cases)
    {
        std::string text;
        for (const std::string& line : lines_of(read_file(s_samples + c.sample.file)))
            if (block_of(line) != "dovriant")
                text += line + "\n";
        const std::string file = (folder.path() / c.sample.file).string();
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        DESIGN_MODEL model(c.sample);
        ASSERT_TRUE(model.open(file)) << c.sample.file << "\n" << model.shown();
        EXPECT_NE(model.cell("Dovriant_Errors").find(c.named), std::string::npos) << c.sample.file << "\n"
                                                                                  << model.cell("Dovriant_Errors");
        EXPECT_NE(model.shown().find("regulator table"), std::string::npos) << model.shown();
        // The whole sample names nothing of it.
        DESIGN_MODEL whole(c.sample);
        ASSERT_TRUE(whole.open(s_samples + c.sample.file));
        EXPECT_EQ(whole.errors().find("regulator table"), std::string::npos) << whole.errors();
    }
}

// Every Talvex 10 design of the samples opens as a Serenta design: the rail
// rows of a current Talvex 10 design (more rails and voltages than Serenta
// has) give each Serenta rail the regulator group of its Talvex 10 rail,
// the core's at the voltage the design used, so no rail is left without a
// group, and the estimate draws power. The memory-stack rows, which the
// Serenta window has no page for, are named once as not read, and nothing
// else speaks of them.
TEST(ConvertedDesignFile, EveryTalvex10SampleEstimatesAsASerentaDesign)
{
    for (const char* file : {"talvex10_sample.wtr", "talvex10_full.wtr", "talvex10_for_serenta.wtr"})
    {
        DESIGN_MODEL model(SAMPLE{file, "Serenta", ZAN_FAMILY::WAVENHOLT});
        ASSERT_TRUE(model.open(s_samples + file)) << file << "\n" << model.shown();
        EXPECT_EQ(model.shown().find("display_message"), std::string::npos) << file << "\n" << model.shown();
        const std::string stack_lines = "HBM rows, which the window of this family does not show: they are not read.";
        const std::string errors = model.errors();
        const bool has_stacks = read_file(s_samples + file).find("BLOCK,hbm_row_group") != std::string::npos;
        EXPECT_EQ(errors.find(stack_lines) != std::string::npos, has_stacks) << file << "\n" << errors;
        EXPECT_EQ(errors.find(stack_lines), errors.rfind(stack_lines)) << file << "\n" << errors;
        EXPECT_EQ(model.cell("HBM_Warnings"), "Warnings (0)") << file;
        EXPECT_EQ(errors.find("HBM page"), std::string::npos) << file << "\n" << errors;
        EXPECT_EQ(model.shown().find("HBM worksheet"), std::string::npos) << file << "\n" << model.shown();
        EXPECT_GT(std::stod(model.cell("Main_TotalPower")), 5.0) << file;
        EXPECT_EQ(model.cell("Report_Errors"), "Errors (0)") << file;
        EXPECT_EQ(model.cell("Dovriant_Errors"), "Errors (0)") << file;
        expect_no_internal_text(model.errors() + model.shown(), file);
    }
}

// A line too many in a block of a table of fixed rows (a page's one line, a
// supply table), after the lines that fill it, opens the design: the page's error list names the line and
// its block, and no internal text is shown.
TEST(DamagedDesignFile, ALineTooManyInATableOfFixedRowsIsNamed)
{
    for (const SAMPLE& sample : {SAMPLE{"serenta_sample.wtr", "Serenta", ZAN_FAMILY::WAVENHOLT},
                                 SAMPLE{"talvex10_full.wtr", "Talvex 10", ZAN_FAMILY::KAZRIN}})
    {
        const std::string text = read_file(s_samples + sample.file);
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        const TEMP_DIR folder;
        const std::string file = (folder.path() / sample.file).string();
        DESIGN_MODEL model(sample);
        int tried = 0;
        for (const auto& [block, rows] : model.fixed_row_blocks())
        {
            if (!model.block_in_window(block))
                continue;
            // A block that fills its table; an older file may give fewer
            // rows (rails added since).
            std::size_t last = lines.size();
            int count = 0;
            for (std::size_t at = 0; at < lines.size(); ++at)
                if (block_of(lines[at]) == block)
                {
                    last = at;
                    ++count;
                }
            if (count != rows)
                continue;
            ++tried;
            {
                std::ofstream out(file, std::ios::binary | std::ios::trunc);
                for (std::size_t at = 0; at < lines.size(); ++at)
                    out << lines[at] << "\n" << (at == last ? lines[at] + "\n" : std::string());
            }
            model.reset();
            const std::string where = std::string(sample.file) + ", block " + block;
            ASSERT_TRUE(model.open(file)) << where << "\n" << model.shown();
            const std::string named = "line " + std::to_string(last + 2) + " (block \"" + block + "\")";
            EXPECT_NE(model.errors().find(named), std::string::npos) << where << "\n" << model.errors();
            EXPECT_EQ(model.shown().find(".cpp:"), std::string::npos) << where << "\n" << model.shown();
        }
        EXPECT_GE(tried, 5) << sample.file;
    }
}

// A design file without its family block, opened as a family's design (the
// batch run's --family), opens on the family's default part with a warning
// that says so, whether the file is of that family or an older one of
// another.
TEST(DamagedDesignFile, ADesignWithoutItsFamilyBlockOpensWithAWarning)
{
    for (const char* name : {"serenta_sample.wtr", "talvex10_for_serenta.wtr"})
    {
        const SAMPLE sample{name, "Serenta", ZAN_FAMILY::WAVENHOLT};
        std::istringstream in(read_file(s_samples + name));
        const TEMP_DIR folder;
        const std::string file = (folder.path() / name).string();
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            for (std::string line; std::getline(in, line);)
                if (block_of(line) != "family_definition")
                    out << line << "\n";
        }
        DESIGN_MODEL model(sample);
        ASSERT_TRUE(model.open(file)) << name << "\n" << model.shown();
        EXPECT_NE(model.shown().find("The design file holds no family block (\"family_definition\"): it opens as a "
                                     "Serenta design on the family's default part"),
                  std::string::npos)
            << name << "\n"
            << model.shown();
        EXPECT_EQ(model.shown().find("support"), std::string::npos) << name << "\n" << model.shown();
    }
}

} // namespace
