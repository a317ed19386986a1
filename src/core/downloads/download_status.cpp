/*
 * Builds the texts shown for a running, finished or failed download, and classifies how one ended.
 * DestinationFailure turns an errno into a DownloadFailure that FailedDownloadText can put into
 * words, and both sizes in a running text go through ByteCount. No function here keeps state
 * between calls.
 */
#include "core/downloads/download_status.h"

#include <cerrno>
#include <cmath>
#include <iterator>

#include "core/ui_texts.h"

namespace vexmor {

std::string ByteCount(std::uint64_t bytes) {
  constexpr std::size_t units = std::size(texts::ByteUnits);
  std::size_t unit = 0;
  double value = static_cast<double>(bytes);
  // Stops at the last unit even when the value is still 1024 or more, so the index stays inside
  // ByteUnits.
  while (unit + 1 < units && value >= 1024) {
    value /= 1024;
    ++unit;
  }
  std::string text;
  // Tenths are rounded before the form is chosen: 1536 is 1.5 units, 15 tenths, "1,5"; 10200 is
  // about 9.96 units, which rounds to 100 tenths and so prints "10", not "10,0".
  if (unit == 0) {
    text = std::to_string(bytes);
  } else if (const long long tenths = std::llround(value * 10); tenths < 100) {
    text = std::to_string(tenths / 10) + "," + std::to_string(tenths % 10);
  } else {
    text = std::to_string(std::llround(value));
  }
  text += ' ';
  text += texts::ByteUnits[unit];
  return text;
}

std::string RunningDownloadText(std::string_view name, std::uint64_t received,
                                std::optional<std::uint64_t> total) {
  std::string text(name);
  text += " — " + ByteCount(received);
  if (total) {
    text += ' ';
    text += texts::DownloadOf;
    text += ' ' + ByteCount(*total);
  }
  return text;
}

std::string FinishedDownloadText(std::string_view name) {
  std::string text(texts::DownloadFinished);
  text += ' ';
  text += name;
  return text;
}

DownloadFailure DestinationFailure(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return DownloadFailure::NoSpace;
    case EACCES:
    case EPERM:
    case EROFS:
      return DownloadFailure::NoAccess;
    case ENAMETOOLONG:
      return DownloadFailure::NameTooLong;
    default:
      return DownloadFailure::Destination;
  }
}

bool DownloadArrivedWhole(std::uint64_t received, std::uint64_t announced, bool encoded) {
  // Receiving more than announced also counts as whole; 999 of 1000 bytes, not encoded, does not.
  return announced == 0 || encoded || received >= announced;
}

std::string FailedDownloadText(std::string_view name, DownloadFailure failure,
                               unsigned http_status) {
  std::string text(texts::DownloadFailed);
  text += ' ';
  text += name;
  text += ": ";
  switch (failure) {
    case DownloadFailure::Cancelled:
      text += texts::DownloadReasonCancelled;
      break;
    case DownloadFailure::Destination:
      text += texts::DownloadReasonCannotWrite;
      break;
    case DownloadFailure::NoSpace:
      text += texts::DownloadReasonNoSpace;
      break;
    case DownloadFailure::NoAccess:
      text += texts::DownloadReasonNoAccess;
      break;
    case DownloadFailure::NameTooLong:
      text += texts::DownloadReasonNameTooLong;
      break;
    case DownloadFailure::Network:
      // The status matters for this failure alone: 404 is named with its number, while 0 or 200
      // falls to the connection text.
      if (http_status >= 400) {
        text += texts::DownloadReasonServer;
        text += ' ' + std::to_string(http_status);
      } else {
        text += texts::DownloadReasonConnection;
      }
      break;
  }
  return text;
}

}  // namespace vexmor
