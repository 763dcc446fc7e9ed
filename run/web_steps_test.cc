// WEB=: every list of the run as a page on the board's web site, and the index, through whole
// runs on the fake host.
#include "run/web_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/fake_host.h"
#include "run/run_sequence.h"
#include "testing/board_builder.h"
#include "testing/shown_box.h"

namespace {

constexpr const char* site = "C:\\WWW\\TOP\\";

board_caller caller(std::string name, std::uint32_t calls, std::uint32_t downloads) {
  board_caller entry;
  entry.name = std::move(name);
  entry.calls = calls;
  entry.downloads = downloads;
  entry.download_kb = downloads * 100;
  return entry;
}

board_builder small_board() {
  return board_builder()
      .board_name("Tiny & <Co>")
      .area(3, "Utilities", 10)
      .area(12, "Games", 10)
      .file(3, "PKZ204G.EXE", 1422, "PKZIP 2.04g.\r\n")
      .uploader("Zo\x89 Hart")
      .file(12, "DOOM19S.ZIP", 40211, "Doom <b>&amp;</b>.\r\n")
      .uploader("Sam")
      .file(12, "ARJ241A.EXE", 811, "ARJ.\r\n")
      .uploader("Sam")
      .caller(caller("Zo\x89 <Hart>", 12, 7))
      .caller(caller("Sam", 30, 2));
}

void prepare(fake_host& fake) {
  fake.environment.set("RA", "C:\\RA");
  small_board().write_to(fake.files);
  fake.files.add_directory("C:\\WWW\\TOP");
}

std::string page_path(const std::string& name) { return std::string(site) + name; }

// The rows of a page's screen as a browser shows them: the text between the tags, unescaped.
std::vector<std::string> page_rows(const std::string& page) {
  const std::size_t start = page.find("<pre>\n") + 6;
  const std::string screen = page.substr(start, page.find("</pre>") - start);
  std::string text;
  for (std::size_t at = 0; at < screen.size();) {
    if (screen[at] == '<') {
      at = screen.find('>', at) + 1;
    } else if (screen[at] == '&') {
      const std::size_t end = screen.find(';', at);
      const std::string name = screen.substr(at + 1, end - at - 1);
      text += name == "amp" ? "&" : name == "lt" ? "<" : name == "gt" ? ">" : name == "quot" ? "\"" : "'";
      at = end + 1;
    } else {
      text += screen[at++];
    }
  }
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    rows.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return rows;
}

// The box of a list file as a caller sees it, in UTF-8.
std::vector<std::string> box_rows(const std::string& bytes, bulletin_encoding encoding) {
  std::vector<std::string> rows = shown_box(bytes, encoding);
  for (std::string& row : rows) row = utf8_from_cp437(row);
  return rows;
}

// A page an earlier run wrote.
std::string old_page(const std::string& name) {
  return "<html><head><meta name=\"generator\" content=\"Hitboard 1.00\"></head><body>" + name + "</body></html>";
}

}  // namespace

