// A new window that a page opens without an address: window.open(),
// window.open('') and window.open('about:blank') give the page a window
// object that it fills or sends somewhere afterwards.
#pragma once

#include <string_view>

namespace vexmor {

// Whether `address`, as the engine gives a new window's or a navigation's
// request, names no page: empty, or about:blank with any query or fragment.
bool IsBlankAddress(std::string_view address);

}  // namespace vexmor
