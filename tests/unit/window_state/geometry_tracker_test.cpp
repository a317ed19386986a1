/*
 * Drives the geometry tracker with a fake window and checks two things: which calls reach the
 * window and in what order, and what the window's record holds afterwards. The cases follow a
 * window's life, from creation through moves, resizes and a close request to saving at exit.
 * FakeWindow answers queries from its public fields and its requests change those fields, so a
 * later query sees what an earlier request did. Expected records are mostly built as changes to
 * one constant, Saved, so that a row names just the fields it is about. The exit tests write real
 * files in a temporary directory.
 */
#include "core/window_state/geometry_tracker.h"
#include "file_text.h"
#include "temporary_directory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace vexmor {
namespace {

namespace fs = std::filesystem;

// A window that logs every query and request, fails the one query named in
// `fails`, and changes its state as a real window would.
class FakeWindow : public GeometryWindow {
 public:
  // The defaults from here to fullscreen are repeated in FreshWindowRecord, so a change to one
  // needs the same change there.
  PhysicalSize size{1280, 820};
  PhysicalPosition position{320, 130};
  bool maximized = false;
  bool minimized = false;
  bool visible = false;
  bool decorated = true;
  bool fullscreen = false;
  // Each monitor is its top-left position followed by its size.
  std::vector<MonitorArea> monitors = {{{0, 0}, {1920, 1080}}};

  // Compared with the exact query name, such as "IsVisible". Requests ignore it and cannot fail.
  std::string fails;
  // Queries and requests share one log, so a test can check their order relative to each other.
  std::vector<std::string> calls;
  // Runs inside every request, as an event the request causes at once would.
  std::function<void()> during_request;

  std::optional<PhysicalSize> InnerSize() override { return Query("InnerSize", size); }
  std::optional<PhysicalPosition> OuterPosition() override {
    return Query("OuterPosition", position);
  }
  std::optional<bool> IsMaximized() override { return Query("IsMaximized", maximized); }
  std::optional<bool> IsMinimized() override { return Query("IsMinimized", minimized); }
  std::optional<bool> IsVisible() override { return Query("IsVisible", visible); }
  std::optional<bool> IsDecorated() override { return Query("IsDecorated", decorated); }
  std::optional<bool> IsFullscreen() override { return Query("IsFullscreen", fullscreen); }
  std::optional<std::vector<MonitorArea>> Monitors() override {
    return Query("Monitors", monitors);
  }

  void SetDecorations(Decorations on) override {
    Request("SetDecorations " + std::string(on == Decorations::On ? "on" : "off"),
            [&] { decorated = on == Decorations::On; });
  }
  void SetOuterPosition(PhysicalPosition to) override {
    Request("SetOuterPosition " + std::to_string(to.x) + "," + std::to_string(to.y),
            [&] { position = to; });
  }
  void SetInnerSize(PhysicalSize to) override {
    Request("SetInnerSize " + std::to_string(to.width) + "x" + std::to_string(to.height),
            [&] { size = to; });
  }
  // Sets just the flag and leaves size and position alone. A test that needs the move and resize
  // of a real maximise supplies them itself.
  void Maximize() override {
    Request("Maximize", [&] { maximized = true; });
  }
  void SetFullscreen(Fullscreen on) override {
    Request("SetFullscreen " + std::string(on == Fullscreen::On ? "on" : "off"),
            [&] { fullscreen = on == Fullscreen::On; });
  }
  void Show() override {
    Request("Show", [&] { visible = true; });
  }
  void Focus() override {
    Request("Focus", [] {});
  }

 private:
  // Logs the name before deciding to fail, so the failed query is the last entry when the caller
  // stops there.
  template <class T>
  std::optional<T> Query(const std::string& name, const T& value) {
    calls.push_back(name);
    if (name == fails) return std::nullopt;
    return value;
  }
  // The change is made before the hook runs, so an event handler called from the hook sees the
  // window in its new state. A hook that makes a request of its own would be entered again from
  // that request.
  void Request(const std::string& call, const std::function<void()>& change) {
    calls.push_back(call);
    change();
    if (during_request) during_request();
  }
};

// Holds plain pointers to windows owned by the test, which must outlive the lookup. Leaving a
// label out stands for a window that is already closed.
class FakeLiveWindows : public LiveWindows {
 public:
  // std::less<> lets find take a string_view without building a std::string first.
  std::map<std::string, FakeWindow*, std::less<>> windows;

