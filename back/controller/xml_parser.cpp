/*
 * Reads XML files, streams and buffers through one DOM parser and patches the resulting tree with
 * override records from the INI settings. Records take part in parse_stream and parse_file only if
 * set_overrides ran before, because both apply them as their last step. Input passes through
 * parse_input_source, which turns the library's exceptions into ZAN_EXCEPTION, the one type the
 * override code catches and logs. m_root is the tree that overrides search and change;
 * read_file_elements feeds a sink instead and leaves it null. The text helpers convert between the
 * library's strings and std::string, with a direct way for plain ASCII.
 */
#include "xml_parser.h"

#include "debug_message.h"
#include "helpers.h"
#include "ini_settings.h"
#include "istream_input_source.h"
#include "ksb_fio/fio_file_system.h"
#include "ksb_mtl/mtl_zifstream.h"
#include "tagged_dom_parser.h"
#include "xml_library.h"
#include "xml_parser_error_handler.h"
#include "zan_exception.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/Janitor.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <new>

namespace
{
// An INI value holds records joined by "&&"; a record has up to four fields joined by "$$":
// document name, operation, path and data.
const std::string s_record_separator = "&&";
const std::string s_field_separator = "$$";
const std::string s_delete_operation = "DELETE";
// The name of the memory buffer that override data is parsed from.
const char s_override_buffer_id[] = "Can't load decrypted XML data into MemBufInputSource in override function";
// The most bytes of a record's path or failure that the log shows.
constexpr std::size_t s_logged_text_length = 200;

// The text as the log shows it: a long text is cut, saying how long it is.
std::string logged_text(const std::string& text)
{
    if (text.size() <= s_logged_text_length)
        return text;
    // A text of 250 bytes is shown as its first 200 bytes followed by "... (250 bytes)".
    return text.substr(0, s_logged_text_length) + "... (" + std::to_string(text.size()) + " bytes)";
}

// A text in the XML library's form, released with the janitor.
XMLCh* to_xml_text(const std::string& text)
{
    return xercesc::XMLString::transcode(text.c_str());
}

// The next "$$"-separated field of a record text, removed from the text
// together with its separator; the last field takes the rest.
std::string take_override_field(std::string& text)
{
    // Without a separator, substr and erase both run to the end: the whole text is returned and an
    // empty one left, so a further call yields an empty field. From "a$$b" the first call returns
    // "a" and leaves "b".
    const size_t separator = text.find(s_field_separator);
    std::string field = text.substr(0, separator);
    text.erase(0, separator == std::string::npos ? std::string::npos : separator + s_field_separator.size());
    return field;
}

// DELETE needs a path and no data; every other operation needs data. Whether
// the operation exists is found out when the record is applied.
bool is_valid_override_record(const OVERRIDE_RECORD& record)
{
    if (record.operation == s_delete_operation)
        return !record.path.empty() && record.data.empty();
    return !record.data.empty();
}

// The caller passes its own file and line, so that the exception names the handler that caught the
// failure and not this helper.
[[noreturn]] void throw_xml_failure(const XMLCh* message, const char* source_path, int line)
{
    throw ZAN_EXCEPTION(xml_to_string(message), source_path, static_cast<uint64_t>(line));
}

// Parses one input source with the parser, into a document or into the sink
// when there is one, turning every complaint of the XML library into
// ZAN_EXCEPTION with the library's message. The root element of the document
// made, which is null when the elements went to a sink.
xercesc::DOMElement* parse_input_source(TAGGED_DOM_PARSER& parser,
                                        const xercesc::InputSource& source,
                                        XML_ELEMENT_SINK* sink = nullptr)
{
    // The library's exceptions do not derive from std::exception, so they need handlers of their
    // own before they can leave here as ZAN_EXCEPTION.
    try
    {
        if (sink != nullptr)
            parser.parse_elements(source, *sink);
        else
            parser.parse(source);
    }
    catch (const xercesc::SAXParseException& failure)
    {
        throw_xml_failure(failure.getMessage(), __FILE__, __LINE__);
    }
    catch (const xercesc::XMLException& failure)
    {
        throw_xml_failure(failure.getMessage(), __FILE__, __LINE__);
    }
    catch (const xercesc::DOMException& failure)
    {
        throw_xml_failure(failure.getMessage(), __FILE__, __LINE__);
    }
    catch (const xercesc::OutOfMemoryException&)
    {
        throw ZAN_EXCEPTION(parser.get_source_text() + " does not fit in memory", __FILE__, __LINE__);
    }
    catch (const std::bad_alloc&)
    {
        throw ZAN_EXCEPTION(parser.get_source_text() + " does not fit in memory", __FILE__, __LINE__);
    }
    // The document stays with the parser; callers get a pointer into it and must not release it.
    xercesc::DOMDocument* doc = parser.getDocument();
    ZAN_ASSERT(doc != nullptr);
    return doc->getDocumentElement();
}

// The attribute of that name among the attributes, or null. The readers name
// attributes in plain ASCII, compared here in place: converting the name for
// the library's own lookup would cost more than the lookup.
const xercesc::DOMNode* find_attribute_node(const xercesc::DOMNamedNodeMap* attributes, const std::string& name)
{
    // In the DOM only elements have an attribute map. find_attribute accepts any node, so the map
    // can be null here.
    if (attributes == nullptr)
        return nullptr;
    const bool ascii = std::all_of(name.begin(), name.end(),
                                   [](char unit) { return unit != 0 && static_cast<unsigned char>(unit) < 0x80; });
    if (!ascii)
        return attributes->getNamedItem(string_to_xml(name).c_str());
    const XMLSize_t count = attributes->getLength();
    for (XMLSize_t at = 0; at < count; ++at)
    {
        const xercesc::DOMNode* attribute = attributes->item(at);
        if (xml_equals_ascii(attribute->getNodeName(), name.c_str()))
            return attribute;
    }
    return nullptr;
}

} // namespace

