/*
 * Gives the abstract editor interface its virtual destructor's single definition.
 */
#include "grv_range_editor.h"

#include "front_component.h"

#include "ksb_mem/mem_initializer.h"

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

GRV_RANGE_EDITOR::~GRV_RANGE_EDITOR() = default;
