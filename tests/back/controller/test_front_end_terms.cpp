#include "front_end_terms.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <string>

// The look at a design file's header that tells its family before a model
// exists. A design file of our own that begins as a save does and ends
// before its family block was cut short there: naming its family opens what
// it holds. One whose damage is something else, lines that no save writes
// (text of another kind, bytes that are no text) up to where its family
// block would be, has those lines named, with their numbers and escaped
// text, as the reason it cannot be opened; it was not merely cut short.
TEST(DesignFileHeader, LinesNoSaveWritesAreTheDamageRatherThanTheCut)
{
    const std::string head = "ZAN_IMPORT_VERSION,2.13\nBLOCK,design_begin\n";
    const std::string rows = "BLOCK,dsp_row_group,DSPBlocks,48\n";
    const std::string family = "BLOCK,family_definition,Family,Talvex 10,Device,T10M016\n";
    const struct
    {
        const char* what;
        std::string text;
        const char* family;
        int cut_at;
        const char* problem;
    } cases[] = {
        {"cut", head + rows, "", 3, ""},
        {"cut inside a block line", head + rows + "BLOCK,dsp_ro", "", 4, ""},
        {"text after the begin line", head + rows + "notes of a user\nmore notes\n", "", 0,
         "2 of its lines are neither its version line nor lines of a block: line 4 \"notes of a user\" and line 5 "
         "\"more notes\""},
        {"one line of bytes", head + "\x1b[2J\x07\xff,\x01\n" + rows, "", 0,
         "its line 3 \"\\x1B[2J\\x07\\xFF,\\x01\" is neither its version line nor a line of a block"},
        // Lines end at a return too, as the reader ends them.
        {"many lines", head + "a\rb\r\nc\nd\ne\nf\ng", "", 0,
         "7 of its lines are neither its version line nor lines of a block: line 3 \"a\", line 4 \"b\", line 5 "
         "\"c\", line 6 \"d\", line 7 \"e\" and 2 more"},
        {"a long line", head + std::string(300, 'x') + "\n", "", 0, "its line 3 \""},
        // Lines before the family block are named by the import, which the
        // family opens.
        {"text before the family block", head + "notes\n" + family, "Talvex 10", 0, ""},
        {"text after the family block", head + family + "notes\n", "Talvex 10", 0, ""},
    };
    const TEMP_DIR folder;
    for (const auto& c : cases)
    {
        const DESIGN_FILE_HEADER header = read_design_file_header(folder.write("design.wtr", c.text));
        EXPECT_EQ(header.family, c.family) << c.what;
        EXPECT_EQ(header.cut_before_family_at, c.cut_at) << c.what;
        if (*c.problem == '\0')
            EXPECT_EQ(header.problem, "") << c.what;
        else
            EXPECT_EQ(header.problem.rfind(c.problem, 0), 0u) << c.what << ": " << header.problem;
    }
    // A long line is named with its first 80 characters.
    const DESIGN_FILE_HEADER header =
        read_design_file_header(folder.write("design.wtr", head + std::string(300, 'x') + "\n"));
    EXPECT_NE(header.problem.find("\"" + std::string(80, 'x') + "\"..."), std::string::npos) << header.problem;
}