  GeometryWindow* Find(std::string_view label) override {
    auto found = windows.find(label);
    return found == windows.end() ? nullptr : found->second;
  }
};

using Calls = std::vector<std::string>;

// The position and the previous position differ on purpose of comparison: a mix-up of x with
// prev_x shows as 100 against 7. The rectangle runs from (100, 50) to (900, 650), well inside the
// 1920x1080 monitor used below.
const SavedGeometry Saved{.width = 800,
                          .height = 600,
                          .x = 100,
                          .y = 50,
                          .prev_x = 7,
                          .prev_y = 9,
                          .maximized = false,
                          .visible = true,
                          .decorated = true,
                          .fullscreen = false};

// Works on a copy, so Saved stays the common starting point for every row.
SavedGeometry SavedWith(const std::function<void(SavedGeometry&)>& change) {
  SavedGeometry record = Saved;
  change(record);
  return record;
}

// What the fake window holds before anything is applied, as a record.
const SavedGeometry FreshWindowRecord{.width = 1280,
                                      .height = 820,
                                      .x = 320,
                                      .y = 130,
                                      .prev_x = 0,
                                      .prev_y = 0,
                                      .maximized = false,
                                      .visible = false,
                                      .decorated = true,
                                      .fullscreen = false};

// The queries made for a window that has no usable record. IsMinimized is not among them, and size
// and position come first, unlike in the update of an existing record.
const Calls ReadingTheFreshWindow = {"InnerSize", "OuterPosition", "IsMaximized",
                                     "IsVisible", "IsDecorated",   "IsFullscreen"};

// Takes the first list by value and appends to that copy, so shared lists such as
// ReadingTheFreshWindow are not changed.
Calls Then(Calls calls, const Calls& more) {
  calls.insert(calls.end(), more.begin(), more.end());
  return calls;
}

// Each row creates a window with or without a record and checks the full call list. The order is
// part of the expectation: frame, monitors, position, size, maximise, full screen, then Show and
// Focus. The window is therefore arranged before it becomes visible.
TEST(ApplyingSavedState, FollowsEveryRuleInOrder) {
  struct Case {
    const char* why;
    // nullopt means the map has no entry for the label at all. A default record is a separate row,
    // because it is present but treated as absent.
    std::optional<SavedGeometry> saved;
    std::vector<MonitorArea> monitors;
    std::string fails;
    Calls calls;
    SavedGeometry record_after;  // what the map holds once the window exists
  };
  const std::vector<MonitorArea> one_monitor = {{{0, 0}, {1920, 1080}}};
  // The second monitor lies to the left, with x from -1280 to -1 and y from -200 to 823. A window
  // at (-1000, 0) ends at x = -200, so it touches this monitor alone and proves that more than the
  // first entry is searched.
  const std::vector<MonitorArea> two_monitors = {{{0, 0}, {1920, 1080}},
                                                 {{-1280, -200}, {1280, 1024}}};
  const Calls normal = {"SetDecorations on",
                        "Monitors",
                        "SetOuterPosition 100,50",
                        "SetInnerSize 800x600",
                        "SetFullscreen off",
                        "Show",
                        "Focus"};
  const auto at = [](std::int32_t x, std::int32_t y) {
    return SavedWith([=](SavedGeometry& r) {
      r.x = x;
      r.y = y;
    });
  };
  const auto placed_at = [](std::int32_t x, std::int32_t y) {
    return Calls{"SetDecorations on",
                 "Monitors",
                 "SetOuterPosition " + std::to_string(x) + "," + std::to_string(y),
                 "SetInnerSize 800x600",
                 "SetFullscreen off",
                 "Show",
                 "Focus"};
  };
  // Only the position request is missing. The saved size and the other state are still applied
  // when the rectangle lies on no monitor.
  const Calls not_placed = {"SetDecorations on", "Monitors", "SetInnerSize 800x600",
                            "SetFullscreen off", "Show",     "Focus"};
  // A maximised window reports the corner of its maximised frame, here (-4, -4). The place to
  // return to is in prev_x, prev_y, so 7,9 is what the row expects to be requested.
  const SavedGeometry maximized = SavedWith([](SavedGeometry& r) {
    r.maximized = true;
    r.x = -4;
    r.y = -4;
  });

  // One corner on a monitor is enough for placing. The right and bottom corners are x + width and
  // y + height, and a monitor includes its left and top edges but not its right and bottom ones.
  // So x = -800 gives a right corner at 0, which is inside; x = 1920 is outside; and y = -601
  // gives a bottom corner at -1, which is outside.
  const std::vector<Case> cases = {
      {"1: a plain record on the monitor", Saved, one_monitor, "", normal, Saved},
      {"1.2: a maximised record is placed at prev_x, prev_y, then maximised",
       maximized,
       one_monitor,
       "",
       {"SetDecorations on", "Monitors", "SetOuterPosition 7,9", "SetInnerSize 800x600", "Maximize",
        "SetFullscreen off", "Show", "Focus"},
       maximized},
      {"1.1: an undecorated record turns the frame off",
       SavedWith([](SavedGeometry& r) { r.decorated = false; }), one_monitor, "",
       Then({"SetDecorations off"}, Calls(normal.begin() + 1, normal.end())),
       SavedWith([](SavedGeometry& r) { r.decorated = false; })},
      {"1.5: a full-screen record",
       SavedWith([](SavedGeometry& r) { r.fullscreen = true; }),
       one_monitor,
       "",
       {"SetDecorations on", "Monitors", "SetOuterPosition 100,50", "SetInnerSize 800x600",
        "SetFullscreen on", "Show", "Focus"},
       SavedWith([](SavedGeometry& r) { r.fullscreen = true; })},
      {"1.6: an invisible record is neither shown nor focused",
       SavedWith([](SavedGeometry& r) { r.visible = false; }), one_monitor, "",
       Calls(normal.begin(), normal.end() - 2),
       SavedWith([](SavedGeometry& r) { r.visible = false; })},
      {"1.2: a rectangle on no monitor keeps the position it has", at(3000, 100), one_monitor, "",
       not_placed, at(3000, 100)},
      {"1.2: no monitors at all", Saved, {}, "", not_placed, Saved},
      {"1.2: only the top-left corner on a monitor", at(1900, 1000), one_monitor, "",
       placed_at(1900, 1000), at(1900, 1000)},
      {"1.2: only the top-right corner on a monitor", at(-799, 1000), one_monitor, "",
       placed_at(-799, 1000), at(-799, 1000)},
      {"1.2: only the bottom-left corner on a monitor", at(1900, -599), one_monitor, "",
       placed_at(1900, -599), at(1900, -599)},
      {"1.2: only the bottom-right corner on a monitor", at(-799, -599), one_monitor, "",
       placed_at(-799, -599), at(-799, -599)},
      {"1.2: the right corners touch the monitor's left edge, which is inside", at(-800, 10),
       one_monitor, "", placed_at(-800, 10), at(-800, 10)},
      {"1.2: the left corners touch the monitor's right edge, which is outside", at(1920, 10),
       one_monitor, "", not_placed, at(1920, 10)},
      {"1.2: the bottom corners stop one row short of the top edge", at(10, -601), one_monitor, "",
       not_placed, at(10, -601)},
      {"1.2: a rectangle on the second monitor", at(-1000, 0), two_monitors, "",
       placed_at(-1000, 0), at(-1000, 0)},
      {"1.2: corners far out do not wrap round onto the monitor",
       SavedWith([](SavedGeometry& r) {
         // The left corner is far to the right of the monitor and the rows 0 and 600 are inside
         // it, so the right corner alone decides. Its true value 4294967296 is outside, whereas a
         // wrapped 0 would be inside and cause a SetOuterPosition.
         r.x = 2147483000;
         r.y = 0;
         r.width = 2147484296u;  // x + width is 2^32, which wraps to 0 in 32 bits
       }),
       one_monitor,
       "",
       {"SetDecorations on", "Monitors", "SetInnerSize 2147484296x600", "SetFullscreen off", "Show",
        "Focus"},
       SavedWith([](SavedGeometry& r) {
         // The record keeps the far position even though the window was not placed there.
         r.x = 2147483000;
         r.y = 0;
         r.width = 2147484296u;
       })},
      {"2: no record: the window's own state becomes its record", std::nullopt, one_monitor, "",
       Then(ReadingTheFreshWindow, {"Show", "Focus"}), FreshWindowRecord},
      {"2: the default record counts as none", SavedGeometry{}, one_monitor, "",
       Then(ReadingTheFreshWindow, {"Show", "Focus"}), FreshWindowRecord},
      {"3: failing to list the monitors",
       Saved,
       one_monitor,
       "Monitors",
       {"SetDecorations on", "Monitors"},
       Saved},
      {"3: a failing query of a window without a record stores nothing: the default goes in",
       std::nullopt,
       one_monitor,
       "IsVisible",
       {"InnerSize", "OuterPosition", "IsMaximized", "IsVisible"},
       SavedGeometry{}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.why);
    GeometryMap records;
    if (row.saved) records.emplace("main", *row.saved);
    // A bystander under another label, to show that applying one record does not disturb the rest.
    records.emplace("other", Saved);
    GeometryTracker tracker(records);
    FakeWindow window;
    window.monitors = row.monitors;
    window.fails = row.fails;

    tracker.OnWindowCreated("main", window);

    EXPECT_EQ(window.calls, row.calls);
    const GeometryMap after = tracker.Records();
    // Asserted first because at() throws when the label is missing.
    ASSERT_EQ(after.count("main"), 1u);
    EXPECT_EQ(after.at("main"), row.record_after);
    EXPECT_EQ(after.at("other"), Saved) << "another label's record is left alone";
  }
}

// Applying a record moves and resizes the window, and those events come back to the tracker while
// it is still inside OnWindowCreated. If they were recorded, the saved rectangle would turn into
// 1920x1080 at (0, 0). The tracker therefore has to accept these nested calls and ignore them.
TEST(ApplyingSavedState, MovesAndResizesItCausesLeaveTheRecordAlone) {
  struct Case {
    const char* why;
    SavedGeometry saved;
  };
  const std::vector<Case> cases = {
      {"a plain record", Saved},
      {"a maximised record, whose maximising moves the window",
       SavedWith([](SavedGeometry& r) { r.maximized = true; })},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.why);
    GeometryTracker tracker({{"main", row.saved}});
    FakeWindow window;
    // Both events are sent on every request, so no single step of the sequence is left uncovered.
    window.during_request = [&] {
      tracker.OnMoved("main", window, {0, 0});
      tracker.OnResized("main", window, {1920, 1080});
    };
    tracker.OnWindowCreated("main", window);
    EXPECT_EQ(tracker.Records().at("main"), row.saved);

    // The hook is removed so that the next move comes from outside. It must be recorded in both
    // rows, including the one where the window is now maximised, which shows that ignoring events
    // ends with OnWindowCreated.
    window.during_request = nullptr;
    tracker.OnMoved("main", window, {1, 2});
    EXPECT_EQ(tracker.Records().at("main").x, 1) << "once applied, moves are tracked again";
  }
}

