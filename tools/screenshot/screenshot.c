/* solvenda_screenshot <file.png>: saves the whole screen of the display
 * ($DISPLAY) as a PNG file. Used by the run command to show what the client
 * looks like on a virtual display. */
#include <gdk/gdk.h>
#include <stdio.h>

static int SaveRootWindow(const char* path) {
  GdkWindow* root = gdk_get_default_root_window();
  const int width = gdk_window_get_width(root);
  const int height = gdk_window_get_height(root);
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(root, 0, 0, width, height);
  if (!pixbuf) {
    fprintf(stderr, "cannot read the screen (%dx%d)\n", width, height);
    return 1;
  }
  GError* error = NULL;
  const gboolean saved = gdk_pixbuf_save(pixbuf, path, "png", &error, NULL);
  g_object_unref(pixbuf);
  if (!saved) {
    fprintf(stderr, "cannot write %s: %s\n", path, error->message);
    g_error_free(error);
    return 1;
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s <file.png>\n", argv[0]);
    return 2;
  }
  if (!gdk_init_check(NULL, NULL)) {
    fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  return SaveRootWindow(argv[1]);
}