TEST(WebPages, EveryListAPageOfItsAnsiScreenWithoutThePromptAndTheIndexLast) {
  fake_host fake;
  prepare(fake);
  ASSERT_EQ(0, run_program(fake, {"LOG", "AREAS", "UPLOADERS", "RISING=7", "CALLERS=CALLS", "CALLERS=DL",
                                   std::string("WEB=") + "C:\\WWW\\TOP"}));
  // The callers' lists in the order they are written, between the uploaders' and the areas'.
  const std::vector<std::pair<std::string, std::string>> pages = {
      {"hitbo.html", "HITBO"}, {"hitrise.html", "HITRISE"}, {"hitup.html", "HITUP"}, {"hitdl.html", "HITDL"},
      {"hitcalls.html", "HITCALLS"}, {"hb3.html", "HB3"}, {"hb12.html", "HB12"}};
  std::string index_links;
  for (const auto& [name, stem] : pages) {
    SCOPED_TRACE(name);
    const std::string& page = fake.files.contents(page_path(name));
    const std::string ansi = fake.files.contents("C:\\RA\\TXT\\" + stem + ".ANS");
    const std::vector<std::string> box = box_rows(ansi, bulletin_encoding::ansi);
    ASSERT_FALSE(box.empty());
    EXPECT_EQ(box, page_rows(page));
    EXPECT_NE(std::string::npos, ansi.find("Press (Enter) to continue"));
    EXPECT_EQ(std::string::npos, page.find("Press (Enter)"));
    EXPECT_NE(std::string::npos, page.find("<nav><a href=\"index.html\">"));
    index_links += "<li><a href=\"" + name + "\">";
  }
  EXPECT_NE(std::string::npos, fake.files.contents(page_path("hitbo.html")).find("<title>40 Most Downloaded Files on Tiny &amp; &lt;Co&gt;</title>"));
  const std::string& index = fake.files.contents(page_path("index.html"));
  EXPECT_NE(std::string::npos, index.find("<h1>Tiny &amp; &lt;Co&gt;</h1>\n<p>Lists of Sep 2, 1994</p>"));
  std::string links;
  for (std::size_t at = index.find("<li>"); at != std::string::npos; at = index.find("<li>", at + 1))
    links += index.substr(at, index.find("\">", at) + 2 - at);
  EXPECT_EQ(index_links, links);
  EXPECT_FALSE(fake.files.exists(page_path("$HITBO$.HTM")));

  // Each page on the console and in the log, after the history; the index last.
  const std::string console = fake.console.plain_text();
  const std::string last_lines =
      "\xfe Writing history file: C:\\RA\\HITBO.HIS, done.\n"
      "\xfe Creating HTML file: C:\\WWW\\TOP\\hitbo.html, done.\n"
      "\xfe Creating HTML file: C:\\WWW\\TOP\\hitrise.html, done.\n"
      "\xfe Creating HTML file: C:\\WWW\\TOP\\hitup.html, done.\n"
      "\xfe Creating HTML file: C:\\WWW\\TOP\\hitdl.html, done.\n"
      "\xfe Creating HTML file: C:\\WWW\\TOP\\hitcalls.html, done.\n"
      "\xfe Creating HTML file: C:\\WWW\\TOP\\hb3.html, done.\n"
      "\xfe Creating HTML file: C:\\WWW\\TOP\\hb12.html, done.\n"
      "\xfe Creating HTML file: C:\\WWW\\TOP\\index.html, done.\n";
  EXPECT_NE(std::string::npos, console.find(last_lines)) << console;
  EXPECT_NE(std::string::npos, console.find("\xfe Also creating web pages of the lists in C:\\WWW\\TOP\\.\n"));
  const std::string& log = fake.files.contents("C:\\RA\\HITBO.LOG");
  EXPECT_NE(std::string::npos, log.find("  Creating HTML file: C:\\WWW\\TOP\\index.html ...\r\n"));
}

TEST(WebPages, DrawnFromAnsiElseAvatarElseAscii) {
  struct row { std::vector<std::string> switches; const char* file; bulletin_encoding encoding; };
  const row rows[] = {
      {{"NOASCII", "NOAVT"}, "HITBO.ANS", bulletin_encoding::ansi},
      {{"NOANSI"}, "HITBO.AVT", bulletin_encoding::avatar},
      {{"NOANSI", "NOAVT", "NOENTER", "NOMORE"}, "HITBO.ASC", bulletin_encoding::ascii},
      {{"NOANSI", "NOASCII", "NOAVT"}, nullptr, bulletin_encoding::ascii},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(r.switches));
    fake_host fake;
    prepare(fake);
    std::vector<std::string> arguments = r.switches;
    arguments.push_back("WEB=C:\\WWW\\TOP\\");
    ASSERT_EQ(0, run_program(fake, arguments));
    if (!r.file) {
      // No bulletin, no page, and no index of nothing.
      EXPECT_FALSE(fake.files.exists(page_path("hitbo.html")));
      EXPECT_FALSE(fake.files.exists(page_path("index.html")));
      continue;
    }
    const std::string bytes = fake.files.contents(std::string("C:\\RA\\TXT\\") + r.file);
    EXPECT_EQ(box_rows(bytes, r.encoding), page_rows(fake.files.contents(page_path("hitbo.html"))));
  }
}

