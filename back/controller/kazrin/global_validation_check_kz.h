#pragma once

#include "global_validation_message.h"
#include "rule_parameters.h"

#include "hrx_utn/utn_micro_tnodes.h"

#include <cstddef>
#include <string>
#include <vector>

class FIELD_VALUE;
class PE_MANAGER_INTERFACE;

// One run of a Kazrin global-validation check: it reads whole row lists from
// the manager (the value of one field in every configuration of a type, in
// row order) and gathers its findings in the order found. Every finding goes
// to the page the check was given unless a call names another page.
class GLOBAL_VALIDATION_CHECK_KZ
{
public:
    // Fails with "pe_manager != nullptr" without a manager.
    GLOBAL_VALIDATION_CHECK_KZ(PE_MANAGER_INTERFACE* pe_manager, std::string page);

    // The field (category, name) of every configuration of the type; an
    // unknown type or a configuration without the field fails in the manager.
    std::vector<FIELD_VALUE*> rows(const std::string& config_type,
                                   const std::string& category,
                                   const std::string& field) const;

    void error(const std::string& message) { add(message, m_page, s_error); }
    void warning(const std::string& message) { add(message, m_page, s_warning); }
    void error_on(const std::string& page, const std::string& message) { add(message, page, s_error); }
    void warning_on(const std::string& page, const std::string& message) { add(message, page, s_warning); }

    PE_MANAGER_INTERFACE& pe_manager() const { return *m_pe_manager; }
    const std::vector<GLOBAL_VALIDATION_MESSAGE>& findings() const { return m_findings; }

    // The device-data values at the rule's device-data path (it has at most
    // one), resolved for the first configuration of the type, so for the
    // selected part (its transceiver or converter dies, say): each value's
    // user text as the rows' dropdowns show it, or the value without one;
    // none without a path. The resolved path goes to *path when asked for.
    std::vector<std::string> device_data_texts(const MDEV_DATA_PATH_LIST& mdev_data_paths,
                                               const std::string& config_type,
                                               std::vector<std::string>* path = nullptr) const;

    // The row number that messages show for a row index: index + 1.
    static std::string row_number(std::size_t index);

    // The text of the named parameter; an absent name fails with
    // "iter != container.end()".
    static const std::string& named_text(const NAMED_RULE_PARAMETERS& named_parameters, const std::string& name);

    // The text of the un-named parameter at the index (from 0).
    static const std::string& text_at(const RULE_PARAMETER_LIST& parameters, std::size_t index);

    // A tolerance relative to the larger magnitude of a and b: scale x 2^e,
    // where that magnitude is m x 2^e with m in [0.5, 1).
    static double scaled_tolerance(double a, double b, double scale);

    static constexpr int s_warning = 0;
    static constexpr int s_error = 1;

private:
    void add(const std::string& message, const std::string& page, int type);

    PE_MANAGER_INTERFACE* m_pe_manager;
    std::string m_page;
    std::vector<GLOBAL_VALIDATION_MESSAGE> m_findings;
};

// The check of the element instances per global heat source that the Kazrin
// and the Wavenholt rules share. The six parameters (their count is the
// caller's to check) are the page of the findings, what is counted, its
// unit, the configuration type, the name of the elements' node type, which
// node_type_of turns into the engine's value, and the maximum (unsigned). One
// error for every heat source whose count exceeds the maximum, in the byte
// order of the heat sources' own texts, naming the heat source by its text
// for users: "ERROR: <what> <heat source> uses <count> <unit>, which exceeds
// the maximum allowed value of <maximum>" followed by message_end.
std::vector<GLOBAL_VALIDATION_MESSAGE> pe_count_per_global_heat_source_findings(
    const RULE_PARAMETER_LIST& parameters,
    PE_MANAGER_INTERFACE* pe_manager,
    UTN_MICRO_TNODES_ENUM (*node_type_of)(const std::string& name),
    const std::string& message_end);
