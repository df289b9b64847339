#include "xml_parser_db.h"

#include "field_value.h"
#include "ksb_fio/fio_file_system.h"
#include "ksb_gen/gen_paths.h"
#include "moravel_device_data_node.h"
#include "tagged_dom_parser.h"
#include "zan_exception.h"

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/util/XMLString.hpp>

namespace
{
const std::string s_value_attribute = "VALUE";
const std::string s_data_type_attribute = "DATA_TYPE";
const std::string s_user_string_attribute = "USER_STRING";
const std::string s_link_attribute = "LINK";
const std::string s_data_folder = "wtr";
const std::basic_string<XMLCh> s_value_name = string_to_xml(s_value_attribute);
const std::basic_string<XMLCh> s_data_type_name = string_to_xml(s_data_type_attribute);
const std::basic_string<XMLCh> s_user_string_name = string_to_xml(s_user_string_attribute);
const std::basic_string<XMLCh> s_link_name = string_to_xml(s_link_attribute);

// A value of the named type read from the text, with the user string when
// there is one.
std::unique_ptr<FIELD_VALUE> make_value(const std::string& type_name, const std::string& text, const XMLCh* user_string)
{
    std::unique_ptr<FIELD_VALUE> value = FIELD_VALUE::create_from_type_name(type_name);
    value->set_value_from_string(text, true);
    if (user_string != nullptr)
        value->replace_user_string(xml_to_string(user_string));
    return value;
}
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
    TAG_VALUES tag_values;
    return build_node(node, tag_values);
}

std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> XML_PARSER_DB::build_node(const xercesc::DOMNode* node,
                                                                    TAG_VALUES& tag_values) const
{
    if (node->getNodeType() != xercesc::DOMNode::ELEMENT_NODE)
        return nullptr;
    const auto* element = static_cast<const xercesc::DOMElement*>(node);

    auto data_node = std::make_shared<MORAVEL_DEVICE_DATA_NODE>();
    for (const xercesc::DOMNode* child = element->getFirstChild(); child != nullptr; child = child->getNextSibling())
    {
        if (auto child_node = build_node(child, tag_values))
            data_node->add_child(std::move(child_node));
    }

    // Elements inserted by an override record have no line; they show 0.
    const uint64_t* line = m_parser->find_location(element);
    data_node->set_line(line != nullptr ? *line : 0);
    data_node->set_tag(get_node_name(element));

    // The attributes read, found in one pass over the element's attributes.
    const XMLCh* value_text = nullptr;
    const XMLCh* data_type = nullptr;
    const XMLCh* user_string = nullptr;
    const XMLCh* link = nullptr;
    const std::pair<const XMLCh*, const XMLCh**> wanted[] = {{s_value_name.c_str(), &value_text},
                                                             {s_data_type_name.c_str(), &data_type},
                                                             {s_user_string_name.c_str(), &user_string},
                                                             {s_link_name.c_str(), &link}};
    const xercesc::DOMNamedNodeMap* attributes = element->getAttributes();
    const XMLSize_t attribute_count = attributes != nullptr ? attributes->getLength() : 0;
    for (XMLSize_t at = 0; at < attribute_count; ++at)
    {
        const xercesc::DOMNode* attribute = attributes->item(at);
        for (const auto& name : wanted)
        {
            if (xercesc::XMLString::equals(attribute->getNodeName(), name.first))
                *name.second = xml_attribute_value(attribute);
        }
    }

    if (value_text == nullptr && user_string == nullptr)
    {
        // Most elements without a VALUE are containers of a few tags, each
        // of which shares one value.
        std::shared_ptr<const FIELD_VALUE>& shared = tag_values[element->getNodeName()];
        if (shared == nullptr)
            shared = make_value("string", data_node->get_tag(), nullptr);
        data_node->set_value(shared);
    }
    else if (value_text != nullptr)
    {
        // A missing DATA_TYPE fails with the text that names it.
        data_node->set_value(make_value(data_type != nullptr ? xml_to_string(data_type)
                                                             : get_attribute_text(element, s_data_type_attribute),
                                        xml_to_string(value_text), user_string));
    }
    else
    {
        data_node->set_value(make_value("string", data_node->get_tag(), user_string));
    }
    if (link != nullptr)
        data_node->add_link(xml_to_string(link));
    return data_node;
}
