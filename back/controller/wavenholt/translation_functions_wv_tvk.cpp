// The Wavenholt Y-tile and UMT rules: attributes of the Y-tile elements that
// follow from the protocols of the transceiver rows on the element's die, the
// attribute of a PHY octet of a row, and the toggle rate of a UMT element.
// The rules compare with no fixed protocol words: each protocol's text is the
// value of the named parameter of the protocol's name.
#include "wavenholt/translation_functions_wv.h"

#include "field_data_type.h"
#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "pe_manager_interface.h"
#include "rule_function_support.h"
#include "translation_rule.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace
{
// Channels of one octet of a Y-tile, and of the whole tile.
constexpr int s_channels_per_octet = 8;
// Two octets make up a tile, so octet_attribute can treat the second octet as whatever lies past
// the first eight channels. This value is also the upper bound it accepts for the channel count of
// a PIPE row.
constexpr int s_channels_per_tile = 16;

// The protocol keys of the PCIe and CXL classes.
const std::vector<std::string> s_pcie_keys = {"pcie5_x16",    "pcie5_x8x8", "pcie5_x4x4x4x4",
                                              "pcie5_x8x4x4", "pcie5_x8",   "pcie5_x4x4"};
// Both lists hold parameter keys, not protocol texts, and must go through protocol_texts before a
// comparison with a row. Only set_tvk_ctrl_frequency uses them; the other rules spell out their
// own keys, so a protocol added here does not reach those rules.
const std::vector<std::string> s_cxl_keys = {"cxl_x16", "cxl_x8"};

// Guards the rules that take all their input by name. set_tvk_binary_setting does not call it,
// because its unnamed parameters are the protocols that switch the setting on.
void check_no_unnamed_parameters(const RULE_PARAMETER_LIST& translation_parameters)
{
    constexpr std::size_t EXPECTED_PARAMETERS = 0;
    ZAN_ASSERT((translation_parameters.size() == EXPECTED_PARAMETERS));
}

// Every named parameter in these rules is fetched through this lookup. The result is dereferenced
// with no test, so the code relies on the helper to throw when the key is absent. The returned
// reference is to the value itself, not to a copy.
const FIELD_VALUE& named(const NAMED_RULE_PARAMETERS& named_parameters, const std::string& key)
{
    return *HELPERS::find_or_throw(named_parameters, key);
}

// Passes on a reference, so a caller that keeps it as a const std::string& needs the named
// parameters to outlive it. Code that must hold a text for longer, such as OCTET_TEXTS, copies it
// into a std::string.
const std::string& text(const NAMED_RULE_PARAMETERS& named_parameters, const std::string& key)
{
    return named(named_parameters, key).get_value_string();
}

double number(const NAMED_RULE_PARAMETERS& named_parameters, const std::string& key)
{
    return named(named_parameters, key).get_value_double();
}

// The texts of the protocols of the keys, read in order.
std::vector<std::string> protocol_texts(const NAMED_RULE_PARAMETERS& named_parameters,
                                        const std::vector<std::string>& keys)
{
    // The result lines up with the keys, one text for each key, with duplicates kept. Because each
    // key is looked up, a rule needs a parameter for every protocol it lists, even for one that no
    // row uses.
    std::vector<std::string> texts;
    for (const std::string& key : keys)
        texts.push_back(text(named_parameters, key));
    return texts;
}

// The match is on the whole text and is case-sensitive. An empty list matches nothing.
bool is_one_of(const std::string& protocol, const std::vector<std::string>& texts)
{
    return std::find(texts.begin(), texts.end(), protocol) != texts.end();
}

// The protocol values of the transceiver rows that lie on the element's die
// (the n-th Y-tile die of the device), in row order. The shared named
// parameters are read here; the rule reads its own before.
std::vector<const FIELD_VALUE*> protocols_on_die(const NAMED_RULE_PARAMETERS& named_parameters,
                                                 const ZAN_CONFIGURATION* configuration,
                                                 PE_MANAGER_INTERFACE* pe_manager,
                                                 const MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                 unsigned n)
{
    // All six parameters are read before the manager is checked or queried, so a missing parameter
    // is reported ahead of any problem with the rows.
    const std::string& config_type = text(named_parameters, "configuration");
    const std::string& category = text(named_parameters, "category");
    const std::string& die_field = text(named_parameters, "xcvr_die_id");
    const std::string& protocol_field = text(named_parameters, "tvk_protocol");
    const std::string& xcvr_type = text(named_parameters, "xcvr_type");
    const std::string& tvk_type = text(named_parameters, "tvk_type");
    ZAN_ASSERT(pe_manager != nullptr);

    // The two lists are parallel: entry i of each is taken to describe the same transceiver row.
    // Both queries use the same category and configuration type, which that pairing depends on.
    std::vector<FIELD_VALUE*> die_ids;
    std::vector<FIELD_VALUE*> tvk_protocols;
    pe_manager->get_field_values(FIELD_TYPE_ID(category, die_field), config_type, die_ids);
    pe_manager->get_field_values(FIELD_TYPE_ID(category, protocol_field), config_type, tvk_protocols);
    const std::size_t num_rows = die_ids.size();
    // The loop below indexes both lists with one counter, so a shorter protocol list would be read
    // past its end.
    ZAN_ASSERT(tvk_protocols.size() == num_rows);

    // The n-th die is turned into its text once, before the loop, since it is the same for all
    // rows. It has to be in the same form as the rows' die ids, because the two are compared as
    // strings.
    const std::string die =
        get_mdev_value_for_xcvr_die(configuration, pe_manager, mdev_data_paths, xcvr_type, tvk_type, n);
    std::vector<const FIELD_VALUE*> protocols;
    // Rows on other dies are skipped and the rest keep their order. When no row is on the die the
    // list stays empty, which is a valid result: the callers then fall back to their off or
    // disabled value. The list holds the manager's pointers, not copies of the values.
    for (std::size_t row = 0; row < num_rows; ++row)
    {
        if (die_ids[row]->get_user_string_or_value() == die)
            protocols.push_back(tvk_protocols[row]);
    }
    return protocols;
}

// Whether a protocol of the die is one of the texts.
bool any_protocol_in(const std::vector<const FIELD_VALUE*>& protocols, const std::vector<std::string>& texts)
{
    // Stops at the first match, so the number of matching rows has no effect. For a die without
    // rows this is false whatever the texts are.
    return std::any_of(protocols.begin(), protocols.end(),
                       [&](const FIELD_VALUE* protocol) { return is_one_of(protocol->get_value_string(), texts); });
}

// One class of a PCIe IP rule: the protocol keys that make the IP take the
// attribute of the attribute key.
struct PCIE_IP_CLASS
{
    // Keys of named parameters; store_pcie_ip_attribute replaces them with the protocol texts
    // before it compares anything.
    std::vector<std::string> protocol_keys;
    // Also a key: the attribute that ends up in the result is the value of the parameter with this
    // name.
    std::string attribute_key;
};

// The attribute of the PCIe IP: that of the first class with a protocol on
// the die, the "disabled" text without one. Every named parameter is read
// before the rows.
void store_pcie_ip_attribute(const std::vector<PCIE_IP_CLASS>& classes,
                             const NAMED_RULE_PARAMETERS& named_parameters,
                             const ZAN_CONFIGURATION* configuration,
                             PE_MANAGER_INTERFACE* pe_manager,
                             const MDEV_DATA_PATH_LIST& mdev_data_paths,
                             unsigned n,
                             FIELD_VALUE& result)
{
    // These two lists run parallel to the classes, so the index of the matching class also selects
    // its attribute. Both are filled in one loop to keep them in step.
    std::vector<std::vector<std::string>> class_texts;
    std::vector<std::string> attributes;
    for (const PCIE_IP_CLASS& ip_class : classes)
    {
        class_texts.push_back(protocol_texts(named_parameters, ip_class.protocol_keys));
        attributes.push_back(text(named_parameters, ip_class.attribute_key));
    }
    // This is the value that remains when the loop below finds no class, including when the die
    // has no rows at all.
    std::string attribute = text(named_parameters, "disabled");
    const std::vector<const FIELD_VALUE*> protocols =
        protocols_on_die(named_parameters, configuration, pe_manager, mdev_data_paths, n);
    // The order of the classes is their priority, and the order of the rows does not matter. With
    // the classes of set_tvk_pcie_ip16_attribute, a die with a pcie5_x4x4 row followed by a
    // pcie5_x16 row gets the value of attribute_pcie5_x16, as that class is tried first.
    for (std::size_t index = 0; index < classes.size(); ++index)
    {
        if (any_protocol_in(protocols, class_texts[index]))
        {
            attribute = attributes[index];
            // Without the break a later class that also has a protocol on the die would overwrite
            // the attribute of the earlier one.
            break;
        }
    }
    result.set_value_string(attribute);
}

// The texts of the PHY octet rule, read in this order.
struct OCTET_TEXTS
{
    // Members are initialised in the order of their declaration, not of this list, so disabled,
    // pcie, cxl and pipe must stay declared in this order for the parameters to be read in it. The
    // body then reads the rest one after another.
    explicit OCTET_TEXTS(const NAMED_RULE_PARAMETERS& named_parameters)
        : disabled(text(named_parameters, "disabled")),
          pcie(protocol_texts(named_parameters, {"pcie5_x16", "pcie5_x8x8", "pcie5_x4x4x4x4", "pcie5_x8x4x4"})),
          cxl(protocol_texts(named_parameters, {"cxl_x16"})),
          pipe(text(named_parameters, "pipe"))
    {
        // The two narrower PCIe keys are read only after the pipe text, which is why they are
        // appended here and not listed in the initialiser. From here on pcie holds six texts, and
        // cxl gets its second in the same way below.
        for (const std::string& protocol : protocol_texts(named_parameters, {"pcie5_x8", "pcie5_x4x4"}))
            pcie.push_back(protocol);
        cxl.push_back(text(named_parameters, "cxl_x8"));
        disabled_attribute = text(named_parameters, "disabled_attribute");
        pcie_attribute = text(named_parameters, "pcie_attribute");
        cxl_attribute = text(named_parameters, "cxl_attribute");
        all_channels_used = text(named_parameters, "pipe_attribute_all_channels_used");
        pipe_prefix = text(named_parameters, "pipe_attribute_prefix");
        pipe_suffix = text(named_parameters, "pipe_attribute_suffix");
        // Chooses what the number in a partly used PIPE octet's attribute means: the channels left
        // free when true, the channels in use when false.
        count_unused_channels = named(named_parameters, "count_unused_channels").get_value_bool();
    }

    std::string disabled;
    std::vector<std::string> pcie;
    std::vector<std::string> cxl;
    std::string pipe;
    std::string disabled_attribute;
    std::string pcie_attribute;
    std::string cxl_attribute;
    std::string all_channels_used;
    std::string pipe_prefix;
    std::string pipe_suffix;
    bool count_unused_channels = false;
};

// The attribute of the octet (channels 0-7, or 8-15 for the second) of a row
// of the protocol and channel count. A PIPE row fills the first octet first.
std::string octet_attribute(const std::string& protocol, int channels, bool second_octet, const OCTET_TEXTS& texts)
{
    // Disabled, PCIe and CXL rows are settled before the channel count is looked at, so their
    // count is neither checked nor used. They also give the same attribute for both octets; only a
    // PIPE row tells the octets apart.
    if (protocol == texts.disabled)
        return texts.disabled_attribute;
    if (is_one_of(protocol, texts.pcie))
        return texts.pcie_attribute;
    if (is_one_of(protocol, texts.cxl))
        return texts.cxl_attribute;
    // PIPE is the last protocol supported, so any other text that gets this far is an error and is
    // named in the message.
    ZAN_ASSERT_MSG(protocol == texts.pipe, "Unsupported Y-tile protocol: " + protocol);
    // A PIPE row must use at least one channel, so zero is rejected here and not treated as
    // disabled. The largest count accepted is 16, which fills both octets.
    ZAN_ASSERT_MSG(channels >= 1 && channels <= s_channels_per_tile,
                   "Invalid channel count set: " + std::to_string(channels));

    // The second octet starts at channel 8, so the first eight channels of the count are taken off
    // before its share is worked out.
    const int octet_first_channel = second_octet ? s_channels_per_octet : 0;
    // The inner max keeps the share from going negative and the outer min caps it at one octet.
    // With 11 channels the first octet gets min(11, 8) = 8 and the second min(3, 8) = 3. With 5
    // channels the second gets max(-3, 0) = 0.
    const int used = std::min(std::max(channels - octet_first_channel, 0), s_channels_per_octet);
    // Happens only for the second octet, when the row has 8 channels or fewer; the first octet has
    // at least one channel after the range check.
    if (used == 0)
        return texts.disabled_attribute;
    // A full octet has a fixed text of its own, with no number, prefix or suffix.
    if (used == s_channels_per_octet)
        return texts.all_channels_used;
    // Empty and full octets have already returned, so used is 1 to 7 and the number shown is too,
    // whichever way it is counted. For the second octet of an 11-channel row used is 3, which
    // gives 8 - 3 = 5 when unused channels are counted and 3 otherwise.
    const int shown = texts.count_unused_channels ? s_channels_per_octet - used : used;
    return texts.pipe_prefix + std::to_string(shown) + texts.pipe_suffix;
}
} // namespace

