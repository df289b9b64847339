// Every run of the bundled samples through the batch command (each sample,
// and the older designs also as Serenta designs): the output fields it
// writes and the import warnings it reports are compared with the expected
// files checked in beside this test, numbers within a relative 1e-6 and
// texts exactly, so that a changed figure shows in review as a diff of those
// files; the saved copy, run again, must give the same output fields. The
// same outputs are checked for consistency: the rails add up to the total
// but for the named savings, and each rail's power is its current at its
// voltage. With WTR_UPDATE_GOLDEN=1 the test writes the expected files
// instead (scripts/update-golden.sh).
//
// The runs start together (a batch run waits five seconds before it ends),
// a few at a time, once for the suite, whose two checks read the same runs.

#include "file_test_name.h"
#include "output_fields_file.h"
#include "read_file.h"
#include "temp_dir.h"
#include "wattrel_run.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct SAMPLE
{
    const char* m_file;
    const char* m_family; // null: the file's own
    const char* m_expected;
    // The Power Characteristics the run takes in place of the file's
    // ("Typical"); null: the file's own.
    const char* m_power_characteristics = nullptr;
};

// The compressed export gives what the plain one gives. The Talvex 10 sample
// runs for maximum-process parts as well.
const SAMPLE s_samples[] = {
    {"serenta_sample.wtr", nullptr, "serenta_sample"},
    {"talvex10_sample.wtr", nullptr, "talvex10_sample"},
    {"talvex10_sample.wtr", nullptr, "talvex10_sample_maximum", "Maximum"},
    {"talvex10_full.wtr", nullptr, "talvex10_full"},
    {"talvex10_export_sample.mwtr", nullptr, "talvex10_export_sample"},
    {"talvex10_export_kz.mwtr", nullptr, "talvex10_export_kz"},
    {"talvex10_export_kz.mwtr.gz", nullptr, "talvex10_export_kz"},
    {"talvex10_export_v7.mwtr", nullptr, "talvex10_export_v7"},
    {"talvex10_export_v9.mwtr", nullptr, "talvex10_export_v9"},
    {"serenta_export_wv.mwtr", nullptr, "serenta_export_wv"},
    {"talvex10_for_serenta.wtr", nullptr, "talvex10_for_serenta"},
    {"talvex10_for_serenta.wtr", "Serenta", "talvex10_for_serenta_as_serenta"},
    {"pellin10_for_serenta.wtr", "Serenta", "pellin10_for_serenta_as_serenta"},
};

// What one run of a sample gave, and the run of its saved copy.
struct SAMPLE_RUN
{
    std::unique_ptr<TEMP_DIR> m_folder = std::make_unique<TEMP_DIR>();
    RUN_RESULT m_result;
    RUN_RESULT m_copy_result;
};

std::filesystem::path outputs_of(const SAMPLE_RUN& run)
{
    return run.m_folder->path() / "outputs.csv";
}

std::filesystem::path copy_outputs_of(const SAMPLE_RUN& run)
{
    return run.m_folder->path() / "copy_outputs.csv";
}

// The file the run reads: the bundled sample, or a copy of it in the run's
// folder with the Power Characteristics the run takes.
QString input_of(const SAMPLE& sample, const TEMP_DIR& folder)
{
    const std::string bundled = std::string(WTR_SOURCE_DATA_DIR "/samples/") + sample.m_file;
    if (sample.m_power_characteristics == nullptr)
        return QString::fromStdString(bundled);
    std::string design = read_file(bundled);
    const std::string typical = ",PowerChar,Typical,";
    const size_t at = design.find(typical);
    EXPECT_NE(at, std::string::npos) << bundled;
    if (at != std::string::npos)
        design.replace(at, typical.size(), std::string(",PowerChar,") + sample.m_power_characteristics + ",");
    return QString::fromStdString(folder.write(sample.m_file, design));
}

QStringList family_arguments(const SAMPLE& sample)
{
    return sample.m_family == nullptr ? QStringList()
                                      : QStringList{QStringLiteral("--family"), QString::fromUtf8(sample.m_family)};
}

// Runs the commands, at most a few at a time, and gives what each gave.
std::vector<RUN_RESULT> run_together(const std::vector<std::pair<const TEMP_DIR*, QStringList>>& commands)
{
    const size_t at_once = 4;
    std::vector<std::unique_ptr<QProcess>> processes(commands.size());
    std::vector<RUN_RESULT> results(commands.size());
    size_t next_to_finish = 0;
    for (size_t i = 0; i < commands.size(); ++i)
    {
        if (i >= at_once)
        {
            results[next_to_finish] = finish_wattrel(*processes[next_to_finish]);
            ++next_to_finish;
        }
        processes[i] = std::make_unique<QProcess>();
        start_wattrel(*processes[i], *commands[i].first, commands[i].second);
    }
    for (; next_to_finish < commands.size(); ++next_to_finish)
        results[next_to_finish] = finish_wattrel(*processes[next_to_finish]);
    return results;
}

