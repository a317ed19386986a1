// The shell's own pages, rendered from the template in pages/ (stored in the
// binary) with the texts of core/ui_texts.h. Each page names the host it is
// about and has one button that loads `url` again in place of the page
// (location.replace), so the page leaves no history entry of its own.
#pragma once

#include <string>

#include "core/assets/asset_table.h"
#include "core/recovery/load_failure.h"
#include "url/url.h"

namespace vexmor {

// The table of page templates built from pages/ (a generated source).
const AssetTable& EmbeddedShellPageTemplates();

// The page for a failed load of `url`, saying what failed (and for an error
// answer, with which status).
std::string LoadErrorPage(const LoadFailure& failure, const url::Url& url);

// The page shown instead of `url` when its process ended again and again.
std::string PageStoppedPage(const url::Url& url);

// The text with &, <, >, " and ' written as character references, safe in
// element text and in quoted attribute values.
std::string EscapeHtml(std::string_view text);

}  // namespace vexmor
