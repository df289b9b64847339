#include "import_data.h"

#include "zan_exception.h"

#include "gzip.h"
#include "ksb_mtl/mtl_zifstream.h"
#include "read_file.h"
#include "temp_dir.h"
#include "zan_failure.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/algorithm/string/replace.hpp>
#include <boost/algorithm/string/split.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace
{
typedef ETL_HASH<std::string> LINE;

const std::string s_spreadsheet_message =
    "Invalid import file. This can occur if the file was opened and saved by a spreadsheet after export\n"
    ".Files exported from WTR, ZAN, or Moravel Orvane should not be edited manually.";

// The lines of a block as the hash maps that the block gives.
std::vector<LINE> hashed_lines(IMPORT_DATA& data, const std::string& block_name)
{
    std::vector<LINE> lines;
    if (const auto* block = data.get_data_for_block(block_name))
        for (const LINE* line : *block)
            lines.push_back(*line);
    return lines;
}

// The lines of a block as values, for comparison, as the walk over its lines
// gives them; the hash maps of the block (made in a copy) are the same.
std::vector<LINE> block_lines(const IMPORT_DATA& data, const std::string& block_name)
{
    std::vector<LINE> lines;
    data.visit_line_views(block_name, [&lines](const IMPORT_DATA::LINE_VIEWS& pairs) {
        LINE& line = lines.emplace_back();
        for (const auto& [key, value] : pairs)
            line.emplace(*key, value);
    });
    IMPORT_DATA copy(data);
    EXPECT_EQ(hashed_lines(copy, block_name), lines) << block_name;
    return lines;
}

// Runs as another user while it lives, when the test runs as the superuser,
// for whom folder permissions do not count.
class SCOPED_UNPRIVILEGED_USER
{
public:
    SCOPED_UNPRIVILEGED_USER() : m_switched(geteuid() == 0)
    {
        if (m_switched)
        {
            EXPECT_EQ(seteuid(65534), 0);
        }
    }
    ~SCOPED_UNPRIVILEGED_USER()
    {
        if (m_switched)
        {
            EXPECT_EQ(seteuid(0), 0);
        }
    }
    SCOPED_UNPRIVILEGED_USER(const SCOPED_UNPRIVILEGED_USER&) = delete;
    SCOPED_UNPRIVILEGED_USER& operator=(const SCOPED_UNPRIVILEGED_USER&) = delete;

private:
    bool m_switched;
};
} // namespace

TEST(ImportData, WorkedExampleWritesAndReadsBack)
{
    const TEMP_DIR dir;
    const std::string path = (dir.path() / "design.wtr").string();
    IMPORT_DATA saved;
    saved.add_header_data(IMPORT_DATA::s_zan_version_string, "2.13");
    saved.add_block_data_line("B", new LINE{{"k1", "10"}, {"k2", "a,b"}});
    saved.add_block_data_line("B", new LINE{{"k1", "x\ny\"z\""}});
    saved.export_zan(path);

    const std::string text = read_file(path);
    std::vector<std::string> lines;
    boost::algorithm::split(lines, text, [](char c) { return c == '\n'; });
    ASSERT_EQ(lines.size(), 6u) << text;
    EXPECT_EQ(lines[0], "ZAN_IMPORT_VERSION,2.13");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "");
    EXPECT_THAT(lines[3], testing::AnyOf("BLOCK,B,k1,10,k2,a<_VESSIK_COMMA_>b", "BLOCK,B,k2,a<_VESSIK_COMMA_>b,k1,10"));
    EXPECT_EQ(lines[4], "BLOCK,B,k1,x<_VESSIK_NEWLINE_>y<_VESSIK_DQUOTE_>z<_VESSIK_DQUOTE_>");
    EXPECT_EQ(lines[5], "");

    const std::vector<LINE> expected = {{{"BLOCK", "B"}, {"k1", "10"}, {"k2", "a,b"}},
                                        {{"BLOCK", "B"}, {"k1", "x\ny\"z\""}}};
    for (const std::string& copy : {path, dir.write("design.wtr.gz", gzip(text))})
    {
        const IMPORT_DATA read(copy);
        EXPECT_EQ(read.get_import_format(), IMPORT_DATA::ZAN_FORMAT) << copy;
        EXPECT_EQ(read.get_import_version(), "2.13") << copy;
        EXPECT_EQ(block_lines(read, "B"), expected) << copy;
    }
}

