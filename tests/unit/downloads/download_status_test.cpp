/*
 * Checks the texts and names shown for a download, whether it arrived whole, and which responses
 * become downloads at all. Each test runs one table of inputs and expected results through a loop
 * that prints the row's reason or byte count on failure, so a new case is a new row. The tables
 * lean on one another: the progress lines use the sizes that ByteCounts pins down, and requested
 * names keep to the line and length rules of OneLineNames. Expected texts are exact, so rewording
 * a message means changing it here too.
 */
#include "core/downloads/download_status.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#include "core/downloads/response_download.h"

namespace vexmor {
namespace {

TEST(DownloadStatus, ByteCounts) {
  // Units step by 1024. Below ten a scaled size has one decimal after a comma, from ten on none,
  // and the choice is made after rounding: 10239 bytes are 9,999 KB, which would round to 10,0 and
  // so reads 10. Likewise 123 KB and 900 bytes are 123,88 and read 124.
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
  // These results are those of "encoded, or received at least announced". An announced length of 0
  // means unknown and so passes with any count. For an encoded body the announced length counts
  // the encoded bytes, so 1024 received of 4096 proves nothing missing.
  const struct {
    const char* why;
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
  // The last argument is the HTTP status, and it changes the text only for a Network failure: 404
  // is named, while 200 and 0 both read as a broken connection. DestinationFailure picks the
  // reason from errno; ENOTDIR has no text of its own and shares the general one.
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

// A flow exported as a data: URL: a few KB of JSON on many lines.
std::string ExportedFlow() {
  std::string json = "[\n";
  for (int i = 0; i < 200; ++i)
    json += "  {\"id\": \"node-" + std::to_string(i) + "\", \"secret\": \"s3cr3t\"},\n";
  return json + "]";
}

TEST(DownloadStatus, RequestedNames) {
  const std::string flow = ExportedFlow();
  const std::string long_segment(3000, 'x');
  // Sources are tried in order: the suggested name, then the URI, then the response's type, then a
  // fixed word. A data: URL's own type beats the response's, so Text/CSV wins over text/html. In
  // "data:" + flow the text before the first comma is JSON, not a type, which leaves the fixed
  // word. An expected name may hold a slash, as a/b.txt does, so it is a label and not a path.
  const struct {
    const char* why;
    std::string suggested, uri, mime_type;
    std::string expected;
  } cases[] = {
      {"the server's name first", "report.zip", "https://h.example/dl?id=1", "", "report.zip"},
      {"the last path segment, decoded, without query or fragment", "",
       "https://h.example/files/%D0%BE%D1%82%D1%87%D1%91%D1%82%202024.pdf?token=abc#p", "",
       "отчёт 2024.pdf"},
      {"an encoded slash stays in the segment", "", "https://h.example/a%2Fb.txt", "", "a/b.txt"},
      {"no path: the host", "", "https://h.example/", "", "h.example"},
      {"a data: URL by its own type", "", "data:application/json," + flow, "", "application/json"},
      {"a data: URL's type without parameters, in lower case", "",
       "DATA:Text/CSV;charset=utf-8;base64,YSxi", "text/html", "text/csv"},
      {"a data: URL without a type is text", "", "data:,hello%0Aworld", "", "text/plain"},
      {"a data: URL with a broken type: the response's", "", "data:not a type,{}",
       "application/json", "application/json"},
      {"a data: URL without a comma and no response type", "", "data:" + flow, "", "файл"},
      {"a blob: URL by the response's type", "",
       "blob:https://h.example/6f1c2d3e-0000-4000-8000-000000000000", "image/png", "image/png"},
      {"a blob: URL without a type", "", "blob:https://h.example/6f1c", "", "файл"},
      {"a suggested name on many lines is one line", "flows\n\n.json\r\t", "", "", "flows .json"},
      {"a long path segment is bounded", "", "https://h.example/" + long_segment + ".json", "",
       std::string(60, 'x') + "…" + std::string(54, 'x') + ".json"},
      {"nothing usable at all", "", "not a url", "", "файл"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RequestedDownloadName(c.suggested, c.uri, c.mime_type), c.expected) << c.why;
}

TEST(DownloadStatus, OneLineNames) {
  // The bound is 120 characters: a longer name keeps its first 60 and last 59 around the ellipsis,
  // so its extension survives. With 200 letters and "ё.txt" the tail is 54 letters plus those 5
  // characters; counting ё as its two bytes would leave 53. Literals are split after \x01 and \xff
  // because a following b would be read as another hex digit.
  const struct {
    const char* why;
    std::string name;
    std::string expected;
  } cases[] = {
      {"a plain name as it is", "a (1).zip", "a (1).zip"},
      {"line breaks and controls become one space, none at the ends",
       "\n a\r\n\x01"
       "b\x7f\u2028c\u2029 ",
       "a b c"},
      {"C1 controls too", "a\u0085b", "a b"},
      {"bytes that are not UTF-8",
       "a\xff"
       "b",
       "a\uFFFDb"},
      {"at the bound it stays whole", std::string(120, 'n'), std::string(120, 'n')},
      {"one past it loses its middle", std::string(60, 'h') + "m" + std::string(60, 't'),
       std::string(60, 'h') + "…" + std::string(59, 't')},
      {"counted in characters, not bytes", std::string(200, 'a') + "ё.txt",
       std::string(60, 'a') + "…" + std::string(54, 'a') + "ё.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(OneLineName(c.name), c.expected) << c.why;
}

TEST(ResponseDownload, MainFrameResponsesTheEngineCannotShow) {
  // A response downloads only if the engine cannot show it, its status is below 400, and it is
  // neither 204 nor 205, which carry no content to save. The 399 row pins the edge of the error
  // range.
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
