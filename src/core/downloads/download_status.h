// What the downloads bar says about one download, in the product's language
// (the words are in core/ui_texts.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vexmor {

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