// Data files name their elements and attributes, and write most values, in
// plain ASCII, which every narrow code page keeps unit for unit; such texts
// are converted here without the library's transcoder, other texts through it.
std::string xml_to_string(const XMLCh* text)
{
    if (text == nullptr)
        return std::string();
    const XMLCh* unit = text;
    // The scan stops at the terminator or at the first unit outside ASCII. If it is the
    // terminator, the range from text to unit is the whole text and each unit fits a char without
    // loss.
    while (*unit != 0 && *unit < 0x80)
        ++unit;
    if (*unit == 0)
        return std::string(text, unit);
    // The library allocates this buffer, so it is copied and handed back through
    // XMLString::release, not delete.
    char* narrow = xercesc::XMLString::transcode(text);
    std::string result(narrow != nullptr ? narrow : "");
    xercesc::XMLString::release(&narrow);
    return result;
}

// Fetches an attribute's value without having the library assemble it. The DOM keeps the value as
// child nodes, so a single text child already holds all of it. With no child, several children or
// an entity reference, getNodeValue puts the value together. The returned text belongs to the
// document and must not be released by the caller.
const XMLCh* xml_attribute_value(const xercesc::DOMNode* attribute)
{
    const xercesc::DOMNode* text = attribute->getFirstChild();
    if (text != nullptr && text->getNextSibling() == nullptr && text->getNodeType() == xercesc::DOMNode::TEXT_NODE)
        return text->getNodeValue();
    return attribute->getNodeValue();
}

// Compares unit by unit until one text ends; they are equal only if both end there, so "id"
// against "idx" gives false. Neither pointer may be null. The cast to unsigned char keeps a byte
// of 0x80 or more from turning negative where char is signed.
bool xml_equals_ascii(const XMLCh* text, const char* ascii)
{
    for (; *text != 0 && *ascii != 0; ++text, ++ascii)
    {
        if (*text != static_cast<unsigned char>(*ascii))
            return false;
    }
    return *text == 0 && *ascii == 0;
}

// Copies the text unit by unit as long as it is ASCII. The first byte outside ASCII discards that
// copy and sends the whole text through the transcoder, because a multi-byte character cannot be
// converted one byte at a time.
std::basic_string<XMLCh> string_to_xml(const std::string& text)
{
    std::basic_string<XMLCh> ascii;
    ascii.reserve(text.size());
    for (const char unit : text)
    {
        if (static_cast<unsigned char>(unit) >= 0x80)
        {
            // The janitor frees the array on every way out, also when building the string throws.
            // It is given the memory manager that transcode allocates from by default.
            const xercesc::ArrayJanitor<XMLCh> wide(to_xml_text(text), xercesc::XMLPlatformUtils::fgMemoryManager);
            return wide.get() != nullptr ? std::basic_string<XMLCh>(wide.get()) : std::basic_string<XMLCh>();
        }
        ascii.push_back(static_cast<XMLCh>(unit));
    }
    return ascii;
}