// A resize is dropped while the window is maximised, minimised or full-screen; a move is dropped
// just for the last two. The failure rows set a flag and make the query for that same flag fail,
// so the change can be recorded only if the failure is taken as "no".
TEST(TrackingAWindow, RecordsMovesAndResizesOnlyWhenTheRulesAllow) {
  enum class Event { Resize, Move };
  struct Case {
    const char* why;
    Event event;
    bool maximized;
    bool minimized;
    bool fullscreen;
    std::string fails;
    SavedGeometry expected;
  };
  const SavedGeometry resized = SavedWith([](SavedGeometry& r) {
    r.width = 1000;
    r.height = 700;
  });
  // The position being replaced, (100, 50), moves to prev_x, prev_y before (-30, 40) is stored.
  // Doing it the other way round would lose it.
  const SavedGeometry moved = SavedWith([](SavedGeometry& r) {
    r.prev_x = 100;
    r.prev_y = 50;
    r.x = -30;
    r.y = 40;
  });
  const std::vector<Case> cases = {
      {"4: a resize of a normal window", Event::Resize, false, false, false, "", resized},
      {"4: a resize while maximised is ignored", Event::Resize, true, false, false, "", Saved},
      {"4: a resize while minimised is ignored", Event::Resize, false, true, false, "", Saved},
      {"4: a resize while full-screen is ignored", Event::Resize, false, false, true, "", Saved},
      {"4: a failed maximised query counts as not maximised", Event::Resize, true, false, false,
       "IsMaximized", resized},
      {"4: a failed minimised query counts as not minimised", Event::Resize, false, true, false,
       "IsMinimized", resized},
      {"4: a failed full-screen query counts as not full-screen", Event::Resize, false, false, true,
       "IsFullscreen", resized},
      {"5: a move keeps the old position in prev_x, prev_y", Event::Move, false, false, false, "",
       moved},
      {"5: a move while maximised is recorded", Event::Move, true, false, false, "", moved},
      {"5: a move while minimised is ignored", Event::Move, false, true, false, "", Saved},
      {"5: a move while full-screen is ignored", Event::Move, false, false, true, "", Saved},
      {"5: a failed minimised query counts as not minimised", Event::Move, false, true, false,
       "IsMinimized", moved},
      {"5: a failed full-screen query counts as not full-screen", Event::Move, false, false, true,
       "IsFullscreen", moved},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.why);
    // The window keeps its default size and position, which differ from the event's values. An
    // expected 1000x700 or (-30, 40) can thus come only from the event's argument.
    GeometryTracker tracker({{"main", Saved}});
    FakeWindow window;
    window.maximized = row.maximized;
    window.minimized = row.minimized;
    window.fullscreen = row.fullscreen;
    window.fails = row.fails;
    if (row.event == Event::Resize) {
      tracker.OnResized("main", window, {1000, 700});
    } else {
      tracker.OnMoved("main", window, {-30, 40});
    }
    EXPECT_EQ(tracker.Records().at("main"), row.expected);
  }
}

