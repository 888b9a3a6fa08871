/*
 * A GLib timer looks for a visible message dialog every 20 ms; because a modal dialog runs a
 * nested main loop, the timer keeps firing while the test's own call is blocked in it. Each new
 * dialog is recorded, shown to the hook and then answered. |answered_| keeps one dialog from being
 * answered twice, and |answering_| keeps the hook's own loops from re-entering.
 */
#include "tests/support/alert_answerer.h"

#include <gtk/gtk.h>

#include <utility>

namespace test_support {
namespace {

struct Buttons {
  std::string label;
  std::vector<std::string> labels;
  GtkButton* target = nullptr;
};

// Walks the widget tree depth first. gtk_container_forall also visits internal children, which a
// plain foreach would leave out. If several buttons share the label, the last one found is the
// target.
void CollectButtons(GtkWidget* widget, gpointer data) {
  auto* buttons = static_cast<Buttons*>(data);
  if (GTK_IS_BUTTON(widget)) {
    const char* label = gtk_button_get_label(GTK_BUTTON(widget));
    if (!label)
      return;
    buttons->labels.push_back(label);
    if (buttons->label == label)
      buttons->target = GTK_BUTTON(widget);
    return;
  }
  if (GTK_IS_CONTAINER(widget))
    gtk_container_forall(GTK_CONTAINER(widget), CollectButtons, data);
}

GtkWidget* FindShownMessageDialog() {
  GList* toplevels = gtk_window_list_toplevels();
  GtkWidget* found = nullptr;
  for (GList* it = toplevels; it; it = it->next) {
    GtkWidget* widget = GTK_WIDGET(it->data);
    if (GTK_IS_MESSAGE_DIALOG(widget) && gtk_widget_get_visible(widget))
      found = widget;
  }
  // Only the list belongs to the caller; the windows in it do not.
  g_list_free(toplevels);
  return found;
}

}  // namespace

bool MessageDialogShown() {
  return FindShownMessageDialog() != nullptr;
}

AlertAnswerer::AlertAnswerer(std::string label,
                             std::function<void()> before_answer)
    : label_(std::move(label)),
      before_answer_(std::move(before_answer)),
      source_(
          g_timeout_add(20, reinterpret_cast<GSourceFunc>(&OnTimer), this)) {}

AlertAnswerer::~AlertAnswerer() {
  // The timer holds a plain |this|, and GTK holds the address of |answered_|; both must be
  // withdrawn before the object goes.
  g_source_remove(source_);
  ForgetAnswered();
}

void AlertAnswerer::ForgetAnswered() {
  if (!answered_)
    return;
  g_object_remove_weak_pointer(G_OBJECT(answered_),
                               reinterpret_cast<gpointer*>(&answered_));
  answered_ = nullptr;
}

// static
int AlertAnswerer::OnTimer(void* self) {
  static_cast<AlertAnswerer*>(self)->AnswerShownAlert();
  return G_SOURCE_CONTINUE;
}

void AlertAnswerer::AnswerShownAlert() {
  // The hook may itself bring up (or refuse) another alert.
  if (answering_)
    return;
  GtkWidget* dialog = FindShownMessageDialog();
  // An answered dialog may stay on screen until its loop has ended.
  if (!dialog || dialog == answered_)
    return;
  answering_ = true;
  ForgetAnswered();
  answered_ = dialog;
  // GTK clears |answered_| when the dialog is destroyed, so a later dialog allocated at the same
  // address still counts as new.
  g_object_add_weak_pointer(G_OBJECT(dialog),
                            reinterpret_cast<gpointer*>(&answered_));
  AnsweredAlert alert;
  g_autofree gchar* header = nullptr;
  g_autofree gchar* message = nullptr;
  g_object_get(dialog, "text", &header, "secondary-text", &message, nullptr);
  alert.header = header ? header : "";
  alert.message = message ? message : "";
  Buttons buttons;
  buttons.label = label_;
  CollectButtons(dialog, &buttons);
  alert.buttons = buttons.labels;
  // Recorded before the hook runs, so the hook already finds this alert in alerts(). The target is
  // chosen by then too, so a set_label() in the hook affects only later alerts.
  alerts_.push_back(std::move(alert));
  if (before_answer_)
    before_answer_();
  if (buttons.target)
    gtk_button_clicked(buttons.target);
  else
    gtk_window_close(GTK_WINDOW(dialog));
  answering_ = false;
}

}  // namespace test_support
