#include "model.h"

#include "worksheet.h"
#include "zan_exception.h"

#include <utility>

MODEL::MODEL() = default;

MODEL::~MODEL() = default;

WORKSHEET* MODEL::get_worksheet(const std::string& name) const
{
    const auto iter = m_worksheets.find(name);
    ZAN_ASSERT_MSG(iter != m_worksheets.end(), "Access attempted on unknown worksheet " + name + "!");
    return iter->second.get();
}

bool MODEL::has_worksheet(const std::string& name) const
{
    return m_worksheets.find(name) != m_worksheets.end();
}

std::vector<WORKSHEET*> MODEL::get_worksheets() const
{
    std::vector<WORKSHEET*> worksheets;
    worksheets.reserve(m_worksheets.size());
    for (const auto& entry : m_worksheets)
        worksheets.push_back(entry.second.get());
    return worksheets;
}

void MODEL::add_worksheet(std::unique_ptr<WORKSHEET> worksheet)
{
    ZAN_ASSERT(worksheet != nullptr);
    const std::string name = worksheet->get_name();
    m_worksheets[name] = std::move(worksheet);
}
