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
#include <cstring>
#include <exception>
#include <iterator>
#include <map>
#include <set>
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
    static const std::basic_string<XMLCh>* const s_names[NODE_ATTRIBUTE_COUNT] = {&s_value_name, &s_data_type_name,
                                                                                  &s_user_string_name, &s_link_name};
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

// A tree read without a document as override records change it (see
// XML_PARSER::apply_override), with what the records need of it, which
// keeps neither every attribute of an element nor a value that failed:
// which nodes have the attribute values that the records' paths look for,
// and the failure of each node whose value failed, which fails the load
// only when the node is still in the tree once the records are applied (a
// record may delete it). The nodes that the records take out of the tree
// are kept until the records are applied, so that no node made later takes
// the place of one that is marked here.
class XML_PARSER_DB::TREE_OVERRIDES
{
public:
    // What the marks of one node cost in memory, at most: a node that has
    // a value looked for, and a node whose value failed, beside its message.
    static constexpr uint64_t s_match_memory = 64;
    static constexpr uint64_t s_failure_memory = 256;

    struct MARKS
    {
        // A node with the number of a value looked for that it has.
        std::set<std::pair<const MORAVEL_DEVICE_DATA_NODE*, std::size_t>> matches;
        std::unordered_map<const MORAVEL_DEVICE_DATA_NODE*, std::exception_ptr> failures;
    };

    // The values that the paths of the records look for; a path that does
    // not read fails its record before any element is looked at.
    TREE_OVERRIDES(XML_PARSER_DB& reader, const std::vector<OVERRIDE_RECORD>& records) : m_reader(reader)
    {
        for (const OVERRIDE_RECORD& record : records)
        {
            try
            {
                for (const PATH_HOP& hop : reader.parse_override_path(record.path, s_value_attribute))
                    look_for(hop);
            }
            catch (const ZAN_EXCEPTION&)
            {
            }
        }
    }

    // The number of the value looked for that an attribute of that name and
    // value is, or npos. The value is compared as the paths compare it on a
    // document: converted to a narrow text.
    std::size_t find_value(const XMLCh* name, const XMLCh* value) const
    {
        const SOUGHT_ATTRIBUTE* attribute = find_attribute(name);
        return attribute == nullptr ? std::string::npos : find_value(*attribute, xml_to_string(value));
    }

    // Starts the records on the tree read, with the marks of its nodes.
    void start(std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> root, MARKS&& marks)
    {
        m_root = std::move(root);
        m_marks = std::move(marks);
    }
    void add_marks(MARKS&& marks)
    {
        m_marks.matches.insert(marks.matches.begin(), marks.matches.end());
        m_marks.failures.insert(marks.failures.begin(), marks.failures.end());
    }

    // The nodes that the path selects from the root down, as on the document:
    // a node matches a hop by its tag, or by the attribute value that the
    // hop names.
    std::vector<MORAVEL_DEVICE_DATA_NODE*> select(const std::vector<PATH_HOP>& hops) const
    {
        std::vector<std::size_t> values;
        values.reserve(hops.size());
        for (const PATH_HOP& hop : hops)
        {
            const SOUGHT_ATTRIBUTE* attribute = find_attribute(string_to_xml(hop.attribute).c_str());
            values.push_back(attribute == nullptr ? std::string::npos : find_value(*attribute, hop.value));
        }
        return select_override_path(
            m_root.get(), hops,
            [](const MORAVEL_DEVICE_DATA_NODE& node) -> const MORAVEL_DEVICE_DATA_NODE::CHILDREN& {
                return node.get_children();
            },
            [&](const MORAVEL_DEVICE_DATA_NODE& node, const PATH_HOP& hop) {
                if (!hop.tag.empty() && node.get_tag() == hop.tag)
                    return true;
                const std::size_t value = values[static_cast<std::size_t>(&hop - hops.data())];
                return value != std::string::npos && m_marks.matches.count({&node, value}) != 0;
            });
    }

    static std::string name(const MORAVEL_DEVICE_DATA_NODE& node) { return node.get_tag(); }

    MORAVEL_DEVICE_DATA_NODE* append(MORAVEL_DEVICE_DATA_NODE& parent, std::size_t depth, const std::string& data)
    {
        std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> added = m_reader.read_override_tree(*this, data, parent, depth);
        parent.add_child(added);
        return added.get();
    }

    void remove(MORAVEL_DEVICE_DATA_NODE& parent, MORAVEL_DEVICE_DATA_NODE& child, MORAVEL_DEVICE_DATA_NODE* heir)
    {
        std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> removed = parent.remove_child(&child);
        if (heir != nullptr)
            for (std::shared_ptr<MORAVEL_DEVICE_DATA_NODE>& moved : removed->take_children())
                heir->add_child(std::move(moved));
        m_removed.push_back(std::move(removed));
    }

    // The tree with the records applied; a node still in it whose value
    // failed fails it, the first as the walk over a document meets them.
    std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> finish() const
    {
        if (!m_marks.failures.empty())
            throw_first_failure(*m_root);
        return m_root;
    }

private:
    struct SOUGHT_ATTRIBUTE
    {
        std::basic_string<XMLCh> name;
        std::map<std::string, std::size_t> values;
    };

