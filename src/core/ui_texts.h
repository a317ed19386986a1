// Every text the shell itself shows a person (its own pages, bars, prompts,
// notifications), in the product's language. The sign-in return pages keep
// theirs beside their response bytes (core/callback_request.cpp), the local
// page in www/index.html.
#pragma once

#include <string_view>

namespace vexmor::texts {

// The shell's own pages: load failure, page stopped, page not answering.

// The window's bars and prompts: find, downloads, permissions, context menu.

// The find bar.
inline constexpr std::string_view FindPlaceholder = "Найти на странице";
inline constexpr std::string_view FindPrevious = "Предыдущее совпадение (Shift+F3)";
inline constexpr std::string_view FindNext = "Следующее совпадение (F3)";
inline constexpr std::string_view FindMatchCount = "Совпадений: ";  // followed by the count
inline constexpr std::string_view FindNothing = "Не найдено";

// The permission prompt: "<host> запрашивает разрешение: <what>".
inline constexpr std::string_view PermissionAsks = " запрашивает разрешение: ";
inline constexpr std::string_view PermissionAnd = " и ";
inline constexpr std::string_view PermissionNotifications = "показывать уведомления";
inline constexpr std::string_view PermissionClipboardRead = "читать буфер обмена";
inline constexpr std::string_view PermissionGeolocation = "определять ваше местоположение";
inline constexpr std::string_view PermissionCamera = "использовать камеру";
inline constexpr std::string_view PermissionMicrophone = "использовать микрофон";
inline constexpr std::string_view PermissionScreenSharing = "показывать содержимое экрана";
inline constexpr std::string_view PermissionAllow = "Разрешить";
inline constexpr std::string_view PermissionDeny = "Запретить";

}  // namespace vexmor::texts
