/*
 * Checks the reader for indented text trees and the node tree built on top of it. UTN_TREE_FILE
 * turns the lines into a flat list of entries with depth and parent index, accepts free names, and
 * reads plain or gzip data alike. UTN_MICRO_TNODES_DAG::read adds that names must be known node
 * types and differ among siblings. Faults throw a message that starts with the path and, where one
 * applies, the line. Most tests compare complete messages, so their wording is part of the
 * contract.
 */
#include "hrx_utn/utn_micro_tnodes_dag.h"
#include "hrx_utn/utn_tree_file.h"

#include "gzip.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Free names, every kind of value, comments, blank lines and nesting.
const char* const s_table_text = "# thermal parts\n"
                                 "\n"
                                 "part_A1 = \"u0\"   # the core die\n"
                                 "  grid = 4\n"
                                 "    x = -1.5e2\n"
                                 "\n"
                                 "    y = +3\n"
                                 "  # a comment between siblings, at any indentation\n"
                                 "  u0:sensor.1-b\n"
                                 "sensor = \"has # and = inside\"\n"
                                 "  empty = \"\"\n";

// One row of the expected flat list, in file order. Values are left out because they differ in
// kind and are checked one by one.
struct EXPECTED_ENTRY
{
    const char* name;
    // Counted from 1 over the lines of the file, blank lines and comments included.
    int line;
    int depth;
    // Index of the parent in the same list, or -1 at the top level. A parent stands before its
    // children, as it does in the file.
    int parent;
};

// Runs the action and returns the text of its runtime_error. Exceptions of other types pass
// through and fail the test.
std::string message_of(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    // Differs from any message expected below, so an action that does not throw shows up as a
    // plain mismatch.
    return "(no failure)";
}

bool same_entries(const UTN_TREE_FILE& a, const UTN_TREE_FILE& b)
{
    // The sizes must agree before the loop, which uses one index for both lists.
    if (a.get_entries().size() != b.get_entries().size())
        return false;
    for (std::size_t i = 0; i < a.get_entries().size(); ++i)
    {
        const UTN_TREE_FILE::ENTRY& x = a.get_entries()[i];
        const UTN_TREE_FILE::ENTRY& y = b.get_entries()[i];
        // Kinds are compared before values. The next check picks its accessor from x alone, and
        // the wrong accessor on y would throw.
        if (x.name != y.name || x.line != y.line || x.depth != y.depth || x.parent != y.parent ||
            x.value.get_kind() != y.value.get_kind())
            return false;
        // Texts compare as text; ints, floats and empty values go through to_float, which refuses
        // a text.
        if (x.value.get_kind() == UTN_VARIANT::KIND::TEXT ? x.value.get_text() != y.value.get_text()
                                                          : x.value.to_float() != y.value.to_float())
            return false;
    }
    return true;
}
} // namespace

TEST(UtnTreeFile, ReadsNestingValuesAndComments)
{
    TEMP_DIR dir;
    const UTN_TREE_FILE file(dir.write("parts.pdb", s_table_text));
    const std::vector<UTN_TREE_FILE::ENTRY>& entries = file.get_entries();

    const EXPECTED_ENTRY expected[] = {
        {"part_A1", 3, 0, -1}, {"grid", 4, 1, 0}, {"x", 5, 2, 1},     {"y", 7, 2, 1},
        {"u0:sensor.1-b", 9, 1, 0}, {"sensor", 10, 0, -1}, {"empty", 11, 1, 5},
    };
    // Stops on a wrong count, since the loop and the checks after it index both lists.
    ASSERT_EQ(entries.size(), std::size(expected));
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ(entries[i].name, expected[i].name) << i;
        EXPECT_EQ(entries[i].line, expected[i].line) << i;
        EXPECT_EQ(entries[i].depth, expected[i].depth) << i;
        EXPECT_EQ(entries[i].parent, expected[i].parent) << i;
    }

    EXPECT_EQ(entries[0].value.get_text(), "u0");
    // The spelling decides the kind: "4" and "+3" become ints, while "-1.5e2" has a fraction and
    // an exponent and becomes the float -150.
    EXPECT_EQ(entries[1].value.get_kind(), UTN_VARIANT::KIND::INT);
    EXPECT_EQ(entries[1].value.get_int(), 4);
    EXPECT_EQ(entries[2].value.get_kind(), UTN_VARIANT::KIND::FLOAT);
    EXPECT_EQ(entries[2].value.to_float(), -150.0F);
    EXPECT_EQ(entries[3].value.get_int(), 3);
    // A line without "=" holds no value, which differs from the empty text of the last entry:
    // get_text would throw here but returns "" there.
    EXPECT_TRUE(entries[4].value.is_none());
    // Inside quotes "#" starts no comment and "=" separates nothing.
    EXPECT_EQ(entries[5].value.get_text(), "has # and = inside");
    EXPECT_EQ(entries[6].value.get_text(), "");
}

