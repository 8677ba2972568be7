// The file chooser on GTK: GtkFileChooserNative, modal to the window. It is
// GTK's own dialog in the process, or the desktop portal's where GTK uses
// one (in a sandbox, or with GTK_USE_PORTAL=1).

#include <memory>

#include "runtime/gtk/gtk_window.hpp"

namespace casement::runtime::gtk {

namespace {

struct Pending {
  FileDialogDone done;
};

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
  std::optional<std::vector<std::string>> chosen;
  if (response == GTK_RESPONSE_ACCEPT) {
    chosen.emplace();
    GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    for (GSList* n = names; n; n = n->next) {
      chosen->emplace_back(static_cast<const char*>(n->data));
      g_free(n->data);
    }
    g_slist_free(names);
  }
  g_object_unref(dialog);  // the reference show_file_dialog kept for the answer
  pending->done(std::move(chosen));
}

void propose(GtkFileChooser* chooser, const FileDialogRequest& request) {
  if (!request.default_path || request.default_path->empty()) return;
  const std::string& path = *request.default_path;
  const bool save = request.kind == FileDialogRequest::Kind::Save;
  if (g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
    return;
  }
  gchar* folder = g_path_get_dirname(path.c_str());
  gchar* name = g_path_get_basename(path.c_str());
  if (g_path_is_absolute(path.c_str())) gtk_file_chooser_set_current_folder(chooser, folder);
  if (save)
    gtk_file_chooser_set_current_name(chooser, name);
  else if (g_path_is_absolute(path.c_str()))
    gtk_file_chooser_select_filename(chooser, path.c_str());
  g_free(folder);
  g_free(name);
}

}  // namespace

void show_file_dialog(WindowCore& core, const FileDialogRequest& request, FileDialogDone done) {
  const bool save = request.kind == FileDialogRequest::Kind::Save;
  GtkFileChooserAction action = save ? GTK_FILE_CHOOSER_ACTION_SAVE
                                : request.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                    : GTK_FILE_CHOOSER_ACTION_OPEN;
  const std::string title = !request.title.empty() ? request.title : save ? "Save" : "Open";
  GtkFileChooserNative* native = gtk_file_chooser_native_new(
      title.c_str(), core.window ? GTK_WINDOW(core.window) : nullptr, action, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
  gtk_file_chooser_set_select_multiple(chooser, !save && request.multiple);
  if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  for (const FileFilter& f : request.filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const std::string& ext : f.extensions) gtk_file_filter_add_pattern(filter, (ext == "*" ? ext : "*." + ext).c_str());
    gtk_file_chooser_add_filter(chooser, filter);  // takes the filter
  }
  propose(chooser, request);
  g_signal_connect(native, "response", G_CALLBACK(on_response), new Pending{std::move(done)});
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

}  // namespace casement::runtime::gtk
