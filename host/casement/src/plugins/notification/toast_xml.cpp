#include "plugins/notification/toast_xml.hpp"

#include "casement/ascii.hpp"

namespace casement::plugins::notification {

namespace {

std::string_view sound_source(Sound sound) {
  switch (sound) {
    case Sound::InstantMessage: return kToastInstantMessageSound;
  }
  return kToastInstantMessageSound;
}

}  // namespace

std::string toast_document(const Notification& n) {
  return "<toast><visual><binding template=\"ToastGeneric\"><text id=\"1\">" + markup_escaped(n.title) +
         "</text><text id=\"2\">" + markup_escaped(n.body) + "</text></binding></visual><audio src=\"" +
         std::string(sound_source(n.sound)) + "\"/></toast>";
}

}  // namespace casement::plugins::notification
