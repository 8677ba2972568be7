#include "core/path_text.hpp"

#include "core/text.hpp"

namespace casement::detail::path_text {

bool is_separator(char c, PathStyle style) { return c == '/' || (style == PathStyle::Windows && c == '\\'); }
char separator(PathStyle style) { return style == PathStyle::Windows ? '\\' : '/'; }

std::size_t root_length(std::string_view text, PathStyle style) {
  if (style == PathStyle::Posix) return text.starts_with('/') ? 1 : 0;
  const auto sep = [&](std::size_t i) { return i < text.size() && is_separator(text[i], style); };
  if (sep(0) && sep(1)) {
    // "\\server\share\": both names or nothing of a share.
    std::size_t i = 2;
    for (int name = 0; name < 2; ++name) {
      std::size_t start = i;
      while (i < text.size() && !sep(i)) ++i;
      if (i == start) return 1;
      if (name == 0) ++i;
    }
    return sep(i) ? i + 1 : i;
  }
  if (text.size() >= 2 && is_ascii_alpha(text[0]) && text[1] == ':') return sep(2) ? 3 : 2;
  return sep(0) ? 1 : 0;
}

bool is_absolute(std::string_view text, PathStyle style) {
  std::size_t root = root_length(text, style);
  if (style == PathStyle::Posix) return root == 1;
  if (root < 2) return false;
  if (is_separator(text[0], style)) return true;  // a share
  return root == 3;                               // "C:\", not "C:"
}

std::vector<std::string_view> components(std::string_view text, PathStyle style) {
  std::vector<std::string_view> parts;
  std::size_t start = root_length(text, style);
  for (std::size_t i = start; i <= text.size(); ++i) {
    if (i == text.size() || is_separator(text[i], style)) {
      auto part = text.substr(start, i - start);
      if (!part.empty() && part != ".") parts.push_back(part);
      start = i + 1;
    }
  }
  return parts;
}

namespace {

std::string root_text(std::string_view text, PathStyle style) {
  std::string root(text.substr(0, root_length(text, style)));
  for (char& c : root)
    if (is_separator(c, style)) c = separator(style);
  return root;
}

}  // namespace

std::string normalize(std::string_view text, PathStyle style) {
  const std::string root = root_text(text, style);
  std::vector<std::string_view> out;
  for (auto part : components(text, style)) {
    if (part == "..") {
      if (!out.empty() && out.back() != "..")
        out.pop_back();
      else if (root.empty())
        out.push_back(part);  // a relative path may start above its folder
      continue;
    }
    out.push_back(part);
  }
  std::string result = root;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (i > 0) result += separator(style);
    result.append(out[i]);
  }
  return result.empty() ? "." : result;
}

std::string join(const std::vector<std::string>& parts, PathStyle style) {
  std::string joined;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (root_length(part, style) > 0 || joined.empty())
      joined = part;
    else
      joined += separator(style) + part;
  }
  return normalize(joined, style);
}

std::optional<std::string> dirname(std::string_view text, PathStyle style) {
  auto parts = components(text, style);
  const std::string root = root_text(text, style);
  if (parts.empty()) return std::nullopt;
  if (parts.size() == 1) return root.empty() ? std::optional<std::string>(".") : root;
  auto last = parts.back();
  std::string_view head = text.substr(0, static_cast<std::size_t>(last.data() - text.data()));
  return normalize(head, style);
}

std::optional<std::string> basename(std::string_view text, PathStyle style) {
  auto parts = components(text, style);
  if (parts.empty()) return std::nullopt;
  return std::string(parts.back());
}

std::optional<std::string> extname(std::string_view text, PathStyle style) {
  auto name = basename(text, style);
  if (!name || *name == "..") return std::nullopt;
  auto dot = name->rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == name->size()) return std::nullopt;
  return name->substr(dot + 1);
}

}  // namespace casement::detail::path_text
