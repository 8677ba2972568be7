#include <gtest/gtest.h>

#include "plugins/notification/toast_xml.hpp"

namespace {

using casement::plugins::notification::Notification;

TEST(ToastDocument, EscapesBothTexts) {
  Notification n{.app_id = "id", .app_name = "name", .title = "A <b> & \"c\"", .body = "it's 1 < 2"};
  EXPECT_EQ(casement::plugins::notification::toast_document(n),
            "<toast><visual><binding template=\"ToastGeneric\">"
            "<text id=\"1\">A &lt;b&gt; &amp; &quot;c&quot;</text><text id=\"2\">it&apos;s 1 &lt; 2</text>"
            "</binding></visual><audio src=\"ms-winsoundevent:Notification.IM\"/></toast>");
}

}  // namespace
