/*
 * Builds the texts that tell the user about a download and sorts its outcome. A name is chosen by
 * RequestedDownloadName, which passes whatever it finds through OneLineName; the running, finished
 * and failed texts then insert the name they are given as it stands, so it has to be cleaned
 * beforehand. DestinationFailure turns an errno into the reason that FailedDownloadText words.
 * Nothing is kept between calls.
 */
#include "core/downloads/download_status.h"

#include <cerrno>
#include <cmath>
#include <iterator>

#include "core/data_url_type.h"
#include "core/ui_texts.h"
#include "url/percent_encoding.h"
#include "url/url.h"
#include "url/utf8.h"

namespace vexmor {
namespace {

// The code points of valid UTF-8.
std::u32string Decode(std::string_view utf8) {
  // The lead byte alone decides how many bytes are read, with no check against the end, so the
  // input must have been sanitized first. The mask keeps the lead's payload bits: C3 A9 has length
  // 2, 0xC3 & 0x1F = 3, and (3 << 6) | 0x29 = U+00E9.
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k)
      code_point = (code_point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(code_point);
    i += static_cast<std::size_t>(length);
  }
  return out;
}

void Encode(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Controls (C0, DEL, C1) and the line and paragraph separators.
bool BreaksTheLine(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

bool StartsWithScheme(std::string_view uri, std::string_view scheme) {
  if (uri.size() <= scheme.size() || uri[scheme.size()] != ':') return false;
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    const char c = uri[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != scheme[i]) return false;
  }
  return true;
}

std::string UrlName(std::string_view uri, std::string_view mime_type) {
  if (StartsWithScheme(uri, "data")) {
    // The type written in the URL wins over `mime_type`. A data: URL without a valid one falls
    // through to the branch shared with blob:, so neither kind ever gets a name cut from its path.
    if (auto type = DataUrlType(uri)) return *type;
  }
  if (StartsWithScheme(uri, "data") || StartsWithScheme(uri, "blob")) {
    if (auto type = EssentialMimeType(mime_type)) return *type;
    return std::string(texts::DownloadUnnamed);
  }
  const std::optional<url::Url> parsed = url::Url::Parse(uri);
  if (!parsed) return std::string(texts::DownloadUnnamed);
  const std::string path = parsed->SerializedPath();
  // Decoding comes after the cut, so an encoded slash (%2F) stays part of the name instead of
  // splitting it. The result may hold control characters or broken UTF-8, which the caller's
  // OneLineName deals with.
  const std::string last = url::PercentDecode(path.substr(path.rfind('/') + 1));
  if (!last.empty()) return last;
  // A path that ends in a slash leaves no last component; the host stands in for it.
  if (auto host = parsed->SerializedHost(); host && !host->empty()) return *host;
  return std::string(texts::DownloadUnnamed);
}

}  // namespace

// Each run of spaces and line-breaking characters becomes one space, and none is kept at either
// end: " a\n\n b " gives "a b". A name made only of such characters comes out empty, which
// RequestedDownloadName relies on.
std::string OneLineName(std::string_view name) {
  std::u32string line;
  for (const char32_t c : Decode(url::Utf8Sanitize(name))) {
    if (!BreaksTheLine(c) && c != U' ') {
      line.push_back(c);
    } else if (!line.empty() && line.back() != U' ') {
      line.push_back(U' ');
    }
  }
  if (!line.empty() && line.back() == U' ') line.pop_back();
  if (line.size() > DownloadNameMaxChars) {
    // The middle is dropped so that the start and the extension both stay visible. One place goes
    // to the ellipsis and the head gets the odd one: with a limit of 10, head 5 + 1 + tail 4.
    // Lengths count code points, not bytes.
    const std::size_t tail = (DownloadNameMaxChars - 1) / 2;
    const std::size_t head = DownloadNameMaxChars - 1 - tail;
    line = line.substr(0, head) + U"…" + line.substr(line.size() - tail);
  }
  std::string out;
  for (const char32_t c : line) Encode(out, c);
  return out;
}

std::string RequestedDownloadName(std::string_view suggested, std::string_view uri,
                                  std::string_view mime_type) {
  std::string name = OneLineName(suggested);
  if (name.empty()) name = OneLineName(UrlName(uri, mime_type));
  return name.empty() ? std::string(texts::DownloadUnnamed) : name;
}

std::string ByteCount(std::uint64_t bytes) {
  constexpr std::size_t units = std::size(texts::ByteUnits);
  std::size_t unit = 0;
  double value = static_cast<double>(bytes);
  // Stops at the last unit however large the value, which keeps the index inside ByteUnits.
  while (unit + 1 < units && value >= 1024) {
    value /= 1024;
    ++unit;
  }
  std::string text;
  if (unit == 0) {
    // Plain bytes are printed from the integer, not from the rounded double.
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
  // An announced size of 0 means there is nothing to compare with, and an encoded transfer is not
  // compared either. Otherwise 999 of 1000 bytes is incomplete, while receiving more than
  // announced passes.
  return announced == 0 || encoded || received >= announced;
}

std::string FailedDownloadText(std::string_view name, DownloadFailure failure,
                               unsigned http_status) {
  std::string text(texts::DownloadFailed);
  text += ' ';
  text += name;
  text += ": ";
  // There is no default case: a new DownloadFailure value needs its own, or the text ends after
  // the colon.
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
      // Only a network failure looks at the status; anything below 400, 0 included, is put down to
      // the connection.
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
