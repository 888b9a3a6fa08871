#include "src/dialogs/file_chooser_test_answer.h"

#include <algorithm>
#include <utility>

#include "include/base/thread_checks.h"
#include "src/glib/g_ref_ptr.h"

namespace platform {
namespace {

// The chooser applies a selection once it has read the folder; it gets
// this many short turns (about 10 s) before the answer goes in anyway.
constexpr int kSelectionPolls = 500;
constexpr unsigned kPollIntervalMs = 20;

FileChooserTestAnswer::Answer& PendingAnswer() {
  static FileChooserTestAnswer::Answer* answer =
      new FileChooserTestAnswer::Answer();
  return *answer;
}

std::string TakeChars(char* text) {
  GUniqueChars owned(text);
  return owned ? std::string(owned.get()) : std::string();
}

cef_file_dialog_mode_t ModeOf(GtkFileChooser* chooser) {
  switch (gtk_file_chooser_get_action(chooser)) {
    case GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER:
    case GTK_FILE_CHOOSER_ACTION_CREATE_FOLDER:
      return FILE_DIALOG_OPEN_FOLDER;
    case GTK_FILE_CHOOSER_ACTION_SAVE:
      return FILE_DIALOG_SAVE;
    case GTK_FILE_CHOOSER_ACTION_OPEN:
      break;
  }
  return gtk_file_chooser_get_select_multiple(chooser)
             ? FILE_DIALOG_OPEN_MULTIPLE
             : FILE_DIALOG_OPEN;
}

// Patterns and types of a filter, from its serialized form "(sa(us))",
// where 0 marks a pattern and 1 a MIME type.
CefFileDialogFilterForTesting DescribeFilter(GtkFileFilter* filter) {
  CefFileDialogFilterForTesting result;
  const char* name = gtk_file_filter_get_name(filter);
  result.name = name ? name : "";
  GUniquePtr<GVariant> serialized(
      g_variant_ref_sink(gtk_file_filter_to_gvariant(filter)));
  GVariantIter* rules = nullptr;
  const char* ignored_name = nullptr;
  g_variant_get(serialized.get(), "(&sa(us))", &ignored_name, &rules);
  GUniquePtr<GVariantIter> owned_rules(rules);
  guint32 kind = 0;
  const char* value = nullptr;
  while (g_variant_iter_next(rules, "(u&s)", &kind, &value)) {
    if (kind == 0)
      result.patterns.emplace_back(value);
    else
      result.mime_types.emplace_back(value);
  }
  return result;
}

// The column of the file list's model that holds each row's GFile.
int FileColumn(GtkTreeModel* model) {
  for (int column = 0; column < gtk_tree_model_get_n_columns(model); ++column) {
    if (gtk_tree_model_get_column_type(model, column) == G_TYPE_FILE)
      return column;
  }
  return -1;
}

GtkWidget* FindChooserWidget(GtkWidget* widget) {
  if (GTK_IS_FILE_CHOOSER_WIDGET(widget))
    return widget;
  if (!GTK_IS_CONTAINER(widget))
    return nullptr;
  GtkWidget* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* it = children; it && !found; it = it->next)
    found = FindChooserWidget(GTK_WIDGET(it->data));
  g_list_free(children);
  return found;
}

GtkTreeView* FindFileList(GtkWidget* widget) {
  if (GTK_IS_TREE_VIEW(widget)) {
    GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(widget));
    if (model && FileColumn(model) >= 0)
      return GTK_TREE_VIEW(widget);
  }
  if (!GTK_IS_CONTAINER(widget))
    return nullptr;
  GtkTreeView* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* it = children; it && !found; it = it->next)
    found = FindFileList(GTK_WIDGET(it->data));
  g_list_free(children);
  return found;
}

// GTK 3 applies a programmatic selection of several files one by one,
// each replacing the last; the rows of the file list are selected
// directly instead, as a user's ctrl-clicks would.
void SelectRows(GtkWidget* dialog, const std::vector<std::string>& paths) {
  GtkTreeView* view = FindFileList(dialog);
  if (!view)
    return;
  GtkTreeModel* model = gtk_tree_view_get_model(view);
  const int column = FileColumn(model);
  GtkTreeSelection* selection = gtk_tree_view_get_selection(view);
  GtkTreeIter iter;
  for (bool more = gtk_tree_model_get_iter_first(model, &iter); more;
       more = gtk_tree_model_iter_next(model, &iter)) {
    GFile* file = nullptr;
    gtk_tree_model_get(model, &iter, column, &file, -1);
    GRefPtr<GFile> owned = GRefPtr<GFile>::Adopt(file);
    if (!owned)
      continue;
    const std::string path = TakeChars(g_file_get_path(owned.get()));
    if (std::ranges::find(paths, path) != paths.end())
      gtk_tree_selection_select_iter(selection, &iter);
  }
}

}  // namespace

