#pragma once

#include <xercesc/dom/DOMUserDataHandler.hpp>

// Frees the line number that TAGGED_DOM_PARSER stores on an element when the
// element is deleted. Copies made by cloning or importing get no line number,
// so every other operation is ignored. One stateless instance serves the whole
// process.
class TAGGED_DOM_CLEANUP_HANDLER : public xercesc::DOMUserDataHandler
{
public:
    static TAGGED_DOM_CLEANUP_HANDLER& instance();

    void handle(DOMOperationType operation,
                const XMLCh* const key,
                void* data,
                const xercesc::DOMNode* source,
                xercesc::DOMNode* destination) override;

private:
    TAGGED_DOM_CLEANUP_HANDLER() = default;
};
