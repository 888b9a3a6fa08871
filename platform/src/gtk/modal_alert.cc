#include "include/cef_alert.h"

#include <gtk/gtk.h>
#include <unistd.h>

#include <string>

#include "src/glib/g_ref_ptr.h"

namespace {

// Our own response ids, so that GTK's stock ids (Escape, window close) can
// never be mistaken for a button.
constexpr int kDefaultResponse = 1;
constexpr int kAlternateResponse = 2;

// Keeps a reference of its own to a toplevel and destroys it when dropped.
// GTK holds every toplevel too, so ours keeps the object valid even if
// something destroys the dialog while it runs; destroying twice is harmless.
class ScopedToplevel {
 public:
  explicit ScopedToplevel(GtkWidget* widget)
      : widget_(GRefPtr<GtkWidget>::Ref(widget)) {}
  ~ScopedToplevel() { gtk_widget_destroy(widget_.get()); }
  ScopedToplevel(const ScopedToplevel&) = delete;
  ScopedToplevel& operator=(const ScopedToplevel&) = delete;

  GtkWidget* get() const { return widget_.get(); }

 private:
  GRefPtr<GtkWidget> widget_;
};

// GTK belongs to the process's main thread; on Linux that is the thread whose
// id equals the process id.
bool OnMainThread() {
  return gettid() == getpid();
}

// The dialog with |title| as header; GTK owns the new toplevel.
GtkWidget* NewDialog(const std::string& title) {
  // "%s" keeps any "%" in the texts from being read as format directives.
  return gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO,
                                GTK_BUTTONS_NONE, "%s", title.c_str());
}

void FillDialog(GtkWidget* dialog,
                const std::string& title,
                const std::string& message,
                const std::string& default_button,
                const std::string& alternate_button) {
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s",
                                           message.c_str());
  GtkWindow* window = GTK_WINDOW(dialog);
  gtk_window_set_title(window, title.c_str());
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_window_set_keep_above(window, TRUE);

  GtkDialog* gtk_dialog = GTK_DIALOG(dialog);
  if (!alternate_button.empty()) {
    gtk_dialog_add_button(gtk_dialog, alternate_button.c_str(),
                          kAlternateResponse);
  }
  gtk_dialog_add_button(gtk_dialog, default_button.c_str(), kDefaultResponse);
  gtk_dialog_set_default_response(gtk_dialog, kDefaultResponse);
}

}  // namespace

int CefShowModalAlert(const CefString& title,
                      const CefString& message,
                      const CefString& default_button,
                      const CefString& alternate_button) {
  if (!OnMainThread())
    return -1;
  // Opens the default display unless the application did so already.
  if (!gtk_init_check(nullptr, nullptr))
    return -1;

  const std::string title_text = title.ToString();
  ScopedToplevel dialog(NewDialog(title_text));
  FillDialog(dialog.get(), title_text, message.ToString(),
             default_button.ToString(), alternate_button.ToString());
  const int response = gtk_dialog_run(GTK_DIALOG(dialog.get()));
  if (response == kDefaultResponse)
    return 0;
  return response == kAlternateResponse ? 1 : 2;
}
