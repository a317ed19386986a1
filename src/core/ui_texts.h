// Every text the shell itself shows a person (its own pages, bars, prompts,
// notifications), in the product's language. The sign-in return pages keep
// theirs beside their response bytes (core/callback_request.cpp), the local
// page in www/index.html.
#pragma once

#include <string_view>

namespace vexmor::texts {

// The shell's own pages: load failure, page stopped, page not answering.

// The window's bars and prompts: find, downloads, permissions, context menu.

// The command line: the usage that --help prints.
inline constexpr std::string_view CommandLineUsage =
    "Использование: vexmor [--help | --version]\n"
    "\n"
    "Открывает веб-приложение Vexmor в отдельном окне. Повторный запуск\n"
    "выводит уже открытое окно на передний план.\n"
    "\n"
    "  --help     показать эту справку и выйти\n"
    "  --version  показать название и версию программы и выйти\n"
    "\n"
    "Переменные окружения:\n"
    "  VEXMOR_URL              другая копия сервиса: адрес https или сервер\n"
    "                          на этом компьютере (localhost, 127.0.0.1)\n"
    "  G_MESSAGES_DEBUG=vexmor отладочные сообщения в поток ошибок\n"
    "\n"
    "Подробнее: man vexmor\n";

}  // namespace vexmor::texts