unsigned int xml_text_to_unsigned(const std::string& text)
{
    unsigned int value = 0;
    // The conversion runs inside the checked condition: value holds the number only because that
    // condition is evaluated.
    ZAN_ASSERT_MSG(HELPERS::stoui(text, value), "Error converting value \"" + text + "\" to unsigned int");
    return value;
}

XML_PARSER::XML_PARSER() : m_root(nullptr)
{
    // The library has to be running before a parser object is built, so the parser is created here
    // in the body and not in the initialiser list.
    start_xml_library();
    m_parser.reset(new TAGGED_DOM_PARSER());
    m_parser->setErrorHandler(&XML_PARSER_ERROR_HANDLER::instance());
}

// Defined where TAGGED_DOM_PARSER is a complete type, which the smart pointer needs to delete it.
XML_PARSER::~XML_PARSER() = default;

// Parses the stream into m_root and then applies the records filed under document_name. A failing
// override does not fail the call; a failing parse does. The key is not used here, so the stream
// has to deliver plain XML text.
void XML_PARSER::parse_stream(std::istream& stream,
                              const std::string& document_name,
                              const std::string& id_attribute,
                              const unsigned char* /*key*/,
                              int /*key_length*/)
{
    // Cleared first, so that a parse that throws leaves no pointer to the former document.
    m_root = nullptr;
    m_parser->set_source_name(document_name);
    m_root = parse_document(stream);
    ZAN_ASSERT(m_root != nullptr);
    // Taken before this document's overrides run: afterwards m_override_count minus this value is
    // the number of records tried on it.
    m_parsed_override_count = m_override_count;
    apply_overrides_keeping_earlier(
        document_name, [&](const OVERRIDE_RECORD& record) { apply_override_record(record, id_attribute); });
}

// Works like parse_stream on a file that read_file opens with the key. document_name only selects
// the override records; messages name the resolved path in m_file_name.
void XML_PARSER::parse_file(const std::string& file_name,
                            const std::string& document_name,
                            const std::string& id_attribute,
                            const unsigned char* key,
                            int key_length)
{
    m_root = nullptr;
    m_root = read_file(file_name, key, key_length, nullptr);
    ZAN_ASSERT_MSG(m_root != nullptr, "Failed to load: " + m_file_name);
    m_parsed_override_count = m_override_count;
    print_debug_message(1, "Loaded data file %s", m_file_name.c_str());
    apply_overrides_keeping_earlier(
        document_name, [&](const OVERRIDE_RECORD& record) { apply_override_record(record, id_attribute); });
}

// Sends the file's elements to the sink and builds no tree to patch, so no overrides are applied
// here. A caller can get the records from find_override_records, or pass its own applier to
// apply_overrides.
void XML_PARSER::read_file_elements(const std::string& file_name,
                                    const unsigned char* key,
                                    int key_length,
                                    XML_ELEMENT_SINK& sink)
{
    m_root = nullptr;
    read_file(file_name, key, key_length, &sink);
    print_debug_message(1, "Loaded data file %s", m_file_name.c_str());
}

// Null when no record names the document. The result points into m_override_records and stays
// owned by it; parsing more records for the same document can move the elements of the vector.
const std::vector<OVERRIDE_RECORD>* XML_PARSER::find_override_records(const std::string& document_name) const
{
    const auto found = m_override_records.find(document_name);
    return found == m_override_records.end() ? nullptr : &found->second;
}

