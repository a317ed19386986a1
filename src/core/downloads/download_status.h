// What the downloads bar says about one download, in the product's language
// (the words are in core/ui_texts.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vexmor {

// How many characters of a download's name its row holds at most.
inline constexpr std::size_t DownloadNameMaxChars = 120;

// `name` on one line of at most DownloadNameMaxChars characters, whatever it
// came from: control and line-breaking characters become one space each run
// (none at either end), bytes that are not UTF-8 become U+FFFD, and a longer
// name keeps its start and its end (the extension) around "…".
std::string OneLineName(std::string_view name);

// The name a download's row shows until its file is decided: the name the
// server suggests (`suggested`); for a data: or blob: URL its type (a data:
// URL's own, else the response's `mime_type`), never its content; else the
// last segment of the URL's path, percent-decoded, or its host. One line,
// bounded (OneLineName); the words of ui_texts.h when nothing names it.
std::string RequestedDownloadName(std::string_view suggested, std::string_view uri,
                                  std::string_view mime_type);

// "512 Б", "1,5 КБ", "12 МБ": binary multiples, with one decimal (a comma)
// below ten units.
std::string ByteCount(std::uint64_t bytes);

// "report.zip — 1,2 МБ из 3,4 МБ"; "report.zip — 1,2 МБ" while the size is
// unknown.
std::string RunningDownloadText(std::string_view name, std::uint64_t received,
                                std::optional<std::uint64_t> total);

// "Загружено: report.zip".
std::string FinishedDownloadText(std::string_view name);

// Why a download ended without its file.
enum class DownloadFailure {
  Cancelled,    // the user, or the shell, stopped it
  Destination,  // the file could not be created or written, for another reason
  NoSpace,      // the disk (or the user's quota) is full
  NoAccess,     // the folder does not let the file be written
  NameTooLong,  // the file system refuses the name
  Network,      // the server answered with an error, or the connection broke
};

// Whether a download the engine calls finished has all the body its answer
// announced. A connection closed early ends the engine's download as if it
// were whole; only an announced length (`announced`, 0: none) tells. An
// encoded body's announced length is that of its encoding, not of what was
// saved, so it is taken as whole.
bool DownloadArrivedWhole(std::uint64_t received, std::uint64_t announced, bool encoded);

// Why the file of a download could not be created or moved in, from the
// errno of the call that failed.
DownloadFailure DestinationFailure(int error);

// "Не удалось загрузить report.zip: <reason>". For a network failure the
// reason names the server's status when it is an error (400 and above), else
// the broken connection.
std::string FailedDownloadText(std::string_view name, DownloadFailure failure,
                               unsigned http_status);

}  // namespace vexmor