TEST(WebPages, BadDirectoryEndsWith17BeforeAnythingIsWritten) {
  struct row { std::string argument; const char* reason; };
  const row rows[] = {
      {"WEB=", "no directory named"},
      {"WEB=C:\\WWW\\NONE", "no such directory"},
      {"web=C:\\WWW\\TOP\\HITBO.HTML", "no such directory"},
      {"WEB=C:\\WWW\\OTHER", "its index.html was not written by Hitboard"},
      {"WEB=C:\\WWW\\LOCKED", "its index.html cannot be read"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.argument);
    fake_host fake;
    prepare(fake);
    fake.files.add_file(page_path("hitbo.html"), "<html>old</html>");
    fake.files.add_file("C:\\WWW\\OTHER\\index.html", "<!DOCTYPE html><html><head><title>My board</title></head></html>");
    fake.files.add_file("C:\\WWW\\LOCKED\\INDEX.HTML", "<html>");
    fake.files.fail_on(file_operation::read, "C:\\WWW\\LOCKED\\INDEX.HTML");
    const std::vector<std::string> before = fake.files.paths();
    EXPECT_EQ(17, run_program(fake, {"LOG", r.argument}));
    EXPECT_TRUE(fake.console.plain_text().ends_with("The switch " + r.argument + " cannot be used: " + r.reason + ".\n"))
        << fake.console.plain_text();
    EXPECT_EQ(before, fake.files.paths());  // not even the log
  }
  // An index of ours is no reason to stop: it is replaced. A path given with slashes goes on
  // with one.
  fake_host fake;
  prepare(fake);
  ASSERT_EQ(0, run_program(fake, {"WEB=C:/WWW/TOP"}));
  EXPECT_NE(std::string::npos, fake.console.plain_text().find("Creating HTML file: C:/WWW/TOP/index.html, done.\n"));
  fake.console = fake_console();
  ASSERT_EQ(0, run_program(fake, {"WEB=C:\\WWW\\TOP"}));
  const std::string first = fake.files.contents(page_path("index.html"));
  fake.clock.time.day = 3;
  ASSERT_EQ(0, run_program(fake, {"WEB=C:\\WWW\\TOP"}));
  EXPECT_NE(first, fake.files.contents(page_path("index.html")));
  EXPECT_NE(std::string::npos, fake.files.contents(page_path("index.html")).find("Lists of Sep 3, 1994"));
}

TEST(WebPages, APageThatCannotBeWrittenEndsWith21AfterEveryBulletin) {
  fake_host plain;
  prepare(plain);
  ASSERT_EQ(0, run_program(plain, {"AREAS"}));
  const std::vector<std::string> pages = {"hitbo.html", "hb3.html", "hb12.html", "index.html"};
  for (std::size_t failing = 0; failing < pages.size(); ++failing) {
    SCOPED_TRACE(pages[failing]);
    fake_host fake;
    prepare(fake);
    for (const std::string& name : pages) fake.files.add_file(page_path(name), old_page(name));
    fake.files.fail_on(file_operation::rename, page_path(pages[failing]));
    EXPECT_EQ(21, run_program(fake, {"LOG", "AREAS", "WEB=C:\\WWW\\TOP"}));
    for (const std::string& path : plain.files.paths()) {
      if (!path.starts_with("C:\\RA\\TXT\\")) continue;
      EXPECT_EQ(plain.files.contents(path), fake.files.contents(path)) << path;
    }
    // The pages before it are new, it and those after it (the index among them) as they were.
    for (std::size_t p = 0; p < pages.size(); ++p)
      EXPECT_EQ(p >= failing, fake.files.contents(page_path(pages[p])) == old_page(pages[p])) << pages[p];
    EXPECT_FALSE(fake.files.exists(page_path("$HITBO$.HTM")));
    const std::string message = "The web page " + page_path(pages[failing]) + " could not be created.";
    EXPECT_TRUE(fake.console.plain_text().ends_with("\xfe " + message + "\n")) << fake.console.plain_text();
    EXPECT_NE(std::string::npos, fake.files.contents("C:\\RA\\HITBO.LOG").find("  " + message + "\r\n"));
    EXPECT_EQ("\a", fake.console.standard_output);
  }
}

TEST(WebPages, AHistoryThatFailsFirstStillGetsThePagesAndItsCode) {
  fake_host fake;
  prepare(fake);
  fake.files.fail_on(file_operation::create, "C:\\RA\\$HITBO$.HIS");
  EXPECT_EQ(18, run_program(fake, {"RISING=7", "WEB=C:\\WWW\\TOP"}));
  EXPECT_TRUE(fake.files.exists(page_path("hitrise.html")));
  EXPECT_TRUE(fake.files.exists(page_path("index.html")));
}
