#include "run/multitasker.h"

#include <gtest/gtest.h>

#include "platform/fake_host.h"
#include "run/run_context.h"

TEST(DetectMultitasker, EveryHostOfTheOutcomeTable) {
  struct row {
    const char* host;
    dos_version dos;
    std::optional<dos_version> desqview;
    std::uint16_t standard_ax;
    windows_answer enhanced;
    const char* lines;
    int kind;
    bool direct_video;
  };
  const row rows[] = {
      {"plain DOS 6.22", {6, 22}, {}, 0x4680, {0, 0}, "{15}\xfe {10}DOS {15}6.22 {10}detected.\r\n", 0, true},
      {"DOS 5.0", {5, 0}, {}, 0x4680, {0x80, 0}, "{15}\xfe {10}DOS {15}5.00 {10}detected.\r\n", 0, true},
      {"DESQview 2.60", {5, 0}, dos_version{2, 60}, 0x4680, {0, 0},
       "{15}\xfe {11}DESQview {15}2.60 {11}detected.\r\n", 1, false},
      {"DESQview with Windows 3.1", {5, 0}, dos_version{2, 60}, 0x4680, {3, 10},
       "{15}\xfe {11}DESQview {15}2.60 {11}detected.\r\n{14}Windows {15}3.10 {14}enhanced mode detected.\r\n", 2,
       false},
      {"Windows 3.1 enhanced", {5, 0}, {}, 0x4680, {3, 10},
       "{15}\xfe {10}DOS {15}5.00 {10}detected.\r\n{14}Windows {15}3.10 {14}enhanced mode detected.\r\n", 2, true},
      {"Windows 3.0 standard", {5, 0}, {}, 0, {3, 0},
       "{15}\xfe {10}DOS {15}5.00 {10}detected.\r\n{14}Windows {15}3.0 {14}real/standard mode detected.\r\n", 2,
       true},
      {"Windows/386 2.1", {5, 0}, {}, 0x4680, {0xFF, 0},
       "{15}\xfe {10}DOS {15}5.00 {10}detected.\r\n{14}Windows {15}2.1 {14}detected.\r\n", 2, true},
      {"Windows answering 01h", {5, 0}, {}, 0x4680, {0x01, 0},
       "{15}\xfe {10}DOS {15}5.00 {10}detected.\r\n{14}Windows {15}2.1 {14}detected.\r\n", 2, true},
      {"OS/2 2.10", {20, 10}, dos_version{1, 0}, 0, {3, 10}, "{15}\xfe {13}OS/2 {15}2.10 {13}detected.\r\n", 2,
       false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.host);
    fake_host fake;
    fake.environment.dos = r.dos;
    fake.environment.desqview = r.desqview;
    fake.environment.windows_standard_ax = r.standard_ax;
    fake.environment.windows_enhanced = r.enhanced;
    run_context run(fake);
    detect_multitasker(run);
    EXPECT_EQ(r.lines, fake.console.transcript);
    EXPECT_EQ(r.kind, run.multitasker.multitasker_kind);
    EXPECT_EQ(r.direct_video, run.multitasker.direct_video);
    EXPECT_EQ(r.direct_video, fake.console.direct_video);
  }
}

TEST(WaitForKey, ReleasesTimeOnlyUnderAMultitasker) {
  struct row { int kind; int desqview_releases; int windows_releases; };
  const row rows[] = {{0, 0, 0}, {1, 3, 0}, {2, 0, 3}};
  for (const row& r : rows) {
    fake_host fake;
    fake.console.polls_before_key = 3;
    fake.console.keys = {'x'};
    run_context run(fake);
    run.multitasker.multitasker_kind = r.kind;
    EXPECT_EQ('x', wait_for_key(run, "- More -"));
    EXPECT_EQ("- More -\r{clr}", fake.console.transcript);
    EXPECT_EQ(r.desqview_releases, fake.environment.desqview_releases);
    EXPECT_EQ(r.windows_releases, fake.environment.windows_releases);
  }
}