xercesc::DOMElement* XML_PARSER::read_file(const std::string& file_name,
                                           const unsigned char* key,
                                           int key_length,
                                           XML_ELEMENT_SINK* sink)
{
    const FIO_PATH path = resolve_path(file_name);
    // Set before the checks, so that their messages and get_location_text name this file even if
    // it cannot be opened.
    m_file_name = path.fullpath();
    ZAN_ASSERT_MSG(FIO_FILE_SYSTEM::exists(path), "Unable to locate file: " + m_file_name);

    // Declared outside the try block because the handler below still asks the stream why reading
    // stopped, and because the input source works on a pointer to it.
    MTL_ZIFSTREAM stream(m_file_name.c_str(), 1, key, static_cast<std::size_t>(key_length));
    ZAN_ASSERT_MSG(stream.is_open(), "Unable to open file: " + m_file_name);

    m_parser->set_source_name(m_file_name);
    try
    {
        const ISTREAM_INPUT_SOURCE source(&stream);
        return parse_input_source(*m_parser, source, sink);
    }
    catch (const ZAN_EXCEPTION&)
    {
        // A text cut short by the stream reads as malformed XML; say why.
        ZAN_ASSERT_MSG(!stream.is_too_large(), "Unable to read file: " + m_file_name + " (its text exceeds " +
                                                   std::to_string(stream.get_max_text_size()) + " bytes)");
        // The size limit is checked first as the more exact reason. If the stream reports neither,
        // the text itself is at fault and the XML failure goes on unchanged.
        ZAN_ASSERT_MSG(!stream.bad(), "Unable to read file: " + m_file_name);
        throw;
    }
}

FIO_PATH XML_PARSER::resolve_path(const std::string& file_name)
{
    return FIO_PATH(file_name);
}

// For attributes that must exist: a missing one is reported with the element's name, file and
// line. find_attribute serves the optional ones. The returned text belongs to the document.
const XMLCh* XML_PARSER::get_attribute(const xercesc::DOMElement* element, const std::string& attribute_name) const
{
    const xercesc::DOMNode* attribute = find_attribute_node(element->getAttributes(), attribute_name);
    ZAN_ASSERT_MSG(attribute != nullptr, "Attribute " + attribute_name + " not found in node " +
                                             get_node_name(element) + get_location_text(element));
    return xml_attribute_value(attribute);
}

std::string XML_PARSER::get_attribute_text(const xercesc::DOMElement* element, const std::string& attribute_name) const
{
    return xml_to_string(get_attribute(element, attribute_name));
}

// Leaves value untouched when the attribute is missing, so a caller can preset a default.
bool XML_PARSER::find_attribute(const xercesc::DOMNode* node,
                                const std::string& attribute_name,
                                std::string& value) const
{
    const xercesc::DOMNode* attribute = find_attribute_node(node->getAttributes(), attribute_name);
    if (attribute == nullptr)
        return false;
    value = xml_to_string(xml_attribute_value(attribute));
    return true;
}

std::string XML_PARSER::get_node_name(const xercesc::DOMNode* node)
{
    return xml_to_string(node->getNodeName());
}

std::string XML_PARSER::get_location_text(const xercesc::DOMNode* element) const
{
    const uint64_t* line = m_parser->find_location(element);
    return get_location_text(line != nullptr ? *line : 0);
}

std::string XML_PARSER::get_location_text(uint64_t line) const
{
    return " in " + m_file_name + ":" + std::to_string(line);
}

// Tries the handlers in their order and stops at the first whose tag equals the child's name, so a
// later handler with the same tag is not reached. A child that no handler names goes to other.
void XML_PARSER::read_child_element(const xercesc::DOMElement* child,
                                    CHILD_HANDLERS handlers,
                                    const CHILD_READER& other) const
{
    const XMLCh* tag = child->getNodeName();
    for (const CHILD_HANDLER& handler : handlers)
    {
        if (xml_equals_ascii(tag, handler.tag))
        {
            handler.read(child);
            return;
        }
    }
    other(child);
}

void XML_PARSER::read_child_elements(const xercesc::DOMElement* parent,
                                     CHILD_HANDLERS handlers,
                                     const CHILD_READER& other) const
{
    for (const xercesc::DOMElement* child : child_elements(parent))
        read_child_element(child, handlers, other);
}

void XML_PARSER::read_child_elements(const xercesc::DOMElement* parent,
                                     CHILD_HANDLERS handlers,
                                     const char* unsupported_before,
                                     const char* unsupported_after) const
{
    // The fallback throws, so the first unknown child ends the reading; the children before it
    // have been handled by then.
    read_child_elements(parent, handlers, [&](const xercesc::DOMElement* child) {
        unsupported_child(child, unsupported_before, unsupported_after);
    });
}

void XML_PARSER::unsupported_child(const xercesc::DOMElement* child, const char* before, const char* after) const
{
    // The parts are joined as they are, so before and after must bring their own spaces around the
    // name.
    throw ZAN_EXCEPTION(before + get_node_name(child) + after + get_location_text(child), __FILE__, __LINE__);
}