// Picks one of two settings by whether a listed protocol is present on the element's die. Unlike
// in the other rules, the protocols come as unnamed parameters, and these are the texts
// themselves, not keys to look up.
void TRANSLATION_FUNCTIONS_WV::set_tvk_binary_setting(RULE_PARAMETER_LIST& translation_parameters,
                                                      MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                      NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                      ZAN_CONFIGURATION* configuration,
                                                      PE_MANAGER_INTERFACE* pe_manager,
                                                      const std::string*,
                                                      const unsigned*,
                                                      const REQUIRED_CONFIGURATIONS*,
                                                      const PE_TYPE_ID*,
                                                      const std::string*,
                                                      int pe_index,
                                                      const std::string*,
                                                      const std::string*,
                                                      const unsigned*,
                                                      const std::string*,
                                                      FIELD_VALUE& result)
{
    // With no unnamed parameters this list stays empty, nothing can match, and the off setting is
    // chosen.
    std::vector<std::string> on_protocols;
    for (const FIELD_VALUE* parameter : translation_parameters)
        on_protocols.push_back(parameter->get_value_string());
    // Both settings are looked up before the choice is made, so both parameters must exist even
    // though one of them goes unused.
    const FIELD_VALUE& on_setting = named(named_translation_parameters, "on_setting");
    const FIELD_VALUE& off_setting = named(named_translation_parameters, "off_setting");
    // The element index serves directly as the die index, which assumes one such element per die.
    // set_tvk_pcie_ip4_attribute differs, as it has two elements on each die.
    const std::vector<const FIELD_VALUE*> protocols = protocols_on_die(
        named_translation_parameters, configuration, pe_manager, mdev_data_paths, static_cast<unsigned>(pe_index));

    const FIELD_VALUE& setting = any_protocol_in(protocols, on_protocols) ? on_setting : off_setting;
    // The type of the result decides how the setting is read, so one rule serves both numeric and
    // text fields. A result of another type is left as it came in.
    if (result.get_type() == FIELD_DATA_TYPE::DOUBLE)
        result.set_value_double(setting.get_value_double());
    else if (result.get_type() == FIELD_DATA_TYPE::STRING)
        result.set_value_string(setting.get_value_string());
}

