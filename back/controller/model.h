#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class WORKSHEET;

// One open design: its worksheets, one per page of the family's
// architecture, held by page name. Field type descriptions, rules and
// device-data paths read the user's entries through it; a null model stands
// for "no design", in which they use the reset defaults.
class MODEL
{
public:
    MODEL();
    ~MODEL();
    MODEL(const MODEL&) = delete;
    MODEL& operator=(const MODEL&) = delete;

    // The worksheet of the page; an unknown name is refused.
    WORKSHEET* get_worksheet(const std::string& name) const;
    bool has_worksheet(const std::string& name) const;
    // All worksheets in the order of the worksheet table.
    std::vector<WORKSHEET*> get_worksheets() const;
    // Enters the worksheet under its page name; a worksheet of the same name
    // is replaced and deleted.
    void add_worksheet(std::unique_ptr<WORKSHEET> worksheet);

private:
    std::unordered_map<std::string, std::unique_ptr<WORKSHEET>> m_worksheets;
};