// static
std::unique_ptr<FileChooserTestAnswer> FileChooserTestAnswer::TakePending(
    GtkFileChooserDialog* dialog) {
  Answer answer = std::move(PendingAnswer());
  PendingAnswer() = nullptr;
  if (!answer)
    return nullptr;
  return std::make_unique<FileChooserTestAnswer>(dialog, std::move(answer));
}

// static
void FileChooserTestAnswer::SetPending(Answer answer) {
  PendingAnswer() = std::move(answer);
}

FileChooserTestAnswer::FileChooserTestAnswer(GtkFileChooserDialog* dialog,
                                             Answer answer)
    : dialog_(dialog), answer_(std::move(answer)) {}

FileChooserTestAnswer::~FileChooserTestAnswer() {
  *alive_ = false;
}

void FileChooserTestAnswer::Start() {
  Schedule(kPollIntervalMs);
}

void FileChooserTestAnswer::Schedule(unsigned interval_ms) {
  timer_.reset(g_timeout_source_new(interval_ms));
  g_source_set_callback(timer_.get(), &FileChooserTestAnswer::OnTimer, this,
                        nullptr);
  g_source_attach(timer_.get(), nullptr);
}

bool FileChooserTestAnswer::Step() {
  if (!chosen_) {
    Choose();
    if (paths_.empty()) {
      gtk_dialog_response(GTK_DIALOG(dialog_), GTK_RESPONSE_CANCEL);
      return false;
    }
    // The typed path is in the field; Return follows on the next turn.
    if (typed_)
      return true;
  }
  if (typed_) {
    if (!return_pressed_) {
      // Another modal window (a second chooser) takes the keys: the typed
      // path is accepted as its button would be.
      if (!HoldsTheKeyboard()) {
        gtk_dialog_response(GTK_DIALOG(dialog_), GTK_RESPONSE_ACCEPT);
        return false;
      }
      // The field shows on a later turn of the loop.
      if (!LocationFieldShown() && polls_left_-- > 0)
        return true;
      return_pressed_ = true;
      return PressReturn();
    }
    // The chooser looks the typed path up before it answers Return; it
    // gets as many turns as a selection does before the answer goes in.
    if (polls_left_-- > 0)
      return true;
    gtk_dialog_response(GTK_DIALOG(dialog_), GTK_RESPONSE_ACCEPT);
    return false;
  }
  if (!SelectionMatches() && polls_left_-- > 0) {
    if (paths_.size() > 1 && !Selection().empty())
      SelectRows(GTK_WIDGET(dialog_), paths_);
    return true;
  }
  // Like a click on the accept button: the chooser may still refuse.
  gtk_dialog_response(GTK_DIALOG(dialog_), GTK_RESPONSE_ACCEPT);
  return false;
}

void FileChooserTestAnswer::Choose() {
  chosen_ = true;
  polls_left_ = kSelectionPolls;
  for (const CefString& path : answer_(Describe()))
    paths_.push_back(path.ToString());
  if (paths_.empty())
    return;
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog_);
  if (ModeOf(chooser) == FILE_DIALOG_SAVE) {
    GUniqueChars folder(g_path_get_dirname(paths_[0].c_str()));
    GUniqueChars name(g_path_get_basename(paths_[0].c_str()));
    gtk_file_chooser_set_current_folder(chooser, folder.get());
    gtk_file_chooser_set_current_name(chooser, name.get());
    return;
  }
  if (paths_.size() == 1 && TypeLocation(paths_[0])) {
    typed_ = true;
    return;
  }
  // A selection made while the folder loads is applied as a whole once it
  // loaded; one made later replaces the earlier ones. So the folder is
  // left first and every file selected while its folder loads again.
  gtk_file_chooser_unselect_all(chooser);
  GUniqueChars folder(g_path_get_dirname(paths_[0].c_str()));
  gtk_file_chooser_set_current_folder(chooser, "/");
  gtk_file_chooser_set_current_folder(chooser, folder.get());
  for (const std::string& path : paths_)
    gtk_file_chooser_select_filename(chooser, path.c_str());
}