TEST(ImportData, ValuesSurviveWritingAndReading)
{
    const struct
    {
        std::string written;
        std::string read; // a return comes back as a line feed
    } cases[] = {
        {"a,b,,", "a,b,,"},
        {"\"quoted\"", "\"quoted\""},
        {"one\ntwo\n", "one\ntwo\n"},
        {"one\rtwo", "one\ntwo"},
        {"one\r\ntwo\r\r\n", "one\ntwo\n\n"},
        {"  blanks  ", "  blanks  "},
        {"", ""},
        {"\"a,\r\nb\"", "\"a,\nb\""},
    };
    const TEMP_DIR dir;
    const std::string path = (dir.path() / "values.wtr").string();
    IMPORT_DATA saved;
    saved.add_header_data(IMPORT_DATA::s_zan_version_string, "2,1\n");
    for (const auto& c : cases)
        saved.add_block_data_line("V", new LINE{{"value", c.written}});
    saved.export_zan(path);

    // A file that was read holds the block name in each line; saved again, it
    // reads back the same.
    const IMPORT_DATA first_read(path);
    first_read.export_zan(path);
    const IMPORT_DATA read(path);
    EXPECT_EQ(read.get_import_version(), "2,1\n");
    ASSERT_EQ(read.get_num_lines_for_block("V"), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(read.get_value_for_key("V", "value", static_cast<int>(i)), cases[i].read) << i;
}

TEST(ImportData, ReaderFailures)
{
    const std::string version = "ZAN_IMPORT_VERSION,2\n";
    // Header lines are lines of an export (a design file of our own names
    // any as damage).
    const std::string export_version = "ZANTHEM_FILE_FORMAT_VERSION,1\n";
    const struct
    {
        std::string content;
        std::string message; // "FILE" stands for the file's path
    } cases[] = {
        {"\n\nBLOCK,B,k,1\n" + version, "File FILE is not a valid import file. Aborting import."},
        {"ZAN_IMPORT_VERSIONS,2\n", "File FILE is not a valid import file. Aborting import."},
        {std::string("\x1f\x8b\x08garbage"), "File FILE could not be opened. Aborting import."},
        {version + "BLOCK,B,,x\n", "Error reading line 2 of import file FILE. The line contains data in unexpected format."},
        {version + "BLOCK,B,k,1,,\n", s_spreadsheet_message},
        {version + "BLOCK,B,k,1,,\"\"\n", s_spreadsheet_message},
        {export_version + ",x\n", s_spreadsheet_message},
        {export_version + "\nTitle\r\rTitle\n",
         "Error reading line 5 of import file FILE. There can only be one line with key \"Title\""},
        {"ZANTHEM_FILE_FORMAT_VERSION,1\r\nRAIL_VOLTAGES,x,A,1\r\nRAIL_VOLTAGES,x,B,2\r\n",
         "Error reading line 3 of import file FILE. There can only be one line of RAIL_VOLTAGES in the import file: "
         "\n\t\"RAIL_VOLTAGES,x,B,2\""},
        {version + "BLOCK,B,k,1,k,2\n",
         "Error reading line 2 of import file FILE. Key \"k\" is repeated on the line:\n\t\"BLOCK,B,k,1,k,2\""},
        {version + "BLOCK,B,BLOCK,C\n",
         "Error reading line 2 of import file FILE. Key \"BLOCK\" is repeated on the line:\n\t\"BLOCK,B,BLOCK,C\""},
        {"ZAN_IMPORT_VERSION,2,a,1,a,2\n",
         "Error reading line 1 of import file FILE. Key \"a\" is repeated on the line:\n\t\"ZAN_IMPORT_VERSION,2,a,1,a,2\""},
        // Keys repeated on lines that begin with the keys of the line before,
        // in another order, with keys new to the file, and on lines of
        // regulators and one-line blocks.
        {version + "BLOCK,B,a,1,b,2\nBLOCK,B,a,1,a,2\n",
         "Error reading line 3 of import file FILE. Key \"a\" is repeated on the line:\n\t\"BLOCK,B,a,1,a,2\""},
        {version + "BLOCK,B,a,1,b,2\nBLOCK,C,b,1,a,2,b,3\n",
         "Error reading line 3 of import file FILE. Key \"b\" is repeated on the line:\n\t\"BLOCK,C,b,1,a,2,b,3\""},
        {version + "BLOCK,B,a,1,b,2\nBLOCK,B,a,1,b,2,n,3,n,4\n",
         "Error reading line 3 of import file FILE. Key \"n\" is repeated on the line:\n\t\"BLOCK,B,a,1,b,2,n,3,n,4\""},
        {version + "DOVRIANT_REGULATOR,x,r,1\nDOVRIANT_REGULATOR,x,DOVRIANT_REGULATOR,y\n",
         "Error reading line 3 of import file FILE. Key \"DOVRIANT_REGULATOR\" is repeated on the "
         "line:\n\t\"DOVRIANT_REGULATOR,x,DOVRIANT_REGULATOR,y\""},
        {version + "BLOCK,B,a,1\nVCCIO,x,a,1,a,2\n",
         "Error reading line 3 of import file FILE. Key \"a\" is repeated on the line:\n\t\"VCCIO,x,a,1,a,2\""},
        // The quoted line shows bytes that are no text escaped and the file's
        // tokens decoded, and is cut after 200 characters.
        {version + "BLOCK,B,k,\x1b[2J\x07<_VESSIK_COMMA_>,k,2\n",
         "Error reading line 2 of import file FILE. Key \"k\" is repeated on the line:\n\t\"BLOCK,B,k,\\x1B[2J\\x07,,k,"
         "2\""},
        {version + "BLOCK,B,k," + std::string(300, 'v') + ",k,2\n",
         "Error reading line 2 of import file FILE. Key \"k\" is repeated on the line:\n\t\"BLOCK,B,k," +
             std::string(190, 'v') + "\"..."},
    };
    const TEMP_DIR dir;
    for (const auto& c : cases)
    {
        const std::string path = dir.write("bad.wtr", c.content);
        const std::string message = boost::algorithm::replace_all_copy(c.message, "FILE", path);
        SCOPED_TRACE(c.content);
        expect_failure([&] { IMPORT_DATA data(path); }, message);
    }
    const std::string missing = (dir.path() / "missing.wtr").string();
    expect_failure([&] { IMPORT_DATA data(missing); }, "File " + missing + " could not be opened. Aborting import.");
}

// A design file of our own holds its version line and lines of blocks only:
// any other line (text of another kind, bytes that are no text, a header
// line, a second version line) is not read, whatever it holds, and the
// first five are kept with their numbers to be named, escaped and cut. A
// last line without its line end that cannot have begun as a block line is
// such a line, not the place where the file was cut. An export's header
// lines are read as before.
TEST(ImportData, LinesOfNoBlockInADesignFileAreNamedAndNotRead)
{
    const TEMP_DIR dir;
    const std::string lines = "ZAN_IMPORT_VERSION,2\nBLOCK,a,k,1\n,x\nTitle\rTitle\nZAN_IMPORT_VERSION,3\n\x01\x1b[2J" +
                              std::string(1, '\0') + "\xff,k,1,k,2\n" + std::string(600, 'Z') + "\nBLOCK,a,k,2\n";
    {
        const IMPORT_DATA data(dir.write("d.wtr", lines + "notes without a line end"));
        EXPECT_EQ(data.get_num_lines_for_block("a"), 2u);
        EXPECT_EQ(data.get_value_for_key("a", "k", 1), "2");
        EXPECT_FALSE(data.key_exists_in_header("Title"));
        EXPECT_EQ(data.get_import_version(), "2");
        EXPECT_FALSE(data.get_cut_line().has_value());
        const IMPORT_DATA::FOREIGN_LINES& foreign = data.get_foreign_lines();
        EXPECT_EQ(foreign.count, 7u);
        ASSERT_EQ(foreign.named.size(), 5u);
        EXPECT_EQ(foreign.named[0], std::make_pair(3, std::string(",x")));
        EXPECT_EQ(foreign.named[4].first, 7);
        EXPECT_EQ(foreign.describe(),
                  "7 of its lines are neither its version line nor lines of a block: line 3 \",x\", line 4 \"Title\", "
                  "line 5 \"Title\", line 6 \"ZAN_IMPORT_VERSION,3\", line 7 \"\\x01\\x1B[2J\\x00\\xFF,k,1,k,2\" "
                  "and 2 more");
    }
    {
        // A line cut inside its first key may have begun as a block line.
        const IMPORT_DATA data(dir.write("d.wtr", "ZAN_IMPORT_VERSION,2\nBLOCK,a,k,1\nBLO"));
        EXPECT_EQ(data.get_foreign_lines().count, 0u);
        ASSERT_TRUE(data.get_cut_line().has_value());
        EXPECT_EQ(data.get_cut_line()->line_number, 3);
    }
    {
        const IMPORT_DATA data(dir.write("d.wtr", "ZAN_IMPORT_VERSION,2\n" + std::string(600, 'Z') + "\n"));
        EXPECT_EQ(data.get_foreign_lines().describe(),
                  "its line 2 \"" + std::string(80, 'Z') + "\"... is neither its version line nor a line of a block");
    }
    {
        const IMPORT_DATA data(dir.write("e.mwtr", "ZANTHEM_FILE_FORMAT_VERSION,1\nTitle,t\nBLOCK,a,k,1\n"));
        EXPECT_EQ(data.get_header_data("Title"), "t");
        EXPECT_EQ(data.get_foreign_lines().count, 0u);
        EXPECT_EQ(data.get_foreign_lines().describe(), "");
    }
}

// A file whose last line has no line end, read before another file into the
// same tables: that line and its keys end where its file ends. A design file
// and an export of the host tool end every line: a last line without one,
// after the version line, is where the file was cut; it is not read.
TEST(ImportData, LastLineWithoutALineEndBeforeASecondFile)
{
    const TEMP_DIR dir;
    // The design file's last line has no line end: the file was cut there,
    // and the line is not read but named.
    IMPORT_DATA data(dir.write("first.wtr", "ZAN_IMPORT_VERSION,2\nBLOCK,B,k,\"v\"\nDOVRIANT_REGULATOR"));
    ASSERT_TRUE(data.get_cut_line());
    EXPECT_EQ(data.get_cut_line()->line_number, 3);
    EXPECT_EQ(data.get_cut_line()->block, "DOVRIANT_REGULATOR");
    EXPECT_EQ(data.get_cut_line()->row, 1u);
    EXPECT_FALSE(data.block_exists("DOVRIANT_REGULATOR"));
    data.load_data(dir.write("second.wtr.gz",
                             gzip("ZANTHEM_FILE_FORMAT_VERSION,1\nBLOCK,B,k,w,DOVRIANT_REGULATOR,x\nBLOCK,C,k,z")));
    EXPECT_EQ(block_lines(data, "B"), (std::vector<LINE>{{{"BLOCK", "B"}, {"k", "v"}},
                                                         {{"BLOCK", "B"}, {"k", "w"}, {"DOVRIANT_REGULATOR", "x"}}}));
    EXPECT_FALSE(data.block_exists("C"));
    ASSERT_TRUE(data.get_cut_line());
    EXPECT_EQ(data.get_cut_line()->line_number, 3);
    EXPECT_EQ(data.get_cut_line()->block, "C");
    EXPECT_EQ(data.get_header_data("ZANTHEM_FILE_FORMAT_VERSION"), "1");
}

TEST(ImportData, LineKindsAndQueries)
{
    const TEMP_DIR dir;
    const IMPORT_DATA data(dir.write("export.txt", "\n"
                                                   "ZANTHEM_FILE_FORMAT_VERSION,\"1.0\",FAMILY,x\n"
                                                   "FAMILY,Talvex 10\r\n"
                                                   "Design Title\r"
                                                   "  \n"
                                                   "RAIL_VOLTAGES,x,VCCINT,0.8,VCCIO,\"1,8\"\n"
                                                   "VCCPD,x\n"
                                                   "BLOCK,RAM,name,r1,width,\"36\",\n"
                                                   "BLOCK,RAM,name, r2 ,last\n"
                                                   "DOVRIANT_REGULATOR,reg1,rail,VCC\n"
                                                   "BLOCK,RAM,name,r3,empty,\n"
                                                   "DOVRIANT_REGULATOR,reg2\n"));
    EXPECT_EQ(data.get_import_format(), IMPORT_DATA::ZANO_FORMAT);
    EXPECT_EQ(data.get_import_version(), "1.0");
    EXPECT_EQ(data.get_header_data("FAMILY"), "Talvex 10");
    EXPECT_EQ(data.get_header_data("Design Title"), "Design Title");
    EXPECT_EQ(data.get_header_data("  "), "  ");
    EXPECT_FALSE(data.key_exists_in_header("VCCINT"));

    EXPECT_EQ(block_lines(data, "RAIL_VOLTAGES"), (std::vector<LINE>{{{"VCCINT", "0.8"}, {"VCCIO", "1"}}}));
    EXPECT_TRUE(data.block_exists("VCCPD"));
    EXPECT_EQ(data.get_num_lines_for_block("VCCPD"), 0u);
    EXPECT_FALSE(data.key_exists_in_data("VCCPD", "x"));
    EXPECT_EQ(block_lines(data, "RAM"), (std::vector<LINE>{{{"BLOCK", "RAM"}, {"name", "r1"}, {"width", "36"}},
                                                           {{"BLOCK", "RAM"}, {"name", " r2 "}},
                                                           {{"BLOCK", "RAM"}, {"name", "r3"}, {"empty", ""}}}));
    EXPECT_EQ(block_lines(data, "DOVRIANT_REGULATOR"),
              (std::vector<LINE>{{{"DOVRIANT_REGULATOR", "reg1"}, {"rail", "VCC"}}, {{"DOVRIANT_REGULATOR", "reg2"}}}));

    // Only the first line of a block is asked for a key.
    EXPECT_TRUE(data.key_exists_in_data("RAM", "width"));
    EXPECT_FALSE(data.key_exists_in_data("RAM", "empty"));
    EXPECT_FALSE(data.key_exists_in_data("ROM", "name"));

    EXPECT_EQ(data.get_value_for_key("RAM", "name", 2), "r3");
    EXPECT_EQ(data.get_value_for_key("RAM", "width", 1), "");
    EXPECT_EQ(data.get_value_for_key("RAM", "name", 3), "");
    EXPECT_EQ(data.get_value_for_key("ROM", "name", 0), "");
    EXPECT_EQ(data.get_num_lines_for_block("ROM"), 0u);
    EXPECT_THROW(data.get_value_for_key("RAM", "name", -1), ZAN_EXCEPTION);

    // "HEADER" stands for the header unless a block has that name.
    EXPECT_FALSE(data.block_exists("HEADER"));
    EXPECT_EQ(IMPORT_DATA(data).get_data_for_block("HEADER"), nullptr);
    EXPECT_EQ(data.get_num_lines_for_block("HEADER"), 1u);
    EXPECT_EQ(data.get_value_for_key("HEADER", "FAMILY", 7), "Talvex 10");
    IMPORT_DATA with_block = data;
    with_block.add_block_data_line("HEADER", new LINE{{"FAMILY", "other"}});
    EXPECT_EQ(with_block.get_value_for_key("HEADER", "FAMILY", 0), "other");
    EXPECT_EQ(with_block.get_value_for_key("HEADER", "FAMILY", 1), "");
}

TEST(ImportData, FormatAndTables)
{
    IMPORT_DATA data;
    const std::string invalid =
        "The provided import file is invalid. Please regenerate the file, or contact Ombrix for support.";
    expect_failure([&] { data.get_import_format(); }, invalid);
    expect_failure([&] { data.get_import_version(); }, invalid);

    data.add_header_data(IMPORT_DATA::s_zano_version_string, "1");
    EXPECT_EQ(data.get_import_format(), IMPORT_DATA::ZANO_FORMAT);
    data.add_header_data(IMPORT_DATA::s_zan_version_string, "2");
    EXPECT_EQ(data.get_import_format(), IMPORT_DATA::ZAN_FORMAT);
    EXPECT_EQ(data.get_import_version(), "2");
    expect_failure([&] { data.add_header_data(IMPORT_DATA::s_zan_version_string, "3"); },
                   "m_header_data.find(key) == m_header_data.end()");
    expect_failure([&] { data.add_block_data_line("B", nullptr); }, "line_data != nullptr");

    // A copy owns lines and hash maps of its own.
    data.add_block_data_line("B", new LINE{{"k", "1"}});
    ASSERT_NE(data.get_data_for_block("B"), nullptr);
    IMPORT_DATA copy(data);
    copy.add_block_data_line("B", new LINE{{"k", "3"}});
    EXPECT_EQ(hashed_lines(data, "B"), (std::vector<LINE>{{{"k", "1"}}}));
    EXPECT_EQ(hashed_lines(copy, "B"), (std::vector<LINE>{{{"k", "1"}}, {{"k", "3"}}}));
    data = copy;
    EXPECT_EQ(block_lines(data, "B"), (std::vector<LINE>{{{"k", "1"}}, {{"k", "3"}}}));

    const TEMP_DIR dir;
    EXPECT_EQ(data.add_error("first"), 1u);
    EXPECT_EQ(IMPORT_DATA(dir.write("empty.wtr", "\n\n")).get_num_of_errors(), 0u);
}

TEST(ImportData, UnwritableFolderKeepsTheExistingFile)
{
    const TEMP_DIR dir;
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all | std::filesystem::perms::others_read |
                                                 std::filesystem::perms::others_exec);
    const std::filesystem::path folder = dir.path() / "locked";
    const std::string existing = dir.write("locked/design.wtr", "ZAN_IMPORT_VERSION,1\n");
    IMPORT_DATA data;
    data.add_header_data(IMPORT_DATA::s_zan_version_string, "2");

    const std::string not_open =
        ": could not open temporary save file. Do you have permission to write to this folder?";
    chmod(folder.c_str(), 0555);
    {
        const SCOPED_UNPRIVILEGED_USER user;
        expect_failure([&] { data.export_zan(existing); }, "Failed to save " + existing + not_open);
    }
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(read_file(existing), "ZAN_IMPORT_VERSION,1\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);

    const std::string in_missing_folder = (dir.path() / "missing" / "design.wtr").string();
    expect_failure([&] { data.export_zan(in_missing_folder); }, "Failed to save " + in_missing_folder + not_open);
}

// A key or block name that the file cannot carry is refused, naming it,
// before anything is written: an existing file stays as it was.
TEST(ImportData, WriterRefusesKeysAndBlockNamesThatWouldNotReadBack)
{
    const TEMP_DIR dir;
    const std::string path = dir.write("design.wtr", "ZAN_IMPORT_VERSION,1\n");
    const std::string reason = "\" cannot be written to a design file (it must not ";
    const std::string characters = "hold a comma, a line break or a double quote).";
    const struct
    {
        std::string header_key;
        std::string block;
        std::string line_key;
        std::string message;
    } cases[] = {
        {"A,B", "b", "k", "the key \"A,B" + reason + "be empty or " + characters},
        {"A", "b,c", "k", "the block name \"b,c" + reason + characters},
        {"A", "b\nc", "k", "the block name \"b\nc" + reason + characters},
        {"A", "b", "k\"", "the key \"k\"" + reason + "be empty or " + characters},
        {"A", "b", "k\rl", "the key \"k\rl" + reason + "be empty or " + characters},
        {"A", "b", "", "the key \"" + reason + "be empty or " + characters},
        {"", "b", "k", "the key \"" + reason + "be empty or " + characters},
    };
    for (const auto& c : cases)
    {
        IMPORT_DATA data;
        data.add_header_data(IMPORT_DATA::s_zan_version_string, "2.13");
        data.add_header_data(c.header_key, "v");
        data.add_block_data_line(c.block, new LINE{{c.line_key, "v"}, {"other", "v"}});
        expect_failure([&] { data.export_zan(path); }, "Failed to save " + path + ": " + c.message);
        EXPECT_EQ(read_file(path), "ZAN_IMPORT_VERSION,1\n");
    }

    // Within the limits of a design, a value that the read would refuse as
    // too long is refused at the save, so that a saved design opens again;
    // one at the limit is written and reads back.
    const std::size_t limit = IMPORT_DATA::s_max_design_name_length;
    for (const std::string& value : {std::string(limit + 1, 'x'), std::string(limit / 2, ',')})
    {
        IMPORT_DATA data;
        data.add_header_data(IMPORT_DATA::s_zan_version_string, "2.13");
        data.add_block_data_line("b", new LINE{{"comment", value}});
        expect_failure([&] { data.export_zan(path, IMPORT_DATA::design_limits()); },
                       "Failed to save " + path + ": the value of \"comment\" holds more than " +
                           std::to_string(limit) + " bytes as written, more than a design file can hold.");
        EXPECT_EQ(read_file(path), "ZAN_IMPORT_VERSION,1\n");
    }
    IMPORT_DATA at_limit;
    at_limit.add_header_data(IMPORT_DATA::s_zan_version_string, "2.13");
    at_limit.add_block_data_line("b", new LINE{{"comment", std::string(limit, 'x')}});
    at_limit.export_zan(path, IMPORT_DATA::design_limits());
    IMPORT_DATA read;
    read.load_data(path, IMPORT_DATA::design_limits());
    EXPECT_EQ(read.get_value_for_key("b", "comment", 0).size(), limit);

    // An empty block name reads back.
    IMPORT_DATA data;
    data.add_header_data(IMPORT_DATA::s_zan_version_string, "2.13");
    data.add_block_data_line("", new LINE{{"k", "v"}});
    data.export_zan(path);
    EXPECT_EQ(IMPORT_DATA(path).get_value_for_key("", "k", 0), "v");
}

TEST(ImportData, HeaderVersionIsWrittenFirst)
{
    // Keys on both sides of the version key in any order a hash map may give.
    for (const std::string& version_key : {IMPORT_DATA::s_zan_version_string, IMPORT_DATA::s_zano_version_string})
    {
        IMPORT_DATA saved;
        for (const char* key : {"AAA", "FAMILY", "zzz", "DEVICE", "B", "Y", "ZAN", "_x"})
            saved.add_header_data(key, std::string("v_") + key);
        saved.add_header_data(version_key, "2.13");
        saved.add_block_data_line("B", new LINE{{"k", "1"}});

        const TEMP_DIR dir;
        const std::string path = (dir.path() / "header.wtr").string();
        saved.export_zan(path);
        const std::string text = read_file(path);
        EXPECT_EQ(text.rfind(version_key + ",2.13\n", 0), 0u) << text;
        EXPECT_NE(text.find("AAA,v_AAA\nB,v_B\nDEVICE,v_DEVICE\n"), std::string::npos) << text;

        // A design file of our own holds no header line but its version:
        // the others are lines of no block, named and not read.
        const IMPORT_DATA read(path);
        const bool own = version_key == IMPORT_DATA::s_zan_version_string;
        EXPECT_EQ(read.get_import_version(), "2.13");
        EXPECT_EQ(read.get_header_data("zzz"), own ? "" : "v_zzz");
        EXPECT_EQ(read.get_foreign_lines().count, own ? 8u : 0u);
        EXPECT_EQ(read.get_value_for_key("B", "k", 0), "1");
    }
}

TEST(ImportData, ManyShortLinesOfFewBlocksAndKeys)
{
    // The shape of a file that costs little to send and much to hold: many
    // lines of the same few block names and keys.
    const int lines = 200000;
    std::string text = "ZAN_IMPORT_VERSION,2\n";
    for (int i = 0; i < lines; ++i)
        text += "BLOCK,b" + std::to_string(i % 3) + ",k,v" + std::to_string(i) + (i % 2 == 0 ? ",q,\"x\"\n" : "\n");
    const TEMP_DIR dir;
    const IMPORT_DATA data(dir.write("short.wtr.gz", gzip(text)));
    EXPECT_EQ(data.get_num_lines_for_block("b0") + data.get_num_lines_for_block("b1") +
                  data.get_num_lines_for_block("b2"),
              static_cast<unsigned int>(lines));
    EXPECT_EQ(data.get_value_for_key("b1", "k", 5), "v16");
    EXPECT_EQ(data.get_value_for_key("b1", "BLOCK", 5), "b1");
    EXPECT_EQ(data.get_value_for_key("b0", "q", 2), "x");
    EXPECT_EQ(data.get_value_for_key("b1", "q", 0), "");
    EXPECT_EQ(data.get_value_for_key("b2", "none", 0), "");
    EXPECT_TRUE(data.key_exists_in_data("b0", "BLOCK"));
    EXPECT_TRUE(data.key_exists_in_data("b0", "q"));
    EXPECT_FALSE(data.key_exists_in_data("b1", "q"));
    IMPORT_DATA hashed(data);
    EXPECT_EQ(*hashed.get_data_for_block("b2")->back(), (LINE{{"BLOCK", "b2"}, {"k", "v199997"}}));
    EXPECT_EQ(*hashed.get_data_for_block("b2")->at(1), (LINE{{"BLOCK", "b2"}, {"k", "v5"}}));
    EXPECT_EQ(*hashed.get_data_for_block("b0")->at(1), (LINE{{"BLOCK", "b0"}, {"k", "v3"}}));
    EXPECT_EQ(*hashed.get_data_for_block("b0")->at(2), (LINE{{"BLOCK", "b0"}, {"k", "v6"}, {"q", "x"}}));
}

// The other costly shapes: very many blocks of one short line each, and one
// line of very many keys. A second file read into the same tables puts its
// lines after those of the blocks they name, in a block made into hash maps
// between the two reads too, and everything writes back and reads again.
TEST(ImportData, ManyDistinctBlocksAndKeys)
{
    const int count = 20000;
    std::string blocks = "ZAN_IMPORT_VERSION,2\n";
    std::string wide = "BLOCK,wide";
    for (int i = 0; i < count; ++i)
    {
        blocks += "BLOCK,b" + std::to_string(i) + ",k," + std::to_string(i) + "\n";
        wide += ",k" + std::to_string(i) + "," + std::to_string(3 * i);
    }
    const TEMP_DIR dir;
    IMPORT_DATA data(dir.write("blocks.wtr.gz", gzip(blocks)));
    for (const int i : {0, 1, count / 2, count - 1})
    {
        EXPECT_EQ(data.get_num_lines_for_block("b" + std::to_string(i)), 1u) << i;
        EXPECT_EQ(data.get_value_for_key("b" + std::to_string(i), "k", 0), std::to_string(i));
    }
    EXPECT_FALSE(data.block_exists("b" + std::to_string(count)));
    ASSERT_NE(data.get_data_for_block("b1"), nullptr);

    data.load_data(dir.write("keys.wtr.gz", gzip("ZANTHEM_FILE_FORMAT_VERSION,1\n" + wide +
                                                 "\nBLOCK,b1,k,again\nBLOCK,b2,k,again\nBLOCK,b0,j,new\n")));
    const std::string saved = (dir.path() / "saved.wtr").string();
    data.export_zan(saved);
    const IMPORT_DATA again(saved);
    for (const IMPORT_DATA* read : std::vector<const IMPORT_DATA*>{&data, &again})
    {
        EXPECT_EQ(block_lines(*read, "b1"),
                  (std::vector<LINE>{{{"BLOCK", "b1"}, {"k", "1"}}, {{"BLOCK", "b1"}, {"k", "again"}}}));
        EXPECT_EQ(block_lines(*read, "b2"),
                  (std::vector<LINE>{{{"BLOCK", "b2"}, {"k", "2"}}, {{"BLOCK", "b2"}, {"k", "again"}}}));
        EXPECT_EQ(read->get_value_for_key("b0", "j", 1), "new");
        EXPECT_EQ(read->get_num_lines_for_block("b3"), 1u);
        ASSERT_EQ(read->get_num_lines_for_block("wide"), 1u);
        for (const int i : {0, 1, count / 2, count - 1})
            EXPECT_EQ(read->get_value_for_key("wide", "k" + std::to_string(i), 0), std::to_string(3 * i)) << i;
        std::size_t pairs = 0;
        EXPECT_TRUE(
            read->visit_line_views("wide", [&pairs](const IMPORT_DATA::LINE_VIEWS& line) { pairs = line.size(); }));
        EXPECT_EQ(pairs, static_cast<std::size_t>(count) + 1);
    }
}

TEST(ImportData, OversizedFilesAreRefusedAsTooLarge)
{
    const TEMP_DIR dir;
    // A small archive of many members, each inflating to one MiB of lines.
    std::string megabyte;
    while (megabyte.size() < (1u << 20))
        megabyte += "BLOCK,b,k,v\n";
    const std::string member = gzip(megabyte);
    std::string archive;
    for (int i = 0; i < 5; ++i)
        archive += member;
    const std::string path = dir.write("bomb.wtr.gz", gzip("ZAN_IMPORT_VERSION,2\n") + archive);
    const std::string too_large = "File " + path + " is too large to import: its text exceeds ";

    // Crossing the limit at opening or while reading gives the same message.
    for (const std::size_t limit : {std::size_t(1) << 16, std::size_t(3) << 20})
    {
        SCOPED_TRACE(limit);
        IMPORT_DATA data;
        expect_failure([&] { data.load_data(path, limit); },
                       too_large + std::to_string(limit) + " bytes. Aborting import.");
    }
    IMPORT_DATA within;
    within.load_data(path, std::size_t(8) << 20);
    EXPECT_EQ(within.get_num_lines_for_block("b"), 5u * (megabyte.size() / 12));

    // Too many different names: each line brings a new key.
    std::string names = "ZAN_IMPORT_VERSION,2\n";
    for (std::size_t i = 0; i <= IMPORT_DATA::s_max_names; i += 8)
    {
        names += "BLOCK,b";
        for (std::size_t k = i; k < i + 8; ++k)
            names += ",k" + std::to_string(k) + ",";
        names += '\n';
    }
    const std::string names_path = dir.write("names.wtr", names);
    expect_failure([&] { IMPORT_DATA data(names_path); },
                   "File " + names_path + " is too large to import: it holds more than " +
                       std::to_string(IMPORT_DATA::s_max_names) + " different keys and block names. Aborting import.");
}

// A file opened as a design may hold so many lines in one block, and names
// and values so long; the read refuses the line that goes past either,
// naming the limit and the line, with the lines of one-line blocks, of
// batched blocks and of a second file counted alike.
TEST(ImportData, DesignLimitsRefuseTheLineThatGoesPast)
{
    const TEMP_DIR dir;
    IMPORT_DATA::READ_LIMITS limits;
    limits.max_block_lines = 3;
    limits.max_name_length = 20;
    const std::string version = "ZAN_IMPORT_VERSION,2\n";
    struct CASE
    {
        const char* what;
        std::string text;
        std::string message; // after "File <path> is too large to import: "; empty: read whole
    };
    const std::vector<CASE> cases = {
        {"three lines", version + "BLOCK,b,k,1\nBLOCK,b,k,2\nBLOCK,b,k,3\n", ""},
        {"a fourth line", version + "BLOCK,b,k,1\nBLOCK,b,k,2\nBLOCK,b,k,3\nBLOCK,b,k,4\n",
         "its block \"b\" has more than 3 lines (line 5 is one too many). Aborting import."},
        // Lines of other blocks between them, so that each is looked up.
        {"interleaved blocks",
         version + "BLOCK,a,k,1\nBLOCK,b,k,1\nBLOCK,a,k,2\nBLOCK,b,k,2\n\nBLOCK,a,k,3\nBLOCK,a,k,4\n",
         "its block \"a\" has more than 3 lines (line 8 is one too many). Aborting import."},
        {"regulator lines",
         version + "DOVRIANT_REGULATOR,1\nDOVRIANT_REGULATOR,2\nDOVRIANT_REGULATOR,3\nDOVRIANT_REGULATOR,4\n",
         "its block \"DOVRIANT_REGULATOR\" has more than 3 lines (line 5 is one too many). Aborting import."},
        {"names of twenty bytes",
         version +
             "BLOCK,12345678901234567890,12345678901234567890,12345678901234567890\nHEADER_1,12345678901234567890\n",
         ""},
        {"a long value", version + "BLOCK,b,k,123456789012345678901\n",
         "line 2 holds a key, block name or value of more than 20 bytes. Aborting import."},
        {"a long key", version + "BLOCK,b,k,1,123456789012345678901,1\n",
         "line 2 holds a key, block name or value of more than 20 bytes. Aborting import."},
        {"a long block name", version + "\nBLOCK,123456789012345678901,k,1\n",
         "line 3 holds a key, block name or value of more than 20 bytes. Aborting import."},
        // A line of no block in a design file of our own is not read (it
        // is named): its length does not count.
        {"a long line of no block", version + "HEADER_1,123456789012345678901\n", ""},
        // The length counts the bytes of the file, before a value's tokens
        // are turned into their characters.
        {"a long encoded value", version + "BLOCK,b,k,12345<_VESSIK_COMMA_>\n",
         "line 2 holds a key, block name or value of more than 20 bytes. Aborting import."},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = dir.write("limits.wtr", c.text);
        IMPORT_DATA data;
        if (c.message.empty())
        {
            EXPECT_NO_THROW(data.load_data(path, limits));
            continue;
        }
        expect_failure([&] { data.load_data(path, limits); }, "File " + path + " is too large to import: " + c.message);
        // Without limits the same file reads whole.
        EXPECT_NO_THROW(IMPORT_DATA{path});
    }

    // The lines of a file read before count with those of the next.
    limits.max_name_length = IMPORT_DATA::s_max_design_name_length;
    IMPORT_DATA data;
    data.load_data(dir.write("first.wtr", version + "BLOCK,b,k,1\nBLOCK,b,k,2\n"), limits);
    const std::string second =
        dir.write("second.wtr", "ZANTHEM_FILE_FORMAT_VERSION,1\nBLOCK,c,k,1\nBLOCK,b,k,3\nBLOCK,b,k,4\n");
    expect_failure([&] { data.load_data(second, limits); },
                   "File " + second +
                       " is too large to import: its block \"b\" has more than 3 lines (line 4 is "
                       "one too many). Aborting import.");

    // The limits of a design file lie far above any bundled design.
    EXPECT_EQ(IMPORT_DATA::design_limits().max_block_lines, IMPORT_DATA::s_max_page_rows);
    EXPECT_EQ(IMPORT_DATA::design_limits().max_name_length, IMPORT_DATA::s_max_design_name_length);
}

// Reads keep their memory, once done with, for the next reads; giving it
// back frees only what no tables hold. Tables read before and after (kept
// meanwhile, and read from the kept memory) hold their own lines, whatever
// other files were read in between.
TEST(ImportData, GivingBackTheMemoryKeptLeavesTablesWhole)
{
    const auto lines_from = [](int first) {
        std::string text = "ZAN_IMPORT_VERSION,2\n";
        for (int i = 0; text.size() < 3 * MTL_ZIFSTREAM::s_chunk_size; ++i)
            text += "BLOCK,b" + std::to_string(i % 7) + ",k," + std::to_string(first + i) + ",q,x\n";
        return text;
    };
    const std::string text = lines_from(0);
    const TEMP_DIR dir;
    const std::string path = dir.write("kept.wtr", text);
    const std::string other_path = dir.write("other.wtr", lines_from(5000000));
    {
        const IMPORT_DATA first(other_path);
    }
    const IMPORT_DATA held(path);
    {
        const IMPORT_DATA second(other_path);
    }
    {
        const IMPORT_DATA third(other_path);
    }
    const IMPORT_DATA again(path);
    int lines = 0;
    for (int block = 0; block < 7; ++block)
    {
        const std::string name = "b" + std::to_string(block);
        const unsigned count = held.get_num_lines_for_block(name);
        ASSERT_EQ(again.get_num_lines_for_block(name), count);
        for (unsigned line = 0; line < count; ++line, ++lines)
        {
            const std::string expected = std::to_string(static_cast<int>(line) * 7 + block);
            ASSERT_EQ(held.get_value_for_key(name, "k", static_cast<int>(line)), expected);
            ASSERT_EQ(again.get_value_for_key(name, "k", static_cast<int>(line)), expected);
        }
    }
    EXPECT_EQ(lines, static_cast<int>(std::count(text.begin(), text.end(), '\n')) - 1);
}

TEST(ImportData, DamagedCompressedDataPastTheFirstChunk)
{
    std::string text = "ZAN_IMPORT_VERSION,2\n";
    for (int i = 0; text.size() < 3 * MTL_ZIFSTREAM::s_chunk_size; ++i)
        text += "BLOCK,b,k," + std::to_string(i * 7919) + "\n";
    std::string packed = gzip(text);
    packed.resize(packed.size() - packed.size() / 4);
    const TEMP_DIR dir;
    const std::string path = dir.write("cut.wtr.gz", packed);
    const std::string message = failure_message([&] { IMPORT_DATA data(path); });
    EXPECT_EQ(message.rfind("File " + path + " could not be read to its end (line ", 0), 0u) << message;
}

// Errors far into a large file, met while the text after them is read ahead:
// a key repeated on a line after many chunks, plain and gzip, and gzip data
// damaged after many chunks (a damaged member after whole chunks, a member
// cut short) give the message with the number of the line read there.
TEST(ImportData, ErrorsLateInALargeFile)
{
    const std::size_t chunk = MTL_ZIF_STREAMBUF::s_chunk_size;
    std::string text = "ZAN_IMPORT_VERSION,2\n";
    for (int i = 0; text.size() < 10 * chunk; ++i)
        text += "BLOCK,b,k," + std::to_string(i * 7919) + ",q,x\n";
    const std::string repeated = "BLOCK,b,k,1,q,2,k,3";
    const int repeated_line = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    // Further chunks follow the line, for the worker to be reading.
    const std::string with_repeat = text + repeated + "\n" + text.substr(text.find('\n') + 1);
    const TEMP_DIR dir;
    for (const std::string& path :
         {dir.write("repeat.wtr", with_repeat), dir.write("repeat.wtr.gz", gzip(with_repeat))})
    {
        SCOPED_TRACE(path);
        expect_failure([&] { IMPORT_DATA data(path); }, "Error reading line " + std::to_string(repeated_line) +
                                                            " of import file " + path +
                                                            ". Key \"k\" is repeated on the line:\n\t\"" +
                                                            repeated + "\"");
    }

    for (const LATE_DAMAGE& c : late_damage(text, chunk))
    {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.good, 5 * chunk);
        const std::string path = dir.write(c.name, c.bytes);
        const auto line = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(c.good), '\n') + 1;
        expect_failure([&] { IMPORT_DATA data(path); }, "File " + path + " could not be read to its end (line " +
                                                            std::to_string(line) + "). Aborting import.");
    }
}

