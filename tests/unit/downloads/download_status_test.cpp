/*
 * Checks by tables the texts and decisions around a download: sizes and status lines in Russian,
 * whether the body arrived whole, and whether a main frame response becomes a download at all. The
 * functions take plain values and share no state, so each row stands alone and its reason or
 * number is printed when it fails. DestinationFailure feeds FailedDownloadText: an errno becomes a
 * failure, and the failure a sentence.
 */
#include "core/downloads/download_status.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

#include "core/downloads/response_download.h"

namespace vexmor {
namespace {

TEST(DownloadStatus, ByteCounts) {
  // Bytes are shown whole; from 1024 up the unit changes, and values below ten get one decimal
  // after a comma. 1536 / 1024 gives 1,5, while 10239 / 1024 is 9.999, which would round to 10,0
  // and so is shown as 10. The last rows need the ull suffix, as a shift by 40 does not fit an
  // int.
  const struct {
    std::uint64_t bytes;
    const char* expected;
  } cases[] = {
      {0, "0 Б"},
      {1023, "1023 Б"},
      {1024, "1,0 КБ"},
      {1536, "1,5 КБ"},
      {10 * 1024 - 1, "10 КБ"},  // 9,999 rounds up to whole units
      {123 * 1024 + 900, "124 КБ"},
      {5 * 1024 * 1024 + 200 * 1024, "5,2 МБ"},
      {3ull << 40, "3,0 ТБ"},
      {5000ull << 40, "5000 ТБ"},  // nothing above terabytes
  };
  for (const auto& c : cases) EXPECT_EQ(ByteCount(c.bytes), c.expected) << c.bytes;
}

TEST(DownloadStatus, ArrivedWhole) {
  const struct {
    const char* why;
    // An announced length of 0 stands for no length. For an encoded body the announced number is
    // the size before decoding, so 1024 of 4096 does not prove that anything is missing.
    std::uint64_t received, announced;
    bool encoded, whole;
  } cases[] = {
      {"all of the announced body", 4096, 4096, false, true},
      {"the connection closed after a quarter", 1024, 4096, false, false},
      {"nothing of a body announced", 0, 10, false, false},
      {"no length announced: nothing to go by", 1024, 0, false, true},
      {"more than announced (the engine stops at it)", 5000, 4096, false, true},
      {"an encoded body is its encoding's length", 1024, 4096, true, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DownloadArrivedWhole(c.received, c.announced, c.encoded), c.whole) << c.why;
}

TEST(DownloadStatus, Lines) {
  // The last argument of FailedDownloadText is the response status, 0 when there was none. It
  // shows only in the Network rows: 404 is named, while 200 and 0 both read as a broken
  // connection. ENOTDIR has no text of its own and gets the one for Destination.
  const struct {
    const char* why;
    std::string text;
    const char* expected;
  } cases[] = {
      {"running, size known", RunningDownloadText("a.zip", 1536, 3 * 1024 * 1024),
       "a.zip — 1,5 КБ из 3,0 МБ"},
      {"running, size unknown", RunningDownloadText("a.zip", 1536, std::nullopt), "a.zip — 1,5 КБ"},
      {"finished", FinishedDownloadText("a (1).zip"), "Загружено: a (1).zip"},
      {"cancelled", FailedDownloadText("a.zip", DownloadFailure::Cancelled, 200),
       "Не удалось загрузить a.zip: загрузка отменена"},
      {"not written", FailedDownloadText("a.zip", DownloadFailure::Destination, 200),
       "Не удалось загрузить a.zip: файл не удалось записать в папку загрузок"},
      {"a full disk names the disk", FailedDownloadText("a.zip", DestinationFailure(ENOSPC), 0),
       "Не удалось загрузить a.zip: на диске не хватает места"},
      {"a read-only folder", FailedDownloadText("a.zip", DestinationFailure(EACCES), 0),
       "Не удалось загрузить a.zip: нет прав на запись в папку загрузок"},
      {"a name the file system refuses",
       FailedDownloadText("a.zip", DestinationFailure(ENAMETOOLONG), 0),
       "Не удалось загрузить a.zip: файловая система не принимает такое длинное имя"},
      {"any other destination errno", FailedDownloadText("a.zip", DestinationFailure(ENOTDIR), 0),
       "Не удалось загрузить a.zip: файл не удалось записать в папку загрузок"},
      {"the server's error status", FailedDownloadText("a.zip", DownloadFailure::Network, 404),
       "Не удалось загрузить a.zip: сервер ответил ошибкой 404"},
      {"a broken connection after a good status",
       FailedDownloadText("a.zip", DownloadFailure::Network, 200),
       "Не удалось загрузить a.zip: соединение с сервером прервалось"},
      {"no response at all", FailedDownloadText("a.zip", DownloadFailure::Network, 0),
       "Не удалось загрузить a.zip: соединение с сервером прервалось"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected) << c.why;
}

TEST(ResponseDownload, MainFrameResponsesTheEngineCannotShow) {
  // A response downloads when the engine cannot show it, its status is below 400 and it is not 204
  // or 205. With EngineShows::No, 399 therefore downloads and 500 does not.
  const struct {
    const char* why;
    unsigned status;
    EngineShows shows;
    bool downloads;
  } cases[] = {
      {"a page the engine shows", 200, EngineShows::Yes, false},
      {"an archive", 200, EngineShows::No, true},
      {"an error page the engine shows", 404, EngineShows::Yes, false},
      {"an error with a body it cannot show gets the shell's page", 500, EngineShows::No, false},
      {"a refused proxy tunnel's answer gets the shell's page", 502, EngineShows::No, false},
      {"the last status below the errors", 399, EngineShows::No, true},
      {"no content: the page stays", 204, EngineShows::No, false},
      {"reset content: the page stays", 205, EngineShows::No, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DownloadsMainFrameResponse(c.status, c.shows), c.downloads) << c.why;
}

}  // namespace
}  // namespace vexmor