bool FileChooserTestAnswer::TypeLocation(const std::string& path) {
  GtkWidget* widget = FindChooserWidget(GTK_WIDGET(dialog_));
  if (!widget)
    return false;
  // What the chooser's "/" key does, with the rest of the path typed.
  g_signal_emit_by_name(widget, "location-popup", path.c_str());
  return true;
}

bool FileChooserTestAnswer::HoldsTheKeyboard() const {
  GtkWindow* window = GTK_WINDOW(dialog_);
  GtkWidget* grab =
      gtk_window_group_get_current_grab(gtk_window_get_group(window));
  return !grab || grab == GTK_WIDGET(dialog_) ||
         gtk_widget_is_ancestor(grab, GTK_WIDGET(dialog_));
}

bool FileChooserTestAnswer::LocationFieldShown() const {
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(dialog_));
  return focus && GTK_IS_ENTRY(focus) && gtk_widget_get_mapped(focus);
}

bool FileChooserTestAnswer::PressReturn() {
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(dialog_));
  if (!window)
    return true;
  // The key goes to the dialog's window, which hands it to its focus
  // widget, the location field, as the window system's key would.
  GdkDisplay* display = gdk_window_get_display(window);
  GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
  event->key.window = GDK_WINDOW(g_object_ref(window));
  event->key.send_event = TRUE;
  event->key.time = GDK_CURRENT_TIME;
  event->key.keyval = GDK_KEY_Return;
  GdkKeymapKey* keys = nullptr;
  gint n_keys = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display),
                                        GDK_KEY_Return, &keys, &n_keys) &&
      n_keys > 0) {
    event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    event->key.group = static_cast<guint8>(keys[0].group);
  }
  g_free(keys);
  gdk_event_set_device(
      event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
  std::shared_ptr<bool> alive = alive_;
  gtk_main_do_event(event);
  if (*alive) {
    event->type = GDK_KEY_RELEASE;
    gtk_main_do_event(event);
  }
  // Frees the event together with its window reference.
  gdk_event_free(event);
  return *alive;
}

std::vector<std::string> FileChooserTestAnswer::Selection() const {
  std::vector<std::string> selected;
  GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog_));
  for (GSList* it = files; it; it = it->next)
    selected.push_back(TakeChars(static_cast<char*>(it->data)));
  g_slist_free(files);
  std::sort(selected.begin(), selected.end());
  return selected;
}

bool FileChooserTestAnswer::SelectionMatches() const {
  std::vector<std::string> wanted = paths_;
  std::sort(wanted.begin(), wanted.end());
  return Selection() == wanted;
}

CefFileDialogForTesting FileChooserTestAnswer::Describe() const {
  GtkWindow* window = GTK_WINDOW(dialog_);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog_);
  CefFileDialogForTesting info;
  info.is_file_chooser_dialog = GTK_IS_FILE_CHOOSER_DIALOG(dialog_);
  info.visible = gtk_widget_get_visible(GTK_WIDGET(dialog_));
  info.modal = gtk_window_get_modal(window);
  info.transient_for = gtk_window_get_transient_for(window);
  const char* title = gtk_window_get_title(window);
  info.title = title ? title : "";
  info.mode = ModeOf(chooser);
  info.current_folder = TakeChars(gtk_file_chooser_get_current_folder(chooser));
  if (info.mode == FILE_DIALOG_SAVE)
    info.current_name = TakeChars(gtk_file_chooser_get_current_name(chooser));
  GSList* filters = gtk_file_chooser_list_filters(chooser);
  for (GSList* it = filters; it; it = it->next)
    info.filters.push_back(DescribeFilter(GTK_FILE_FILTER(it->data)));
  g_slist_free(filters);
  return info;
}

// static
gboolean FileChooserTestAnswer::OnTimer(gpointer self) {
  auto* answer = static_cast<FileChooserTestAnswer*>(self);
  // The response may destroy the dialog and with it this object (and the
  // timer, which stays valid while it dispatches).
  return answer->Step() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

}  // namespace platform

void CefAnswerNextFileDialogForTesting(
    std::function<std::vector<CefString>(const CefFileDialogForTesting&)>
        answer) {
  REQUIRE_UI_THREAD();
  platform::FileChooserTestAnswer::SetPending(std::move(answer));
}
