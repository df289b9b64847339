/*
 * Loads a family's architecture document and supplies the helpers that its section readers share:
 * section lookup, field visits, typed values and rule parameters. load chooses the key and path
 * and passes them to load_file; lookups come after that, since they need a root. find_section
 * answers from an index that is built on first use and rebuilt when the root or the override count
 * has changed, so a const lookup may still write to the object.
 */
#include "xml_parser_zan.h"

#include "field_value.h"
#include "ksb_gen/gen_paths.h"
#include "mdev_data_branch_path_cfg_based.h"
#include "rule_parameters.h"
#include "tagged_dom_parser.h"
#include "zan_exception.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <vector>

namespace
{
const char s_architecture_key_text[] = "arch_<family>.wtrdb unenciphered";
static_assert(sizeof(s_architecture_key_text) == XML_PARSER_ZAN::s_key_length + 1, "the key has 32 bytes");

const std::string s_document_name = "ARCHITECTURE";
const std::string s_id_attribute = "NAME";
const std::string s_data_folder = "wtr";
} // namespace

std::pair<const unsigned char*, int> XML_PARSER_ZAN::get_family_key(ZAN_FAMILY family)
{
    // Both supported families share one key.
    if (family == ZAN_FAMILY::WAVENHOLT || family == ZAN_FAMILY::KAZRIN)
        return {reinterpret_cast<const unsigned char*>(s_architecture_key_text), s_key_length};
    // Not a failure here: load passes the null key and zero length on to load_file.
    return {nullptr, 0};
}

