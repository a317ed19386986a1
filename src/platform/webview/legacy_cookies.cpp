/*
 * Reads cookies from an SQLite file's moz_cookies table and returns either all of them or a
 * Problem. Each row becomes one StoredCookie, and an error at any step, even after some rows were
 * read, gives a Problem instead of a partial list.
 */
#include "platform/webview/legacy_cookies.h"

#include <sqlite3.h>

#include <string>

namespace vexmor::platform {
namespace {

// A NULL column gives an empty string. The byte count is asked after the text, whose conversion
// can change it.
std::string Column(sqlite3_stmt* statement, int column) {
  const auto* text = sqlite3_column_text(statement, column);
  return text ? std::string(reinterpret_cast<const char*>(text),
                            static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
              : std::string();
}

// libsoup writes SoupSameSitePolicy's values: 0 None, 1 Lax, 2 Strict.
SameSite SameSiteOf(int64_t stored) {
  // Any other number, such as 7, also counts as None.
  if (stored == 1) return SameSite::Lax;
  if (stored == 2) return SameSite::Strict;
  return SameSite::None;
}

}  // namespace

std::variant<std::vector<StoredCookie>, Problem> ReadLegacyCookies(
    const std::filesystem::path& file) {
  sqlite3* database = nullptr;
  if (sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    Problem problem{"cannot open " + file.string() + ": " + sqlite3_errmsg(database)};
    // SQLite usually hands back a handle even when opening fails; it must be closed, but only
    // after its message is copied.
    sqlite3_close(database);
    return problem;
  }
  sqlite3_stmt* statement = nullptr;
  const char* query =
      "SELECT name, value, host, path, expiry, isSecure, isHttpOnly, sameSite FROM moz_cookies";
  if (sqlite3_prepare_v2(database, query, -1, &statement, nullptr) != SQLITE_OK) {
    Problem problem{"cannot read " + file.string() + ": " + sqlite3_errmsg(database)};
    sqlite3_close(database);
    return problem;
  }
  std::vector<StoredCookie> cookies;
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
    StoredCookie cookie;
    cookie.name = Column(statement, 0);
    cookie.value = Column(statement, 1);
    cookie.domain = Column(statement, 2);
    cookie.path = Column(statement, 3);
    cookie.expires = sqlite3_column_int64(statement, 4);
    cookie.secure = sqlite3_column_int64(statement, 5) != 0;
    cookie.http_only = sqlite3_column_int64(statement, 6) != 0;
    cookie.same_site = SameSiteOf(sqlite3_column_int64(statement, 7));
    cookies.push_back(std::move(cookie));
  }
  std::variant<std::vector<StoredCookie>, Problem> result = std::move(cookies);
  // The loop ends on anything but a row, and only SQLITE_DONE means the table was read to its end.
  // The message is taken before the handle closes.
  if (step != SQLITE_DONE)
    result = Problem{"cannot read " + file.string() + ": " + sqlite3_errmsg(database)};
  sqlite3_finalize(statement);
  sqlite3_close(database);
  return result;
}

}  // namespace vexmor::platform
