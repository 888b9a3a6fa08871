/*
 * Subclasses GtkFixed so that a client can measure and place the children. GTK's width and height
 * requests share one measuring function, and an allocation first measures the visible children and
 * then passes the area to the client. Without a client the container asks for its biggest child's
 * size and stretches the visible children over its whole area.
 */
#include "src/views/view_container.h"

#include <algorithm>

namespace platform::views {
namespace {

// GObject casts rely on the parent instance being the first member. The client is borrowed, not
// owned.
struct SolvendaViewContainer {
  GtkFixed parent;
  ViewContainerClient* client;
};

struct SolvendaViewContainerClass {
  GtkFixedClass parent_class;
};

GType solvenda_view_container_get_type();

// Also declares the parent class pointer that Draw uses, and calls the init and class_init
// functions below by their names.
G_DEFINE_TYPE(SolvendaViewContainer, solvenda_view_container, GTK_TYPE_FIXED)

SolvendaViewContainer* Self(GtkWidget* widget) {
  return G_TYPE_CHECK_INSTANCE_CAST(widget, solvenda_view_container_get_type(),
                                    SolvendaViewContainer);
}

// Without a client: as big as the biggest child.
void MeasureChildren(GtkWidget* widget, CefSize* minimum, CefSize* natural) {
  // The list cells are freed on return; the children still belong to the container.
  g_autoptr(GList) children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* it = children; it; it = it->next) {
    GtkWidget* child = GTK_WIDGET(it->data);
    if (!gtk_widget_get_visible(child))
      continue;
    GtkRequisition min;
    GtkRequisition nat;
    gtk_widget_get_preferred_size(child, &min, &nat);
    // Width and height grow apart from each other: children of 100x20 and 40x60 give 100x60.
    minimum->width = std::max(minimum->width, min.width);
    minimum->height = std::max(minimum->height, min.height);
    natural->width = std::max(natural->width, nat.width);
    natural->height = std::max(natural->height, nat.height);
  }
}

void Measure(GtkWidget* widget, CefSize* minimum, CefSize* natural) {
  *minimum = CefSize();
  *natural = CefSize();
  SolvendaViewContainer* self = Self(widget);
  if (self->client)
    self->client->MeasureContainer(minimum, natural);
  else
    MeasureChildren(widget, minimum, natural);
  // GTK expects natural to be no smaller than minimum; a client's 50 against a minimum of 80
  // becomes 80.
  natural->width = std::max(natural->width, minimum->width);
  natural->height = std::max(natural->height, minimum->height);
}

// GTK asks for one axis at a time; both are measured and the height is dropped.
void GetPreferredWidth(GtkWidget* widget, gint* minimum, gint* natural) {
  CefSize min;
  CefSize nat;
  Measure(widget, &min, &nat);
  *minimum = min.width;
  *natural = nat.width;
}

void GetPreferredHeight(GtkWidget* widget, gint* minimum, gint* natural) {
  CefSize min;
  CefSize nat;
  Measure(widget, &min, &nat);
  *minimum = min.height;
  *natural = nat.height;
}

void SizeAllocate(GtkWidget* widget, GtkAllocation* allocation) {
  // GtkFixed's own handler is replaced, so the allocation has to be recorded here.
  gtk_widget_set_allocation(widget, allocation);
  g_autoptr(GList) children = gtk_container_get_children(GTK_CONTAINER(widget));
  // The toolkit wants every child measured before it is placed.
  for (GList* it = children; it; it = it->next) {
    if (gtk_widget_get_visible(GTK_WIDGET(it->data)))
      gtk_widget_get_preferred_size(GTK_WIDGET(it->data), nullptr, nullptr);
  }
  SolvendaViewContainer* self = Self(widget);
  if (self->client) {
    self->client->LayoutContainer(*allocation);
    return;
  }
  for (GList* it = children; it; it = it->next) {
    // A container without its own window shares its coordinates with its children, so the
    // allocation passes on unchanged.
    if (gtk_widget_get_visible(GTK_WIDGET(it->data)))
      gtk_widget_size_allocate(GTK_WIDGET(it->data), allocation);
  }
}

gboolean Draw(GtkWidget* widget, cairo_t* cr) {
  // Painted before the parent class draws the children, which land on top.
  gtk_render_background(gtk_widget_get_style_context(widget), cr, 0, 0,
                        gtk_widget_get_allocated_width(widget),
                        gtk_widget_get_allocated_height(widget));
  return GTK_WIDGET_CLASS(solvenda_view_container_parent_class)
      ->draw(widget, cr);
}

void solvenda_view_container_init(SolvendaViewContainer* self) {
  self->client = nullptr;
}

void solvenda_view_container_class_init(SolvendaViewContainerClass* klass) {
  GtkWidgetClass* widget_class = GTK_WIDGET_CLASS(klass);
  widget_class->get_preferred_width = GetPreferredWidth;
  widget_class->get_preferred_height = GetPreferredHeight;
  widget_class->size_allocate = SizeAllocate;
  widget_class->draw = Draw;
}

}  // namespace

GtkWidget* ViewContainerNew() {
  return GTK_WIDGET(g_object_new(solvenda_view_container_get_type(), nullptr));
}

void ViewContainerSetClient(GtkWidget* container, ViewContainerClient* client) {
  Self(container)->client = client;
  // The wanted size now has another source, so GTK must ask again.
  gtk_widget_queue_resize(container);
}

}  // namespace platform::views