// Derives one frequency from the mix of protocol classes on the die. PIPE next to PCIe or CXL has
// its own frequency, so the rows have to be judged together and not one by one.
void TRANSLATION_FUNCTIONS_WV::set_tvk_ctrl_frequency(RULE_PARAMETER_LIST& translation_parameters,
                                                      MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                      NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                      ZAN_CONFIGURATION* configuration,
                                                      PE_MANAGER_INTERFACE* pe_manager,
                                                      const std::string*,
                                                      const unsigned*,
                                                      const REQUIRED_CONFIGURATIONS*,
                                                      const PE_TYPE_ID*,
                                                      const std::string*,
                                                      int pe_index,
                                                      const std::string*,
                                                      const std::string*,
                                                      const unsigned*,
                                                      const std::string*,
                                                      FIELD_VALUE& result)
{
    check_no_unnamed_parameters(translation_parameters);
    // The protocol texts and all six frequencies are read before the rows, so every parameter has
    // to be present whichever case applies in the end.
    const std::vector<std::string> pcie = protocol_texts(named_translation_parameters, s_pcie_keys);
    const std::vector<std::string> cxl = protocol_texts(named_translation_parameters, s_cxl_keys);
    const std::vector<std::string> pipe = protocol_texts(named_translation_parameters, {"pipe"});
    const double disabled_freq = number(named_translation_parameters, "disabled_freq");
    const double pcie_freq = number(named_translation_parameters, "pcie_freq");
    const double cxl_freq = number(named_translation_parameters, "cxl_freq");
    const double pipe_freq = number(named_translation_parameters, "pipe_freq");
    const double hybrid_pipe_pcie_freq = number(named_translation_parameters, "hybrid_pipe_pcie_freq");
    const double hybrid_pipe_cxl_freq = number(named_translation_parameters, "hybrid_pipe_cxl_freq");
    const std::vector<const FIELD_VALUE*> protocols = protocols_on_die(
        named_translation_parameters, configuration, pe_manager, mdev_data_paths, static_cast<unsigned>(pe_index));

    const bool has_pcie = any_protocol_in(protocols, pcie);
    const bool has_cxl = any_protocol_in(protocols, cxl);
    // Stays in force when the die has no rows, or only rows whose protocol is in none of the three
    // classes.
    double frequency = disabled_freq;
    // PCIe is tested before CXL in both branches, so it wins when a die has both. A die with pipe
    // and cxl_x8 rows gets hybrid_pipe_cxl_freq; add a pcie5_x8 row and it becomes
    // hybrid_pipe_pcie_freq. Without the pipe row the same die gets pcie_freq.
    if (any_protocol_in(protocols, pipe))
        frequency = has_pcie ? hybrid_pipe_pcie_freq : has_cxl ? hybrid_pipe_cxl_freq : pipe_freq;
    else if (has_pcie || has_cxl)
        frequency = has_pcie ? pcie_freq : cxl_freq;
    result.set_value_double(frequency);
}

