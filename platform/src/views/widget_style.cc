/*
 * Gives one widget CSS of its own: a provider joins the widget's style context on construction,
 * Set replaces its whole content, and destruction takes it away again.
 */
#include "src/views/widget_style.h"

#include "src/glib/g_error_holder.h"

namespace platform::views {

WidgetStyle::WidgetStyle(GtkWidget* widget, guint priority)
    : widget_(GRefPtr<GtkWidget>::Ref(widget)),
      provider_(GRefPtr<GtkCssProvider>::Adopt(gtk_css_provider_new())) {
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget),
                                 GTK_STYLE_PROVIDER(provider_.get()), priority);
}

// The reference in widget_ keeps the style context reachable until here.
WidgetStyle::~WidgetStyle() {
  gtk_style_context_remove_provider(gtk_widget_get_style_context(widget_.get()),
                                    GTK_STYLE_PROVIDER(provider_.get()));
}

// "color: red" becomes "* { color: red }"; the provider serves this widget's context only, so its
// children are not matched.
void WidgetStyle::Set(const std::string& declarations) {
  if (declarations == current_)
    return;
  current_ = declarations;
  const std::string css = "* { " + declarations + " }";
  GErrorHolder error;
  gtk_css_provider_load_from_data(provider_.get(), css.c_str(),
                                  static_cast<gssize>(css.size()), error.out());
}

}  // namespace platform::views
