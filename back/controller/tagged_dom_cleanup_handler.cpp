/*
 * Provides one shared handler, built on the first call of instance(), that releases a node's user
 * data on deletion.
 */
#include "tagged_dom_cleanup_handler.h"

#include <cstdint>

TAGGED_DOM_CLEANUP_HANDLER& TAGGED_DOM_CLEANUP_HANDLER::instance()
{
    static TAGGED_DOM_CLEANUP_HANDLER s_instance;
    return s_instance;
}

void TAGGED_DOM_CLEANUP_HANDLER::handle(DOMOperationType operation,
                                        const XMLCh* const /*key*/,
                                        void* data,
                                        const xercesc::DOMNode* /*source*/,
                                        xercesc::DOMNode* /*destination*/)
{
    // The data must be a single uint64_t made with new; null does no harm.
    if (operation == NODE_DELETED)
        delete static_cast<uint64_t*>(data);
}
