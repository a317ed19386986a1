#include "parser.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "code_points.h"
#include "percent_encoding.h"
#include "utf8.h"

namespace vexmor::url {
namespace {

// https://url.spec.whatwg.org/#basic-url-parser (the states)
enum class State {
  SchemeStart,
  Scheme,
  NoScheme,
  SpecialRelativeOrAuthority,
  PathOrAuthority,
  Relative,
  RelativeSlash,
  SpecialAuthoritySlashes,
  SpecialAuthorityIgnoreSlashes,
  Authority,
  Host,
  Port,
  File,
  FileSlash,
  FileHost,
  PathStart,
  Path,
  OpaquePath,
  Query,
  Fragment,
};

// The code points after which the authority, a host or a path segment end:
// /, ?, # and, when the URL is special, \.
// Every byte above \ (letters among them) is rejected with one comparison.
bool IsDelimiter(char c, bool special) {
  if (static_cast<unsigned char>(c) > '\\') return false;
  return c == '/' || c == '?' || c == '#' || (special && c == '\\');
}

// https://url.spec.whatwg.org/#windows-drive-letter
bool IsWindowsDriveLetter(std::string_view s) {
  return s.size() == 2 && IsAsciiAlpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

// https://url.spec.whatwg.org/#normalized-windows-drive-letter
bool IsNormalizedWindowsDriveLetter(std::string_view s) {
  return s.size() == 2 && IsAsciiAlpha(s[0]) && s[1] == ':';
}

// https://url.spec.whatwg.org/#start-with-a-windows-drive-letter
bool StartsWithWindowsDriveLetter(std::string_view s) {
  // 1. Its length is greater than or equal to 2.
  // 2. Its first two code points are a Windows drive letter.
  // 3. Its length is 2 or its third code point is /, \, ? or #.
  if (s.size() < 2 || !IsWindowsDriveLetter(s.substr(0, 2))) return false;
  return s.size() == 2 || s[2] == '/' || s[2] == '\\' || s[2] == '?' || s[2] == '#';
}

bool EqualsAsciiCaseInsensitive(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// Every dot segment starts with "." or "%" and has one of a few lengths, so
// most segments are settled without comparing them.
bool StartsLikeDotSegment(std::string_view s) { return !s.empty() && (s[0] == '.' || s[0] == '%'); }

// https://url.spec.whatwg.org/#single-dot-path-segment
bool IsSingleDotSegment(std::string_view s) {
  if (!StartsLikeDotSegment(s)) return false;
  if (s.size() == 1) return s[0] == '.';
  return s.size() == 3 && EqualsAsciiCaseInsensitive(s, "%2e");
}

// https://url.spec.whatwg.org/#double-dot-path-segment
bool IsDoubleDotSegment(std::string_view s) {
  if (!StartsLikeDotSegment(s)) return false;
  if (s.size() == 2) return s == "..";
  if (s.size() == 4)
    return EqualsAsciiCaseInsensitive(s, ".%2e") || EqualsAsciiCaseInsensitive(s, "%2e.");
  return s.size() == 6 && EqualsAsciiCaseInsensitive(s, "%2e%2e");
}

// ASCII alphanumeric, U+002B (+), U+002D (-) or U+002E (.).
bool IsSchemeCodePoint(char c) {
  return IsAsciiAlphanumeric(c) || c == '+' || c == '-' || c == '.';
}

// Trims leading and trailing C0 control or space and removes every ASCII tab
// or newline, copying only when there is something to remove.
std::string_view Preprocess(std::string_view input, std::string& storage) {
  // 1. If input contains any leading or trailing C0 control or space,
  //    invalid-URL-unit validation error; remove them.
  size_t begin = 0;
  size_t end = input.size();
  while (begin < end && IsC0ControlOrSpace(input[begin])) ++begin;
  while (end > begin && IsC0ControlOrSpace(input[end - 1])) --end;
  input = input.substr(begin, end - begin);
  // 2. If input contains any ASCII tab or newline, invalid-URL-unit
  //    validation error. 3. Remove all ASCII tab or newline from input.
  if (input.empty()) return input;
  const auto* tab_or_newline = [&]() -> const char* {
    const char* found = nullptr;
    for (char c : {'\t', '\n', '\r'}) {
      const auto* at = static_cast<const char*>(std::memchr(input.data(), c, input.size()));
      if (at && (!found || at < found)) found = at;
    }
    return found;
  }();
  if (!tab_or_newline) return input;
  const size_t first = static_cast<size_t>(tab_or_newline - input.data());
  storage.reserve(input.size());
  storage.append(input.substr(0, first));
  for (char c : input.substr(first)) {
    if (!IsAsciiTabOrNewline(c)) storage.push_back(c);
  }
  return storage;
}

}  // namespace

std::optional<Url> Parser::Parse(std::string_view raw_input, const Url* base) {
  // The input is a string of scalar values held as UTF-8; ill-formed bytes
  // are read as the UTF-8 decoder reads them, as U+FFFD.
  std::string sanitized;
  if (!IsAsciiString(raw_input) && !IsValidUtf8(raw_input)) {
    sanitized = Utf8Sanitize(raw_input);
    raw_input = sanitized;
  }
  // 1. Set url to a new URL.
  Url url;
  // 2-3. Remove leading and trailing C0 control or space, and every ASCII
  //      tab or newline.
  std::string storage;
  std::string_view input = Preprocess(raw_input, storage);

  // 4. Let state be scheme start state.
  State state = State::SchemeStart;
  // 5-6. (The encoding is UTF-8.)
  // 7. Let buffer be the empty string.
  std::string buffer;
  // 8. (atSignSeen, insideBrackets and passwordTokenSeen live in the
  //    authority and host states, which run in one go.)
  // 9. Let pointer be a pointer for input.
  // The pointer runs over bytes; every delimiter is ASCII, so a byte of a
  // multi-byte sequence is never mistaken for one.
  size_t pointer = 0;
  bool special = false;  // whether url's scheme is special, kept current

  auto remaining_starts_with = [&](char ch) {
    return pointer + 1 < input.size() && input[pointer + 1] == ch;
  };
  auto shorten_path = [&]() {
    // https://url.spec.whatwg.org/#shorten-a-urls-path
    // 3. If url's scheme is "file", path's size is 1, and path[0] is a
    //    normalized Windows drive letter, then return.
    if (url.scheme_ == "file" && url.path_.size() == 1 &&
        IsNormalizedWindowsDriveLetter(url.path_[0]))
      return;
    // 4. Remove path's last item, if any.
    if (!url.path_.empty()) url.path_.pop_back();
  };

  // 10. Keep running the following state machine by switching on state. If
  //     after a run pointer points to the EOF code point, go to the next
  //     step. Otherwise, increase pointer by 1 and continue with the state
  //     machine. `c` is -1 for the EOF code point.
  for (;; ++pointer) {
    const int c = pointer < input.size() ? static_cast<unsigned char>(input[pointer]) : -1;
    const char ch = static_cast<char>(c);
    switch (state) {
      // https://url.spec.whatwg.org/#scheme-start-state
      case State::SchemeStart:
        // 1. If c is an ASCII alpha, append c, lowercased, to buffer, and
        //    set state to scheme state.
        if (c != -1 && IsAsciiAlpha(ch)) {
          buffer.push_back(AsciiLower(ch));
          state = State::Scheme;
        } else {
          // 2. Otherwise, set state to no scheme state and decrease pointer by 1.
          state = State::NoScheme;
          --pointer;
        }
        break;

      // https://url.spec.whatwg.org/#scheme-state
      case State::Scheme:
        // 1. If c is an ASCII alphanumeric, U+002B (+), U+002D (-), or
        //    U+002E (.), append c, lowercased, to buffer.
        if (c != -1 && IsSchemeCodePoint(ch)) {
          // NOTE: the run of such code points is appended in one go.
          size_t end = pointer + 1;
          while (end < input.size() && IsSchemeCodePoint(input[end])) ++end;
          const size_t start = buffer.size();
          buffer.append(input.substr(pointer, end - pointer));
          std::transform(buffer.begin() + start, buffer.end(), buffer.begin() + start, AsciiLower);
          pointer = end - 1;
        } else if (c == ':') {
          // 2. Otherwise, if c is U+003A (:):
          // 2. Set url's scheme to buffer. 4. Set buffer to the empty string.
          url.scheme_ = std::move(buffer);
          buffer.clear();
          special = IsSpecialScheme(url.scheme_);
          if (url.scheme_ == "file") {
            // 5. If url's scheme is "file": set state to file state.
            state = State::File;
          } else if (special && base && base->scheme_ == url.scheme_) {
            // 6. Otherwise, if url is special, base is non-null, and base's
            //    scheme is url's scheme: set state to special relative or
            //    authority state.
            state = State::SpecialRelativeOrAuthority;
          } else if (special) {
            // 7. Otherwise, if url is special, set state to special
            //    authority slashes state.
            state = State::SpecialAuthoritySlashes;
          } else if (remaining_starts_with('/')) {
            // 8. Otherwise, if remaining starts with an U+002F (/), set state
            //    to path or authority state and increase pointer by 1.
            state = State::PathOrAuthority;
            ++pointer;
          } else {
            // 9. Otherwise, set url's path to the empty string and set state
            //    to opaque path state.
            url.opaque_path_ = true;
            url.path_.emplace_back();
            state = State::OpaquePath;
          }
        } else {
          // 3. Otherwise: set buffer to the empty string, state to no scheme
          //    state, and start over (from the first code point in input).
          buffer.clear();
          state = State::NoScheme;
          pointer = static_cast<size_t>(-1);
        }
        break;

      // https://url.spec.whatwg.org/#no-scheme-state
      case State::NoScheme:
        // 1. If base is null, or base has an opaque path and c is not
        //    U+0023 (#), missing-scheme-non-relative-URL validation error,
        //    return failure.
        if (!base || (base->opaque_path_ && c != '#')) return std::nullopt;
        if (base->opaque_path_ && c == '#') {
          // 2. Otherwise, if base has an opaque path and c is U+0023 (#),
          //    set url's scheme to base's scheme, url's path to base's path,
          //    url's query to base's query, url's fragment to the empty
          //    string, and set state to fragment state.
          url.scheme_ = base->scheme_;
          special = IsSpecialScheme(url.scheme_);
          url.opaque_path_ = true;
          url.path_ = base->path_;
          url.query_ = base->query_;
          url.fragment_.emplace();
          state = State::Fragment;
        } else if (base->scheme_ != "file") {
          // 3. Otherwise, if base's scheme is not "file", set state to
          //    relative state and decrease pointer by 1.
          state = State::Relative;
          --pointer;
        } else {
          // 4. Otherwise, set state to file state and decrease pointer by 1.
          state = State::File;
          --pointer;
        }
        break;

      // https://url.spec.whatwg.org/#special-relative-or-authority-state
      case State::SpecialRelativeOrAuthority:
        // 1. If c is U+002F (/) and remaining starts with U+002F (/), set
        //    state to special authority ignore slashes state and increase
        //    pointer by 1.
        if (c == '/' && remaining_starts_with('/')) {
          state = State::SpecialAuthorityIgnoreSlashes;
          ++pointer;
        } else {
          // 2. Otherwise, set state to relative state and decrease pointer by 1.
          state = State::Relative;
          --pointer;
        }
        break;

      // https://url.spec.whatwg.org/#path-or-authority-state
      case State::PathOrAuthority:
        // 1. If c is U+002F (/), then set state to authority state.
        if (c == '/') {
          state = State::Authority;
        } else {
          // 2. Otherwise, set state to path state, and decrease pointer by 1.
          state = State::Path;
          --pointer;
        }
        break;

      // https://url.spec.whatwg.org/#relative-state
      case State::Relative:
        // 1. Assert: base's scheme is not "file".
        // 2. Set url's scheme to base's scheme.
        url.scheme_ = base->scheme_;
        special = IsSpecialScheme(url.scheme_);
        // 3. If c is U+002F (/), then set state to relative slash state.
        // 4. Otherwise, if url is special and c is U+005C (\), validation
        //    error, set state to relative slash state.
        if (c == '/' || (special && c == '\\')) {
          state = State::RelativeSlash;
        } else {
          // 5. Otherwise: set url's username to base's username, url's
          //    password to base's password, url's host to base's host, url's
          //    port to base's port, url's path to a clone of base's path, and
          //    url's query to base's query.
          url.username_ = base->username_;
          url.password_ = base->password_;
          url.host_ = base->host_;
          url.port_ = base->port_;
          url.path_ = base->path_;
          url.query_ = base->query_;
          if (c == '?') {
            // 1. If c is U+003F (?), then set url's query to the empty
            //    string, and state to query state.
            url.query_.emplace();
            state = State::Query;
          } else if (c == '#') {
            // 2. Otherwise, if c is U+0023 (#), set url's fragment to the
            //    empty string and state to fragment state.
            url.fragment_.emplace();
            state = State::Fragment;
          } else if (c != -1) {
            // 3. Otherwise, if c is not the EOF code point: set url's query
            //    to null, shorten url's path, set state to path state and
            //    decrease pointer by 1.
            url.query_.reset();
            shorten_path();
            state = State::Path;
            --pointer;
          }
        }
        break;

      // https://url.spec.whatwg.org/#relative-slash-state
      case State::RelativeSlash:
        // 1. If url is special and c is U+002F (/) or U+005C (\): set state
        //    to special authority ignore slashes state.
        if (special && (c == '/' || c == '\\')) {
          state = State::SpecialAuthorityIgnoreSlashes;
        } else if (c == '/') {
          // 2. Otherwise, if c is U+002F (/), then set state to authority state.
          state = State::Authority;
        } else {
          // 3. Otherwise, set url's username to base's username, url's
          //    password to base's password, url's host to base's host, url's
          //    port to base's port, state to path state, and then, decrease
          //    pointer by 1.
          url.username_ = base->username_;
          url.password_ = base->password_;
          url.host_ = base->host_;
          url.port_ = base->port_;
          state = State::Path;
          --pointer;
        }
        break;

      // https://url.spec.whatwg.org/#special-authority-slashes-state
      case State::SpecialAuthoritySlashes:
        // 1. If c is U+002F (/) and remaining starts with U+002F (/), then
        //    set state to special authority ignore slashes state and
        //    increase pointer by 1.
        // 2. Otherwise, validation error, set state to special authority
        //    ignore slashes state and decrease pointer by 1.
        state = State::SpecialAuthorityIgnoreSlashes;
        if (c == '/' && remaining_starts_with('/')) {
          ++pointer;
        } else {
          --pointer;
        }
        break;

      // https://url.spec.whatwg.org/#special-authority-ignore-slashes-state
      case State::SpecialAuthorityIgnoreSlashes:
        // 1. If c is neither U+002F (/) nor U+005C (\), then set state to
        //    authority state and decrease pointer by 1.
        // 2. Otherwise, validation error.
        if (c != '/' && c != '\\') {
          state = State::Authority;
          --pointer;
        }
        break;

      // https://url.spec.whatwg.org/#authority-state
      case State::Authority: {
        // NOTE: the state runs over the whole authority at once. The
        // authority ends at the EOF code point, /, ?, or # (or \ when url is
        // special). Each "@" in it ends a piece of user information, and the
        // "%40" prepended for all but the first piece is exactly what
        // percent-encoding "@" with the userinfo set gives, so the text up to
        // the last "@" is the user information as a whole.
        size_t end = pointer;
        while (end < input.size() && !IsDelimiter(input[end], special)) ++end;
        std::string_view authority = input.substr(pointer, end - pointer);
        if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
          // 1. If c is U+0040 (@): for each codePoint in buffer, the first
          //    U+003A (:) starts the password; every other code point is
          //    UTF-8 percent-encoded with the userinfo percent-encode set and
          //    appended to url's username, or its password after the ":".
          std::string_view userinfo = authority.substr(0, at);
          size_t colon = userinfo.find(':');
          PercentEncodeAppend(url.username_, userinfo.substr(0, colon), EncodeSet::Userinfo);
          if (colon != std::string_view::npos) {
            PercentEncodeAppend(url.password_, userinfo.substr(colon + 1), EncodeSet::Userinfo);
          }
          // 2.1. If atSignSeen is true and buffer is the empty string,
          //      host-missing validation error, return failure.
          if (at + 1 == authority.size()) return std::nullopt;
          pointer += at + 1;
        }
        // 2.2. Set pointer to the start of the host, and state to host state.
        state = State::Host;
        --pointer;
        break;
      }

      // https://url.spec.whatwg.org/#host-state
      case State::Host: {
        // 4. Append code points to buffer while they are not a U+003A (:)
        //    outside brackets, the EOF code point, /, ?, or # (or \ when url
        //    is special), tracking insideBrackets on [ and ].
        // NOTE: the host is taken in one go, as a view of the input.
        bool inside_brackets = false;
        size_t end = pointer;
        for (; end < input.size(); ++end) {
          const char h = input[end];
          // Letters and every other byte above ] go into the host as they are.
          if (static_cast<unsigned char>(h) > ']') continue;
          if ((h == ':' && !inside_brackets) || IsDelimiter(h, special)) break;
          if (h == '[') inside_brackets = true;
          if (h == ']') inside_brackets = false;
        }
        const std::string_view host_text = input.substr(pointer, end - pointer);
        pointer = end;
        if (pointer < input.size() && input[pointer] == ':') {
          // 2. Otherwise, if insideBrackets is false and c is U+003A (:):
          // 1. If buffer is the empty string, host-missing validation error,
          //    return failure.
          if (host_text.empty()) return std::nullopt;
          // 3. Let host be the result of host parsing buffer with url is not
          //    special. 4. If host is failure, then return failure.
          std::optional<Host> host = ParseHost(host_text, special ? IsOpaque::No : IsOpaque::Yes);
          if (!host) return std::nullopt;
          // 5. Set url's host to host, buffer to the empty string, and state
          //    to port state.
          url.host_ = std::move(host);
          state = State::Port;
        } else {
          // 3. Otherwise, if c is the EOF code point, /, ?, or #, or url is
          //    special and c is \, then decrease pointer by 1, and then:
          --pointer;
          // 1. If url is special and buffer is the empty string, host-missing
          //    validation error, return failure.
          if (special && host_text.empty()) return std::nullopt;
          // 3. Let host be the result of host parsing buffer with url is not
          //    special. 4. If host is failure, then return failure.
          // NOTE: opaque-host parsing the empty string gives the empty host.
          if (host_text.empty()) {
            url.host_ = EmptyHost{};
          } else {
            std::optional<Host> host = ParseHost(host_text, special ? IsOpaque::No : IsOpaque::Yes);
            if (!host) return std::nullopt;
            url.host_ = std::move(host);
          }
          // 5. Set url's host to host, buffer to the empty string, and state
          //    to path start state.
          state = State::PathStart;
        }
        break;
      }

      // https://url.spec.whatwg.org/#port-state
      case State::Port:
        // 1. If c is an ASCII digit, append c to buffer.
        if (c != -1 && IsAsciiDigit(ch)) {
          buffer.push_back(ch);
        } else if (c == -1 || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
          // 2. Otherwise, if c is the EOF code point, /, ?, or #, or url is
          //    special and c is \:
          // 1. If buffer is not the empty string:
          if (!buffer.empty()) {
            // 1. Let port be the mathematical integer value that is
            //    represented by buffer in radix-10 using ASCII digits.
            // 2. If port is greater than 2^16 − 1, port-out-of-range
            //    validation error, return failure.
            uint32_t port = 0;
            for (char digit : buffer) {
              port = port * 10 + static_cast<uint32_t>(digit - '0');
              if (port > 65535) return std::nullopt;
            }
            // 3. Set url's port to null, if port is url's scheme's default
            //    port; otherwise to port.
            if (DefaultPort(url.scheme_) == port) {
              url.port_.reset();
            } else {
              url.port_ = static_cast<uint16_t>(port);
            }
            // 4. Set buffer to the empty string.
            buffer.clear();
          }
          // 3. Set state to path start state and decrease pointer by 1.
          state = State::PathStart;
          --pointer;
        } else {
          // 3. Otherwise, port-invalid validation error, return failure.
          return std::nullopt;
        }
        break;

      // https://url.spec.whatwg.org/#file-state
      case State::File:
        // 1. Set url's scheme to "file". 2. Set url's host to the empty host.
        url.scheme_ = "file";
        special = true;
        url.host_ = EmptyHost{};
        // 3. If c is U+002F (/) or U+005C (\), then set state to file slash state.
        if (c == '/' || c == '\\') {
          state = State::FileSlash;
        } else if (base && base->scheme_ == "file") {
          // 4. Otherwise, if base is non-null and base's scheme is "file":
          // 1. Set url's host to base's host, url's path to a clone of
          //    base's path, and url's query to base's query.
          url.host_ = base->host_;
          url.path_ = base->path_;
          url.query_ = base->query_;
          if (c == '?') {
            // 2. If c is U+003F (?), then set url's query to the empty
            //    string and state to query state.
            url.query_.emplace();
            state = State::Query;
          } else if (c == '#') {
            // 3. Otherwise, if c is U+0023 (#), set url's fragment to the
            //    empty string and state to fragment state.
            url.fragment_.emplace();
            state = State::Fragment;
          } else if (c != -1) {
            // 4. Otherwise, if c is not the EOF code point:
            // 1. Set url's query to null.
            url.query_.reset();
            // 2. If the code point substring from pointer to the end of input
            //    does not start with a Windows drive letter, then shorten
            //    url's path.
            if (!StartsWithWindowsDriveLetter(input.substr(pointer))) {
              shorten_path();
            } else {
              // 3. Otherwise: validation error, set url's path to « ».
              url.path_.clear();
            }
            // 4. Set state to path state and decrease pointer by 1.
            state = State::Path;
            --pointer;
          }
        } else {
          // 5. Otherwise, set state to path state, and decrease pointer by 1.
          state = State::Path;
          --pointer;
        }
        break;

      // https://url.spec.whatwg.org/#file-slash-state
      case State::FileSlash:
        // 1. If c is U+002F (/) or U+005C (\): set state to file host state.
        if (c == '/' || c == '\\') {
          state = State::FileHost;
        } else {
          // 2. Otherwise:
          // 1. If base is non-null and base's scheme is "file", then:
          if (base && base->scheme_ == "file") {
            // 1. Set url's host to base's host.
            url.host_ = base->host_;
            // 2. If the code point substring from pointer to the end of
            //    input does not start with a Windows drive letter and base's
            //    path[0] is a normalized Windows drive letter, then append
            //    base's path[0] to url's path.
            if (!StartsWithWindowsDriveLetter(input.substr(pointer)) && !base->path_.empty() &&
                IsNormalizedWindowsDriveLetter(base->path_[0])) {
              url.path_.push_back(base->path_[0]);
            }
          }
          // 2. Set state to path state, and decrease pointer by 1.
          state = State::Path;
          --pointer;
        }
        break;

      // https://url.spec.whatwg.org/#file-host-state
      case State::FileHost:
        // 1. If c is the EOF code point, /, \, ?, or #, then decrease
        //    pointer by 1 and then:
        if (c == -1 || c == '/' || c == '\\' || c == '?' || c == '#') {
          --pointer;
          if (IsWindowsDriveLetter(buffer)) {
            // 1. If state override is not given and buffer is a Windows
            //    drive letter, validation error, set state to path state.
            //    (buffer is not reset here and instead used in the path state.)
            state = State::Path;
          } else if (buffer.empty()) {
            // 2. Otherwise, if buffer is the empty string: set url's host to
            //    the empty host and state to path start state.
            url.host_ = EmptyHost{};
            state = State::PathStart;
          } else {
            // 3. Otherwise:
            // 1. Let host be the result of host parsing buffer with url is
            //    not special. 2. If host is failure, then return failure.
            std::optional<Host> host = ParseHost(buffer, IsOpaque::No);
            if (!host) return std::nullopt;
            // 3. If host is "localhost", then set host to the empty string.
            if (const auto* domain = std::get_if<Domain>(&*host);
                domain && domain->ascii == "localhost") {
              host = EmptyHost{};
            }
            // 4. Set url's host to host.
            url.host_ = std::move(host);
            // 6. Set buffer to the empty string and state to path start state.
            buffer.clear();
            state = State::PathStart;
          }
        } else {
          // 2. Otherwise, append c to buffer.
          buffer.push_back(ch);
        }
        break;

      // https://url.spec.whatwg.org/#path-start-state
      case State::PathStart:
        if (special) {
          // 1. If url is special: set state to path state; if c is neither
          //    U+002F (/) nor U+005C (\), then decrease pointer by 1.
          state = State::Path;
          if (c != '/' && c != '\\') --pointer;
        } else if (c == '?') {
          // 2. Otherwise, if state override is not given and c is U+003F (?),
          //    set url's query to the empty string and state to query state.
          url.query_.emplace();
          state = State::Query;
        } else if (c == '#') {
          // 3. Otherwise, if state override is not given and c is U+0023
          //    (#), set url's fragment to the empty string and state to
          //    fragment state.
          url.fragment_.emplace();
          state = State::Fragment;
        } else if (c != -1) {
          // 4. Otherwise, if c is not the EOF code point: set state to path
          //    state; if c is not U+002F (/), then decrease pointer by 1.
          state = State::Path;
          if (c != '/') --pointer;
        }
        break;

      // https://url.spec.whatwg.org/#path-state
      case State::Path:
        // 1. If one of the following is true: c is the EOF code point or
        //    U+002F (/); url is special and c is U+005C (\); state override
        //    is not given and c is U+003F (?) or U+0023 (#), then:
        if (c == -1 || c == '/' || (special && c == '\\') || c == '?' || c == '#') {
          const bool slash = c == '/' || (special && c == '\\');
          if (IsDoubleDotSegment(buffer)) {
            // 2. If buffer is a double-dot URL path segment, then shorten
            //    url's path; and if neither c is / nor url is special and c
            //    is \, append the empty string to url's path.
            shorten_path();
            if (!slash) url.path_.emplace_back();
          } else if (IsSingleDotSegment(buffer) && !slash) {
            // 3. Otherwise, if buffer is a single-dot URL path segment and if
            //    neither c is / nor url is special and c is \, append the
            //    empty string to url's path.
            url.path_.emplace_back();
          } else if (!IsSingleDotSegment(buffer)) {
            // 4. Otherwise, if buffer is not a single-dot URL path segment:
            // 1. If url's scheme is "file", url's path is empty, and buffer
            //    is a Windows drive letter, then replace the second code
            //    point in buffer with U+003A (:).
            if (url.path_.empty() && url.scheme_ == "file" && IsWindowsDriveLetter(buffer))
              buffer[1] = ':';
            // 2. Append buffer to url's path.
            if (url.path_.empty()) url.path_.reserve(4);  // one allocation for most paths
            url.path_.push_back(std::move(buffer));
          }
          // 5. Set buffer to the empty string.
          buffer.clear();
          if (c == '?') {
            // 6. If c is U+003F (?), then set url's query to the empty
            //    string and state to query state.
            url.query_.emplace();
            state = State::Query;
          } else if (c == '#') {
            // 7. If c is U+0023 (#), then set url's fragment to the empty
            //    string and state to fragment state.
            url.fragment_.emplace();
            state = State::Fragment;
          }
        } else {
          // 2. Otherwise: UTF-8 percent-encode c using the path
          //    percent-encode set and append the result to buffer.
          // NOTE: the run up to the next delimiter is encoded in one go.
          size_t end = pointer + 1;
          while (end < input.size() && !IsDelimiter(input[end], special)) ++end;
          PercentEncodeAppend(buffer, input.substr(pointer, end - pointer), EncodeSet::Path);
          pointer = end - 1;
        }
        break;

      // https://url.spec.whatwg.org/#cannot-be-a-base-url-path-state
      case State::OpaquePath:
        if (c == '?') {
          // 1. If c is U+003F (?), then set url's query to the empty string
          //    and state to query state.
          url.query_.emplace();
          state = State::Query;
        } else if (c == '#') {
          // 2. Otherwise, if c is U+0023 (#), then set url's fragment to the
          //    empty string and state to fragment state.
          url.fragment_.emplace();
          state = State::Fragment;
        } else if (c == ' ') {
          // 3. Otherwise, if c is U+0020 SPACE: if remaining starts with
          //    U+003F (?) or U+0023 (#), then append "%20" to url's path;
          //    otherwise append U+0020 SPACE to url's path.
          if (remaining_starts_with('?') || remaining_starts_with('#')) {
            url.path_[0].append("%20");
          } else {
            url.path_[0].push_back(' ');
          }
        } else if (c != -1) {
          // 4. Otherwise, if c is not the EOF code point: UTF-8
          //    percent-encode c using the C0 control percent-encode set and
          //    append the result to url's path.
          // NOTE: the run up to the next space, "?" or "#" is encoded in one go.
          size_t end = pointer + 1;
          while (end < input.size() && input[end] != ' ' && input[end] != '?' && input[end] != '#')
            ++end;
          PercentEncodeAppend(url.path_[0], input.substr(pointer, end - pointer),
                              EncodeSet::C0Control);
          pointer = end - 1;
        }
        break;

      // https://url.spec.whatwg.org/#query-state
      case State::Query: {
        // 2. If c is U+0023 (#) or the EOF code point, then percent-encode
        //    buffer with the special-query set when url is special, else the
        //    query set, and append it to url's query; then, if c is #, set
        //    url's fragment to the empty string and state to fragment state.
        // 3. Otherwise, append c to buffer.
        // NOTE: the run up to "#" or the end is encoded in one go.
        size_t end = input.find('#', pointer);
        if (end == std::string_view::npos) end = input.size();
        PercentEncodeAppend(*url.query_, input.substr(pointer, end - pointer),
                            special ? EncodeSet::SpecialQuery : EncodeSet::Query);
        pointer = end;
        if (pointer < input.size()) {
          url.fragment_.emplace();
          state = State::Fragment;
        }
        break;
      }

      // https://url.spec.whatwg.org/#fragment-state
      case State::Fragment:
        // 1. If c is not the EOF code point: UTF-8 percent-encode c using
        //    the fragment percent-encode set and append the result to url's
        //    fragment.
        // NOTE: the rest of the input is encoded in one go.
        if (c != -1) {
          PercentEncodeAppend(*url.fragment_, input.substr(pointer), EncodeSet::Fragment);
          pointer = input.size();
        }
        break;
    }
    if (pointer == input.size()) break;
  }
  // 11. Return url.
  return url;
}

}  // namespace vexmor::url