// Neither event nor close request may create a record. The comparison is with the whole map, so a
// new "other" entry would fail it just as a changed "main" would.
TEST(TrackingAWindow, EventsForALabelWithoutARecordChangeNothing) {
  GeometryTracker tracker({{"main", Saved}});
  FakeWindow window;
  tracker.OnResized("other", window, {1, 1});
  tracker.OnMoved("other", window, {1, 1});
  tracker.OnCloseRequested("other", window);
  // The extra parentheses keep the commas inside the braces from being read as macro arguments.
  EXPECT_EQ(tracker.Records(), (GeometryMap{{"main", Saved}}));
}

// Follows one record through the sequence. Creation stores 1280x820 at (320, 130); the move shifts
// that position into prev_x, prev_y and stores (0, 0); the resize is dropped because the window is
// maximised; and the close request updates flags alone. The size and prev_x, prev_y then describe
// the window before it was maximised.
TEST(TrackingAWindow, MaximisingAndQuittingKeepsTheRectangleFromBefore) {
  GeometryTracker tracker;
  FakeWindow window;
  tracker.OnWindowCreated("main", window);

  // Must be set before the events are sent, because the tracker asks the window for its state
  // while handling them. Otherwise 1920x1050 would be stored as the normal size.
  window.maximized = true;  // the window manager maximises, then moves and resizes it
  window.position = {0, 0};
  window.size = {1920, 1050};
  tracker.OnMoved("main", window, window.position);
  tracker.OnResized("main", window, window.size);
  tracker.OnCloseRequested("main", window);

  const SavedGeometry record = tracker.Records().at("main");
  EXPECT_TRUE(record.maximized);
  EXPECT_EQ((PhysicalPosition{record.x, record.y}), (PhysicalPosition{0, 0}));
  EXPECT_EQ((PhysicalPosition{record.prev_x, record.prev_y}), (PhysicalPosition{320, 130}));
  EXPECT_EQ((PhysicalSize{record.width, record.height}), (PhysicalSize{1280, 820}));
}

