// Every bundled sample through the batch command: the output fields it
// writes are compared with the expected files checked in beside this test,
// numbers within a relative 1e-6 and texts exactly, so that a changed figure
// shows in review as a diff of those files. With WTR_UPDATE_GOLDEN=1 the test
// writes the expected files instead (scripts/update-golden.sh).

#include "file_test_name.h"
#include "temp_dir.h"
#include "wattrel_run.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
struct SAMPLE
{
    const char* m_file;
    const char* m_expected;
};

// The compressed export gives what the plain one gives.
const SAMPLE s_samples[] = {
    {"serenta_sample.wtr", "serenta_sample.csv"},
    {"talvex10_sample.wtr", "talvex10_sample.csv"},
    {"talvex10_full.wtr", "talvex10_full.csv"},
    {"talvex10_export_kz.mwtr", "talvex10_export_kz.csv"},
    {"talvex10_export_kz.mwtr.gz", "talvex10_export_kz.csv"},
    {"serenta_export_wv.mwtr", "serenta_export_wv.csv"},
};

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

class GoldenOutputs : public ::testing::TestWithParam<SAMPLE>
{
};

TEST_P(GoldenOutputs, TheBatchOutputsMatchTheExpectedFile)
{
    const SAMPLE& sample = GetParam();
    const TEMP_DIR folder;
    const std::filesystem::path outputs = folder.path() / "outputs.csv";
    const std::filesystem::path expected_file = std::filesystem::path(WTR_GOLDEN_DIR) / sample.m_expected;
    const RUN_RESULT result =
        run_wattrel(folder, batch_command(QStringLiteral(WTR_SOURCE_DATA_DIR "/samples/") + sample.m_file,
                                          QString::fromStdString(outputs.string())));
    ASSERT_TRUE(result.m_finished);
    // A sample whose estimate lists errors on a page ends with code 3, one
    // without with 0.
    const std::vector<OUTPUT_LINE> written = read_outputs(outputs);
    const bool page_errors = std::any_of(written.begin(), written.end(), [](const OUTPUT_LINE& line) {
        return has_suffix(line.m_range, "_Errors") && !line.m_text.empty() && line.m_text.rfind("Errors (0)", 0) != 0;
    });
    ASSERT_EQ(result.m_exit_code, page_errors ? 3 : 0) << result.m_stderr.toStdString();

    const char* update = std::getenv("WTR_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1")
    {
        std::filesystem::copy_file(outputs, expected_file, std::filesystem::copy_options::overwrite_existing);
        return;
    }

    const std::vector<OUTPUT_LINE> expected = read_outputs(expected_file);
    const std::vector<OUTPUT_LINE>& actual = written;
    ASSERT_FALSE(expected.empty()) << expected_file << " is missing or empty (scripts/update-golden.sh writes it)";
    EXPECT_EQ(actual.size(), expected.size());
    int differences = 0;
    for (size_t line = 0; line < std::min(actual.size(), expected.size()) && differences < 20; ++line)
    {
        const OUTPUT_LINE& want = expected[line];
        const OUTPUT_LINE& got = actual[line];
        const bool same = got.m_row == want.m_row && got.m_range == want.m_range && same_text(want.m_text, got.m_text);
        if (!same)
            ++differences;
        EXPECT_TRUE(same) << "line " << line + 1 << ": expected " << want.m_row << "," << want.m_range << ","
                          << want.m_text << " got " << got.m_row << "," << got.m_range << "," << got.m_text;
    }
}

// A test name from the sample's file name.
std::string sample_name(const ::testing::TestParamInfo<SAMPLE>& sample)
{
    return file_test_name(sample.param.m_file);
}

INSTANTIATE_TEST_SUITE_P(BundledSamples, GoldenOutputs, ::testing::ValuesIn(s_samples), sample_name);
} // namespace