TEST(ImportData, HashMapsOfABlockStayInStepWithItsLines)
{
    const TEMP_DIR dir;
    const std::string path = dir.write("d.wtr", "ZAN_IMPORT_VERSION,2\nBLOCK,B,k,1\nBLOCK,B,k,2,j,x\n");
    IMPORT_DATA data(path);
    const auto* lines = data.get_data_for_block("B");
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines, data.get_data_for_block("B"));
    const LINE* first = lines->front();
    data.add_block_data_line("B", new LINE{{"k", "3"}});
    data.load_data(dir.write("more.wtr", "ZANTHEM_FILE_FORMAT_VERSION,1\nBLOCK,B,k,4\n"));
    EXPECT_EQ(data.get_data_for_block("B"), lines);
    ASSERT_EQ(lines->size(), 4u);
    EXPECT_EQ(lines->front(), first);
    EXPECT_EQ(hashed_lines(data, "B"), block_lines(data, "B"));
    EXPECT_EQ(data.get_value_for_key("B", "j", 1), "x");
    EXPECT_EQ(data.get_value_for_key("B", "k", 2), "3");
    EXPECT_TRUE(data.key_exists_in_data("B", "BLOCK"));

    data.export_zan(path);
    const IMPORT_DATA read(path);
    EXPECT_EQ(block_lines(read, "B"), (std::vector<LINE>{{{"BLOCK", "B"}, {"k", "1"}},
                                                         {{"BLOCK", "B"}, {"k", "2"}, {"j", "x"}},
                                                         {{"BLOCK", "B"}, {"k", "3"}},
                                                         {{"BLOCK", "B"}, {"k", "4"}}}));

    // Removing lines drops the maps; the next ask makes them anew.
    data.remove_block_lines("B", {0, 2});
    EXPECT_EQ(hashed_lines(data, "B"),
              (std::vector<LINE>{{{"BLOCK", "B"}, {"k", "2"}, {"j", "x"}}, {{"BLOCK", "B"}, {"k", "4"}}}));
}

