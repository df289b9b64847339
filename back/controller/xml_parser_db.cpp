#include "xml_parser_db.h"

#include "field_value.h"
#include "ksb_fio/fio_file_system.h"
#include "ksb_gen/gen_paths.h"
#include "moravel_device_data_node.h"
#include "tagged_dom_parser.h"
#include "zan_exception.h"

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/util/XMLString.hpp>

#include <algorithm>
#include <exception>
#include <iterator>
#include <string>
#include <vector>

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

XML_PARSER_DB::NODE_ATTRIBUTE XML_PARSER_DB::find_node_attribute(const XMLCh* name)
{
    static const std::basic_string<XMLCh>* const s_names[NODE_ATTRIBUTE_COUNT] = {
        &s_value_name, &s_data_type_name, &s_user_string_name, &s_link_name};
    for (int index = 0; index < NODE_ATTRIBUTE_COUNT; ++index)
    {
        if (xercesc::XMLString::equals(name, s_names[index]->c_str()))
            return static_cast<NODE_ATTRIBUTE>(index);
    }
    return NODE_ATTRIBUTE_COUNT;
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

    // The attributes read, found in one pass over the element's attributes.
    NODE_ATTRIBUTES found = {};
    const xercesc::DOMNamedNodeMap* attributes = element->getAttributes();
    const XMLSize_t attribute_count = attributes != nullptr ? attributes->getLength() : 0;
    for (XMLSize_t at = 0; at < attribute_count; ++at)
    {
        const xercesc::DOMNode* attribute = attributes->item(at);
        const NODE_ATTRIBUTE index = find_node_attribute(attribute->getNodeName());
        if (index != NODE_ATTRIBUTE_COUNT)
            found[index] = xml_attribute_value(attribute);
    }
    // Elements inserted by an override record have no line; they show 0.
    const uint64_t* line = m_parser->find_location(element);
    fill_node(*data_node, element->getNodeName(), line != nullptr ? *line : 0, found, tag_values);
    return data_node;
}

void XML_PARSER_DB::fill_node(MORAVEL_DEVICE_DATA_NODE& node,
                              const XMLCh* tag,
                              uint64_t line,
                              const NODE_ATTRIBUTES& attributes,
                              TAG_VALUES& tag_values) const
{
    node.set_line(line);
    node.set_tag(xml_to_string(tag));
    const XMLCh* const value = attributes[VALUE];
    const XMLCh* const data_type = attributes[DATA_TYPE];
    const XMLCh* const user_string = attributes[USER_STRING];
    if (value == nullptr && user_string == nullptr)
    {
        // Most elements without a VALUE are containers of a few tags, each
        // of which shares one value.
        std::shared_ptr<const FIELD_VALUE>& shared = tag_values[tag];
        if (shared == nullptr)
            shared = make_value("string", node.get_tag(), nullptr);
        node.set_value(shared);
    }
    else if (value != nullptr)
    {
        if (data_type == nullptr)
            throw ZAN_EXCEPTION("Attribute " + s_data_type_attribute + " not found in node " + node.get_tag() +
                                    get_location_text(line),
                                __FILE__, __LINE__);
        node.set_value(make_value(xml_to_string(data_type), xml_to_string(value), user_string));
    }
    else
    {
        node.set_value(make_value("string", node.get_tag(), user_string));
    }
    if (attributes[LINK] != nullptr)
        node.add_link(xml_to_string(attributes[LINK]));
}

// Builds the tree while the file is read. Each node is given its value when
// its element ends, after its children, as the walk over a document gives it;
// the first value that fails is reported once the whole file is read, so
// that a file that is not well-formed fails as such, as it does when read
// into a document first.
class XML_PARSER_DB::TREE_BUILDER : public XML_ELEMENT_SINK
{
public:
    explicit TREE_BUILDER(const XML_PARSER_DB& reader) : m_reader(reader) {}

    void start_element(const XMLCh* name,
                       uint64_t line,
                       const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes,
                       XMLSize_t attribute_count) override
    {
        // The attribute texts live only during the call: they are copied,
        // into the strings of the element's depth, which keep their room.
        if (m_depth == m_open.size())
            m_open.emplace_back();
        OPEN_ELEMENT& open = m_open[m_depth++];
        open.node = std::make_shared<MORAVEL_DEVICE_DATA_NODE>();
        open.name = name;
        open.line = line;
        std::fill(std::begin(open.present), std::end(open.present), false);
        for (XMLSize_t at = 0; at < attribute_count; ++at)
        {
            const xercesc::XMLAttr* attribute = attributes.elementAt(at);
            const NODE_ATTRIBUTE index = find_node_attribute(attribute->getQName());
            if (index == NODE_ATTRIBUTE_COUNT)
                continue;
            open.texts[index] = attribute->getValue();
            open.present[index] = true;
        }
    }

    void end_element() override
    {
        OPEN_ELEMENT& open = m_open[--m_depth];
        if (m_failure == nullptr)
        {
            NODE_ATTRIBUTES found = {};
            for (int index = 0; index < NODE_ATTRIBUTE_COUNT; ++index)
                found[index] = open.present[index] ? open.texts[index].c_str() : nullptr;
            try
            {
                m_reader.fill_node(*open.node, open.name, open.line, found, m_tag_values);
            }
            catch (const ZAN_EXCEPTION&)
            {
                m_failure = std::current_exception();
            }
        }
        if (m_depth == 0)
            m_root = std::move(open.node);
        else
            m_open[m_depth - 1].node->add_child(std::move(open.node));
    }

    uint64_t element_memory() const override { return s_tree_element_memory; }

    // The tree read, or the first failure of a value.
    std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> take_tree()
    {
        if (m_failure != nullptr)
            std::rethrow_exception(m_failure);
        ZAN_ASSERT_MSG(m_root != nullptr, "Failed to load: " + m_reader.get_file_name());
        return std::move(m_root);
    }

private:
    struct OPEN_ELEMENT
    {
        std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> node;
        const XMLCh* name = nullptr;
        uint64_t line = 0;
        // Copies of the attributes present, by their index.
        bool present[NODE_ATTRIBUTE_COUNT] = {};
        std::u16string texts[NODE_ATTRIBUTE_COUNT];
    };

    const XML_PARSER_DB& m_reader;
    std::vector<OPEN_ELEMENT> m_open;
    size_t m_depth = 0;
    TAG_VALUES m_tag_values;
    std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> m_root;
    std::exception_ptr m_failure;
};

std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> XML_PARSER_DB::read_tree_by_value(const std::string& file_name,
                                                                            const std::string& document_name,
                                                                            const unsigned char* key,
                                                                            int key_length)
{
    // Override records change the document by paths into it.
    if (has_override_records(document_name))
    {
        parse_file_by_value(file_name, document_name, key, key_length);
        return get_tree();
    }
    TREE_BUILDER builder(*this);
    read_file_elements(file_name, key, key_length, builder);
    return builder.take_tree();
}
