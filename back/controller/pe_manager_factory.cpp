/*
 * Turns a family into a ready-to-use manager: the switch picks the concrete class, its initialize
 * hook runs in one shared place, and an unlisted family throws before anything is returned.
 */
#include "pe_manager_factory.h"

#include "kazrin/pe_manager_kz.h"
#include "pe_manager_wv.h"
#include "zan_exception.h"

std::unique_ptr<PE_MANAGER_INTERFACE> create_pe_manager(ZAN_FAMILY family)
{
    std::unique_ptr<PE_MANAGER_INTERFACE> manager;
    switch (family)
    {
    case ZAN_FAMILY::WAVENHOLT:
        manager = std::make_unique<PE_MANAGER_WV>();
        break;
    case ZAN_FAMILY::KAZRIN:
        manager = std::make_unique<PE_MANAGER_KZ>();
        break;
    default:
        throw ZAN_EXCEPTION("PE_MANAGER was not created.\nLikely reason is that a new family was added without "
                            "PE_MANAGER being defined for this family, or that makefile was inadvertently changed "
                            "and the variable that defines family has not been properly defined.",
                            __FILE__, __LINE__);
    }
    // Runs on the finished object, so the call reaches the family's own override; if it throws,
    // the unique_ptr deletes the manager.
    manager->initialize();
    return manager;
}
