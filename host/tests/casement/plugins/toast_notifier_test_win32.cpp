#include <gtest/gtest.h>

#include <objbase.h>

#include <memory>
#include <thread>

#include "casement/platform/win32/com_apartment.hpp"
#include "casement/platform/win32/hresult_text.hpp"
#include "plugins/notification/toast_notifier.hpp"
#include "plugins/notification/toast_xml.hpp"
#include "test_support/stand_in_toast_service.hpp"

namespace {

namespace notification = casement::plugins::notification;
namespace toast_abi = notification::abi;
using notification::DismissalReason;
using test_support::other_references;
using test_support::StandInToastService;
using Step = StandInToastService::Step;

const notification::Notification kToast{
    .app_id = "org.example.chat", .app_name = "Chat", .title = "Grüße <b>", .body = "1 & 2 中"};

class ToastNotifierTest : public ::testing::Test {
 protected:
  std::shared_ptr<StandInToastService> service = std::make_shared<StandInToastService>();
  notification::ToastNotifier notifier{service};
};

TEST_F(ToastNotifierTest, ShowsTheDocumentUnderTheAppIdAndKeepsNothingItself) {
  ASSERT_TRUE(notifier.show(kToast, {}));
  EXPECT_EQ(service->app_ids(), std::vector<std::string>{"org.example.chat"});
  EXPECT_EQ(service->documents(), std::vector<std::string>{notification::toast_document(kToast)});
  ASSERT_EQ(service->shown(), 1u);
  // Only the service holds the toast, and only the toast its handlers.
  EXPECT_EQ(other_references(service->toast_object(0)), 0u);
  EXPECT_EQ(other_references(service->activated_handler(0).get(), 2), 0u);
  EXPECT_EQ(other_references(service->dismissed_handler(0).get(), 2), 0u);
}

TEST_F(ToastNotifierTest, EventsFromTheServicesThreadsReachTheCallbacks) {
  std::thread::id clicked_on;
  int clicks = 0;
  std::vector<std::optional<DismissalReason>> reasons;
  ASSERT_TRUE(notifier.show(kToast, {[&] {
                                       ++clicks;
                                       clicked_on = std::this_thread::get_id();
                                     },
                                     [&](std::optional<DismissalReason> r) { reasons.push_back(r); }}));
  EXPECT_EQ(service->activate(0), S_OK);
  EXPECT_EQ(clicks, 1);
  EXPECT_NE(clicked_on, std::this_thread::get_id());

  struct Case {
    StandInToastService::DismissArgs args;
    std::optional<DismissalReason> reason;
  };
  const Case cases[] = {
      {{0}, DismissalReason::ByUser},
      {{1}, DismissalReason::ByApplication},
      {{2}, DismissalReason::TimedOut},
      {{7}, std::nullopt},
      {{std::nullopt}, std::nullopt},
      {{0, true}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(service->dismiss(0, c.args), S_OK);
  ASSERT_EQ(reasons.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(reasons[i], cases[i].reason) << "case " << i;
}

TEST_F(ToastNotifierTest, HandlersAnswerOnlyWhatAnAgileDelegateHas) {
  ASSERT_TRUE(notifier.show(kToast, {}));
  auto activated_ref = service->activated_handler(0);
  auto dismissed_ref = service->dismissed_handler(0);
  IUnknown* activated = activated_ref.get();
  IUnknown* dismissed = dismissed_ref.get();
  struct Case {
    IUnknown* handler;
    const IID* own;
    const IID* other;
  };
  for (auto [handler, own, other] : {Case{activated, &toast_abi::kIidToastActivatedHandler,
                                          &toast_abi::kIidToastDismissedHandler},
                                     Case{dismissed, &toast_abi::kIidToastDismissedHandler,
                                          &toast_abi::kIidToastActivatedHandler}}) {
    for (const IID* same : {&IID_IUnknown, &toast_abi::kIidAgileObject, own}) {
      void* out = nullptr;
      EXPECT_EQ(handler->QueryInterface(*same, &out), S_OK);
      EXPECT_EQ(out, handler);
      static_cast<IUnknown*>(out)->Release();
    }
    void* marshal = nullptr;
    EXPECT_EQ(handler->QueryInterface(IID_IMarshal, &marshal), S_OK);
    ASSERT_NE(marshal, nullptr);
    EXPECT_NE(marshal, handler);  // the free-threaded marshaller's
    static_cast<IUnknown*>(marshal)->Release();
    for (const IID* refused : {&toast_abi::kIidInspectable, other, &IID_IDispatch, &toast_abi::kIidToastNotification}) {
      void* out = handler;
      EXPECT_EQ(handler->QueryInterface(*refused, &out), E_NOINTERFACE);
      EXPECT_EQ(out, nullptr);
    }
    // Every answer's reference went back, the marshaller's to the handler too.
    EXPECT_EQ(other_references(handler, 2), 0u);
  }
}

TEST_F(ToastNotifierTest, HandlerCrossesApartmentsAsItself) {
  ASSERT_TRUE(notifier.show(kToast, {}));
  auto handler = service->activated_handler(0);
  IStream* stream = nullptr;
  ASSERT_EQ(CoMarshalInterThreadInterfaceInStream(toast_abi::kIidToastActivatedHandler, handler.get(), &stream), S_OK);
  void* unmarshalled = nullptr;
  HRESULT hr = E_FAIL;
  std::thread([&] {
    casement::win32::ComApartment sta(COINIT_APARTMENTTHREADED);
    hr = CoGetInterfaceAndReleaseStream(stream, toast_abi::kIidToastActivatedHandler, &unmarshalled);
  }).join();
  ASSERT_EQ(hr, S_OK);
  EXPECT_EQ(unmarshalled, handler.get());
  static_cast<IUnknown*>(unmarshalled)->Release();
}

TEST_F(ToastNotifierTest, CallbacksGoWithTheirHandlersLastReference) {
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> activated_watch = token;
  ASSERT_TRUE(notifier.show(kToast, {[token] {}, [token](std::optional<DismissalReason>) {}}));
  EXPECT_EQ(token.use_count(), 3);  // one in each handler, no copies
  auto kept = service->activated_handler(0);
  token.reset();
  service->forget();
  EXPECT_FALSE(activated_watch.expired());  // the activated handler lives on
  kept.reset();
  EXPECT_TRUE(activated_watch.expired());
}

TEST_F(ToastNotifierTest, EachFailingStepIsOneWindowsApiErrorAndLeavesNothing) {
  const std::pair<Step, HRESULT> cases[] = {
      {Step::ManagerFactory, REGDB_E_CLASSNOTREG}, {Step::Notifier, E_INVALIDARG},
      {Step::Document, E_OUTOFMEMORY},             {Step::LoadXml, static_cast<HRESULT>(0xC00CE556)},
      {Step::ToastFactory, E_NOINTERFACE},         {Step::Toast, E_FAIL},
      {Step::AddActivated, E_UNEXPECTED},          {Step::AddDismissed, E_ACCESSDENIED},
      {Step::Show, static_cast<HRESULT>(0x803E0105)},
  };
  for (auto [step, hr] : cases) {
    SCOPED_TRACE(casement::win32::hresult_code(hr));
    service->fail_at(step, hr);
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    auto shown = notifier.show(kToast, {[token] {}, [token](std::optional<DismissalReason>) {}});
    token.reset();
    ASSERT_FALSE(shown);
    EXPECT_EQ(shown.error().message, casement::win32::windows_api_error(hr));
    EXPECT_TRUE(shown.error().message.starts_with("Windows API error: "));
    EXPECT_TRUE(shown.error().message.ends_with(" (" + casement::win32::hresult_code(hr) + ")"));
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(service->shown(), 0u);
  }
}

TEST_F(ToastNotifierTest, JoinsTheMultithreadedApartmentForGoodOrShowsFromTheSingleOne) {
  for (DWORD model : {DWORD(-1), DWORD(COINIT_APARTMENTTHREADED)}) {
    bool shown = false;
    APTTYPE after = APTTYPE_CURRENT;
    std::thread([&] {
      std::optional<casement::win32::ComApartment> sta;
      if (model != DWORD(-1)) sta.emplace(model);
      shown = notifier.show(kToast, {}).has_value();
      APTTYPEQUALIFIER qualifier;
      if (FAILED(CoGetApartmentType(&after, &qualifier))) after = APTTYPE_CURRENT;
    }).join();
    EXPECT_TRUE(shown);
    if (model == DWORD(-1)) {
      EXPECT_EQ(after, APTTYPE_MTA);
    } else {  // the process's first single-threaded apartment is its main one
      EXPECT_TRUE(after == APTTYPE_STA || after == APTTYPE_MAINSTA) << after;
    }
  }
  EXPECT_EQ(service->shown(), 2u);
}

// Wine has no toast classes: the system's own path fails as Windows words it.
TEST(ToastNotifierUnderWine, TheRuntimesOwnFailureIsAWindowsApiError) {
  auto shown = notification::make_notifier()->show(kToast, {});
  ASSERT_FALSE(shown);
  EXPECT_TRUE(shown.error().message.starts_with("Windows API error: ")) << shown.error().message;
}

TEST(SystemMessage, CodesTheSystemHasNoWordsFor) {
  EXPECT_EQ(casement::win32::hresult_code(REGDB_E_CLASSNOTREG), "0x80040154");
  EXPECT_EQ(casement::win32::hresult_code(S_OK), "0x00000000");
  EXPECT_EQ(casement::win32::hresult_message(REGDB_E_CLASSNOTREG), "Class not registered");
  // A customer code: nobody's text.
  EXPECT_EQ(casement::win32::windows_api_error(static_cast<HRESULT>(0xA0001234)),
            "Windows API error: Unknown error (0xA0001234)");
  // The system's own text, without its line break.
  const std::string denied = casement::win32::hresult_message(E_ACCESSDENIED);
  EXPECT_FALSE(denied.empty());
  EXPECT_EQ(denied.find_first_of("\r\n"), std::string::npos);
}

}  // namespace