xercesc::DOMElement* XML_PARSER::parse_document(std::istream& stream)
{
    const ISTREAM_INPUT_SOURCE source(&stream);
    return parse_input_source(*m_parser, source);
}

xercesc::DOMElement* XML_PARSER::parse_buffer(const std::string& text, const char* buffer_id)
{
    // m_root is left alone, which lets DOM_TREE::append parse a fragment while the main document
    // is in use.
    return read_buffer(text, buffer_id, nullptr);
}

void XML_PARSER::read_buffer_elements(const std::string& text, XML_ELEMENT_SINK& sink)
{
    read_buffer(text, s_override_buffer_id, &sink);
}

xercesc::DOMElement* XML_PARSER::read_buffer(const std::string& text, const char* buffer_id, XML_ELEMENT_SINK* sink)
{
    // The false tells the library not to adopt the buffer: it reads the bytes of text in place, so
    // text must stay alive and unchanged until the parse is over.
    const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), buffer_id,
                                            false);
    m_parser->set_source_name("of override data");
    return parse_input_source(*m_parser, source, sink);
}

void XML_PARSER::set_overrides(INI_SETTINGS& settings)
{
    parse_override_records(settings.get_settings_vector(INI_SETTINGS::s_override_xml_data));
}

// Splits each INI value into records and files them by document name, in the order given, behind
// those already held. "doc$$ADD$$a|b$$DATA&&doc$$DELETE$$a" gives two records for doc: ADD at a|b
// with DATA, and DELETE at a with empty data. There is no escape for the separators, so no field
// can contain them.
void XML_PARSER::parse_override_records(const std::vector<std::string>& values)
{
    for (const std::string& value : values)
    {
        std::string rest = value;
        while (!rest.empty())
        {
            const size_t end = rest.find(s_record_separator);
            std::string record_text = rest.substr(0, end);

            // Each call removes the field it returns, so the order of these four calls is the
            // order of the fields.
            const std::string document_name = take_override_field(record_text);
            OVERRIDE_RECORD record;
            record.operation = take_override_field(record_text);
            record.path = take_override_field(record_text);
            record.data = take_override_field(record_text);
            // Text left over after the fourth field makes the record invalid, as does data that
            // does not suit the operation.
            ZAN_ASSERT_MSG(record_text.empty() && is_valid_override_record(record),
                           INI_SETTINGS::s_override_xml_data + " INI has an invalid format!");

            m_override_records[document_name].push_back(record);
            // A separator at the very end leaves rest empty and ends the loop. An empty record
            // between two separators has no data and is refused by the check above.
            rest.erase(0, end == std::string::npos ? std::string::npos : end + s_record_separator.size());
        }
    }
}

void XML_PARSER::apply_overrides(const std::string& document_name, const std::string& id_attribute)
{
    apply_overrides(document_name, [&](const OVERRIDE_RECORD& record) { apply_override_record(record, id_attribute); });
}

// Applies the document's records in order, so each one sees the changes of those before it, and
// stops at the first failure. Only ZAN_EXCEPTION is logged here, so an applier should report its
// failures with that type.
void XML_PARSER::apply_overrides(const std::string& document_name, const OVERRIDE_APPLIER& apply)
{
    const std::vector<OVERRIDE_RECORD>* found = find_override_records(document_name);
    if (found == nullptr)
        return;

    const std::vector<OVERRIDE_RECORD>& records = *found;
    for (size_t i = 0; i < records.size(); ++i)
    {
        try
        {
            // Counted before the attempt: a record that fails is included, the ones skipped after
            // it are not.
            ++m_override_count;
            apply(records[i]);
        }
        catch (const ZAN_EXCEPTION& failure)
        {
            // The failing record and every later one of the document are left
            // out; say which, so that the developer can mend the records: the
            // failing one with its path and failure (both cut when long), the
            // later ones counted in one line.
            print_debug_message(0, "Override record %zu of %s (%s at \"%s\") was not applied: %s", i + 1,
                                document_name.c_str(), logged_text(records[i].operation).c_str(),
                                logged_text(records[i].path).c_str(), logged_text(failure.what()).c_str());
            // With five records and a failure at i = 2, the line above names record 3 and this one
            // records 4 to 5. If the last record fails, nothing was skipped.
            if (i + 1 < records.size())
                print_debug_message(0, "Override records %zu to %zu of %s were skipped after that failure", i + 2,
                                    records.size(), document_name.c_str());
            throw;
        }
    }
}

