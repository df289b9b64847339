// What a damaged design file or export holds reaches the user only quoted
// (file_text_quote.h): an escape sequence, a bell, a NUL byte, bytes that
// are no UTF-8 and a long run of bytes, in a version line, a header value,
// an I/O standard or a line of a design, are shown escaped and cut in every
// message, import warning and page error; a NUL byte cuts no message short.

#include "design_model.h"
#include "front_end_terms.h"
#include "read_file.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const std::string s_samples = std::string(WTR_TEST_SOURCE_DIR) + "/../data/samples/";

// The bytes of a damaged file: an escape sequence that clears a terminal, a
// bell, a NUL byte, two bytes that are no UTF-8, a run of 600 bytes.
const std::string s_damage = std::string("\x1b[2J\x07\0\xff\xc3(", 9) + std::string(600, 'Z') + "end";
// Their quote, up to the run.
const std::string s_quoted_damage = "\\x1B[2J\\x07\\x00\\xFF\\xC3(ZZZ";

// The text with its first occurrence of `from` replaced by `to`.
std::string changed(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// No byte of the damage reaches the text as it is: no control byte but a
// line break or a tab, no byte that is no UTF-8 (the front end would show
// it as U+FFFD), no whole run.
void expect_only_quoted(const std::string& text, const std::string& where)
{
    for (std::size_t at = 0; at < text.size(); ++at)
    {
        const auto byte = static_cast<unsigned char>(text[at]);
        EXPECT_FALSE((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F)
            << where << ": byte " << int(byte) << " at " << at << " of\n"
            << text;
    }
    EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << where << "\n" << text;
    EXPECT_EQ(text.find(std::string(250, 'Z')), std::string::npos) << where << "\n" << text;
}

struct CASE
{
    const char* what;
    DESIGN_SAMPLE sample;
    std::string from;
    std::string to;
    // A text the user is told, which quotes the damage after it.
    const char* told;
    bool opens;
};
} // namespace

TEST(FileTextInMessages, DamagedBytesAreQuotedInEveryMessageOfAnOpen)
{
    const DESIGN_SAMPLE serenta{"serenta_sample.wtr", "Serenta", ZAN_FAMILY::WAVENHOLT};
    const DESIGN_SAMPLE talvex10{"talvex10_sample.wtr", "Talvex 10", ZAN_FAMILY::KAZRIN};
    const DESIGN_SAMPLE talvex10_export{"talvex10_export_kz.mwtr", "Talvex 10", ZAN_FAMILY::KAZRIN};
    const std::vector<CASE> cases = {
        // The refusal of the version ends as it ends without the damage.
        {"design version line", serenta, "ZAN_IMPORT_VERSION,4.2", "ZAN_IMPORT_VERSION,4." + s_damage,
         "The file you are trying to open is a version \"4.", false},
        {"export version line", talvex10_export, "ZANTHEM_FILE_FORMAT_VERSION,15",
         "ZANTHEM_FILE_FORMAT_VERSION,15" + s_damage, "in the export version \"15", false},
        {"export family", talvex10_export, "FAMILY,Talvex 10", "FAMILY,Talvex 10" + s_damage,
         "had an invalid import value of \"Talvex 10", true},
        {"export device", talvex10_export, "DEVICE,T10M016", "DEVICE,T10M016" + s_damage, "DEVICE \"T10M016", true},
        {"engineering sample device", talvex10_export, "DEVICE,T10M016", "DEVICE,T10M016" + s_damage + "ES",
         "The \"T10M016", true},
        {"export I/O standard", talvex10_export, "I/O pad#io_standard,1.8 V", "I/O pad#io_standard,1.8 V" + s_damage,
         "\"1.8 V", true},
        {"design I/O standard", talvex10, "IOUSERINPUT_IO_STANDARD,1.8 V", "IOUSERINPUT_IO_STANDARD,1.8 V" + s_damage,
         "the file holds \"1.8 V", true},
        {"design count", serenta, "LOGICUSERINPUT_NUM_FF,180000", "LOGICUSERINPUT_NUM_FF,180000" + s_damage,
         "the file holds \"180000", true},
        {"design line no save writes", serenta, "BLOCK,hidden_part_grades",
         "180000" + s_damage + "\nBLOCK,hidden_part_grades", "The design file is damaged: its line 5 \"180000", true},
    };
    const TEMP_DIR folder;
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string text = changed(read_file(s_samples + c.sample.file), c.from, c.to);
        const std::string file =
            folder.write(std::string("damaged.") + (c.sample.file[0] == 's' ? "wtr" : "mwtr"), text);
        DESIGN_MODEL model(c.sample);
        EXPECT_EQ(model.open(file), c.opens);
        const std::string told = model.shown() + model.errors() + model.warnings();
        expect_only_quoted(told, c.what);
        const std::size_t at = told.find(c.told + s_quoted_damage);
        EXPECT_NE(at, std::string::npos) << told;
        // The quote is cut: "..." follows its end.
        EXPECT_NE(told.find("Z\"...", at), std::string::npos) << told;
        if (!c.opens)
        {
            EXPECT_NE(model.shown().find("Import canceled."), std::string::npos) << model.shown();
        }
    }
}
