/*
 * Turns UTF-8 into one StyledChar per code point. decodeUtf8 gives them all the same style;
 * parseRichText makes a single pass, consuming the tags it understands and sending everything else
 * through the same decoder. Bold and italic are counters, colours and sizes are stacks, so tags of
 * different kinds may overlap without nesting properly, and a tag left open lasts to the end of
 * the text.
 */
#include "engine/render/text/rich_text.h"

#include <array>
#include <cstdlib>
#include <string>

namespace engine::render {
namespace {

// Returns the code point at `i` and moves past it.
uint32_t nextCodepoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t c = byte(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  // The lead byte's high bits tell how many continuation bytes follow; a stray continuation byte
  // gives -1.
  int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
    // Only one byte is skipped on a bad sequence, so the loop always advances and a good character
    // right after it is still read.
    ++i;
    return 0xFFFD;
  }
  // Keeps the lead byte's 5, 4 or 3 payload bits. For C3 A9: C3 & 1F is 3, then (3 << 6) | 29 is
  // E9, the letter é.
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    uint8_t cc = byte(i + static_cast<size_t>(k));
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  static constexpr uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  // Overlong forms, surrogates and values past U+10FFFF have valid byte patterns, so the whole
  // sequence is consumed and gives one U+FFFD.
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool parseColor(std::string_view v, Vec4& out) {
  struct Named {
    const char* name;
    Vec4 c;
  };
  static const Named kNamed[] = {{"white", {1, 1, 1, 1}},      {"black", {0, 0, 0, 1}},
                                 {"red", {1, 0, 0, 1}},        {"green", {0, 0.5f, 0, 1}},
                                 {"blue", {0, 0, 1, 1}},       {"yellow", {1, 0.92f, 0.016f, 1}},
                                 {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}},
                                 {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"cyan", {0, 1, 1, 1}},
                                 {"magenta", {1, 0, 1, 1}},    {"lime", {0, 1, 0, 1}}};
  if (!v.empty() && v.front() == '"' && v.size() >= 2 && v.back() == '"') v = v.substr(1, v.size() - 2);
  if (!v.empty() && v[0] == '#') {
    v.remove_prefix(1);
    if (v.size() != 6 && v.size() != 8) return false;
    // Six digits leave alpha at 1: #FF8000 becomes (1, 0.502, 0, 1).
    float ch[4] = {1, 1, 1, 1};
    for (size_t k = 0; k < v.size() / 2; ++k) {
      int hi = hexDigit(v[2 * k]), lo = hexDigit(v[2 * k + 1]);
      if (hi < 0 || lo < 0) return false;
      ch[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
  }
  for (const auto& n : kNamed)
    if (v == n.name) {
      out = n.c;
      return true;
    }
  return false;
}

bool parseSize(std::string_view v, float current, float base, float& out) {
  if (!v.empty() && v.front() == '"' && v.size() >= 2 && v.back() == '"') v = v.substr(1, v.size() - 2);
  bool percent = !v.empty() && v.back() == '%';
  if (percent) v.remove_suffix(1);
  // strtof needs a terminated string, which a string_view does not promise; the length limit
  // leaves zeros at the end of buf.
  if (v.empty() || v.size() > 12) return false;
  char buf[16] = {};
  v.copy(buf, v.size());
  char* end = nullptr;
  float n = std::strtof(buf, &end);
  // The whole value must be a number, so "12px" is refused; !(n > 0) also catches NaN.
  if (end != buf + v.size() || !(n > 0) || n > 1000) return false;
  (void)current;
  // A percentage is of the text's base size, not of the enclosing tag's: at base 20, 150% is 30
  // even inside <size=40>.
  out = percent ? base * n / 100.0f : n;
  return true;
}

// A small fixed stack: nesting deeper than this is rare and simply stops nesting.
template <typename T>
struct Stack {
  std::array<T, 16> items{};
  size_t count = 0;
  bool push(const T& v) {
    if (count == items.size()) return false;
    items[count++] = v;
    return true;
  }
  bool pop() {
    if (count == 0) return false;
    --count;
    return true;
  }
  const T& top(const T& fallback) const { return count ? items[count - 1] : fallback; }
};

}  // namespace

void decodeUtf8(std::string_view text, const TextStyle& style, std::vector<StyledChar>& out) {
  size_t i = 0;
  while (i < text.size()) out.push_back({nextCodepoint(text, i), style.style, style.size, style.color});
}

void parseRichText(std::string_view text, const TextStyle& base, std::vector<StyledChar>& out) {
  int bold = 0, italic = 0;
  Stack<Vec4> colors;
  Stack<float> sizes;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      size_t close = text.find('>', i + 1);
      // At most 38 characters between the brackets can be a tag.
      if (close != std::string_view::npos && close - i < 40) {
        std::string_view tag = text.substr(i + 1, close - i - 1);
        bool closing = !tag.empty() && tag[0] == '/';
        if (closing) tag.remove_prefix(1);
        size_t eq = tag.find('=');
        std::string_view name = tag.substr(0, eq);
        std::string_view value = eq == std::string_view::npos ? std::string_view{} : tag.substr(eq + 1);
        bool ok = false;
        if (name == "b" && value.empty()) {
          // A closing tag counts only while one is open, which keeps the counter from going
          // negative; otherwise it stays as text.
          ok = closing ? bold > 0 : true;
          if (ok) bold += closing ? -1 : 1;
        } else if (name == "i" && value.empty()) {
          ok = closing ? italic > 0 : true;
          if (ok) italic += closing ? -1 : 1;
        } else if (name == "color") {
          Vec4 c;
          if (closing) ok = value.empty() && colors.pop();
          else ok = parseColor(value, c) && colors.push(c);
        } else if (name == "size") {
          float s = 0;
          if (closing) ok = value.empty() && sizes.pop();
          else ok = parseSize(value, sizes.top(base.size), base.size, s) && sizes.push(s);
        }
        // When the tag was refused, i still points at '<', which is then emitted below as an
        // ordinary character, with the rest of the tag following it.
        if (ok) {
          i = close + 1;
          continue;
        }
      }
    }
    uint32_t cp = nextCodepoint(text, i);
    // FontStyle is two bits, bold 1 and italic 2, so <b> in an italic base gives 3, BoldItalic.
    // Tags can add to the base style but not take from it.
    auto style = static_cast<FontStyle>((bold > 0 ? 1 : 0) | (italic > 0 ? 2 : 0) | static_cast<int>(base.style));
    out.push_back({cp, style, sizes.top(base.size), colors.top(base.color)});
  }
}

}  // namespace engine::render
