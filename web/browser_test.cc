// The web pages as a browser shows them: headless Chromium loads every page a run writes, on the
// sample board and on a board of hostile text, at a desktop's width and at a phone's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "testing/board_builder.h"
#include "testing/browser_session.h"
#include "testing/run_binary.h"
#include "testing/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs in the page; returns "key=value" lines, then "text:" and the rows the <pre> shows.
const char* const page_check = R"JS((() => {
  const out = [];
  const tags = new Set(["HTML", "HEAD", "META", "TITLE", "LINK", "STYLE", "BODY", "NAV", "A", "PRE", "SPAN", "H1", "P", "UL", "LI"]);
  const attributes = new Set(["lang", "charset", "name", "content", "rel", "href", "class"]);
  const strange = [];
  for (const element of document.querySelectorAll("*")) {
    if (!tags.has(element.tagName)) strange.push(element.tagName);
    for (const attribute of element.attributes)
      if (!attributes.has(attribute.name)) strange.push(element.tagName + "@" + attribute.name);
  }
  out.push("strange=" + strange.join(" "));
  out.push("scripts=" + document.scripts.length);
  out.push("ran=" + typeof window.__hitbo_ran);
  out.push("title=" + document.title);
  out.push("lang=" + document.documentElement.lang);
  out.push("charset=" + document.characterSet);
  const icon = document.querySelector('link[rel="icon"]');
  out.push("icon=" + (icon ? icon.getAttribute("href") : ""));
  const anchors = [...document.querySelectorAll("a")];
  out.push("links=" + anchors.map(a => a.getAttribute("href")).join(" "));
  out.push("resolved=" + anchors.map(a => a.href).join(" "));
  out.push("resources=" + performance.getEntriesByType("resource").map(e => e.name).join(" "));
  out.push("scroll_width=" + document.documentElement.scrollWidth);
  out.push("view_width=" + document.documentElement.clientWidth);
  const pre = document.querySelector("pre");
  if (pre) {
    const style = getComputedStyle(pre);
    const pitch = parseFloat(style.lineHeight);
    out.push("pitch=" + pitch);
    const rows = pre.innerText.replace(/\n$/, "").split("\n");
    out.push("block_height=" + pre.getBoundingClientRect().height);
    out.push("row_count=" + rows.length);
    out.push("text:");
    out.push(...rows);
  }
  return out.join("\n");
})())JS";

// Given a picture of the whole page, finds how the box's two sides look in it: for each, the
// faintest and the brightest row of pixels from below the top corner's stroke to above the bottom
// corner's. A side broken at each row shows dark rows between them.
const char* const box_sides_check = R"JS(async (url) => {
  const picture = new Image();
  picture.src = url;
  await picture.decode();
  const canvas = document.createElement("canvas");
  canvas.width = picture.width;
  canvas.height = picture.height;
  const context = canvas.getContext("2d");
  context.drawImage(picture, 0, 0);
  const scale = picture.width / document.documentElement.clientWidth;
  const pre = document.querySelector("pre");
  const box = pre.getBoundingClientRect();
  const top = box.top + window.scrollY;
  const pitch = parseFloat(getComputedStyle(pre).lineHeight);
  const rows = pre.innerText.split("\n");
  const last = rows.findIndex((row, i) => i > 0 && row.startsWith("\u2514"));
  const column = box.width / 80;
  const sides = [];
  for (const k of [0, 78]) {
    const x0 = Math.floor((box.left + k * column) * scale), x1 = Math.ceil((box.left + (k + 1) * column) * scale);
    const y0 = Math.ceil((top + pitch * 0.75) * scale), y1 = Math.floor((top + pitch * (last + 0.25)) * scale);
    const data = context.getImageData(x0, y0, x1 - x0, y1 - y0).data;
    let faintest = 255, brightest = 0, where = -1;
    for (let y = 0; y < y1 - y0; ++y) {
      let best = 0;
      for (let x = 0; x < x1 - x0; ++x) {
        const at = (y * (x1 - x0) + x) * 4;
        best = Math.max(best, data[at], data[at + 1], data[at + 2]);
      }
      if (best < faintest) where = y + y0;
      faintest = Math.min(faintest, best);
      brightest = Math.max(brightest, best);
    }
    sides.push(faintest + " " + brightest + " at " + where);
  }
  return sides.join("\n");
})JS";