void TRANSLATION_FUNCTIONS_WV::set_tvk_ialup_flp_attribute(RULE_PARAMETER_LIST& translation_parameters,
                                                           MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                           NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                           ZAN_CONFIGURATION* configuration,
                                                           PE_MANAGER_INTERFACE* pe_manager,
                                                           const std::string*,
                                                           const unsigned*,
                                                           const REQUIRED_CONFIGURATIONS*,
                                                           const PE_TYPE_ID*,
                                                           const std::string*,
                                                           int pe_index,
                                                           const std::string*,
                                                           const std::string*,
                                                           const unsigned*,
                                                           const std::string*,
                                                           FIELD_VALUE& result)
{
    check_no_unnamed_parameters(translation_parameters);
    // Shares the PCIe IP helper although its classes are CXL protocols. The x16 class comes first
    // and so wins if a die has both widths. A die with PCIe or PIPE rows alone gets the disabled
    // text.
    store_pcie_ip_attribute({{{"cxl_x16"}, "attribute_x16"}, {{"cxl_x8"}, "attribute_x8"}},
                            named_translation_parameters, configuration, pe_manager, mdev_data_paths,
                            static_cast<unsigned>(pe_index), result);
}

void TRANSLATION_FUNCTIONS_WV::set_tvk_pcie_ip16_attribute(RULE_PARAMETER_LIST& translation_parameters,
                                                           MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                           NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                           ZAN_CONFIGURATION* configuration,
                                                           PE_MANAGER_INTERFACE* pe_manager,
                                                           const std::string*,
                                                           const unsigned*,
                                                           const REQUIRED_CONFIGURATIONS*,
                                                           const PE_TYPE_ID*,
                                                           const std::string*,
                                                           int pe_index,
                                                           const std::string*,
                                                           const std::string*,
                                                           const unsigned*,
                                                           const std::string*,
                                                           FIELD_VALUE& result)
{
    check_no_unnamed_parameters(translation_parameters);
    // Each protocol is filed under the first width in its key, so pcie5_x8x4x4 counts as x8 here,
    // while set_tvk_pcie_ip8_attribute files it as x4. All six PCIe keys are covered; a die
    // without any of them gets the disabled text.
    store_pcie_ip_attribute({{{"pcie5_x16"}, "attribute_pcie5_x16"},
                             {{"pcie5_x8x8", "pcie5_x8x4x4", "pcie5_x8"}, "attribute_pcie5_x8"},
                             {{"pcie5_x4x4x4x4", "pcie5_x4x4"}, "attribute_pcie5_x4"}},
                            named_translation_parameters, configuration, pe_manager, mdev_data_paths,
                            static_cast<unsigned>(pe_index), result);
}

