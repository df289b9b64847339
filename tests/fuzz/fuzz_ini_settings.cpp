// zan.ini with its scrambled override records. The input is the settings
// text, optionally followed by a NUL byte and override records in plain
// form, which the harness stores scrambled with their checksum as the file
// keeps them; the records are then applied to a small document.
#include "fuzz_support.h"
#include "helpers.h"
#include "ini_scrambler.h"
#include "ini_settings.h"
#include "xml_parser_mddb.h"

#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    std::string ini = input.substr(0, nul);
    if (nul != std::string::npos)
    {
        const std::string records = input.substr(nul + 1);
        ini += "\noverride_xml_data=" +
               scramble_ini_value(records + "%CHECKSUM%" +
                                  HELPERS::unsigned_to_string(HELPERS::crc32_of_string(records))) +
               "%\n";
    }
    FUZZ::write_file("ini/zan.ini", ini);

    FUZZ::refused_cleanly([] {
        INI_SETTINGS settings = INI_SETTINGS::get();
        settings.parse_ini((FUZZ::work_dir() / "ini").string());
        XML_PARSER_MDDB parser;
        parser.set_overrides(settings);
        std::istringstream document("<ROOT>\n<GROUP VALUE=\"G1\"><ITEM VALUE=\"A\"/></GROUP>\n<ABC/></ROOT>\n");
        parser.load_stream(document);
        parser.get_tree();
    });
    return 0;
}