void XML_PARSER::apply_overrides_keeping_earlier(const std::string& document_name, const OVERRIDE_APPLIER& apply)
{
    // apply_overrides has already logged the failure, so dropping it here loses no message, and
    // the parse still succeeds.
    try
    {
        apply_overrides(document_name, apply);
    }
    catch (const ZAN_EXCEPTION&)
    {
        // What was read keeps the records applied before the failing one.
    }
}

// The document operations that apply_override works with, carried out on the DOM tree under
// m_root. Its only state is a reference to the parser, which must outlive it;
// apply_override_record makes a new one for each record.
class XML_PARSER::DOM_TREE
{
public:
    explicit DOM_TREE(XML_PARSER& loader) : m_loader(loader) {}

    std::vector<xercesc::DOMElement*> select(const std::vector<PATH_HOP>& hops) const
    {
        return select_override_path(
            m_loader.m_root, hops, [](const xercesc::DOMElement& element) { return child_elements(&element); },
            [this](const xercesc::DOMElement& element, const PATH_HOP& hop) {
                // A bare hop such as "bolt" carries that text both as tag and as value, so it
                // matches an element named bolt or one whose id attribute is bolt. A hop written
                // with an attribute has an empty tag, and only the attribute decides.
                if (!hop.tag.empty() && get_node_name(&element) == hop.tag)
                    return true;
                std::string value;
                return m_loader.find_attribute(&element, hop.attribute, value) && value == hop.value;
            });
    }

    static std::string name(const xercesc::DOMElement& element) { return get_node_name(&element); }

    // Parses the data as a document of its own, puts a copy of its root element behind the
    // parent's last child and returns that copy. The parent is not touched until the data has been
    // parsed and its depth accepted.
    xercesc::DOMElement* append(xercesc::DOMElement& parent, std::size_t depth, const std::string& data)
    {
        // check_override_depth uses the height of the latest parse, so no other parse may come
        // between this one and that check.
        xercesc::DOMElement* fragment = m_loader.parse_buffer(data, s_override_buffer_id);
        ZAN_ASSERT(fragment != nullptr);
        // The fragment lands below the parent: the nesting limit of a parse
        // holds for the document it joins, so that fragments added below one
        // another cannot nest deeper than a file may.
        try
        {
            m_loader.check_override_depth(name(parent), depth);
        }
        catch (const ZAN_EXCEPTION&)
        {
            release_fragment(fragment);
            throw;
        }
        // A DOM node belongs to the document that created it and cannot be appended to another
        // one. importNode makes a deep copy owned by the parent's document.
        auto* const copy =
            static_cast<xercesc::DOMElement*>(parent.getOwnerDocument()->importNode(fragment, /*deep=*/true));
        ZAN_ASSERT(copy != nullptr);
        parent.appendChild(copy);
        release_fragment(fragment);
        return copy;
    }

    // Takes the child out from under the parent and releases it. Without an heir the whole branch
    // goes; with one, the element children live on below the heir.
    void remove(xercesc::DOMElement& parent, xercesc::DOMElement& child, xercesc::DOMElement* heir)
    {
        parent.removeChild(&child);
        // The old element's element children move under the heir, in order;
        // its other children go with it.
        for (xercesc::DOMNode* moved = child.getFirstChild(); heir != nullptr && moved != nullptr;)
        {
            // Read before the move, because appending the node to the heir changes its sibling
            // link.
            xercesc::DOMNode* next = moved->getNextSibling();
            if (moved->getNodeType() == xercesc::DOMNode::ELEMENT_NODE)
                heir->appendChild(child.removeChild(moved));
            moved = next;
        }
        // Locations are looked up by node, so they are dropped while the nodes still exist; a
        // later node at the same address could otherwise be reported with an old line.
        m_loader.m_parser->forget_node_locations(&child);
        child.release();
    }

private:
    // The parsed fragment is not needed once copied; its document stays
    // with the parser, empty.
    void release_fragment(xercesc::DOMElement* fragment)
    {
        m_loader.m_parser->forget_node_locations(fragment);
        // The library refuses to release a node that still has a parent, so the fragment leaves
        // its document first.
        fragment->getOwnerDocument()->removeChild(fragment);
        fragment->release();
    }

    XML_PARSER& m_loader;
};