void XML_PARSER_ZAN::load(ZAN_FAMILY family)
{
    const std::string family_name = get_zan_family_debug_name(family);
    // Checked before the path is built, since an empty name would otherwise give "arch_.wtrdb".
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

std::string XML_PARSER_ZAN::to_utf8(const XMLCh* text)
{
    if (text == nullptr)
        return std::string();
    // ASCII is its own UTF-8.
    std::string ascii;
    // The first unit of 0x80 or above ends this quick copy. What was copied is then dropped and
    // the whole text is transcoded from its start.
    const XMLCh* unit = text;
    for (; *unit != 0 && *unit < 0x80; ++unit)
        ascii.push_back(static_cast<char>(*unit));
    if (*unit == 0)
        return ascii;

    xercesc::XMLTransService::Codes result = xercesc::XMLTransService::Ok;
    std::unique_ptr<xercesc::XMLTranscoder> transcoder(xercesc::XMLPlatformUtils::fgTransService->makeNewTranscoderFor(
        xercesc::XMLUni::fgUTF8EncodingString, result, 1024));
    ZAN_ASSERT(transcoder != nullptr);

    // A UTF-16 unit gives at most 4 bytes.
    const XMLSize_t src_len = xercesc::XMLString::stringLen(text);
    // Three units, for example, get 16 bytes, so one call has room for the whole text.
    std::vector<XMLByte> buffer(4 * src_len + 4);
    XMLSize_t chars_eaten = 0;
    const XMLSize_t produced = transcoder->transcodeTo(text, src_len, buffer.data(), buffer.size(), chars_eaten,
                                                       xercesc::XMLTranscoder::UnRep_Throw);
    // transcodeTo may stop before the end of its input; this makes a partly converted text a
    // failure instead of a shortened result.
    ZAN_ASSERT(chars_eaten == src_len);
    // The buffer is larger than the result, so the length must come from the transcoder.
    return std::string(reinterpret_cast<const char*>(buffer.data()), produced);
}

const xercesc::DOMElement* XML_PARSER_ZAN::find_section(const std::string& name) const
{
    ZAN_ASSERT(m_root != nullptr);
    // The root pointer alone would not show that overrides were applied to the same document, so
    // the count is compared as well.
    if (m_indexed_root != m_root || m_indexed_override_count != m_override_count)
        index_first_elements();
    // The map's keys are whole strings, so this compares the text of the name, not its address.
    const auto found = m_first_elements.find(string_to_xml(name));
    return found == m_first_elements.end() ? nullptr : found->second;
}

// Refills the index from the parser's own list when that still describes the document, else by
// walking the tree. Both ways keep the first element of each name.
void XML_PARSER_ZAN::index_first_elements() const
{
    m_first_elements.clear();
    // A document as the parser made it: the parser noted the first element
    // of each name while it made them, and the document need not be walked.
    const std::vector<const xercesc::DOMElement*>& parsed = m_parser->get_first_elements();
    // The root comes first in document order, so a list made for another document fails the last
    // test. The test for empty must precede front().
    if (m_override_count == m_parsed_override_count && !parsed.empty() && parsed.front() == m_root)
    {
        for (const xercesc::DOMElement* element : parsed)
            m_first_elements.emplace(element->getNodeName(), element);
        m_indexed_root = m_root;
        m_indexed_override_count = m_override_count;
        return;
    }
    // The document shares one copy of each tag name among its elements, so
    // the walk notes names by address and turns the few distinct ones into
    // texts afterwards, keeping the earliest element of equal texts.
    std::unordered_map<const XMLCh*, const xercesc::DOMElement*> by_name;
    // The map has no order of its own. This list keeps the order of first meeting, so when two
    // addresses hold equal text, the emplace at the end keeps the earlier element and ignores the
    // later one.
    std::vector<const XMLCh*> names_in_order;
    // The walk keeps the ancestors of the node itself: the library finds a
    // node's parent only through run-time type checks.
    std::vector<const xercesc::DOMNode*> ancestors;
    const xercesc::DOMNode* node = m_root;
    while (node != nullptr)
    {
        if (node->getNodeType() == xercesc::DOMNode::ELEMENT_NODE &&
            by_name.try_emplace(node->getNodeName(), static_cast<const xercesc::DOMElement*>(node)).second)
            names_in_order.push_back(node->getNodeName());
        // Next node in document order below the root.
        if (const xercesc::DOMNode* child = node->getFirstChild())
        {
            // Pushed before stepping down, so the list holds the path from the root to the parent
            // of the current node.
            ancestors.push_back(node);
            node = child;
            continue;
        }
        // Climbs until a node has a next sibling or the root is reached. With root A, children B
        // and D, and C below B: C has no sibling, so the climb pops B, whose sibling D comes next;
        // from D it pops A and the walk ends. Any node but the root has at least the root in the
        // list, so back() is valid. Siblings of the root itself are not visited.
        while (node != m_root && node->getNextSibling() == nullptr)
        {
            node = ancestors.back();
            ancestors.pop_back();
        }
        node = node == m_root ? nullptr : node->getNextSibling();
    }
    for (const XMLCh* name : names_in_order)
        m_first_elements.emplace(name, by_name[name]);
    // Set only after the map is filled, so if filling throws, the next lookup builds the index
    // again.
    m_indexed_root = m_root;
    m_indexed_override_count = m_override_count;
}

void XML_PARSER_ZAN::for_each_field(
    const xercesc::DOMElement* section,
    const std::function<void(const std::string& category, const xercesc::DOMElement* field)>& visit) const
{
    // No tag is tested at either level, so a visitor that cares about the tag of a field must
    // check it itself.
    for (const xercesc::DOMElement* category : child_elements(section))
    {
        const std::string category_name = get_attribute_text(category, "NAME");
        for (const xercesc::DOMElement* field : child_elements(category))
            visit(category_name, field);
    }
}

std::unique_ptr<FIELD_VALUE> XML_PARSER_ZAN::create_value(const std::string& data_type, const std::string& text)
{
    std::unique_ptr<FIELD_VALUE> value = FIELD_VALUE::create_from_type_name(data_type);
    // If the text is refused, the exception passes through the unique_ptr, which frees the value.
    value->set_value_from_string(text, /*throw_on_error=*/true);
    return value;
}

void XML_PARSER_ZAN::parse_rule_parameters(const xercesc::DOMElement* element,
                                           RULE_PARAMETERS& rule,
                                           const char* unsupported_before,
                                           const char* unsupported_after) const
{
    // The table pairs each accepted tag with its reader. The readers add to the caller's rule
    // directly, so a failure at a later child can leave the rule partly filled.
    read_child_elements(
        element,
        {{"TRANSLATION_PARAMETER", [&](const xercesc::DOMElement* child) { parse_translation_parameter(child, rule); }},
         {"DEV_DB_PATH",
          [&](const xercesc::DOMElement* child) { rule.add_mdev_data_path(parse_cfg_based_dev_db_path(child)); }}},
        unsupported_before, unsupported_after);
}

void XML_PARSER_ZAN::parse_function_parameters(const xercesc::DOMElement* function_element, RULE_PARAMETERS& rule) const
{
    // The spaces inside the quotes matter, because the refused tag is set between the two texts.
    parse_rule_parameters(function_element, rule, "Unsuppported node type ", " under TRANSLATION node");
}

void XML_PARSER_ZAN::parse_translation_parameter(const xercesc::DOMElement* element, RULE_PARAMETERS& rule) const
{
    const std::string data_type = get_attribute_text(element, "DATA_TYPE");
    const std::string text = get_attribute_text(element, "VALUE");
    // Made before the rule is touched, so a bad type or text adds no parameter.
    std::unique_ptr<FIELD_VALUE> value = create_value(data_type, text);
    std::string name;
    if (find_attribute(element, "NAME", name))
        rule.add_named_parameter(name, std::move(value));
    else
        rule.add_parameter(std::move(value));
}

bool XML_PARSER_ZAN::read_bool_attribute(const xercesc::DOMElement* element,
                                         const std::string& name,
                                         bool fallback) const
{
    std::string text;
    // Only a missing attribute gives the fallback; one that is present with a text that is not a
    // bool fails in create_value.
    if (!find_attribute(element, name, text))
        return fallback;
    return create_value("bool", text)->get_value_bool();
}
