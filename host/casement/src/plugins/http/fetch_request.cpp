#include "plugins/http/fetch_request.hpp"

#include "casement/ascii.hpp"
#include "casement/command_args.hpp"

namespace casement::plugins::http {

namespace {

constexpr std::string_view kConfigKey = "clientConfig";

bool is_token(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!is_ascii_alnum(c) && std::string_view("!#$%&'*+-.^_`|~").find(c) == std::string_view::npos) return false;
  return true;
}

bool is_header_value(std::string_view text) {
  for (char c : text)
    if (c == '\r' || c == '\n' || c == '\0') return false;
  return true;
}

std::unexpected<Error> bad(std::string_view command, std::string_view key, std::string_view reason) {
  return fail(ErrorCode::InvalidArgs, invalid_args_text(key, command, reason));
}

// Reads {url, basicAuth?: {username, password}, noProxy?} or a bare URL text.
Result<Proxy> read_proxy_entry(std::string_view command, const Json& entry) {
  Proxy proxy;
  if (entry.is_string()) {
    proxy.url = entry.get<std::string>();
    return proxy;
  }
  if (!entry.is_object()) return bad(command, "proxy", invalid_type_text(entry, "a proxy URL or {url}"));
  auto url = read_required(entry, command, "url");
  if (!url) return std::unexpected(url.error());
  if (!(*url)->is_string()) return bad(command, "url", invalid_type_text(**url, "a string"));
  proxy.url = (*url)->get<std::string>();
  auto no_proxy = read_optional_string(entry, command, "noProxy");
  if (!no_proxy) return std::unexpected(no_proxy.error());
  proxy.no_proxy = no_proxy->value_or("");
  if (auto it = entry.find("basicAuth"); it != entry.end() && !it->is_null()) {
    auto user = read_optional_string(*it, command, "username");
    if (!user) return std::unexpected(user.error());
    auto password = read_optional_string(*it, command, "password");
    if (!password) return std::unexpected(password.error());
    proxy.basic_auth = std::make_pair(user->value_or(""), password->value_or(""));
  }
  return proxy;
}

// {all?, http?, https?}: the entry for the URL's scheme, else `all`.
Result<std::optional<Proxy>> read_proxy(std::string_view command, const Json& config, const Url& url) {
  auto it = config.find("proxy");
  if (it == config.end() || it->is_null()) return std::optional<Proxy>{};
  if (!it->is_object()) return bad(command, "proxy", invalid_type_text(*it, "a map"));
  for (std::string_view key : {std::string_view(url.scheme), std::string_view("all")}) {
    auto entry = it->find(std::string(key));
    if (entry == it->end() || entry->is_null()) continue;
    auto proxy = read_proxy_entry(command, *entry);
    if (!proxy) return std::unexpected(proxy.error());
    return std::optional<Proxy>(std::move(*proxy));
  }
  return std::optional<Proxy>{};
}

Result<Headers> read_headers(std::string_view command, const Json& config) {
  Headers headers;
  auto it = config.find("headers");
  if (it == config.end() || it->is_null()) return headers;
  if (!it->is_array()) return bad(command, "headers", invalid_type_text(*it, "a sequence of [name, value]"));
  for (const auto& pair : *it) {
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
      return bad(command, "headers", invalid_type_text(pair, "a [name, value] pair of strings"));
    std::string name = pair[0].get<std::string>(), value = pair[1].get<std::string>();
    if (!is_token(name) || !is_header_value(value)) return bad(command, "headers", kBadHeaderReason);
    if (ascii_iequals(name, "host") || ascii_iequals(name, "content-length") || ascii_iequals(name, "transfer-encoding"))
      return bad(command, "headers", kForbiddenHeaderReason);
    headers.emplace_back(std::move(name), std::move(value));
  }
  return headers;
}

Result<std::uint64_t> read_count(std::string_view command, const Json& config, std::string_view key,
                                 std::uint64_t none) {
  auto it = config.find(std::string(key));
  if (it == config.end() || it->is_null()) return none;
  if (!it->is_number_unsigned() && !(it->is_number_integer() && it->get<std::int64_t>() >= 0))
    return bad(command, key, invalid_type_text(*it, "a count"));
  return it->get<std::uint64_t>();
}

Result<FetchRequest> read_config(std::string_view command, const Json& args, Bytes body) {
  auto found = read_required(args, command, kConfigKey);
  if (!found) return std::unexpected(found.error());
  const Json& config = **found;
  if (!config.is_object()) return bad(command, kConfigKey, invalid_type_text(config, "a map"));

  FetchRequest out;
  Request& request = out.request;
  auto method = read_optional_string(config, command, "method");
  if (!method) return std::unexpected(method.error());
  request.method = method->value_or("GET");
  if (!is_token(request.method)) return bad(command, "method", kBadMethodReason);
  // The methods every client writes in upper case, whatever the page wrote.
  for (std::string_view known : {"DELETE", "GET", "HEAD", "OPTIONS", "PATCH", "POST", "PUT"})
    if (ascii_iequals(request.method, known)) request.method = std::string(known);

  auto url_text = read_required(config, command, "url");
  if (!url_text) return std::unexpected(url_text.error());
  if (!(*url_text)->is_string()) return bad(command, "url", invalid_type_text(**url_text, "a string"));
  auto url = Url::parse((*url_text)->get_ref<const std::string&>());
  if (!url) return bad(command, "url", kNotAUrlReason);
  if (url->scheme != "http" && url->scheme != "https") return bad(command, "url", kBadSchemeReason);
  request.url = std::move(*url);
  request.url.fragment.reset();  // never sent

  auto headers = read_headers(command, config);
  if (!headers) return std::unexpected(headers.error());
  request.headers = std::move(*headers);
  auto timeout = read_count(command, config, "connectTimeout", 0);
  if (!timeout) return std::unexpected(timeout.error());
  if (*timeout > 0) request.connect_timeout = std::chrono::milliseconds(*timeout);
  auto redirections = read_count(command, config, "maxRedirections", kDefaultMaxRedirections);
  if (!redirections) return std::unexpected(redirections.error());
  out.max_redirections = static_cast<std::uint32_t>(std::min<std::uint64_t>(*redirections, UINT32_MAX));
  auto proxy = read_proxy(command, config, request.url);
  if (!proxy) return std::unexpected(proxy.error());
  request.proxy = std::move(*proxy);
  request.body = std::move(body);
  return out;
}

}  // namespace

Result<FetchRequest> read_fetch(std::string_view command, const InvokeBody& body) {
  if (const auto* json = std::get_if<Json>(&body)) return read_config(command, *json, {});
  const Bytes& bytes = std::get<Bytes>(body);
  if (bytes.size() < 4) return bad(command, kConfigKey, kBadFrameReason);
  std::size_t length = (std::size_t{bytes[0]} << 24) | (std::size_t{bytes[1]} << 16) | (std::size_t{bytes[2]} << 8) | bytes[3];
  if (length > bytes.size() - 4) return bad(command, kConfigKey, kBadFrameReason);
  auto args = Json::parse(bytes.begin() + 4, bytes.begin() + 4 + static_cast<std::ptrdiff_t>(length), nullptr, false);
  if (args.is_discarded() || !args.is_object()) return bad(command, kConfigKey, kBadFrameReason);
  return read_config(command, args, Bytes(bytes.begin() + 4 + static_cast<std::ptrdiff_t>(length), bytes.end()));
}

}  // namespace casement::plugins::http