// Runs each row twice, through UpdateGeometryFromWindow directly and through a close request. The
// call list shows where reading stopped, and the record shows what had been stored by then.
TEST(BringingARecordUpToDate, ReadsTheWindowInOrderAndStopsAtTheFirstFailure) {
  struct Case {
    const char* why;
    bool maximized;
    bool minimized;
    bool fullscreen;
    PhysicalSize size;
    std::string fails;
    bool succeeds;
    Calls calls;
    SavedGeometry expected;
  };
  // The first five queries are flags and are made for any window, as long as none fails. Size and
  // position follow only for a window that is not maximised, minimised or full-screen.
  const Calls all = {"IsMaximized", "IsMinimized", "IsFullscreen", "IsDecorated",
                     "IsVisible",   "InnerSize",   "OuterPosition"};
  const Calls flags_only(all.begin(), all.begin() + 5);
  // The window: 1000x700 at (-30, 40), undecorated, not visible.
  const auto flags = [](SavedGeometry r, bool maximized, bool fullscreen = false) {
    r.maximized = maximized;
    r.fullscreen = fullscreen;
    r.decorated = false;
    r.visible = false;
    return r;
  };
  const SavedGeometry everything = SavedWith([&](SavedGeometry& r) {
    r = flags(r, false);
    r.width = 1000;
    r.height = 700;
    r.x = -30;
    r.y = 40;
  });
  // An update is not all or nothing. Nothing is stored until the first three queries have
  // succeeded, which is why a failed IsMinimized leaves even maximized as it was. From then on
  // values are kept as they arrive: a failed IsDecorated leaves the new maximized in place, and a
  // failed OuterPosition leaves the new size beside the old position.
  const std::vector<Case> cases = {
      {"a normal window: everything but prev_x, prev_y",
       false,
       false,
       false,
       {1000, 700},
       "",
       true,
       all,
       everything},
      {"maximised: flags only, the size and position from before stay",
       true,
       false,
       false,
       {1000, 700},
       "",
       true,
       flags_only,
       flags(Saved, true)},
      {"minimised: flags only",
       false,
       true,
       false,
       {1000, 700},
       "",
       true,
       flags_only,
       flags(Saved, false)},
      {"full-screen: flags only, the size and position to return to stay",
       false,
       false,
       true,
       {1000, 700},
       "",
       true,
       flags_only,
       flags(Saved, false, true)},
      {"a zero width is not stored, the position is",
       false,
       false,
       false,
       {0, 700},
       "",
       true,
       all,
       SavedWith([&](SavedGeometry& r) {
         // Width and height are stored together or not at all. With 0x700 the height is dropped
         // too, so the record stays at 800x600 while the position moves on.
         r = flags(r, false);
         r.x = -30;
         r.y = 40;
       })},
      {"a zero height is not stored",
       false,
       false,
       false,
       {1000, 0},
       "",
       true,
       all,
       SavedWith([&](SavedGeometry& r) {
         r = flags(r, false);
         r.x = -30;
         r.y = 40;
       })},
      {"a failed maximised query changes nothing",
       false,
       false,
       false,
       {1000, 700},
       "IsMaximized",
       false,
       {"IsMaximized"},
       Saved},
      {"a failed minimised query changes nothing, not even maximized",
       true,
       false,
       false,
       {1000, 700},
       "IsMinimized",
       false,
       {"IsMaximized", "IsMinimized"},
       Saved},
      {"a failed decorations query keeps what came before",
       true,
       false,
       false,
       {1000, 700},
       "IsDecorated",
       false,
       {"IsMaximized", "IsMinimized", "IsFullscreen", "IsDecorated"},
       SavedWith([](SavedGeometry& r) { r.maximized = true; })},
      {"a failed position query keeps the size",
       false,
       false,
       false,
       {1000, 700},
       "OuterPosition",
       false,
       all,
       SavedWith([&](SavedGeometry& r) {
         // The size query succeeded before the position query failed, so 1000x700 stands with the
         // saved position (100, 50).
         r = flags(r, false);
         r.width = 1000;
         r.height = 700;
       })},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.why);
    FakeWindow window;
    window.maximized = row.maximized;
    window.minimized = row.minimized;
    window.fullscreen = row.fullscreen;
    window.size = row.size;
    window.position = {-30, 40};
    window.decorated = false;
    window.visible = false;
    window.fails = row.fails;
    SavedGeometry record = Saved;

    EXPECT_EQ(UpdateGeometryFromWindow(record, window), row.succeeds);
    EXPECT_EQ(window.calls, row.calls);
    EXPECT_EQ(record, row.expected);

    // A fresh tracker starts from the same record and sees the same window. In the failure rows
    // this shows that a close request also keeps the values stored before the failing query.
    GeometryTracker tracker({{"main", Saved}});
    window.calls.clear();
    tracker.OnCloseRequested("main", window);
    EXPECT_EQ(tracker.Records().at("main"), row.expected) << "a close request updates the same way";
  }
}