void TRANSLATION_FUNCTIONS_WV::set_tvk_pcie_ip8_attribute(RULE_PARAMETER_LIST& translation_parameters,
                                                          MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                          NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                          ZAN_CONFIGURATION* configuration,
                                                          PE_MANAGER_INTERFACE* pe_manager,
                                                          const std::string*,
                                                          const unsigned*,
                                                          const REQUIRED_CONFIGURATIONS*,
                                                          const PE_TYPE_ID*,
                                                          const std::string*,
                                                          int pe_index,
                                                          const std::string*,
                                                          const std::string*,
                                                          const unsigned*,
                                                          const std::string*,
                                                          FIELD_VALUE& result)
{
    check_no_unnamed_parameters(translation_parameters);
    // Only splits that go past the first eight lanes are listed: the second half of x8x8 is one
    // x8, and that of x4x4x4x4 or x8x4x4 is made of x4 links. A die with just pcie5_x16, pcie5_x8
    // or pcie5_x4x4 falls to the disabled text.
    store_pcie_ip_attribute(
        {{{"pcie5_x8x8"}, "attribute_pcie5_x8"}, {{"pcie5_x4x4x4x4", "pcie5_x8x4x4"}, "attribute_pcie5_x4"}},
        named_translation_parameters, configuration, pe_manager, mdev_data_paths, static_cast<unsigned>(pe_index),
        result);
}