TEST(UtnTreeFile, GzipWindowsLineEndsAndByteOrderMarkReadTheSame)
{
    TEMP_DIR dir;
    const UTN_TREE_FILE plain(dir.write("parts.pdb", s_table_text));

    // The three bytes of the UTF-8 byte order mark, which must not become part of the first line.
    std::string windows = "\xEF\xBB\xBF";
    for (const char* c = s_table_text; *c != '\0'; ++c)
        windows += *c == '\n' ? std::string("\r\n") : std::string(1, *c);
    // One of the three is not packed but is still written under a .gz name, so the reader has to
    // recognise gzip by the content and not by the file name.
    for (const std::string& bytes : {gzip(s_table_text), windows, gzip(windows)})
    {
        const UTN_TREE_FILE other(dir.write("other.pdb.gz", bytes));
        EXPECT_TRUE(same_entries(plain, other));
    }

    const std::string tree_text = "power_db\n  la_lab\n    le_comb = 0.5\n";
    const auto from_plain = UTN_MICRO_TNODES_DAG::read(dir.write("tree.pdb", tree_text));
    const auto from_gzip = UTN_MICRO_TNODES_DAG::read(dir.write("tree.pdb.gz", gzip(tree_text)));
    for (const auto* tree : {from_plain.get(), from_gzip.get()})
    {
        ASSERT_NE(tree->get_root(), nullptr);
        // Three lines give three nodes, and the root that stands above them is the fourth.
        EXPECT_EQ(tree->get_node_count(), 4U);
        // 3761, 20300 and 20310 are the types of power_db, la_lab and le_comb in this text.
        const UTN_DAG_NODE* la_lab = tree->get_root()->move_to_node(2, 3761, 20300);
        ASSERT_NE(la_lab, nullptr);
        EXPECT_EQ(la_lab->get_data(20310).to_float(), 0.5F);
    }
}

TEST(UtnTreeFile, FaultsNameTheFileTheLineAndTheFault)
{
    const struct
    {
        const char* text;
        int line;
        const char* fault;
    } cases[] = {
        {"power_db\n   la_lab\n", 2,
         "bad indentation: two blanks per level, at most one level deeper than the line before"},
        {"power_db\n    la_lab\n", 2,
         "bad indentation: two blanks per level, at most one level deeper than the line before"},
        {"# first\n  power_db\n", 2,
         "bad indentation: two blanks per level, at most one level deeper than the line before"},
        {"power_db\n\tla_lab\n", 2,
         "bad indentation: a tab character in the indentation (indent with two blanks per level)"},
        {"power_db =   # none\n", 1, "bad value: \"=\" without a value after \"power_db\""},
        {"power_db = abc\n", 1,
         "bad value \"abc\": a number within the float range (an int within 32 bits) or a text in double quotes"},
        {"power_db = 1e39\n", 1,
         "bad value \"1e39\": a number within the float range (an int within 32 bits) or a text in double quotes"},
        {"power_db = 2147483648\n", 1,
         "bad value \"2147483648\": a number within the float range (an int within 32 bits) or a text in double "
         "quotes"},
        {"power_db = nan\n", 1,
         "bad value \"nan\": a number within the float range (an int within 32 bits) or a text in double quotes"},
        {"power_db = 0x10\n", 1,
         "bad value \"0x10\": a number within the float range (an int within 32 bits) or a text in double quotes"},
        {"power_db = \"open\n", 1, "bad value \"open: the text has no closing double quote"},
        {"power_db = 1 2\n", 1, "bad value: unexpected text \"2\" after the value of \"power_db\""},
        {"power_db = \"a\"b\n", 1, "bad value: unexpected text \"b\" after the value of \"power_db\""},
        {"power_db = \"a\tb\"\n", 1, "bad value: a control character in the text of \"power_db\""},
        {"power_db la_lab\n", 1,
         "unexpected text \"la_lab\" after the name \"power_db\" (a line is \"name\" or \"name = value\")"},
        {"  \n= 5\n", 2, "a name is missing at the start of the line"},
    };
    TEMP_DIR dir;
    for (const auto& c : cases)
    {
        const std::string path = dir.write("bad.pdb", c.text);
        // Built in full rather than searched for in parts, so path, line and wording must match
        // exactly.
        const std::string expected = path + ", line " + std::to_string(c.line) + ": " + c.fault;
        EXPECT_EQ(message_of([&] { UTN_TREE_FILE file(path); }), expected) << c.text;
        // The tree reader stops at the same fault.
        EXPECT_EQ(message_of([&] { UTN_MICRO_TNODES_DAG::read(path); }), expected) << c.text;
    }
}