// Every sample run and then every saved copy run, once for the suites.
const std::vector<SAMPLE_RUN>& sample_runs()
{
    static const std::vector<SAMPLE_RUN> runs = [] {
        std::vector<SAMPLE_RUN> all(std::size(s_samples));
        std::vector<std::pair<const TEMP_DIR*, QStringList>> commands;
        for (size_t i = 0; i < all.size(); ++i)
        {
            const TEMP_DIR& folder = *all[i].m_folder;
            commands.emplace_back(&folder, family_arguments(s_samples[i]) << batch_command(
                                               input_of(s_samples[i], folder),
                                               QString::fromStdString(outputs_of(all[i]).string()),
                                               QString::fromStdString((folder.path() / "copy.wtr").string())));
        }
        std::vector<RUN_RESULT> results = run_together(commands);
        commands.clear();
        for (size_t i = 0; i < all.size(); ++i)
        {
            all[i].m_result = std::move(results[i]);
            const TEMP_DIR& folder = *all[i].m_folder;
            commands.emplace_back(&folder, family_arguments(s_samples[i]) << batch_command(
                                               QString::fromStdString((folder.path() / "copy.wtr").string()),
                                               QString::fromStdString(copy_outputs_of(all[i]).string())));
        }
        results = run_together(commands);
        for (size_t i = 0; i < all.size(); ++i)
            all[i].m_copy_result = std::move(results[i]);
        return all;
    }();
    return runs;
}

const SAMPLE_RUN& run_of(const SAMPLE& sample)
{
    // The test's parameter is a copy of the table's entry: found by its
    // texts, which no two entries share.
    const auto same = [&sample](const SAMPLE& entry) {
        return entry.m_file == sample.m_file && entry.m_family == sample.m_family &&
               entry.m_expected == sample.m_expected && entry.m_power_characteristics == sample.m_power_characteristics;
    };
    const SAMPLE* entry = std::find_if(std::begin(s_samples), std::end(s_samples), same);
    return sample_runs()[static_cast<size_t>(entry - s_samples)];
}

// The import warnings a run reported: its standard error without the
// platform's own notices.
std::string import_warnings(const RUN_RESULT& result)
{
    std::istringstream lines(result.m_stderr.toStdString());
    std::string kept;
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("QStandardPaths:", 0) == 0 || line.rfind("This plugin does not support", 0) == 0)
            continue;
        kept += line + "\n";
    }
    return kept;
}

// One line of the output fields: "row,range,text" (commas inside the text
// are written as a replacement, so the text is everything after the second).
struct OUTPUT_LINE
{
    std::string m_row;
    std::string m_range;
    std::string m_text;
};

std::vector<OUTPUT_LINE> read_outputs(const std::filesystem::path& file)
{
    std::vector<OUTPUT_LINE> lines;
    std::ifstream stream(file);
    for (std::string line; std::getline(stream, line);)
    {
        const size_t first = line.find(',');
        const size_t second = first == std::string::npos ? first : line.find(',', first + 1);
        if (second == std::string::npos)
            lines.push_back({line, "", ""});
        else
            lines.push_back(
                {line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)});
    }
    return lines;
}

