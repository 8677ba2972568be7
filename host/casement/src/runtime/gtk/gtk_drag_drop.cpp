// Files dragged over the web view, when the window's settings take drops:
// the shell answers the drag instead of the engine and reports it as window
// events. GTK sends a leave just before a drop, so a leave is reported only
// once the loop has gone round without a drop.

#include <memory>

#include "runtime/gtk/gtk_window.hpp"

namespace casement::runtime::gtk {

namespace {

using Kind = window_event::DragDrop::Kind;

struct DragState {
  std::weak_ptr<WindowCore> core;
  bool inside = false;     // an enter was reported
  bool dropping = false;   // the data asked for is the drop's
  guint pending_leave = 0;
  int x = 0, y = 0;
};

GdkAtom uri_list() { return gdk_atom_intern_static_string("text/uri-list"); }

void report(DragState& state, Kind kind, std::vector<std::string> paths = {}) {
  if (auto core = state.core.lock()) core->report(window_event::DragDrop{kind, std::move(paths), state.x, state.y});
}

gboolean on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
  auto& state = *static_cast<DragState*>(data);
  if (state.pending_leave) {
    g_source_remove(state.pending_leave);  // the pointer came back
    state.pending_leave = 0;
  }
  state.x = x;
  state.y = y;
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  if (!state.inside) {
    state.inside = true;
    state.dropping = false;
    gtk_drag_get_data(widget, context, uri_list(), time);  // the enter is reported with its paths
  } else {
    report(state, Kind::Over);
  }
  return TRUE;
}

gboolean report_leave(gpointer data) {
  auto& state = *static_cast<DragState*>(data);
  state.pending_leave = 0;
  if (state.inside && !state.dropping) {
    state.inside = false;
    report(state, Kind::Leave);
  }
  return G_SOURCE_REMOVE;
}

void on_leave(GtkWidget* widget, GdkDragContext*, guint, gpointer data) {
  auto& state = *static_cast<DragState*>(data);
  g_signal_stop_emission_by_name(widget, "drag-leave");
  if (!state.pending_leave) state.pending_leave = g_idle_add(report_leave, data);
}

gboolean on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
  auto& state = *static_cast<DragState*>(data);
  state.x = x;
  state.y = y;
  state.dropping = true;
  gtk_drag_get_data(widget, context, uri_list(), time);
  return TRUE;
}

void on_data(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* selection, guint, guint time,
             gpointer data) {
  auto& state = *static_cast<DragState*>(data);
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  std::vector<std::string> paths;
  if (gchar** uris = gtk_selection_data_get_uris(selection)) {
    for (gchar** u = uris; *u; ++u)
      if (gchar* path = g_filename_from_uri(*u, nullptr, nullptr)) {
        paths.emplace_back(path);
        g_free(path);
      }
    g_strfreev(uris);
  }
  if (state.dropping) {
    gtk_drag_finish(context, TRUE, FALSE, time);
    state.inside = false;
    state.dropping = false;
    report(state, Kind::Drop, std::move(paths));
  } else {
    report(state, Kind::Enter, std::move(paths));
  }
}

}  // namespace

void take_drops(const std::shared_ptr<WindowCore>& core) {
  auto* state = new DragState{core};
  GtkWidget* view = GTK_WIDGET(core->view);
  // Only files: the view keeps nothing else a page could drop here.
  GtkTargetEntry files[] = {{const_cast<gchar*>("text/uri-list"), 0, 0}};
  gtk_drag_dest_set(view, GtkDestDefaults(0), files, 1, GDK_ACTION_COPY);
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_motion), state);
  g_signal_connect(view, "drag-leave", G_CALLBACK(on_leave), state);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drop), state);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_data), state);
  // The state goes with the view.
  g_object_set_data_full(G_OBJECT(view), "casement-drag-state", state, [](gpointer p) {
    auto* s = static_cast<DragState*>(p);
    if (s->pending_leave) g_source_remove(s->pending_leave);
    delete s;
  });
}

}  // namespace casement::runtime::gtk
