#include "runtime/gtk/gtk_window.hpp"

#include <exception>

#include "casement/log.hpp"
#include "casement/platform/linux/pixbuf.hpp"
#include "casement/runtime/gtk.hpp"
#include "core/guard.hpp"
#include "runtime/common/bridge_script.hpp"
#include "runtime/common/origin_judge.hpp"
#include "runtime/gtk/gtk_facts.hpp"

namespace casement::runtime::gtk {

namespace {

// Runs in the page, with the batch text as its one argument; the bridge's
// deliver() answers true. A function call, not a script built from the data.
constexpr const char* kDeliverBody = "return window.__CASEMENT_INTERNALS__.deliver(batch);";

using WeakCore = std::weak_ptr<WindowCore>;

std::shared_ptr<WindowCore> core_of(gpointer data) { return static_cast<WeakCore*>(data)->lock(); }

template <class Callback>
void connect(gpointer instance, const char* signal, Callback callback, const std::shared_ptr<WindowCore>& core) {
  g_signal_connect_data(
      instance, signal, G_CALLBACK(callback), new WeakCore(core),
      [](gpointer data, GClosure*) { delete static_cast<WeakCore*>(data); }, GConnectFlags(0));
}

gboolean on_focus_in(GtkWidget*, GdkEventFocus*, gpointer data) {
  if (auto core = core_of(data); core && core->focused != true) {
    core->focused = true;
    core->report(window_event::Focused{true});
  }
  return FALSE;
}

gboolean on_focus_out(GtkWidget*, GdkEventFocus*, gpointer data) {
  if (auto core = core_of(data); core && core->focused != false) {
    core->focused = false;
    core->report(window_event::Focused{false});
  }
  return FALSE;
}

gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  auto core = core_of(data);
  if (!core) return FALSE;
  if (event->x != core->x || event->y != core->y) {
    core->x = event->x;
    core->y = event->y;
    core->report(window_event::Moved{event->x, event->y});
  }
  if (event->width != core->width || event->height != core->height) {
    core->width = event->width;
    core->height = event->height;
    core->report(window_event::Resized{event->width, event->height});
  }
  return FALSE;
}

// The host does not keep a window open: a close request is reported and the
// window goes.
gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  if (auto core = core_of(data)) core->report(window_event::CloseRequested{});
  return FALSE;
}

void on_destroy(GtkWidget*, gpointer data) {
  auto core = core_of(data);
  if (!core) return;
  if (core->view) core->engine->views.erase(core->view);
  core->window = nullptr;
  core->view = nullptr;
  core->events.reset();
  core->report(window_event::Destroyed{});
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent load, gpointer data) {
  if (load != WEBKIT_LOAD_COMMITTED) return;
  auto core = core_of(data);
  if (!core) return;
  core->events.reset();
  const char* uri = webkit_web_view_get_uri(view);
  if (auto delegate = core->delegate) delegate->on_navigation(uri ? uri : "");
}

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto core = core_of(data);
  if (!core) return;
  log::error(kLogTarget, "the web process of window " + core->label + " ended (" +
                             (reason == WEBKIT_WEB_PROCESS_CRASHED ? "crashed" : "out of memory") + ")");
  core->events.reset();
  if (auto delegate = core->delegate) delegate->on_navigation("");
}

struct DeliveryTicket {
  WeakCore core;
  std::uint64_t generation;
};

void on_delivered(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<DeliveryTicket> ticket(static_cast<DeliveryTicket*>(data));
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value) g_object_unref(value);
  if (error) {
    // The page went away or never had the bridge; its events went with it.
    log::debug(kLogTarget, std::string("an event delivery did not reach the page: ") + error->message);
    g_error_free(error);
  }
  auto core = ticket->core.lock();
  if (!core || core->events.generation() != ticket->generation) return;
  core->events.delivered();
  core->flush_events();
}

GtkWidget* make_web_view(const std::shared_ptr<Engine>& engine, const WindowSettings& settings,
                         WindowDelegate& delegate) {
  GObjectPtr<WebKitUserContentManager> content = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  auto add_script = [&](const std::string& source) {
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content.get(), script);
    webkit_user_script_unref(script);
  };
  add_script(detail::ipc_bridge_script(origins().channel + "/", settings.label));
  for (const auto& script : delegate.init_scripts()) add_script(script);

  GObjectPtr<WebKitSettings> web_settings = GObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
#ifdef NDEBUG
  constexpr bool kDevtoolsByDefault = false;
#else
  constexpr bool kDevtoolsByDefault = true;
