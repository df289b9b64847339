#pragma once

// Registration of a source file with the memory library under a component tag.
// The stand-in keeps no record: registration has no observable effect.
class MEM_INITIALIZER
{
public:
    explicit MEM_INITIALIZER(const char* component) : m_component(component) {}
    const char* component() const { return m_component; }

private:
    const char* m_component;
};
