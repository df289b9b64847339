// zan.ini with its scrambled override records. The input is the settings
// text, optionally followed by a NUL byte and override records in plain
// form, which the harness stores scrambled with their checksum as the file
// keeps them; the records are then applied to a small device database, read
// into a document and into its tree without one, which must give the same
// tree or the same refusal.
#include "device_data_outline.h"
#include "fuzz_support.h"
#include "helpers.h"
#include "ini_scrambler.h"
#include "ini_settings.h"
#include "xml_parser_mddb.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{
// The outline of the tree that the reader gives, or its refusal. A refusal
// for the memory of the nodes is not compared: a document counts its nodes
// at more than a tree does.
std::string tree_or_refusal(const std::function<std::shared_ptr<MORAVEL_DEVICE_DATA_NODE>()>& read, bool& comparable)
{
    std::string text;
    if (FUZZ::refused_cleanly([&] { text = device_data_outline(*read()); }, &text))
    {
        comparable = comparable && text.find(" has too many nodes for its size") == std::string::npos;
        return "refused: " + text;
    }
    return text;
}
} // namespace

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
    static const std::string s_devices = FUZZ::write_file(
        "ini/devices.wtrdb",
        "<ROOT>\n<GROUP VALUE=\"G1\" DATA_TYPE=\"string\" KIND=\"k\"><ITEM VALUE=\"A\" DATA_TYPE=\"string\"/>"
        "<ITEM VALUE=\"0.50\" DATA_TYPE=\"double\" LINK=\"ROOT|ABC\"/></GROUP>\n<ABC/></ROOT>\n");

    INI_SETTINGS settings = INI_SETTINGS::get();
    if (FUZZ::refused_cleanly([&] { settings.parse_ini((FUZZ::work_dir() / "ini").string()); }))
        return 0;
    bool comparable = true;
    const std::string from_document = tree_or_refusal(
        [&] {
            XML_PARSER_MDDB parser;
            parser.set_overrides(settings);
            parser.load_file(s_devices);
            return parser.get_tree();
        },
        comparable);
    const std::string from_tree = tree_or_refusal(
        [&] {
            XML_PARSER_MDDB parser;
            parser.set_overrides(settings);
            return parser.read_tree_by_value(s_devices, "DEVICE", XML_PARSER_MDDB::s_device_database_key,
                                             XML_PARSER_MDDB::s_key_length);
        },
        comparable);
    if (comparable && from_document != from_tree)
        throw std::logic_error("the override records applied to the document give\n" + from_document +
                               "and applied to the tree without a document\n" + from_tree);
    return 0;
}
