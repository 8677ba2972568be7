#include "synthetic_text.hpp"

#include <cctype>

namespace tessle::bench {

namespace {

constexpr const char* kWords[] = {
    "message",    "conversation", "user",     "account", "status", "file",    "upload",  "search",   "query",
    "filter",     "render",       "list",     "item",    "chat",   "contact", "phone",   "email",    "thread",
    "reply",      "forward",      "draft",    "send",    "read",   "deliver", "badge",   "count",    "unread",
    "task",       "briefing",     "meeting",  "call",    "ring",   "agent",   "insight", "advisor",  "report",
    "audit",      "role",         "team",     "member",  "invite", "approve", "policy",  "template", "attribute",
    "cache",      "sync",         "entity",   "record",  "event",  "channel", "socket",  "token",    "session",
    "refresh",    "login",        "logout",   "route",   "page",   "layout",  "sidebar", "header",   "footer",
    "dialog",     "modal",        "toast",    "button",  "input",  "select",  "option",  "value",    "label",
    "icon",       "avatar",       "image",    "preview", "media",  "audio",   "video",   "document", "folder",
    "repository", "day",          "time",     "date",    "zone",   "locale",  "format",  "parse",    "state",
    "store",      "context",      "provider", "hook",    "effect", "memo",    "ref",     "key",      "index",
    "offset",     "limit",        "page",     "cursor",  "batch",  "worker",  "queue",   "retry",    "error",
    "warning",    "notice",       "toggle",   "open",    "close",  "focus",   "blur",    "scroll",   "resize",
    "drag",       "drop",         "width",    "height",  "color",  "theme",   "dark",    "light",    "menu",
};

constexpr const char* kShort[] = {"e", "t", "n", "r", "a", "s", "o", "i", "l", "c", "u", "d", "f", "p", "m", "h",
                                  "g", "y", "b", "x", "v", "w", "k", "E", "T", "N", "R", "A", "S", "O", "I", "L"};

constexpr const char* kClasses[] = {
    "flex",
    "items-center",
    "justify-between",
    "gap-1",
    "gap-2",
    "gap-4",
    "px-2",
    "px-3",
    "px-4",
    "py-1",
    "py-2",
    "text-xs",
    "text-sm",
    "text-base",
    "font-medium",
    "font-semibold",
    "rounded",
    "rounded-md",
    "rounded-full",
    "border",
    "border-b",
    "bg-white",
    "bg-gray-50",
    "bg-gray-100",
    "dark:bg-gray-900",
    "text-gray-500",
    "text-gray-900",
    "hover:bg-gray-100",
    "w-full",
    "h-full",
    "min-w-0",
    "truncate",
    "overflow-hidden",
    "overflow-y-auto",
    "shrink-0",
    "grow",
    "relative",
    "absolute",
    "inset-0",
    "z-10",
    "shadow-sm",
    "transition-colors",
    "duration-150",
    "cursor-pointer",
    "select-none",
    "opacity-50",
};

constexpr const char* kTags[] = {"div", "span", "button", "p", "ul", "li", "section", "header", "input", "label"};

// Mostly vocabulary, sometimes a made-up word, as names and texts of a real
// program are drawn from far more words than any list holds.
std::string word(Rng& rng) {
  if (!rng.chance(12)) return rng.pick(kWords);
  std::string w;
  for (int i = rng.between(3, 9); i > 0; --i) w += static_cast<char>('a' + rng.below(26));
  return w;
}

std::string capitalised(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

std::string sentence(Rng& rng) {
  std::string s = capitalised(word(rng));
  int n = rng.between(2, 7);
  for (int i = 0; i < n; ++i) {
    s += ' ';
    s += word(rng);
  }
  return s;
}

std::string class_list(Rng& rng) {
  std::string s = rng.pick(kClasses);
  int n = rng.between(1, 6);
  for (int i = 0; i < n; ++i) {
    s += ' ';
    s += rng.pick(kClasses);
  }
  return s;
}

// A mangled local name: the bundler hands out one or two characters.
std::string local(Rng& rng) {
  static constexpr char kFirst[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ$_";
  static constexpr char kNext[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  if (rng.chance(40)) return rng.pick(kShort);
  std::string s(1, kFirst[rng.below(sizeof kFirst - 1)]);
  if (rng.chance(60)) s += kNext[rng.below(sizeof kNext - 1)];
  return s;
}

std::string number(Rng& rng) { return std::to_string(rng.chance(70) ? rng.between(0, 64) : rng.between(100, 99999)); }

// Minified JSX: an element with a class list and children.
void jsx(Rng& rng, std::string& out, int depth) {
  bool many = depth > 0 && rng.chance(50);
  out += std::string("j.") + (many ? "jsxs" : "jsx") + "(\"" + rng.pick(kTags) + "\",{className:\"" + class_list(rng) +
         "\"";
  if (rng.chance(30)) out += ",onClick:()=>" + local(rng) + "(!" + local(rng) + ")";
  out += ",children:";
  if (many) {
    out += "[";
    int n = rng.between(2, 4);
    for (int i = 0; i < n; ++i) {
      if (i) out += ",";
      jsx(rng, out, depth - 1);
    }
    out += "]";
  } else if (depth > 0 && rng.chance(40)) {
    jsx(rng, out, depth - 1);
  } else {
    out += rng.chance(50) ? "\"" + sentence(rng) + "\"" : local(rng) + "." + camel_name(rng, 1);
  }
  out += "})";
}

void statement(Rng& rng, std::string& out) {
  std::string name = rng.chance(50) ? local(rng) + local(rng) : camel_name(rng, 2);
  switch (rng.below(12)) {
    case 8:
    case 10: {
      // Tables: locale data, code points, colour ramps.
      out += "const " + name + "=[";
      for (int i = rng.between(8, 40); i > 0; --i) out += std::to_string(rng.below(1'000'000)) + (i > 1 ? "," : "");
      out += "];";
      break;
    }
    case 9:
    case 11: {
      // Path data and encoded strings that libraries carry inline.
      out += local(rng) + "." + camel_name(rng, 1) + "=\"";
      static constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
      for (int i = rng.between(20, 160); i > 0; --i) out += kBase64[rng.below(64)];
      out += "\";";
      break;
    }
    case 0:
      out += "function " + name + "(e,t){const n=e." + camel_name(rng, 1) + ".filter(r=>r." + camel_name(rng, 1) +
             "===t);return n.length>" + number(rng) + "?n.slice(0," + number(rng) + "):n}";
      break;
    case 1:
      out += "const " + name + "=F.forwardRef(({className:e,...t},n)=>";
      jsx(rng, out, 2);
      out += ");" + name + ".displayName=\"" + pascal_name(rng, 2) + "\";";
      break;
    case 2:
      out += "async function " + name + "(e){try{const t=await Z.get(`/api/v1/" + word(rng) + "/${e}/" + word(rng) +
             "`);return t.data}catch(n){throw console.error(\"" + sentence(rng) + "\",n),n}}";
      break;
    case 3: {
      out += "var " + name + "=(e=>(";
      int n = rng.between(3, 7);
      for (int i = 0; i < n; ++i) {
        auto w = word(rng);
        out += "e." + capitalised(w) + "=\"" + w + "\",";
      }
      out += "e))(" + name + "||{});";
      break;
    }
    case 4: {
      out += "const " + name + "={";
      int n = rng.between(3, 8);
      for (int i = 0; i < n; ++i) {
        if (i) out += ",";
        out += camel_name(rng, 1) + ":";
        out += rng.chance(40)   ? "\"" + sentence(rng) + "\""
               : rng.chance(50) ? number(rng)
                                : "!" + std::to_string(rng.below(2));
      }
      out += "};";
      break;
    }
    case 5:
      out += "function " + name +
             "(e){const[t,n]=F.useState(null),[r,a]=F.useState(!1);return F.useEffect(()=>{if(!e)"
             "return;let s=!0;return a(!0)," +
             camel_name(rng, 2) +
             "(e).then(o=>{s&&n(o)}).finally(()=>a(!1)),()=>{s=!1}"
             "},[e]),{" +
             camel_name(rng, 1) + ":t,loading:r}}";
      break;
    case 6:
      out += "function " + name + "(){const{" + camel_name(rng, 1) + ":e}=" + camel_name(rng, 2) + "();return ";
      jsx(rng, out, 3);
      out += "}";
      break;
    default:
      out += "if(" + local(rng) + "." + camel_name(rng, 1) + "===" + number(rng) + "){" + local(rng) + "." +
             camel_name(rng, 1) + "(" + local(rng) + ");break}";
      break;
  }
}

// Unminified TypeScript of the same flavour, for the maps' source texts.
void ts_statement(Rng& rng, std::string& out) {
  std::string name = camel_name(rng, rng.between(2, 3));
  std::string type = pascal_name(rng, rng.between(1, 2));
  switch (rng.below(5)) {
    case 0:
      out += "export function " + name + "(items: " + type + "[], " + camel_name(rng, 1) + ": " + pascal_name(rng, 1) +
             "): " + type + "[] {\n  const matching = items.filter((item) => item." + camel_name(rng, 1) +
             " === " + camel_name(rng, 1) + ");\n  return matching.length > " + number(rng) + " ? matching.slice(0, " +
             number(rng) + ") : matching;\n}\n\n";
      break;
    case 1:
      out += "export interface " + type + "Props {\n";
      for (int i = rng.between(2, 6); i > 0; --i)
        out += "  " + camel_name(rng, 2) + (rng.chance(30) ? "?" : "") + ": " +
               (rng.chance(50) ? "string" : pascal_name(rng, 1)) + ";\n";
      out += "}\n\n";
      break;
    case 2:
      out += "export async function " + name + "(id: string): Promise<" + type +
             "> {\n  try {\n    const response = "
             "await client.get<" +
             type + ">(`/api/v1/" + word(rng) +
             "/${id}`);\n    return response.data;\n  } catch "
             "(error) {\n    console.error(\"" +
             sentence(rng) + "\", error);\n    throw error;\n  }\n}\n\n";
      break;
    case 3:
      out += "export const " + type + " = ({ className, ...props }: " + type + "Props) => {\n  const [" +
             camel_name(rng, 1) + ", set" + pascal_name(rng, 1) + "] = useState(false);\n  return (\n    <" +
             rng.pick(kTags) + " className={cn(\"" + class_list(rng) + "\", className)} {...props}>\n      {\"" +
             sentence(rng) + "\"}\n    </div>\n  );\n};\n\n";
      break;
    default:
      out += "// " + sentence(rng) + ".\nconst " + name + " = " + number(rng) + ";\n\n";
      break;
  }
}

void vlq(std::string& out, int value) {
  static constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  unsigned v = value < 0 ? (static_cast<unsigned>(-value) << 1) | 1 : static_cast<unsigned>(value) << 1;
  do {
    unsigned digit = v & 31;
    v >>= 5;
    if (v) digit |= 32;
    out += kBase64[digit];
  } while (v);
}

void json_string(std::string& out, const std::string& text) {
  out += '"';
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  out += '"';
}

}  // namespace

std::string content_tag(Rng& rng) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";
  std::string tag;
  for (int i = 0; i < 8; ++i) tag += kAlphabet[rng.below(64)];
  return tag;
}

std::string pascal_name(Rng& rng, int words) {
  std::string s;
  for (int i = 0; i < words; ++i) s += capitalised(word(rng));
  return s;
}

std::string camel_name(Rng& rng, int words) {
  std::string s = word(rng);
  return words > 1 ? s + pascal_name(rng, words - 1) : s;
}

std::string minified_module(Rng& rng, std::size_t size) {
  std::string out = "import{r as F,j,c as X}from\"./vendor.js\";";
  while (out.size() < size) statement(rng, out);
  out += "export{" + local(rng) + " as default};\n";
  return out;
}

std::string icon_module(Rng& rng, const std::string& entry_file) {
  std::string path = "M" + std::to_string(rng.between(1, 23)) + " " + std::to_string(rng.between(1, 23));
  for (int i = rng.between(24, 48); i > 0; --i) {
    path += rng.pick({"L", "l", "h", "v", "a2 2 0 0 1 ", "c", "M"});
    path += std::to_string(rng.between(0, 24)) + "." + std::to_string(rng.between(0, 99)) + " " +
            std::to_string(rng.between(0, 24));
  }
  return "import{j as e}from\"./" + entry_file +
         "\";const t=r=>e.jsx(\"svg\",{xmlns:\"http://www.w3.org/2000/svg\","
         "width:24,height:24,viewBox:\"0 0 24 24\",fill:\"none\",stroke:\"currentColor\",strokeWidth:2,strokeLinecap:"
         "\"round\",strokeLinejoin:\"round\",...r,children:e.jsx(\"path\",{d:\"" +
         path + "\"})});export{t as default};\n";
}

std::string style_sheet(Rng& rng, std::size_t size) {
  std::string out;
  while (out.size() < size) {
    out += '.';
    out += rng.pick(kClasses);
    out += rng.chance(30) ? ":hover{" : "{";
    for (int i = rng.between(1, 4); i > 0; --i)
      out += rng.pick({"display:flex;", "align-items:center;", "padding:", "margin:", "color:#", "gap:"}) +
             std::to_string(rng.between(0, 64)) + (rng.chance(50) ? "px;" : "rem;");
    out += "}";
  }
  return out + "\n";
}

std::string source_map(Rng& rng, const std::string& file, std::size_t chunk_size, std::size_t content_size) {
  std::vector<std::string> sources, contents;
  std::size_t total = 0;
  while (total < content_size) {
    bool library = rng.chance(30);
    sources.push_back(library ? "../../node_modules/" + word(rng) + "-" + word(rng) + "/dist/index.js"
                              : "../../src/" + word(rng) + "/" + pascal_name(rng, 2) + ".tsx");
    std::string text = "import { " + pascal_name(rng, 1) + " } from \"@/" + word(rng) + "\";\n\n";
    std::size_t size = std::min<std::size_t>(content_size - total, 2000 + rng.below(30000));
    while (text.size() < size) ts_statement(rng, text);
    total += text.size();
    contents.push_back(std::move(text));
  }

  std::string out = "{\"version\":3,\"file\":";
  json_string(out, file);
  out += ",\"sources\":[";
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (i) out += ",";
    json_string(out, sources[i]);
  }
  out += "],\"sourcesContent\":[";
  for (std::size_t i = 0; i < contents.size(); ++i) {
    if (i) out += ",";
    json_string(out, contents[i]);
  }
  out += "],\"mappings\":\"";
  // About one segment per 16 bytes of chunk: generated column, source,
  // original line and column as small deltas, sometimes a name.
  std::size_t segments = chunk_size / 16 + 1;
  for (std::size_t i = 0; i < segments; ++i) {
    if (i) out += rng.chance(2) ? ";" : ",";
    vlq(out, rng.between(1, 40));
    vlq(out, rng.chance(95) ? 0 : rng.between(-3, 3));
    vlq(out, rng.chance(60) ? 0 : rng.between(-2, 6));
    vlq(out, rng.between(-30, 30));
    if (rng.chance(30)) vlq(out, rng.between(-20, 20));
  }
  out += "\",\"names\":[";
  for (int i = 0; i < 64; ++i) {
    if (i) out += ",";
    json_string(out, camel_name(rng, 2));
  }
  out += "]}\n";
  return out;
}

}  // namespace tessle::bench