// Indexes to remove that are past the block's lines, repeated or out of order
// are refused before any line moves: the block keeps all its lines.
TEST(ImportData, RemovingLinesAtWrongIndexesLeavesTheBlockWhole)
{
    const TEMP_DIR dir;
    const std::string path = dir.write("d.wtr", "ZAN_IMPORT_VERSION,2\nBLOCK,B,k,0\nBLOCK,B,k,1\nBLOCK,B,k,2\n"
                                                "BLOCK,B,k,3\n");
    const std::vector<std::size_t> wrong[] = {{4}, {1, 4}, {2, 0}, {1, 1}};
    for (const auto& indexes : wrong)
    {
        SCOPED_TRACE(::testing::PrintToString(indexes));
        IMPORT_DATA data(path);
        const std::vector<LINE> before = block_lines(data, "B");
        ASSERT_EQ(before.size(), 4u);
        EXPECT_THROW(data.remove_block_lines("B", indexes), ZAN_EXCEPTION);
        EXPECT_EQ(block_lines(data, "B"), before);
    }
}

// A second file read into the same tables adds lines to the newest block, to
// an older one, to one made into hash maps and to a new block: each block
// keeps its lines in the order they were read, also after writing.
TEST(ImportData, SecondFileAddsToOlderNewestAndHashMapBlocks)
{
    const TEMP_DIR dir;
    IMPORT_DATA data(dir.write("first.wtr", "ZAN_IMPORT_VERSION,2\nBLOCK,A,k,1\nBLOCK,B,k,2\n"));
    ASSERT_NE(data.get_data_for_block("A"), nullptr);
    data.load_data(dir.write("second.wtr", "ZANTHEM_FILE_FORMAT_VERSION,1\nBLOCK,B,k,3\nBLOCK,A,k,4\nBLOCK,C,k,5\n"
                                           "BLOCK,B,k,6\nBLOCK,C,k,7\n"));
    const std::pair<const char*, std::vector<std::string>> expected[] = {
        {"A", {"1", "4"}}, {"B", {"2", "3", "6"}}, {"C", {"5", "7"}}};
    const std::string saved = (dir.path() / "saved.wtr").string();
    data.export_zan(saved);
    const IMPORT_DATA read(saved);
    for (const IMPORT_DATA* tables : {static_cast<const IMPORT_DATA*>(&data), &read})
    {
        for (const auto& block : expected)
        {
            SCOPED_TRACE(block.first);
            ASSERT_EQ(tables->get_num_lines_for_block(block.first), block.second.size());
            for (std::size_t index = 0; index < block.second.size(); ++index)
                EXPECT_EQ(tables->get_value_for_key(block.first, "k", static_cast<int>(index)), block.second[index]);
        }
    }
}

// Lines are split many bytes at a time: quotes, tokens and commas must be told
// apart wherever they fall, so values sit behind padding of every length.
TEST(ImportData, ValuesDecodeWhereverTheyFallOnALongLine)
{
    const TEMP_DIR dir;
    for (std::size_t padding = 0; padding < 40; ++padding)
    {
        const std::string pad(padding, 'p');
        SCOPED_TRACE(padding);
        const std::string line = "BLOCK,\"B\",pad," + pad + ",q,a\"b\"c,t,x<_VESSIK_COMMA_>y,lt,<,plain,zz,e,\"\",n," +
                                 pad + "<_VESSIK_NEWLINE_>\n";
        const IMPORT_DATA data(dir.write("long.wtr", "ZAN_IMPORT_VERSION,2\n" + line));
        EXPECT_EQ(block_lines(data, "B"), (std::vector<LINE>{{{"BLOCK", "B"},
                                                              {"pad", pad},
                                                              {"q", "abc"},
                                                              {"t", "x,y"},
                                                              {"lt", "<"},
                                                              {"plain", "zz"},
                                                              {"e", ""},
                                                              {"n", pad + "\n"}}}));

        const std::string head = "ZAN_IMPORT_VERSION,2\nBLOCK,B,pad," + pad;
        expect_failure([&] { IMPORT_DATA bad(dir.write("bad.wtr", head + ",,\"\"\"\n")); }, s_spreadsheet_message);
        expect_failure([&] { IMPORT_DATA bad(dir.write("bad.wtr", head + ",,\"x\"\n")); },
                       "Error reading line 2 of import file " + (dir.path() / "bad.wtr").string() +
                           ". The line contains data in unexpected format.");
    }
}