struct page_facts {
  std::map<std::string, std::string> fields;
  std::vector<std::string> rows;
  double number(const std::string& key) const { return std::stod(fields.at(key)); }
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

page_facts facts_of(const std::string& report) {
  page_facts facts;
  bool in_text = false;
  for (const std::string& line : lines_of(report)) {
    if (in_text) {
      facts.rows.push_back(line);
    } else if (line == "text:") {
      in_text = true;
    } else {
      const std::size_t equals = line.find('=');
      facts.fields[line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  return facts;
}

std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// Blanks at a row's end show nothing: the plain screen leaves them out (U+00A0 is 0xFF's glyph).
std::string trimmed(std::string row) {
  for (;;) {
    if (row.ends_with(' ')) row.pop_back();
    else if (row.ends_with("\u00a0")) row.erase(row.size() - 2);
    else return row;
  }
}

// hitbo-view's plain screen of a list file, up to the box's bottom row.
std::vector<std::string> plain_box(const fs::path& file) {
  const binary_result shown = run_binary(HITBO_VIEW_BINARY, {"--color=never", file.string()}, {{"LANG", "C.UTF-8"}});
  EXPECT_EQ(0, shown.status) << file;
  std::vector<std::string> rows;
  for (const std::string& row : lines_of(shown.output)) {
    rows.push_back(trimmed(row));
    if (rows.size() > 1 && row.starts_with("\u2514")) return rows;
  }
  ADD_FAILURE() << file << " shows no box";
  return {};
}

const screen_size desktop{1280, 900, false};
const screen_size phone{390, 844, true};

// Every page of the run in `site` as Chromium shows it, each list's page against hitbo-view's
// screen of its ANSI file in `lists`; the page names the run wrote, from its console.
void check_site(browser_session& browser, const fs::path& site, const fs::path& lists, const std::vector<std::string>& written) {
  const std::string site_url = "file://" + fs::absolute(site).string() + "/";
  for (const std::string& name : written) {
    for (const screen_size& size : {desktop, phone}) {
      SCOPED_TRACE(name + " at " + std::to_string(size.width) + " pixels");
      const bool list = name != "index.html";
      const page_visit visit = browser.visit(site / name, size, page_check, list ? box_sides_check : "");
      const page_facts facts = facts_of(visit.report);
      // Nothing but the page itself, and nothing that runs or was made markup.
      EXPECT_EQ(std::vector<std::string>{site_url + name}, visit.requests);
      EXPECT_EQ("", facts.fields.at("resources"));
      EXPECT_EQ("", facts.fields.at("strange"));
      EXPECT_EQ("0", facts.fields.at("scripts"));
      EXPECT_EQ("undefined", facts.fields.at("ran"));
      EXPECT_EQ(0, visit.dialogs);
      EXPECT_EQ("en", facts.fields.at("lang"));
      EXPECT_EQ("UTF-8", facts.fields.at("charset"));
      EXPECT_EQ("data:,", facts.fields.at("icon"));
      // No sideways scroll.
      EXPECT_LE(facts.number("scroll_width"), facts.number("view_width")) << "at " << size.width;
      EXPECT_EQ(size.width, facts.number("view_width"));
      const std::vector<std::string> links = words_of(facts.fields.at("links"));
      if (name == "index.html") {
        // A link to every other page of the run, each leading into the site.
        std::vector<std::string> pages(written.begin(), written.end() - 1);
        EXPECT_EQ(pages, links);
        for (const std::string& resolved : words_of(facts.fields.at("resolved"))) {
          EXPECT_TRUE(resolved.starts_with(site_url)) << resolved;
          EXPECT_TRUE(fs::exists(site / resolved.substr(site_url.size()))) << resolved;
        }
        continue;
      }
      EXPECT_EQ(std::vector<std::string>{"index.html"}, links);
      // The screen as hitbo-view shows the list's ANSI file, row for row, and nothing after it.
      std::string stem = name.substr(0, name.size() - 5);
      std::transform(stem.begin(), stem.end(), stem.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
      std::vector<std::string> rows = facts.rows;
      for (std::string& row : rows) row = trimmed(row);
      EXPECT_EQ(plain_box(lists / (stem + ".ANS")), rows);
      // The rows follow one another at their pitch, and the box's sides run through them
      // unbroken: no row of pixels along a side is much fainter than the brightest.
      EXPECT_NEAR(facts.number("row_count") * facts.number("pitch"), facts.number("block_height"), 1.0);
      for (const std::string& side : lines_of(visit.pixels_report)) {
        const std::vector<std::string> shades = words_of(side);
        ASSERT_EQ(4u, shades.size()) << visit.pixels_report;
        EXPECT_GE(std::stoi(shades[0]) * 2, std::stoi(shades[1]))
            << "a side of the box, faintest and brightest (at its faintest pixel row): " << side;
      }
    }
  }
}

// The pages a run's console says it wrote, in its order: "Creating HTML file: <site>/name, done."
std::vector<std::string> pages_written(const std::string& console) {
  std::vector<std::string> names;
  for (const std::string& line : lines_of(console)) {
    const std::size_t at = line.find("Creating HTML file: ");
    if (at == std::string::npos) continue;
    const std::string path = line.substr(at + 20, line.rfind(", done.") - at - 20);
    names.push_back(path.substr(path.find_last_of("/\\") + 1));
  }
  return names;
}

}  // namespace

TEST(BrowserPages, SampleBoardAsChromiumShowsIt) {
  temporary_folder folder;
  ASSERT_EQ(0, run_binary(HITBO_SAMPLE_TOOL, {HITBO_SAMPLE_DESCRIPTION, folder.path.string()}, {}).status);
  const fs::path site = folder.path / "www" / "top";
  fs::create_directories(site);
  const binary_result run = run_binary(
      HITBO_BINARY, {"LOG", "SEC=10", "AREAS", "UPLOADERS", "RISING=7", "WEB=" + site.string()},
      {{"RA", "C:\\RA"}, {"HITBO_DRIVE_C", (folder.path / "C").string()}, {"LANG", "C.UTF-8"}});
  ASSERT_EQ(0, run.status) << run.output;
  const std::vector<std::string> written = pages_written(run.output);
  ASSERT_GE(written.size(), 5u);
  EXPECT_EQ("hitbo.html", written.front());
  EXPECT_EQ("index.html", written.back());
  browser_session browser;
  check_site(browser, site, folder.path / "C" / "RA" / "TXT", written);
}

TEST(BrowserPages, NothingOfAHostileBoardRunsOrBecomesMarkup) {
  temporary_folder folder;
  board_builder()
      .board_name("<script>x()</script>&\"'")
      .area(1, "<img src=x onerror=__hitbo_ran=1>", 10)
      .area(2, "Games & \"Fun\" </pre>", 10)
      .file(1, "<B>&'\".ZIP", 900,
            "<script>window.__hitbo_ran=1</script> &amp; &lt; \"quoted\" 'single' \x1b[2J\x07\x01\x7f\xff end\r\n")
      .uploader("<a href=http://x.test/>sam</a>")
      .file(1, "TINY.ZIP", 50, "</pre><iframe src=http://x.test/></iframe><style>*{display:none}</style>\r\n")
      .uploader("\x1b[5m\"Sam\" & <Co>")
      .file(2, "DOOM.ZIP", 500, "<!-- a comment --> <![CDATA[ x ]]> &#60;b&#62;\r\n")
      .write_to_directory(folder.path);
  const fs::path site = folder.path / "site";
  fs::create_directories(site);
  const binary_result run = run_binary(HITBO_BINARY, {"AREAS", "UPLOADERS", "WEB=" + site.string()},
                                       {{"RA", "C:\\RA"}, {"HITBO_DRIVE_C", (folder.path / "C").string()}, {"LANG", "C.UTF-8"}});
  ASSERT_EQ(0, run.status) << run.output;
  const std::vector<std::string> written = pages_written(run.output);
  EXPECT_EQ((std::vector<std::string>{"hitbo.html", "hitup.html", "hb1.html", "hb2.html", "index.html"}), written);
  browser_session browser;
  check_site(browser, site, folder.path / "C" / "RA" / "TXT", written);
  // The board's name as the title says it, every character as typed.
  const page_visit visit = browser.visit(site / "index.html", desktop, "document.title + '|' + document.querySelector('h1').textContent");
  EXPECT_EQ("<script>x()</script>&\"'|<script>x()</script>&\"'", visit.report);
}
