// Every text the shell itself shows a person (its own pages, bars, prompts,
// notifications), in the product's language. The sign-in return pages keep
// theirs beside their response bytes (core/sign_in/callback_request.cpp), the local
// page in www/index.html.
#pragma once

#include <string_view>

namespace vexmor::texts {

// The shell's own pages: load failure, page stopped, page not answering.
// "{host}" stands for the host the page failed to reach, as the URL names it.

// The page shown when a service page cannot be loaded, by what failed.
inline constexpr std::string_view LoadErrorNoConnectionTitle = "Нет соединения";
inline constexpr std::string_view LoadErrorNoConnectionText =
    "Не удаётся связаться с {host}. Проверьте подключение к интернету: "
    "страница откроется сама, как только связь появится.";
inline constexpr std::string_view LoadErrorNotAnsweringTitle = "Сервис не отвечает";
inline constexpr std::string_view LoadErrorNotAnsweringText =
    "{host} сейчас не отвечает. Страница откроется сама, как только он снова заработает.";
inline constexpr std::string_view LoadErrorNotSecureTitle = "Соединение не защищено";
inline constexpr std::string_view LoadErrorNotSecureText =
    "Не удаётся установить защищённое соединение с {host}: сервер не подтвердил свою "
    "подлинность. Страница откроется сама, когда соединение снова будет защищённым.";
// "{status}" stands for the HTTP status the service answered with.
inline constexpr std::string_view LoadErrorAnswerTitle = "Сервис ответил ошибкой";
inline constexpr std::string_view LoadErrorAnswerRetriedText =
    "{host} ответил ошибкой {status}. Страница откроется сама, как только сервис снова "
    "заработает.";
inline constexpr std::string_view LoadErrorAnswerText =
    "{host} ответил ошибкой {status}. Попробуйте повторить позже.";
inline constexpr std::string_view LoadErrorProxyTitle = "Прокси-сервер не пропускает соединение";
inline constexpr std::string_view LoadErrorProxyText =
    "Прокси-сервер не пропустил соединение с {host}. Проверьте настройки прокси-сервера: "
    "страница откроется сама, как только он пропустит соединение.";
inline constexpr std::string_view LoadErrorRetry = "Повторить";

// The page shown when the page's process ended twice in a short time.
inline constexpr std::string_view PageStoppedTitle = "Страница перестала работать";
inline constexpr std::string_view PageStoppedText =
    "Страница {host} несколько раз подряд завершилась с ошибкой.";
inline constexpr std::string_view PageStoppedReload = "Перезагрузить";

// The window's bars and prompts: find, downloads, permissions, context menu.

// The bar shown when the system could not open a link (no browser, or one
// that failed to start), with the link itself to copy.
inline constexpr std::string_view OpenFailed = "Не удалось открыть ссылку в браузере";
inline constexpr std::string_view OpenFailedCopy = "Копировать ссылку";
inline constexpr std::string_view OpenFailedClose = "Закрыть";

// The bar offered while the page does not answer.
inline constexpr std::string_view PageNotAnswering = "Страница не отвечает.";
inline constexpr std::string_view PageNotAnsweringWait = "Подождать";
inline constexpr std::string_view PageNotAnsweringReload = "Перезагрузить";

// The page's own dialogs: alert, confirm, prompt and the question asked
// before the page is left, reloaded or its window closed.
inline constexpr std::string_view DialogOk = "ОК";
inline constexpr std::string_view DialogCancel = "Отмена";
inline constexpr std::string_view LeavePageTitle = "Покинуть страницу?";
inline constexpr std::string_view LeavePageText = "Внесённые изменения могут не сохраниться.";
inline constexpr std::string_view LeavePageStay = "Остаться";
inline constexpr std::string_view LeavePageLeave = "Покинуть";
// The same question when the window is being closed («Остаться» keeps it).
inline constexpr std::string_view CloseWindowTitle = "Закрыть окно?";
inline constexpr std::string_view CloseWindowClose = "Закрыть";

// The sign-in a server or a proxy asks for (HTTP authentication): "<who>
// запрашивает имя пользователя и пароль", the server's own words quoted.
inline constexpr std::string_view SignInAsks = " запрашивает имя пользователя и пароль";
inline constexpr std::string_view SignInProxy = "Прокси-сервер ";
inline constexpr std::string_view SignInServerSays = "Сервер сообщает: ";
inline constexpr std::string_view SignInQuoteOpen = "«";
inline constexpr std::string_view SignInQuoteClose = "»";
inline constexpr std::string_view SignInWrong =
    "Неверное имя пользователя или пароль. Попробуйте ещё раз.";
inline constexpr std::string_view SignInUser = "Имя пользователя";
inline constexpr std::string_view SignInPassword = "Пароль";
inline constexpr std::string_view SignInSubmit = "Войти";
inline constexpr std::string_view SignInCancel = "Отмена";
// The name assistive tools give the answer field of the page's prompt.
inline constexpr std::string_view DialogAnswer = "Ответ";

// Downloads: the bar's buttons, its lines ("<name> — 1,2 МБ из 3,4 МБ",
// "Загружено: <name>", "Не удалось загрузить <name>: <reason>") and the
// notification of a download that finished while the window was not in front.
inline constexpr std::string_view DownloadCancel = "Отменить";
inline constexpr std::string_view DownloadOpen = "Открыть";
inline constexpr std::string_view DownloadShowInFolder = "Показать в папке";
inline constexpr std::string_view DownloadClose = "Закрыть";
inline constexpr std::string_view DownloadOf = "из";
// A download that nothing names: no name suggested, no type, no path.
inline constexpr std::string_view DownloadUnnamed = "файл";
inline constexpr std::string_view DownloadFinished = "Загружено:";
inline constexpr std::string_view DownloadFailed = "Не удалось загрузить";
inline constexpr std::string_view DownloadReasonCancelled = "загрузка отменена";
inline constexpr std::string_view DownloadReasonCannotWrite =
    "файл не удалось записать в папку загрузок";
inline constexpr std::string_view DownloadReasonNoSpace = "на диске не хватает места";
inline constexpr std::string_view DownloadReasonNoAccess = "нет прав на запись в папку загрузок";
inline constexpr std::string_view DownloadReasonNameTooLong =
    "файловая система не принимает такое длинное имя";
inline constexpr std::string_view DownloadReasonConnection = "соединение с сервером прервалось";
inline constexpr std::string_view DownloadReasonServer = "сервер ответил ошибкой";
// The row that stands for the older downloads beyond the bar's last rows
// ("ещё 51"); its button opens the Downloads folder.
inline constexpr std::string_view DownloadMore = "ещё";
inline constexpr std::string_view DownloadOpenFolder = "Открыть папку загрузок";
// Said once when frames of other sites in the page try to save files unasked.
inline constexpr std::string_view DownloadFrameRefused =
    "Встроенное содержимое другого сайта пыталось без вашего действия сохранить файлы. "
    "Загрузка запрещена.";
inline constexpr std::string_view DownloadNotificationTitle = "Загрузка завершена";
// Units of a byte count: bytes, then binary kilo-, mega-, giga- and terabytes.
inline constexpr std::string_view ByteUnits[] = {"Б", "КБ", "МБ", "ГБ", "ТБ"};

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
    "  G_MESSAGES_DEBUG=vexmor отладочные сообщения в стандартный вывод\n"
    "\n"
    "Подробнее: man vexmor\n";

// The find bar.
inline constexpr std::string_view FindPlaceholder = "Найти на странице";
// The buttons' names; their tooltips add the keys.
inline constexpr std::string_view FindPrevious = "Предыдущее совпадение";
inline constexpr std::string_view FindPreviousKeys = " (Shift+F3)";
inline constexpr std::string_view FindNext = "Следующее совпадение";
inline constexpr std::string_view FindNextKeys = " (F3)";
inline constexpr std::string_view FindMatchCount = "Совпадений: ";  // followed by the count
inline constexpr std::string_view FindNothing = "Не найдено";
inline constexpr std::string_view FindClose = "Закрыть поиск";
inline constexpr std::string_view FindCloseKeys = " (Esc)";

// The page's context menu, on the page itself.
inline constexpr std::string_view CopyPageAddress = "Копировать адрес страницы";
inline constexpr std::string_view OpenPageInBrowser = "Открыть в браузере";
// The engine's items the context menu keeps, in the shell's words.
inline constexpr std::string_view MenuOpenLinkInNewWindow = "Открыть ссылку в новом окне";
inline constexpr std::string_view MenuDownloadLink = "Сохранить файл по ссылке";
inline constexpr std::string_view MenuCopyLink = "Копировать адрес ссылки";
inline constexpr std::string_view MenuDownloadImage = "Сохранить изображение";
inline constexpr std::string_view MenuCopyImage = "Копировать изображение";
inline constexpr std::string_view MenuCopyImageAddress = "Копировать адрес изображения";
inline constexpr std::string_view MenuBack = "Назад";
inline constexpr std::string_view MenuForward = "Вперёд";
inline constexpr std::string_view MenuStop = "Остановить";
inline constexpr std::string_view MenuReload = "Обновить";
inline constexpr std::string_view MenuCopy = "Копировать";
inline constexpr std::string_view MenuCut = "Вырезать";
inline constexpr std::string_view MenuPaste = "Вставить";
inline constexpr std::string_view MenuPastePlain = "Вставить как обычный текст";
inline constexpr std::string_view MenuDelete = "Удалить";
inline constexpr std::string_view MenuSelectAll = "Выделить всё";
inline constexpr std::string_view MenuInputMethods = "Способы ввода";
inline constexpr std::string_view MenuUnicode = "Вставить управляющий символ Юникода";
// Its items, one per control character (LRM, RLM, LRE, RLE, LRO, RLO, PDF,
// ZWS, ZWJ, ZWNJ).
inline constexpr std::string_view MenuUnicodeLrm = "Метка письма слева направо";
inline constexpr std::string_view MenuUnicodeRlm = "Метка письма справа налево";
inline constexpr std::string_view MenuUnicodeLre = "Встраивание письма слева направо";
inline constexpr std::string_view MenuUnicodeRle = "Встраивание письма справа налево";
inline constexpr std::string_view MenuUnicodeLro = "Замещение письма слева направо";
inline constexpr std::string_view MenuUnicodeRlo = "Замещение письма справа налево";
inline constexpr std::string_view MenuUnicodePdf = "Конец направленного форматирования";
inline constexpr std::string_view MenuUnicodeZws = "Пробел нулевой ширины";
inline constexpr std::string_view MenuUnicodeZwj = "Соединитель нулевой ширины";
inline constexpr std::string_view MenuUnicodeZwnj = "Разъединитель нулевой ширины";
inline constexpr std::string_view MenuNoGuesses = "Нет вариантов исправления";
inline constexpr std::string_view MenuIgnoreSpelling = "Пропустить слово";
inline constexpr std::string_view MenuLearnSpelling = "Добавить в словарь";
inline constexpr std::string_view MenuIgnoreGrammar = "Пропустить";
inline constexpr std::string_view MenuFont = "Шрифт";
inline constexpr std::string_view MenuBold = "Полужирный";
inline constexpr std::string_view MenuItalic = "Курсив";
inline constexpr std::string_view MenuUnderline = "Подчёркнутый";
inline constexpr std::string_view MenuOutline = "Контурный";
inline constexpr std::string_view MenuInspect = "Исследовать элемент";
inline constexpr std::string_view MenuCopyVideoAddress = "Копировать адрес видео";
inline constexpr std::string_view MenuCopyAudioAddress = "Копировать адрес аудио";
inline constexpr std::string_view MenuMediaControls = "Показывать элементы управления";
inline constexpr std::string_view MenuMediaLoop = "Повторять";
inline constexpr std::string_view MenuFullscreen = "Во весь экран";
inline constexpr std::string_view MenuPlay = "Воспроизвести";
inline constexpr std::string_view MenuPause = "Пауза";
inline constexpr std::string_view MenuMute = "Выключить звук";
inline constexpr std::string_view MenuDownloadVideo = "Сохранить видео";
inline constexpr std::string_view MenuDownloadAudio = "Сохранить аудио";
inline constexpr std::string_view MenuEmoji = "Вставить эмодзи";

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

// The label of the shell's item in the desktop's keyring.
inline constexpr std::string_view CookieKeyLabel = "Vexmor: ключ шифрования cookie";

}  // namespace vexmor::texts
