/*
 * Checks the pages that screen_page and index_page build, mostly by searching the finished string
 * for exact fragments, so a changed tag, class or line end there needs a change here. Screens come
 * from interpret_bulletin, fed short byte strings. The escaping test goes the other way: it strips
 * the page's own tags and examines what remains.
 */
#include "web/web_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::size_t count_of(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace

TEST(WebPage, ScreenPageIsSelfContained) {
  // Bold (8) with yellow 33 (PC colour 6) gives class f14; the reset, blink and red 31 (PC colour
  // 4) then give f4 k. Byte B3 is the box line U+2502.
  const caller_screen screen = interpret_bulletin("\x1b[1;33m<b>&\xb3\x1b[0;5;31mx", bulletin_encoding::ansi);
  const std::string page = screen_page(screen, "HITBO.ANS");
  EXPECT_EQ(0u, page.find("<!DOCTYPE html>\n<html lang=\"en\">"));
  EXPECT_NE(std::string::npos, page.find("<meta charset=\"utf-8\">"));
  EXPECT_NE(std::string::npos, page.find("<title>HITBO.ANS</title>"));
  EXPECT_NE(std::string::npos, page.find("<span class=\"f14\">&lt;b&gt;&amp;\u2502</span>"));
  EXPECT_NE(std::string::npos, page.find("<span class=\"f4 k\">x</span>"));
  EXPECT_NE(std::string::npos, page.find(".f14 { color: #ffff55; }"));
  EXPECT_TRUE(written_by_us(page));
  // The one link of its head is the empty icon, so the browser asks for none.
  EXPECT_EQ(1u, count_of(page, "<link"));
  EXPECT_NE(std::string::npos, page.find("<link rel=\"icon\" href=\"data:,\">"));
  // No index name is passed, so the page has no nav and not even the start of a link may occur.
  for (const char* outside : {"<script", "src=", "url(", "@import", "<a "}) EXPECT_EQ(std::string::npos, page.find(outside)) << outside;
  EXPECT_NE(std::string::npos, screen_page(screen, "T", "index.html").find("<nav><a href=\"index.html\">"));
  // A host's file name may hold any character, one beyond the first plane too.
  EXPECT_NE(std::string::npos, screen_page(screen, "TOP \xf0\x9f\x99\x82.ANS").find("<title>TOP \xf0\x9f\x99\x82.ANS</title>"));
}

TEST(WebPage, EmptyFirstRowIsKept) {
  // A browser drops a line end right after <pre>; the page gives it one to drop.
  const caller_screen screen = interpret_bulletin("\r\nsecond\r\n", bulletin_encoding::ascii);
  const std::string page = screen_page(screen, "T");
  // The empty row has no cells to show and adds only its line end, hence two in a row after the
  // opening tag.
  EXPECT_NE(std::string::npos, page.find("<pre>\n\n<span class=\"f7\">second</span>\n</pre>"));
}

TEST(WebPage, NothingOfTheBoardsTextBecomesMarkup) {
  // Every byte value on the screen and in the texts around it: outside the tags of the page itself
  // no '<', '>', quote or control character remains.
  std::string every_byte;
  for (int b = 0; b < 256; ++b)
    if (b != 0x1A) every_byte += static_cast<char>(b);
  const caller_screen screen = interpret_bulletin("\x16\x01\x07" + every_byte, bulletin_encoding::ascii);
  const std::string pages[] = {
      screen_page(screen, "<script>alert(\"x\")</script> & ' \x1b[2J \xff"),
      index_page("<b>" + every_byte, "<i>'\"", {{"hitbo.html", "<a href=x>" + every_byte}}),
  };
  for (const std::string& page : pages) {
    const std::size_t body = page.find("<body>");
    std::string text = page.substr(body);
    // Take out the tags the page writes itself; whatever is left is text.
    for (const char* tag : {"<body>", "</body>", "<pre>", "</pre>", "</span>", "<h1>", "</h1>", "<p>", "</p>", "<ul>",
                            "</ul>", "<li>", "</li>", "</a>", "</html>", "<a href=\"hitbo.html\">"}) {
      // A page added to the index above needs its link tag in this list too, or its quotes fail
      // the check below.
      for (std::size_t at; (at = text.find(tag)) != std::string::npos;) text.erase(at, std::string_view(tag).size());
    }
    // Span classes vary, so an opening tag is cut from its start through the closing quote and
    // bracket, hence the 2: with class f14 the quote is at offset 16, and 18 characters go.
    for (std::size_t at; (at = text.find("<span class=\"")) != std::string::npos;) text.erase(at, text.find("\">", at) + 2 - at);
    for (const char c : text) {
      EXPECT_TRUE(c != '<' && c != '>' && c != '"' && c != '\'') << text;
      // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and
      // fail.
      EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c);
      EXPECT_NE('\x7f', c);
    }
    const std::string head = page.substr(0, body);
    EXPECT_EQ(std::string::npos, head.find("<script")) << head;
    EXPECT_EQ(std::string::npos, head.find("\x1b"));
  }
  // ESC becomes its PC glyph U+2190, and FF, which cannot occur in UTF-8, becomes U+FFFD.
  EXPECT_NE(std::string::npos, pages[0].find("<title>&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; &#39; \u2190[2J \uFFFD</title>"));
}

TEST(WebPage, IndexLeadsToThePagesInOrder) {
  // By name hb3.html would come before hitbo.html, so this order shows that index_page does not
  // sort.
  const std::string page = index_page("The Sample Board", "This list was created Dec 30, 2026",
                                      {{"hitbo.html", "40 Most Downloaded Files"}, {"hb3.html", "Caf\x82"}});
  EXPECT_TRUE(written_by_us(page));
  EXPECT_NE(std::string::npos, page.find("<title>The Sample Board</title>"));
  const std::size_t first = page.find("<li><a href=\"hitbo.html\">40 Most Downloaded Files</a></li>");
  const std::size_t second = page.find("<li><a href=\"hb3.html\">Caf\u00e9</a></li>");
  ASSERT_NE(std::string::npos, first);
  ASSERT_NE(std::string::npos, second);
  EXPECT_LT(first, second);
}

TEST(WebPage, OnlyOurGeneratorMakesAPageOurs) {
  EXPECT_TRUE(written_by_us(index_page("B", "D", {})));
  EXPECT_FALSE(written_by_us("<!DOCTYPE html><html><head><title>My board</title></head><body></body></html>"));
  // The generator is in the body here, and written_by_us looks no further than the end of the
  // head.
  EXPECT_FALSE(written_by_us("<html><head></head><body><meta name=\"generator\" content=\"Hitboard 1.00\"></body></html>"));
  EXPECT_FALSE(written_by_us(""));
}
