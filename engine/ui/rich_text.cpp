/*
 * Scans marked-up text once from left to right and cuts it into styled runs, and reads UI colour
 * values for markup and other callers. parseRichText finds each bracketed piece, parseTag decides
 * whether it is a tag, and two depth counters and two stacks hold what is open. The style of a
 * piece is worked out from these when it is emitted, so text before a tag must be emitted before
 * the tag is applied. A piece that is no tag, or that closes nothing, is emitted as text.
 */
#include "engine/ui/rich_text.h"

#include <cctype>
#include <charconv>
#include <cstdint>

namespace engine {
namespace {

// The -1 must be caught before any arithmetic; parseUiColor checks all digits first for that
// reason.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Succeeds only when the whole string is used up, so "12" is read but "12px" and "" are not.
bool parseNumber(std::string_view s, float& out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

std::string_view unquote(std::string_view v) {
  // The length check keeps a single quote character from serving as both the opening and the
  // closing quote.
  if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
    return v.substr(1, v.size() - 2);
  return v;
}

enum class Tag { Bold, Italic, Color, Size };

struct Parsed {
  Tag tag;
  bool closing;
  Color color;
  float size = 0;
};

bool parseTag(std::string_view body, Parsed& out) {
  out.closing = !body.empty() && body.front() == '/';
  if (out.closing) body.remove_prefix(1);
  std::string_view name = body, value;
  if (size_t eq = body.find('='); eq != std::string_view::npos) {
    name = body.substr(0, eq);
    value = unquote(body.substr(eq + 1));
  }
  // Tested apart from the value because "<color=>" has an '=' but an empty value.
  bool hasValue = body.find('=') != std::string_view::npos;
  if (name == "b" && !hasValue) out.tag = Tag::Bold;
  else if (name == "i" && !hasValue) out.tag = Tag::Italic;
  else if (name == "color") out.tag = Tag::Color;
  else if (name == "size") out.tag = Tag::Size;
  else return false;
  // A closing tag carries no value, so "</color=#fff>" is refused and stays in the text.
  if (out.closing) return !hasValue;
  if (out.tag == Tag::Color) return hasValue && parseUiColor(value, out.color);
  if (out.tag == Tag::Size) return hasValue && parseNumber(value, out.size) && out.size > 0;
  return true;
}

// An opening tag always applies; a closing one only when its kind is open.
bool adjustDepth(int& depth, bool closing) {
  if (!closing) {
    ++depth;
    return true;
  }
  if (depth == 0) return false;
  --depth;
  return true;
}

// The value matters only for an opening tag; a closing one drops the innermost entry, which brings
// back the one around it.
template <typename T>
bool adjustStack(std::vector<T>& stack, bool closing, const T& value) {
  if (!closing) {
    stack.push_back(value);
    return true;
  }
  if (stack.empty()) return false;
  stack.pop_back();
  return true;
}

}  // namespace

bool parseUiColor(std::string_view s, Color& out) {
  if (!s.empty() && s.front() == '#') {
    std::string_view h = s.substr(1);
    if (h.size() != 3 && h.size() != 6 && h.size() != 8) return false;
    // Alpha starts at 255, so the three- and six-digit forms come out opaque.
    uint8_t ch[4] = {255, 255, 255, 255};
    for (char c : h)
      if (hexDigit(c) < 0) return false;
    if (h.size() == 3) {
      // Times 17 repeats the digit, as d * 16 + d: "8" gives 136, the same as "88", and "f" gives
      // 255.
      for (int i = 0; i < 3; ++i) ch[i] = static_cast<uint8_t>(hexDigit(h[static_cast<size_t>(i)]) * 17);
    } else {
      for (size_t i = 0; i < h.size() / 2; ++i)
        ch[i] = static_cast<uint8_t>(hexDigit(h[2 * i]) * 16 + hexDigit(h[2 * i + 1]));
    }
    out = Color::rgba8(ch[0], ch[1], ch[2], ch[3]);
    return true;
  }
  struct Named {
    const char* name;
    Color color;
  };
  static const Named kNames[] = {
      {"white", Color::white()},         {"black", Color::black()},        {"red", Color::red()},
      {"green", Color::green()},         {"blue", Color::blue()},          {"yellow", Color(1, 0.92f, 0.016f)},
      {"orange", Color(1, 0.647f, 0)},   {"cyan", Color(0, 1, 1)},         {"magenta", Color(1, 0, 1)},
      {"grey", Color(0.5f, 0.5f, 0.5f)}, {"gray", Color(0.5f, 0.5f, 0.5f)},
  };
  // Names match exactly, in lower case only; with no match, out is left as it was.
  for (const Named& n : kNames)
    if (s == n.name) {
      out = n.color;
      return true;
    }
  return false;
}

std::vector<TextRun> parseRichText(std::string_view text, const TextStyle& base) {
  std::vector<TextRun> runs;
  int boldDepth = 0, italicDepth = 0;
  std::vector<Color> colors;
  std::vector<float> sizes;
  // Markup can add bold or italic to the base style but not take them away; for colour and size
  // the innermost open tag wins.
  auto current = [&] {
    TextStyle s = base;
    s.bold = base.bold || boldDepth > 0;
    s.italic = base.italic || italicDepth > 0;
    if (!colors.empty()) s.color = colors.back();
    if (!sizes.empty()) s.size = sizes.back();
    return s;
  };
  auto emit = [&](std::string_view piece) {
    if (piece.empty()) return;
    TextStyle s = current();
    bool tagged = !colors.empty();
    // Equal neighbours are joined, so "a<b></b>c" gives one run "ac". The markup flag is compared
    // too: a tag may name the very colour of the base, and Text::runs() must still be able to
    // re-tint the untagged run alone.
    if (!runs.empty() && runs.back().style == s && runs.back().colorFromMarkup == tagged) runs.back().text.append(piece);
    else runs.push_back({std::string(piece), s, tagged});
  };

  size_t i = 0;
  while (i < text.size()) {
    size_t lt = text.find('<', i);
    if (lt == std::string_view::npos) {
      emit(text.substr(i));
      break;
    }
    emit(text.substr(i, lt - i));
    size_t gt = text.find('>', lt + 1);
    size_t nextLt = text.find('<', lt + 1);
    // With no '>' ahead, or another '<' before it, this '<' opens nothing. In "1 < 2 <b>x</b>" the
    // first one is emitted alone and the scan goes on right after it, so the real tag is still
    // found.
    if (gt == std::string_view::npos || (nextLt != std::string_view::npos && nextLt < gt)) {
      emit(text.substr(lt, 1));  // a lone '<'
      i = lt + 1;
      continue;
    }
    Parsed tag;
    bool applied = false;
    if (parseTag(text.substr(lt + 1, gt - lt - 1), tag)) {
      // Each kind is counted on its own, so tags may close out of order: in "<b><i>x</b>y</i>" x
      // is bold italic and y is italic.
      switch (tag.tag) {
        case Tag::Bold: applied = adjustDepth(boldDepth, tag.closing); break;
        case Tag::Italic: applied = adjustDepth(italicDepth, tag.closing); break;
        case Tag::Color: applied = adjustStack(colors, tag.closing, tag.color); break;
        case Tag::Size: applied = adjustStack(sizes, tag.closing, tag.size); break;
      }
    }
    if (!applied) emit(text.substr(lt, gt - lt + 1));
    i = gt + 1;
  }
  return runs;
}

std::string plainText(const std::vector<TextRun>& runs) {
  std::string out;
  for (const TextRun& r : runs) out += r.text;
  return out;
}

}  // namespace engine
