// Every text the shell itself shows a person (its own pages, bars, prompts,
// notifications), in the product's language. The sign-in return pages keep
// theirs beside their response bytes (core/callback_request.cpp), the local
// page in www/index.html.
#pragma once

#include <string_view>

namespace vexmor::texts {

// The shell's own pages: load failure, page stopped, page not answering.

// The window's bars and prompts: find, downloads, permissions, context menu.

}  // namespace vexmor::texts
