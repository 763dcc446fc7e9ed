#include "testing/browser_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "platform/cp437.h"

namespace {

// How long one answer of the browser may take: a start, a page load, a script.
constexpr auto answer_time = std::chrono::seconds(60);

[[noreturn]] void fail(const std::string& why) { throw std::runtime_error("headless Chromium: " + why); }

std::string chromium_program() {
  if (const char* named = ::getenv("HITBO_CHROMIUM"); named && *named) return named;
  return "chromium";
}

}  // namespace

std::string json_quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string json_string_after(const std::string& message, const std::string& key, std::size_t from) {
  const std::string marker = "\"" + key + "\":\"";
  std::size_t at = message.find(marker, from);
  if (at == std::string::npos) return {};
  std::string text;
  for (at += marker.size(); at < message.size() && message[at] != '"'; ++at) {
    if (message[at] != '\\') {
      text += message[at];
      continue;
    }
    const char escaped = message[++at];
    switch (escaped) {
      case 'n': text += '\n'; break;
      case 't': text += '\t'; break;
      case 'r': text += '\r'; break;
      case 'b': text += '\b'; break;
      case 'f': text += '\f'; break;
      case 'u': {
        char32_t c = static_cast<char32_t>(std::stoul(message.substr(at + 1, 4), nullptr, 16));
        at += 4;
        // A character beyond the first plane comes as two halves.
        if (c >= 0xD800 && c < 0xDC00 && message.compare(at + 1, 2, "\\u") == 0) {
          const auto low = static_cast<char32_t>(std::stoul(message.substr(at + 3, 4), nullptr, 16));
          c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
          at += 6;
        }
        append_utf8(text, c);
        break;
      }
      default: text += escaped; break;
    }
  }
  return text;
}

browser_session::browser_session() {
  int commands[2], answers[2];
  if (::pipe2(commands, O_CLOEXEC) != 0 || ::pipe2(answers, O_CLOEXEC) != 0) fail("no pipe");
  std::vector<std::string> words = {chromium_program(),
                                    "--headless",
                                    "--disable-gpu",
                                    "--disable-dev-shm-usage",
                                    "--disable-background-networking",
                                    "--disable-component-update",
                                    "--disable-sync",
                                    "--disable-extensions",
                                    "--no-first-run",
                                    "--no-default-browser-check",
                                    "--hide-scrollbars",
                                    "--remote-debugging-pipe",
                                    "--user-data-dir=" + profile_.path.string()};
  // Chromium's sandbox refuses to run as root; only then is it turned off.
  if (::geteuid() == 0) words.push_back("--no-sandbox");
  words.push_back("about:blank");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ < 0) fail("no process");
  if (pid_ == 0) {
    // The protocol's pipe is descriptors 3 (commands in) and 4 (answers out).
    const int nothing = ::open("/dev/null", O_RDWR);
    ::dup2(nothing, STDIN_FILENO);
    ::dup2(nothing, STDOUT_FILENO);
    ::dup2(nothing, STDERR_FILENO);
    // Above 4 first, so neither end stands where the other must go; dup2 clears close-on-exec.
    const int in = ::fcntl(commands[0], F_DUPFD_CLOEXEC, 10);
    const int out = ::fcntl(answers[1], F_DUPFD_CLOEXEC, 10);
    ::dup2(in, 3);
    ::dup2(out, 4);
    ::setpgid(0, 0);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(commands[0]);
  ::close(answers[1]);
  to_browser_ = commands[1];
  from_browser_ = answers[0];
  // The first answer shows that it runs.
  answer(send("Browser.getVersion", "{}"));
}

browser_session::~browser_session() {
  if (to_browser_ >= 0) {
    try {
      send("Browser.close", "{}");
    } catch (const std::exception&) {
    }
    ::close(to_browser_);
  }
  if (from_browser_ >= 0) ::close(from_browser_);
  if (pid_ > 0) {
    // A few seconds to end by itself, then its whole group goes.
    int status = 0;
    for (int tries = 0; tries < 50 && ::waitpid(pid_, &status, WNOHANG) == 0; ++tries) ::usleep(100 * 1000);
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
  }
}

int browser_session::send(const std::string& method, const std::string& params, const std::string& session) {
  const int id = next_id_++;
  std::string message = "{\"id\":" + std::to_string(id) + ",\"method\":" + json_quoted(method) + ",\"params\":" + params;
  if (!session.empty()) message += ",\"sessionId\":" + json_quoted(session);
  message += "}";
  message += '\0';
  for (std::size_t sent = 0; sent < message.size();) {
    const ssize_t wrote = ::write(to_browser_, message.data() + sent, message.size() - sent);
    if (wrote <= 0) fail("the pipe to it is closed");
    sent += static_cast<std::size_t>(wrote);
  }
  return id;
}

