/*
 * Moves the given place into the const member that the getters read.
 */
#include "src/browser/context_menu_params_impl.h"

#include <utility>

namespace platform {

ContextMenuParamsImpl::ContextMenuParamsImpl(ContextMenuPlace place)
    : place_(std::move(place)) {}

}  // namespace platform
