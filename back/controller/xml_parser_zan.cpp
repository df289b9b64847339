#include "xml_parser_zan.h"

#include "ksb_gen/gen_paths.h"
#include "zan_exception.h"

namespace
{
const char s_architecture_key_text[] = "arch_<family>.wtrdb unenciphered";
static_assert(sizeof(s_architecture_key_text) == XML_PARSER_ZAN::s_key_length + 1, "the key has 32 bytes");

const std::string s_document_name = "ARCHITECTURE";
const std::string s_id_attribute = "NAME";
const std::string s_data_folder = "wtr";

// The family's internal name in lower case; empty outside the known families.
std::string get_family_file_label(ZAN_FAMILY family)
{
    switch (family)
    {
    case ZAN_FAMILY::ONDREL10GX:
        return "ondrel10gx";
    case ZAN_FAMILY::WAVENHOLT:
        return "wavenholt";
    case ZAN_FAMILY::KAZRIN:
        return "kazrin";
    case ZAN_FAMILY::JAXMOOR:
        return "jaxmoor";
    default:
        return std::string();
    }
}
} // namespace

std::pair<const unsigned char*, int> XML_PARSER_ZAN::get_family_key(ZAN_FAMILY family)
{
    // Both supported families share one key.
    if (family == ZAN_FAMILY::WAVENHOLT || family == ZAN_FAMILY::KAZRIN)
        return {reinterpret_cast<const unsigned char*>(s_architecture_key_text), s_key_length};
    return {nullptr, 0};
}

void XML_PARSER_ZAN::load(ZAN_FAMILY family)
{
    const std::string family_name = get_family_file_label(family);
    ZAN_ASSERT_MSG(!family_name.empty(), "Invalid family: " + std::to_string(static_cast<int32_t>(family)));

    const std::pair<const unsigned char*, int> key = get_family_key(family);
    FIO_PATH path("arch_" + family_name + ".wtrdb");
    path.cd(gen_get_common_misc_fullpath()).cd(s_data_folder);
    load_file(path.text(), key.first, key.second);
}

void XML_PARSER_ZAN::load_file(const std::string& path, const unsigned char* key, int key_length)
{
    parse_file(path, s_document_name, s_id_attribute, key, key_length);
}