bool has_suffix(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool as_number(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(value);
}

// Numbers agree within a relative 1e-6 (and exactly at zero); anything else
// agrees only as the same text.
bool same_text(const std::string& expected, const std::string& actual)
{
    double want = 0.0;
    double got = 0.0;
    if (as_number(expected, want) && as_number(actual, got))
        return std::abs(want - got) <= 1e-6 * std::max(std::abs(want), std::abs(got));
    return expected == actual;
}

// The page-error state a run ends with: 3 with errors listed on a page,
// else 0.
int expected_exit_code(const std::vector<OUTPUT_LINE>& written)
{
    const bool page_errors = std::any_of(written.begin(), written.end(), [](const OUTPUT_LINE& line) {
        return has_suffix(line.m_range, "_Errors") && !line.m_text.empty() && line.m_text.rfind("Errors (0)", 0) != 0;
    });
    return page_errors ? 3 : 0;
}

// Compares written lines with expected ones; reports at most 20.
void expect_same_lines(const std::vector<OUTPUT_LINE>& expected,
                       const std::vector<OUTPUT_LINE>& actual,
                       const std::string& what)
{
    EXPECT_EQ(actual.size(), expected.size()) << what;
    int differences = 0;
    for (size_t line = 0; line < std::min(actual.size(), expected.size()) && differences < 20; ++line)
    {
        const OUTPUT_LINE& want = expected[line];
        const OUTPUT_LINE& got = actual[line];
        const bool same = got.m_row == want.m_row && got.m_range == want.m_range && same_text(want.m_text, got.m_text);
        if (!same)
            ++differences;
        EXPECT_TRUE(same) << what << " line " << line + 1 << ": expected " << want.m_row << "," << want.m_range << ","
                          << want.m_text << " got " << got.m_row << "," << got.m_range << "," << got.m_text;
    }
}

class GoldenOutputs : public ::testing::TestWithParam<SAMPLE>
{
};

TEST_P(GoldenOutputs, TheBatchOutputsMatchTheExpectedFiles)
{
    const SAMPLE& sample = GetParam();
    const SAMPLE_RUN& run = run_of(sample);
    const std::filesystem::path golden(WTR_GOLDEN_DIR);
    const std::filesystem::path expected_file = golden / (std::string(sample.m_expected) + ".csv");
    const std::filesystem::path warnings_file = golden / (std::string(sample.m_expected) + ".warnings.txt");
    ASSERT_TRUE(run.m_result.m_finished);
    const std::vector<OUTPUT_LINE> written = read_outputs(outputs_of(run));
    ASSERT_FALSE(written.empty()) << run.m_result.m_stderr.toStdString();
    EXPECT_EQ(run.m_result.m_exit_code, expected_exit_code(written)) << run.m_result.m_stderr.toStdString();
    const std::string warnings = import_warnings(run.m_result);

    const char* update = std::getenv("WTR_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1")
    {
        std::filesystem::copy_file(outputs_of(run), expected_file, std::filesystem::copy_options::overwrite_existing);
        std::ofstream(warnings_file, std::ios::binary) << warnings;
        return;
    }

    const std::vector<OUTPUT_LINE> expected = read_outputs(expected_file);
    ASSERT_FALSE(expected.empty()) << expected_file << " is missing or empty (scripts/update-golden.sh writes it)";
    expect_same_lines(expected, written, "outputs");
    EXPECT_EQ(warnings, read_file(warnings_file.string())) << warnings_file;

    // The saved copy gives the same figures; it was read without warnings
    // of its own beyond those the design still carries.
    ASSERT_TRUE(run.m_copy_result.m_finished);
    const std::vector<OUTPUT_LINE> copy_written = read_outputs(copy_outputs_of(run));
    EXPECT_EQ(run.m_copy_result.m_exit_code, expected_exit_code(copy_written))
        << run.m_copy_result.m_stderr.toStdString();
    // What the import of the sample replaced or lost stands on the pages'
    // error lists of that run only: the saved copy holds the values used, so
    // its error lists are the sample's or empty.
    std::vector<OUTPUT_LINE> expected_of_copy = expected;
    for (size_t line = 0; line < std::min(expected_of_copy.size(), copy_written.size()); ++line)
    {
        OUTPUT_LINE& want = expected_of_copy[line];
        if (has_suffix(want.m_range, "_Errors") && copy_written[line].m_range == want.m_range &&
            copy_written[line].m_text == "Errors (0)")
            want.m_text = "Errors (0)";
    }
    expect_same_lines(expected_of_copy, copy_written, "saved copy's outputs");
}

// The rails of the report add up to the total power, but for the named
// savings that the total takes off the rails (VID savings are already in
// the rails, which are filed after VID); each rail's power is its current
// at its voltage.
TEST_P(GoldenOutputs, TheRailsAddUpToTheTotalAndCarryTheirCurrentAtTheirVoltage)
{
    const SAMPLE_RUN& run = run_of(GetParam());
    const auto cells = read_output_fields(outputs_of(run));
    ASSERT_FALSE(cells.empty());
    const auto number = [&](const std::string& row, const std::string& range) {
        const auto found = cells.find({row, range});
        double value = 0.0;
        return found != cells.end() && as_number(found->second, value) ? value : 0.0;
    };
    const double total = number("0", "Main_TotalPower");
    ASSERT_GT(total, 0.0);
    double rails = 0.0;
    for (const auto& [key, text] : cells)
    {
        if (key.second != "ReportRailPower")
            continue;
        const double power = number(key.first, "ReportRailPower");
        rails += power;
        const auto voltage = cells.find({key.first, "ReportRailSupplyVoltage"});
        if (voltage == cells.end())
            continue;
        const double volts = number(key.first, "ReportRailSupplyVoltage") / 1000.0;
        EXPECT_NEAR(power, number(key.first, "ReportRailCurrent") * volts, 1e-4 * std::max(1.0, power)) << key.first;
    }
    ASSERT_GT(rails, 0.0);
    const double savings = number("0", "Main_StatisticalLeakageSavings");
    EXPECT_NEAR(rails + savings, total, 1e-4 * total) << "rails " << rails << " savings " << savings;
}

// "Maximum" Power Characteristics evaluate the Talvex 10 sample's part at
// maximum-process leakage: the static power lies well above that of
// "Typical", and with it the total and the junction temperature that the
// same cooling gives; the regulator checks read the higher currents.
TEST(GoldenOutputsOfMaximumProcessParts, TheTalvex10SampleLeaksMoreAndRunsHotterThanTypical)
{
    const auto cells_of = [](const char* expected) {
        const SAMPLE* sample = std::find_if(std::begin(s_samples), std::end(s_samples), [&](const SAMPLE& entry) {
            return std::string(entry.m_expected) == expected;
        });
        return read_output_fields(outputs_of(run_of(*sample)));
    };
    const auto typical = cells_of("talvex10_sample");
    const auto maximum = cells_of("talvex10_sample_maximum");
    const auto number = [](const auto& cells, const char* row, const char* range) {
        double value = 0.0;
        const auto found = cells.find({row, range});
        EXPECT_TRUE(found != cells.end() && as_number(found->second, value)) << row << " " << range;
        return value;
    };
    EXPECT_GE(number(maximum, "0", "Main_StaticPower"), 1.1 * number(typical, "0", "Main_StaticPower"));
    EXPECT_GT(number(maximum, "0", "Main_TotalPower"), number(typical, "0", "Main_TotalPower"));
    // The nominal solve is the Thermal table's middle row.
    EXPECT_GT(number(maximum, "1", "ThermalJunctionTemp"), number(typical, "1", "ThermalJunctionTemp"));
    EXPECT_GT(number(maximum, "vccl_850", "ReportRailLeakageCurrent"),
              1.5 * number(typical, "vccl_850", "ReportRailLeakageCurrent"));
}

// The one run of the samples that makes no estimate: the Pellin 10 design
// in its own family, which this program does not estimate. It ends with 1,
// writes neither outputs nor a copy, and its standard error says why; the
// expected text (the samples' folder written as "<samples>/") is checked in
// beside the other runs' warnings.
TEST(GoldenOutputsOfTheFailedRun, APellin10DesignInItsOwnFamilyEndsWithOneAndSaysWhy)
{
    const TEMP_DIR folder;
    const std::filesystem::path outputs = folder.path() / "outputs.csv";
    const std::filesystem::path copy = folder.path() / "copy.wtr";
    const QString samples = QStringLiteral(WTR_SOURCE_DATA_DIR "/samples/");
    const RUN_RESULT result = run_wattrel(folder, batch_command(samples + "pellin10_for_serenta.wtr",
                                                                QString::fromStdString(outputs.string()),
                                                                QString::fromStdString(copy.string())));
    ASSERT_TRUE(result.m_finished);
    EXPECT_EQ(result.m_exit_code, 1);
    EXPECT_FALSE(std::filesystem::exists(outputs));
    EXPECT_FALSE(std::filesystem::exists(copy));

    std::string warnings = import_warnings(result);
    const std::string folder_text = samples.toStdString();
    for (size_t at = warnings.find(folder_text); at != std::string::npos; at = warnings.find(folder_text, at))
        warnings.replace(at, folder_text.size(), "<samples>/");
    const std::filesystem::path warnings_file =
        std::filesystem::path(WTR_GOLDEN_DIR) / "pellin10_for_serenta.warnings.txt";
    const char* update = std::getenv("WTR_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1")
    {
        std::ofstream(warnings_file, std::ios::binary) << warnings;
        return;
    }
    EXPECT_EQ(warnings, read_file(warnings_file.string())) << warnings_file;
}

// A test name from the sample's file name.
std::string sample_name(const ::testing::TestParamInfo<SAMPLE>& sample)
{
    const SAMPLE& run = sample.param;
    return file_test_name(std::string(run.m_file) + (run.m_family != nullptr ? "_as_" : "") +
                          (run.m_family != nullptr ? run.m_family : "") +
                          (run.m_power_characteristics != nullptr ? "_" : "") +
                          (run.m_power_characteristics != nullptr ? run.m_power_characteristics : ""));
}

INSTANTIATE_TEST_SUITE_P(BundledSamples, GoldenOutputs, ::testing::ValuesIn(s_samples), sample_name);
} // namespace