// A block's lines mostly repeat the keys of the line before; a line that
// starts like the one before and then differs must still be checked in full,
// against the keys it repeated too.
TEST(ImportData, LinesThatRepeatTheKeysBeforeThemAndThenDiffer)
{
    const std::string head = "ZAN_IMPORT_VERSION,2\nBLOCK,B,a,1,b,2\nBLOCK,B,a,3,b,4\n";
    const TEMP_DIR dir;
    const std::string line_error = "Error reading line 4 of import file " + (dir.path() / "bad.wtr").string() + ". ";
    const struct
    {
        std::string line;
        std::string message;
    } failures[] = {
        {"BLOCK,B,a,1,a,2", line_error + "Key \"a\" is repeated on the line:\n\t\"BLOCK,B,a,1,a,2\""},
        {"BLOCK,B,a,1,b,2,a,3", line_error + "Key \"a\" is repeated on the line:\n\t\"BLOCK,B,a,1,b,2,a,3\""},
        {"BLOCK,B,a,1,b,2,c,3,b,4",
         line_error + "Key \"b\" is repeated on the line:\n\t\"BLOCK,B,a,1,b,2,c,3,b,4\""},
        {"BLOCK,B,b,1,a,2,b,3", line_error + "Key \"b\" is repeated on the line:\n\t\"BLOCK,B,b,1,a,2,b,3\""},
        {"BLOCK,B,a,1,BLOCK,x", line_error + "Key \"BLOCK\" is repeated on the line:\n\t\"BLOCK,B,a,1,BLOCK,x\""},
        {"BLOCK,B,a,1,,x", line_error + "The line contains data in unexpected format."},
        {"BLOCK,B,a,1,b,2,,\"\"", s_spreadsheet_message},
    };
    for (const auto& c : failures)
    {
        SCOPED_TRACE(c.line);
        const std::string path = dir.write("bad.wtr", head + c.line + "\n");
        expect_failure([&] { IMPORT_DATA data(path); }, c.message);
    }

    // Lines that start like the one before, end early, run on or change the
    // order, between lines of another block with other keys.
    const IMPORT_DATA data(dir.write("good.wtr", head + "BLOCK,C,x,\"q\"\n"
                                                        "BLOCK,B,a,5\n"
                                                        "BLOCK,C,y,7,x,8\n"
                                                        "BLOCK,B,a,6,b,7,c,8\n"
                                                        "BLOCK,B,b,9,a,10\n"
                                                        "BLOCK,B,a,11,b,<_VESSIK_COMMA_>,c,12\n"
                                                        "BLOCK,B\n"));
    EXPECT_EQ(block_lines(data, "B"), (std::vector<LINE>{{{"BLOCK", "B"}, {"a", "1"}, {"b", "2"}},
                                                         {{"BLOCK", "B"}, {"a", "3"}, {"b", "4"}},
                                                         {{"BLOCK", "B"}, {"a", "5"}},
                                                         {{"BLOCK", "B"}, {"a", "6"}, {"b", "7"}, {"c", "8"}},
                                                         {{"BLOCK", "B"}, {"b", "9"}, {"a", "10"}},
                                                         {{"BLOCK", "B"}, {"a", "11"}, {"b", ","}, {"c", "12"}},
                                                         {{"BLOCK", "B"}}}));
    EXPECT_EQ(block_lines(data, "C"),
              (std::vector<LINE>{{{"BLOCK", "C"}, {"x", "q"}}, {{"BLOCK", "C"}, {"y", "7"}, {"x", "8"}}}));
}

// Lines of many blocks in turn, each block with keys of its own: every line
// reaches its own block whatever the names have in common.
TEST(ImportData, LinesOfManyBlocksInTurn)
{
    const int blocks = 300;
    std::string text = "ZAN_IMPORT_VERSION,2\n";
    for (int round = 0; round < 4; ++round)
    {
        for (int b = 0; b < blocks; ++b)
        {
            const std::string name = (b % 2 == 0 ? "blk" : "page_group_") + std::to_string(b);
            text += "BLOCK," + name + ",key" + std::to_string(b % 7) + "," + std::to_string(round * blocks + b) +
                    ",round," + std::to_string(round) + "\n";
        }
    }
    const TEMP_DIR dir;
    const IMPORT_DATA data(dir.write("many.wtr", text));
    for (int b = 0; b < blocks; ++b)
    {
        const std::string name = (b % 2 == 0 ? "blk" : "page_group_") + std::to_string(b);
        SCOPED_TRACE(name);
        ASSERT_EQ(data.get_num_lines_for_block(name), 4u);
        for (int round = 0; round < 4; ++round)
        {
            EXPECT_EQ(data.get_value_for_key(name, "key" + std::to_string(b % 7), round),
                      std::to_string(round * blocks + b));
            EXPECT_EQ(data.get_value_for_key(name, "round", round), std::to_string(round));
        }
    }
}

// Values are held in pieces of about a mebibyte: a line longer than a piece,
// and lines that fill pieces up to their end, read back whole, also in a copy
// and after writing.
TEST(ImportData, LongLinesAndValuesAtThePiecesEnds)
{
    const std::string long_value(3 * (1 << 20) + 17, 'L');
    std::string text = "ZAN_IMPORT_VERSION,2\n";
    std::vector<std::string> values;
    for (int i = 0; i < 6000; ++i)
    {
        values.push_back(std::string(100 + i % 301, static_cast<char>('a' + i % 26)) + std::to_string(i));
        text += "BLOCK,b,n," + std::to_string(i) + ",v," + values.back() + "\n";
        if (i == 2500)
            text += "BLOCK,big,v," + long_value + ",after,x\n";
    }
    const TEMP_DIR dir;
    const std::string path = dir.write("long.wtr.gz", gzip(text));
    const IMPORT_DATA read(path);
    const IMPORT_DATA copy = read;
    for (const IMPORT_DATA* data : {&read, &copy})
    {
        EXPECT_EQ(data->get_value_for_key("big", "v", 0), long_value);
        EXPECT_EQ(data->get_value_for_key("big", "after", 0), "x");
        ASSERT_EQ(data->get_num_lines_for_block("b"), values.size());
        for (std::size_t i = 0; i < values.size(); i += 7)
        {
            EXPECT_EQ(data->get_value_for_key("b", "v", static_cast<int>(i)), values[i]);
            EXPECT_EQ(data->get_value_for_key("b", "n", static_cast<int>(i)), std::to_string(i));
        }
    }
    copy.export_zan(dir.write("copy.wtr", ""));
    const IMPORT_DATA written((dir.path() / "copy.wtr").string());
    EXPECT_EQ(written.get_value_for_key("big", "v", 0), long_value);
    EXPECT_EQ(written.get_value_for_key("b", "v", 5999), values.back());
}

// Line ends of every kind, lines longer than what the reader takes from the
// stream at a time, and a return as the last byte of one such piece: the same
// lines as with line feeds only.
TEST(ImportData, LineEndsOfEveryKindAcrossTheReadersPieces)
{
    std::string unix_text = "ZAN_IMPORT_VERSION,2\n";
    std::string mixed_text = "ZAN_IMPORT_VERSION,2\r\n";
    const char* const ends[] = {"\n", "\r", "\r\n"};
    for (int i = 0; i < 40000; ++i)
    {
        const std::string line = "BLOCK,b,n," + std::to_string(i) + ",w," + std::string(i % 97 == 0 ? 70000 : 9, 'w');
        unix_text += line + "\n";
        mixed_text += line + ends[i % 3];
    }
    const TEMP_DIR dir;
    const IMPORT_DATA unix_lines(dir.write("unix.wtr", unix_text));
    const IMPORT_DATA mixed_lines(dir.write("mixed.wtr", mixed_text));
    ASSERT_EQ(mixed_lines.get_num_lines_for_block("b"), 40000u);
    EXPECT_EQ(block_lines(mixed_lines, "b"), block_lines(unix_lines, "b"));
    // A return ends a line also when the line feed that may follow it comes
    // in the next piece.
    for (std::size_t at : {std::size_t(1) << 18, (std::size_t(1) << 18) - 1, (std::size_t(1) << 19) + 1})
    {
        SCOPED_TRACE(at);
        std::string text = "ZAN_IMPORT_VERSION,2\n";
        while (text.size() < at - 1)
            text += "BLOCK,p,k,v\n";
        text.resize(at - 1);
        text += "\r\nBLOCK,q,k,last\r\n";
        const IMPORT_DATA data(dir.write("edge.wtr", text));
        EXPECT_EQ(data.get_value_for_key("q", "k", 0), "last");
        EXPECT_EQ(data.get_num_lines_for_block("q"), 1u);
        // The return and its line feed end one line: the lines after keep
        // their numbers.
        const std::string bad = "BLOCK,q,k,1,k,2";
        const auto bad_line = std::count(text.begin(), text.end(), '\n') + 1;
        expect_failure([&] { IMPORT_DATA refused(dir.write("edge_bad.wtr", text + bad + "\n")); },
                       "Error reading line " + std::to_string(bad_line) + " of import file " +
                           (dir.path() / "edge_bad.wtr").string() + ". Key \"k\" is repeated on the line:\n\t\"" +
                           bad + "\"");
    }
}

// The walk over a block's lines with values read in place hands out each
// line's pairs, for quoted and encoded values too, both before and after the
// lines are made into hash maps; the values stay valid across lines.
TEST(ImportData, LineViewsGiveEachLinesPairs)
{
    typedef std::map<std::string, std::string> PAIRS;
    const auto viewed = [](const IMPORT_DATA& data, const std::string& block_name) {
        std::vector<std::vector<std::pair<std::string, std::string_view>>> kept;
        const bool found = data.visit_line_views(block_name, [&kept](const IMPORT_DATA::LINE_VIEWS& line) {
            kept.emplace_back();
            for (const auto& pair : line)
                kept.back().emplace_back(*pair.first, pair.second);
        });
        std::vector<PAIRS> lines;
        for (const auto& line : kept)
        {
            PAIRS pairs;
            for (const auto& pair : line)
                EXPECT_TRUE(pairs.emplace(pair.first, std::string(pair.second)).second);
            lines.push_back(pairs);
        }
        EXPECT_EQ(found, !lines.empty());
        return lines;
    };

    const TEMP_DIR dir;
    const std::string path =
        dir.write("v.wtr", "ZAN_IMPORT_VERSION,2\n"
                           "BLOCK,\"B\",q,a\"b\"c,t,x<_VESSIK_COMMA_>y,lt,<,e,\"\",n,z<_VESSIK_NEWLINE_>\n"
                           "BLOCK,B,q,1<_VESSIK_COMMA_>2,plain,zz\n"
                           "BLOCK,C,k,v\n"
                           "BLOCK,B,q,last\n");
    const std::vector<PAIRS> expected = {
        {{"BLOCK", "B"}, {"q", "abc"}, {"t", "x,y"}, {"lt", "<"}, {"e", ""}, {"n", "z\n"}},
        {{"BLOCK", "B"}, {"q", "1,2"}, {"plain", "zz"}},
        {{"BLOCK", "B"}, {"q", "last"}}};

    IMPORT_DATA data(path);
    EXPECT_EQ(viewed(data, "B"), expected);
    EXPECT_EQ(viewed(data, "C"), (std::vector<PAIRS>{{{"BLOCK", "C"}, {"k", "v"}}}));
    EXPECT_FALSE(data.visit_line_views("D", [](const IMPORT_DATA::LINE_VIEWS&) { ADD_FAILURE(); }));

    // The same once the block's hash maps are made.
    ASSERT_NE(data.get_data_for_block("B"), nullptr);
    EXPECT_EQ(viewed(data, "B"), expected);
}