#endif
  webkit_settings_set_enable_developer_extras(web_settings.get(), settings.devtools.value_or(kDevtoolsByDefault));
  webkit_settings_set_enable_javascript(web_settings.get(), !settings.javascriptDisabled);
  if (settings.userAgent) webkit_settings_set_user_agent(web_settings.get(), settings.userAgent->c_str());

  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", engine->context.get(),
                                            "user-content-manager", content.get(), "settings", web_settings.get(),
                                            nullptr));
  if (settings.backgroundColor) {
    const auto& c = *settings.backgroundColor;
    GdkRGBA rgba{c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0};
    webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(view), &rgba);
  }
  return view;
}

void apply_window_settings(GtkWindow* window, const WindowSettings& s) {
  gtk_window_set_title(window, s.title.c_str());
  // The size the window has when it is not maximized.
  gtk_window_set_default_size(window, static_cast<int>(s.width), static_cast<int>(s.height));
  gtk_window_set_resizable(window, s.resizable);
  gtk_window_set_decorated(window, s.decorations);
  gtk_window_set_deletable(window, s.closable);
  gtk_window_set_accept_focus(window, s.focusable);
  gtk_window_set_focus_on_map(window, s.focus);
  gtk_window_set_skip_taskbar_hint(window, s.skipTaskbar);
  gtk_window_set_keep_above(window, s.alwaysOnTop);
  gtk_window_set_keep_below(window, s.alwaysOnBottom);
  if (s.visibleOnAllWorkspaces) gtk_window_stick(window);
  if (s.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  if (s.x && s.y) gtk_window_move(window, static_cast<int>(*s.x), static_cast<int>(*s.y));
  GdkGeometry geometry{};
  int hints = 0;
  if (s.minWidth || s.minHeight) {
    geometry.min_width = static_cast<int>(s.minWidth.value_or(0));
    geometry.min_height = static_cast<int>(s.minHeight.value_or(0));
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (s.maxWidth || s.maxHeight) {
    geometry.max_width = static_cast<int>(s.maxWidth.value_or(G_MAXSHORT));
    geometry.max_height = static_cast<int>(s.maxHeight.value_or(G_MAXSHORT));
    hints |= GDK_HINT_MAX_SIZE;
  }
  if (hints) gtk_window_set_geometry_hints(window, nullptr, &geometry, GdkWindowHints(hints));
  // Before the window is shown these become its initial state.
  if (s.maximized) gtk_window_maximize(window);
  if (s.fullscreen) gtk_window_fullscreen(window);
}

class GtkWindowBackend final : public WindowBackend {
 public:
  explicit GtkWindowBackend(std::shared_ptr<WindowCore> core) : core_(std::move(core)) {}

  ~GtkWindowBackend() override {
    // The core stops reporting first: destroying the window from here must
    // not call back into a core that is letting go of this backend.
    core_->delegate.reset();
    if (GtkWidget* window = core_->window) gtk_widget_destroy(window);
  }

  Result<void> show() override {
    return act([](GtkWindow* w) { gtk_widget_show(GTK_WIDGET(w)); });
  }
  Result<void> hide() override {
    return act([](GtkWindow* w) { gtk_widget_hide(GTK_WIDGET(w)); });
  }
  Result<void> unminimize() override { return act(gtk_window_deiconify); }
  Result<void> minimize() override { return act(gtk_window_iconify); }
  Result<void> maximize() override { return act(gtk_window_maximize); }
  Result<void> set_focus() override {
    auto view = core_->view;
    return act([view](GtkWindow* w) {
      gtk_window_present(w);
      if (view) gtk_widget_grab_focus(GTK_WIDGET(view));
    });
  }
  Result<void> set_title(const std::string& title) override {
    return act([&](GtkWindow* w) { gtk_window_set_title(w, title.c_str()); });
  }
  Result<std::string> title() override {
    return read<std::string>([](GtkWindow* w) {
      const char* t = gtk_window_get_title(w);
      return std::string(t ? t : "");
    });
  }
  Result<bool> is_visible() override {
    return read<bool>([](GtkWindow* w) { return static_cast<bool>(gtk_widget_get_visible(GTK_WIDGET(w))); });
  }
  Result<bool> is_minimized() override {
    return read<bool>([](GtkWindow* w) {
      GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w));
      return gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_ICONIFIED) != 0;
    });
  }
  Result<bool> is_maximized() override {
    return read<bool>([](GtkWindow* w) { return static_cast<bool>(gtk_window_is_maximized(w)); });
  }
  Result<bool> is_focused() override {
    return read<bool>([](GtkWindow* w) { return static_cast<bool>(gtk_window_is_active(w)); });
  }
  Result<NativeHandle> native_handle() override {
    if (!core_->window) return fail(ErrorCode::WindowGone, std::string(kWindowGoneText));
    if (!gtk_widget_get_realized(core_->window)) return fail(ErrorCode::Unavailable, std::string(kHandleUnavailable));
    return static_cast<NativeHandle>(core_->window);
  }
  Result<void> unmaximize() override { return act(gtk_window_unmaximize); }
  Result<WindowFacts> facts() override { return read<WindowFacts>(window_facts); }
  Result<ScreenFacts> screen() override { return read<ScreenFacts>(screen_facts); }
  Result<void> close() override {
    GtkWidget* window = core_->window;
    if (!window) return fail(ErrorCode::WindowGone, std::string(kWindowGoneText));
    if (gtk_widget_get_realized(window)) {
      // As the window manager's close button: a delete event, then destroy.
      gtk_window_close(GTK_WINDOW(window));
    } else {
      // GTK sends no delete event for a window that was never shown.
      core_->report(window_event::CloseRequested{});
      if (core_->window) gtk_widget_destroy(core_->window);
    }
    return {};
  }
  void deliver_event(const std::string& name, const Json& payload) override { core_->deliver(name, payload); }
  void show_file_dialog(const FileDialogRequest& request, FileDialogDone done) override {
    if (!core_->window) return done(fail(ErrorCode::WindowGone, std::string(kWindowGoneText)));
    gtk::show_file_dialog(*core_, request, std::move(done));
  }

 private:
  template <class F>
  Result<void> act(F&& fn) {
    if (!core_->window) return fail(ErrorCode::WindowGone, std::string(kWindowGoneText));
    fn(GTK_WINDOW(core_->window));
    return {};
  }
  template <class T, class F>
  Result<T> read(F&& fn) {
    if (!core_->window) return fail(ErrorCode::WindowGone, std::string(kWindowGoneText));
    return fn(GTK_WINDOW(core_->window));
  }

  std::shared_ptr<WindowCore> core_;
};

}  // namespace