    const SOUGHT_ATTRIBUTE* find_attribute(const XMLCh* name) const
    {
        for (const SOUGHT_ATTRIBUTE& attribute : m_sought)
        {
            if (xercesc::XMLString::equals(name, attribute.name.c_str()))
                return &attribute;
        }
        return nullptr;
    }

    static std::size_t find_value(const SOUGHT_ATTRIBUTE& attribute, const std::string& value)
    {
        const auto found = attribute.values.find(value);
        return found == attribute.values.end() ? std::string::npos : found->second;
    }

    void look_for(const PATH_HOP& hop)
    {
        const std::basic_string<XMLCh> name = string_to_xml(hop.attribute);
        auto attribute = std::find_if(m_sought.begin(), m_sought.end(),
                                      [&name](const SOUGHT_ATTRIBUTE& sought) { return sought.name == name; });
        if (attribute == m_sought.end())
            attribute = m_sought.insert(m_sought.end(), SOUGHT_ATTRIBUTE{name, {}});
        if (attribute->values.emplace(hop.value, m_value_count).second)
            ++m_value_count;
    }

    void throw_first_failure(const MORAVEL_DEVICE_DATA_NODE& node) const
    {
        for (const auto& child : node.get_children())
            throw_first_failure(*child);
        const auto failure = m_marks.failures.find(&node);
        if (failure != m_marks.failures.end())
            std::rethrow_exception(failure->second);
    }

    XML_PARSER_DB& m_reader;
    std::vector<SOUGHT_ATTRIBUTE> m_sought;
    std::size_t m_value_count = 0;
    std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> m_root;
    MARKS m_marks;
    std::vector<std::shared_ptr<MORAVEL_DEVICE_DATA_NODE>> m_removed;
};

// Builds the tree while the file is read. Each node is given its value when
// its element ends, after its children, as the walk over a document gives it;
// the first value that fails is reported once the whole file is read, so
// that a file that is not well-formed fails as such, as it does when read
// into a document first. For override records, the builder marks the nodes
// that have the values their paths look for and keeps the failure of every
// value, each with its node; override data is read without lines, as the
// elements it adds to a document have none.
class XML_PARSER_DB::TREE_BUILDER : public XML_ELEMENT_SINK
{
public:
    explicit TREE_BUILDER(const XML_PARSER_DB& reader,
                          const TREE_OVERRIDES* overrides = nullptr,
                          bool with_lines = true)
        : m_reader(reader), m_overrides(overrides), m_with_lines(with_lines)
    {
    }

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
        open.line = m_with_lines ? line : 0;
        std::fill(std::begin(open.present), std::end(open.present), false);
        for (XMLSize_t at = 0; at < attribute_count; ++at)
        {
            const xercesc::XMLAttr* attribute = attributes.elementAt(at);
            if (m_overrides != nullptr)
                mark_value(*open.node, *attribute);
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
            catch (const ZAN_EXCEPTION& failure)
            {
                if (m_overrides == nullptr)
                    m_failure = std::current_exception();
                else
                {
                    m_reader.m_parser->count_sink_memory(TREE_OVERRIDES::s_failure_memory +
                                                         std::strlen(failure.what()));
                    m_marks.failures.emplace(open.node.get(), std::current_exception());
                }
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
    // The marks of the nodes read, for the override records.
    TREE_OVERRIDES::MARKS take_marks() { return std::move(m_marks); }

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

    // Marks the node when the attribute has a value that a path looks for.
    void mark_value(const MORAVEL_DEVICE_DATA_NODE& node, const xercesc::XMLAttr& attribute)
    {
        const std::size_t value = m_overrides->find_value(attribute.getQName(), attribute.getValue());
        if (value == std::string::npos)
            return;
        m_reader.m_parser->count_sink_memory(TREE_OVERRIDES::s_match_memory);
        m_marks.matches.emplace(&node, value);
    }

    const XML_PARSER_DB& m_reader;
    const TREE_OVERRIDES* const m_overrides;
    const bool m_with_lines;
    TREE_OVERRIDES::MARKS m_marks;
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
    const std::vector<OVERRIDE_RECORD>* records = find_override_records(document_name);
    if (records == nullptr)
    {
        TREE_BUILDER builder(*this);
        read_file_elements(file_name, key, key_length, builder);
        return builder.take_tree();
    }

    TREE_OVERRIDES overrides(*this, *records);
    TREE_BUILDER builder(*this, &overrides);
    read_file_elements(file_name, key, key_length, builder);
    overrides.start(builder.take_tree(), builder.take_marks());
    apply_overrides_keeping_earlier(
        document_name, [&](const OVERRIDE_RECORD& record) { apply_override(record, s_value_attribute, overrides); });
    return overrides.finish();
}

std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> XML_PARSER_DB::read_override_tree(TREE_OVERRIDES& overrides,
                                                                            const std::string& data,
                                                                            const MORAVEL_DEVICE_DATA_NODE& target,
                                                                            std::size_t depth)
{
    TREE_BUILDER builder(*this, &overrides, false);
    read_buffer_elements(data, builder);
    std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> tree = builder.take_tree();
    check_override_depth(target.get_tag(), depth);
    overrides.add_marks(builder.take_marks());
    return tree;
}