// Values of every length around 4 KiB and far past it, values repeated from
// the line before or not (also where only decoding makes them equal), and
// more than 2^20 keys: every line reads back as written, also in a copy that
// takes lines of its own afterwards.
TEST(ImportData, ValuesAndKeysOfEverySizeBesideRepeatedValues)
{
    const std::size_t lengths[] = {0, 1, 4094, 4095, 4096, 4097, 70000};
    std::string text = "ZAN_IMPORT_VERSION,2\n";
    std::vector<LINE> expected;
    const auto add_line = [&text, &expected](const std::string& raw_line, LINE line) {
        text += "BLOCK,b" + raw_line + "\n";
        line.emplace("BLOCK", "b");
        expected.push_back(line);
    };
    for (const std::size_t length : lengths)
    {
        const std::string value(length, 'v');
        const std::string other = length == 0 ? "o" : value.substr(1) + "w";
        // The same value twice, then another, then a prefix of it, then none.
        add_line(",k," + value + ",same,s", {{"k", value}, {"same", "s"}});
        add_line(",k," + value + ",same,s", {{"k", value}, {"same", "s"}});
        add_line(",k," + other + ",same,\"s\"", {{"k", other}, {"same", "s"}});
        add_line(",k," + other.substr(0, other.size() / 2) + ",same,<_VESSIK_COMMA_>",
                 {{"k", other.substr(0, other.size() / 2)}, {"same", ","}});
        add_line(",k,,same,,", {{"k", ""}, {"same", ""}});
        add_line(",same,\"<_VESSIK_COMMA_>\",k," + value, {{"same", ","}, {"k", value}});
    }
    // More than 2^20 keys; the last lines use the first and the last keys
    // together.
    const std::size_t key_count = (std::size_t(1) << 20) + 3000;
    for (std::size_t key = 0; key < key_count; key += 16)
    {
        text += "BLOCK,names";
        for (std::size_t k = key; k < key + 16; ++k)
            text += ",n" + std::to_string(k) + ",1";
        text += "\n";
    }
    const std::string last_key = "n" + std::to_string(key_count - 1);
    add_line(",k,first," + last_key + ",far,n0,near", {{"k", "first"}, {last_key, "far"}, {"n0", "near"}});
    add_line(",k,first," + last_key + ",far,n0,near", {{"k", "first"}, {last_key, "far"}, {"n0", "near"}});
    add_line("," + last_key + "," + std::string(5000, 'x'), {{last_key, std::string(5000, 'x')}});

    const TEMP_DIR dir;
    const IMPORT_DATA read(dir.write("sizes.wtr.gz", gzip(text)));
    IMPORT_DATA copy = read;
    copy.add_block_data_line("b", new LINE{{"k", "added"}, {last_key, "added too"}});
    EXPECT_EQ(block_lines(read, "b"), expected);
    expected.push_back({{"k", "added"}, {last_key, "added too"}});
    EXPECT_EQ(copy.get_value_for_key("b", last_key, static_cast<int>(expected.size() - 1)), "added too");
    EXPECT_EQ(copy.get_value_for_key("b", "k", static_cast<int>(expected.size() - 1)), "added");
    EXPECT_EQ(copy.get_value_for_key("b", last_key, static_cast<int>(expected.size() - 3)), "far");
    EXPECT_EQ(read.get_num_lines_for_block("names"), key_count / 16 + (key_count % 16 != 0 ? 1 : 0));
    EXPECT_EQ(read.get_value_for_key("names", last_key, static_cast<int>(read.get_num_lines_for_block("names") - 1)),
              "1");
}

TEST(ImportData, LinesRepeatingTheKeysOfTheLineBeforeAndLinesThatDoNot)
{
    // Lines of a block that repeat the keys of the block's line before are
    // held apart from other lines; every query must not see the difference.
    struct CASE
    {
        const char* block;
        std::vector<std::pair<std::string, std::string>> pairs; // as read
        std::string raw;                                        // as written, when it differs
    };
    const std::string long_value(70000, 'v');
    const std::vector<CASE> cases = {
        {"B", {{"a", "1"}, {"b", "2"}, {"c", "3"}}, ""},
        {"B", {{"a", "1"}, {"b", "5"}, {"c", "3"}}, ""},
        {"C", {{"a", "1"}, {"b", "2"}}, ""},
        {"B", {{"a", "4"}, {"b", "x y"}, {"c", "6"}}, "BLOCK,B,a,4,b,\"x y\",c,6"},
        {"C", {{"a", "9"}, {"b", "2"}}, ""},
        {"B", {{"b", "7"}, {"a", "8"}, {"c", "9"}}, ""},
        {"B", {{"a", "8"}, {"b", "7"}}, ""},
        {"B", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}, ""},
        {"B", {{"a", "1"}, {"b", ""}, {"c", "3"}}, ""},
        {"B", {{"a", "1"}, {"b", ""}, {"c", "3"}, {"d", ""}}, ""},
        {"B", {{"a", "1"}, {"b", long_value}, {"c", "3"}, {"d", "4"}}, ""},
        {"B", {{"a", "2"}, {"b", "2"}, {"c", "2"}, {"d", "2"}}, ""},
        {"B", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}, ""},
        {"C", {{"a", "9"}, {"b", "3"}}, ""},
    };
    std::string text = "ZAN_IMPORT_VERSION,2\n";
    std::map<std::string, std::vector<LINE>> expected;
    for (const CASE& c : cases)
    {
        std::string raw = c.raw;
        if (raw.empty())
        {
            raw = std::string("BLOCK,") + c.block;
            for (const auto& [key, value] : c.pairs)
                raw += "," + key + "," + value;
        }
        text += raw + "\n";
        LINE line(c.pairs.begin(), c.pairs.end());
        line.emplace("BLOCK", c.block);
        expected[c.block].push_back(line);
    }
    const TEMP_DIR dir;
    const std::string path = dir.write("shapes.wtr", text);
    const std::string repeated_path = dir.write("repeated.wtr", text + "BLOCK,B,a,1,b,2,c,3,d,4,a,5\n");

    IMPORT_DATA data(path);
    IMPORT_DATA failed;
    expect_failure([&] { failed.load_data(repeated_path); },
                   "Error reading line " + std::to_string(cases.size() + 2) + " of import file " + repeated_path +
                       ". Key \"a\" is repeated on the line:\n\t\"BLOCK,B,a,1,b,2,c,3,d,4,a,5\"");
    const IMPORT_DATA copy(data);
    const std::vector<std::string> keys = {"d", "BLOCK", "a", "none", "c", "b"};
    for (const IMPORT_DATA* read : std::vector<const IMPORT_DATA*>{&data, &failed, &copy})
    {
        for (const auto& [block, lines] : expected)
        {
            SCOPED_TRACE(block);
            ASSERT_EQ(read->get_num_lines_for_block(block), lines.size());
            for (std::size_t index = 0; index < lines.size(); ++index)
                for (const std::string& key : keys)
                {
                    const auto found = lines[index].find(key);
                    EXPECT_EQ(read->get_value_for_key(block, key, static_cast<int>(index)),
                              found == lines[index].end() ? "" : found->second)
                        << index << " " << key;
                }

            // The pairs of each line.
            std::vector<std::vector<std::pair<std::string, std::string>>> in_order;
            EXPECT_TRUE(read->visit_line_views(block, [&in_order](const IMPORT_DATA::LINE_VIEWS& views) {
                in_order.emplace_back();
                for (const auto& [key, value] : views)
                    in_order.back().emplace_back(*key, std::string(value));
                std::sort(in_order.back().begin(), in_order.back().end());
            }));
            std::vector<std::vector<std::pair<std::string, std::string>>> expected_order;
            for (const CASE& c : cases)
                if (c.block == block)
                {
                    expected_order.push_back(c.pairs);
                    expected_order.back().emplace_back("BLOCK", block);
                    std::sort(expected_order.back().begin(), expected_order.back().end());
                }
            EXPECT_EQ(in_order, expected_order);

            std::vector<LINE> by_keys;
            EXPECT_TRUE(read->visit_key_views(block, keys, [&](const IMPORT_DATA::KEY_VIEWS& views) {
                LINE line;
                for (std::size_t k = 0; k < keys.size(); ++k)
                    if (views[k])
                        line.emplace(keys[k], std::string(*views[k]));
                by_keys.push_back(line);
            }));
            EXPECT_EQ(by_keys, lines);
            EXPECT_TRUE(read->key_exists_in_data(block, "a"));
            EXPECT_FALSE(read->key_exists_in_data(block, "d"));
        }
    }

    // Written and read back, and as hash maps, the lines are the same.
    data.export_zan(path);
    for (const auto& [block, lines] : expected)
    {
        EXPECT_EQ(block_lines(IMPORT_DATA(path), block), lines) << block;
        EXPECT_EQ(block_lines(data, block), lines) << block;
    }
}

// The walks over several blocks give each block's lines in order, with the
// values of that block's keys: lines that repeat the keys of
// the line before and lines that do not, a key a line lacks, an empty value,
// "BLOCK", a key asked for twice, a block without lines, an absent block, a
// block named twice; the same after a copy and through the hash maps. The
// values stay valid after the walks.
TEST(ImportData, BlocksWalkedGiveTheValuesOfTheirKeys)
{
    typedef std::vector<std::optional<std::string>> VALUES;
    typedef std::vector<std::pair<std::size_t, VALUES>> WALK;
    const std::vector<std::pair<std::string, std::vector<std::string>>> blocks = {
        {"A", {"y", "missing", "x", "BLOCK", "x"}},
        {"B", {"q", "p"}},
        {"VCCIO", {"x"}},
        {"absent", {"x"}},
        {"A", {"y"}},
    };
    const auto walk = [&blocks](const IMPORT_DATA& data) {
        std::vector<std::pair<std::size_t, std::vector<std::optional<std::string_view>>>> kept;
        for (std::size_t block = 0; block < blocks.size(); ++block)
        {
            const bool found = data.visit_key_views(
                blocks[block].first, blocks[block].second, [&kept, block](const IMPORT_DATA::KEY_VIEWS& views) {
                    kept.emplace_back(block, std::vector<std::optional<std::string_view>>(views.begin(), views.end()));
                });
            EXPECT_EQ(found, data.block_exists(blocks[block].first)) << blocks[block].first;
        }
        WALK lines;
        for (const auto& [block, views] : kept)
        {
            VALUES values;
            for (const auto& view : views)
                values.push_back(view ? std::optional<std::string>(*view) : std::nullopt);
            lines.emplace_back(block, values);
        }
        return lines;
    };

    const TEMP_DIR dir;
    const std::string path = dir.write("walk.wtr", "ZAN_IMPORT_VERSION,2\n"
                                                   "BLOCK,A,x,1,y,2\n"
                                                   "BLOCK,B,p,b1\n"
                                                   "BLOCK,A,x,3,y,4\n"
                                                   "BLOCK,A,x,5,y,6\n"
                                                   "BLOCK,B,q,b2,p,b3\n"
                                                   "BLOCK,A,y,7,x,8\n"
                                                   "BLOCK,A,y,9,x,10\n"
                                                   "BLOCK,A,x,11\n"
                                                   "BLOCK,A,x,\"\",y,12\n"
                                                   "BLOCK,A,x,\"\",y,12\n"
                                                   "VCCIO,1\n");
    const std::optional<std::string> none;
    const auto a_line = [&none](std::optional<std::string> x, std::optional<std::string> y) {
        return std::make_pair(std::size_t(0), VALUES{y, none, x, std::string("A"), x});
    };
    const auto y_line = [](std::optional<std::string> y) { return std::make_pair(std::size_t(4), VALUES{y}); };
    const WALK expected = {
        a_line("1", "2"), a_line("3", "4"), a_line("5", "6"),  a_line("8", "7"),  a_line("10", "9"), a_line("11", none),
        a_line("", "12"), a_line("", "12"), {1, {none, "b1"}}, {1, {"b2", "b3"}}, y_line("2"),       y_line("4"),
        y_line("6"),      y_line("7"),      y_line("9"),       y_line(none),      y_line("12"),      y_line("12"),
    };

    IMPORT_DATA data(path);
    ASSERT_TRUE(data.block_exists("VCCIO"));
    EXPECT_EQ(data.get_num_lines_for_block("VCCIO"), 0u);
    EXPECT_EQ(walk(data), expected);
    const IMPORT_DATA copy(data);
    EXPECT_EQ(walk(copy), expected);

    // The same once the block's hash maps are made.
    ASSERT_NE(data.get_data_for_block("A"), nullptr);
    EXPECT_EQ(walk(data), expected);

    // Nothing to walk.
    EXPECT_FALSE(data.visit_key_views("absent", {"x"}, [](const IMPORT_DATA::KEY_VIEWS&) { ADD_FAILURE(); }));
    EXPECT_TRUE(data.visit_key_views("VCCIO", {}, [](const IMPORT_DATA::KEY_VIEWS&) { ADD_FAILURE(); }));
}