void TRANSLATION_FUNCTIONS_WV::set_tvk_pcie_ip4_attribute(RULE_PARAMETER_LIST& translation_parameters,
                                                          MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                          NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                          ZAN_CONFIGURATION* configuration,
                                                          PE_MANAGER_INTERFACE* pe_manager,
                                                          const std::string*,
                                                          const unsigned*,
                                                          const REQUIRED_CONFIGURATIONS*,
                                                          const PE_TYPE_ID*,
                                                          const std::string*,
                                                          int pe_index,
                                                          const std::string*,
                                                          const std::string*,
                                                          const unsigned*,
                                                          const std::string*,
                                                          FIELD_VALUE& result)
{
    check_no_unnamed_parameters(translation_parameters);
    // A die has two 4-lane IPs: the even element is the first, which the
    // x8x4x4 split uses, the odd one the second, which the x4x4 split uses.
    const unsigned index = static_cast<unsigned>(pe_index);
    // The four-way split is in both lists because it uses both IPs. The other entry is what sets
    // the two apart.
    const std::vector<std::string> first_ip = {"pcie5_x4x4x4x4", "pcie5_x8x4x4"};
    const std::vector<std::string> second_ip = {"pcie5_x4x4x4x4", "pcie5_x4x4"};
    // Every protocol key is read whichever IP the element is.
    protocol_texts(named_translation_parameters, {"pcie5_x4x4x4x4", "pcie5_x8x4x4", "pcie5_x4x4"});
    // Two consecutive elements share a die, so the index is halved to find it. Elements 4 and 5
    // both look at die 2: element 4 is even and takes the first list, element 5 is odd and takes
    // the second. Passing the undivided index would look up the wrong die for every element but
    // the first.
    store_pcie_ip_attribute({{index % 2 == 0 ? first_ip : second_ip, "attribute_pcie5_x4"}},
                            named_translation_parameters, configuration, pe_manager, mdev_data_paths, index / 2,
                            result);
}

// Works on the row of the given configuration alone, so it needs neither the manager nor the die
// lookup that the other Y-tile rules go through. The element index selects the octet, not a die.
void TRANSLATION_FUNCTIONS_WV::set_tvk_octet_attribute(RULE_PARAMETER_LIST& translation_parameters,
                                                       MDEV_DATA_PATH_LIST&,
                                                       NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                       ZAN_CONFIGURATION* configuration,
                                                       PE_MANAGER_INTERFACE*,
                                                       const std::string*,
                                                       const unsigned*,
                                                       const REQUIRED_CONFIGURATIONS*,
                                                       const PE_TYPE_ID*,
                                                       const std::string*,
                                                       int pe_index,
                                                       const std::string*,
                                                       const std::string*,
                                                       const unsigned*,
                                                       const std::string*,
                                                       FIELD_VALUE& result)
{
    check_no_unnamed_parameters(translation_parameters);
    const std::string& category = text(named_translation_parameters, "category");
    const std::string& protocol_field = text(named_translation_parameters, "tvk_protocol");
    const std::string& channel_count_field = text(named_translation_parameters, "channel_count");
    // All texts are collected before the configuration is read, so a missing parameter shows up
    // whatever the row's protocol is.
    const OCTET_TEXTS texts(named_translation_parameters);
    const std::string& protocol =
        get_rule_field_value(configuration, FIELD_TYPE_ID(category, protocol_field)).get_value_string();
    // Read for every protocol, though octet_attribute looks at it only for a PIPE row.
    const int channels =
        get_rule_field_value(configuration, FIELD_TYPE_ID(category, channel_count_field)).get_value_int();
    // Index 0 is the octet of channels 0 to 7; any other index is taken as the second octet.
    result.set_value_string(octet_attribute(protocol, channels, pe_index != 0, texts));
}

