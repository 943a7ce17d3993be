// The floor of the start-up benchmark: the least a GTK4 program does to show a window, a
// drawing area that paints a colour and one line of Pango text, started with the settings the
// desktop client uses (Cairo renderer, no GL, no accessibility bus without a session bus). No
// GTK program reaches main or its first frame sooner on the same machine. It prints the same
// two lines as the client's --startup-times (monotonic nanoseconds) and quits after that frame.
#include <gtk/gtk.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iostream>

namespace {

std::int64_t mainBegan = 0;

std::int64_t monotonicNanoseconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct Floor {
    GMainLoop* loop = nullptr;
    GtkWidget* area = nullptr;
    bool drawn = false;
};

void onAfterPaint(GdkFrameClock* clock, gpointer data)
{
    std::cout << "main " << mainBegan << "\nfirst-frame " << monotonicNanoseconds() << "\n" << std::flush;
    g_signal_handlers_disconnect_by_data(clock, data);
    g_main_loop_quit(static_cast<Floor*>(data)->loop);
}

void draw(GtkDrawingArea*, cairo_t* cr, int width, int height, gpointer data)
{
    auto& floor = *static_cast<Floor*>(data);
    cairo_set_source_rgb(cr, 0.96, 0.96, 0.96);
    cairo_paint(cr);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Sans 15");
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, "首页 Home", -1);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_move_to(cr, 20, 40);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    if (floor.drawn)
        return;
    floor.drawn = true;
    g_signal_connect(gtk_widget_get_frame_clock(floor.area), "after-paint", G_CALLBACK(onAfterPaint), &floor);
}

}  // namespace

int main()
{
    mainBegan = monotonicNanoseconds();
    g_set_prgname("bare-window");
    if (const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS"); !bus || !*bus)
        setenv("GTK_A11Y", "none", 0);
    if (!std::getenv("GSK_RENDERER") && !std::getenv("GDK_DEBUG")) {
        setenv("GSK_RENDERER", "cairo", 0);
        setenv("GDK_DEBUG", "gl-disable", 0);
    }
    if (!gtk_init_check()) {
        std::cerr << "bare-window: cannot open the display\n";
        return 1;
    }
    Floor floor;
    floor.loop = g_main_loop_new(nullptr, FALSE);
    GtkWidget* top = gtk_window_new();
    gtk_window_set_title(GTK_WINDOW(top), "bare-window");
    gtk_window_set_default_size(GTK_WINDOW(top), 640, 1136);
    floor.area = gtk_drawing_area_new();
    gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(floor.area), draw, &floor, nullptr);
    gtk_window_set_child(GTK_WINDOW(top), floor.area);
    gtk_window_present(GTK_WINDOW(top));
    g_main_loop_run(floor.loop);
    gtk_window_destroy(GTK_WINDOW(top));
    g_main_loop_unref(floor.loop);
    return 0;
}