// Blocks whose lines lie among each other's over a large file, some holding
// lines of a shape and some not, unevenly over the file (a block of lines
// that each turn their key order, another that only begins near the end,
// one line of a block far from its others): each block gives its lines in
// order with their values; also with a block held as hash maps.
TEST(ImportData, BlocksWalkedOverALargeFileKeepEachBlocksOrder)
{
    const int lines = 30000;
    const std::vector<std::pair<std::string, std::vector<std::string>>> blocks = {
        {"A", {"x", "y"}}, {"B", {"r", "p", "q"}}, {"C", {"v", "u"}}, {"D", {"d"}}};
    std::string text = "ZAN_IMPORT_VERSION,2\nBLOCK,D,d,first\n";
    for (int line = 0; line < lines; ++line)
    {
        const std::string n = std::to_string(line);
        text += "BLOCK,A,x,a" + n + ",y,b" + n + "\n";
        // The key order turns on every line in the first third.
        if (line % 3 == 0)
            text += line < lines / 3 && line % 2 == 0 ? "BLOCK,B,q,q" + n + ",p,p" + n + ",r,r" + n + "\n"
                                                      : "BLOCK,B,p,p" + n + ",q,q" + n + ",r,r" + n + "\n";
        if (line >= lines * 3 / 4 && line % 2 == 0)
            text += line % 4 == 0 ? "BLOCK,C,u,u" + n + ",v,v" + n + "\n" : "BLOCK,C,v,v" + n + ",u,u" + n + "\n";
    }
    text += "BLOCK,D,d,last\n";

    typedef std::vector<std::vector<std::optional<std::string>>> LINES;
    const auto walk = [&blocks](const IMPORT_DATA& data) {
        std::vector<LINES> by_block(blocks.size());
        for (std::size_t block = 0; block < blocks.size(); ++block)
        {
            EXPECT_TRUE(data.visit_key_views(blocks[block].first, blocks[block].second,
                                             [&](const IMPORT_DATA::KEY_VIEWS& views) {
                                                 by_block[block].emplace_back(views.begin(), views.end());
                                             }));
        }
        return by_block;
    };

    const TEMP_DIR dir;
    IMPORT_DATA data(dir.write("blocks.wtr", text));
    const std::vector<LINES> alone = walk(data);
    ASSERT_EQ(alone[0].size(), static_cast<std::size_t>(lines));
    ASSERT_EQ(alone[1].size(), static_cast<std::size_t>(lines / 3));
    ASSERT_EQ(alone[2].size(), static_cast<std::size_t>(lines / 8));
    EXPECT_EQ(alone[1][1], (std::vector<std::optional<std::string>>{"r3", "p3", "q3"}));
    EXPECT_EQ(alone[2].back(), (std::vector<std::optional<std::string>>{"v" + std::to_string(lines - 2),
                                                                        "u" + std::to_string(lines - 2)}));
    EXPECT_EQ(alone[3], (LINES{{"first"}, {"last"}}));

    data.get_data_for_block("B");
    EXPECT_EQ(walk(data), alone);
}

// A value to decode whose text is the same as the text at its place on the
// block's line before stands for the same value; one whose text differs, or
// that follows a value filed as it stands, is decoded anew, also where only
// decoding makes two values equal. Two blocks in turn keep their columns
// apart.
TEST(ImportData, DecodedValuesRepeatedOrNotFromLineToLine)
{
    struct CASE
    {
        const char* raw;
        const char* value;
    };
    const CASE cases[] = {
        {"\"x\"", "x"},
        {"y", "y"},
        {"\"x\"", "x"},
        {"\"x\"", "x"},
        {"x", "x"},
        {"\"x\"", "x"},
        {"x<_VESSIK_COMMA_>", "x,"},
        {"x<_VESSIK_COMMA_>", "x,"},
        {"\"x<_VESSIK_COMMA_>\"", "x,"},
        {"\"\"", ""},
        {"", ""},
        {"\"\"", ""},
        {"<_VESSIK_DQUOTE_>", "\""},
        {"<", "<"},
        {"<_VESSIK_NEWLINE_>", "\n"},
        {"<_VESSIK_NEWLINE_>", "\n"},
        {"\"x\"", "x"},
    };
    const std::size_t count = std::size(cases);
    std::string text = "ZAN_IMPORT_VERSION,2\n";
    for (std::size_t i = 0; i < count; ++i)
    {
        // Block A has the cases in order, block B from the end; the second
        // column of A holds a fixed decoded value, refiled on the last lines
        // in another key order.
        const CASE& a = cases[i];
        const CASE& b = cases[count - 1 - i];
        if (i + 2 < count)
            text += std::string("BLOCK,A,v,") + a.raw + ",w,\"w\"\n";
        else
            text += std::string("BLOCK,A,w,\"w\",v,") + a.raw + "\n";
        text += std::string("BLOCK,B,v,") + b.raw + "\n";
    }
    const TEMP_DIR dir;
    const IMPORT_DATA data(dir.write("decoded.wtr", text));
    ASSERT_EQ(data.get_num_lines_for_block("A"), count);
    ASSERT_EQ(data.get_num_lines_for_block("B"), count);
    for (std::size_t i = 0; i < count; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(data.get_value_for_key("A", "v", static_cast<int>(i)), cases[i].value);
        EXPECT_EQ(data.get_value_for_key("A", "w", static_cast<int>(i)), "w");
        EXPECT_EQ(data.get_value_for_key("B", "v", static_cast<int>(i)), cases[count - 1 - i].value);
    }
}

// A line that runs on from one chunk of the text read at a time into the
// next, with the chunk's end at each of its bytes in turn (a comma, a double
// quote, an encoded character or a line end on either side of it): the same
// values as a line within a chunk. The line before repeats it, so that its
// values are compared with that line's too.
TEST(ImportData, FieldsOfALineAcrossTheEndOfAChunk)
{
    const std::string line = "BLOCK,b,p,\"v\",q,<_VESSIK_COMMA_>,r,,s,x\"y\"z,t,1<_VESSIK_NEWLINE_>";
    const LINE expected = {{"BLOCK", "b"}, {"p", "v"}, {"q", ","}, {"r", ""}, {"s", "xyz"}, {"t", "1\n"}};
    const std::size_t chunk = MTL_ZIF_STREAMBUF::s_chunk_size;
    const TEMP_DIR dir;
    for (std::size_t into = 0; into <= line.size() + 1; ++into)
    {
        SCOPED_TRACE(into);
        // A filler line sized so that the second copy of the line starts
        // that many bytes before the chunk's end.
        std::string text = "ZAN_IMPORT_VERSION,2\n";
        const std::string filler_head = "BLOCK,f,k,";
        const std::size_t start = chunk - into;
        const std::size_t filler_size = start - text.size() - (line.size() + 1) - filler_head.size() - 1;
        text += filler_head + std::string(filler_size, 'f') + "\n" + line + "\n";
        ASSERT_EQ(text.size(), start);
        // A design file's last line ends too: one without a line end is
        // where the file was cut, and is not read.
        text += line + "\r\n" + line + "\n";
        const IMPORT_DATA data(dir.write("chunk.wtr", text));
        EXPECT_EQ(block_lines(data, "b"), (std::vector<LINE>(3, expected)));
        EXPECT_EQ(data.get_value_for_key("f", "k", 0), std::string(filler_size, 'f'));
    }
}

// Lines of one key order hold each value once while it repeats from line to
// line: columns that never change (longer than a byte reaches back), change
// every line, change in runs, alternate, or are empty at times; the key order
// changing half-way; blocks of 256 and 257 keys beside. Every value reads back
// by line and key, walking the block, through the hash maps, in a copy, and
// from the file written again.
TEST(ImportData, ValuesRepeatedFromTheLineBeforeAcrossLongRunsOfLines)
{
    const int lines = 20000;
    const std::vector<std::string> keys = {"fixed", "row", "run", "turn", "gap"};
    const auto value = [](int line, std::size_t column) -> std::string {
        switch (column)
        {
        case 0:
            return "clk_main";
        case 1:
            return "r" + std::to_string(line);
        case 2:
            return "run" + std::to_string(line / 7);
        case 3:
            return line % 2 == 0 ? "even" : "odd";
        default:
            return line % 500 < 3 ? "" : "g" + std::to_string(line / 1000);
        }
    };
    const auto wide_value = [](int line, int key) {
        return key == 100 ? std::to_string(line) : "w" + std::to_string(key);
    };
    std::string text = "ZAN_IMPORT_VERSION,2\n";
    for (int line = 0; line < lines; ++line)
    {
        // The key order turns round from the middle on.
        text += "BLOCK,A";
        for (std::size_t at = 0; at < keys.size(); ++at)
        {
            const std::size_t column = line < lines / 2 ? at : keys.size() - 1 - at;
            text += "," + keys[column] + "," + value(line, column);
        }
        text += "\n";
        if (line % 40 == 0)
        {
            for (const int size : {256, 257})
            {
                text += "BLOCK,W" + std::to_string(size);
                for (int key = 0; key < size; ++key)
                    text += ",k" + std::to_string(key) + "," + wide_value(line, key);
                text += "\n";
            }
        }
    }
    const TEMP_DIR dir;
    const IMPORT_DATA data(dir.write("runs.wtr", text));

    const auto check = [&](const IMPORT_DATA& read) {
        ASSERT_EQ(read.get_num_lines_for_block("A"), static_cast<unsigned>(lines));
        int line = 0;
        EXPECT_TRUE(read.visit_key_views("A", keys, [&](const IMPORT_DATA::KEY_VIEWS& views) {
            for (std::size_t column = 0; column < keys.size(); ++column)
            {
                ASSERT_TRUE(views[column].has_value());
                ASSERT_EQ(*views[column], value(line, column)) << "line " << line << " key " << keys[column];
            }
            ++line;
        }));
        EXPECT_EQ(line, lines);
        for (int at = 0; at < lines; at += 97)
        {
            for (std::size_t column = 0; column < keys.size(); ++column)
                ASSERT_EQ(read.get_value_for_key("A", keys[column], at), value(at, column)) << "line " << at;
        }
        for (const int size : {256, 257})
        {
            const std::string block = "W" + std::to_string(size);
            ASSERT_EQ(read.get_num_lines_for_block(block), static_cast<unsigned>(lines / 40));
            for (int at = 0; at < lines / 40; ++at)
            {
                for (const int key : {0, 100, size - 1})
                {
                    ASSERT_EQ(read.get_value_for_key(block, "k" + std::to_string(key), at), wide_value(at * 40, key))
                        << block << " line " << at;
                }
            }
        }
    };
    check(data);
    check(IMPORT_DATA(data));
    const std::string written = (dir.path() / "written.wtr").string();
    data.export_zan(written);
    check(IMPORT_DATA(written));

    // The hash maps hold the same.
    const std::vector<LINE> hashed = block_lines(data, "A");
    ASSERT_EQ(hashed.size(), static_cast<std::size_t>(lines));
    for (int line = 0; line < lines; line += 13)
    {
        for (std::size_t column = 0; column < keys.size(); ++column)
            ASSERT_EQ(hashed[line].at(keys[column]), value(line, column)) << "line " << line;
    }
}

// Lines that mostly repeat the line before with a few characters changed (a
// value, a key, the block name, the size of a value, an escaped value), of
// one block or of blocks in turn, are filed as the same lines read one by
// one: each line here also read with an empty line after it, which no line
// repeats.
TEST(ImportData, LinesThatChangeAFewCharactersOfTheLineBefore)
{
    std::mt19937 random(11);
    // Each place's keys share a first letter of their own, so that changed
    // keys stay distinct on a line.
    std::string line = "BLOCK,ram,aa0,top|core|blk_0000,bb0,clk_main,cc0,\"dual\" port,dd0,a<_VESSIK_COMMA_>b,ee0,36";
    const std::string changes = "0123456789";
    std::string text = "ZAN_IMPORT_VERSION,2\n";
    std::string spaced = text + "\n";
    std::set<std::string> blocks;
    for (int at = 0; at < 3000; ++at)
    {
        std::string next = line;
        for (unsigned change = random() % 3; change > 0; --change)
        {
            const std::size_t place = random() % next.size();
            if (random() % 30 == 0)
            {
                // Another block, a value one longer or one shorter.
                const std::size_t comma = next.find(',', place);
                if (comma != std::string::npos && comma > 6)
                    random() % 2 == 0 ? next.insert(comma, "9") : next.erase(comma - 1, 1);
            }
            else if (next[place] >= '0' && next[place] <= '9')
            {
                next[place] = changes[random() % changes.size()];
            }
            else if (place >= 6 && place <= 8)
            {
                next[6] = random() % 2 == 0 ? 'r' : 'x';
            }
        }
        // The first half of the lines goes through three blocks in turn.
        if (at < 1500 && next[9] == ',')
            next[7] = "abc"[at % 3];
        if (next.find(",,") != std::string::npos || next.find(",\n") != std::string::npos)
            continue;
        text += next + "\n";
        spaced += next + "\n\n";
        blocks.insert(next.substr(6, next.find(',', 6) - 6));
        line = next;
    }
    const TEMP_DIR dir;
    const IMPORT_DATA read(dir.write("similar.wtr", text));
    const IMPORT_DATA one_by_one(dir.write("spaced.wtr", spaced));
    std::size_t lines = 0;
    for (const std::string& block : blocks)
    {
        SCOPED_TRACE(block);
        EXPECT_EQ(block_lines(read, block), block_lines(one_by_one, block));
        lines += read.get_num_lines_for_block(block);
    }
    EXPECT_GT(lines, 2000u);
}