std::shared_ptr<WindowCore> Engine::find(WebKitWebView* view) const {
  auto it = views.find(view);
  return it == views.end() ? nullptr : it->second.lock();
}

void WindowCore::report(const WindowEvent& event) {
  auto keep = shared_from_this();
  auto d = delegate;
  if (!d) return;
  core::guarded("a window event", [&] { d->on_window_event(event); });
}

void WindowCore::deliver(const std::string& name, const Json& payload) {
  if (!view || !delegate || !delegate->listens(name)) return;
  events.push(name, payload.dump(-1, ' ', false, Json::error_handler_t::replace));
  flush_events();
}

void WindowCore::flush_events() {
  if (!view) return;
  auto batch = events.take_batch();
  if (!batch) return;
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&builder, "{sv}", "batch", g_variant_new_take_string(g_strndup(batch->data(), batch->size())));
  GVariant* arguments = g_variant_ref_sink(g_variant_builder_end(&builder));
  webkit_web_view_call_async_javascript_function(view, kDeliverBody, -1, arguments, nullptr, nullptr, nullptr,
                                                 on_delivered,
                                                 new DeliveryTicket{weak_from_this(), events.generation()});
  g_variant_unref(arguments);
}

Result<std::unique_ptr<WindowBackend>> create_gtk_window(const std::shared_ptr<Engine>& engine,
                                                         const WindowSettings& settings,
                                                         std::shared_ptr<WindowDelegate> delegate) {
  if (!delegate) return fail("a window needs its delegate");
  auto core = std::make_shared<WindowCore>();
  core->label = settings.label;
  core->engine = engine;
  core->delegate = delegate;

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (!window) return fail("GTK could not create the window " + settings.label);
  apply_window_settings(GTK_WINDOW(window), settings);
  if (auto icon = delegate->window_icon())
    if (auto pixbuf = platform::pixbuf_of(*icon, platform::Pixels::Referred))
      gtk_window_set_icon(GTK_WINDOW(window), pixbuf.get());
  GtkWidget* view = make_web_view(engine, settings, *delegate);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show(view);
  core->window = window;
  core->view = WEBKIT_WEB_VIEW(view);
  engine->views[core->view] = core;

  connect(window, "focus-in-event", on_focus_in, core);
  connect(window, "focus-out-event", on_focus_out, core);
  connect(window, "configure-event", on_configure, core);
  connect(window, "delete-event", on_delete, core);
  connect(window, "destroy", on_destroy, core);
  connect(view, "load-changed", on_load_changed, core);
  connect(view, "web-process-terminated", on_web_process_terminated, core);
  if (settings.dragDropEnabled) take_drops(core);

  webkit_web_view_load_uri(core->view, detail::window_url(origins(), settings.url).c_str());
  if (settings.visible) {
    if (settings.focus)
      gtk_window_present(GTK_WINDOW(window));
    else
      gtk_widget_show(window);
  }
  return std::unique_ptr<WindowBackend>(std::make_unique<GtkWindowBackend>(std::move(core)));
}

}  // namespace casement::runtime::gtk
