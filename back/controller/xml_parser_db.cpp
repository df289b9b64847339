#include "xml_parser_db.h"

#include "field_value.h"
#include "ksb_fio/fio_file_system.h"
#include "ksb_gen/gen_paths.h"
#include "moravel_device_data_node.h"
#include "tagged_dom_parser.h"
#include "zan_exception.h"

#include <xercesc/dom/DOMElement.hpp>

namespace
{
const std::string s_value_attribute = "VALUE";
const std::string s_data_type_attribute = "DATA_TYPE";
const std::string s_user_string_attribute = "USER_STRING";
const std::string s_link_attribute = "LINK";
const std::string s_data_folder = "wtr";
} // namespace

FIO_PATH XML_PARSER_DB::resolve_path(const std::string& file_name)
{
    const FIO_PATH path(file_name);
    if (FIO_FILE_SYSTEM::exists(path))
        return path;

    FIO_PATH in_data_folder(file_name);
    in_data_folder.cd(gen_get_common_misc_fullpath()).cd(s_data_folder);
    if (FIO_FILE_SYSTEM::exists(in_data_folder))
        return in_data_folder;
    return path;
}

void XML_PARSER_DB::parse_stream_by_value(std::istream& stream,
                                          const std::string& document_name,
                                          const unsigned char* key,
                                          int key_length)
{
    parse_stream(stream, document_name, s_value_attribute, key, key_length);
}

void XML_PARSER_DB::parse_file_by_value(const std::string& file_name,
                                        const std::string& document_name,
                                        const unsigned char* key,
                                        int key_length)
{
    parse_file(file_name, document_name, s_value_attribute, key, key_length);
}

std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> XML_PARSER_DB::get_tree() const
{
    ZAN_ASSERT(m_root != nullptr);
    return build_node(m_root);
}

std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> XML_PARSER_DB::build_node(const xercesc::DOMNode* node) const
{
    if (node->getNodeType() != xercesc::DOMNode::ELEMENT_NODE)
        return nullptr;
    const auto* element = static_cast<const xercesc::DOMElement*>(node);

    auto data_node = std::make_shared<MORAVEL_DEVICE_DATA_NODE>();
    for (const xercesc::DOMNode* child = element->getFirstChild(); child != nullptr; child = child->getNextSibling())
    {
        if (auto child_node = build_node(child))
            data_node->add_child(std::move(child_node));
    }

    // Elements inserted by an override record have no line; they show 0.
    const uint64_t* line = TAGGED_DOM_PARSER::find_node_location(element);
    data_node->set_line(line != nullptr ? *line : 0);
    data_node->set_tag(get_node_name(element));

    std::unique_ptr<FIELD_VALUE> value;
    std::string text;
    if (find_attribute(element, s_value_attribute, text))
    {
        value = FIELD_VALUE::create_from_type_name(get_attribute_text(element, s_data_type_attribute));
    }
    else
    {
        value = FIELD_VALUE::create_from_type_name("string");
        text = data_node->get_tag();
    }
    value->set_value_from_string(text, true);

    std::string user_string;
    if (find_attribute(element, s_user_string_attribute, user_string))
        value->replace_user_string(user_string);
    data_node->set_value(std::move(value));

    std::string link;
    if (find_attribute(element, s_link_attribute, link))
        data_node->add_link(link);
    return data_node;
}