TEST(UtnTreeFile, TreeNamesAreNodeTypesUniqueAmongSiblings)
{
    TEMP_DIR dir;
    // The fault begins at ", line" because the path is known only once the file is written. In the
    // second case le_comb stands between the two siblings, so the check must cover all earlier
    // children of the parent and not just the line before. Upper case does not hide a repeat,
    // since both spellings give the same type.
    const struct
    {
        const char* text;
        const char* fault;
    } cases[] = {
        {"power_db\n  la_lab\n  no_such_type = 1\n", ", line 3: unknown node type \"no_such_type\""},
        {"power_db\n  la_lab\n    le_comb\n  LA_LAB\n",
         ", line 4: \"LA_LAB\" repeats the node type of its sibling on line 2"},
        {"BLOCK\nblock = 2\n", ", line 2: \"block\" repeats the node type of its sibling on line 1"},
    };
    for (const auto& c : cases)
    {
        const std::string path = dir.write("tree.pdb", c.text);
        EXPECT_EQ(message_of([&] { UTN_MICRO_TNODES_DAG::read(path); }), path + c.fault) << c.text;
    }

    // The same type under different parents, and any case of a name.
    const auto tree = UTN_MICRO_TNODES_DAG::read(dir.write("ok.pdb", "Power_DB\n  la_lab\n    LA_LAB = 7\n"));
    // Uniqueness holds per parent only, so la_lab may hold another la_lab. The path names that
    // type twice to reach the inner one.
    EXPECT_EQ(tree->get_root()->move_to_node(3, 3761, 20300, 20300)->get_stored_value().get_int(), 7);
}

TEST(UtnTreeFile, TreeNodesKnowTheirFileAndLine)
{
    TEMP_DIR dir;
    const std::string path = dir.write("tree.pdb", "# levels\npower_db\n\n  la_lab = 2\n");
    const auto tree = UTN_MICRO_TNODES_DAG::read(path);
    EXPECT_EQ(tree->get_path(), path);
    const UTN_DAG_NODE* root = tree->get_root();
    const UTN_DAG_NODE* la_lab = root->move_to_node(2, 3761, 20300);
    ASSERT_NE(la_lab, nullptr);
    EXPECT_EQ(la_lab->get_source_path(), path);
    EXPECT_EQ(la_lab->get_source_line(), 4);
    EXPECT_EQ(root->get_child(3761)->get_source_line(), 2);
    // error builds the exception and returns it without throwing, so the caller decides when to
    // throw.
    EXPECT_EQ(std::string(la_lab->error("bad level").what()), path + ", line 4: bad level");
    // The root stands for the whole file.
    EXPECT_EQ(std::string(root->error("no model").what()), path + ": no model");

    // A node built in code has no place.
    const UTN_DAG_NODE built(3761);
    EXPECT_EQ(built.get_source_path(), "");
    EXPECT_EQ(built.get_source_line(), 0);
    EXPECT_EQ(std::string(built.error("no model").what()), "no model");
}

// Such a file is valid: the tree object exists, but its root is null, so callers must check the
// root too. The comment with three blanks shows that indentation does not matter on comment lines.
TEST(UtnTreeFile, FileWithoutNodeLinesGivesAnEmptyTree)
{
    TEMP_DIR dir;
    for (const char* text : {"", "\n\n", "# only a comment\n   # and another\n"})
    {
        const auto tree = UTN_MICRO_TNODES_DAG::read(dir.write("empty.pdb", text));
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->get_root(), nullptr) << text;
    }
}

// The content is nothing but "#", which parses as a comment, so in these files only the size or
// the packing can cause a fault.
TEST(UtnTreeFile, UnreadableAndOversizedFiles)
{
    TEMP_DIR dir;
    const std::string absent = (dir.path() / "absent.pdb").string();
    EXPECT_EQ(message_of([&] { UTN_TREE_FILE file(absent); }), absent + ": cannot be opened");

    const std::size_t limit = 64;
    // One byte above the limit; the 64-byte file below shows that the limit itself is still
    // allowed.
    const std::string big = dir.write("big.pdb", std::string(65, '#'));
    EXPECT_EQ(message_of([&] { UTN_TREE_FILE file(big, limit); }), big + ": the file is larger than 64 bytes");
    const std::string at_limit = dir.write("at_limit.pdb", std::string(64, '#'));
    EXPECT_NO_THROW(UTN_TREE_FILE(at_limit, limit));

    // Unpacked beyond the limit, and damaged gzip data.
    const std::string bomb = dir.write("bomb.pdb.gz", gzip(std::string(4096, '#')));
    // Half of a gzip stream, so unpacking ends before the data does.
    std::string damaged = gzip(std::string(4096, '#'));
    damaged.resize(damaged.size() / 2);
    const std::string broken = dir.write("broken.pdb.gz", damaged);
    // 4096 equal bytes pack into far fewer, so the limit has to hold for the unpacked size and not
    // just for the size on disk. Both kinds of file are expected to name the limit in their
    // message.
    for (const std::string& path : {bomb, broken})
    {
        const std::string message = message_of([&] { UTN_TREE_FILE file(path, limit); });
        // rfind with position 0 can match only at the start, so this asks whether the message
        // begins with the path.
        EXPECT_EQ(message.rfind(path + ": ", 0), 0U) << message;
        EXPECT_NE(message.find("64 bytes"), std::string::npos) << message;
    }
}