// The memory of tables that are gone serves the next tables read: files read
// in turn, and copies, hold each their own values, whether they live at once
// or one after another.
TEST(ImportData, FilesReadInTurnHoldTheirOwnValues)
{
    const TEMP_DIR dir;
    const auto design = [&dir](const std::string& name, int lines) {
        std::string text = "ZAN_IMPORT_VERSION,2\n";
        for (int line = 0; line < lines; ++line)
            text += "BLOCK,b" + std::to_string(line % 3) + ",k," + name + std::to_string(line) + ",q,x\n";
        return dir.write(name + ".wtr", text);
    };
    const auto expect_values = [](const IMPORT_DATA& data, const std::string& name, int lines) {
        EXPECT_EQ(data.get_num_lines_for_block("b0") + data.get_num_lines_for_block("b1") +
                      data.get_num_lines_for_block("b2"),
                  static_cast<unsigned>(lines));
        for (const int line : {0, 1, lines / 2, lines - 1})
        {
            EXPECT_EQ(data.get_value_for_key("b" + std::to_string(line % 3), "k", line / 3),
                      name + std::to_string(line));
        }
    };
    const std::string first = design("first", 60000);
    const std::string second = design("second", 40000);
    std::optional<IMPORT_DATA> kept;
    for (int round = 0; round < 3; ++round)
    {
        {
            const IMPORT_DATA data(first);
            expect_values(data, "first", 60000);
            kept.emplace(data);
        }
        const IMPORT_DATA data(second);
        expect_values(data, "second", 40000);
        expect_values(*kept, "first", 60000);
        kept.reset();
    }
}

// Files of more blocks than are looked up at once, their lines mixed with
// lines of other kinds (regulators, one-line blocks, block names that
// decode, a line of no block, a block named like a one-line block): each block
// keeps its lines in order, and the blocks are written in the order they
// first appear.
TEST(ImportData, BlocksFirstSeenInOrderAcrossManyLookups)
{
    std::string text = "ZAN_IMPORT_VERSION,2\n";
    std::vector<std::string> order;
    std::map<std::string, std::vector<std::string>> lines;
    const auto add = [&](const std::string& name, const std::string& line, const std::string& value) {
        if (lines.find(name) == lines.end())
            order.push_back(name);
        lines[name].push_back(value);
        text += line + "\n";
    };
    for (int i = 0; i < 5000; ++i)
    {
        const std::string n = std::to_string(i);
        if (i % 7 == 0)
            add("a", "BLOCK,a,v," + n, n);
        else if (i == 1500)
            add("DOVRIANT_REGULATOR", "DOVRIANT_REGULATOR,r" + n + ",v," + n, n);
        else if (i == 2500)
            add("VCCIO", "VCCIO,x,v," + n, n);
        else if (i == 3000)
            add("q", "BLOCK,\"q\",v," + n, n);
        else if (i == 3501)
            text += "title" + n + "," + n + "\n";
        else if (i % 11 == 0)
            add("VCCPD", "BLOCK,VCCPD,v," + n, n);
        else
            add("b" + std::to_string(i % 2000), "BLOCK,b" + std::to_string(i % 2000) + ",v," + n, n);
    }
    const TEMP_DIR dir;
    IMPORT_DATA data(dir.write("mixed.wtr", text));
    for (const auto& [name, values] : lines)
    {
        SCOPED_TRACE(name);
        std::vector<std::string> read;
        EXPECT_TRUE(data.visit_key_views(name, {"v"}, [&read](const IMPORT_DATA::KEY_VIEWS& line) {
            read.emplace_back(line[0].value_or("(none)"));
        }));
        EXPECT_EQ(read, values);
    }
    // A design file of our own holds no header line: the one line of no
    // block is named, not read.
    EXPECT_EQ(data.get_header_data("title3501"), "");
    ASSERT_EQ(data.get_foreign_lines().named.size(), 1u);
    EXPECT_EQ(data.get_foreign_lines().named.front(), std::make_pair(3503, std::string("title3501,3501")));

    const std::string saved = (dir.path() / "saved.wtr").string();
    data.export_zan(saved);
    std::vector<std::string> written;
    std::ifstream file(saved);
    for (std::string line; std::getline(file, line);)
    {
        if (line.rfind("BLOCK,", 0) != 0)
            continue;
        const std::string name = line.substr(6, line.find(',', 6) - 6);
        if (written.empty() || written.back() != name)
            written.push_back(name);
    }
    EXPECT_EQ(written, order);
}

// A failure after many blocks: the first failure in the order of the file is
// the one told, and the lines before the failing line stay filed, with the
// failing line's block made when the line is a block line.
TEST(ImportData, FailuresAfterManyBlocksKeepWhatCameBefore)
{
    std::string before = "ZAN_IMPORT_VERSION,2\n";
    for (int i = 0; i < 3000; ++i)
        before += "BLOCK,b" + std::to_string(i % 2500) + ",v," + std::to_string(i) + "\n";
    const std::string after = "BLOCK,late,x,1,x,2\n";
    const int line = 3002;
    const TEMP_DIR dir;
    const std::string at_line = "Error reading line " + std::to_string(line) + " of import file " +
                                (dir.path() / "bad.wtr").string() + ". ";
    const struct
    {
        std::string failing;
        std::string message;
        const char* block; // the failing line's block, or null
    } cases[] = {
        {"BLOCK,new,k,1,k,2", at_line + "Key \"k\" is repeated on the line:\n\t\"BLOCK,new,k,1,k,2\"", "new"},
        {"BLOCK,b7,k,1,k,2,,", at_line + "Key \"k\" is repeated on the line:\n\t\"BLOCK,b7,k,1,k,2,,\"", "b7"},
        {"BLOCK,new,k,1,,", s_spreadsheet_message, "new"},
        {"BLOCK,new,k,1,,x", at_line + "The line contains data in unexpected format.", "new"},
        {"RAIL_VOLTAGES,a,b,1,b,2", at_line + "Key \"b\" is repeated on the line:\n\t\"RAIL_VOLTAGES,a,b,1,b,2\"",
         "RAIL_VOLTAGES"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.failing);
        IMPORT_DATA data;
        expect_failure([&] { data.load_data(dir.write("bad.wtr", before + c.failing + "\n" + after)); }, c.message);
        EXPECT_EQ(data.get_num_lines_for_block("b0"), 2u);
        EXPECT_EQ(data.get_value_for_key("b499", "v", 1), "2999");
        EXPECT_EQ(data.get_num_lines_for_block("b2499"), 1u);
        if (c.block != nullptr)
        {
            EXPECT_TRUE(data.block_exists(c.block));
            EXPECT_EQ(data.get_num_lines_for_block(c.block), std::string(c.block) == "b7" ? 2u : 0u);
        }
        EXPECT_FALSE(data.block_exists("late"));
    }
}

// The values that a walk reads in place stay valid when the hash maps of the
// block are made, for lines read from a file and lines the program added.
TEST(ImportData, ValuesReadInPlaceOutliveTheMakingOfHashMaps)
{
    const TEMP_DIR dir;
    const std::string value(200, 'v');
    IMPORT_DATA data(dir.write("read.wtr", "ZAN_IMPORT_VERSION,2\nBLOCK,R,k," + value + "\n"));
    data.add_block_data_pairs("A", LINE{{"k", value}});
    for (const char* block : {"A", "R"})
    {
        std::vector<std::string_view> values;
        data.visit_key_views(block, {"k"},
                             [&values](const IMPORT_DATA::KEY_VIEWS& line) { values.push_back(*line[0]); });
        ASSERT_NE(data.get_data_for_block(block), nullptr);
        // Memory given back is taken again at once.
        const std::vector<std::string> taken(8, std::string(value.size(), 'x'));
        ASSERT_EQ(values.size(), 1u);
        EXPECT_EQ(values.front(), value) << block;
    }
}

// Lines that the program adds, as pairs or as hash maps, answer queries,
// copy, make hash maps and save with their pairs in the order their maps give
// them, blocks in turn and values of every kind included.
TEST(ImportData, LinesAddedByTheProgramKeepTheirPairsInOrder)
{
    const TEMP_DIR dir;
    std::vector<std::pair<std::string, LINE>> lines;
    for (int row = 0; row < 40; ++row)
    {
        LINE line;
        for (int key = 0; key < 3 + row % 29; ++key)
            line["key_" + std::to_string(key * 7 % 31)] = std::to_string(row * key);
        lines.emplace_back(row % 3 == 1 ? "B" : "A", std::move(line));
    }
    lines.emplace_back("A", LINE{{"value", std::string("a,b\nc\r\nd\"e<_VESSIK_COMMA_>f\0g", 27)}, {"BLOCK", "other"}});
    lines.emplace_back("A", LINE{{"empty", ""}, {"k", "<"}});

    IMPORT_DATA as_hashes;
    IMPORT_DATA as_pairs;
    for (IMPORT_DATA* data : {&as_hashes, &as_pairs})
        data->add_header_data(IMPORT_DATA::s_zan_version_string, "2");
    for (const auto& [block, line] : lines)
    {
        as_hashes.add_block_data_line(block, new LINE(line));
        as_pairs.add_block_data_pairs(block, line);
    }
    const std::string hashes_path = (dir.path() / "hashes.wtr").string();
    const std::string pairs_path = (dir.path() / "pairs.wtr").string();
    as_hashes.export_zan(hashes_path);
    as_pairs.export_zan(pairs_path);
    EXPECT_EQ(read_file(pairs_path), read_file(hashes_path));

    typedef std::vector<std::pair<std::string, std::string>> PAIRS;
    std::vector<PAIRS> expected;
    for (const auto& [block, line] : lines)
        if (block == "A")
            expected.emplace_back(line.begin(), line.end());
    const IMPORT_DATA copy(as_pairs);
    for (const IMPORT_DATA* data :
         {static_cast<const IMPORT_DATA*>(&as_pairs), static_cast<const IMPORT_DATA*>(&as_hashes), &copy})
    {
        std::vector<PAIRS> visited;
        EXPECT_TRUE(data->visit_line_views("A", [&](const IMPORT_DATA::LINE_VIEWS& pairs) {
            visited.emplace_back();
            for (const auto& [key, value] : pairs)
                visited.back().emplace_back(*key, value);
        }));
        EXPECT_EQ(visited, expected);
        EXPECT_EQ(data->get_num_lines_for_block("B"), 13u);
        EXPECT_EQ(data->get_value_for_key("B", "key_7", 1), "4");
        EXPECT_EQ(data->get_value_for_key("A", "k", static_cast<int>(expected.size()) - 1), "<");
        EXPECT_TRUE(data->key_exists_in_data("A", "key_0"));
    }

    // The hash maps hold the same; later lines join them.
    EXPECT_EQ(block_lines(copy, "A"), block_lines(as_hashes, "A"));
    IMPORT_DATA grown(copy);
    as_hashes.add_block_data_line("A", new LINE{{"k", "last"}});
    grown.add_block_data_pairs("A", LINE{{"k", "last"}});
    EXPECT_EQ(block_lines(grown, "A"), block_lines(as_hashes, "A"));

    // Added lines and lines read from files join a block in the order they
    // come.
    IMPORT_DATA read(dir.write("read.wtr", "ZAN_IMPORT_VERSION,2\nBLOCK,R,k,1\n"));
    read.add_block_data_pairs("R", LINE{{"k", "2"}});
    read.add_block_data_pairs("P", LINE{{"k", "3"}});
    read.load_data(dir.write("more.wtr", "ZANTHEM_FILE_FORMAT_VERSION,1\nBLOCK,P,k,4\nBLOCK,R,k,5\n"));
    read.add_block_data_pairs("P", LINE{{"k", "6"}});
    for (const auto& [block, values] : {std::pair<std::string, std::vector<std::string>>{"R", {"1", "2", "5"}},
                                        std::pair<std::string, std::vector<std::string>>{"P", {"3", "4", "6"}}})
    {
        ASSERT_EQ(read.get_num_lines_for_block(block), values.size()) << block;
        for (std::size_t index = 0; index < values.size(); ++index)
            EXPECT_EQ(read.get_value_for_key(block, "k", static_cast<int>(index)), values[index]) << block;
    }
}