// Derives from ::testing::Test with the leading colons because inside namespace vexmor a plain
// testing names vexmor::testing, where the helpers below live.
class SavingAtExit : public ::testing::Test {
 protected:
  void SetUp() override {
    // Neither folder of this path exists yet, so a successful save has to create both.
    file_ = root_ / "config" / "com.vexmor.desktop" / ".window-state.json";
    // Built here rather than in the member list because it needs the finished path; hence the
    // optional.
    stored_.emplace(file_);
  }
  static std::string Contents(const fs::path& file) { return testing::FileText(file); }

  // Must be declared before root_, since members are initialised in order of declaration and root_
  // asks it for its path.
  testing::TemporaryDirectory folder_{"geometry-save-test"};
  fs::path root_ = folder_.path();
  fs::path file_;
  std::optional<StoredFile> stored_;
};

// Of the two records just "main" has a live window. Its size and position are read afresh, and
// prev_x, prev_y stay at 7 and 9, because an update does not touch them. The record for "other" is
// written out as it was.
TEST_F(SavingAtExit, UpdatesLiveWindowsAndWritesEveryRecord) {
  const SavedGeometry other = SavedWith([](SavedGeometry& r) { r.x = -999; });
  GeometryTracker tracker({{"main", Saved}, {"other", other}});
  FakeWindow window;
  // The fake window starts invisible. Without this line the update would also change visible,
  // which the expected record keeps as true.
  window.visible = true;
  FakeLiveWindows live;
  live.windows["main"] = &window;

  // An empty result means success; a value describes the problem.
  EXPECT_FALSE(tracker.SaveAtExit(live, *stored_).has_value());

  const GeometryMap expected = {{"main", SavedWith([](SavedGeometry& r) {
                                   r.width = 1280;
                                   r.height = 820;
                                   r.x = 320;
                                   r.y = 130;
                                 })},
                                {"other", other}};
  EXPECT_EQ(Contents(file_), FormatWindowState(expected));
}

