#include "resource_count.h"

RESOURCE_COUNT::RESOURCE_COUNT() : RESOURCE_COUNT(0u)
{
}

RESOURCE_COUNT::RESOURCE_COUNT(uint32_t constant_count) : m_constant_count(constant_count), m_function(nullptr)
{
}

RESOURCE_COUNT::RESOURCE_COUNT(RESOURCE_COUNT_FUNCTION function) : m_constant_count(0), m_function(function)
{
}

RESOURCE_COUNT::~RESOURCE_COUNT() = default;