// The rate follows from the protocol alone, except for the g4 protocols, where the PLD frequency
// decides as well. Like the octet rule it reads its fields from the given configuration and does
// not look at dies.
void TRANSLATION_FUNCTIONS_WV::umt_annotate_with_pld_clk_freq_wv(RULE_PARAMETER_LIST& translation_parameters,
                                                                 MDEV_DATA_PATH_LIST&,
                                                                 NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                                 ZAN_CONFIGURATION* configuration,
                                                                 PE_MANAGER_INTERFACE*,
                                                                 const std::string*,
                                                                 const unsigned*,
                                                                 const REQUIRED_CONFIGURATIONS*,
                                                                 const PE_TYPE_ID*,
                                                                 const std::string*,
                                                                 int,
                                                                 const std::string*,
                                                                 const std::string*,
                                                                 const unsigned*,
                                                                 const std::string*,
                                                                 FIELD_VALUE& result)
{
    check_no_unnamed_parameters(translation_parameters);
    const std::string& category = text(named_translation_parameters, "category");
    const std::string& protocol_field = text(named_translation_parameters, "protocol");
    const std::string& frequency_field = text(named_translation_parameters, "pld_freq");
    // Each generation's three widths are pooled into one list, since the width has no influence on
    // the rate.
    const std::vector<std::string> gen3 =
        protocol_texts(named_translation_parameters, {"g3_x16", "g3_x8x8", "g3_x4x4x4x4"});
    const std::vector<std::string> gen4 =
        protocol_texts(named_translation_parameters, {"g4_x16", "g4_x8x8", "g4_x4x4x4x4"});
    const std::string& krl_high = text(named_translation_parameters, "krl_high");
    const std::string& krl_mid = text(named_translation_parameters, "krl_mid");
    const std::string& krl_low = text(named_translation_parameters, "krl_low");
    // The text is looked up and then dropped, which still makes the parameter mandatory. No branch
    // below tests for it: a disabled element matches none of the protocols and keeps the rate of
    // 0.0.
    text(named_translation_parameters, "disabled");
    const double gen3_rate = number(named_translation_parameters, "gen3_toggle_rate");
    const double gen4_350_rate = number(named_translation_parameters, "gen4_350_toggle_rate");
    const double gen4_400_rate = number(named_translation_parameters, "gen4_400_toggle_rate");
    const double gen4_500_rate = number(named_translation_parameters, "gen4_500_toggle_rate");
    const double krl_high_rate = number(named_translation_parameters, "krl_high_toggle_rate");
    const double krl_mid_rate = number(named_translation_parameters, "krl_mid_toggle_rate");
    const double krl_low_rate = number(named_translation_parameters, "krl_low_toggle_rate");
    const std::string& protocol =
        get_rule_field_value(configuration, FIELD_TYPE_ID(category, protocol_field)).get_value_string();
    // Fetched before the protocol is examined, so the field is read for every element, although
    // only the g4 branch uses the value.
    const unsigned frequency_mhz =
        get_rule_field_value(configuration, FIELD_TYPE_ID(category, frequency_field)).get_value_unsigned_int();

    // The tests run in this order; a text given to two keys takes the first.
    double rate = 0.0;
    if (is_one_of(protocol, gen3))
        rate = gen3_rate;
    else if (is_one_of(protocol, gen4))
    {
        // The match is exact, with no rounding to the nearest supported value: 400 gives
        // gen4_400_rate, while 399 throws. For protocols outside this branch any frequency is
        // accepted.
        if (frequency_mhz == 350)
            rate = gen4_350_rate;
        else if (frequency_mhz == 400)
            rate = gen4_400_rate;
        else if (frequency_mhz == 500)
            rate = gen4_500_rate;
        else
            throw ZAN_EXCEPTION("Unsupported PLD frequency of " + std::to_string(frequency_mhz), __FILE__, __LINE__);
    }
    else if (protocol == krl_high)
        rate = krl_high_rate;
    else if (protocol == krl_mid)
        rate = krl_mid_rate;
    else if (protocol == krl_low)
        rate = krl_low_rate;
    // Reached with 0.0 when the protocol matched nothing above, so an unknown protocol text is
    // stored as no toggling and raises no error.
    result.set_value_double(rate);
}
