#include "plugins/notification/toast_xml.hpp"

namespace casement::plugins::notification {

namespace {

std::string xml_escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string_view sound_source(Sound sound) {
  switch (sound) {
    case Sound::InstantMessage: return kToastInstantMessageSound;
  }
  return kToastInstantMessageSound;
}

}  // namespace

std::string toast_document(const Notification& n) {
  return "<toast><visual><binding template=\"ToastGeneric\"><text id=\"1\">" + xml_escaped(n.title) +
         "</text><text id=\"2\">" + xml_escaped(n.body) + "</text></binding></visual><audio src=\"" +
         std::string(sound_source(n.sound)) + "\"/></toast>";
}

}  // namespace casement::plugins::notification