// At exit the window can no longer be found, so the file must contain what the close request
// stored. Creation recorded visible as false and then showed the window, so it is the close
// request that turns it to true.
TEST_F(SavingAtExit, AClosedWindowKeepsWhatItsCloseRequestStored) {
  GeometryTracker tracker;
  FakeWindow window;
  tracker.OnWindowCreated("main", window);
  // Changed without a move event, so (5, 6) reaches the record through the close request and
  // prev_x, prev_y remain 0.
  window.position = {5, 6};
  tracker.OnCloseRequested("main", window);
  FakeLiveWindows none;

  EXPECT_FALSE(tracker.SaveAtExit(none, *stored_).has_value());

  EXPECT_EQ(Contents(file_), FormatWindowState({{"main", SavedWith([](SavedGeometry& r) {
                                                   // Replaces every field of Saved, so the expected
                                                   // record builds on the fresh window alone.
                                                   r = FreshWindowRecord;
                                                   r.visible = true;
                                                   r.x = 5;
                                                   r.y = 6;
                                                 })}}));
}

// The file must still hold its old text, so live windows have to be read before anything is
// written to it.
TEST_F(SavingAtExit, AFailedUpdateWritesNothing) {
  fs::create_directories(file_.parent_path());
  // The temporary stream is closed at the end of the statement, so the text is on file before the
  // save runs.
  std::ofstream(file_) << "previous";
  GeometryTracker tracker({{"main", Saved}});
  FakeWindow window;
  window.fails = "IsVisible";
  FakeLiveWindows live;
  live.windows["main"] = &window;

  const auto problem = tracker.SaveAtExit(live, *stored_);

  ASSERT_TRUE(problem.has_value());
  EXPECT_EQ(Contents(file_), "previous");
}

// A regular file takes the name "config", so the folder cannot be created below it. With no live
// windows there is no update that could fail first, and the reported problem must come from the
// folder.
TEST_F(SavingAtExit, AFolderThatCannotBeMadeIsReportedNotFatal) {
  std::ofstream(root_ / "config") << "a file where the folder belongs";
  GeometryTracker tracker({{"main", Saved}});
  FakeLiveWindows none;

  const auto problem = tracker.SaveAtExit(none, *stored_);

  ASSERT_TRUE(problem.has_value());
  EXPECT_NE(problem->what.find("cannot create"), std::string::npos) << problem->what;
}

}  // namespace
}  // namespace vexmor