std::string browser_session::next_message() {
  const auto deadline = std::chrono::steady_clock::now() + answer_time;
  for (;;) {
    const std::size_t end = pending_.find('\0');
    if (end != std::string::npos) {
      std::string message = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return message;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) fail("no answer within a minute");
    pollfd wait{from_browser_, POLLIN, 0};
    if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[65536];
    const ssize_t got = ::read(from_browser_, buffer, sizeof buffer);
    if (got <= 0) fail("it ended (is Debian's chromium package installed?)");
    pending_.append(buffer, static_cast<std::size_t>(got));
  }
}

std::string browser_session::answer(int id) {
  const std::string prefix = "{\"id\":" + std::to_string(id) + ",";
  for (;;) {
    std::string message = next_message();
    if (!message.starts_with(prefix)) {
      note_event(message);
      continue;
    }
    if (message.find("\"error\":") != std::string::npos && message.find("\"result\":") == std::string::npos)
      fail("a command failed: " + message.substr(0, 400));
    return message;
  }
}

void browser_session::note_event(const std::string& message) { events_.push_back(message); }

page_visit browser_session::visit(const std::filesystem::path& file, const screen_size& size, const std::string& script,
                                  const std::string& pixel_script) {
  const std::string target = json_string_after(answer(send("Target.createTarget", "{\"url\":\"about:blank\"}")), "targetId");
  const std::string session = json_string_after(
      answer(send("Target.attachToTarget", "{\"targetId\":" + json_quoted(target) + ",\"flatten\":true}")), "sessionId");
  if (session.empty()) fail("no session for a new tab");
  answer(send("Page.enable", "{}", session));
  answer(send("Network.enable", "{}", session));
  answer(send("Emulation.setDeviceMetricsOverride",
              "{\"width\":" + std::to_string(size.width) + ",\"height\":" + std::to_string(size.height) +
                  ",\"deviceScaleFactor\":" + (size.phone ? "3" : "1") + ",\"mobile\":" + (size.phone ? "true" : "false") + "}",
              session));
  events_.clear();
  const std::string url = "file://" + std::filesystem::absolute(file).string();
  answer(send("Page.navigate", "{\"url\":" + json_quoted(url) + "}", session));
  const std::string session_mark = "\"sessionId\":" + json_quoted(session);
  const auto loaded = [&](const std::string& event) {
    return event.find("\"method\":\"Page.loadEventFired\"") != std::string::npos && event.find(session_mark) != std::string::npos;
  };
  bool done = false;
  for (const std::string& event : events_) done = done || loaded(event);
  while (!done) {
    const std::string message = next_message();
    note_event(message);
    done = loaded(message);
  }
  const std::string result = answer(send(
      "Runtime.evaluate", "{\"expression\":" + json_quoted(script) + ",\"returnByValue\":true,\"awaitPromise\":true}", session));
  if (result.find("\"exceptionDetails\"") != std::string::npos) fail("the check threw: " + result.substr(0, 400));
  page_visit visit;
  visit.report = json_string_after(result, "value");
  for (const std::string& event : events_) {
    if (event.find(session_mark) == std::string::npos) continue;
    if (event.find("\"method\":\"Network.requestWillBeSent\"") != std::string::npos)
      visit.requests.push_back(json_string_after(event, "url", event.find("\"request\":")));
    if (event.find("\"method\":\"Page.javascriptDialogOpening\"") != std::string::npos) ++visit.dialogs;
  }
  // The picture the pixel script loads is its own request, not the page's: counted before it.
  if (!pixel_script.empty()) {
    const auto evaluate = [&](const std::string& expression) {
      const std::string answered = answer(send(
          "Runtime.evaluate", "{\"expression\":" + json_quoted(expression) + ",\"returnByValue\":true,\"awaitPromise\":true}",
          session));
      if (answered.find("\"exceptionDetails\"") != std::string::npos) fail("the pixel check threw: " + answered.substr(0, 400));
      return json_string_after(answered, "value");
    };
    // The screen made as tall as the page, so the picture holds all of it: a phone's screen
    // leaves out what lies beyond its height even when asked to take it.
    const std::string height = evaluate("document.documentElement.scrollHeight + ''");
    answer(send("Emulation.setDeviceMetricsOverride",
                "{\"width\":" + std::to_string(size.width) + ",\"height\":" + height +
                    ",\"deviceScaleFactor\":" + (size.phone ? "3" : "1") + ",\"mobile\":" + (size.phone ? "true" : "false") + "}",
                session));
    const std::string picture = json_string_after(answer(send("Page.captureScreenshot", "{\"format\":\"png\"}", session)), "data");
    if (picture.empty()) fail("no picture of the page");
    visit.pixels_report = evaluate("(" + pixel_script + ")(" + json_quoted("data:image/png;base64," + picture) + ")");
  }
  answer(send("Target.closeTarget", "{\"targetId\":" + json_quoted(target) + "}"));
  return visit;
}
