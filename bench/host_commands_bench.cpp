// What the host commands cost the main thread: reading a payload, drawing the
// badge, and answering send_native_notification (the toast itself runs on
// its own thread and is not waited for).

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "casement/plugins/notification.hpp"
#include "casement/runtime/mock.hpp"
#include "context/app_context.hpp"
#include "main/commands.hpp"
#include "main/linux/badge_drawing.hpp"
#include "main/linux/badged_icon.hpp"
#include "main/notification_payload.hpp"

namespace {

using casement::Json;

void BM_ReadPayload(benchmark::State& state) {
  const Json payload = Json::parse(R"({"title":"Ann Smith","body":"See you at three?","subtitle":"Team",
    "conversationId":"8c0e1f0e-6a57-4b53-9d1f-9c7f0e0f2a11","messageId":"0d7b1c1e-5f8a-4f0e-8c3b-2b1a0e9d8c7f",
    "isGroup":true,"senderName":"Ann Smith","groupName":"Team"})");
  for (auto _ : state) benchmark::DoNotOptimize(tessle::host::read_notification_payload(payload));
}
BENCHMARK(BM_ReadPayload);

void BM_DrawBadge(benchmark::State& state) {
  std::uint32_t count = 0;
  for (auto _ : state) benchmark::DoNotOptimize(tessle::host::linux_desktop::draw_badge_pixels(count++ % 12));
}
BENCHMARK(BM_DrawBadge);

void BM_ComposeWindowIcon(benchmark::State& state) {
  std::vector<std::uint8_t> icon(256 * 256 * 4, 0x80);
  auto badge = tessle::host::linux_desktop::draw_badge_pixels(10);
  for (auto _ : state)
    benchmark::DoNotOptimize(tessle::host::linux_desktop::compose_badged_icon(casement::RgbaImage{icon, 256, 256}, *badge));
}
BENCHMARK(BM_ComposeWindowIcon);

// Shows nothing: measures only the command's own work.
class NoToasts final : public casement::plugins::notification::Notifier {
 public:
  std::atomic<int> shown{0};
  casement::Result<void> show(const casement::plugins::notification::Notification&,
                              casement::plugins::notification::Callbacks) override {
    ++shown;
    return {};
  }
};

void BM_SendNativeNotificationAnswer(benchmark::State& state) {
  auto sys = casement::runtime::mock::System::create();
  auto toasts = std::make_shared<NoToasts>();
  casement::Builder builder;
  builder.runtime(sys->factory());
  auto app = builder.build(*tessle::context::build_context(casement::runtime::mock::origins()));
  const tessle::host::HostPlatform platform{nullptr, toasts};
  const Json args = {{"payload", {{"title", "T"}, {"body", "B"}, {"conversationId", "c"}}}};
  int calls = 0;
  for (auto _ : state) {
    casement::Invoke call;
    call.command = "send_native_notification";
    call.body = args;
    bool answered = false;
    call.resolver = casement::Resolver([&](casement::InvokeResponse) { answered = true; });
    tessle::host::handle_command(platform, app->handle(), call);
    benchmark::DoNotOptimize(answered);
    ++calls;
  }
  while (toasts->shown < calls) std::this_thread::yield();
}
BENCHMARK(BM_SendNativeNotificationAnswer)->UseRealTime();

}  // namespace