void XML_PARSER::apply_override_record(const OVERRIDE_RECORD& record, const std::string& id_attribute)
{
    DOM_TREE document(*this);
    // A DOMException would slip past the handlers of apply_overrides and
    // apply_overrides_keeping_earlier, which catch ZAN_EXCEPTION only, and would end the whole
    // parse. It is converted here for that reason.
    try
    {
        apply_override(record, id_attribute, document);
    }
    catch (const xercesc::DOMException& failure)
    {
        throw_xml_failure(failure.getMessage(), __FILE__, __LINE__);
    }
}

XML_PARSER::OVERRIDE_OPERATION XML_PARSER::find_override_operation(const std::string& name)
{
    // Names must match exactly, upper case included. DELETE comes from the constant that
    // is_valid_override_record also uses, so the check at parsing and the lookup here agree on it.
    static const std::unordered_map<std::string, OVERRIDE_OPERATION> s_operations = {
        {"REPLACE_NODE", OVERRIDE_REPLACE_NODE},
        {"REPLACE_BRANCH", OVERRIDE_REPLACE_BRANCH},
        {s_delete_operation, OVERRIDE_DELETE},
        {"ADD", OVERRIDE_ADD},
    };
    const auto operation = s_operations.find(name);
    ZAN_ASSERT_MSG(operation != s_operations.end(), "Invalid content of INI: " + INI_SETTINGS::s_override_xml_data);
    return operation->second;
}

// m_root points to the root element, and removing that element would release it while the pointer
// is still in use.
void XML_PARSER::refuse_root_override(const std::string& root_name)
{
    throw ZAN_EXCEPTION("The root element " + root_name +
                            " of a document cannot be replaced or deleted by an INI override!",
                        __FILE__, __LINE__);
}

void XML_PARSER::check_override_depth(const std::string& target_name, std::size_t target_depth) const
{
    // A target at depth 3 and a fragment of height 2 add up to 5. A sum equal to s_max_depth is
    // still accepted.
    if (target_depth + m_parser->get_parsed_height() > TAGGED_DOM_PARSER::s_max_depth)
        throw ZAN_EXCEPTION("Override data added below " + target_name + " nests elements deeper than " +
                                std::to_string(TAGGED_DOM_PARSER::s_max_depth) + " levels",
                            __FILE__, __LINE__);
}

// Turns a path into one hop per "|"-separated piece. With the id attribute "name", the path
// "box|kind=lid[2]" gives two hops: tag box, attribute name, value box, index 0; then no tag,
// attribute kind, value lid, index 2.
std::vector<PATH_HOP> XML_PARSER::parse_override_path(const std::string& path, const std::string& id_attribute) const
{
    std::vector<std::string> pieces;
    HELPERS::split_string(path, '|', &pieces);
    // If the split yields nothing, the path itself becomes the only piece. An empty path then
    // fails in parse_override_path_hop, whose pattern needs at least one character.
    if (pieces.empty())
        pieces.push_back(path);

    std::vector<PATH_HOP> hops;
    hops.reserve(pieces.size());
    for (const std::string& piece : pieces)
        hops.push_back(parse_override_path_hop(piece, id_attribute));
    return hops;
}

PATH_HOP XML_PARSER::parse_override_path_hop(const std::string& hop_text, const std::string& id_attribute) const
{
    // Group 1 is the optional attribute name, group 2 the tag or value with dots and hyphens
    // allowed, and group 3 the optional index in brackets.
    static const QRegularExpression s_hop_pattern(R"((?:(\w+)=)?([\w.-]+)(?:\[(\d+)\])?)");

    const QRegularExpressionMatch match = s_hop_pattern.match(QString::fromStdString(hop_text));
    ZAN_ASSERT_MSG(match.hasMatch(), "Path hop '" + hop_text + "' is not valid.");

    PATH_HOP hop;
    // capturedStart is negative for a group that took no part in the match. A missing index and
    // one that the conversion rejects both become 0.
    if (match.capturedStart(3) < 0 || !HELPERS::stoi(match.captured(3).toStdString(), hop.index))
        hop.index = 0;
    const std::string name_or_value = match.captured(2).toStdString();
    if (match.capturedStart(1) >= 0)
    {
        hop.attribute = match.captured(1).toStdString();
        hop.value = name_or_value;
    }
    else
    {
        hop.tag = name_or_value;
        hop.attribute = id_attribute;
        hop.value = name_or_value;
    }
    return hop;
}
